// zephyro-tool export-character: the character's .tmf and .ani as one
// skinned glTF, a joint per vertex group and an animation per clip.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "assets/file_bytes.h"
#include "character_gltf.h"
#include "character_rig.h"
#include "commands.h"
#include "outside_scene.h"
#include "tool_files.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

// readSource in import_character.cpp looks the root joint up by this very name and takes it out of
// the groups. Files exported under another name would come back with the root as an extra vertex
// group.
const char* const CHARACTER_ROOT_JOINT = "zephyro-root";

namespace {

const char* const HELP =
    "usage: zephyro-tool export-character MODEL.tmf ANIM.ani OUT.gltf|OUT.glb [--texture PNG]\n"
    "\n"
    "Writes the character as one skinned mesh: a joint per vertex group at its\n"
    "pivot, parented as the hierarchy's chains say, every vertex weighted 1.0\n"
    "to its group (vertices of no group to the joint \"zephyro-root\"). Each\n"
    "clip becomes an animation named \"clipN:Name\" after its slot N, keyed at\n"
    "its key frames with the timing its play speed gives at 60 frames a second\n"
    "(and 3 samples between two, so that glTF's blending follows the game's);\n"
    "play speed, loop position and key-frame numbers are kept in the\n"
    "animation's extras. Key frame 35 is the rest pose. The model's PNG of the\n"
    "same name beside it (or --texture) is referenced. import-character\n"
    "reads it back.\n";

// Joint index of the root in the skin; group g is joint g + 1.
constexpr int ROOT_JOINT = 0;

// Filled by buildRig and read by exportCharacter. parent, posed and names are indexed by the
// group's place in AniFile::groups, owner by the model's vertex number.
struct Rig {
    std::vector<int> parent;      // per group, -1 for none
    std::vector<int> owner;       // per vertex: the group posed last, -1 for none
    std::vector<bool> posed;      // per group
    std::vector<std::string> names;
};

bool isGroupByte(uint8_t value) { return value < HIERARCHY_CHAIN; }

std::string groupLabel(const AniFile& animation, int g)
{
    return "group " + std::to_string(g) + " \"" + animation.groups[static_cast<size_t>(g)].name + "\"";
}

// Every key frame's angles as stored, signed degrees group by group: a pose
// has more than one set of turns about X, Y and Z (a half turn is +180 or
// -180), and the game blends toward the numbers, so import takes these back
// where they give the pose it finds.
Json storedKeyFrames(const AniFile& animation)
{
    // Entry k holds three numbers a group, so group g's axis a is at g * 3 + a: the Y angle of
    // group 2 is at place 7. Import expects this layout when it takes the angles back.
    Json frames = Json::array();
    for (size_t k = 0; k < animation.keyFrameCount; ++k) {
        Json angles = Json::array();
        for (const AniGroup& group : animation.groups) {
            for (size_t axis = 0; axis < 3; ++axis) {
                const AniAngle& angle = group.angles[k * 3 + axis];
                // The stored sign 0 means minus: sign 0 with 90 degrees gives -90.
                angles.push_back(angle.sign == 0 ? -static_cast<int>(angle.degrees) : static_cast<int>(angle.degrees));
            }
        }
        frames.push_back(angles);
    }
    return frames;
}

// The hierarchy as a tree, and which group poses each vertex last.
bool buildRig(const AniFile& animation, size_t vertexCount, const std::string& aniName, Rig& rig,
              std::vector<std::string>& notes, std::string& error)
{
    // The parents must come out as one tree because a glTF node has a single parent. The groups'
    // vertex indices are used unchecked below, so exportCharacter compares them with the vertex
    // count before it calls this.
    const size_t groupCount = animation.groups.size();
    int fault = -1;
    if (!hierarchyTree(animation.hierarchy, groupCount, rig.parent, rig.posed, fault)) {
        error = aniName + ": the chain that poses " + groupLabel(animation, fault) +
                " lists other ancestors than its parent's chain; glTF joints need one tree";
        return false;
    }
    rig.owner.assign(vertexCount, -1);
    // Walks the hierarchy in posing order and lets later groups overwrite earlier ones. With a
    // vertex in groups 2 and 5 and a hierarchy that names 2 first and 5 last, the owner ends as 5.
    // A vertex that no posed group lists keeps -1.
    for (uint8_t byte : animation.hierarchy) {
        if (isGroupByte(byte) && byte < groupCount) {
            for (uint16_t v : animation.groups[byte].vertexIndices)
                rig.owner[v] = byte;
        }
    }
    std::vector<int> memberships(vertexCount, 0);
    for (const AniGroup& group : animation.groups) {
        for (uint16_t v : group.vertexIndices)
            ++memberships[v];
    }
    size_t shared = 0, unposed = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        shared += memberships[v] > 1 ? 1 : 0;
        unposed += memberships[v] > 0 && rig.owner[v] < 0 ? 1 : 0;
    }
    if (shared > 0)
        notes.push_back(std::to_string(shared) +
                        " vertices are in several groups: each is weighted to the group posed last");
    if (unposed > 0)
        notes.push_back(std::to_string(unposed) +
                        " vertices are only in groups the hierarchy never poses: weighted to the root");
    // Joint names find the joints again on import, so they must differ.
    std::set<std::string> used{CHARACTER_ROOT_JOINT};
    // The set starts with the root joint's name, so a group that bears it is renamed too: as group
    // 3 it becomes group3. Without that, import would take the group for the root and drop it.
    // Names are pushed in group order, which lets exportCharacter use names[g] for node 2 + g.
    for (size_t g = 0; g < groupCount; ++g) {
        std::string name = animation.groups[g].name;
        if (name.empty() || used.count(name) > 0) {
            name = "group" + std::to_string(g);
            notes.push_back(groupLabel(animation, static_cast<int>(g)) + " is named " + name +
                            " (joint names must be unique)");
        }
        used.insert(name);
        rig.names.push_back(name);
    }
    return true;
}

// Radians of group g at key frame k as the game reads them (0 past the file).
float storedRadians(const AniFile& animation, size_t g, size_t k, int axis)
{
    // A clip may list a key frame at or past the file's count, and the rest key frame may lie
    // there too. Such a frame counts as unturned instead of being read beyond the angles.
    if (k >= animation.keyFrameCount)
        return 0.0f;
    return aniAngleRadians(animation.groups[g].angles[k * 3 + static_cast<size_t>(axis)]);
}

// Collects the binary buffer and the JSON that describes it. Data is only appended, so the indices
// addView and addAccessor return stay valid and go straight into the document. exportCharacter
// copies views and accessors into it after the last addition.
struct GltfBuilder {
    std::vector<uint8_t> buffer;
    Json views = Json::array();
    Json accessors = Json::array();

    int addView(const void* data, size_t size, int target)
    {
        // Each view starts on a multiple of 4, which suits the 4-byte floats: after 6 bytes of
        // indices two zero bytes go in and the next view starts at 8. The padding comes before
        // byteOffset is taken, and it belongs to no view.
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        Json view = {{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", size}};
        if (target != 0)
            view["target"] = target;
        buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        views.push_back(view);
        return static_cast<int>(views.size() - 1);
    }

    int addAccessor(const void* data, size_t size, int target, int componentType, size_t count, const char* type,
                    Json bounds = Json())
    {
        Json accessor = {{"bufferView", addView(data, size, target)},
                         {"componentType", componentType},
                         {"count", count},
                         {"type", type}};
        // bounds is a pair of arrays, the lowest values and the highest. glTF demands them for
        // POSITION and for animation input times; the other accessors pass nothing and get no min
        // or max.
        if (!bounds.is_null()) {
            accessor["min"] = bounds[0];
            accessor["max"] = bounds[1];
        }
        accessors.push_back(accessor);
        return static_cast<int>(accessors.size() - 1);
    }
};

Json floatArray(const float* values, int count)
{
    Json array = Json::array();
    for (int i = 0; i < count; ++i)
        array.push_back(values[i]);
    return array;
}

Json quaternionJson(const Quaternion& q)
{
    const float values[4] = {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
                             static_cast<float>(q.w)};
    return floatArray(values, 4);
}

// One animation: samples at every listed position and between it and the
// next (the last blends into the loop position), the game's Euler blend
// turned into a quaternion at each.
Json clipAnimation(const AniFile& animation, size_t c, GltfBuilder& gltf)
{
    // Needs a clip with at least one key frame, since the first and last of the times are read
    // below; exportCharacter skips empty clips. The result refers to accessors added to gltf here,
    // so it belongs to that builder's document.
    const AniClip& clip = animation.clips[c];
    const size_t n = clip.frames.size();
    const double step = secondsPerKeyFrame(clip.playSpeed);
    struct Sample {
        size_t from, to;
        float t;
        float time;
    };
    std::vector<Sample> samples;
    for (size_t i = 0; i < n; ++i) {
        // from and to are places in clip.frames, not key frame numbers. With 3 frames and
        // loopFrame 1 the steps are 0 to 1, 1 to 2 and 2 to 1, so the way back into the loop is
        // sampled as well.
        const size_t next = i + 1 < n ? i + 1 : clip.loopFrame;
        const int count = n > 1 ? CHARACTER_SAMPLES_PER_STEP : 1;
        for (int s = 0; s < count; ++s) {
            // With four samples a step and play speed 8, so 0.5 seconds a step, sample s = 2 of
            // step 1 has t = 0.5 and lies at 1.5 * 0.5 = 0.75 seconds. A clip of one frame gets a
            // single sample at time 0.
            const float t = static_cast<float>(s) / static_cast<float>(CHARACTER_SAMPLES_PER_STEP);
            samples.push_back({i, next, t, static_cast<float>((static_cast<double>(i) + t) * step)});
        }
    }
    // The closing sample ends the way back to the loop position. Two frames at four samples a step
    // thus give 9 samples, the last at 2 * step; a single frame has no way back to show.
    if (n > 1)
        samples.push_back({clip.loopFrame, clip.loopFrame, 0.0f, static_cast<float>(static_cast<double>(n) * step)});

    std::vector<float> times;
    for (const Sample& sample : samples)
        times.push_back(sample.time);
    const Json bounds = Json::array({Json::array({times.front()}), Json::array({times.back()})});
    const int input = gltf.addAccessor(times.data(), times.size() * 4, 0, 5126, times.size(), "SCALAR", bounds);

    Json samplers = Json::array();
    Json channels = Json::array();
    for (size_t g = 0; g < animation.groups.size(); ++g) {
        std::vector<float> rotations;
        Quaternion previous;
        for (size_t k = 0; k < samples.size(); ++k) {
            const Sample& sample = samples[k];
            const size_t a = clip.frames[sample.from];
            const size_t b = clip.frames[sample.to];
            // The blend runs on the three angles and not on quaternions: from 10 to 50 degrees at
            // t = 0.25 the angle is 20. Blending quaternions instead would follow another path
            // when several axes turn.
            float angles[3];
            for (int axis = 0; axis < 3; ++axis)
                angles[axis] = (1.0f - sample.t) * storedRadians(animation, g, a, axis) +
                               sample.t * storedRadians(animation, g, b, axis);
            Quaternion q = outsideRotationOfGameAngles(angles[0], angles[1], angles[2]);
            // The nearer of q and -q, so that glTF blends the short way.
            if (k > 0 && q.x * previous.x + q.y * previous.y + q.z * previous.z + q.w * previous.w < 0.0)
                q = {-q.x, -q.y, -q.z, -q.w};
            previous = q;
            rotations.insert(rotations.end(), {static_cast<float>(q.x), static_cast<float>(q.y),
                                               static_cast<float>(q.z), static_cast<float>(q.w)});
        }
        const int output =
            gltf.addAccessor(rotations.data(), rotations.size() * 4, 0, 5126, samples.size(), "VEC4");
        samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        // Node 2 + g is group g because exportCharacter pushes the mesh node, the root joint and
        // then the groups in order. samplers.size() - 1 is the sampler just added.
        channels.push_back({{"sampler", samplers.size() - 1},
                            {"target", {{"node", 2 + g}, {"path", "rotation"}}}});
    }
    return {{"name", clipAnimationName(static_cast<int>(c), clip.name)},
            {"samplers", samplers},
            {"channels", channels},
            {"extras",
             {{"slot", c},
              {"clipName", clip.name},
              {"playSpeed", clip.playSpeed},
              {"loopFrame", clip.loopFrame},
              {"frames", clip.frames}}}};
}

void noteUnexportedKeyFrames(const AniFile& animation, std::vector<std::string>& notes)
{
    // Marks what the clips list, then gathers the unlisted key frames in which some group is
    // turned. Key frames of zeros alone are passed over, and so is the rest key frame, which the
    // joints' own rotations carry. Listed numbers past the file's count have no angles to mark.
    std::vector<bool> listed(animation.keyFrameCount, false);
    for (const AniClip& clip : animation.clips) {
        for (uint16_t frame : clip.frames) {
            if (frame < listed.size())
                listed[frame] = true;
        }
    }
    std::string lost;
    for (size_t k = 0; k < listed.size(); ++k) {
        if (listed[k] || k == CHARACTER_REST_KEYFRAME)
            continue;
        bool turned = false;
        for (const AniGroup& group : animation.groups) {
            for (int axis = 0; axis < 3; ++axis)
                turned = turned || group.angles[k * 3 + static_cast<size_t>(axis)].degrees != 0;
        }
        if (turned)
            lost += (lost.empty() ? "" : ", ") + std::to_string(k);
    }
    if (!lost.empty())
        notes.push_back("key frames " + lost + " are in no clip: not exported (they come back as 0 degrees)");
}

} // namespace

double secondsPerKeyFrame(int playSpeed)
{
    // Speed 8 gives 240 / 480 = 0.5 seconds a key frame, speed 240 a sixtieth of a second. Speed 0
    // would divide by zero and gets one second instead. import_character.cpp times exported clips
    // with this same function, so a change here shifts where it samples files already exported.
    return playSpeed > 0 ? 240.0 / (static_cast<double>(playSpeed) * 60.0) : 1.0;
}

bool exportCharacter(const TmfModel& model, const AniFile& animation, const std::string& modelName,
                     const std::string& textureUri, const std::string& out, std::vector<std::string>& notes,
                     std::string& error)
{
    // Has to come before buildRig, which uses these indices to address its per-vertex arrays. An
    // animation made for a larger model is refused here, naming the first vertex that does not
    // exist.
    for (size_t g = 0; g < animation.groups.size(); ++g) {
        for (uint16_t index : animation.groups[g].vertexIndices) {
            if (index >= model.vertices.size()) {
                error = "the animation's " + groupLabel(animation, static_cast<int>(g)) + " moves vertex " +
                        std::to_string(index) + " but the model has " + std::to_string(model.vertices.size()) +
                        " vertices";
                return false;
            }
        }
    }
    if (model.indices.size() < 3) {
        error = "the model holds no triangle";
        return false;
    }
    Rig rig;
    if (!buildRig(animation, model.vertices.size(), "the animation", rig, notes, error))
        return false;
    noteUnexportedKeyFrames(animation, notes);

    GltfBuilder gltf;
    // The mesh, in the outside frame as export writes it.
    std::vector<float> positions, normals, texCoords, weights;
    std::vector<uint8_t> joints;
    float low[3] = {}, high[3] = {};
    for (size_t i = 0; i < model.vertices.size(); ++i) {
        // vertexToOutside converts position and normal; the texture coordinates are taken
        // unchanged from the model's vertex. low and high start from the first vertex, because
        // zeros would give false bounds for a model that lies wholly on one side of the origin.
        const ModelVertex v = vertexToOutside(model.vertices[i]);
        for (int k = 0; k < 3; ++k) {
            positions.push_back(v.position[k]);
            normals.push_back(v.normal[k]);
            low[k] = i == 0 ? v.position[k] : std::min(low[k], v.position[k]);
            high[k] = i == 0 ? v.position[k] : std::max(high[k], v.position[k]);
        }
        texCoords.push_back(model.vertices[i].texCoord[0]);
        texCoords.push_back(model.vertices[i].texCoord[1]);
        // A vertex carries four joints and four weights, so three of each stay unused. Adding 1
        // moves owner -1 to joint 0, the root, and group 4 to joint 5.
        joints.insert(joints.end(), {static_cast<uint8_t>(rig.owner[i] + 1), 0, 0, 0});
        weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
    std::vector<uint16_t> indices;
    // The mirrored z turns triangles over, so the last two corners swap: 0, 1, 2 becomes 0, 2, 1.
    // One or two indices left over at the end make no triangle and are dropped.
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3)
        indices.insert(indices.end(), {model.indices[t], model.indices[t + 2], model.indices[t + 1]});
    const size_t count = model.vertices.size();
    const Json bounds = Json::array({floatArray(low, 3), floatArray(high, 3)});
    Json attributes = {
        {"POSITION", gltf.addAccessor(positions.data(), positions.size() * 4, 34962, 5126, count, "VEC3", bounds)},
        {"NORMAL", gltf.addAccessor(normals.data(), normals.size() * 4, 34962, 5126, count, "VEC3")},
        {"TEXCOORD_0", gltf.addAccessor(texCoords.data(), texCoords.size() * 4, 34962, 5126, count, "VEC2")},
        {"JOINTS_0", gltf.addAccessor(joints.data(), joints.size(), 34962, 5121, count, "VEC4")},
        {"WEIGHTS_0", gltf.addAccessor(weights.data(), weights.size() * 4, 34962, 5126, count, "VEC4")},
    };
    const int indexAccessor =
        gltf.addAccessor(indices.data(), indices.size() * 2, 34963, 5123, indices.size(), "SCALAR");

    // Joints: node 1 the root, node 2 + g group g, each at its pivot.
    const size_t groupCount = animation.groups.size();
    std::vector<float> inverseBind;
    // The bind pose has the joints at their pivots without any turn, so the inverse is a plain
    // shift by minus the pivot, held in elements 12 to 14 of a column-major matrix. The root goes
    // first and the groups follow, the same order as skinJoints.
    const auto addInverseBind = [&](const float pivot[3]) {
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m[12] = -pivot[0];
        m[13] = -pivot[1];
        m[14] = -pivot[2];
        inverseBind.insert(inverseBind.end(), m, m + 16);
    };
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    addInverseBind(origin);
    std::vector<std::array<float, 3>> pivots(groupCount);
    for (size_t g = 0; g < groupCount; ++g) {
        const float* p = animation.groups[g].pivot;
        // Pivots are mirrored in z as the vertices are; otherwise the joints would turn about
        // points on the wrong side of the mesh.
        pivots[g] = {p[0], p[1], mirrorAxis(p[2])};
        addInverseBind(pivots[g].data());
    }
    Json nodes = Json::array();
    nodes.push_back({{"name", modelName}, {"mesh", 0}, {"skin", 0}});
    Json rootChildren = Json::array();
    std::vector<Json> children(groupCount, Json::array());
    for (size_t g = 0; g < groupCount; ++g) {
        if (rig.parent[g] < 0)
            rootChildren.push_back(2 + g);
        else
            children[static_cast<size_t>(rig.parent[g])].push_back(2 + g);
    }
    Json root = {{"name", CHARACTER_ROOT_JOINT}};
    if (!rootChildren.empty())
        root["children"] = rootChildren;
    nodes.push_back(root);
    Json skinJoints = Json::array({1});
    for (size_t g = 0; g < groupCount; ++g) {
        const int parent = rig.parent[g];
        float translation[3];
        // A node's translation is relative to its parent: a pivot at y = 10 under a parent at y =
        // 7 gives 3. Groups without a parent hang from the root, which sits at the origin, so
        // their pivot is taken whole.
        for (int k = 0; k < 3; ++k)
            translation[k] = pivots[g][static_cast<size_t>(k)] - (parent < 0 ? 0.0f : pivots[static_cast<size_t>(parent)][static_cast<size_t>(k)]);
        // The rest turn lives in the node's rotation and not in the inverse bind matrix, so the
        // mesh data stays in the unturned pose and import can read the rest pose from the nodes.
        const Quaternion rest = outsideRotationOfGameAngles(storedRadians(animation, g, CHARACTER_REST_KEYFRAME, 0),
                                                            storedRadians(animation, g, CHARACTER_REST_KEYFRAME, 1),
                                                            storedRadians(animation, g, CHARACTER_REST_KEYFRAME, 2));
        Json node = {{"name", rig.names[g]}, {"translation", floatArray(translation, 3)},
                     {"rotation", quaternionJson(rest)}};
        if (!children[g].empty())
            node["children"] = children[g];
        nodes.push_back(node);
        skinJoints.push_back(2 + g);
    }
    const int inverseBindAccessor =
        gltf.addAccessor(inverseBind.data(), inverseBind.size() * 4, 0, 5126, groupCount + 1, "MAT4");

    Json animations = Json::array();
    // Clips without key frames are skipped, and the others keep their slot number through c, which
    // goes into the animation's name and extras.
    for (size_t c = 0; c < animation.clips.size(); ++c) {
        if (!animation.clips[c].frames.empty())
            animations.push_back(clipAnimation(animation, c, gltf));
    }

    Json material = {{"name", modelName}, {"pbrMetallicRoughness", {{"metallicFactor", 0}}}};
    Json document = {
        {"asset", {{"version", "2.0"}, {"generator", "zephyro-tool export-character"}}},
        {"scene", 0},
        {"scenes", Json::array({{{"nodes", Json::array({0, 1})}}})},
        {"nodes", nodes},
        {"meshes", Json::array({{{"name", modelName},
                                 {"primitives", Json::array({{{"attributes", attributes},
                                                               {"indices", indexAccessor},
                                                               {"material", 0},
                                                               {"mode", 4}}})}}})},
        {"skins", Json::array({{{"name", modelName},
                                {"joints", skinJoints},
                                {"skeleton", 1},
                                {"inverseBindMatrices", inverseBindAccessor},
                                {"extras", {{"keyFrameCount", animation.keyFrameCount},
                                            {"hierarchy", animation.hierarchy},
                                            {"keyFrames", storedKeyFrames(animation)}}}}})},
    };
    // The texture entry has to be set before material goes into the document below, since the
    // document takes a copy.
    if (!textureUri.empty()) {
        material["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
        document["textures"] = Json::array({{{"source", 0}}});
        document["images"] = Json::array({{{"uri", uriOf(textureUri)}}});
    }
    document["materials"] = Json::array({material});
    if (!animations.empty())
        document["animations"] = animations;
    while (gltf.buffer.size() % 4 != 0)
        gltf.buffer.push_back(0);
    // Copied this late because the mesh, the bind matrices and the clips have all added to them by
    // now.
    document["accessors"] = gltf.accessors;
    document["bufferViews"] = gltf.views;

    const fs::path target(out);
    // A .glb carries the buffer inside, so its buffer entry has no uri. A .gltf names a .bin in
    // its own folder by file name alone, so the two can be moved together.
    const bool binary = extensionOf(out) == ".glb";
    Json buffer = {{"byteLength", gltf.buffer.size()}};
    const std::string binName = target.stem().string() + ".bin";
    if (!binary)
        buffer["uri"] = uriOf(binName);
    document["buffers"] = Json::array({buffer});
    const std::string json = document.dump();
    if (binary)
        return writeFileReplacing(out, glbBytes(json, gltf.buffer), error);
    const std::string text = json + "\n";
    // The .bin goes first: when it fails, && stops before the .gltf is written, and no new .gltf
    // refers to data that was not saved.
    return writeFileReplacing((target.parent_path() / binName).string(), gltf.buffer, error) &&
           writeFileReplacing(out, std::vector<uint8_t>(text.begin(), text.end()), error);
}

int runExportCharacter(const Arguments& arguments)
{
    if (wantsHelp(arguments)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    std::vector<std::string> files;
    std::string texture;
    if (!takeOption(arguments, "--texture", texture, files))
        return fail(std::string("--texture needs a value\n") + HELP);
    if (files.size() != 3)
        return fail(std::string("export-character needs MODEL.tmf, ANIM.ani and OUT\n") + HELP);
    const std::string& modelPath = files[0];
    const std::string& animationPath = files[1];
    const std::string& out = files[2];
    const std::string extension = extensionOf(out);
    if (extension != ".gltf" && extension != ".glb")
        return fail(out + ": the output must be .gltf or .glb");
    std::vector<uint8_t> bytes;
    std::string error;
    TmfModel model;
    if (!readFileBytes(modelPath, bytes, error) || !readTmf(bytes.data(), bytes.size(), modelPath.c_str(), model, error))
        return fail(error);
    AniFile animation;
    if (!readFileBytes(animationPath, bytes, error) ||
        !readAni(bytes.data(), bytes.size(), animationPath.c_str(), animation, error))
        return fail(error);
    std::printf("read %s: %zu vertices, %zu triangles\n", modelPath.c_str(), model.vertices.size(),
                model.indices.size() / 3);
    std::printf("read %s: %zu groups, %u key frames, %zu clips\n", animationPath.c_str(), animation.groups.size(),
                animation.keyFrameCount, animation.clips.size());

    fs::path png = texture.empty() ? fs::path(modelPath).replace_extension(".png") : fs::path(texture);
    std::error_code status;
    // A texture the user names must exist; the model's own .png is optional, and without it the
    // character is written untextured.
    if (!texture.empty() && !fs::is_regular_file(png, status))
        return fail(texture + ": no such texture");
    const std::string uri = fs::is_regular_file(png, status) ? textureUri(png, out) : std::string();

    std::vector<std::string> notes;
    if (!exportCharacter(model, animation, fs::path(modelPath).stem().string(), uri, out, notes, error))
        return fail(animationPath + " with " + modelPath + ": " + error);
    for (const std::string& note : notes)
        std::printf("note: %s\n", note.c_str());
    std::string clips;
    for (size_t c = 0; c < animation.clips.size(); ++c) {
        if (!animation.clips[c].frames.empty())
            clips += (clips.empty() ? "" : ", ") + clipAnimationName(static_cast<int>(c), animation.clips[c].name);
    }
    std::printf("%s: %zu joints (root and %zu groups), animations %s%s\n", out.c_str(), animation.groups.size() + 1,
                animation.groups.size(), clips.empty() ? "none" : clips.c_str(),
                uri.empty() ? ", no texture" : (", texture " + uri).c_str());
    return 0;
}
