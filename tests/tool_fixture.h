// Shared helpers of the zephyro-tool tests: a scratch folder, the tool's
// paths, running commands, and triangles compared as sets of exact values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "assets/model_vertex.h"

inline std::string toolPath() { return std::string(ZEPHYRO_RUN_DIR) + "/zephyro-tool"; }
inline std::string gameDataPath() { return std::string(ZEPHYRO_RUN_DIR) + "/Data"; }

// A fresh folder under the test output folder, named after the running test.
inline std::filesystem::path toolScratch()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::path(ZEPHYRO_TEST_OUTPUT_DIR) / "tool" /
                                         (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

struct CommandResult {
    int status = -1;
    std::string output; // stdout and stderr
};

inline CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string shellQuoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The glTF validator from tools/node; fails the test, saying why, when node or
// the validator is missing (scripts/setup.sh installs them).
inline void expectValidGltf(const std::filesystem::path& file)
{
    const std::string script = std::string(ZEPHYRO_SOURCE_DIR) + "/tools/node/validate_gltf.js";
    const std::string module = std::string(ZEPHYRO_SOURCE_DIR) + "/tools/node/node_modules/gltf-validator";
    ASSERT_TRUE(std::filesystem::exists(module))
        << "the glTF validator is not installed in tools/node: run scripts/setup.sh with the npm registry reachable";
    const CommandResult result = runCommand("node " + shellQuoted(script) + " " + shellQuoted(file));
    EXPECT_EQ(result.status, 0) << result.output;
}

// One triangle as the bits of its corners, turned so the smallest corner
// comes first (the winding is kept).
using TriangleBits = std::array<std::array<uint32_t, 8>, 3>;

inline TriangleBits triangleBits(const ModelVertex& a, const ModelVertex& b, const ModelVertex& c)
{
    TriangleBits bits;
    std::memcpy(bits[0].data(), &a, 32);
    std::memcpy(bits[1].data(), &b, 32);
    std::memcpy(bits[2].data(), &c, 32);
    const size_t first = static_cast<size_t>(std::min_element(bits.begin(), bits.end()) - bits.begin());
    std::rotate(bits.begin(), bits.begin() + static_cast<long>(first), bits.end());
    return bits;
}

// v as it comes back through an outside format: flipped to the bottom-row
// origin and back, each flip rounded to a float.
inline float vThroughOutsideFormat(float v)
{
    const float flipped = 1.0f - v;
    return 1.0f - flipped;
}

inline ModelVertex expectedBack(ModelVertex vertex)
{
    vertex.texCoord[1] = vThroughOutsideFormat(vertex.texCoord[1]);
    return vertex;
}

template <typename Mesh>
std::vector<TriangleBits> trianglesOf(const Mesh& mesh, bool throughOutsideFormat)
{
    std::vector<TriangleBits> triangles;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        ModelVertex corners[3];
        for (size_t k = 0; k < 3; ++k) {
            corners[k] = mesh.vertices[mesh.indices[t + k]];
            if (throughOutsideFormat)
                corners[k] = expectedBack(corners[k]);
        }
        triangles.push_back(triangleBits(corners[0], corners[1], corners[2]));
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

inline std::string describeTriangle(const TriangleBits& bits)
{
    std::string text;
    for (const auto& corner : bits) {
        float values[8];
        std::memcpy(values, corner.data(), sizeof values);
        char line[200];
        std::snprintf(line, sizeof line, " (%.9g %.9g %.9g | %.9g %.9g %.9g | %.9g %.9g)", values[0], values[1],
                      values[2], values[3], values[4], values[5], values[6], values[7]);
        text += line;
    }
    return text;
}

// Both sorted; on a difference, the counts and the first triangle of each
// side that the other lacks.
inline ::testing::AssertionResult sameTriangles(const std::vector<TriangleBits>& actual,
                                                const std::vector<TriangleBits>& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::vector<TriangleBits> extra, missing;
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << actual.size() << " triangles where " << expected.size() << " were expected; " << extra.size()
           << " unexpected, " << missing.size() << " missing";
    if (!extra.empty())
        result << "\n first unexpected:" << describeTriangle(extra[0]);
    if (!missing.empty())
        result << "\n first missing:   " << describeTriangle(missing[0]);
    return result;
}

// A run folder of the game's own data with the mod NAME enabled and starting
// straight in the level; returns the mod's folder.
inline std::filesystem::path makeModRun(const std::filesystem::path& run, const std::string& name)
{
    std::filesystem::create_directories(run);
    std::filesystem::create_directory_symlink(gameDataPath(), run / "Data");
    const CommandResult made = runCommand("cd " + shellQuoted(run) + " && " + toolPath() + " new-mod " + name);
    EXPECT_EQ(made.status, 0) << made.output;
    const std::filesystem::path mod = run / "mods" / name;
    const CommandResult skipped =
        runCommand("sed -i 's/^SkipStartMenu=false$/SkipStartMenu=true/' " + shellQuoted(mod / "mod.ini"));
    EXPECT_EQ(skipped.status, 0) << skipped.output;
    FILE* config = std::fopen((run / "mods/modconfig.ini").string().c_str(), "w");
    if (config != nullptr) {
        std::fprintf(config, "[mods]\n%s=true\n", name.c_str());
        std::fclose(config);
    }
    return mod;
}

// The game run headless in `run` through `replay` (a file there), every
// `every`-th frame captured into run/CAPTURE and the trace into
// run/CAPTURE.csv; the captured pictures in order.
inline std::vector<std::filesystem::path> playCaptured(const std::filesystem::path& run, const std::string& replay,
                                                       const std::string& capture, int every)
{
    const CommandResult played =
        runCommand("cd " + shellQuoted(run) + " && DISPLAY= " + shellQuoted(std::string(ZEPHYRO_RUN_DIR) + "/zephyro") +
                   " --headless --mute --replay " + replay + " --trace " + capture + ".csv --capture " + capture +
                   " --every " + std::to_string(every));
    EXPECT_EQ(played.status, 0) << played.output;
    std::vector<std::filesystem::path> pictures;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(run / capture, missing)) {
        if (entry.path().extension() == ".png")
            pictures.push_back(entry.path());
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}
