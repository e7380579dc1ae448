// zephyro-tool import-model: an outside file into one .tmf model.
#include <cstdio>
#include <limits>

#include "commands.h"
#include "outside_scene.h"
#include "tool_files.h"
#include "toolkit.h"
#include "vertex_join.h"

namespace {

const char* const HELP =
    "usage: zephyro-tool import-model IN OUT.tmf\n"
    "\n"
    "Converts a model from any format Assimp reads (glTF/GLB, OBJ, FBX, DAE,\n"
    "PLY, STL, ...) into one .tmf: all meshes merged and triangulated,\n"
    "identical vertices joined, normals generated where the file has none,\n"
    "the first UV set. Up stays up and the model's front (glTF +Z) faces\n"
    "where the game's models face. A .tmf holds at most 65,535 vertices and\n"
    "65,535 indices (21,845 triangles).\n";

} // namespace

// Every triangle corner goes through one joiner, so equal corners share one entry in
// model.vertices and the index list records which. A failed read leaves model untouched. Exceeding
// the limit leaves the joined vertices in it but no indices, so callers must not use model after
// false.
bool importModel(const std::string& path, TmfModel& model, std::string& error)
{
    OutsideScene scene;
    if (!readOutsideScene(path, scene, error))
        return false;
    model = TmfModel();
    VertexJoiner joiner;
    std::vector<uint32_t> indices;
    indices.reserve(scene.triangles.size() * 3);
    for (const SceneTriangle& triangle : scene.triangles) {
        for (const ModelVertex& corner : triangle.corners)
            indices.push_back(joiner.indexOf(corner, model.vertices));
    }
    // Indices stay 32-bit until this check, because narrowing first would wrap large values and
    // hide the overflow. 21,845 triangles give exactly 65,535 indices and pass; one more gives
    // 65,538 and is refused.
    constexpr size_t LIMIT = std::numeric_limits<uint16_t>::max();
    if (model.vertices.size() > LIMIT || indices.size() > LIMIT) {
        error = path + ": " + std::to_string(model.vertices.size()) + " vertices and " +
                std::to_string(indices.size()) + " indices; a .tmf holds at most 65535 of each";
        return false;
    }
    // With at most 65,535 vertices the highest index is 65,534, so each fits 16 bits.
    model.indices.assign(indices.begin(), indices.end());
    return true;
}

int runImportModel(const Arguments& arguments)
{
    if (wantsHelp(arguments)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    if (arguments.size() != 2)
        return fail(std::string("import-model needs IN and OUT.tmf\n") + HELP);
    const std::string& in = arguments[0];
    const std::string& out = arguments[1];
    if (extensionOf(out) != ".tmf")
        return fail(out + ": the output must be a .tmf file");
    TmfModel model;
    std::string error;
    if (!importModel(in, model, error))
        return fail(error);
    // The output is touched only once the import has succeeded, so bad input leaves an existing
    // file as it was.
    if (!writeFileReplacing(out, writeTmf(model), error))
        return fail(error);
    std::printf("%s: %zu vertices, %zu triangles from %s\n", out.c_str(), model.vertices.size(),
                model.indices.size() / 3, in.c_str());
    return 0;
}
