/*
 * Prints a plain-text report on a 3D file that Assimp can read: axes, unit, meshes, materials,
 * animations, joints, and what the import commands would make of it. printOutsideFile asks Assimp
 * by extension alone whether a reader takes the file, then has describe build the report in a
 * child process through runIsolated. The report comes back as raw bytes, since the child's memory
 * is its own, and the parent filters and prints it. A file that can be read but not converted
 * still gets a report, which names the reason.
 */
#include "info_outside.h"

#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "assets/ani.h"
#include "character_json.h"
#include "clip_slots.h"
#include "commands.h"
#include "isolated_read.h"
#include "outside_read.h"
#include "placement.h"
#include "scene_checks.h"
#include "scene_conversion.h"
#include "tool_files.h"

namespace {

// The report, made in the reading child, line by line.
bool describe(const std::string& path, std::string& report, std::string& fault)
{
    // The importer owns the scene that readThroughAssimp returns, so it has to outlive every use
    // of `source` below.
    Assimp::Importer importer;
    aiScene* source = readThroughAssimp(importer, path, aiProcess_SortByPType, fault);
    if (source == nullptr)
        return false;
    aiScene& scene = *source;
    if (!checkOutsideScene(scene, path, fault))
        return false;
    const auto line = [&](const std::string& text) { report += text + "\n"; };
    char text[256];
    const aiImporterDesc* reader = importer.GetImporterInfo(importer.GetImporterIndex(extensionOf(path).c_str()));
    line(path + ": " + (reader != nullptr ? reader->mName : "an outside file") + " (read by Assimp)");
    const std::string up = fileUpAxis(scene);
    const double unit = fileUnitInMetres(scene);
    std::snprintf(text, sizeof text, "up axis: %s; unit: ", up.empty() ? "not named (+y taken)" : up.c_str());
    if (unit > 0.0)
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text),
                      "%g m, so the imports scale by %g (--scale or --height give another size)", unit, unit);
    else
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "not named");
    line(text);
    // The bounds as the imports make them, the file's unit applied.
    const float unitScale = unit > 0.0 ? static_cast<float>(unit) : 1.0f;
    // Vertices are counted per mesh as Assimp holds them, while the triangle count below comes
    // from the converted scene, where a mesh that two nodes use counts twice. Joints are counted
    // by distinct name, so one that moves five meshes is still one.
    size_t vertices = 0, joints = 0;
    std::set<std::string> jointNames;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        vertices += scene.mMeshes[m]->mNumVertices;
        for (unsigned b = 0; b < scene.mMeshes[m]->mNumBones; ++b)
            jointNames.insert(scene.mMeshes[m]->mBones[b]->mName.C_Str());
    }
    joints = jointNames.size();
    OutsideScene converted;
    std::string error;
    const bool model = convertOutsideScene(scene, path, converted, error);
    std::snprintf(text, sizeof text, "meshes: %u, %zu vertices, %zu triangles", scene.mNumMeshes, vertices,
                  converted.triangles.size());
    line(text);
    // A failed conversion is a finding, not a failure of the report: the lines so far are kept and
    // the function returns true. The substr cuts off the path and ": " at the start of the
    // message, as the first line already names the file.
    if (!model) {
        line("no import: " + error.substr(path.size() + 2));
        return true;
    }
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    std::vector<size_t> perMaterial(converted.materials.size(), 0);
    for (const SceneTriangle& triangle : converted.triangles) {
        ++perMaterial[triangle.material];
        for (const ModelVertex& corner : triangle.corners) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], corner.position[k]);
                high[k] = std::max(high[k], corner.position[k]);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        low[k] *= unitScale;
        high[k] *= unitScale;
    }
    std::snprintf(text, sizeof text, "bounds in the game's frame: (%.4g %.4g %.4g) .. (%.4g %.4g %.4g), %.4g tall",
                  low[0], low[1], low[2], high[0], high[1], high[2], high[1] - low[1]);
    line(text);
    for (size_t m = 0; m < converted.materials.size(); ++m) {
        const SceneMaterial& material = converted.materials[m];
        line("material " + std::to_string(m) + " \"" + material.name + "\": " + std::to_string(perMaterial[m]) +
             " triangles, texture " + (material.textureFile.empty() ? "none" : material.textureFile));
    }
    // The slots import-character would give them without --clip.
    std::vector<std::string> animationNames;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        animationNames.push_back(scene.mAnimations[a]->mName.C_Str());
    std::vector<SlotChoice> slots;
    std::string clash;
    // `slots[a]` is read below as the choice for animation a, and only when this call succeeded;
    // otherwise `clash` holds the reason, printed with the import-character line.
    const bool slotted = chooseClipSlots(animationNames, ClipSlots(), slots, clash);
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        const aiAnimation& animation = *scene.mAnimations[a];
        // The set merges the rotation keys of all channels: two joints both keyed at ticks 0, 10
        // and 20 give three key times, not six.
        std::set<double> times;
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            for (unsigned k = 0; k < animation.mChannels[c]->mNumRotationKeys; ++k)
                times.insert(animation.mChannels[c]->mRotationKeys[k].mTime);
        }
        // Durations are in ticks. A file that gives no rate is taken at 25 per second, so 50 ticks
        // read as 2 s.
        const double perSecond = animation.mTicksPerSecond > 0.0 ? animation.mTicksPerSecond : 25.0;
        const std::string name = animation.mName.length == 0 ? "(no name)" : "\"" + std::string(animation.mName.C_Str()) + "\"";
        std::snprintf(text, sizeof text, "animation #%u %s: %.4g s, %zu key times, %u channels", a, name.c_str(),
                      animation.mDuration / perSecond, times.size(), animation.mNumChannels);
        std::string slot;
        if (slotted && slots[a].slot >= 0)
            slot = "; clip slot " + std::to_string(slots[a].slot) + " " + slots[a].how;
        else if (slotted)
            slot = "; skipped, every clip slot is taken";
        line(text + slot);
    }
    std::string names;
    for (const std::string& joint : jointNames)
        names += (names.empty() ? "" : ", ") + joint;
    line("joints: " + std::to_string(joints) + (joints > 0 ? " (" + names + ")" : ""));

    // What the imports would do.
    const double width = static_cast<double>(high[0]) - low[0], depth = static_cast<double>(high[2]) - low[2];
    // A width of 120 units gives ceil(2.4) = 3 cells, and a flat model still gives one. The text
    // waits in the buffer until the import-model line has been added.
    std::snprintf(text, sizeof text, "import-level: about %.0f x %.0f cells of 50 units, one layer per texture",
                  std::max(1.0, std::ceil(width / 50.0)), std::max(1.0, std::ceil(depth / 50.0)));
    // Three indices per triangle: 21845 triangles make exactly 65535 and still fit, one more makes
    // 65538 and is refused.
    const size_t corners = converted.triangles.size() * 3;
    line(std::string("import-model: ") +
         (corners > 65535 ? "refused, " + std::to_string(corners) + " indices where a .tmf holds 65535"
                          : "one model of " + std::to_string(converted.triangles.size()) + " triangles"));
    line(text);
    if (joints == 0)
        line("import-character: refused, no skin");
    else if (joints > MAX_ANIM_GROUPS + 1)
        line("import-character: refused, " + std::to_string(joints) + " joints where the character has " +
             std::to_string(MAX_ANIM_GROUPS) + " groups");
    else if (!slotted)
        line("import-character: refused, " + clash + " (--clip NAME=SLOT moves one)");
    else
        line("import-character: " + std::to_string(joints) + " joints as groups; " +
             (scene.mNumAnimations == 0 ? std::string("no animation, so clip 0 in the rest pose")
                                        : std::to_string(scene.mNumAnimations) +
                                              " animations into the clip slots listed above (--clip NAME=SLOT moves one)"));
    return true;
}

} // namespace

int printOutsideFile(const std::string& path, const std::string& gameError)
{
    // The probe only compares the extension, so a file of an unknown kind starts no child process
    // and gets the caller's message.
    Assimp::Importer probe;
    if (!probe.IsExtensionSupported(extensionOf(path)))
        return fail(gameError);
    // Runs in the child. The text is copied into the record because that is what runIsolated
    // carries back; on false it carries `fault` instead.
    const IsolatedWork work = [&path](std::vector<uint8_t>& record, std::string& fault) {
        std::string report;
        if (!describe(path, report, fault))
            return false;
        record.assign(report.begin(), report.end());
        return true;
    };
    std::vector<uint8_t> record;
    std::string error;
    if (!runIsolated(path, readLimits(), work, record, error))
        return fail(error);
    // Printed as text only: control characters from a broken file's names
    // are left out.
    std::string report;
    for (uint8_t c : record) {
        // Comparing unsigned bytes keeps those from 0x80 up, so UTF-8 names survive, while
        // escapes, tabs and carriage returns are dropped.
        if (c >= 0x20 || c == '\n')
            report += static_cast<char>(c);
    }
    std::fputs(report.c_str(), stdout);
    return 0;
}
