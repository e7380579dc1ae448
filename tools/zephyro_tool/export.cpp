// zephyro-tool export: a .tmf model or .lmf level into .obj, .gltf or .glb.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "assets/file_bytes.h"
#include "assets/lmf.h"
#include "assets/tmf.h"
#include "commands.h"
#include "data_format.h"
#include "outside_scene.h"
#include "tool_files.h"

namespace fs = std::filesystem;

namespace {

const char* const HELP =
    "usage: zephyro-tool export IN OUT [--texture PNG]\n"
    "\n"
    "Writes a .tmf model or a .lmf level as OUT.obj (with OUT.mtl), OUT.gltf\n"
    "(with OUT.bin) or OUT.glb, to open and change in a modelling program and\n"
    "import again. A level becomes one mesh per layer, each with its texture\n"
    "LevNN.png from the level's folder. A model gets the PNG of the same name\n"
    "beside it (Kivra.tmf: Kivra.png), or the one --texture names. The\n"
    "axes are converted so that import-model gives back the same triangles.\n";

// Copies the model into a single mesh. A missing texture is an error only when --texture named it;
// the PNG beside the model is optional.
bool modelMeshes(const std::string& in, const std::vector<uint8_t>& bytes, const std::string& texture,
                 const std::string& out, std::vector<ExportMesh>& meshes, std::string& summary, std::string& error)
{
    TmfModel model;
    if (!readTmf(bytes.data(), bytes.size(), in.c_str(), model, error))
        return false;
    ExportMesh mesh;
    mesh.name = fs::path(in).stem().string();
    mesh.vertices = model.vertices;
    // Whole triangles only: 8 indices are cut to 8 / 3 * 3 = 6.
    mesh.indices.assign(model.indices.begin(), model.indices.begin() + static_cast<long>(model.indices.size() / 3 * 3));
    fs::path png = texture.empty() ? fs::path(in).replace_extension(".png") : fs::path(texture);
    std::error_code status;
    if (!texture.empty() && !fs::is_regular_file(png, status)) {
        error = texture + ": no such texture";
        return false;
    }
    if (fs::is_regular_file(png, status))
        mesh.textureUri = textureUri(png, out);
    // Built before the mesh is moved into `meshes`, which may leave it empty.
    summary = std::to_string(mesh.vertices.size()) + " vertices, " + std::to_string(mesh.indices.size() / 3) +
              " triangles" + (mesh.textureUri.empty() ? ", no texture" : ", texture " + mesh.textureUri);
    meshes.push_back(std::move(mesh));
    return true;
}

// Gathers each layer across the cells into one mesh, so that a layer is one object with one
// texture. Layers without triangles are skipped; a level with none at all is an error.
bool levelMeshes(const std::string& in, const std::vector<uint8_t>& bytes, const std::string& out,
                 std::vector<ExportMesh>& meshes, std::string& summary, std::string& error)
{
    LmfLevel level;
    if (!readLmf(bytes.data(), bytes.size(), in.c_str(), level, error))
        return false;
    size_t triangles = 0;
    for (int layer = 0; layer < level.layerCount; ++layer) {
        char name[16];
        // The stored texture number counts from 0 and the file names from 1: 0 gives Lev01.
        std::snprintf(name, sizeof name, "Lev%02d", level.layerTexture[layer] + 1);
        ExportMesh mesh;
        mesh.name = name;
        for (size_t cell = 0; cell < static_cast<size_t>(level.cellsX) * level.cellsZ; ++cell) {
            // The layers of one cell lie together: with 3 layers, layer 1 of cell 2 is mesh 2 * 3
            // + 1 = 7.
            const LmfMesh& part = level.meshes[cell * level.layerCount + static_cast<size_t>(layer)];
            // Indices count within their own part, so they are shifted by the vertices gathered
            // before it: after 100 vertices, index 2 becomes 102. The sum is 32 bits wide because
            // the merged mesh can outgrow 16-bit indices.
            const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
            mesh.vertices.insert(mesh.vertices.end(), part.vertices.begin(), part.vertices.end());
            for (uint16_t index : part.indices)
                mesh.indices.push_back(base + index);
        }
        // An empty mesh is not valid glTF; an empty layer has nothing to show.
        if (mesh.indices.empty())
            continue;
        const fs::path png = fs::path(in).parent_path() / (mesh.name + ".png");
        std::error_code status;
        // Without the PNG the mesh still refers to it by its bare name, so the layer's texture
        // remains known in the output.
        mesh.textureUri = fs::is_regular_file(png, status) ? textureUri(png, out) : mesh.name + ".png";
        // Counted before the move below, which takes the indices away.
        triangles += mesh.indices.size() / 3;
        meshes.push_back(std::move(mesh));
    }
    if (meshes.empty()) {
        error = in + ": the level holds no triangle";
        return false;
    }
    summary = std::to_string(meshes.size()) + " layer meshes, " + std::to_string(triangles) + " triangles";
    return true;
}

} // namespace

// The arguments are all checked before the input is read, and the output is written last, once the
// meshes are made.
int runExport(const Arguments& arguments)
{
    if (wantsHelp(arguments)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    std::vector<std::string> files;
    std::string texture;
    if (!takeOption(arguments, "--texture", texture, files))
        return fail(std::string("--texture needs a value\n") + HELP);
    if (files.size() != 2)
        return fail(std::string("export needs IN and OUT\n") + HELP);
    const std::string& in = files[0];
    const std::string& out = files[1];
    if (!isExportFormat(out))
        return fail(out + ": the output must be .obj, .gltf or .glb");
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFileBytes(in, bytes, error))
        return fail(error);
    // For Unknown, detectFormat has already filled `error`, so the chain below has no branch for
    // it and `made` stays false.
    const DataFormat format = detectFormat(in, bytes, error);
    std::vector<ExportMesh> meshes;
    std::string summary;
    bool made = false;
    if (format == DataFormat::Tmf)
        made = modelMeshes(in, bytes, texture, out, meshes, summary, error);
    else if (format == DataFormat::Lmf)
        made = levelMeshes(in, bytes, out, meshes, summary, error);
    else if (format != DataFormat::Unknown)
        error = in + ": a " + formatName(format) + " cannot be exported; export takes a .tmf model or .lmf level";
    if (!made)
        return fail(error);
    if (!writeOutsideScene(meshes, out, error))
        return fail(error);
    std::printf("%s: %s from %s\n", out.c_str(), summary.c_str(), in.c_str());
    return 0;
}
