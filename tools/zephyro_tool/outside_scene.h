// Outside formats to and from the game's frame: read through Assimp (glTF/GLB,
// OBJ, FBX, ...), written as OBJ or glTF.
//
// The game's world is left-handed with y up, a visible face's corners a, b, c
// giving (b - a) x (c - a) along its outward normal, models facing -Z with
// their right hand at -X, and v = 0 at an image's top row. Outside formats
// (as Assimp presents them) are right-handed with y up, counter-clockwise
// front faces, models facing +Z with their right hand at -X, and v = 0 at the
// bottom row. So z is mirrored, the second and third corners swap, and v
// becomes 1 - v; nothing else changes, and each step undoes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/image_decode.h"
#include "assets/model_vertex.h"

// z mirrored; a zero keeps its sign, so a file format that writes -0 as 0
// (OBJ) still gives back the same bits.
float mirrorAxis(float value);
ModelVertex vertexToOutside(const ModelVertex& vertex);
ModelVertex vertexFromOutside(const ModelVertex& vertex);

struct SceneMaterial {
    std::string name;
    std::string textureFile; // as the file names it, may be empty
    RgbaImage texture;       // its pixels, when it could be read
    std::string textureFault; // else why not
};

// Game frame, corners in the game's winding.
struct SceneTriangle {
    ModelVertex corners[3];
    uint32_t material = 0;
};

struct OutsideScene {
    std::vector<SceneTriangle> triangles;
    std::vector<SceneMaterial> materials;
    std::string up = "+y";      // the file's axes taken as up and front
    std::string forward = "+z";
    std::string fileUp;         // the up axis the file names, if any
    double fileUnit = 0.0;      // the file's unit in metres, 0: not named
};

struct Placement;
struct aiScene;
class ByteReader;
class ByteWriter;

// Each material of the scene with the base-colour texture it names (its
// pixels not yet loaded); one without a name for a file without materials.
std::vector<SceneMaterial> sceneMaterials(const aiScene& source);

// Materials as the reading child hands them to the parent, and back: the
// reading checks every count and size against the bytes; false for broken
// bytes or no material.
void writeSceneMaterials(ByteWriter& out, const std::vector<SceneMaterial>& materials);
bool readSceneMaterials(ByteReader& in, std::vector<SceneMaterial>& materials);

// Reads every mesh of the file, node transforms applied, polygons
// triangulated, normals generated where a mesh has none, points and lines
// dropped. Vertex values pass through unchanged otherwise. The reading runs
// in a child process under readLimits(). False, with a message naming the
// file and the fault, when Assimp cannot read it, the reader crashes or
// outgrows its limits, a number is not finite or it holds no triangle.
bool readOutsideScene(const std::string& path, OutsideScene& scene, std::string& error);
// The same, turned to the axes `placement` names (or the file's own) and
// scaled as it asks; `scale` is the factor used.
bool readOutsideScene(const std::string& path, const Placement& placement, OutsideScene& scene, double& scale,
                      std::string& error);

// The scene as the bytes the reading child hands to the parent, and back:
// the decoding checks every count against the bytes, every material index
// and that positions and texture coordinates are finite.
std::vector<uint8_t> encodeOutsideScene(const OutsideScene& scene);
bool decodeOutsideScene(const uint8_t* data, size_t size, const std::string& path, OutsideScene& scene,
                        std::string& error);

// One mesh to export, in the game's frame; `textureUri` is written as given.
struct ExportMesh {
    std::string name;
    std::string textureUri;
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices; // whole triangles
};

// Writes .obj (with its .mtl), .gltf (with its .bin) or .glb, chosen by the
// extension of `path`, every value as the nearest text or the same bits, so
// readOutsideScene gives it back. Each file is written under a temporary name
// and renamed into place when complete; the main file comes last.
bool writeOutsideScene(const std::vector<ExportMesh>& meshes, const std::string& path, std::string& error);

// A relative reference as a URI: "/" kept, anything but unreserved
// characters percent-encoded.
std::string uriOf(const std::string& path);

// A binary glTF of the JSON text and its one buffer (4-byte aligned).
std::vector<uint8_t> glbBytes(std::string json, const std::vector<uint8_t>& buffer);

// True for the extensions writeOutsideScene knows.
bool isExportFormat(const std::string& path);
