// zephyro-tool's heavy commands: import-level of a 200,000-triangle scene,
// against Assimp reading the same file alone (the baseline, measured in the
// same run), and validate of a mod that replaces every shipped file.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "commands.h"
#include "outside_scene.h"
#include "toolkit.h"

namespace fs = std::filesystem;

namespace {

// Times a level import against a bare Assimp read of the same generated scene, and times
// validation of a mod copied from the game data. The first benchmark to ask for the scene builds
// it, and later calls get the cached path. Inputs are prepared ahead of the timed loops, so only
// the reads and commands are measured, in five runs of one iteration each. The scene, its import
// and the mod go under one folder named after the process id, which keeps simultaneous runs apart,
// and main removes it last.
const fs::path SCRATCH = fs::temp_directory_path() / ("zephyro_bench_toolkit_" + std::to_string(getpid()));

// Rolling ground of 317 x 317 quads, two units each, in two materials:
// 200,978 triangles over 13 x 13 cells.
const std::string& sceneFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    constexpr int QUADS = 317;
    std::vector<ExportMesh> meshes(2);
    meshes[0].name = "Lev01";
    meshes[0].textureUri = "Lev01.png";
    meshes[1].name = "Lev02";
    meshes[1].textureUri = "Lev02.png";
    for (int half = 0; half < 2; ++half) {
        ExportMesh& mesh = meshes[static_cast<size_t>(half)];
        // Integer division gives columns 0 to 158 and 158 to 317. Both meshes hold their own copy
        // of column 158, so the ground has no gap where the materials meet.
        const int first = half * QUADS / 2;
        const int last = (half + 1) * QUADS / 2;
        for (int z = 0; z <= QUADS; ++z) {
            for (int x = first; x <= last; ++x) {
                ModelVertex v = {};
                v.position[0] = static_cast<float>(x) * 2.0f - 300.0f;
                v.position[1] = 5.0f * std::sin(static_cast<float>(x) * 0.1f) * std::cos(static_cast<float>(z) * 0.07f);
                v.position[2] = static_cast<float>(z) * 2.0f - 300.0f;
                v.normal[1] = 1.0f;
                v.texCoord[0] = static_cast<float>(x) * 0.25f;
                v.texCoord[1] = static_cast<float>(z) * 0.25f;
                mesh.vertices.push_back(v);
            }
        }
        // Vertices per row, one more than the quads: 159 and 160. Vertices were pushed row by row,
        // so a + row is the same column one step further in z.
        const uint32_t row = static_cast<uint32_t>(last - first + 1);
        for (uint32_t z = 0; z < QUADS; ++z) {
            for (uint32_t x = 0; x + 1 < row; ++x) {
                const uint32_t a = z * row + x;
                // Both triangles wind so that their geometric normal points up, in agreement with
                // the stored normal.
                mesh.indices.insert(mesh.indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
            }
        }
    }
    fs::create_directories(SCRATCH);
    path = (SCRATCH / "ground.glb").string();
    std::string error;
    if (!writeOutsideScene(meshes, path, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    return path;
}

void BM_AssimpReadsTheScene(benchmark::State& state)
{
    const std::string& path = sceneFile();
    for (auto _ : state) {
        // The importer owns the scene, so freeing it at the end of the iteration is part of the
        // measured time.
        Assimp::Importer importer;
        const aiScene* scene =
            importer.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_GenSmoothNormals);
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_AssimpReadsTheScene)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ImportLevel200000Triangles(benchmark::State& state)
{
    // This must come first: building the scene also creates the folder the output goes into.
    const std::string& path = sceneFile();
    const std::string out = (SCRATCH / "ground.lmf").string();
    for (auto _ : state) {
        if (runImportLevel({path, out}) != 0)
            state.SkipWithError("import-level failed");
    }
}
BENCHMARK(BM_ImportLevel200000Triangles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ValidateShippedData(benchmark::State& state)
{
    const fs::path mod = SCRATCH / "mods" / "Everything";
    const fs::path data = fs::path(ZEPHYRO_RUN_DIR) / "Data";
    // The function is entered again for each repetition, while the copy is needed once per
    // process; mod.ini marks it as made.
    if (!fs::exists(mod / "mod.ini")) {
        fs::create_directories(mod);
        std::ofstream(mod / "mod.ini") << "Name=Everything\n";
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
                continue;
            const fs::path to = mod / "Data" / fs::relative(entry.path(), data);
            // copy_file does not create missing folders.
            fs::create_directories(to.parent_path());
            fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
        }
    }
    for (auto _ : state) {
        if (runValidate({mod.string(), "--game", data.string()}) != 0)
            state.SkipWithError("validate found errors");
    }
}
BENCHMARK(BM_ValidateShippedData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error_code, remove_all reports a failure there instead of throwing, so a leftover
    // folder does not change the exit status.
    std::error_code ignored;
    fs::remove_all(SCRATCH, ignored);
    return 0;
}
