// Our side of reading an outside file, on any bytes: an Assimp scene built
// from them (counts, indices and numbers as they come, null entries and
// all, as a broken reader could leave them) through the checks and the
// conversion; the record the reading child hands back, decoded from the
// same bytes; and the glTF JSON import-character reads its extras from.
// None may crash or throw; a conversion either refuses naming the file or
// gives finite triangles of known materials that survive the record.
#include <assimp/scene.h>

#include <cmath>
#include <cstring>

#include "assets/ani.h"
#include "character_json.h"
#include "outside_scene.h"
#include "scene_conversion.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The input as a stream of small choices; past its end every choice is 0.
struct Choices {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    // Reading past the end yields 0 without moving the position, so a short input still builds a
    // complete scene.
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Gives 0 to limit - 1 from one byte. A limit of 0 gives 0 and uses no byte, so it doesn't
    // shift the later choices.
    unsigned below(unsigned limit) { return limit == 0 ? 0 : byte() % limit; }
    float number()
    {
        // Mostly small whole numbers, sometimes any bits (NaN and inf too).
        const uint8_t kind = byte();
        // Kinds 0 to 199 map to -10 to 10: 0 gives -10, 31 gives 31 % 21 - 10 = 0. An exhausted
        // input therefore yields -10, not 0.
        if (kind < 200)
            return static_cast<float>(static_cast<int>(kind % 21) - 10);
        // The next four bytes, first one highest, become the float's bit pattern; 7F 80 00 00 is
        // infinity.
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | byte();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// Builds a node and, recursively, its children, all with new because the aiNode and aiScene
// destructors delete them. The same choices always give the same tree, so a failing input can be
// replayed.
aiNode* makeNode(Choices& in, unsigned depth, unsigned meshCount)
{
    aiNode* node = new aiNode();
    node->mName.Set("n" + std::to_string(depth));
    if (in.below(4) == 0) {
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                node->mTransformation[r][c] = in.number();
    }
    node->mNumMeshes = in.below(3);
    if (node->mNumMeshes > 0) {
        node->mMeshes = new unsigned[node->mNumMeshes];
        // With three meshes the choice is 0 to 4, so 3 and 4 name no mesh.
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            node->mMeshes[i] = in.below(meshCount + 2); // may lie past the end
    }
    // Depth stops at 6 and a node has at most two children, which bounds the tree at 127 nodes.
    // Once the input runs out this choice is 0 and the branches end.
    const unsigned children = depth < 6 ? in.below(3) : 0;
    if (children > 0) {
        node->mNumChildren = children;
        node->mChildren = new aiNode*[children];
        for (unsigned i = 0; i < children; ++i) {
            node->mChildren[i] = in.below(5) == 0 ? nullptr : makeNode(in, depth + 1, meshCount);
            // A child sometimes lacks its parent link although the parent lists it, so the two
            // directions can disagree.
            if (node->mChildren[i] != nullptr)
                node->mChildren[i]->mParent = in.below(4) == 0 ? nullptr : node;
        }
    }
    return node;
}

aiMesh* makeMesh(Choices& in, unsigned materialCount)
{
    aiMesh* mesh = new aiMesh();
    mesh->mNumVertices = in.below(12);
    // When the second choice is 0 the vertex count stays set while mVertices is null, a mismatch
    // the conversion has to survive. Normals and texture coordinates are made only alongside
    // positions.
    if (mesh->mNumVertices > 0 && in.below(16) != 0) {
        mesh->mVertices = new aiVector3D[mesh->mNumVertices];
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
            mesh->mVertices[i] = aiVector3D(in.number(), in.number(), in.number());
        if (in.below(2) == 0) {
            mesh->mNormals = new aiVector3D[mesh->mNumVertices];
            for (unsigned i = 0; i < mesh->mNumVertices; ++i)
                mesh->mNormals[i] = aiVector3D(in.number(), in.number(), in.number());
        }
        if (in.below(2) == 0) {
            mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
            mesh->mNumUVComponents[0] = 2;
            for (unsigned i = 0; i < mesh->mNumVertices; ++i)
                mesh->mTextureCoords[0][i] = aiVector3D(in.number(), in.number(), 0.0f);
        }
    }
    mesh->mNumFaces = in.below(10);
    // As with the vertices, the face count can be left without an array, and so can a single
    // face's index count below.
    if (mesh->mNumFaces > 0 && in.below(16) != 0) {
        mesh->mFaces = new aiFace[mesh->mNumFaces];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            aiFace& face = mesh->mFaces[f];
            // Zero to four corners, so empty faces, points, lines and quads turn up beside
            // triangles.
            face.mNumIndices = in.below(5);
            if (face.mNumIndices > 0 && in.below(16) != 0) {
                face.mIndices = new unsigned[face.mNumIndices];
                for (unsigned k = 0; k < face.mNumIndices; ++k)
                    face.mIndices[k] = in.below(mesh->mNumVertices + 2); // may lie past the end
            }
        }
    }
    mesh->mMaterialIndex = in.below(materialCount + 2);
    return mesh;
}

// The scene sits on the stack and owns everything built here, so its destructor frees it on the
// early return as well.
void convertScene(Choices& in)
{
    aiScene scene;
    scene.mNumMaterials = in.below(3);
    if (scene.mNumMaterials > 0) {
        scene.mMaterials = new aiMaterial*[scene.mNumMaterials];
        for (unsigned m = 0; m < scene.mNumMaterials; ++m)
            scene.mMaterials[m] = in.below(8) == 0 ? nullptr : new aiMaterial();
    }
    scene.mNumMeshes = in.below(4);
    if (scene.mNumMeshes > 0) {
        scene.mMeshes = new aiMesh*[scene.mNumMeshes];
        for (unsigned m = 0; m < scene.mNumMeshes; ++m)
            scene.mMeshes[m] = in.below(8) == 0 ? nullptr : makeMesh(in, scene.mNumMaterials);
    }
    scene.mRootNode = in.below(16) == 0 ? nullptr : makeNode(in, 0, scene.mNumMeshes);

    OutsideScene converted;
    std::string error;
    if (!convertOutsideScene(scene, "Fuzz", converted, error)) {
        FUZZ_CHECK(error.rfind("Fuzz: ", 0) == 0);
        return;
    }
    // Success promises at least one triangle; a scene that yields none has to be refused instead.
    FUZZ_CHECK(!converted.triangles.empty());
    for (const SceneTriangle& triangle : converted.triangles) {
        FUZZ_CHECK(triangle.material < converted.materials.size());
        for (const ModelVertex& corner : triangle.corners)
            FUZZ_CHECK(std::isfinite(corner.position[0]) && std::isfinite(corner.position[1]) &&
                       std::isfinite(corner.position[2]) && std::isfinite(corner.texCoord[0]) &&
                       std::isfinite(corner.texCoord[1]));
    }
    const std::vector<uint8_t> record = encodeOutsideScene(converted);
    OutsideScene back;
    FUZZ_CHECK(decodeOutsideScene(record.data(), record.size(), "Fuzz", back, error));
    FUZZ_CHECK(back.triangles.size() == converted.triangles.size());
    // Comparing the encoded bytes covers whatever the record stores without listing the fields
    // here.
    FUZZ_CHECK(encodeOutsideScene(back) == record);
}

// Checks the limits on what was read from the glTF extras. The strict loopFrame test keeps the
// loop start on an existing entry of the clip, so a clip of four frames may loop from 0 to 3.
void checkExtras(const GltfExtras& extras)
{
    for (const auto& [name, clip] : extras.clips) {
        FUZZ_CHECK(!clip.frames.empty() && clip.frames.size() <= MAX_CLIP_FRAMES);
        FUZZ_CHECK(clip.loopFrame < clip.frames.size());
        for (uint16_t frame : clip.frames)
            FUZZ_CHECK(frame < MAX_KEYFRAMES);
    }
    FUZZ_CHECK(extras.skin.hasHierarchy || extras.skin.hierarchy.empty());
    FUZZ_CHECK(extras.skin.keyFrames.size() <= MAX_KEYFRAMES);
    for (const std::vector<int>& frame : extras.skin.keyFrames) {
        // The limit is three numbers for each animation group.
        FUZZ_CHECK(frame.size() <= size_t{3} * MAX_ANIM_GROUPS);
        for (int degrees : frame)
            FUZZ_CHECK(degrees >= -65535 && degrees <= 65535);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Choices choices{data, size};
    // The scene uses the bytes as choices; the two readers below each start again from the first
    // byte, so one input exercises all three independently.
    convertScene(choices);

    OutsideScene decoded;
    std::string error;
    if (decodeOutsideScene(data, size, "Fuzz", decoded, error)) {
        const std::vector<uint8_t> again = encodeOutsideScene(decoded);
        // Any accepted record must be exactly what the encoder would write, which rules out
        // ignored trailing bytes. The size is compared first so that memcmp stays inside both
        // buffers.
        FUZZ_CHECK(again.size() == size && std::memcmp(again.data(), data, size) == 0);
    } else {
        FUZZ_CHECK(error.rfind("Fuzz: ", 0) == 0);
    }

    const std::vector<uint8_t> bytes(data, data + size);
    // The same bytes go through both values of the flag, and the same limits must hold either way.
    checkExtras(gltfExtrasOfBytes(bytes, false));
    checkExtras(gltfExtrasOfBytes(bytes, true));
    return 0;
}
