// zephyro-tool's character commands: the shipped character goes out to glTF
// and comes back the same, the glTF's own skinning poses like the game, and
// a character made here in glTF imports, validates in a mod and walks in the
// game.
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "assets/ani.h"
#include "assets/file_bytes.h"
#include "assets/image_decode.h"
#include "assets/png_write.h"
#include "assets/replay_file.h"
#include "assets/tmf.h"
#include "character_gltf.h"
#include "commands.h"
#include "game/animation.h"
#include "game/model.h"
#include "tool_fbx_export.h"
#include "tool_fixture.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// ---------------------------------------------------------------------------
// A glTF reader and skinning of the test's own, in double: the oracle for the
// exported files and the source of the arm made below.

struct Mat {
    // Row r of column c is m[c * 4 + r], so the translation sits in m[12] to m[14]. A fresh Mat is
    // the identity, which lets translationOf and rigidInverse fill in only the entries they
    // change.
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
};

// The product applies b first and then a to a column vector. Order matters throughout: mul(parent,
// local) takes a point from a node's own space into its parent's.
Mat mul(const Mat& a, const Mat& b)
{
    Mat out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + r] * b.m[c * 4 + k];
            out.m[c * 4 + r] = sum;
        }
    return out;
}

// glTF's quaternion (x, y, z, w) as a matrix.
Mat rotationOf(const double q[4])
{
    // The formula expects a quaternion of length 1; another length would scale the result as well
    // as turn it. A quarter turn about Z, (0, 0, 0.7071, 0.7071), gives m[0] = 0 and m[1] = 1, so
    // the X axis lands on Y.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Mat out;
    out.m[0] = 1 - 2 * (y * y + z * z), out.m[1] = 2 * (x * y + w * z), out.m[2] = 2 * (x * z - w * y);
    out.m[4] = 2 * (x * y - w * z), out.m[5] = 1 - 2 * (x * x + z * z), out.m[6] = 2 * (y * z + w * x);
    out.m[8] = 2 * (x * z + w * y), out.m[9] = 2 * (y * z - w * x), out.m[10] = 1 - 2 * (x * x + y * y);
    return out;
}

Mat translationOf(double x, double y, double z)
{
    Mat out;
    out.m[12] = x, out.m[13] = y, out.m[14] = z;
    return out;
}

// Inverse of a rotation followed by a translation.
Mat rigidInverse(const Mat& a)
{
    Mat out;
    // The transpose undoes the turn only because the input has no scale or shear. Reading a.m[r *
    // 4 + c] into out.m[c * 4 + r] swaps rows and columns.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[c * 4 + r] = a.m[r * 4 + c];
    // The translation must be undone in the turned frame, so it is minus the transposed rotation
    // times the old translation. The upper 3 by 3 of `out` has to be filled before this loop,
    // since it is read here.
    for (int r = 0; r < 3; ++r)
        out.m[12 + r] = -(out.m[r] * a.m[12] + out.m[4 + r] * a.m[13] + out.m[8 + r] * a.m[14]);
    return out;
}

void quaternionAbout(int axis, double degrees, double q[4])
{
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives pi / 4, so
    // q[axis] and q[3] both become 0.7071. The axis is 0, 1 or 2 for X, Y or Z, and also the index
    // of its component.
    const double half = degrees * M_PI / 360.0;
    q[0] = q[1] = q[2] = 0.0;
    q[axis] = std::sin(half);
    q[3] = std::cos(half);
}

// The parsed JSON and the bytes of one binary buffer. values() looks up every accessor in that one
// buffer and ignores a view's buffer index, so only files with a single buffer can be read.
struct Gltf {
    Json document;
    std::vector<uint8_t> buffer;
};

Gltf readGltf(const fs::path& path)
{
    Gltf gltf;
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT and not ASSERT here and in the other readers below: gtest's ASSERT macros return
    // without a value, which a function with a result cannot do. A failed read marks the test
    // failed, but the caller carries on with what came back.
    EXPECT_TRUE(readFileBytes(path.string(), bytes, error)) << error;
    if (path.extension() == ".glb") {
        // A .glb has a 12-byte header, then chunks of a 4-byte length, a 4-byte type and the data.
        // The JSON length is therefore at 12 and its text at 20; the binary chunk's length follows
        // at 20 + jsonLength and its data 8 bytes later, at 28 + jsonLength. The lengths are
        // little-endian and are copied as they are, so the host must be too.
        uint32_t jsonLength = 0, binLength = 0;
        std::memcpy(&jsonLength, bytes.data() + 12, 4);
        gltf.document = Json::parse(bytes.begin() + 20, bytes.begin() + 20 + jsonLength);
        std::memcpy(&binLength, bytes.data() + 20 + jsonLength, 4);
        const auto bin = bytes.begin() + 28 + jsonLength;
        gltf.buffer.assign(bin, bin + binLength);
    } else {
        gltf.document = Json::parse(bytes.begin(), bytes.end());
        // The buffer's uri is taken as a file name relative to the glTF's own folder, so an
        // embedded data: uri cannot be read here.
        const std::string uri = gltf.document["buffers"][0]["uri"];
        EXPECT_TRUE(readFileBytes((path.parent_path() / uri).string(), gltf.buffer, error)) << error;
    }
    return gltf;
}

// An accessor's values as doubles (floats, unsigned bytes or shorts).
std::vector<double> values(const Gltf& gltf, int index)
{
    // The accessor gives the element type and count, its view the place in the buffer. The result
    // is flat: a VEC3 accessor of 10 elements gives 30 doubles, with element i starting at i * 3.
    const Json& accessor = gltf.document["accessors"][index];
    const Json& view = gltf.document["bufferViews"][accessor["bufferView"].get<int>()];
    const size_t components = std::map<std::string, size_t>{
        {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT4", 16}}.at(accessor["type"]);
    const int type = accessor["componentType"];
    // 5126 is glTF's code for float and 5123 for unsigned short; everything else is read as single
    // bytes. Integers are not normalised, so weights have to be stored as floats for skin() to use
    // them.
    const size_t size = type == 5126 ? 4 : type == 5123 ? 2 : 1;
    const size_t count = accessor["count"].get<size_t>() * components;
    // Both offsets are optional in glTF and count as 0 when absent. No stride is read: the
    // elements must lie packed one after another, as GltfParts::add writes them.
    const uint8_t* data = gltf.buffer.data() + view.value("byteOffset", 0) + accessor.value("byteOffset", 0);
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i) {
        if (type == 5126) {
            float value;
            // Copied rather than read through a float pointer, because the address inside a byte
            // buffer need not be aligned for a float.
            std::memcpy(&value, data + i * size, 4);
            out[i] = value;
        } else if (type == 5123) {
            uint16_t value;
            std::memcpy(&value, data + i * size, 2);
            out[i] = value;
        } else {
            out[i] = data[i];
        }
    }
    return out;
}

// Vertex positions and normals in the game's frame (z mirrored back) after
// glTF skinning, with the nodes posed by `animation` at `time` (-1: none).
struct Skinned {
    // Parallel lists with one entry a vertex, the primitives' vertices one after another.
    // largestDifference matches them to the game's vertices by index alone, so the glTF must keep
    // the model's vertex order.
    std::vector<std::array<double, 3>> positions, normals;
};

// Works in four stages: the nodes' rest translations and rotations, the animation's rotations
// written over them, each node's global matrix through its parents, and last the vertices blended
// by their four joints. A node without a channel keeps its rest rotation.
Skinned skin(const Gltf& gltf, int animation, double time)
{
    const Json& doc = gltf.document;
    const size_t nodeCount = doc["nodes"].size();
    // These defaults are glTF's own for a node that leaves a property out: no translation, and the
    // quaternion (0, 0, 0, 1), which turns nothing.
    std::vector<std::array<double, 3>> translation(nodeCount, {0, 0, 0});
    std::vector<std::array<double, 4>> rotation(nodeCount, {0, 0, 0, 1});
    std::vector<int> parent(nodeCount, -1);
    for (size_t n = 0; n < nodeCount; ++n) {
        const Json& node = doc["nodes"][n];
        if (node.contains("translation"))
            for (int k = 0; k < 3; ++k)
                translation[n][k] = node["translation"][k];
        if (node.contains("rotation"))
            for (int k = 0; k < 4; ++k)
                rotation[n][k] = node["rotation"][k];
        // glTF lists only children, while the global matrices are built upward from a node, so the
        // links are turned round here. A node that nobody lists keeps -1 and counts as a root.
        for (const Json& child : node.value("children", Json::array()))
            parent[child.get<size_t>()] = static_cast<int>(n);
        // Only translations and rotations are gathered, so a node with a scale or a matrix would
        // be posed wrongly; the test fails instead of comparing against that.
        EXPECT_FALSE(node.contains("scale") || node.contains("matrix"));
    }
    if (animation >= 0) {
        const Json& anim = doc["animations"][animation];
        for (const Json& channel : anim["channels"]) {
            const Json& sampler = anim["samplers"][channel["sampler"].get<int>()];
            // The sampler's values are read as four-component rotations with linear blending. A
            // translation or scale channel, or a stepped or cubic one, would be misread below.
            EXPECT_EQ(channel["target"]["path"], "rotation");
            EXPECT_EQ(sampler.value("interpolation", "LINEAR"), "LINEAR");
            const std::vector<double> times = values(gltf, sampler["input"]);
            const std::vector<double> outputs = values(gltf, sampler["output"]);
            // Finds the last key at or before `time`. With keys at 0, 0.0625, 0.125 and 0.1875 and
            // time 0.09, i stops at 1 and f becomes 0.0275 / 0.0625 = 0.44.
            size_t i = 0;
            while (i + 1 < times.size() && times[i + 1] <= time)
                ++i;
            // f stays 0 before the first key and from the last key on, so the animation holds its
            // end poses there instead of running past them.
            double f = 0.0;
            if (i + 1 < times.size() && time > times[i])
                f = (time - times[i]) / (times[i + 1] - times[i]);
            const double* a = &outputs[i * 4];
            // On the last key there is no next one, so b falls back to the same key and the index
            // stays inside the outputs.
            const double* b = &outputs[std::min(i + 1, times.size() - 1) * 4];
            // Spherical blend, the short way.
            double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
            // q and -q are the same turn, but blending toward the one with a negative dot product
            // takes the long way round. Its weight gets the minus sign, so the stored key is left
            // as it is.
            double sign = dot < 0 ? -1.0 : 1.0;
            // Keys stored as floats can have a dot product a hair above 1, for which acos gives
            // NaN; the cap prevents that.
            dot = std::min(1.0, std::fabs(dot));
            const double angle = std::acos(dot);
            double wa = 1.0 - f, wb = f;
            // Two equal keys give an angle of 0 and would divide by sin(0). For them the plain
            // linear weights set above stay in force.
            if (angle > 1e-9) {
                wa = std::sin((1.0 - f) * angle) / std::sin(angle);
                wb = std::sin(f * angle) / std::sin(angle);
            }
            std::array<double, 4>& q = rotation[channel["target"]["node"].get<size_t>()];
            for (int k = 0; k < 4; ++k)
                q[k] = wa * a[k] + sign * wb * b[k];
        }
    }
    std::vector<Mat> global(nodeCount);
    std::vector<bool> done(nodeCount, false);
    // Each node's global matrix is worked out once and kept in `global`. Recursing to the parent
    // first means the nodes may be listed in whatever order, children before parents too;
    // std::function gives the lambda a name by which it can call itself.
    std::function<Mat(size_t)> globalOf = [&](size_t n) {
        if (!done[n]) {
            // The translation stands on the left, so a node's points are first turned about its
            // own origin and then moved into place.
            const Mat local = mul(translationOf(translation[n][0], translation[n][1], translation[n][2]),
                                  rotationOf(rotation[n].data()));
            global[n] = parent[n] < 0 ? local : mul(globalOf(static_cast<size_t>(parent[n])), local);
            done[n] = true;
        }
        return global[n];
    };
    const Json& skinJson = doc["skins"][0];
    // The inverse bind matrix takes a vertex from the mesh's space into the joint's space as it
    // was bound; the posed global matrix takes it out again. While a joint stands in its bind pose
    // the two cancel and the vertex stays put.
    const std::vector<double> inverseBind = values(gltf, skinJson["inverseBindMatrices"]);
    std::vector<Mat> jointMatrix;
    for (size_t j = 0; j < skinJson["joints"].size(); ++j) {
        Mat ibm;
        // glTF stores matrices column by column, as Mat does, so 16 values can be copied without
        // being rearranged. Joint 1 takes values 16 to 31.
        std::copy(inverseBind.begin() + static_cast<long>(j * 16), inverseBind.begin() + static_cast<long>(j * 16 + 16), ibm.m);
        jointMatrix.push_back(mul(globalOf(skinJson["joints"][j].get<size_t>()), ibm));
    }
    Skinned out;
    for (const Json& primitive : doc["meshes"][0]["primitives"]) {
        const Json& attributes = primitive["attributes"];
        const std::vector<double> positions = values(gltf, attributes["POSITION"]);
        const std::vector<double> normals = values(gltf, attributes["NORMAL"]);
        const std::vector<double> joints = values(gltf, attributes["JOINTS_0"]);
        const std::vector<double> weights = values(gltf, attributes["WEIGHTS_0"]);
        for (size_t v = 0; v < positions.size() / 3; ++v) {
            std::array<double, 3> p{0, 0, 0}, n{0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const double w = weights[v * 4 + k];
                // JOINTS_0 counts in the skin's joint list and not in the document's nodes, which
                // is why jointMatrix was filled in the order of `joints`. In the arm below, joint
                // 0 is node 1.
                const Mat& m = jointMatrix[static_cast<size_t>(joints[v * 4 + k])];
                for (int r = 0; r < 3; ++r) {
                    p[r] += w * (m.m[r] * positions[v * 3] + m.m[4 + r] * positions[v * 3 + 1] +
                                 m.m[8 + r] * positions[v * 3 + 2] + m.m[12 + r]);
                    // A normal is a direction, so the translation in m[12 + r] is left out. The
                    // joint matrices hold only turns and moves, so the normal needs no inverse
                    // transpose.
                    n[r] += w * (m.m[r] * normals[v * 3] + m.m[4 + r] * normals[v * 3 + 1] + m.m[8 + r] * normals[v * 3 + 2]);
                }
            }
            // The mirroring comes after the blending, because the matrices work in glTF's frame.
            // Mirrored earlier, the turns about X and Y would go the wrong way.
            p[2] = -p[2];
            n[2] = -n[2];
            out.positions.push_back(p);
            out.normals.push_back(n);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// The game's own posing.

void loadCharacter(const TmfModel& tmf, const AniFile& ani)
{
    // The animation state is shared by the whole process, so it is reset before the new character
    // is filled in; otherwise groups or clips of an earlier test could show through.
    resetAnimation();
    Model model;
    model.vertices = tmf.vertices;
    // The list holds one vertex more than vertexCount says. The spare one comes last, so the real
    // vertices keep their indices, and largestDifference, which stops at vertexCount, does not
    // compare it.
    model.vertices.push_back(ModelVertex{});
    model.vertexCount = static_cast<uint16_t>(tmf.vertices.size());
    // Both models start out equal: stepAnimation has the rest model to work from, and the posed
    // one is what largestDifference reads afterwards.
    characterRestModel = model;
    characterPosedModel = model;
    CharacterAnimation& animation = characterAnimation;
    for (size_t g = 0; g < ani.groups.size(); ++g) {
        VertexGroup& group = animation.groups[g];
        group.vertexIndices = ani.groups[g].vertexIndices;
        group.vertexCount = static_cast<uint16_t>(group.vertexIndices.size());
        std::copy(ani.groups[g].pivot, ani.groups[g].pivot + 3, group.pivot);
        for (size_t k = 0; k < ani.keyFrameCount; ++k) {
            // The file keeps X, Y and Z together for each key frame, while the game has one array
            // an axis. Key 5's turn about Y is angles[16] and goes to rotY[5].
            group.rotX[k] = aniAngleRadians(ani.groups[g].angles[k * 3]);
            group.rotY[k] = aniAngleRadians(ani.groups[g].angles[k * 3 + 1]);
            group.rotZ[k] = aniAngleRadians(ani.groups[g].angles[k * 3 + 2]);
        }
    }
    animation.hierarchy = ani.hierarchy;
    animation.hierarchyLength = static_cast<uint16_t>(ani.hierarchy.size());
    // Clips are copied by index, so a clip's place in the file stays its slot number. An unused
    // slot comes through with a frameCount of 0.
    for (size_t c = 0; c < ani.clips.size(); ++c) {
        AnimationClip& clip = animation.clips[c];
        clip.frameCount = static_cast<uint8_t>(ani.clips[c].frames.size());
        std::copy(ani.clips[c].frames.begin(), ani.clips[c].frames.end(), clip.frames);
        clip.loopFrame = ani.clips[c].loopFrame;
        clip.playSpeed = ani.clips[c].playSpeed;
    }
}

// The posed model of clip c blending from position `from` toward the next
// one by subStep/240, as stepAnimation builds it.
void poseInGame(size_t c, uint16_t from, uint16_t subStep)
{
    // Sets the shared animation state by hand and lets the game's own step build
    // characterPosedModel. loadCharacter must have run first, and `from` must be a position inside
    // clip c.
    CharacterAnimation& animation = characterAnimation;
    AnimationClip& clip = animation.clips[c];
    const uint8_t speed = clip.playSpeed;
    clip.playSpeed = 0; // the step then only poses
    // With the same clip on both ends, the pose is a blend between two positions of one clip and
    // not a change from one clip to another.
    animation.fromClip = animation.toClip = static_cast<uint8_t>(c);
    animation.fromPos = from;
    // After the last position the clip goes on at its loop frame: in a clip of 4 frames with
    // loopFrame 0, position 3 blends toward position 0.
    animation.toPos = from + 1 < clip.frameCount ? from + 1 : clip.loopFrame;
    animation.subStep = subStep;
    stepAnimation();
    // The real speed is put back so the next call, which saves whatever it finds here, does not
    // take the 0 for the clip's own speed.
    clip.playSpeed = speed;
}

// Largest distance between the game's posed vertices and glTF's.
double largestDifference(const Skinned& skinned, bool normals)
{
    // Compares component by component, so the result is the largest gap along one axis, not the
    // length between two points. `normals` picks which of the two lists is compared.
    double largest = 0.0;
    EXPECT_EQ(skinned.positions.size(), characterPosedModel.vertexCount);
    // The count check above does not stop the function, so the loop is bounded by both sizes and a
    // mismatch cannot read past the shorter list.
    for (size_t v = 0; v < skinned.positions.size() && v < characterPosedModel.vertexCount; ++v) {
        const float* game = normals ? characterPosedModel.vertices[v].normal : characterPosedModel.vertices[v].position;
        const std::array<double, 3>& gltf = normals ? skinned.normals[v] : skinned.positions[v];
        for (int k = 0; k < 3; ++k)
            largest = std::max(largest, std::fabs(game[k] - gltf[static_cast<size_t>(k)]));
    }
    return largest;
}

TmfModel readModel(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    TmfModel model;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    EXPECT_TRUE(readTmf(bytes.data(), bytes.size(), path.c_str(), model, error)) << error;
    return model;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    return bytes;
}

AniFile readAnimation(const std::string& path)
{
    const std::vector<uint8_t> bytes = fileBytes(path);
    AniFile animation;
    std::string error;
    EXPECT_TRUE(readAni(bytes.data(), bytes.size(), path.c_str(), animation, error)) << error;
    return animation;
}

// Both are appended to gameDataPath(), hence the leading slash. The mod tests below write files of
// the same names, Kivra.tmf and Kivra.ani, into a mod's Characters folder so that the mod's
// character takes the place of this one.
const std::string SHIPPED_MODEL = "/Characters/Kivra.tmf";
const std::string SHIPPED_ANIMATION = "/Characters/Kivra.ani";

// The two formats go through the same steps. The .ani has to come back byte for byte, while the
// model is held to its vertex count and its triangles and not to its bytes.
TEST(ToolCharacter, TheShippedCharacterComesBackFromGltfAndGlbTheSame)
{
    const fs::path scratch = toolScratch();
    const std::string modelPath = gameDataPath() + SHIPPED_MODEL;
    const std::string animationPath = gameDataPath() + SHIPPED_ANIMATION;
    const TmfModel shipped = readModel(modelPath);
    const std::vector<uint8_t> shippedAnimation = fileBytes(animationPath);
    for (const char* extension : {".gltf", ".glb"}) {
        SCOPED_TRACE(extension);
        const fs::path out = scratch / (std::string("Kivra") + extension);
        ASSERT_EQ(runExportCharacter({modelPath, animationPath, out.string()}), 0);
        expectValidGltf(out);
        const fs::path tmf = scratch / (std::string("back") + extension + ".tmf");
        const fs::path ani = scratch / (std::string("back") + extension + ".ani");
        ASSERT_EQ(runImportCharacter({out.string(), tmf.string(), ani.string()}), 0);
        EXPECT_EQ(fileBytes(ani.string()), shippedAnimation) << "the .ani changed on the way";
        const TmfModel back = readModel(tmf.string());
        EXPECT_EQ(back.vertices.size(), shipped.vertices.size());
        EXPECT_TRUE(sameTriangles(trianglesOf(back, false), trianglesOf(shipped, true)));
    }
}

// Half turns, +180 and -180 degrees, about each axis and in many key
// frames: one pose has several sets of turns about X, Y and Z, but the game
// blends toward the numbers, so each comes back as it was stored.
TEST(ToolCharacter, HalfTurnsComeBackAsTheyWereStored)
{
    const fs::path scratch = toolScratch();
    const std::string modelPath = gameDataPath() + SHIPPED_MODEL;
    AniFile animation = readAnimation(gameDataPath() + SHIPPED_ANIMATION);
    const size_t keys = animation.keyFrameCount;
    for (size_t g = 0; g < animation.groups.size(); ++g) {
        for (size_t axis = 0; axis < 3; ++axis) {
            // The key frame shifts with the group and the axis, so the half turns are spread over
            // the clip data. For group 2 and axis 1 it is key 14 + 3 = 17, wrapped at the number
            // of keys, and the angle is entry 17 * 3 + 1 = 52.
            AniAngle& angle = animation.groups[g].angles[((g * 7 + axis * 3) % keys) * 3 + axis];
            angle.degrees = 180;
            // A sign of 1 is a positive turn and 0 a negative one. Alternating by group and axis
            // puts +180 and -180 side by side within one group.
            angle.sign = (g + axis) % 2 == 0 ? 1 : 0;
        }
    }
    const fs::path changed = scratch / "Turned.ani";
    // The changed animation is written once, and these bytes are the reference for both formats;
    // the shipped file no longer matches it.
    const std::vector<uint8_t> stored = writeAni(animation);
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the exporter opens it.
    std::ofstream(changed, std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    for (const char* extension : {".gltf", ".glb"}) {
        SCOPED_TRACE(extension);
        const fs::path out = scratch / (std::string("Turned") + extension);
        ASSERT_EQ(runExportCharacter({modelPath, changed.string(), out.string()}), 0);
        const fs::path tmf = scratch / "back.tmf", ani = scratch / "back.ani";
        ASSERT_EQ(runImportCharacter({out.string(), tmf.string(), ani.string()}), 0);
        // The byte comparison decides the test; the loop below it only tells which group, key and
        // axis went wrong, which a difference between two byte lists would not show.
        EXPECT_EQ(fileBytes(ani.string()), stored) << "the .ani changed on the way";
        const AniFile back = readAnimation(ani.string());
        ASSERT_EQ(back.groups.size(), animation.groups.size());
        size_t differ = 0;
        for (size_t g = 0; g < back.groups.size(); ++g) {
            for (size_t a = 0; a < back.groups[g].angles.size() && a < animation.groups[g].angles.size(); ++a) {
                const AniAngle& want = animation.groups[g].angles[a];
                const AniAngle& got = back.groups[g].angles[a];
                // A zero turn has no direction, so its sign is not compared. `differ` counts only
                // real mismatches, because && evaluates it last, and just the first three of a
                // format are reported.
                if ((want.degrees != got.degrees || (want.degrees != 0 && want.sign != got.sign)) && differ++ < 3)
                    ADD_FAILURE() << "group " << g << ", key " << a / 3 << ", axis " << a % 3 << ": "
                                  << (want.sign ? "+" : "-") << want.degrees << " came back "
                                  << (got.sign ? "+" : "-") << got.degrees;
            }
        }
    }
}

TEST(ToolCharacter, TheExportedGltfPosesLikeTheGameAtEveryKeyFrameAndHalfWay)
{
    const fs::path scratch = toolScratch();
    const std::string modelPath = gameDataPath() + SHIPPED_MODEL;
    const std::string animationPath = gameDataPath() + SHIPPED_ANIMATION;
    const fs::path out = scratch / "Kivra.gltf";
    ASSERT_EQ(runExportCharacter({modelPath, animationPath, out.string()}), 0);
    const Gltf gltf = readGltf(out);
    const AniFile ani = readAnimation(animationPath);
    loadCharacter(readModel(modelPath), ani);

    size_t checked = 0;
    const Json& animations = gltf.document["animations"];
    for (size_t index = 0; index < animations.size(); ++index) {
        const Json& animation = animations[index];
        // The animation's place in the glTF need not be its clip slot, so the slot is read from
        // the extras. `index` then picks the glTF animation and `c` the game's clip.
        const size_t c = animation["extras"]["slot"];
        const AniClip& clip = ani.clips[c];
        ASSERT_EQ(animation["name"], "clip" + std::to_string(c) + ":" + clip.name);
        // Seconds from one key frame to the next. A key frame lasts 240 sub-steps and the game
        // takes playSpeed of them a frame at 60 frames a second, so 240 / 60 = 4 is divided by the
        // speed: speed 64 gives 0.0625 s.
        const double step = 4.0 / clip.playSpeed;
        for (uint16_t position = 0; position < clip.frames.size(); ++position) {
            // 0 is the key frame itself and 120 half-way to the next. At the last position the
            // game blends toward the loop frame, so the glTF has to lead on to that pose as well.
            for (uint16_t subStep : {0, 120}) {
                SCOPED_TRACE(animation["name"].get<std::string>() + " position " + std::to_string(position) +
                             " sub-step " + std::to_string(subStep));
                poseInGame(c, position, subStep);
                const Skinned skinned = skin(gltf, static_cast<int>(index), (position + subStep / 240.0) * step);
                EXPECT_LT(largestDifference(skinned, false), 1e-4);
                EXPECT_LT(largestDifference(skinned, true), 1e-4);
                ++checked;
            }
        }
    }
    // The count is 2 * 35 = 70. Without it the test would pass with nothing compared if the export
    // lost an animation or the clips came out empty.
    EXPECT_EQ(checked, 2u * (4 + 2 + 8 + 12 + 2 + 7)) << "every listed key frame of the six clips, and half-way";
}

// ---------------------------------------------------------------------------
// A two-bone arm made here: a shoulder joint with a bind turn of its own (as
// modelling programs give bones), an elbow above it, a box on each; "Stand"
// and "Walk" animations keyed as the game's whole-degree turns.

struct ArmKey {
    // Each joint's turns are about the game's axes through that joint, whatever bind turn the
    // joint has. writeArm converts them into the local rotations that glTF wants.
    double shoulder[3]; // the game's degrees about X, Y, Z
    double elbow[3];
};

// The number of keys is also the number of frames the import test expects: 2 for standing and 4
// for walking. The first and third walk keys are the same pose and still count as two frames.
const std::vector<ArmKey> ARM_STAND = {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 4}, {6, 0, 0}}};
const std::vector<ArmKey> ARM_WALK = {
    {{0, 0, 0}, {20, 0, 0}}, {{30, 5, 0}, {45, 0, -10}}, {{0, 0, 0}, {20, 0, 0}}, {{-30, -5, 0}, {0, 0, 10}}};

// The game's turn in glTF's frame: Rz(z) Ry(-y) Rx(-x).
Mat outsideTurn(const double degrees[3])
{
    double qx[4], qy[4], qz[4];
    // Mirroring z reverses turns about X and Y and leaves those about Z alone, hence the two minus
    // signs. skin() mirrors the vertices back, so a 30 degree turn about X here is compared with
    // the game's own 30 degrees.
    quaternionAbout(0, -degrees[0], qx);
    quaternionAbout(1, -degrees[1], qy);
    quaternionAbout(2, degrees[2], qz);
    return mul(rotationOf(qz), mul(rotationOf(qy), rotationOf(qx)));
}

std::array<double, 4> quaternionOf(const Mat& m)
{
    // The rotation part as a quaternion (w large enough here).
    const double w = std::sqrt(std::max(0.0, 1.0 + m.m[0] + m.m[5] + m.m[10])) / 2.0;
    // Each difference of opposite entries is 4 * w times one component. For 90 degrees about Y, w
    // is sqrt(2) / 2 = 0.7071 and m[8] - m[2] = 2, so y = 2 / 2.8284 = 0.7071. At a half turn w
    // would be 0 and the division fails, so the arm's keys must stay well below 180 degrees.
    return {(m.m[6] - m.m[9]) / (4 * w), (m.m[8] - m.m[2]) / (4 * w), (m.m[1] - m.m[4]) / (4 * w), w};
}

void addBox(std::vector<float>& positions, std::vector<float>& normals, std::vector<float>& uvs,
            std::vector<uint8_t>& joints, std::vector<uint16_t>& indices, double y0, double y1, uint8_t joint)
{
    // The box is 1.2 wide in X and Z and reaches from y0 to y1. It appends 24 vertices and 36
    // indices to the lists, so several calls build up one mesh.
    const double half = 0.6;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            // Each face has four vertices of its own, because corners shared between faces could
            // not carry three flat normals. `base` is where this face's vertices start in the
            // whole mesh.
            const uint16_t base = static_cast<uint16_t>(positions.size() / 3);
            // u and v are the next two axes in turn, X to Y to Z to X, so u, v and `axis` form a
            // right-handed set and the corner order below can be the same for all three axes.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int corner = 0; corner < 4; ++corner) {
                double p[3], n[3] = {0, 0, 0};
                n[axis] = side;
                p[axis] = side * half;
                // Multiplying by `side` mirrors the corner order on the negative faces. The
                // triangles then run counter-clockwise seen from outside on both sides, as glTF
                // expects of front faces.
                p[u] = (corner == 1 || corner == 2 ? 1 : -1) * half * side;
                p[v] = (corner >= 2 ? 1 : -1) * half;
                // The sign alone tells top from bottom: p[1] is 0.6 or -0.6 at this point on each
                // of the faces and is replaced by the real height.
                p[1] = p[1] < 0 ? y0 : y1;
                for (int k = 0; k < 3; ++k) {
                    positions.push_back(static_cast<float>(p[k]));
                    normals.push_back(static_cast<float>(n[k]));
                }
                // The jacket's teal on the character's texture.
                uvs.insert(uvs.end(), {0.52f + 0.2f * (corner == 1 || corner == 2), 0.27f + 0.2f * (corner >= 2)});
                // Only the first of the four joint slots counts; the other three name joint 0 with
                // a weight of 0 and add nothing.
                joints.insert(joints.end(), {joint, 0, 0, 0});
            }
            // The face's four corners make two triangles, 0-1-2 and 0-2-3, which share the
            // diagonal and the winding.
            indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                           base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
        }
    }
}

// A glTF's one buffer with its views and accessors, as the writers below
// build them: each piece of data 4-byte aligned in a view of its own.
struct GltfParts {
    std::vector<uint8_t> buffer;
    Json views = Json::array();
    Json accessors = Json::array();

    // Appends the bytes, describes them by one view and one accessor, and returns the accessor's
    // index, which is what the rest of the document refers to. `size` is in bytes, `count` in
    // elements of `type`: 48 positions are 576 bytes and count 48.
    size_t add(const void* data, size_t size, int component, size_t count, const char* type)
    {
        // glTF wants an accessor's data at a multiple of its component size. A buffer of 10 bytes
        // grows to 12 before the next piece, and this has to happen before buffer.size() is noted
        // as the offset.
        while (buffer.size() % 4)
            buffer.push_back(0);
        views.push_back({{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", size}});
        buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", component}, {"count", count}, {"type", type}});
        return accessors.size() - 1;
    }

    // A skinned mesh's attributes, one joint and weight set a vertex, its
    // positions' bounds as given.
    Json skinnedAttributes(const std::vector<float>& positions, const std::vector<float>& normals,
                           const std::vector<float>& uvs, const std::vector<uint8_t>& joints,
                           const std::vector<float>& weights, const Json& low, const Json& high)
    {
        // The vertex count comes from the positions alone. The other lists must describe as many
        // vertices: three floats for a normal, two for a texture coordinate, and four entries each
        // for joints and weights.
        const size_t count = positions.size() / 3;
        const size_t position = add(positions.data(), positions.size() * 4, 5126, count, "VEC3");
        // glTF requires min and max on positions. The caller gives them, so they have to be
        // changed together with the boxes' measures.
        accessors[position]["min"] = low;
        accessors[position]["max"] = high;
        return {{"POSITION", position},
                {"NORMAL", add(normals.data(), normals.size() * 4, 5126, count, "VEC3")},
                {"TEXCOORD_0", add(uvs.data(), uvs.size() * 4, 5126, count, "VEC2")},
                {"JOINTS_0", add(joints.data(), joints.size(), 5121, count, "VEC4")},
                {"WEIGHTS_0", add(weights.data(), weights.size() * 4, 5126, count, "VEC4")}};
    }
};

// Writes the arm as arm.gltf and arm.bin in `folder`.
fs::path writeArm(const fs::path& folder)
{
    std::vector<float> positions, normals, uvs, weights;
    std::vector<uint8_t> joints;
    std::vector<uint16_t> indices;
    // The boxes overlap between 3.0 and 3.2, around the elbow joint at height 3. The first hangs
    // on joint 0, the shoulder, and the second on joint 1, the elbow; no vertex is shared between
    // the two.
    addBox(positions, normals, uvs, joints, indices, 0.0, 3.2, 0);
    addBox(positions, normals, uvs, joints, indices, 3.0, 6.0, 1);
    for (size_t v = 0; v < positions.size() / 3; ++v)
        weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});

    // Bind poses: the shoulder at the origin turned 30 degrees about Z, the
    // elbow 3 up, turned 90 degrees about Y.
    double q[4];
    // The bind turns matter to the test: an importer that took a joint's local rotation for the
    // game's turn would already be wrong in the first Stand key, where both of the game's turns
    // are zero.
    quaternionAbout(2, 30.0, q);
    const Mat shoulderBind = rotationOf(q);
    quaternionAbout(1, 90.0, q);
    const Mat elbowBind = mul(translationOf(0, 3, 0), rotationOf(q));
    // The elbow's node is placed relative to the shoulder, so the shoulder's bind is taken out.
    // Its 30 degree turn makes the offset (0, 3, 0) into (1.5, 2.598, 0) in the shoulder's own
    // frame.
    const Mat elbowLocal = mul(rigidInverse(shoulderBind), elbowBind);
    std::vector<float> inverseBind;
    for (const Mat& bind : {shoulderBind, elbowBind}) {
        // The bind matrices are in the mesh's space and not relative to the parent, so each is
        // inverted by itself. Their order must be that of the skin's `joints`.
        const Mat inverse = rigidInverse(bind);
        for (double value : inverse.m)
            inverseBind.push_back(static_cast<float>(value));
    }

    GltfParts gltf;
    std::vector<uint8_t>& buffer = gltf.buffer;
    Json &views = gltf.views, &accessors = gltf.accessors;
    // The bound function keeps a pointer to `gltf`, and `buffer`, `views` and `accessors` are
    // references into it. What add() appends is therefore seen at once through those names, and
    // all of them are good only while `gltf` lives.
    const auto add = std::bind_front(&GltfParts::add, &gltf);
    const Json attributes = gltf.skinnedAttributes(positions, normals, uvs, joints, weights, {-0.6, 0.0, -0.6},
                                                   {0.6, 6.0, 0.6});
    const size_t index = add(indices.data(), indices.size() * 2, 5123, indices.size(), "SCALAR");
    const size_t inverseBindAccessor = add(inverseBind.data(), inverseBind.size() * 4, 5126, 2, "MAT4");

    // Each key's local turns: L = (parent's bind)^-1 * turn * bind.
    Json animations = Json::array();
    for (const auto& [name, keys] : {std::pair{"Stand", ARM_STAND}, std::pair{"Walk", ARM_WALK}}) {
        std::vector<float> times, shoulderTurns, elbowTurns;
        for (size_t k = 0; k < keys.size(); ++k) {
            // The spacing decides the imported play speed: 4 / 0.0625 = 64 for the walk and 4 /
            // 0.5 = 8 for the stand. The tests that pose the arm use the same two steps.
            times.push_back(static_cast<float>(k) * (std::string(name) == "Walk" ? 0.0625f : 0.5f));
            // The shoulder has no parent joint, so its local turn is just the game's turn after
            // the bind turn.
            const Mat shoulder = mul(outsideTurn(keys[k].shoulder), shoulderBind);
            // Multiplied by the shoulder's posed matrix, the shoulder's bind cancels and what is
            // left is shoulder turn * elbow turn * elbow bind: the elbow bends about the game's
            // axes and is carried along by the shoulder. quaternionOf reads only the rotation, so
            // the product's translation does not matter; the node keeps its rest offset.
            const Mat elbow = mul(mul(rigidInverse(shoulderBind), outsideTurn(keys[k].elbow)), elbowBind);
            for (double value : quaternionOf(shoulder))
                shoulderTurns.push_back(static_cast<float>(value));
            for (double value : quaternionOf(elbow))
                elbowTurns.push_back(static_cast<float>(value));
        }
        const size_t input = add(times.data(), times.size() * 4, 5126, times.size(), "SCALAR");
        // glTF requires the key times' bounds on a sampler's input. The times rise from key to
        // key, so the first and the last are the bounds.
        accessors[input]["min"] = {times.front()};
        accessors[input]["max"] = {times.back()};
        const size_t shoulderOut = add(shoulderTurns.data(), shoulderTurns.size() * 4, 5126, keys.size(), "VEC4");
        const size_t elbowOut = add(elbowTurns.data(), elbowTurns.size() * 4, 5126, keys.size(), "VEC4");
        // The channels point to nodes 1 and 2, the shoulder and the elbow in the document's node
        // list below. Both samplers share one list of times.
        animations.push_back({{"name", name},
                              {"samplers", {{{"input", input}, {"output", shoulderOut}}, {{"input", input}, {"output", elbowOut}}}},
                              {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                                            {{"sampler", 1}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}});
    }
    while (buffer.size() % 4)
        buffer.push_back(0);
    // At rest the nodes stand in the bind pose, so the skin leaves the mesh as it was modelled.
    const std::array<double, 4> shoulderRest = quaternionOf(shoulderBind);
    const std::array<double, 4> elbowRest = quaternionOf(elbowLocal);
    // Everything here refers to other parts by index: nodes are 0 Arm, 1 Shoulder, 2 Elbow, and
    // the scene, the skin and the animation channels rely on that order. A node inserted in front
    // would shift them all.
    const Json document = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0, 1}}}}},
        {"nodes",
         {{{"name", "Arm"}, {"mesh", 0}, {"skin", 0}},
          {{"name", "Shoulder"}, {"rotation", shoulderRest}, {"children", {2}}},
          {{"name", "Elbow"},
           {"translation", {elbowLocal.m[12], elbowLocal.m[13], elbowLocal.m[14]}},
           {"rotation", elbowRest}}}},
        {"meshes", {{{"primitives", {{{"attributes", attributes}, {"indices", index}}}}}}},
        {"skins", {{{"joints", {1, 2}}, {"inverseBindMatrices", inverseBindAccessor}}}},
        {"animations", animations},
        {"accessors", accessors},
        {"bufferViews", views},
        {"buffers", {{{"byteLength", buffer.size()}, {"uri", "arm.bin"}}}},
    };
    // The file name must match the buffer's uri, arm.bin, and lie beside arm.gltf. The temporary
    // stream closes the file at once, so callers can read it on return.
    std::ofstream(folder / "arm.bin", std::ios::binary).write(reinterpret_cast<const char*>(buffer.data()),
                                                            static_cast<std::streamsize>(buffer.size()));
    std::ofstream(folder / "arm.gltf") << document.dump(1);
    return folder / "arm.gltf";
}

TEST(ToolCharacter, AnArmMadeInGltfImportsAndPosesInTheGameAsItsSkinDoes)
{
    const fs::path scratch = toolScratch();
    const fs::path arm = writeArm(scratch);
    expectValidGltf(arm);
    const fs::path tmf = scratch / "Arm.tmf";
    const fs::path ani = scratch / "Arm.ani";
    // Runs the built tool as a process, so the parsing of --clip with a slot's name and the
    // printed summary are tested along with the import.
    const CommandResult result =
        runCommand(toolPath() + " import-character " + shellQuoted(arm) + " " + shellQuoted(tmf) + " " +
                   shellQuoted(ani) + " --clip Stand=stand --clip Walk=walk");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Arm.ani: 2 groups"), std::string::npos) << result.output;

    const AniFile animation = readAnimation(ani.string());
    ASSERT_EQ(animation.groups.size(), 2u);
    EXPECT_EQ(animation.groups[0].name, "Shoulder");
    EXPECT_EQ(animation.groups[1].name, "Elbow");
    EXPECT_EQ(animation.hierarchy, (std::vector<uint8_t>{HIERARCHY_CHAIN, 1, 0, HIERARCHY_SINGLE}));
    // The elbow was bound 3 units up, and the pivot comes out in the model's space and not as the
    // offset inside the turned shoulder.
    EXPECT_NEAR(animation.groups[1].pivot[1], 3.0f, 1e-6);
    // Standing is slot 0 and walking slot 2, so the file needs three clips, with the one between
    // them present but empty.
    ASSERT_EQ(animation.clips.size(), 3u);
    EXPECT_EQ(animation.clips[0].name, "Stand");
    EXPECT_TRUE(animation.clips[1].frames.empty());
    EXPECT_EQ(animation.clips[2].name, "Walk");
    EXPECT_EQ(animation.clips[2].playSpeed, 64) << "a key every 1/16 s is 64 sub-steps a frame";
    ASSERT_EQ(animation.clips[0].frames.size(), ARM_STAND.size());
    ASSERT_EQ(animation.clips[2].frames.size(), ARM_WALK.size());

    const Gltf gltf = readGltf(arm);
    loadCharacter(readModel(tmf.string()), animation);
    // The clip slots 0 and 2 are the glTF's animations 0 and 1, which is why loadCharacter and
    // skin() get different numbers for the same movement.
    for (size_t c : {0, 2}) {
        const double step = c == 0 ? 0.5 : 0.0625;
        for (uint16_t position = 0; position < animation.clips[c].frames.size(); ++position) {
            SCOPED_TRACE("clip " + std::to_string(c) + " position " + std::to_string(position));
            // Only the key frames are compared, with sub-step 0. The imported model must also have
            // the glTF's vertices in the same order, since the comparison goes by index.
            poseInGame(c, position, 0);
            const Skinned skinned = skin(gltf, c == 0 ? 0 : 1, position * step);
            EXPECT_LT(largestDifference(skinned, false), 1e-4);
            EXPECT_LT(largestDifference(skinned, true), 1e-4);
        }
    }
}

// The same arm through FBX, as Assimp writes it: one vertex per corner,
// joined again on import, and the same groups, chains and key frames. The
// FBX names its unit, the glTF's metre.
TEST(ToolCharacter, TheArmFromFbxComesInAsFromGltf)
{
    const fs::path scratch = toolScratch();
    const fs::path arm = writeArm(scratch);
    const fs::path fbx = scratch / "arm.fbx";
    {
        // The importer owns the scene it returns and frees it when destroyed, so the FBX has to be
        // written inside this block.
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(arm.string(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_TRUE(exportFbx(*scene, "fbxa", fbx.string(), 100.0));
    }
    TmfModel fromGltf, fromFbx;
    AniFile gltfAnimation, fbxAnimation;
    std::vector<std::string> notes;
    std::string error;
    // The same mapping as --clip Stand=stand --clip Walk=walk on the command line, given here as
    // slot numbers because importCharacter is called directly.
    const ClipSlots slots = {{"Stand", 0}, {"Walk", 2}};
    ASSERT_TRUE(importCharacter(arm.string(), slots, fromGltf, gltfAnimation, notes, error)) << error;
    ASSERT_TRUE(importCharacter(fbx.string(), slots, fromFbx, fbxAnimation, notes, error)) << error;
    // FBX text keeps fewer digits, and its joints come in another order.
    EXPECT_EQ(fromFbx.vertices.size(), fromGltf.vertices.size());
    EXPECT_EQ(fromFbx.indices.size(), fromGltf.indices.size());
    // Replaces group numbers in the hierarchy by group names, so two files with their joints in a
    // different order can be compared. Bytes too large to be a group number stay as numbers.
    const auto named = [](const AniFile& animation) {
        std::vector<std::string> out;
        for (uint8_t byte : animation.hierarchy)
            out.push_back(byte < animation.groups.size() ? animation.groups[byte].name : std::to_string(byte));
        return out;
    };
    EXPECT_EQ(named(fbxAnimation), named(gltfAnimation));
    ASSERT_EQ(fbxAnimation.groups.size(), gltfAnimation.groups.size());
    // Folds sign and size into one number, so +30 and -30 differ while a zero turn is 0 with
    // either sign. The turns must then agree to the whole degree.
    const auto degrees = [](const AniGroup& group) {
        std::vector<int> out;
        for (const AniAngle& angle : group.angles)
            out.push_back(angle.sign == 0 ? -angle.degrees : angle.degrees);
        return out;
    };
    for (const AniGroup& expected : gltfAnimation.groups) {
        SCOPED_TRACE(expected.name);
        // Groups are matched by name because their indices may differ between the two files; the
        // ASSERT after it stops the test before a missing group's end iterator is used.
        const auto found = std::find_if(fbxAnimation.groups.begin(), fbxAnimation.groups.end(),
                                        [&](const AniGroup& group) { return group.name == expected.name; });
        ASSERT_NE(found, fbxAnimation.groups.end());
        EXPECT_EQ(found->vertexIndices.size(), expected.vertexIndices.size());
        EXPECT_EQ(degrees(*found), degrees(expected));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(found->pivot[k], expected.pivot[k], 1e-5);
    }
    for (size_t c : {0, 2})
        EXPECT_EQ(fbxAnimation.clips[c].frames, gltfAnimation.clips[c].frames);
}

// A game trace: the clip (column 11) is 0 through the first second, and
// from row `walkFrom` on clip 2 passes through four key frames or more
// (column 12, its position).
void expectStandThenWalk(const fs::path& csv, int walkFrom)
{
    std::ifstream trace(csv);
    std::string line;
    // The first line holds the column titles and is dropped, so row 0 is the first frame of data.
    std::getline(trace, line);
    std::set<std::string> standing, walkPositions;
    for (int row = 0; std::getline(trace, line); ++row) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, ',');)
            fields.push_back(field);
        // Columns 11 and 12 are read below, so a row needs at least 13. A failed ASSERT leaves
        // only this function, not the test that called it.
        ASSERT_GE(fields.size(), 13u) << line;
        // The replays hold no key for their first 60 frames, rows 0 to 59. The first six rows and
        // the last one are left out, so a change at either end of that second does not count.
        if (row > 5 && row < 59)
            standing.insert(fields[11]);
        // The clip and its position are joined, as in "2:3", and a set keeps each pair once, so
        // its size is the number of different positions passed through.
        if (row > walkFrom)
            walkPositions.insert(fields[11] + ":" + fields[12]);
    }
    // Comparing whole sets also fails when no row was read at all, which a check inside the loop
    // would miss.
    EXPECT_EQ(standing, std::set<std::string>{"0"}) << csv;
    EXPECT_GE(walkPositions.size(), 4u) << csv << ": the walk should pass through its key frames";
    for (const std::string& position : walkPositions)
        EXPECT_EQ(position.substr(0, 2), "2:") << csv;
}

TEST(ToolCharacter, AnArmInAModValidatesAndStandsThenWalksInTheGame)
{
    const fs::path scratch = toolScratch();
    const fs::path arm = writeArm(scratch);
    const fs::path run = scratch / "run";
    fs::create_directories(run);
    // The run folder gets the shipped data through a link, so nothing is copied and the mod's
    // files can lie beside it in the same run folder.
    fs::create_directory_symlink(gameDataPath(), run / "Data");
    const std::string inRun = "cd " + shellQuoted(run) + " && ";
    CommandResult result = runCommand(inRun + toolPath() + " new-mod ArmMod");
    // A failed command ends the test here with its output, because each later step works on what
    // the one before left on disk.
    ASSERT_EQ(result.status, 0) << result.output;
    const fs::path characters = run / "mods/ArmMod/Data/Characters";
    fs::create_directories(characters);
    result = runCommand(toolPath() + " import-character " + shellQuoted(arm) + " " +
                        shellQuoted(characters / "Kivra.tmf") + " " + shellQuoted(characters / "Kivra.ani") +
                        " --clip Stand=stand --clip Walk=walk");
    ASSERT_EQ(result.status, 0) << result.output;
    result = runCommand(inRun + toolPath() + " validate mods/ArmMod");
    ASSERT_EQ(result.status, 0) << result.output;

    // Straight into the game: a second of standing, then two of walking.
    std::string manifest;
    {
        std::ifstream in(run / "mods/ArmMod/mod.ini");
        manifest.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The 19 characters replaced are exactly "SkipStartMenu=false". The ASSERT matters: with npos,
    // replace would throw instead of showing the manifest.
    const size_t skip = manifest.find("SkipStartMenu=false");
    ASSERT_NE(skip, std::string::npos) << manifest;
    manifest.replace(skip, 19, "SkipStartMenu=true");
    std::ofstream(run / "mods/ArmMod/mod.ini") << manifest;
    // The empty line is a frame without keys, and `repeat 59` holds it for 59 more, 60 in all; Up
    // then lasts 1 + 119 = 120 frames. At 60 frames a second that is the one second and the two
    // seconds.
    std::ofstream(run / "walk.replay") << "zephyro-replay 1\n\nrepeat 59\nUp\nrepeat 119\n";

    const std::string game = std::string(ZEPHYRO_RUN_DIR) + "/zephyro";
    const auto play = [&](const std::string& name, bool withMod) {
        // Written anew for each run, so the two plays differ only in whether the mod is switched
        // on. The output names differ too, so the second run leaves the first one's trace and
        // pictures alone.
        std::ofstream(run / "mods/modconfig.ini") << "[mods]\nArmMod=" << (withMod ? "true" : "false") << "\n";
        const CommandResult played = runCommand(inRun + "DISPLAY= " + game + " --headless --replay walk.replay --trace " +
                                                name + ".csv --capture " + name + " --every 10");
        EXPECT_EQ(played.status, 0) << played.output;
    };
    play("arm", true);
    play("shipped", false);

    // The trace: standing (clip 0) before Up, walking (clip 2) through the
    // walk's key frames after.
    expectStandThenWalk(run / "arm.csv", 100);

    // The pictures: the arm, not the shipped character, stands there; once
    // walking, each picture differs from the one before.
    const auto picture = [&](const std::string& name, int index) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(run / name))
            files.push_back(entry.path());
        // A directory is listed in no set order, so the names are sorted; an index then means a
        // moment in the run only as long as the names sort in time order.
        std::sort(files.begin(), files.end());
        // Too few pictures fail the test here, and the empty result keeps the index from reading
        // past the list.
        EXPECT_GT(files.size(), static_cast<size_t>(index));
        return files.size() > static_cast<size_t>(index) ? fileBytes(files[static_cast<size_t>(index)].string())
                                                        : std::vector<uint8_t>();
    };
    // With a picture every 10 frames, number 4 lies well inside the standing second, when both
    // runs should show the same scene apart from the character.
    EXPECT_NE(picture("arm", 4), picture("shipped", 4)) << "the mod's character should be drawn";
    // Pictures 10 to 16 fall after Up goes down at frame 60, so two equal neighbours would mean a
    // character that slides or stands still instead of walking.
    for (int index = 10; index < 16; ++index)
        EXPECT_NE(picture("arm", index), picture("arm", index + 1)) << "pictures " << index << " and " << index + 1;
}

} // namespace

namespace {

// Each refusal names the file and the fault and writes neither output.
// A figure from elsewhere: a body on two legs, 9 units tall, each leg's
// joint a child of the hips, its texture an external PNG (the body pink,
// the legs yellow) and two animations without names, a sway and a walk
// that swings the legs. Written as figure.gltf, figure.bin and figure.png.
fs::path writeFigure(const fs::path& folder)
{
    std::vector<float> positions, normals, uvs, weights;
    std::vector<uint8_t> joints;
    std::vector<uint16_t> indices;
    // low and high corners, the joint, the texture's rows (v from the top).
    const auto box = [&](const float low[3], const float high[3], uint8_t joint, float v0, float v1) {
        // Builds the faces as addBox does, four vertices and two triangles each, but between two
        // free corners and with all the weight on one joint.
        for (int axis = 0; axis < 3; ++axis) {
            for (int side : {-1, 1}) {
                const uint16_t base = static_cast<uint16_t>(positions.size() / 3);
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (const auto& corner : corners) {
                    float p[3], n[3] = {0, 0, 0};
                    p[axis] = side > 0 ? high[axis] : low[axis];
                    // The negative faces run through u backwards, which reverses their corner
                    // order so that their triangles face outward like the positive ones.
                    const int cu = side > 0 ? corner[0] : 1 - corner[0];
                    p[u] = cu ? high[u] : low[u];
                    p[v] = corner[1] ? high[v] : low[v];
                    n[axis] = static_cast<float>(side);
                    positions.insert(positions.end(), p, p + 3);
                    normals.insert(normals.end(), n, n + 3);
                    // v stays between v0 and v1 on all the faces, so a box takes its colour from
                    // one half of the texture only, however the face lies.
                    uvs.insert(uvs.end(), {0.25f + 0.5f * static_cast<float>(corner[0]), corner[1] ? v0 : v1});
                    joints.insert(joints.end(), {joint, 0, 0, 0});
                    weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
                }
                indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                               base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
            }
        }
    };
    // The legs reach up to 4.2 and the body starts at 4.0, so they overlap at the hips. The bounds
    // passed to skinnedAttributes below are the body's width and depth and the full height of 9.
    const float bodyLow[3] = {-1.6f, 4.0f, -0.9f}, bodyHigh[3] = {1.6f, 9.0f, 0.9f};
    const float leftLow[3] = {0.2f, 0.0f, -0.6f}, leftHigh[3] = {1.4f, 4.2f, 0.6f};
    const float rightLow[3] = {-1.4f, 0.0f, -0.6f}, rightHigh[3] = {-0.2f, 4.2f, 0.6f};
    box(bodyLow, bodyHigh, 0, 0.05f, 0.45f);
    box(leftLow, leftHigh, 1, 0.55f, 0.95f);
    box(rightLow, rightHigh, 2, 0.55f, 0.95f);

    GltfParts gltf;
    std::vector<uint8_t>& buffer = gltf.buffer;
    Json &views = gltf.views, &accessors = gltf.accessors;
    const auto add = std::bind_front(&GltfParts::add, &gltf);
    const Json attributes = gltf.skinnedAttributes(positions, normals, uvs, joints, weights, {-1.6, 0.0, -0.9},
                                                   {1.6, 9.0, 0.9});
    const size_t index = add(indices.data(), indices.size() * 2, 5123, indices.size(), "SCALAR");
    // The hips at (0, 4, 0), each leg's joint 0.8 to its side: binds that
    // only move.
    const float inverseBind[48] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -4, 0, 1,
                                   1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.8f, -4, 0, 1,
                                   1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.8f, -4, 0, 1};
    // Three matrices of 16 floats, 192 bytes, in the order of the skin's joints: hips, left leg,
    // right leg. Each holds minus the joint's position in the mesh's space, so -0.8 belongs to the
    // leg at +0.8.
    const size_t inverseBindAccessor = add(inverseBind, sizeof inverseBind, 5126, 3, "MAT4");

    // Turns about one axis at evenly spaced times, for the nodes listed.
    Json animations = Json::array();
    const auto animate = [&](double seconds, const std::vector<std::pair<int, std::vector<double>>>& tracks, int axis) {
        Json samplers = Json::array(), channels = Json::array();
        for (const auto& [node, degrees] : tracks) {
            std::vector<float> times, turns;
            for (size_t k = 0; k < degrees.size(); ++k) {
                // The keys are spread evenly with the last one at `seconds`: five values over 1 s
                // fall at 0, 0.25, 0.5, 0.75 and 1. A track needs at least two values, or the
                // division is by zero.
                times.push_back(static_cast<float>(seconds * static_cast<double>(k) /
                                                   static_cast<double>(degrees.size() - 1)));
                double q[4];
                // The joints have no bind turn here, so a turn can be written as the node's local
                // rotation directly, without the conversion the arm needs.
                quaternionAbout(axis, degrees[k], q);
                turns.insert(turns.end(), {static_cast<float>(q[0]), static_cast<float>(q[1]),
                                           static_cast<float>(q[2]), static_cast<float>(q[3])});
            }
            const size_t input = add(times.data(), times.size() * 4, 5126, times.size(), "SCALAR");
            accessors[input]["min"] = {times.front()};
            accessors[input]["max"] = {times.back()};
            const size_t output = add(turns.data(), turns.size() * 4, 5126, times.size(), "VEC4");
            samplers.push_back({{"input", input}, {"output", output}});
            channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", node}, {"path", "rotation"}}}});
        }
        // No name is set, which is what makes the importer choose the slots by file order.
        animations.push_back({{"samplers", samplers}, {"channels", channels}});
    };
    // The order of these two calls is the order in the file: the first has to be the stand and the
    // second the walk. The numbers 1, 2 and 3 are nodes of the document below, and the last
    // argument is the axis.
    animate(2.0, {{1, {0, 4, 0, -4, 0}}}, 1);                                            // the hips sway
    animate(1.0, {{2, {0, 30, 0, -30, 0}}, {3, {0, -30, 0, 30, 0}}}, 0);                 // the legs swing
    while (buffer.size() % 4)
        buffer.push_back(0);
    // The texture is reached in steps: primitive to material, material to texture 0, texture to
    // image 0, and that to figure.png beside this file.
    const Json document = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0, 1}}}}},
        {"nodes",
         {{{"name", "Figure"}, {"mesh", 0}, {"skin", 0}},
          {{"name", "Hips"}, {"translation", {0, 4, 0}}, {"children", {2, 3}}},
          {{"name", "Thigh.L"}, {"translation", {0.8, 0, 0}}},
          {{"name", "Thigh.R"}, {"translation", {-0.8, 0, 0}}}}},
        {"meshes", {{{"primitives", {{{"attributes", attributes}, {"indices", index}, {"material", 0}}}}}}},
        {"materials", {{{"name", "Cloth"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}}},
        {"textures", {{{"source", 0}}}},
        {"images", {{{"uri", "figure.png"}}}},
        {"skins", {{{"joints", {1, 2, 3}}, {"inverseBindMatrices", inverseBindAccessor}}}},
        {"animations", animations},
        {"accessors", accessors},
        {"bufferViews", views},
        {"buffers", {{{"byteLength", buffer.size()}, {"uri", "figure.bin"}}}},
    };
    std::ofstream(folder / "figure.bin", std::ios::binary).write(reinterpret_cast<const char*>(buffer.data()),
                                                               static_cast<std::streamsize>(buffer.size()));
    std::ofstream(folder / "figure.gltf") << document.dump(1);
    // Pink above, yellow below.
    std::vector<uint8_t> pixels;
    // The colour changes at row 16 of 32, which is v = 0.5. The body uses 0.05 to 0.45 and the
    // legs 0.55 to 0.95, so neither picks up the other's colour at the border.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            pixels.insert(pixels.end(), {static_cast<uint8_t>(y < 16 ? 235 : 240), static_cast<uint8_t>(y < 16 ? 40 : 210),
                                         static_cast<uint8_t>(y < 16 ? 170 : 30), 255});
    }
    std::vector<uint8_t> png;
    EXPECT_TRUE(encodePng(pixels.data(), pixels.size(), 32, 32, 4, png));
    std::ofstream(folder / "figure.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                               static_cast<std::streamsize>(png.size()));
    return folder / "figure.gltf";
}

// The pixels of a picture that are pink, as the figure's body.
size_t pinkPixels(const fs::path& picture)
{
    const std::vector<uint8_t> bytes = fileBytes(picture.string());
    RgbaImage image;
    // A picture that cannot be decoded counts as having no pink, so the caller's lower limit fails
    // on it.
    if (!decodeRgbaImage(bytes.data(), bytes.size(), image))
        return 0;
    size_t pink = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        // The tests compare channels with one another, so shading hardly matters. The body's (235,
        // 40, 170) passes, and at half brightness (118, 20, 85) does too; the legs' (240, 210, 30)
        // fails for its low blue.
        const uint8_t* p = &image.pixels[i];
        // Redder than blue: the shipped character's purple hair is not.
        pink += p[0] >= 90 && p[2] >= 60 && p[0] >= 3 * p[1] && p[2] >= 2 * p[1] && p[0] > p[2] ? 1 : 0;
    }
    return pink;
}

// The figure imported without options: its unnamed animations go to the
// stand and walk slots in file order, its texture comes along, and in the
// game it stands, then walks when Right is held (seen from the side, the
// legs swinging), drawn with its texture. The pictures of the walk stay in
// the test output.
TEST(ToolCharacter, AFigureFromElsewhereWithUnnamedClipsWalksInTheGame)
{
    const fs::path scratch = toolScratch();
    const fs::path figure = writeFigure(scratch);
    expectValidGltf(figure);
    const fs::path run = scratch / "run";
    const fs::path mod = makeModRun(run, "FigureMod");
    const fs::path characters = mod / "Data/Characters";
    fs::create_directories(characters);
    CommandResult result = runCommand(toolPath() + " import-character " + shellQuoted(figure) + " " +
                                      shellQuoted(characters / "Kivra.tmf") + " " + shellQuoted(characters / "Kivra.ani"));
    ASSERT_EQ(result.status, 0) << result.output;
    // The messages are part of what is tested: with no --clip options they are how a user learns
    // which animation went to which slot and where the texture was written.
    for (const std::string& line : std::vector<std::string>{
             "animation #0 (no name) goes to clip slot 0 in file order", "animation #1 (no name) goes to clip slot 2 in file order",
          "material \"Cloth\": texture figure.png -> " + (characters / "Kivra.png").string(), "Kivra.ani: 3 groups"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
    result = runCommand("cd " + shellQuoted(run) + " && " + toolPath() + " validate mods/FigureMod");
    ASSERT_EQ(result.status, 0) << result.output;

    // 60 frames without a key, then Right for 1 + 179 = 180 frames, so 240 in all and about 24
    // pictures at one in 10.
    std::ofstream(run / "walk.replay") << "zephyro-replay 1\n\nrepeat 59\nRight\nrepeat 179\n";
    const std::vector<fs::path> frames = playCaptured(run, "walk.replay", "figure", 10);
    // The loops below read up to frames[18], so the test has to stop here when the list is
    // shorter.
    ASSERT_GE(frames.size(), 20u);
    // The trace: standing (clip 0) before Right, walking (clip 2) after.
    expectStandThenWalk(run / "figure.csv", 120);
    // Drawn with its texture, moving from picture to picture.
    const fs::path pictures = fs::path(ZEPHYRO_TEST_OUTPUT_DIR) / "tool-figure";
    fs::create_directories(pictures);
    for (size_t index : {3u, 9u, 14u, 15u, 16u, 17u}) {
        SCOPED_TRACE(frames[index].string());
        // Pink in the picture shows that the mod's figure is drawn and that its texture came
        // along; a figure without its texture would move just as well but fail here.
        EXPECT_GT(pinkPixels(frames[index]), 200u);
        // The output folder outlives a run, so pictures of an earlier one may already be there and
        // are replaced.
        fs::copy_file(frames[index], pictures / frames[index].filename(), fs::copy_options::overwrite_existing);
    }
    // Starts at picture 12, about a second after Right goes down at frame 60, so the walk is under
    // way in each pair compared.
    for (size_t index = 12; index < 18; ++index)
        EXPECT_NE(fileBytes(frames[index].string()), fileBytes(frames[index + 1].string())) << index;
}

TEST(ToolCharacter, ImportRefusalsNameTheFileAndTheFaultAndWriteNothing)
{
    const fs::path scratch = toolScratch();
    const fs::path arm = writeArm(scratch);
    const fs::path plain = scratch / "ring.glb";
    // A static object exported by the same tool makes a valid .glb without joints, so the refusal
    // below is about the missing skin and not about a broken file.
    ASSERT_EQ(runExport({gameDataPath() + "/Objects/General/Ring.tmf", plain.string()}), 0);
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::string tmf = shellQuoted(scratch / "out.tmf");
    const std::string ani = shellQuoted(scratch / "out.ani");
    // The arm's animations are Stand and Walk; '#0' picks one by its index and is quoted because
    // the shell would take a bare # for a comment. Slots may be given by name or number, so `roll`
    // and 4 collide. In the last case the .tmf could be written but the .ani cannot, and still
    // neither may be left.
    const Case cases[] = {
        {shellQuoted(scratch / "missing.glb") + " " + tmf + " " + ani, "missing.glb: no such file"},
        {shellQuoted(plain) + " " + tmf + " " + ani, "ring.glb: holds no skin"},
        {shellQuoted(arm) + " " + tmf + " " + ani + " --clip '#0=roll' --clip Walk=4", "both go to clip slot 4"},
        {shellQuoted(arm) + " " + tmf + " " + ani + " --clip Stand=0 --clip Walk=0", "both go to clip slot 0"},
        {shellQuoted(arm) + " " + tmf + " " + ani + " --clip Walk=sprint", "--clip \"Walk=sprint\""},
        {shellQuoted(arm) + " " + ani + " " + tmf, "out.ani: the model output must be a .tmf file"},
        {shellQuoted(arm) + " " + tmf + " " + shellQuoted(scratch / "no/folder/out.ani") + " --clip Walk=walk",
         "out.ani: cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandResult result = runCommand(toolPath() + " import-character " + c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(scratch / "out.tmf"));
        EXPECT_FALSE(fs::exists(scratch / "out.ani"));
    }
    // The whole folder is compared and not just the two outputs, so a temporary file left by one
    // of the cases shows up under whatever name it has.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"arm.bin", "arm.gltf", "ring.glb"})) << "no temporary file is left";
}

TEST(ToolCharacter, ExportRefusalsNameTheFileAndTheFaultAndWriteNothing)
{
    const fs::path scratch = toolScratch();
    const std::string kivra = shellQuoted(gameDataPath() + SHIPPED_MODEL);
    const std::string kivraAnimation = shellQuoted(gameDataPath() + SHIPPED_ANIMATION);
    const std::string ring = shellQuoted(gameDataPath() + "/Objects/General/Ring.tmf");
    const std::string out = shellQuoted(scratch / "out.gltf");
    // The first pair is readable on both sides but does not belong together: the animation is made
    // for another model. The third has the two inputs swapped, and the last ends on an option
    // without its value.
    const std::pair<std::string, std::string> cases[] = {
        {ring + " " + kivraAnimation + " " + out, "moves vertex"},
        {kivra + " " + shellQuoted(scratch / "missing.ani") + " " + out, "missing.ani"},
        {kivraAnimation + " " + kivra + " " + out, "Kivra.ani"},
        {kivra + " " + kivraAnimation + " " + shellQuoted(scratch / "out.obj"), "out.obj: the output must be .gltf or .glb"},
        {kivra + " " + kivraAnimation + " " + out + " --texture", "--texture needs a value"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        const CommandResult result = runCommand(toolPath() + " export-character " + arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        // This test puts no input of its own in the scratch folder, so after a refusal it must be
        // empty, with no glTF, buffer or texture left in it.
        EXPECT_TRUE(fs::is_empty(scratch));
    }
}

} // namespace
