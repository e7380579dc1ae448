// zephyro-tool import-model: an outside file into one .tmf model.
#include <cstdio>
#include <filesystem>
#include <limits>

#include "commands.h"
#include "outside_scene.h"
#include "scene_textures.h"
#include "tool_files.h"
#include "toolkit.h"
#include "vertex_join.h"

namespace fs = std::filesystem;

namespace {

// Also printed after a wrong file count. The limits quoted in it are plain text and have to follow
// the check in importModel.
const char* const HELP =
    "usage: zephyro-tool import-model IN OUT.tmf [--up AXIS] [--forward AXIS]\n"
    "                                 [--scale FACTOR | --height UNITS]\n"
    "\n"
    "Converts a model from any format Assimp reads (glTF/GLB, OBJ, FBX, DAE,\n"
    "PLY, STL, ...) into one .tmf: all meshes merged and triangulated,\n"
    "identical vertices joined, normals generated where the file has none,\n"
    "the first UV set; the first material's base-colour texture (a file beside\n"
    "it in any format the image library reads, or one embedded) becomes\n"
    "OUT.png, resized to a power of two each side when needed. Up stays up\n"
    "and the model's front (glTF +Z) faces where the game's models face. A\n"
    ".tmf holds at most 65,535 vertices and\n"
    "65,535 indices (21,845 triangles). The file is read in a child process\n"
    "of at most 2048 MB for at most 60 s (ZEPHYRO_TOOL_MEMORY_MB,\n"
    "ZEPHYRO_TOOL_SECONDS change them).\n"
    "\n";

} // namespace

// For callers that need just the model: default placement, summary discarded.
bool importModel(const std::string& path, TmfModel& model, std::string& error)
{
    std::string summary;
    return importModel(path, Placement(), model, summary, error);
}

bool importModel(const std::string& path, const Placement& placement, TmfModel& model, std::string& summary,
                 std::string& error)
{
    std::vector<SceneMaterial> materials;
    return importModel(path, placement, model, summary, materials, error);
}

// The overload that does the work. All meshes go into one vertex list, whatever their material,
// since the model carries a single texture. If the size check fails, model already holds vertices
// but no indices, so the result counts only when this returns true.
bool importModel(const std::string& path, const Placement& placement, TmfModel& model, std::string& summary,
                 std::vector<SceneMaterial>& materials, std::string& error)
{
    OutsideScene scene;
    double scale = 1.0;
    if (!readOutsideScene(path, placement, scene, scale, error))
        return false;
    summary = placementSummary(placement, scene.up, scene.forward, scene.fileUp, scene.fileUnit, scale);
    model = TmfModel();
    VertexJoiner joiner;
    // Held in 32 bits until the size check has passed; 16-bit storage would wrap on a large scene
    // before it could be counted.
    std::vector<uint32_t> indices;
    indices.reserve(scene.triangles.size() * 3);
    for (const SceneTriangle& triangle : scene.triangles) {
        // Every corner adds an index, while indexOf adds a vertex just when the joiner has no
        // match. Joining therefore lowers the vertex count but not the index count, and more than
        // 21,845 triangles fail however much they share.
        for (const ModelVertex& corner : triangle.corners)
            indices.push_back(joiner.indexOf(corner, model.vertices));
    }
    constexpr size_t LIMIT = std::numeric_limits<uint16_t>::max();
    if (model.vertices.size() > LIMIT || indices.size() > LIMIT) {
        error = path + ": " + std::to_string(model.vertices.size()) + " vertices and " +
                std::to_string(indices.size()) + " indices; a .tmf holds at most 65535 of each";
        return false;
    }
    model.indices.assign(indices.begin(), indices.end());
    // Only materials that triangles use are handed back, in scene order, so an unused entry at the
    // front of the file cannot supply the model's texture.
    std::vector<bool> used(scene.materials.size(), false);
    for (const SceneTriangle& triangle : scene.triangles)
        used[triangle.material] = true;
    materials.clear();
    for (size_t m = 0; m < scene.materials.size(); ++m) {
        if (used[m])
            materials.push_back(scene.materials[m]);
    }
    return true;
}

int runImportModel(const Arguments& arguments)
{
    if (printImportHelp(arguments, HELP))
        return 0;
    Placement placement;
    Arguments files;
    std::string error;
    if (!takePlacement(arguments, placement, files, error))
        return fail(error);
    if (files.size() != 2)
        return fail(std::string("import-model needs IN and OUT.tmf\n") + HELP);
    const std::string& in = files[0];
    const std::string& out = files[1];
    // Checked before the scene is read, so a mistyped output name fails at once.
    if (extensionOf(out) != ".tmf")
        return fail(out + ": the output must be a .tmf file");
    TmfModel model;
    std::string summary;
    std::vector<SceneMaterial> materials;
    if (!importModel(in, placement, model, summary, materials, error))
        return fail(error);
    std::printf("%s\n", summary.c_str());
    std::string png;
    // The texture goes out before the model and its path comes back in png, so that a failed model
    // write below can remove it.
    if (!writeModelTexture(materials, out, png, error))
        return fail(error);
    if (!writeFileReplacing(out, writeTmf(model), error)) {
        std::error_code ignored;
        // Passing an error code keeps remove from throwing, and the write error stays the one
        // reported.
        fs::remove(png, ignored);
        return fail(error);
    }
    std::printf("%s: %zu vertices, %zu triangles from %s\n", out.c_str(), model.vertices.size(),
                model.indices.size() / 3, in.c_str());
    return 0;
}
