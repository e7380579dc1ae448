/*
 * Converts 3D scenes between outside formats and the game's frame, in both directions. On the way
 * in, readOutsideScene has a child process read the file through Assimp, turn it, flatten its node
 * tree into triangles, load the textures and encode the result as bytes; the parent decodes those
 * bytes with checks of its own and then scales the positions. On the way out, writeOutsideScene
 * builds the OBJ or glTF text itself. Both directions share vertexToOutside, and both swap two
 * corners of a triangle to make up for the mirrored z. Each encoder and its decoder must keep the
 * same field order.
 */
#include "outside_scene.h"

#include <assimp/Importer.hpp>
#include <assimp/fast_atof.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "assets/byte_reader.h"
#include "assets/file_bytes.h"
#include "character_json.h"
#include "isolated_read.h"
#include "outside_read.h"
#include "placement.h"
#include "scene_checks.h"
#include "scene_conversion.h"
#include "scene_textures.h"
#include "tool_files.h"

namespace fs = std::filesystem;

// Zeros pass unchanged, so a flat model gains no -0 it did not have. Applied twice, it gives back
// the original bits.
float mirrorAxis(float value)
{
    return value == 0.0f ? value : -value;
}

ModelVertex vertexToOutside(const ModelVertex& vertex)
{
    ModelVertex out = vertex;
    out.position[2] = mirrorAxis(vertex.position[2]);
    out.normal[2] = mirrorAxis(vertex.normal[2]);
    out.texCoord[1] = 1.0f - vertex.texCoord[1];
    return out;
}

// The way in is the same mapping as the way out, since a mirror and 1 - v each undo themselves,
// rounding aside. A change to one direction changes both.
ModelVertex vertexFromOutside(const ModelVertex& vertex)
{
    return vertexToOutside(vertex);
}

namespace {

// Exactly the identity: Assimp's own test allows an epsilon, and even a
// multiplication by an exact identity turns -0 into 0.
bool isExactIdentity(const aiMatrix4x4& m)
{
    const aiMatrix4x4 identity;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (m[row][column] != identity[row][column])
                return false;
        }
    }
    return true;
}

bool finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Adds one node's use of a mesh: vertices are moved by the node's full transform, turned into the
// game's frame, then copied out per corner, so the triangles share no vertices afterwards.
bool addMesh(const aiMesh& mesh, unsigned index, const aiMatrix4x4& transform, OutsideScene& scene,
             std::string& fault)
{
    const bool moved = !isExactIdentity(transform);
    // Normals need the inverse transpose: under a stretch by 2 along x, their x part has to be
    // halved, and the plain matrix would tilt them off the surface. The determinant is taken
    // before the matrix is overwritten; a negative one means that the transform mirrors.
    aiMatrix3x3 normalMatrix(transform);
    const bool mirrored = normalMatrix.Determinant() < 0.0f;
    normalMatrix.Inverse().Transpose();

    std::vector<ModelVertex> vertices(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        aiVector3D position = mesh.mVertices[i];
        aiVector3D normal = mesh.HasNormals() ? mesh.mNormals[i] : aiVector3D(0.0f, 1.0f, 0.0f);
        if (moved) {
            position = transform * position;
            normal = (normalMatrix * normal).NormalizeSafe();
        }
        const aiVector3D texCoord = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][i] : aiVector3D();
        // Checked after the transform, so a finite position that the node's matrix pushes out of
        // float range is caught too.
        if (!finite(position) || !std::isfinite(texCoord.x) || !std::isfinite(texCoord.y)) {
            fault = "mesh " + std::to_string(index) + " vertex " + std::to_string(i) + ": its " +
                    (finite(position) ? "texture coordinate" : "position") + " is not a finite number";
            return false;
        }
        ModelVertex v;
        v.position[0] = position.x, v.position[1] = position.y, v.position[2] = position.z;
        v.normal[0] = normal.x, v.normal[1] = normal.y, v.normal[2] = normal.z;
        v.texCoord[0] = texCoord.x;
        v.texCoord[1] = texCoord.y;
        vertices[i] = vertexFromOutside(v);
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3)
            continue;
        // The mirrored z turns the winding over; a mirroring node transform
        // turns it back.
        const unsigned second = mirrored ? 1 : 2;
        // Without a mirroring node, file corners 0 1 2 become 0 2 1; with one, the two reversals
        // cancel and the order stays 0 1 2.
        const unsigned third = mirrored ? 2 : 1;
        SceneTriangle triangle;
        triangle.corners[0] = vertices[face.mIndices[0]];
        triangle.corners[1] = vertices[face.mIndices[second]];
        triangle.corners[2] = vertices[face.mIndices[third]];
        triangle.material = mesh.mMaterialIndex;
        scene.triangles.push_back(triangle);
    }
    return true;
}

// checkOutsideScene has made sure of every pointer and index followed here.
bool addNode(const aiScene& source, const aiNode& node, const aiMatrix4x4& parent, OutsideScene& scene,
             std::string& fault)
{
    // Transforms build up from the root, parent times own. An identity step is skipped rather than
    // multiplied, to keep the parent's exact bits. A mesh that several nodes name is added once
    // for each of them.
    const aiMatrix4x4 transform = isExactIdentity(node.mTransformation) ? parent : parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (!addMesh(*source.mMeshes[node.mMeshes[i]], node.mMeshes[i], transform, scene, fault))
            return false;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (!addNode(source, *node.mChildren[i], transform, scene, fault))
            return false;
    }
    return true;
}

// The record the reading child hands back: "ZOS1", the materials (name and
// texture file, each a u32 length and its bytes), the triangles (three
// 32-byte vertices and a u32 material each).
constexpr uint32_t SCENE_RECORD_MAGIC = 0x31534F5A;

void writeText(ByteWriter& out, const std::string& text)
{
    out.writeU32(static_cast<uint32_t>(text.size()));
    out.writeBytes(text.data(), text.size());
}

bool readText(ByteReader& in, std::string& text)
{
    uint32_t size = 0;
    // The length is compared with the bytes left before the string is resized, so a broken one
    // cannot cause a huge allocation.
    if (!in.readU32(size) || !in.has(size))
        return false;
    text.resize(size);
    return in.readBytes(text.data(), size);
}

} // namespace

// The list keeps Assimp's order, because triangles name their material by index, and it is never
// empty. A diffuse texture wins over a base colour one; with neither, textureFile stays empty.
std::vector<SceneMaterial> sceneMaterials(const aiScene& source)
{
    std::vector<SceneMaterial> materials;
    for (unsigned i = 0; i < source.mNumMaterials; ++i) {
        SceneMaterial material;
        aiString text;
        if (source.mMaterials[i]->Get(AI_MATKEY_NAME, text) == AI_SUCCESS)
            material.name = text.C_Str();
        if (source.mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &text) == AI_SUCCESS)
            material.textureFile = text.C_Str();
        else if (source.mMaterials[i]->GetTexture(aiTextureType_BASE_COLOR, 0, &text) == AI_SUCCESS)
            material.textureFile = text.C_Str();
        materials.push_back(material);
    }
    // A mesh of a file without materials names material 0.
    if (materials.empty())
        materials.push_back(SceneMaterial());
    return materials;
}

// The pixels are written without a length: readSceneMaterials works it out as 4 * width * height,
// so a 2 x 2 image has to bring exactly 16 bytes, and a material without an image has sides of 0
// and no bytes.
void writeSceneMaterials(ByteWriter& out, const std::vector<SceneMaterial>& materials)
{
    out.writeU32(static_cast<uint32_t>(materials.size()));
    for (const SceneMaterial& material : materials) {
        writeText(out, material.name);
        writeText(out, material.textureFile);
        writeText(out, material.textureFault);
        out.writeU32(static_cast<uint32_t>(material.texture.width));
        out.writeU32(static_cast<uint32_t>(material.texture.height));
        out.writeBytes(material.texture.pixels.data(), material.texture.pixels.size());
    }
}

bool readSceneMaterials(ByteReader& in, std::vector<SceneMaterial>& materials)
{
    // Each material takes at least 20 bytes: a count the bytes cannot hold
    // is refused before anything is reserved for it.
    uint32_t count = 0;
    // The 20 bytes are the lengths of three empty texts and the two sides, 4 bytes each. With 50
    // bytes left at most 2 materials fit, so a count of 3 is refused. Zero is refused too, since
    // sceneMaterials gives at least one.
    if (!in.readU32(count) || count == 0 || count > in.remaining() / 20)
        return false;
    materials.assign(count, SceneMaterial());
    for (SceneMaterial& material : materials) {
        uint32_t width = 0, height = 0;
        // The order of the tests matters: the sides are bounded before they are multiplied, and
        // the product is compared with the bytes left before the pixels are resized.
        if (!readText(in, material.name) || !readText(in, material.textureFile) ||
            !readText(in, material.textureFault) || !in.readU32(width) || !in.readU32(height) ||
            width > static_cast<uint32_t>(TEXTURE_SIDE_MAX) || height > static_cast<uint32_t>(TEXTURE_SIDE_MAX) ||
            (width == 0) != (height == 0) || !in.has(size_t{4} * width * height))
            return false;
        material.texture.width = static_cast<int32_t>(width);
        material.texture.height = static_cast<int32_t>(height);
        material.texture.pixels.resize(size_t{4} * width * height);
        in.readBytes(material.texture.pixels.data(), material.texture.pixels.size());
    }
    return true;
}

// Flattens the node tree into one list of triangles. Whatever moves the whole model, such as
// turnSceneRoot, must run before this, because the node transforms are baked into the vertices
// here. Positions stay in the file's unit.
bool convertOutsideScene(aiScene& source, const std::string& path, OutsideScene& scene, std::string& error)
{
    scene = OutsideScene();
    if (!checkOutsideScene(source, path, error))
        return false;
    scene.materials = sceneMaterials(source);
    std::string fault;
    if (!addNode(source, *source.mRootNode, aiMatrix4x4(), scene, fault)) {
        error = path + ": " + fault;
        return false;
    }
    // sceneMaterials has put in one default material, so the triangles are pointed at it, whatever
    // index their mesh carried.
    if (source.mNumMaterials == 0) {
        for (SceneTriangle& triangle : scene.triangles)
            triangle.material = 0;
    }
    if (scene.triangles.empty()) {
        error = path + ": holds no triangle";
        return false;
    }
    return true;
}

// Makes the record that crosses from the child to the parent. Vertices go over as raw memory,
// which works because both ends are the same program with the same layout; the unit goes as the 64
// bits of the double, low half first, so it arrives exactly.
std::vector<uint8_t> encodeOutsideScene(const OutsideScene& scene)
{
    ByteWriter out;
    out.writeU32(SCENE_RECORD_MAGIC);
    writeText(out, scene.up);
    writeText(out, scene.forward);
    writeText(out, scene.fileUp);
    uint64_t unit = 0;
    std::memcpy(&unit, &scene.fileUnit, sizeof unit);
    out.writeU32(static_cast<uint32_t>(unit));
    out.writeU32(static_cast<uint32_t>(unit >> 32));
    writeSceneMaterials(out, scene.materials);
    out.writeU32(static_cast<uint32_t>(scene.triangles.size()));
    for (const SceneTriangle& triangle : scene.triangles) {
        out.writeBytes(triangle.corners, sizeof triangle.corners);
        out.writeU32(triangle.material);
    }
    return out.bytes();
}

// Runs in the parent. Text lengths, counts and material indices are checked before they are used,
// and leftover bytes count as a fault. On false the scene may be partly filled and must not be
// used.
bool decodeOutsideScene(const uint8_t* data, size_t size, const std::string& path, OutsideScene& scene,
                        std::string& error)
{
    scene = OutsideScene();
    ByteReader in(data, size);
    uint32_t magic = 0, triangles = 0;
    const std::string broken = path + ": the reader handed back a broken scene";
    uint32_t unitLow = 0, unitHigh = 0;
    if (!in.readU32(magic) || magic != SCENE_RECORD_MAGIC || !readText(in, scene.up) || !readText(in, scene.forward) ||
        !readText(in, scene.fileUp) || scene.up.size() > 2 || scene.forward.size() > 2 || scene.fileUp.size() > 2 ||
        !in.readU32(unitLow) || !in.readU32(unitHigh)) {
        error = broken;
        return false;
    }
    const uint64_t unit = static_cast<uint64_t>(unitHigh) << 32 | unitLow;
    std::memcpy(&scene.fileUnit, &unit, sizeof unit);
    if (!std::isfinite(scene.fileUnit) || scene.fileUnit < 0.0 || !readSceneMaterials(in, scene.materials)) {
        error = broken;
        return false;
    }
    const size_t materials = scene.materials.size();
    // Each triangle takes 100 bytes.
    constexpr size_t TRIANGLE_BYTES = sizeof(SceneTriangle::corners) + 4;
    // Three 32-byte corners and the material index make the 100 bytes. With 250 bytes left at most
    // 2 triangles fit, so a count of 3 stops here, before the resize, and the reads in the loop
    // cannot run out.
    if (!in.readU32(triangles) || triangles > in.remaining() / TRIANGLE_BYTES) {
        error = broken;
        return false;
    }
    scene.triangles.resize(triangles);
    for (SceneTriangle& triangle : scene.triangles) {
        in.readBytes(triangle.corners, sizeof triangle.corners);
        in.readU32(triangle.material);
        if (triangle.material >= materials) {
            error = broken;
            return false;
        }
        for (const ModelVertex& corner : triangle.corners) {
            const float values[5] = {corner.position[0], corner.position[1], corner.position[2], corner.texCoord[0],
                                     corner.texCoord[1]};
            for (float value : values) {
                if (!std::isfinite(value)) {
                    error = path + ": a position or texture coordinate is not a finite number";
                    return false;
                }
            }
        }
    }
    if (in.remaining() != 0) {
        error = broken;
        return false;
    }
    if (scene.triangles.empty()) {
        error = path + ": holds no triangle";
        return false;
    }
    return true;
}

bool readOutsideScene(const std::string& path, OutsideScene& scene, std::string& error)
{
    double scale = 1.0;
    return readOutsideScene(path, Placement(), scene, scale, error);
}

// Turning happens in the child, on Assimp's scene. Scaling comes last, in the parent, since a
// wanted height gives a factor only once the model's own height is known. `scale` returns the
// factor that the positions already carry.
bool readOutsideScene(const std::string& path, const Placement& placement, OutsideScene& scene, double& scale,
                      std::string& error)
{
    scene = OutsideScene();
    std::error_code status;
    if (!fs::is_regular_file(path, status)) {
        error = path + ": no such file";
        return false;
    }
    // The order counts: the file's own up axis is read before chooseAxes needs it, the root is
    // turned before the conversion bakes it in, and textures are loaded afterwards because they go
    // into the materials the conversion made.
    const IsolatedWork work = [&path, &placement](std::vector<uint8_t>& record, std::string& fault) {
        Assimp::Importer importer;
        aiScene* source = readThroughAssimp(importer, path, aiProcess_SortByPType, fault);
        if (source == nullptr)
            return false;
        aiScene& read = *source;
        std::string up, forward;
        const std::string fileUp = fileUpAxis(read);
        chooseAxes(placement, fileUp, up, forward);
        double rotation[9];
        if (axesRotation(up, forward, rotation))
            turnSceneRoot(read, rotation);
        OutsideScene converted;
        if (!convertOutsideScene(read, path, converted, fault))
            return false;
        converted.up = up;
        converted.forward = forward;
        converted.fileUp = fileUp;
        converted.fileUnit = fileUnitInMetres(read);
        loadSceneTextures(read, path, converted.materials);
        record = encodeOutsideScene(converted);
        return true;
    };
    std::vector<uint8_t> record;
    if (!runIsolated(path, readLimits(), work, record, error) ||
        !decodeOutsideScene(record.data(), record.size(), path, scene, error))
        return false;
    // Only y is measured, as the height. The decoded scene has at least one triangle and finite
    // positions, so both ends become real numbers.
    float low = INFINITY, high = -INFINITY;
    for (const SceneTriangle& triangle : scene.triangles) {
        for (const ModelVertex& corner : triangle.corners) {
            low = std::min(low, corner.position[1]);
            high = std::max(high, corner.position[1]);
        }
    }
    scale = scaleOf(placement, static_cast<double>(high) - low, scene.fileUnit);
    if (scale == 0.0) {
        error = path + ": the model has no height to scale to --height";
        return false;
    }
    // A scale of exactly 1 leaves the positions bit for bit. Otherwise a product beyond float
    // range, such as 1e38 times 10, becomes infinite and is refused. Normals need no change, since
    // an even scale does not turn them.
    if (scale != 1.0) {
        for (SceneTriangle& triangle : scene.triangles) {
            for (ModelVertex& corner : triangle.corners) {
                for (float& value : corner.position) {
                    value = static_cast<float>(value * scale);
                    if (!std::isfinite(value)) {
                        error = path + ": scaled by " + std::to_string(scale) + ", a position is not a finite number";
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// A relative reference as a URI: "/" kept, anything but unreserved
// characters percent-encoded.
std::string uriOf(const std::string& path)
{
    std::string out;
    for (char c : path) {
        // Works byte by byte: "my tex.png" becomes "my%20tex.png", and a two-byte UTF-8 letter
        // becomes two escapes. isalnum must not be given a negative char, hence the cast.
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", u);
            out += escape;
        }
    }
    return out;
}

// Wraps both parts in the .glb container: a 12-byte header, then two chunks, each with 8 bytes in
// front. Chunks must be multiples of 4 long; the JSON is padded here, the buffer must come padded.
// JSON of 10 bytes grows to 12, and with 8 bytes of buffer the total is 12 + 8 + 12 + 8 + 8 = 48.
std::vector<uint8_t> glbBytes(std::string json, const std::vector<uint8_t>& buffer)
{
    while (json.size() % 4 != 0)
        json += ' ';
    ByteWriter glb;
    glb.writeU32(0x46546C67); // "glTF"
    glb.writeU32(2);
    glb.writeU32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
    glb.writeU32(static_cast<uint32_t>(json.size()));
    glb.writeU32(0x4E4F534A); // "JSON"
    glb.writeBytes(json.data(), json.size());
    glb.writeU32(static_cast<uint32_t>(buffer.size()));
    glb.writeU32(0x004E4942); // "BIN"
    glb.writeBytes(buffer.data(), buffer.size());
    return glb.bytes();
}

// writeOutsideScene takes whatever is not .obj or .glb as .gltf, so a path has to pass this test
// first.
bool isExportFormat(const std::string& path)
{
    const std::string extension = extensionOf(path);
    return extension == ".obj" || extension == ".gltf" || extension == ".glb";
}

namespace {

std::string formatFloat(float value)
{
    // Nine significant digits read back as the same float, -0 included.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Assimp's OBJ reader parses numbers in float steps (integer part, then the
// fraction, then a power of ten), which misses the nearest float for many
// nine-digit texts, tiny ones above all. So each number is written in a form
// that this very parser reads back as the same bits: nine digits when they
// do, else fifteen decimals, else a mantissa and exponent searched for.
struct NumberError {
    // Takes whatever message parts Assimp's parser throws it with and drops them, as parsesBackAs
    // needs only the fact of a failure.
    template <typename... Parts>
    explicit NumberError(Parts&&...)
    {
    }
};

bool parsesBackAs(const std::string& text, float value)
{
    float parsed = 0.0f;
    try {
        Assimp::fast_atoreal_move<float, NumberError>(text.c_str(), parsed);
    } catch (const NumberError&) {
        return false;
    }
    // Bits are compared rather than values, because 0 == -0 would hide a lost sign.
    return std::memcmp(&parsed, &value, sizeof value) == 0;
}

std::string objNumber(float value)
{
    const std::string nearest = formatFloat(value);
    if (!std::isfinite(value) || parsesBackAs(nearest, value))
        return nearest;
    char text[64];
    std::snprintf(text, sizeof text, "%.15f", static_cast<double>(value));
    if (parsesBackAs(text, value))
        return text;
    const float magnitude = std::fabs(value);
    const char* sign = value < 0.0f ? "-" : "";
    // For 1.5e-12 the logarithm is about -11.8, so the exponent starts at -12 and the mantissa
    // near 1.5; the exponents beside it give other roundings. -37 serves the tiniest numbers:
    // 1e-37 is still a normal float, while powers from 1e-38 down lose bits as subnormals.
    const int around = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
    for (int exponent : {around, around - 1, around + 1, around - 2, -37}) {
        const float scale = std::pow(static_cast<float>(10.0), static_cast<float>(exponent));
        float mantissa = static_cast<float>(static_cast<double>(magnitude) / static_cast<double>(scale));
        // Tries 16 neighbouring mantissas, from 7 float steps below the first guess to 8 above it.
        // The float product is a cheap first test; parsesBackAs decides, because it runs the real
        // parser.
        for (int step = 0; step < 16; ++step) {
            if (mantissa * scale == magnitude) {
                std::snprintf(text, sizeof text, "%s%.15fe%d", sign, static_cast<double>(mantissa), exponent);
                if (parsesBackAs(text, value))
                    return text;
            }
            // Walk outward from the first guess: +1, -2, +3, ... ulps.
            const float toward = step % 2 == 0 ? INFINITY : 0.0f;
            for (int k = 0; k <= step; ++k)
                mantissa = std::nextafter(mantissa, toward);
        }
    }
    // No form tried survives Assimp's parser, so the nine-digit text is used, from which an exact
    // parser still gets the right float.
    return nearest;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// OBJ with its MTL: v counts from the image's bottom row.
bool writeObj(const std::vector<ExportMesh>& meshes, const fs::path& target, std::string& error)
{
    const std::string mtlName = target.stem().string() + ".mtl";
    std::string mtl = "# Materials of " + target.filename().string() + ", written by zephyro-tool\n";
    std::string obj = "# Written by zephyro-tool\nmtllib " + mtlName + "\n";
    // OBJ counts from 1 and through the whole file: after a first mesh of 4 vertices, index 0 of
    // the second is written as 5. Each vertex adds one v, one vt and one vn, so a single number
    // serves all three.
    size_t base = 1;
    for (const ExportMesh& mesh : meshes) {
        mtl += "\nnewmtl " + mesh.name + "\nKd 1 1 1\n";
        if (!mesh.textureUri.empty())
            mtl += "map_Kd " + mesh.textureUri + "\n";
        obj += "\no " + mesh.name + "\n";
        for (const ModelVertex& vertex : mesh.vertices) {
            const ModelVertex v = vertexToOutside(vertex);
            obj += "v " + objNumber(v.position[0]) + " " + objNumber(v.position[1]) + " " +
                   objNumber(v.position[2]) + "\n";
        }
        for (const ModelVertex& vertex : mesh.vertices) {
            const ModelVertex v = vertexToOutside(vertex);
            obj += "vt " + objNumber(v.texCoord[0]) + " " + objNumber(v.texCoord[1]) + "\n";
        }
        for (const ModelVertex& vertex : mesh.vertices) {
            const ModelVertex v = vertexToOutside(vertex);
            obj += "vn " + objNumber(v.normal[0]) + " " + objNumber(v.normal[1]) + " " + objNumber(v.normal[2]) + "\n";
        }
        obj += "usemtl " + mesh.name + "\n";
        // The bound t + 2 leaves out an incomplete last group and also holds for an empty list.
        // Corners go out as 0 2 1, the swap that addMesh undoes on import.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            obj += "f";
            for (size_t k : {0, 2, 1}) {
                const std::string index = std::to_string(base + mesh.indices[t + k]);
                obj += " " + index + "/" + index + "/" + index;
            }
            obj += "\n";
        }
        base += mesh.vertices.size();
    }
    // The .obj is written only if the .mtl was, so a failure there does not leave a new .obj
    // without its materials.
    return writeFileReplacing((target.parent_path() / mtlName).string(), bytesOf(mtl), error) &&
           writeFileReplacing(target.string(), bytesOf(obj), error);
}

// glTF 2.0: one node, mesh and material per mesh; positions, normals, UVs
// (glTF's v counts from the top row, as the game's does) and 32-bit indices.
bool writeGltf(const std::vector<ExportMesh>& meshes, const fs::path& target, bool binary, std::string& error)
{
    std::vector<uint8_t> buffer;
    // Each string collects the entries of one JSON array, commas included. Entries refer to each
    // other by their position in these arrays, so the counters must grow in step with them.
    std::string accessors, views, nodes, meshList, materials, textures, images, sceneNodes;
    int accessorCount = 0;
    int viewCount = 0;
    // bufferTarget 0: an image's bytes, which name no target.
    const auto addView = [&](const void* data, size_t size, int bufferTarget) {
        // Starts each view at a multiple of 4, as 4-byte values need: after an image of 10 bytes,
        // 2 zero bytes are put in.
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        const size_t offset = buffer.size();
        buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        if (!views.empty())
            views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(size) +
                 (bufferTarget == 0 ? "" : ",\"target\":" + std::to_string(bufferTarget)) + "}";
        return viewCount++;
    };
    // Describes the view added last (viewCount - 1), so each call has to follow its own addView
    // directly.
    const auto addAccessor = [&](int componentType, size_t count, const char* type, const std::string& bounds) {
        if (!accessors.empty())
            accessors += ",";
        accessors += "{\"bufferView\":" + std::to_string(viewCount - 1) + ",\"componentType\":" +
                     std::to_string(componentType) + ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type +
                     "\"" + bounds + "}";
        return accessorCount++;
    };
    int textureCount = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const ExportMesh& mesh = meshes[m];
        std::vector<float> positions, normals, texCoords;
        float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const ModelVertex v = vertexToOutside(mesh.vertices[i]);
            for (int k = 0; k < 3; ++k) {
                positions.push_back(v.position[k]);
                // glTF wants unit normals: a zero one (a source without
                // one) is written as up.
                const bool zero = v.normal[0] == 0.0f && v.normal[1] == 0.0f && v.normal[2] == 0.0f;
                normals.push_back(zero ? (k == 1 ? 1.0f : 0.0f) : v.normal[k]);
                low[k] = i == 0 ? v.position[k] : std::min(low[k], v.position[k]);
                high[k] = i == 0 ? v.position[k] : std::max(high[k], v.position[k]);
            }
            // Taken from the game's vertex, not from `v`, in which vertexToOutside has flipped
            // this coordinate.
            texCoords.push_back(mesh.vertices[i].texCoord[0]);
            texCoords.push_back(mesh.vertices[i].texCoord[1]);
        }
        std::vector<uint32_t> indices;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
            indices.insert(indices.end(), {mesh.indices[t], mesh.indices[t + 2], mesh.indices[t + 1]});
        const std::string bounds = ",\"min\":[" + formatFloat(low[0]) + "," + formatFloat(low[1]) + "," +
                                   formatFloat(low[2]) + "],\"max\":[" + formatFloat(high[0]) + "," +
                                   formatFloat(high[1]) + "," + formatFloat(high[2]) + "]";
        addView(positions.data(), positions.size() * 4, 34962);
        const int position = addAccessor(5126, mesh.vertices.size(), "VEC3", bounds);
        addView(normals.data(), normals.size() * 4, 34962);
        const int normal = addAccessor(5126, mesh.vertices.size(), "VEC3", "");
        addView(texCoords.data(), texCoords.size() * 4, 34962);
        const int texCoord = addAccessor(5126, mesh.vertices.size(), "VEC2", "");
        addView(indices.data(), indices.size() * 4, 34963);
        const int index = addAccessor(5125, indices.size(), "SCALAR", "");

        std::string material = "{\"name\":" + jsonString(mesh.name) + ",\"pbrMetallicRoughness\":{";
        // Textures and images grow in step, so one number names both: with textures on meshes 0
        // and 2 only, mesh 2 gets number 1. The entry can end in a comma because metallicFactor
        // follows.
        if (!mesh.textureUri.empty()) {
            material += "\"baseColorTexture\":{\"index\":" + std::to_string(textureCount) + "},";
            textures += std::string(textureCount == 0 ? "" : ",") + "{\"source\":" + std::to_string(textureCount) + "}";
            // A .glb carries its PNG inside, when the file is there.
            std::vector<uint8_t> png;
            std::string unread;
            const fs::path file = target.parent_path() / mesh.textureUri;
            std::error_code status;
            // Embedding needs a readable file that begins like a PNG, since it is declared as
            // image/png; otherwise the file is named by URI. The image's view comes after this
            // mesh's accessors, which are therefore not disturbed.
            const bool embed = binary && fs::is_regular_file(file, status) && readFileBytes(file.string(), png, unread) &&
                               png.size() >= 8 && std::memcmp(png.data(), "\x89PNG", 4) == 0;
            const std::string image =
                embed ? "{\"bufferView\":" + std::to_string(addView(png.data(), png.size(), 0)) +
                            ",\"mimeType\":\"image/png\"}"
                      : "{\"uri\":" + jsonString(uriOf(mesh.textureUri)) + "}";
            images += std::string(textureCount == 0 ? "" : ",") + image;
            ++textureCount;
        }
        material += "\"metallicFactor\":0}}";
        const std::string separator = m == 0 ? "" : ",";
        materials += separator + material;
        meshList += separator + "{\"name\":" + jsonString(mesh.name) + ",\"primitives\":[{\"attributes\":{\"POSITION\":" +
                    std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal) + ",\"TEXCOORD_0\":" +
                    std::to_string(texCoord) + "},\"indices\":" + std::to_string(index) + ",\"material\":" +
                    std::to_string(m) + ",\"mode\":4}]}";
        nodes += separator + "{\"name\":" + jsonString(mesh.name) + ",\"mesh\":" + std::to_string(m) + "}";
        sceneNodes += separator + std::to_string(m);
    }
    // An embedded image may end at any length, while glbBytes needs a buffer of whole 4-byte
    // words.
    while (buffer.size() % 4 != 0)
        buffer.push_back(0);
    const std::string binName = target.stem().string() + ".bin";
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"zephyro-tool\"},\"scene\":0,\"scenes\":[{\"nodes\":[" +
                       sceneNodes + "]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshList + "],\"materials\":[" +
                       materials + "]";
    // glTF does not allow these arrays to be empty, so both are left out when no mesh has a
    // texture.
    if (textureCount > 0)
        json += ",\"textures\":[" + textures + "],\"images\":[" + images + "]";
    // In a .glb the buffer names no URI, which makes it the BIN chunk of the same file.
    json += ",\"accessors\":[" + accessors + "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":" +
            std::to_string(buffer.size()) + (binary ? "" : ",\"uri\":" + jsonString(uriOf(binName))) + "}]}";
    if (!binary) {
        return writeFileReplacing((target.parent_path() / binName).string(), buffer, error) &&
               writeFileReplacing(target.string(), bytesOf(json + "\n"), error);
    }
    return writeFileReplacing(target.string(), glbBytes(json, buffer), error);
}

} // namespace

bool writeOutsideScene(const std::vector<ExportMesh>& meshes, const std::string& path, std::string& error)
{
    // Written here rather than by Assimp's exporters, which normalise every
    // normal and turn -0 into 0 on the way: export then import must give
    // back the same bits.
    const fs::path target(path);
    const std::string extension = extensionOf(path);
    if (extension == ".obj")
        return writeObj(meshes, target, error);
    return writeGltf(meshes, target, extension == ".glb", error);
}
