// zephyro-tool import-character: a skinned, animated model from any format
// Assimp reads into the character's .tmf and .ani.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "assets/byte_reader.h"
#include "assets/file_bytes.h"
#include "character_gltf.h"
#include "character_json.h"
#include "character_rig.h"
#include "commands.h"
#include "isolated_read.h"
#include "outside_read.h"
#include "outside_scene.h"
#include "placement.h"
#include "scene_textures.h"
#include "scene_checks.h"
#include "tool_files.h"
#include "vertex_join.h"

namespace fs = std::filesystem;

namespace {

const char* const HELP =
    "usage: zephyro-tool import-character IN OUT.tmf OUT.ani [--clip NAME=SLOT]...\n"
    "                      [--up AXIS] [--forward AXIS] [--scale FACTOR | --height UNITS]\n"
    "\n"
    "Reads a skinned, animated model (glTF/GLB, FBX, DAE, ... as Assimp reads\n"
    "them) into the character's model and animation. Each joint becomes a\n"
    "vertex group turning about the joint's bind position (at most 36), each\n"
    "vertex goes to its strongest joint, and the chains follow the joint\n"
    "tree. A glTF keeps its vertex order; from other formats equal vertices\n"
    "of the same joint are joined. The first material's base-colour texture\n"
    "(a file beside it in any format the image library reads, or one\n"
    "embedded) becomes OUT.png, resized to a power of two each side when\n"
    "needed, as import-model does.\n"
    "\n"
    "Every animation gets a clip slot (0 to 9): the one --clip gives for its\n"
    "name, or for #N, its place in the file (#0 the first); else slot N of a\n"
    "name \"clipN:Name\"; else by a word in its name (idle or stand: 0, walk or\n"
    "run: 2, roll, jump or spin: 4, start: 5); else in file order the first\n"
    "free of 0, 2, 4, 5, 1, 3, 6 to 9. SLOT is a number 0 to 9 or stand (0),\n"
    "walk (2), roll (4), start (5), the slots the game plays. A file without\n"
    "animation gives clip 0 in the rest pose.\n"
    "\n"
    "Joint turns are sampled at each key time (an animation with more than\n"
    "fit is resampled evenly, with a note), taken apart into turns about X,\n"
    "then Y, then Z and rounded to whole degrees; the largest rounding is\n"
    "reported. Key frame 35 holds the rest pose. Both files are checked with\n"
    "the game's own readers before either is written. The file is read in a\n"
    "child process of at most 2048 MB for at most 60 s\n"
    "(ZEPHYRO_TOOL_MEMORY_MB, ZEPHYRO_TOOL_SECONDS change them).\n"
    "\n";

// Two key times closer than this (seconds) are one.
constexpr double SAME_TIME = 1e-4;
// A clip of one key frame blends into it in half a second.
constexpr int SINGLE_KEY_PLAY_SPEED = 8;

// Assimp indexes a matrix by row and then column; Matrix4 holds it column by column, so row 0,
// column 3 lands in m[12]. groupsOf relies on that when it reads a translation from m[12] to
// m[14].
Matrix4 matrixOf(const aiMatrix4x4& m)
{
    Matrix4 out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            out.m[column * 4 + row] = m[static_cast<unsigned>(row)][static_cast<unsigned>(column)];
    }
    return out;
}

// A joint's place in Source::joints is the number of its vertex group. node points into Assimp's
// scene, so a Joint is usable only while the importer that read the scene lives. parent is such a
// place too, or -1 for a joint with no joint above it.
struct Joint {
    std::string name;
    const aiNode* node = nullptr;
    Matrix4 offset; // mesh space to the joint's bind space
    int parent = -1;
};

// Borrows the scene from the Assimp::Importer, which importCharacterHere keeps alive to the end of
// the import.
struct Source {
    const aiScene* scene = nullptr;
    std::vector<Joint> joints;  // the groups, in order
    const aiNode* root = nullptr; // export-character's root joint, if any
};

// A null animation has no channels, so localOf falls back to the node's own transform. That is how
// poseAt gives the rest pose.
const aiNodeAnim* channelOf(const aiAnimation* animation, const aiNode* node)
{
    if (animation == nullptr)
        return nullptr;
    for (unsigned i = 0; i < animation->mNumChannels; ++i) {
        if (animation->mChannels[i]->mNodeName == node->mName)
            return animation->mChannels[i];
    }
    return nullptr;
}

// Ticks per second as the file gives them, 25 (Assimp's default) when it
// gives none.
double ticksPerSecondOf(const aiAnimation& animation)
{
    // Zero, negative, infinite and NaN rates count as not given: the rate is later a divisor for
    // key times, and zero would leave them without a finite value.
    const double given = animation.mTicksPerSecond;
    return given > 0.0 && std::isfinite(given) ? given : 25.0;
}

// The key at `ticks` when one lies there, else a blend of its neighbours;
// `fallback` without keys.
template <typename Key, typename Value, typename Blend>
Value sampleKeys(const Key* keys, unsigned count, const Value& fallback, double ticks, double same, Blend blend)
{
    // Expects keys in rising time order. Times before the first key give the first value and times
    // past the last key the last, so a clip is held at its ends and not extrapolated. For keys at
    // 0 and 10 ticks, tick 4 blends with f = 0.4. The tolerance, in ticks, lets a time rounded on
    // its way from seconds still hit its key.
    if (keys == nullptr || count == 0)
        return fallback;
    if (ticks <= keys[0].mTime + same || count == 1)
        return keys[0].mValue;
    for (unsigned i = 1; i < count; ++i) {
        if (std::fabs(keys[i].mTime - ticks) <= same)
            return keys[i].mValue;
        if (keys[i].mTime > ticks) {
            const double span = keys[i].mTime - keys[i - 1].mTime;
            const float f = span > 0.0 ? static_cast<float>((ticks - keys[i - 1].mTime) / span) : 0.0f;
            return blend(keys[i - 1].mValue, keys[i].mValue, f);
        }
    }
    return keys[count - 1].mValue;
}

Matrix4 localOf(const aiNode* node, const aiAnimation* animation, double ticks, double same)
{
    const aiNodeAnim* channel = channelOf(animation, node);
    if (channel == nullptr)
        return matrixOf(node->mTransformation);
    aiVector3D position, scaling(1.0f, 1.0f, 1.0f);
    aiQuaternion rotation;
    // The node's own transform, taken apart, is the fallback for each kind of key: a channel with
    // rotation keys alone keeps the node's position and scale. Decompose must therefore run before
    // the three sampleKeys calls.
    node->mTransformation.Decompose(scaling, rotation, position);
    const auto lerp = [](const aiVector3D& a, const aiVector3D& b, float f) { return a + (b - a) * f; };
    position = sampleKeys<aiVectorKey, aiVector3D>(channel->mPositionKeys, channel->mNumPositionKeys, position, ticks,
                                                   same, lerp);
    scaling = sampleKeys<aiVectorKey, aiVector3D>(channel->mScalingKeys, channel->mNumScalingKeys, scaling, ticks, same,
                                                  lerp);
    rotation = sampleKeys<aiQuatKey, aiQuaternion>(
            channel->mRotationKeys, channel->mNumRotationKeys, rotation, ticks, same,
            [](const aiQuaternion& a, const aiQuaternion& b, float f) {
                aiQuaternion out;
                aiQuaternion::Interpolate(out, a, b, f);
                return out.Normalize();
            });
    const double t[3] = {position.x, position.y, position.z};
    const double s[3] = {scaling.x, scaling.y, scaling.z};
    return matrixOf(t, Quaternion{rotation.x, rotation.y, rotation.z, rotation.w}, s);
}

// Multiplies the local transforms from the scene's root down to the node, each sampled at the same
// moment. Nodes between joints that are no joints themselves count too, so animation on them
// reaches the turns as well.
Matrix4 globalOf(const aiNode* node, const aiAnimation* animation, double ticks, double same)
{
    const Matrix4 local = localOf(node, animation, ticks, same);
    return node->mParent == nullptr ? local : globalOf(node->mParent, animation, ticks, same) * local;
}

// Every group's turn in degrees at one moment (no animation: the rest pose):
// its skinning matrix relative to its parent's, which is the game's turn
// about the pivot.
std::vector<std::array<double, 3>> poseAt(const Source& source, const aiAnimation* animation, double ticks,
                                          double same)
{
    // The offset undoes the bind pose and the global transform applies the current one, so their
    // product is how the joint moves its vertices. Taking the parent's product off leaves the
    // joint's own share: with the parent turned 30 degrees about X and the joint 50 in all, 20
    // remain. Groups without a parent keep the whole product.
    std::vector<Matrix4> skinning;
    for (const Joint& joint : source.joints)
        skinning.push_back(globalOf(joint.node, animation, ticks, same) * joint.offset);
    std::vector<std::array<double, 3>> pose(source.joints.size());
    for (size_t g = 0; g < source.joints.size(); ++g) {
        const int parent = source.joints[g].parent;
        const Matrix4 turn =
            parent < 0 ? skinning[g] : inverseOf(skinning[static_cast<size_t>(parent)]) * skinning[g];
        gameDegreesOfOutsideRotation(turn, pose[g].data());
    }
    return pose;
}

// One record runs through an entire import, so it ends with the worst rounding of the rest pose
// and the clips. where stays empty when nothing had to be rounded.
struct Rounding {
    double largest = 0.0;
    std::string where;
};

std::vector<AniAngle> roundedPose(const std::vector<std::array<double, 3>>& pose, const std::string& where,
                                  Rounding& rounding)
{
    std::vector<AniAngle> angles;
    for (size_t g = 0; g < pose.size(); ++g) {
        for (int axis = 0; axis < 3; ++axis) {
            const double degrees = pose[g][static_cast<size_t>(axis)];
            const long whole = std::lround(degrees);
            const double error = std::fabs(degrees - static_cast<double>(whole));
            if (error > rounding.largest) {
                rounding.largest = error;
                rounding.where = where + ", joint " + std::to_string(g);
            }
            AniAngle angle;
            angle.sign = whole < 0 ? 0 : 1;
            angle.degrees = static_cast<uint16_t>(std::min<long>(std::labs(whole), 65535));
            angles.push_back(angle);
        }
    }
    return angles;
}

// Must pass before keepNear and roundedPose see the pose: subtracting 360 from infinity changes
// nothing, so keepNear would loop forever, and std::lround has no defined result for such values.
bool finitePose(const std::vector<std::array<double, 3>>& pose)
{
    for (const std::array<double, 3>& turn : pose) {
        if (!std::isfinite(turn[0]) || !std::isfinite(turn[1]) || !std::isfinite(turn[2]))
            return false;
    }
    return true;
}

// Both lists must hold the same number of angles; the loop runs over a's count alone. The
// comparison is of stored numbers, so 180 and -180 differ here although they are the same turn.
bool sameAngles(const std::vector<AniAngle>& a, const std::vector<AniAngle>& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].sign != b[i].sign || a[i].degrees != b[i].degrees)
            return false;
    }
    return true;
}

// A turn the same as `previous` plus whole turns: the game blends angles, so
// 179 then -179 degrees would swing the long way round.
void keepNear(std::vector<std::array<double, 3>>& pose, const std::vector<std::array<double, 3>>& previous)
{
    // Works on the unrounded degrees, axis by axis, and needs finite values. After 179, a turn of
    // -179 differs by -358 and becomes 181, so the game moves on by 2 degrees. Values may grow
    // past 360 over a long spin, as each key is fitted to the one before.
    for (size_t g = 0; g < pose.size(); ++g) {
        for (size_t axis = 0; axis < 3; ++axis) {
            while (pose[g][axis] - previous[g][axis] > 180.0)
                pose[g][axis] -= 360.0;
            while (pose[g][axis] - previous[g][axis] < -180.0)
                pose[g][axis] += 360.0;
        }
    }
}

// What the file gives: the joints, every mesh's vertices in one list, the
// triangles' corners into it and each vertex's joint weights.
struct SkinnedSource {
    Source source;
    std::vector<ModelVertex> vertices;
    // Three a triangle, already in the game's winding, numbered across the meshes and not within
    // one.
    std::vector<uint32_t> corners;
    // Per vertex the pairs of joint number and weight; an empty list means that no joint holds it.
    std::vector<std::vector<std::pair<int, float>>> weights;
    std::string up, forward, fileUp;
    double fileUnit = 0.0;
    std::vector<SceneMaterial> materials; // those of the meshes read, in the file's order
};

bool readSource(const std::string& path, const Placement& placement, Assimp::Importer& importer,
                SkinnedSource& skinned, std::string& error)
{
    // The order matters: the scene is checked, its meshes are placed by their nodes and the axes
    // turned before any vertex or bind matrix is copied, so that both come from one frame. The
    // importer has to outlive skinned, whose joints point into its scene.
    Source& source = skinned.source;
    std::vector<ModelVertex>& vertices = skinned.vertices;
    std::vector<uint32_t>& corners = skinned.corners;
    std::vector<std::vector<std::pair<int, float>>>& weights = skinned.weights;
    std::error_code status;
    if (!fs::is_regular_file(path, status)) {
        error = path + ": no such file";
        return false;
    }
    // No sorting: the vertex order is the model's, which the groups' vertex
    // numbers name.
    source.scene = readThroughAssimp(importer, path, 0, error);
    const aiScene* scene = source.scene;
    if (scene == nullptr)
        return false;
    if (!checkOutsideScene(*const_cast<aiScene*>(scene), path, error))
        return false;
    // Each mesh where its node puts it, as import-model does (a file's unit
    // is often a scale there); then the axes turn the whole skin, joints and
    // bind matrices with it; the scale comes once the model is made.
    placeSkinnedMeshes(*const_cast<aiScene*>(scene));
    std::string upAxis, forwardAxis;
    const std::string fileUp = fileUpAxis(*scene);
    chooseAxes(placement, fileUp, upAxis, forwardAxis);
    double rotation[9];
    if (axesRotation(upAxis, forwardAxis, rotation))
        turnSkinnedScene(*const_cast<aiScene*>(scene), rotation);
    skinned.up = upAxis;
    skinned.forward = forwardAxis;
    skinned.fileUp = fileUp;
    skinned.fileUnit = fileUnitInMetres(*scene);
    // Maps a joint's name to its number across the meshes, so a joint that several meshes use
    // becomes one group. Its bind matrix is the one of the first mesh that names it.
    std::map<std::string, int> jointOf;
    const std::vector<SceneMaterial> materials = sceneMaterials(*scene);
    std::vector<bool> materialUsed(materials.size(), false);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        if ((mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0)
            continue;
        if (mesh.mMaterialIndex < materials.size())
            materialUsed[mesh.mMaterialIndex] = true;
        // Face and bone indices count within their mesh; base moves them into the common list.
        // After a first mesh of 100 vertices, the second mesh's vertex 5 is number 105.
        const size_t base = vertices.size();
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            ModelVertex v;
            // A mesh without normals gets them pointing up, and one without texture coordinates
            // gets 0, 0, so the vertex is complete in either case.
            const aiVector3D normal = mesh.HasNormals() ? mesh.mNormals[i] : aiVector3D(0.0f, 1.0f, 0.0f);
            if (!std::isfinite(mesh.mVertices[i].x) || !std::isfinite(mesh.mVertices[i].y) ||
                !std::isfinite(mesh.mVertices[i].z)) {
                error = path + ": mesh " + std::to_string(m) + " vertex " + std::to_string(i) +
                        ": a position is not a finite number";
                return false;
            }
            v.position[0] = mesh.mVertices[i].x, v.position[1] = mesh.mVertices[i].y, v.position[2] = mesh.mVertices[i].z;
            v.normal[0] = normal.x, v.normal[1] = normal.y, v.normal[2] = normal.z;
            v.texCoord[0] = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][i].x : 0.0f;
            v.texCoord[1] = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][i].y : 0.0f;
            vertices.push_back(vertexFromOutside(v));
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            // z mirrored turns the winding over.
            for (unsigned k : {0u, 2u, 1u})
                corners.push_back(static_cast<uint32_t>(base + face.mIndices[k]));
        }
        // Grows with vertices for meshes without bones too, which leaves their lists empty and the
        // vertices with no group.
        weights.resize(vertices.size());
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            const std::string name = bone.mName.C_Str();
            auto found = jointOf.find(name);
            if (found == jointOf.end()) {
                Joint joint;
                joint.name = name;
                joint.node = scene->mRootNode->FindNode(bone.mName);
                joint.offset = matrixOf(bone.mOffsetMatrix);
                for (double value : joint.offset.m) {
                    if (!std::isfinite(value)) {
                        error = path + ": joint \"" + name + "\": its bind matrix is not finite";
                        return false;
                    }
                }
                // The turns are sampled from the joint's node, so a bone whose name matches no
                // node cannot be posed.
                if (joint.node == nullptr) {
                    error = path + ": joint \"" + name + "\" has no node in the scene";
                    return false;
                }
                found = jointOf.emplace(name, static_cast<int>(source.joints.size())).first;
                source.joints.push_back(joint);
            }
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const size_t vertex = base + bone.mWeights[w].mVertexId;
                // Zero weights are left out: they neither make a vertex count as split nor give it
                // to a joint that does not move it.
                if (vertex < weights.size() && bone.mWeights[w].mWeight > 0.0f)
                    weights[vertex].push_back({found->second, bone.mWeights[w].mWeight});
            }
        }
    }
    if (corners.empty()) {
        error = path + ": holds no triangle";
        return false;
    }
    // Keeps the materials' order in the file while dropping those that no triangle mesh uses, so a
    // leftover material cannot come first and supply the character's texture. Textures are loaded
    // after this, for the kept ones alone.
    for (size_t m = 0; m < materials.size(); ++m) {
        if (materialUsed[m])
            skinned.materials.push_back(materials[m]);
    }
    loadSceneTextures(*scene, path, skinned.materials);
    if (source.joints.empty()) {
        error = path + ": holds no skin: no vertex is weighted to a joint";
        return false;
    }
    // export-character's root joint holds the vertices of no group.
    auto root = jointOf.find(CHARACTER_ROOT_JOINT);
    // Taking the root out drops its weights, so vertices held by it alone end without a group, and
    // moves the later joints down by one: with the root at 0, joint 3 becomes 2 in the weights as
    // well. jointOf still has the old numbers from here on.
    if (root != jointOf.end()) {
        const int r = root->second;
        source.root = source.joints[static_cast<size_t>(r)].node;
        source.joints.erase(source.joints.begin() + r);
        for (auto& list : weights) {
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.first == r; }),
                       list.end());
            for (auto& w : list)
                w.first -= w.first > r ? 1 : 0;
        }
    }
    // Checked after the root is gone, so an export with the full number of groups plus its root
    // still passes.
    if (source.joints.size() > MAX_ANIM_GROUPS) {
        error = path + ": " + std::to_string(source.joints.size()) + " joints; the character has at most " +
                std::to_string(MAX_ANIM_GROUPS) + " vertex groups";
        return false;
    }
    // A joint's parent is its nearest ancestor that is a joint too.
    for (Joint& joint : source.joints) {
        // Nodes that are no joints are stepped over, and the search ends at the first joint met.
        // It has to follow the removal above: parents are places in the joint list, and children
        // of the removed root come out with -1.
        for (const aiNode* up = joint.node->mParent; up != nullptr && joint.parent < 0; up = up->mParent) {
            for (size_t k = 0; k < source.joints.size(); ++k) {
                if (source.joints[k].node == up)
                    joint.parent = static_cast<int>(k);
            }
        }
    }
    return true;
}

// One clip on its way into the .ani. planClips fills all but the frame numbers of new clips;
// sampleKeyFrames adds those, and from then on times[i] and frames[i] belong together. A null
// animation stands for the rest pose.
struct ClipPlan {
    int slot = -1;
    std::string name;
    const aiAnimation* animation = nullptr;
    bool numbered = false; // by the extras of an exported file
    std::vector<double> times; // seconds of the listed key frames
    uint8_t playSpeed = 0;
    uint8_t loopFrame = 0;
    std::vector<uint16_t> frames; // from the extras, else numbered later
};

// Key times of an animation without extras: every time a joint's turn is
// keyed, in seconds.
std::vector<double> keyTimes(const aiAnimation& animation, const Source& source, double ticksPerSecond)
{
    // Rotation keys alone count, because a key frame holds turns and no movement; channels of
    // nodes that are no joints are left out. The merge compares with the last time kept: 0,
    // 0.00005 and 0.5 give 0 and 0.5.
    std::vector<double> times;
    for (unsigned i = 0; i < animation.mNumChannels; ++i) {
        const aiNodeAnim& channel = *animation.mChannels[i];
        bool isJoint = false;
        for (const Joint& joint : source.joints)
            isJoint = isJoint || joint.node->mName == channel.mNodeName;
        if (!isJoint)
            continue;
        for (unsigned k = 0; k < channel.mNumRotationKeys; ++k)
            times.push_back(channel.mRotationKeys[k].mTime / ticksPerSecond);
    }
    std::sort(times.begin(), times.end());
    std::vector<double> merged;
    for (double time : times) {
        if (merged.empty() || time - merged.back() > SAME_TIME)
            merged.push_back(time);
    }
    return merged;
}

// The phases of an import, each a function that returns its record.

// Each vertex to its strongest joint (-1: none), and how many had their
// weight split.
struct VertexOwners {
    std::vector<int> owner;
    size_t split = 0;
};

// max_element returns the first of equal weights, so a vertex shared half and half goes to the
// joint listed first. The list has an entry for each vertex, -1 where no weight remained.
VertexOwners ownersOf(const std::vector<std::vector<std::pair<int, float>>>& weights, size_t vertexCount)
{
    VertexOwners owners;
    owners.owner.assign(vertexCount, -1);
    for (size_t v = 0; v < weights.size(); ++v) {
        if (weights[v].empty())
            continue;
        owners.split += weights[v].size() > 1 ? 1 : 0;
        owners.owner[v] = std::max_element(weights[v].begin(), weights[v].end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
    }
    return owners;
}

// The model's vertices and indices, and each vertex's group.
struct JoinedModel {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<int> owner;
};

// glTF keeps the file's vertex order, which an exported character's groups
// name. Other formats as Assimp reads them often repeat a vertex for every
// corner: equal ones of the same group are joined.
bool joinVertices(const std::string& path, const SkinnedSource& skinned, const VertexOwners& owners,
                  size_t groupCount, JoinedModel& joinedModel, std::string& error)
{
    const std::string extension = extensionOf(path);
    std::vector<uint32_t> joined(skinned.vertices.size());
    if (extension == ".gltf" || extension == ".glb") {
        joinedModel.vertices = skinned.vertices;
        joinedModel.owner = owners.owner;
        for (size_t v = 0; v < skinned.vertices.size(); ++v)
            joined[v] = static_cast<uint32_t>(v);
    } else {
        // One joiner a group, with place 0 for vertices of no group: owner -1 uses joiner 0, owner
        // 4 joiner 5. Equal vertices of two groups thus stay apart, as they must when the groups
        // turn differently.
        std::vector<VertexJoiner> joiners(groupCount + 1);
        for (size_t v = 0; v < skinned.vertices.size(); ++v) {
            const size_t before = joinedModel.vertices.size();
            joined[v] = joiners[static_cast<size_t>(owners.owner[v] + 1)].indexOf(skinned.vertices[v],
                                                                                   joinedModel.vertices);
            // A list that has grown tells that indexOf added the vertex instead of finding an
            // equal one. Pushing an owner just then keeps owner as long as vertices.
            if (joinedModel.vertices.size() > before)
                joinedModel.owner.push_back(owners.owner[v]);
        }
    }
    // The limit is tested after joining, which may bring a repeated vertex list down far enough.
    // The 16-bit vertex numbers groupsOf writes depend on it.
    if (joinedModel.vertices.size() > 65535 || skinned.corners.size() > 65535) {
        error = path + ": " + std::to_string(joinedModel.vertices.size()) + " vertices and " +
                std::to_string(skinned.corners.size()) + " indices; a .tmf holds at most 65535 of each";
        return false;
    }
    for (uint32_t corner : skinned.corners)
        joinedModel.indices.push_back(joined[corner]);
    return true;
}

// One group per joint: its vertices and its pivot, the joint's bind position
// in the game's frame.
std::vector<AniGroup> groupsOf(const Source& source, const std::vector<int>& owner)
{
    // owner must be the list after joining, since its places are the vertex numbers that go into
    // the .ani. Vertices are visited in order, so each group's numbers come out rising.
    std::vector<AniGroup> groups(source.joints.size());
    for (size_t v = 0; v < owner.size(); ++v) {
        if (owner[v] >= 0)
            groups[static_cast<size_t>(owner[v])].vertexIndices.push_back(static_cast<uint16_t>(v));
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        AniGroup& group = groups[g];
        group.name = source.joints[g].name.substr(0, 255);
        // An offset that only translates gives the bind position back exactly.
        const Matrix4& offset = source.joints[g].offset;
        // export-character writes its bind matrices in this shape. With -3.5 in m[12] the pivot is
        // 3.5; for other offsets it is the translation column of the inverse.
        const bool onlyMoves = offset.m[0] == 1 && offset.m[1] == 0 && offset.m[2] == 0 && offset.m[4] == 0 &&
                               offset.m[5] == 1 && offset.m[6] == 0 && offset.m[8] == 0 && offset.m[9] == 0 &&
                               offset.m[10] == 1;
        const Matrix4 bind = inverseOf(offset);
        float pivot[3];
        for (int k = 0; k < 3; ++k)
            pivot[k] = onlyMoves ? -static_cast<float>(offset.m[12 + k]) : static_cast<float>(bind.m[12 + k]);
        group.pivot[0] = pivot[0];
        group.pivot[1] = pivot[1];
        group.pivot[2] = mirrorAxis(pivot[2]);
    }
    return groups;
}

struct ClipPlans {
    // In the order they are to be sampled, which planClips settles at its end, and not by slot;
    // clipsOf puts them in their slots.
    std::vector<ClipPlan> plans;
    std::map<int, std::string> slotTaken;
};

std::string quotedName(const std::string& name) { return name.empty() ? "(no name)" : "\"" + name + "\""; }

// Key times evenly spaced from the first to the last, `count` of them.
std::vector<double> evenTimes(const std::vector<double>& times, size_t count)
{
    // times must not be empty. Three times over 0 to 2 seconds give 0, 1 and 2; a count of one
    // takes the first time, which avoids dividing by count - 1 = 0.
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(count == 1 ? times.front()
                                 : times.front() + (times.back() - times.front()) * static_cast<double>(i) /
                                                       static_cast<double>(count - 1));
    return out;
}

// Play speed from the spacing of the key times.
uint8_t playSpeedOf(const std::vector<double>& times)
{
    // Turns secondsPerKeyFrame round: 4 / step. Four keys from 0 to 1.5 seconds are 0.5 apart and
    // give 8. The step is the average, as a clip has one speed for all its keys. The cap at 240
    // comes before rounding so that a tiny step cannot overflow, and a slow clip of 10 seconds a
    // step rounds to 0 and is lifted to 1.
    const size_t n = times.size();
    const double step = n > 1 ? (times.back() - times.front()) / static_cast<double>(n - 1) : 0.0;
    return n > 1 && step > 0.0
               ? static_cast<uint8_t>(std::clamp<long>(std::lround(std::min(4.0 / step, 240.0)), 1, 240))
               : SINGLE_KEY_PLAY_SPEED;
}

// Clips: by --clip (the animation's name or #N, its place in the file), by a
// "clipN:Name" name, by a word we know in its name, else in file order into
// the free slots (those the game plays first). Then the key times and play
// speed of each; an animation with more key times than fit is resampled
// evenly. A file without animation gives clip 0 holding the rest pose.
bool planClips(const std::string& path, const aiScene& scene, const Source& source, const GltfExtras& extras,
               const ClipSlots& slots, ClipPlans& out, std::vector<std::string>& notes, std::string& error)
{
    const unsigned count = scene.mNumAnimations;
    std::vector<std::string> names;
    for (unsigned a = 0; a < count; ++a)
        names.push_back(scene.mAnimations[a]->mName.C_Str());
    std::vector<SlotChoice> choices;
    std::string clash;
    if (!chooseClipSlots(names, slots, choices, clash)) {
        error = path + ": " + clash;
        return false;
    }
    for (unsigned a = 0; a < count; ++a) {
        if (choices[a].slot >= 0)
            out.slotTaken[choices[a].slot] = names[a];
        else
            notes.push_back("animation #" + std::to_string(a) + " " + quotedName(names[a]) +
                            " is skipped: every clip slot is taken");
    }

    for (unsigned a = 0; a < count; ++a) {
        if (choices[a].slot < 0)
            continue;
        const aiAnimation* animationIn = scene.mAnimations[a];
        const std::string& name = names[a];
        ClipPlan plan;
        plan.animation = animationIn;
        plan.slot = choices[a].slot;
        plan.name = choices[a].clipName.substr(0, 255);
        notes.push_back("animation #" + std::to_string(a) + " " + quotedName(name) + " goes to clip slot " +
                        std::to_string(plan.slot) + " " + choices[a].how +
                        (slotIsGuessed(choices[a]) ? " (--clip #" + std::to_string(a) + "=SLOT puts it elsewhere)" : ""));
        // Extras are found by the animation's name, so an animation renamed since its export is
        // treated like one from elsewhere and gets its key times from its keys.
        const auto exported = extras.clips.find(name);
        const double ticksPerSecond = ticksPerSecondOf(*animationIn);
        if (exported != extras.clips.end()) {
            plan.numbered = true;
            plan.playSpeed = exported->second.playSpeed;
            plan.loopFrame = exported->second.loopFrame;
            const double step = secondsPerKeyFrame(plan.playSpeed);
            for (uint16_t frame : exported->second.frames) {
                // The times follow from the play speed alone: at speed 8, frame i lies at i * 0.5
                // seconds. The samples export put between key frames are thereby ignored, and the
                // frame numbers are taken as they stood.
                plan.times.push_back(static_cast<double>(plan.times.size()) * step);
                plan.frames.push_back(frame);
            }
        } else {
            plan.times = keyTimes(*animationIn, source, ticksPerSecond);
            // An animation that turns no joint still needs one key frame, so it is sampled once at
            // its start.
            if (plan.times.empty())
                plan.times.push_back(0.0);
            plan.playSpeed = playSpeedOf(plan.times);
        }
        out.plans.push_back(plan);
    }
    if (out.plans.empty()) {
        ClipPlan rest;
        rest.slot = 0;
        rest.name = "Rest";
        rest.times.push_back(0.0);
        rest.playSpeed = SINGLE_KEY_PLAY_SPEED;
        out.plans.push_back(rest);
        out.slotTaken[0] = "Rest";
        notes.push_back("the file holds no animation: clip slot 0 (stand) holds the rest pose");
    }

    // The key frames left beside the rest pose and those the extras number
    // are shared out by the clips' own counts, and at most a clip's worth.
    size_t reserved = 1, wanted = 0;
    for (const ClipPlan& plan : out.plans) {
        reserved += plan.frames.size();
        wanted += plan.numbered ? 0 : plan.times.size();
    }
    const size_t room = reserved < MAX_KEYFRAMES ? MAX_KEYFRAMES - reserved : 0;
    for (ClipPlan& plan : out.plans) {
        if (plan.numbered)
            continue;
        // Each clip gets its share of the room in proportion, rounded down: with room for 40 and
        // clips of 60 and 20 keys, wanted is 80 and the shares are 30 and 10. MAX_CLIP_FRAMES caps
        // a clip either way, and at least one key is kept, so evenTimes has something to place.
        size_t fits = std::min<size_t>(MAX_CLIP_FRAMES, wanted <= room ? plan.times.size()
                                                                        : plan.times.size() * room / wanted);
        fits = std::max<size_t>(fits, 1);
        if (plan.times.size() <= fits)
            continue;
        notes.push_back("clip " + std::to_string(plan.slot) + ": " + std::to_string(plan.times.size()) +
                        " key times are resampled to " + std::to_string(fits) + " evenly spaced ones to fit");
        plan.times = evenTimes(plan.times, fits);
        // Fewer keys over the same stretch lie further apart, so the speed is worked out again;
        // the old one would play the clip too fast.
        plan.playSpeed = playSpeedOf(plan.times);
    }
    // Numbered key frames (from the extras) first, so new ones take free numbers.
    std::stable_sort(out.plans.begin(), out.plans.end(),
                     [](const ClipPlan& a, const ClipPlan& b) { return a.numbered && !b.numbered; });
    return true;
}

// Every key frame's angles (empty: unused), the rest pose at its own number.
struct KeyFrames {
    // Indexed by key frame number, MAX_KEYFRAMES entries long; a filled one holds three angles a
    // group in the order roundedPose gives them.
    std::vector<std::vector<AniAngle>> keys;
    size_t conflicts = 0;
    Rounding rounding;
};

// Samples each plan's key times into key frames: numbered ones where the
// extras number them, else the first equal key frame or a free number;
// fills each plan's frame list.
// The stored angles of an exported key frame when they give the same pose
// as the sampled ones (each turn the same, whole turns aside); else the
// sampled ones.
std::vector<AniAngle> storedWhereSame(const std::vector<AniAngle>& sampled, const std::vector<int>& stored)
{
    // The stored list has three whole degrees a group. Another length means that joints were added
    // or removed, and then its numbers can no longer be told apart by group.
    if (stored.size() != sampled.size())
        return sampled;
    constexpr double RADIANS = 3.14159265358979323846 / 180.0;
    std::vector<AniAngle> out;
    for (size_t g = 0; g * 3 < stored.size(); ++g) {
        const Quaternion turn = outsideRotationOfGameAngles(static_cast<float>(stored[g * 3] * RADIANS),
                                                            static_cast<float>(stored[g * 3 + 1] * RADIANS),
                                                            static_cast<float>(stored[g * 3 + 2] * RADIANS));
        const double none[3] = {0, 0, 0}, ones[3] = {1, 1, 1};
        double degrees[3];
        // Both sides are brought to the same form before they are compared: the stored angles
        // become a rotation and are taken apart just as the sampled pose was, so different triples
        // for one pose agree.
        gameDegreesOfOutsideRotation(matrixOf(none, turn, ones), degrees);
        for (size_t axis = 0; axis < 3; ++axis) {
            const AniAngle& have = sampled[g * 3 + axis];
            const long given = have.sign == 0 ? -static_cast<long>(have.degrees) : static_cast<long>(have.degrees);
            // keepNear may have moved the sampled angle by whole turns, hence the remainder: 180
            // against -180 differs by 360 and counts as equal. One axis that does not fit rejects
            // the stored list for all groups.
            if ((std::lround(degrees[axis]) - given) % 360 != 0)
                return sampled;
            AniAngle angle;
            angle.sign = stored[g * 3 + axis] < 0 ? 0 : 1;
            angle.degrees = static_cast<uint16_t>(std::abs(stored[g * 3 + axis]));
            out.push_back(angle);
        }
    }
    return out;
}

// The rest pose comes first, then the plans in the order planClips left them, numbered ones ahead.
// A later pose can thereby share a key frame already filled, and new ones take the numbers left
// over. The frame lists of unnumbered plans grow alongside their times.
bool sampleKeyFrames(const std::string& path, const Source& source, const SkinExtras& skin,
                     std::vector<ClipPlan>& plans, KeyFrames& out, std::string& error)
{
    out.keys.assign(MAX_KEYFRAMES, {});
    const std::vector<std::array<double, 3>> rest = poseAt(source, nullptr, 0.0, 0.0);
    if (!finitePose(rest)) {
        error = path + ": a joint's turn in the rest pose is not a finite number";
        return false;
    }
    out.keys[CHARACTER_REST_KEYFRAME] = roundedPose(rest, "the rest pose", out.rounding);
    if (CHARACTER_REST_KEYFRAME < static_cast<int>(skin.keyFrames.size()))
        out.keys[CHARACTER_REST_KEYFRAME] =
            storedWhereSame(out.keys[CHARACTER_REST_KEYFRAME], skin.keyFrames[CHARACTER_REST_KEYFRAME]);
    std::vector<bool> reserved(MAX_KEYFRAMES, false);
    for (const ClipPlan& plan : plans) {
        for (uint16_t frame : plan.frames)
            reserved[frame] = true;
    }
    for (ClipPlan& plan : plans) {
        const double ticksPerSecond = plan.animation == nullptr ? 1.0 : ticksPerSecondOf(*plan.animation);
        std::vector<std::array<double, 3>> previous;
        for (size_t i = 0; i < plan.times.size(); ++i) {
            std::vector<std::array<double, 3>> pose =
                poseAt(source, plan.animation, plan.times[i] * ticksPerSecond, SAME_TIME * ticksPerSecond);
            const std::string where = "clip " + std::to_string(plan.slot) + " key " + std::to_string(i);
            if (!finitePose(pose)) {
                error = path + ": " + where + ": a joint's turn is not a finite number";
                return false;
            }
            // previous starts empty for each clip: its first key is taken as it comes and later
            // ones are fitted to the key before. The finite check has to stay ahead of this call.
            if (!previous.empty())
                keepNear(pose, previous);
            previous = pose;
            std::vector<AniAngle> angles = roundedPose(pose, where, out.rounding);
            if (plan.numbered) {
                if (plan.frames[i] < skin.keyFrames.size())
                    angles = storedWhereSame(angles, skin.keyFrames[plan.frames[i]]);
                // Two clips may list one key frame. The first to reach it fixes its angles; a
                // later clip with other angles is counted for the note and does not overwrite, as
                // the first clip would then change. The rest key frame is filled beforehand, so
                // there the rest pose counts as first.
                std::vector<AniAngle>& key = out.keys[plan.frames[i]];
                if (key.empty())
                    key = angles;
                else if (!sameAngles(key, angles))
                    ++out.conflicts;
                continue;
            }
            int number = -1;
            // An equal key frame is shared before a new number is spent, the rest pose included;
            // this is what lets clips with common poses fit.
            for (size_t k = 0; k < out.keys.size() && number < 0; ++k) {
                if (!out.keys[k].empty() && sameAngles(out.keys[k], angles))
                    number = static_cast<int>(k);
            }
            for (size_t k = 0; k < out.keys.size() && number < 0; ++k) {
                if (out.keys[k].empty() && !reserved[k] && k != CHARACTER_REST_KEYFRAME)
                    number = static_cast<int>(k);
            }
            if (number < 0) {
                error = path + ": more than " + std::to_string(MAX_KEYFRAMES) +
                        " different key frames; the character holds at most that many";
                return false;
            }
            out.keys[static_cast<size_t>(number)] = angles;
            plan.frames.push_back(static_cast<uint16_t>(number));
        }
    }
    return true;
}

// How many key frames the file holds: up to the last one used (past them the
// game reads 0 degrees, so a rest pose of zeros needs none), or the exported
// file's own count when it holds every key frame used.
uint16_t keyFrameCountOf(const KeyFrames& frames, const SkinExtras& skinExtras)
{
    // Used means that angles were filled in. With clips on key frames 0 to 7 the count is 8; a
    // rest pose with any turn at key frame 35 raises it to 36. The exported count wins only when
    // it covers what is needed and is within MAX_KEYFRAMES.
    size_t needed = 0;
    for (size_t k = 0; k < frames.keys.size(); ++k) {
        bool turned = false;
        for (const AniAngle& angle : frames.keys[k])
            turned = turned || angle.degrees != 0;
        if (!frames.keys[k].empty() && (k != CHARACTER_REST_KEYFRAME || turned))
            needed = k + 1;
    }
    if (skinExtras.hasKeyFrameCount && skinExtras.keyFrameCount >= needed && skinExtras.keyFrameCount <= MAX_KEYFRAMES)
        return static_cast<uint16_t>(skinExtras.keyFrameCount);
    return static_cast<uint16_t>(needed);
}

// The chains: the file's own when they make the same tree, else one per leaf
// joint.
std::vector<uint8_t> hierarchyOf(const Source& source, const SkinExtras& skinExtras)
{
    const size_t groupCount = source.joints.size();
    std::vector<int> parent(groupCount);
    for (size_t g = 0; g < groupCount; ++g)
        parent[g] = source.joints[g].parent;
    // The file's own byte list is kept only if it describes the same parents and poses every
    // group. Otherwise, say after a joint was moved to another parent, the list built from the
    // tree is used, so that the chains match the turns poseAt took relative to those parents.
    const std::vector<uint8_t> ours = hierarchyOfTree(parent);
    if (!skinExtras.hasHierarchy)
        return ours;
    const std::vector<uint8_t>& bytes = skinExtras.hierarchy;
    std::vector<int> theirParent;
    std::vector<bool> posed;
    int fault = -1;
    if (hierarchyTree(bytes, groupCount, theirParent, posed, fault) && theirParent == parent &&
        std::find(posed.begin(), posed.end(), false) == posed.end())
        return bytes;
    return ours;
}

// The plans as the animation's clips, by slot.
std::vector<AniClip> clipsOf(const std::vector<ClipPlan>& plans)
{
    // The list reaches up to the highest slot in use: plans for slots 0 and 4 make five clips, and
    // 1 to 3 stay default ones. The plans' own order, numbered first, has no effect here.
    int highest = -1;
    for (const ClipPlan& plan : plans)
        highest = std::max(highest, plan.slot);
    std::vector<AniClip> clips(static_cast<size_t>(highest + 1));
    for (const ClipPlan& plan : plans) {
        AniClip& clip = clips[static_cast<size_t>(plan.slot)];
        clip.name = plan.name;
        clip.playSpeed = plan.playSpeed;
        clip.loopFrame = plan.loopFrame;
        clip.frames = plan.frames;
    }
    return clips;
}

// The import itself, in the reading child.
bool importCharacterHere(const std::string& path, const ClipSlots& slots, const Placement& placement,
                         TmfModel& model, AniFile& animation, std::vector<SceneMaterial>& materials,
                         std::vector<std::string>& notes, std::string& error)
{
    model = TmfModel();
    animation = AniFile();
    Assimp::Importer importer;
    SkinnedSource skinned;
    if (!readSource(path, placement, importer, skinned, error))
        return false;
    materials = skinned.materials;
    const Source& source = skinned.source;
    const GltfExtras extras = gltfExtrasOf(path);
    const size_t groupCount = source.joints.size();

    const VertexOwners owners = ownersOf(skinned.weights, skinned.vertices.size());
    if (owners.split > 0)
        notes.push_back(std::to_string(owners.split) +
                        " vertices had their weight split between joints: each went to its strongest");
    JoinedModel joined;
    if (!joinVertices(path, skinned, owners, groupCount, joined, error))
        return false;
    model.vertices = joined.vertices;
    model.indices.assign(joined.indices.begin(), joined.indices.end());
    // Uses joined.owner and not owners.owner: joining may renumber the vertices, and the groups
    // must name those in model.vertices.
    animation.groups = groupsOf(source, joined.owner);

    ClipPlans clipPlans;
    if (!planClips(path, *source.scene, source, extras, slots, clipPlans, notes, error))
        return false;
    KeyFrames frames;
    if (!sampleKeyFrames(path, source, extras.skin, clipPlans.plans, frames, error))
        return false;
    if (frames.conflicts > 0)
        notes.push_back(std::to_string(frames.conflicts) +
                        " key frames came out different in different clips: each keeps its first");

    animation.keyFrameCount = keyFrameCountOf(frames, extras.skin);
    // A key frame no clip plays has no pose to sample: an exported file's
    // own angles, else zeros.
    for (size_t k = 0; k < animation.keyFrameCount; ++k) {
        // The stored list is taken when it has three angles for each of the present groups. With a
        // joint added or removed its entries would land on the wrong groups, so the key frame
        // stays empty and is written as zeros below.
        if (frames.keys[k].empty() && k < extras.skin.keyFrames.size() &&
            extras.skin.keyFrames[k].size() == groupCount * 3) {
            for (int degrees : extras.skin.keyFrames[k]) {
                AniAngle angle;
                angle.sign = degrees < 0 ? 0 : 1;
                angle.degrees = static_cast<uint16_t>(std::abs(degrees));
                frames.keys[k].push_back(angle);
            }
        }
    }
    const AniAngle zero;
    // Turns the table over: frames.keys goes by key frame and then group, the .ani by group and
    // then key frame. Group 2's Y angle in key frame 5 moves from keys[5][7] to place 16 of that
    // group's list.
    for (size_t g = 0; g < groupCount; ++g) {
        for (size_t k = 0; k < animation.keyFrameCount; ++k) {
            for (size_t axis = 0; axis < 3; ++axis)
                animation.groups[g].angles.push_back(frames.keys[k].empty() ? zero : frames.keys[k][g * 3 + axis]);
        }
    }
    animation.hierarchy = hierarchyOf(source, extras.skin);
    animation.clips = clipsOf(clipPlans.plans);

    for (int slot : {0, 2}) {
        if (clipPlans.slotTaken.count(slot) == 0)
            notes.push_back("no animation for clip slot " + std::to_string(slot) + " (" +
                            (slot == 0 ? "stand" : "walk") + "), which the game plays");
    }
    char largest[64];
    std::snprintf(largest, sizeof largest, "%.4f", frames.rounding.largest);
    notes.push_back(std::string("largest rounding to whole degrees: ") + largest + " degrees" +
                    (frames.rounding.where.empty() ? "" : " (" + frames.rounding.where + ")"));

    // The scale: positions and pivots alike, so the turns stay the same.
    float low = INFINITY, high = -INFINITY;
    for (const ModelVertex& v : model.vertices) {
        low = std::min(low, v.position[1]);
        high = std::max(high, v.position[1]);
    }
    const double scale = scaleOf(placement, static_cast<double>(high) - low, skinned.fileUnit);
    // A factor of 0 is scaleOf's answer for a model without height when a height is asked for;
    // scaling by it would flatten everything to a point.
    if (scale == 0.0) {
        error = path + ": the model has no height to scale to --height";
        return false;
    }
    // Scaling a pivot with its mesh leaves the turn about it unchanged, so the sampled angles stay
    // as they are: with factor 2 a pivot at y = 5 moves to 10 together with the vertices around
    // it.
    if (scale != 1.0) {
        for (ModelVertex& v : model.vertices) {
            for (float& value : v.position)
                value = static_cast<float>(value * scale);
        }
        for (AniGroup& group : animation.groups) {
            for (float& value : group.pivot)
                value = static_cast<float>(value * scale);
        }
    }
    notes.insert(notes.begin(), placementSummary(placement, skinned.up, skinned.forward, skinned.fileUp,
                                                 skinned.fileUnit, scale));

    // Both as the game will read them.
    const std::vector<uint8_t> tmfBytes = writeTmf(model);
    const std::vector<uint8_t> aniBytes = writeAni(animation);
    TmfModel modelBack;
    AniFile animationBack;
    // Both files are read back from memory before success is reported. An empty .ani means that
    // writeAni refused the animation; it is handed no error string, so the message is made here,
    // whereas a failing reader fills in error itself.
    if (aniBytes.empty() || !readTmf(tmfBytes.data(), tmfBytes.size(), path.c_str(), modelBack, error) ||
        !readAni(aniBytes.data(), aniBytes.size(), path.c_str(), animationBack, error)) {
        if (aniBytes.empty())
            error = path + ": the animation breaks the format's limits";
        return false;
    }
    return true;
}

// The child's record: the .tmf and the .ani as written, then the notes, each
// a u32 length and its bytes.
void writeBlock(ByteWriter& out, const void* data, size_t size)
{
    out.writeU32(static_cast<uint32_t>(size));
    out.writeBytes(data, size);
}

bool readBlock(ByteReader& in, std::vector<uint8_t>& block)
{
    uint32_t size = 0;
    // The length is compared with what is left before block is resized, so a broken length cannot
    // ask for a huge allocation.
    if (!in.readU32(size) || !in.has(size))
        return false;
    block.resize(size);
    return in.readBytes(block.data(), size);
}

} // namespace

bool importCharacter(const std::string& path, const ClipSlots& slots, TmfModel& model, AniFile& animation,
                     std::vector<std::string>& notes, std::string& error)
{
    return importCharacter(path, slots, Placement(), model, animation, notes, error);
}

bool importCharacter(const std::string& path, const ClipSlots& slots, const Placement& placement, TmfModel& model,
                     AniFile& animation, std::vector<std::string>& notes, std::string& error)
{
    std::vector<SceneMaterial> materials;
    return importCharacter(path, slots, placement, model, animation, materials, notes, error);
}

bool importCharacter(const std::string& path, const ClipSlots& slots, const Placement& placement, TmfModel& model,
                     AniFile& animation, std::vector<SceneMaterial>& materials, std::vector<std::string>& notes,
                     std::string& error)
{
    model = TmfModel();
    animation = AniFile();
    std::error_code status;
    if (!fs::is_regular_file(path, status)) {
        error = path + ": no such file";
        return false;
    }
    // Runs in the child process, so what the caller needs has to travel in record. The order is
    // .tmf, .ani, note count, notes, materials, and the reading below has to follow it step by
    // step. A failure travels as text in fault.
    const IsolatedWork work = [&](std::vector<uint8_t>& record, std::string& fault) {
        TmfModel modelHere;
        AniFile animationHere;
        std::vector<SceneMaterial> materialsHere;
        std::vector<std::string> notesHere;
        if (!importCharacterHere(path, slots, placement, modelHere, animationHere, materialsHere, notesHere, fault))
            return false;
        ByteWriter out;
        const std::vector<uint8_t> tmf = writeTmf(modelHere);
        const std::vector<uint8_t> ani = writeAni(animationHere);
        writeBlock(out, tmf.data(), tmf.size());
        writeBlock(out, ani.data(), ani.size());
        out.writeU32(static_cast<uint32_t>(notesHere.size()));
        for (const std::string& note : notesHere)
            writeBlock(out, note.data(), note.size());
        writeSceneMaterials(out, materialsHere);
        record = out.bytes();
        return true;
    };
    std::vector<uint8_t> record;
    if (!runIsolated(path, readLimits(), work, record, error))
        return false;
    // The parent trusts nothing of it: both files go through the game's
    // own readers again.
    ByteReader in(record.data(), record.size());
    std::vector<uint8_t> tmf, ani, note;
    uint32_t noteCount = 0;
    // Each note takes at least the 4 bytes of its length, so 12 bytes left can hold 3 notes at
    // most. A larger count shows a broken record before the loop starts.
    if (!readBlock(in, tmf) || !readBlock(in, ani) || !in.readU32(noteCount) || noteCount > in.remaining() / 4) {
        error = path + ": the reader handed back a broken character";
        return false;
    }
    std::vector<std::string> notesBack;
    for (uint32_t n = 0; n < noteCount; ++n) {
        if (!readBlock(in, note)) {
            error = path + ": the reader handed back a broken character";
            return false;
        }
        notesBack.emplace_back(note.begin(), note.end());
    }
    std::vector<SceneMaterial> materialsBack;
    // Bytes left over after the last field mean that the two sides disagree about the layout, so
    // the record is refused as a whole.
    if (!readSceneMaterials(in, materialsBack) || in.remaining() != 0) {
        error = path + ": the reader handed back a broken character";
        return false;
    }
    if (!readTmf(tmf.data(), tmf.size(), path.c_str(), model, error) ||
        !readAni(ani.data(), ani.size(), path.c_str(), animation, error))
        return false;
    // The caller's notes and materials are touched only after both readers have accepted their
    // files; notes are added to, materials replaced.
    notes.insert(notes.end(), notesBack.begin(), notesBack.end());
    materials = std::move(materialsBack);
    return true;
}

namespace {

// Writes both files under temporary names, then renames both: a failure
// leaves neither half-written.
bool writeBoth(const std::string& tmfPath, const std::vector<uint8_t>& tmf, const std::string& aniPath,
               const std::vector<uint8_t>& ani, std::string& error)
{
    const std::string tmfTemporary = temporaryPathBeside(tmfPath) + "c";
    const std::string aniTemporary = temporaryPathBeside(aniPath) + "c";
    std::error_code ignored;
    // Both temporary files are complete before the first rename, so a full disk or a missing
    // folder shows up while the existing files are still in place.
    if (!writeFileReplacing(tmfTemporary, tmf, error)) {
        error = tmfPath + ": cannot be written (its folder is missing or read-only)";
        return false;
    }
    if (!writeFileReplacing(aniTemporary, ani, error)) {
        fs::remove(tmfTemporary, ignored);
        error = aniPath + ": cannot be written (its folder is missing or read-only)";
        return false;
    }
    std::error_code renameError;
    fs::rename(tmfTemporary, tmfPath, renameError);
    if (!renameError)
        fs::rename(aniTemporary, aniPath, renameError);
    if (renameError) {
        fs::remove(tmfTemporary, ignored);
        fs::remove(aniTemporary, ignored);
        error = tmfPath + ": write failed: " + renameError.message();
        return false;
    }
    return true;
}

} // namespace

int runImportCharacter(const Arguments& arguments)
{
    if (printImportHelp(arguments, HELP))
        return 0;
    Placement placement;
    ClipSlots slots;
    Arguments rest, files;
    std::string error, bad;
    // Options are peeled off in turn: takePlacement leaves the rest, takeMappings takes the --clip
    // pairs out of it, and files must then be the three paths.
    if (!takePlacement(arguments, placement, rest, error))
        return fail(error);
    // An animation is named by its name or #N: an empty name names none.
    if (!takeMappings(rest, "--clip", clipSlotOfWord, slots, files, bad) || slots.count("") > 0)
        return fail("--clip \"" + (bad.empty() && slots.count("") > 0 ? "=" : bad) +
                    "\": give NAME=SLOT, SLOT a number 0 to 9 or stand, walk, roll, start");
    if (files.size() != 3)
        return fail(std::string("import-character needs IN, OUT.tmf and OUT.ani\n") + HELP);
    const std::string& in = files[0];
    const std::string& tmfPath = files[1];
    const std::string& aniPath = files[2];
    // Names are checked before the slow read, so a mistyped output fails at once.
    if (extensionOf(tmfPath) != ".tmf")
        return fail(tmfPath + ": the model output must be a .tmf file");
    if (extensionOf(aniPath) != ".ani")
        return fail(aniPath + ": the animation output must be an .ani file");
    std::printf("reading %s\n", in.c_str());
    TmfModel model;
    AniFile animation;
    std::vector<std::string> notes;
    std::vector<SceneMaterial> materials;
    if (!importCharacter(in, slots, placement, model, animation, materials, notes, error))
        return fail(error);
    for (const std::string& note : notes)
        std::printf("note: %s\n", note.c_str());
    // The character shows one texture, NAME.png beside NAME.tmf, as a model.
    std::string png;
    if (!writeModelTexture(materials, tmfPath, png, error))
        return fail(error);
    if (!writeBoth(tmfPath, writeTmf(model), aniPath, writeAni(animation), error)) {
        std::error_code ignored;
        fs::remove(png, ignored);
        return fail(error);
    }
    std::printf("%s: %zu vertices, %zu triangles\n", tmfPath.c_str(), model.vertices.size(), model.indices.size() / 3);
    std::string clips;
    for (size_t c = 0; c < animation.clips.size(); ++c) {
        if (!animation.clips[c].frames.empty())
            clips += (clips.empty() ? "" : ", ") + clipAnimationName(static_cast<int>(c), animation.clips[c].name) +
                     " (" + std::to_string(animation.clips[c].frames.size()) + " key frames)";
    }
    std::printf("%s: %zu groups, %u key frames, clips %s\n", aniPath.c_str(), animation.groups.size(),
                animation.keyFrameCount, clips.c_str());
    return 0;
}
