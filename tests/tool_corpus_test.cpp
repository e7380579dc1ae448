// A corpus of outside files of our own: written here by hand and through
// Assimp's exporters, then broken on purpose (cut short, indices past the
// end, NaN and inf, empty and numeric names, huge counts, a skin without
// inverse bind matrices, a node list with a null entry). Every import runs
// on each: it ends with status 0 and a sane file, or status 1 and a message
// naming the file, never a crash, a hang or a half-written file.
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include "assets/ani.h"
#include "assets/file_bytes.h"
#include "assets/lmf.h"
#include "assets/tmf.h"
#include "assets/image_decode.h"
#include "assets/png_write.h"
#include "character_gltf.h"
#include "placement.h"
#include "toolkit.h"
#include "outside_scene.h"
#include "tool_fbx_export.h"
#include "tool_fixture.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// is complete when a child process opens it. Binary mode keeps "\n" as one byte, so cut lengths
// and byte counts come out the same everywhere.
void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// As in writeText, the temporary stream closes before the function returns. An empty vector still
// creates a file, of zero length.
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error, so callers find out when they
// decode or parse the result.
std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Five vertices make three triangles: a 10 by 10 square on the ground out of two, and one standing
// 5 high along its far edge at z = -10. The info test counts on exactly three triangles and on the
// material name Stone.
const char* const TRIANGLES_OBJ = "mtllib tri.mtl\n"
                                  "o Tri\n"
                                  "v 0 0 0\nv 10 0 0\nv 10 0 -10\nv 0 0 -10\nv 0 5 -10\n"
                                  "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                  "usemtl Stone\n"
                                  "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\nf 4/4 3/3 5/1\n";

// A glTF of our own as JSON and one buffer, built up by the cases.
struct Gltf {
    // The document without its "buffers" entry, which glb() fills in once the final size is known.
    // Cases edit it freely between makeGltf and glb() to break one thing at a time.
    Json json;
    // The binary data that the byte offsets in "bufferViews" point into. Cases that spoil a number
    // write straight into it, at an offset read back from the JSON.
    std::vector<uint8_t> buffer;

    // Appends `size` bytes and describes them with a new buffer view and a new accessor over it,
    // then returns the accessor's index. `size` counts bytes and `count` elements: twelve uint16_t
    // indices are 24 bytes with count 12. As one view is made for each accessor, both indices run
    // in step until a caller erases an accessor.
    int add(const void* data, size_t size, int componentType, size_t count, const char* type)
    {
        // Accessor data has to start at a multiple of its component's size, and 4 serves the
        // floats as well as the shorts. PNG bytes can have any length, so data added after them
        // would otherwise start off the grid: 70 bytes so far get two zeros and the next view
        // starts at 72.
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        // Taken after the padding, so the offset names the first byte of the new data and not the
        // filler.
        const size_t offset = buffer.size();
        buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
        Json accessor = {{"bufferView", json["bufferViews"].size() - 1},
                         {"componentType", componentType},
                         {"count", count},
                         {"type", type}};
        json["accessors"].push_back(accessor);
        return static_cast<int>(json["accessors"].size() - 1);
    }

    // Turns the current state into the bytes of a .glb. It changes the object: the buffer is
    // padded to a multiple of 4 and "buffers" is replaced as a whole, so a "uri" set on the buffer
    // has to be added after this call, not before. Calling it again gives the same bytes if
    // nothing was edited in between.
    std::vector<uint8_t> glb()
    {
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        // Json::array is spelled out so that a single entry stays a list of one; bare nested
        // braces can be read by the library as an object or as the element itself.
        json["buffers"] = Json::array({{{"byteLength", buffer.size()}}});
        return glbBytes(json.dump(), buffer);
    }
};

// Two triangles on the ground, or an arm of two joints bending at the
// elbow: `keys` key times of a turn (none: no animation), named `name`.
Gltf makeGltf(bool skinned, int keys, const Json& name, bool inverseBind = true)
{
    Gltf g;
    g.json["asset"] = {{"version", "2.0"}};
    // Six corners in rows of two at y = 0, 2 and 4, one unit wide, all at z = 0. The total height
    // of 4 and the elbow row at 2 are what the scale and pivot tests reckon with.
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0, 0, 4, 0, 1, 4, 0};
    // Four triangles, two below the elbow row and two above it, counter-clockwise seen from +z.
    // Vertices 2 and 3 of the middle row are shared by both halves.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3, 3, 2, 5, 3, 5, 4};
    // The order of the add calls is relied on by the corpus: positions become accessor 0 at byte 0
    // of the buffer and indices become buffer view 1. Cases reach for them by these numbers, so a
    // new array belongs after them. The component type follows the C++ array: 5126 for float, 5123
    // for uint16_t, 5121 for uint8_t.
    const int position = g.add(positions, sizeof positions, 5126, 6, "VEC3");
    g.json["accessors"][position]["min"] = {0, 0, 0};
    g.json["accessors"][position]["max"] = {1, 4, 0};
    const int index = g.add(indices, sizeof indices, 5123, 12, "SCALAR");
    const float uvs[] = {0, 1, 1, 1, 1, 0.5f, 0, 0.5f, 0, 0, 1, 0};
    const int uv = g.add(uvs, sizeof uvs, 5126, 6, "VEC2");
    Json primitive = {{"attributes", {{"POSITION", position}, {"TEXCOORD_0", uv}}}, {"indices", index}, {"material", 0}};
    g.json["materials"] = Json::array({{{"name", "Skin"}}});
    Json meshNode = {{"name", "Body"}, {"mesh", 0}};
    g.json["nodes"] = Json::array();
    // Skinned files have the nodes 0 Body, 1 Shoulder and 2 Elbow, with Body and Shoulder as scene
    // roots and Elbow under Shoulder. The cases that edit "children" or add a parent node use
    // these numbers.
    if (skinned) {
        // Four joint numbers for each vertex, of which just the first has weight. They index the
        // skin's "joints" list, not the nodes: 0 is node 1 (Shoulder) and 1 is node 2 (Elbow).
        // Vertices 0 to 2 follow the shoulder and 3 to 5 the elbow, so the middle row is split,
        // and vertex 3 lies exactly on the elbow's pivot.
        const uint8_t joints[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        const float weights[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        primitive["attributes"]["JOINTS_0"] = g.add(joints, sizeof joints, 5121, 6, "VEC4");
        primitive["attributes"]["WEIGHTS_0"] = g.add(weights, sizeof weights, 5126, 6, "VEC4");
        meshNode["skin"] = 0;
        Json skin = {{"joints", {1, 2}}};
        // Without the matrices the skin is still written with its joints; the corpus uses that to
        // provoke the refusal that names skin 0.
        if (inverseBind) {
            // Two matrices in column order, so the translation sits in elements 12 to 14. The
            // first is the identity for the shoulder at the origin; the second moves by -2 in y,
            // which undoes the elbow's translation of (0, 2, 0) and puts the rest pose back onto
            // the mesh.
            const float bind[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1};
            skin["inverseBindMatrices"] = g.add(bind, sizeof bind, 5126, 2, "MAT4");
        }
        g.json["skins"] = Json::array({skin});
        g.json["nodes"].push_back(meshNode);
        g.json["nodes"].push_back({{"name", "Shoulder"}, {"children", {2}}});
        g.json["nodes"].push_back({{"name", "Elbow"}, {"translation", {0, 2, 0}}});
        g.json["scenes"] = Json::array({{{"nodes", {0, 1}}}});
        // With zero keys no "animations" entry is written at all, which is a different case from
        // an animation that has no keys.
        if (keys > 0) {
            std::vector<float> times, turns;
            for (int k = 0; k < keys; ++k) {
                // Keys are a sixteenth of a second apart, which a float holds exactly. Four keys
                // end at 3 / 16 = 0.1875 s, the length the info test looks for, and 300 keys end
                // at 299 / 16 = 18.6875 s.
                times.push_back(static_cast<float>(k) / 16.0f);
                // A quaternion takes half the angle. The turn about z grows by 0.2 radians a key
                // and starts again after eight: key 3 turns 0.6, so half is 0.3, and key 8 is back
                // at 0.
                const double half = 0.5 * (k % 8) * 0.2;
                const float q[4] = {0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))};
                turns.insert(turns.end(), q, q + 4);
            }
            // The key times go in first and the turns second, so the turns are the last accessor
            // of the file. The corpus finds them through accessors.back() when it spoils a key.
            const int input = g.add(times.data(), times.size() * 4, 5126, times.size(), "SCALAR");
            g.json["accessors"][input]["min"] = {times.front()};
            g.json["accessors"][input]["max"] = {times.back()};
            const int output = g.add(turns.data(), turns.size() * 4, 5126, times.size(), "VEC4");
            g.json["animations"] = Json::array(
                {{{"name", name},
                  {"samplers", Json::array({{{"input", input}, {"output", output}, {"interpolation", "LINEAR"}}})},
                  {"channels", Json::array({{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}})}}});
        }
    } else {
        g.json["nodes"].push_back(meshNode);
        g.json["scenes"] = Json::array({{{"nodes", {0}}}});
    }
    // Written last because `primitive` gathers its joint and weight attributes in the skinned
    // branch, and the array takes a copy of it.
    g.json["meshes"] = Json::array({{{"name", "Body"}, {"primitives", Json::array({primitive})}}});
    g.json["scene"] = 0;
    return g;
}

// Every file of the corpus, written into `folder`: the sound ones first.
std::vector<fs::path> writeCorpus(const fs::path& folder)
{
    std::vector<fs::path> files;
    // Writes the file and puts it on the list to be imported. Companion files such as tri.mtl go
    // through writeText directly, so that they lie beside their model without being imported
    // themselves.
    const auto text = [&](const std::string& name, const std::string& content) {
        writeText(folder / name, content);
        files.push_back(folder / name);
    };
    const auto bytes = [&](const std::string& name, const std::vector<uint8_t>& content) {
        writeBytes(folder / name, content);
        files.push_back(folder / name);
    };
    writeText(folder / "tri.mtl", "newmtl Stone\nKd 1 1 1\nmap_Kd stone.png\n");
    text("tri.obj", TRIANGLES_OBJ);
    bytes("ground.glb", makeGltf(false, 0, "").glb());
    bytes("arm.glb", makeGltf(true, 4, "").glb());
    bytes("arm-rest.glb", makeGltf(true, 0, "").glb());
    text("one.raw", "Tri\n0 0 0 1 0 0 1 0 1\n1 0 0 1 0 1 0 0 1\n");
    text("tri.stl", "solid t\nfacet normal 0 1 0\nouter loop\nvertex 0 0 0\nvertex 0 0 1\nvertex 1 0 0\n"
                    "endloop\nendfacet\nendsolid t\n");
    text("tri.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                    "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
                    "0 0 0\n1 0 0\n1 0 1\n3 0 2 1\n");
    // Through Assimp's exporters.
    const std::pair<const char*, const char*> exports[] = {
        {"collada", "dae"}, {"stlb", "stl"}, {"plyb", "ply"}, {"fbxa", "fbx"}, {"x", "x"}, {"3ds", "3ds"},
        {"glb2", "glb"}};
    for (const fs::path& source : {folder / "tri.obj", folder / "arm.glb"}) {
        Assimp::Importer importer;
        // Flags of 0 ask Assimp for no post-processing, so the exporters get the scene much as it
        // was read. The scene belongs to the importer and goes with it at the end of the loop
        // turn.
        const aiScene* scene = importer.ReadFile(source.string(), 0);
        // An EXPECT with a `continue` instead of an ASSERT, because GoogleTest's ASSERT macros
        // return without a value and this function returns the list.
        EXPECT_NE(scene, nullptr) << source << ": " << importer.GetErrorString();
        if (scene == nullptr)
            continue;
        for (const auto& [format, extension] : exports) {
            // The format is part of the name, as in tri-stlb.stl or arm-fbxa.fbx, so an export
            // cannot overwrite the handwritten tri.stl, and the table of expected results can
            // refer to it.
            const fs::path out =
                folder / (source.stem().string() + "-" + format + "." + extension);
            Assimp::Exporter exporter;
            // A format that cannot take the scene is left out and is no failure here. The count
            // checked by the test that uses the corpus notices when too many drop out.
            if (exporter.Export(scene, format, out.string()) == AI_SUCCESS)
                files.push_back(out);
        }
    }
    // Fixed before the cutting starts, since the loop appends to the same list: without it the
    // cuts would be cut again without end. The loop goes by index because push_back may move the
    // elements.
    const size_t sound = files.size();

    // Broken on purpose. Cut short, each sound file at a half and at 16 bytes.
    for (size_t i = 0; i < sound; ++i) {
        const std::vector<uint8_t> whole = readBytes(files[i]);
        // The half usually ends in the middle of the data and the 16 bytes inside a header or the
        // first lines. The minimum keeps the second length within files shorter than 16 bytes.
        for (size_t keep : {whole.size() / 2, std::min<size_t>(16, whole.size())}) {
            // The length goes in front and the whole file name follows, so the two cuts of a file
            // stay apart and the extension still tells the format: cut16-tri.obj.
            const fs::path cut = folder / ("cut" + std::to_string(keep) + "-" + files[i].filename().string());
            writeBytes(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(keep)));
            files.push_back(cut);
        }
    }
    // The first face is sound and the second names vertex 99 of three, so a reader gets past good
    // data before it meets the bad index.
    text("past-end.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\nf 1 2 99\n");
    text("nan.obj", "v 0 0 0\nv nan 0 0\nv 1 0 1\nf 1 2 3\n");
    text("inf.obj", "v 0 0 0\nv inf 0 0\nv 1 0 -inf\nf 1 2 3\n");
    // Each coordinate fits in a float, whose largest value is about 3.4e38, but the width from
    // -3e38 to 3e38 is 6e38 and overflows to infinity when taken in floats. A check of the
    // vertices one by one therefore passes, and import-level has to refuse the extent.
    text("huge.obj", "v -3e38 0 0\nv 3e38 0 0\nv 0 0 3e38\nf 1 2 3\n");
    // An empty object name, numbers as material and object names, and a usemtl with nothing after
    // it, around faces that are otherwise sound.
    text("names.obj", "o \nusemtl 123\nv 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\no 7\nusemtl\nf 3 2 1\n");
    // Points and a line but no face, so there is geometry and still no triangle to import.
    text("points.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\np 1 2 3\nl 1 2\n");
    text("empty.obj", "");
    // A group name with no triangles under it, followed by a sound group.
    text("empty-group.raw", "Empty\n\nTri\n0 0 0 1 0 0 1 0 1\n");
    // Four thousand million vertices are announced and the file ends with its header. The count
    // fits in 32 bits without a sign but not in a signed int, so it tests both the arithmetic and
    // memory taken on the word of a header.
    text("huge-count.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 4000000000\nproperty float x\n"
                           "property float y\nproperty float z\nelement face 1\n"
                           "property list uchar int vertex_indices\nend_header\n");
    {
        // A binary STL: an 80 byte header, a 32 bit count and 50 bytes for each facet. The count
        // bytes, lowest first, say 0x7FFFFFFF = 2147483647 facets while one follows. The header is
        // spaces so that it does not begin with "solid", the word that opens the text form.
        std::vector<uint8_t> stl(80, ' ');
        for (uint8_t b : {0xFF, 0xFF, 0xFF, 0x7F})
            stl.push_back(b);
        stl.resize(stl.size() + 50, 0);
        bytes("huge-count.stl", stl);
    }
    {
        Gltf g = makeGltf(false, 0, "");
        // Accessor 0 holds the positions. A thousand million of them at 12 bytes each would need
        // 12 GB, while the buffer view beneath is left at its 72 bytes.
        g.json["accessors"][0]["count"] = 1000000000;
        bytes("huge-count.glb", g.glb());
    }
    {
        Gltf g = makeGltf(false, 0, "");
        const uint16_t past = 200;
        // Buffer view 1 holds the indices, and 2 bytes further on is the second of them, so the
        // first triangle turns from 0 1 2 into 0 200 2 in a mesh of six vertices.
        std::memcpy(g.buffer.data() + g.json["bufferViews"][1]["byteOffset"].get<size_t>() + 2, &past, 2);
        bytes("index-past-end.glb", g.glb());
    }
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Gltf g = makeGltf(true, 4, "Walk");
        // Positions start at byte 0 of the buffer, so byte 4 is the y of vertex 0.
        std::memcpy(g.buffer.data() + 4, &bad, 4);
        bytes(std::isnan(bad) ? "nan-position.glb" : "inf-position.glb", g.glb());
        // A turn key that is not a number.
        Gltf turned = makeGltf(true, 4, "Walk");
        // Goes from the last accessor, the turns, to its buffer view and from there to the byte
        // offset. A further 8 bytes skip x and y of the first quaternion and hit its z.
        const size_t output = turned.json["accessors"].back()["bufferView"].get<size_t>();
        std::memcpy(turned.buffer.data() + turned.json["bufferViews"][output]["byteOffset"].get<size_t>() + 8, &bad,
                    4);
        bytes(std::isnan(bad) ? "nan-turn.glb" : "inf-turn.glb", turned.glb());
    }
    // The animation name is passed as a Json value and not as a string so that the wrong kinds can
    // be written: here a number, below it an object. Both files have to import all the same.
    bytes("numeric-name.glb", makeGltf(true, 4, 5).glb());
    bytes("object-name.glb", makeGltf(true, 4, Json::object({{"a", 1}})).glb());
    bytes("no-inverse-bind.glb", makeGltf(true, 4, "Walk", false).glb());
    bytes("many-keys.glb", makeGltf(true, 300, "Walk").glb());
    {
        Gltf g = makeGltf(true, 4, "Walk");
        // The shoulder keeps its real child and gains a null beside it, so a reader has to cope
        // with the null without losing the elbow.
        g.json["nodes"][1]["children"] = Json::array({2, nullptr});
        bytes("null-child.glb", g.glb());
        Gltf s = makeGltf(false, 0, "");
        s.json["scenes"][0]["nodes"] = Json::array({0, nullptr});
        bytes("null-node.glb", s.glb());
        Gltf loop = makeGltf(true, 4, "Walk");
        // The shoulder already has the elbow as its child, and now the elbow has the shoulder: 1,
        // 2, 1 and so on. A walk down the tree without a guard would not end.
        loop.json["nodes"][2]["children"] = Json::array({1});
        bytes("node-loop.glb", loop.glb());
    }
    {
        // extras of export-character's kind, of the wrong types.
        Gltf g = makeGltf(true, 4, "clip2:Walk");
        // Wrong in several ways at once: text, a negative and a far too large number among the
        // frames, text for a speed, and a loop frame of 99 in an animation of four keys.
        // import-character is still expected to succeed on this file.
        g.json["animations"][0]["extras"] = {{"frames", {"a", -1, 1e30}}, {"playSpeed", "x"}, {"loopFrame", 99}};
        g.json["skins"][0]["extras"] = {{"keyFrameCount", "many"}, {"hierarchy", {{"x", 1}}}};
        bytes("bad-extras.glb", g.glb());
    }
    return files;
}

// Checks the numbers that place a vertex and its texture. isfinite is false for both kinds of
// infinity and for NaN, which a comparison with a limit would let through or not depending on how
// it is written.
bool finiteVertex(const ModelVertex& v)
{
    return std::isfinite(v.position[0]) && std::isfinite(v.position[1]) && std::isfinite(v.position[2]) &&
           std::isfinite(v.texCoord[0]) && std::isfinite(v.texCoord[1]);
}

// What became of one import: its status, and for status 0 whether the
// written files read back as sane ones.
std::string checkOutput(const std::string& command, const fs::path& tmf, const fs::path& lmf, const fs::path& ani)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // Returns an empty string for a sane result and otherwise the reason, so the caller can
    // compare with "" and have the reason printed. A command that writes no file, such as info,
    // matches no branch and gives "".
    if (command == "import-model" || command == "import-character") {
        TmfModel model;
        // Reading and parsing share `error` and the second runs only if the first succeeded, so
        // the message belongs to whichever step failed.
        if (!readFileBytes(tmf.string(), bytes, error) ||
            !readTmf(bytes.data(), bytes.size(), "out.tmf", model, error))
            return "the model does not read back: " + error;
        if (model.indices.size() < 3)
            return "the model holds no triangle";
        for (const ModelVertex& v : model.vertices) {
            if (!finiteVertex(v))
                return "the model holds a number that is not finite";
        }
    }
    // A character's model has gone through the checks above already; what is left is the animation
    // written beside it.
    if (command == "import-character") {
        AniFile animation;
        if (!readFileBytes(ani.string(), bytes, error) ||
            !readAni(bytes.data(), bytes.size(), "out.ani", animation, error))
            return "the animation does not read back: " + error;
    }
    if (command == "import-level") {
        LmfLevel level;
        if (!readFileBytes(lmf.string(), bytes, error) ||
            !readLmf(bytes.data(), bytes.size(), "out.lmf", level, error))
            return "the level does not read back: " + error;
        // Counted over the whole level, so one mesh without triangles is accepted as long as
        // another has some.
        size_t triangles = 0;
        for (const LmfMesh& mesh : level.meshes) {
            triangles += mesh.indices.size() / 3;
            for (const ModelVertex& v : mesh.vertices) {
                if (!finiteVertex(v))
                    return "the level holds a number that is not finite";
            }
        }
        if (triangles == 0)
            return "the level holds no triangle";
    }
    return "";
}

// Runs each file through four commands, each in a process of its own, so that a crash comes back
// as a strange status instead of ending the test. A status of 0 leads to checkOutput, a status of
// 1 to checks of the message and of the empty output folder, and `expected` pins the outcome where
// it matters which of the two it is.
TEST(ToolCorpus, EveryImportOfEveryFileEndsInASaneFileOrAClearRefusal)
{
    const fs::path scratch = toolScratch();
    const fs::path in = scratch / "in";
    fs::create_directories(in);
    const std::vector<fs::path> files = writeCorpus(in);
    // Seven handwritten sound files, up to 14 exports, two cuts of each of these and 24 broken
    // ones make at most 87. With no export at all there would be 45, so this stops the test if
    // most exports failed: it takes at least six to pass, 7 + 6 sound files, 26 cuts and 24 broken
    // ones being 63.
    ASSERT_GT(files.size(), 60u);
    // What some files must give (a substring of the message, or "" for a
    // clean import); the rest may go either way but soundly.
    const std::map<std::string, std::string> expected = {
        {"import-model tri.obj", ""},
        {"info arm.glb", ""},
        {"info nan.obj", ""},
        {"import-level tri.obj", ""},
        {"import-model ground.glb", ""},
        {"import-character arm.glb", ""},
        {"import-character arm-rest.glb", ""},
        {"import-character numeric-name.glb", ""},
        {"import-character object-name.glb", ""},
        {"import-character many-keys.glb", ""},
        {"import-character arm-fbxa.fbx", ""},
        {"import-character bad-extras.glb", ""},
        {"import-model past-end.obj", "vertex"},
        {"import-model nan.obj", "not a finite number"},
        {"import-model inf.obj", "not a finite number"},
        {"import-level inf.obj", "not a finite number"},
        {"import-level huge.obj", "cells"},
        {"import-model points.obj", "cannot be read"},
        {"import-level points.obj", "cannot be read"},
        {"import-model empty.obj", "empty.obj"},
        {"import-character nan-turn.glb", "not a finite number"},
        {"import-character inf-turn.glb", "not a finite number"},
        {"import-model nan-position.glb", "not a finite number"},
        {"import-character nan-position.glb", "not a finite number"},
        {"import-model huge-count.glb", "huge-count.glb"},
        {"import-model no-inverse-bind.glb", "skin 0 has no inverse bind matrices"},
        {"import-character no-inverse-bind.glb", "skin 0 has no inverse bind matrices"},
    };
    size_t runs = 0, clean = 0;
    // How often each reason came up, for the summary printed at the end; no check depends on it.
    std::map<std::string, size_t> refusals;
    for (const fs::path& file : files) {
        for (const std::string command : {"import-model", "import-level", "import-character", "info"}) {
            // The same "command file" form as the keys of `expected`. A file or command renamed in
            // one place has to be renamed in the other, or its entry no longer applies.
            const std::string key = command + " " + file.filename().string();
            SCOPED_TRACE(key);
            const fs::path out = scratch / "out";
            // Emptied before each run, so checkOutput cannot read what an earlier import wrote,
            // and an empty folder after a refusal speaks for this run alone.
            fs::remove_all(out);
            fs::create_directories(out);
            const fs::path tmf = out / "Out.tmf", lmf = out / "Out.lmf", ani = out / "Out.ani";
            // timeout ends a hanging import after 120 seconds with a status of its own, 124, which
            // the check for 0 or 1 then reports. That is how a hang becomes an ordinary test
            // failure.
            std::string line = "ZEPHYRO_TOOL_SECONDS=5 timeout 120 " + shellQuoted(toolPath()) + " " + command +
                               " " + shellQuoted(file) + " ";
            // import-character takes two targets, the model first and the animation second; info
            // takes none.
            line += command == "import-level"       ? shellQuoted(lmf)
                    : command == "import-model"     ? shellQuoted(tmf)
                    : command == "import-character" ? shellQuoted(tmf) + " " + shellQuoted(ani)
                                                    : "";
            const CommandResult result = runCommand(line);
            ++runs;
            // An ASSERT, so a crash or a hang ends the whole test with the output shown, while the
            // checks below are EXPECTs and let the other files go on.
            ASSERT_TRUE(result.status == 0 || result.status == 1) << "status " << result.status << "\n"
                                                                  << result.output;
            const auto wanted = expected.find(key);
            if (result.status == 0) {
                ++clean;
                // rfind with position 0 can match only at the start, so this asks whether the
                // output begins with the path and a colon.
                if (command == "info")
                    EXPECT_EQ(result.output.rfind(file.string() + ": ", 0), 0u) << result.output;
                else
                    EXPECT_EQ(checkOutput(command, tmf, lmf, ani), "") << result.output;
                // A listed message means the file has to be refused, so for a clean import the
                // entry must be the empty string; anything else fails here.
                if (wanted != expected.end()) {
                    EXPECT_EQ(wanted->second, "") << result.output;
                }
                continue;
            }
            // A refusal names the file and leaves nothing behind.
            EXPECT_NE(result.output.find("zephyro-tool: " + file.string()), std::string::npos) << result.output;
            EXPECT_TRUE(fs::is_empty(out)) << result.output;
            // The mirror image of the clean case: an empty entry means the file should have been
            // imported, and otherwise its text has to occur somewhere in the message.
            if (wanted != expected.end()) {
                EXPECT_NE(wanted->second, "") << result.output;
                EXPECT_NE(result.output.find(wanted->second), std::string::npos) << result.output;
            }
            // The text after the last ": " is taken as the reason, which leaves out the path, so
            // the same refusal of different files is counted together. Output without a colon is
            // counted whole.
            const size_t colon = result.output.rfind(": ");
            ++refusals[colon == std::string::npos ? result.output : result.output.substr(colon + 2)];
        }
    }
    std::printf("corpus: %zu files, %zu imports, %zu clean, %zu refused\n", files.size(), runs, clean, runs - clean);
    for (const auto& [reason, count] : refusals)
        std::printf("  %4zu x %s%s", count, reason.c_str(), reason.empty() || reason.back() != '\n' ? "\n" : "");
}

// Characters from elsewhere come in without options: every animation gets a
// slot (by a word in its name, else in file order) and the notes list each
// with its slot, a skin without animation stands in its rest pose, and too
// many key times are resampled to fit.
TEST(ToolCorpus, EveryRiggedCharacterImportsWithoutOptions)
{
    const fs::path scratch = toolScratch();
    struct Case {
        const char* file;
        Gltf gltf;
        // Slots asked for by the caller, as --clip does, keyed by the animation's name or by "#"
        // and its number. Empty in most cases, which leaves the choice to the importer.
        ClipSlots slots;
        int slot;            // where the animation lands
        size_t frames;       // its key frames
        const char* note;    // a note that says so
    };
    // Each way to a slot has its case. A request goes before the name: "Walking" alone would land
    // in slot 2 by its word, but {"#0", 5} puts it in 5. The last case gives 300 key times and has
    // to come out with 99 frames, and the one without animation with a single frame.
    Case cases[] = {
        {"unnamed.glb", makeGltf(true, 4, ""), {}, 0, 4, "animation #0 (no name) goes to clip slot 0 in file order"},
        {"numeric.glb", makeGltf(true, 4, 5), {}, 0, 4, "goes to clip slot 0 in file order"},
        {"walking.glb", makeGltf(true, 4, "Armature|Walking"), {}, 2, 4,
         "\"Armature|Walking\" goes to clip slot 2 by the word in its name"},
        {"by-index.glb", makeGltf(true, 4, "Walking"), {{"#0", 5}}, 5, 4, "no animation for clip slot 0"},
        {"rest.glb", makeGltf(true, 0, ""), {}, 0, 1, "holds no animation: clip slot 0 (stand) holds the rest pose"},
        {"clip-named.glb", makeGltf(true, 4, "clip3:Hop"), {}, 3, 4,
         "animation #0 \"clip3:Hop\" goes to clip slot 3 by its name\n"},
        {"by-name.glb", makeGltf(true, 4, "Wave"), {{"Wave", 4}}, 4, 4,
         "animation #0 \"Wave\" goes to clip slot 4 by --clip\n"},
        {"many.glb", makeGltf(true, 300, "Run"), {}, 2, 99, "clip 2: 300 key times are resampled to 99"},
    };
    // Not const, because glb() pads the buffer and rewrites "buffers".
    for (Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeBytes(scratch / c.file, c.gltf.glb());
        TmfModel model;
        AniFile animation;
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(importCharacter((scratch / c.file).string(), c.slots, model, animation, notes, error)) << error;
        // Has to hold before the next line indexes the slot: for slot 5 there must be at least six
        // clips, empty ones included.
        ASSERT_GT(animation.clips.size(), static_cast<size_t>(c.slot));
        EXPECT_EQ(animation.clips[static_cast<size_t>(c.slot)].frames.size(), c.frames);
        // Every note is closed with a newline, so an expected text that ends in "\n" matches only
        // at the end of a note. That tells "by its name" from a longer phrase that starts the same
        // way.
        std::string all;
        for (const std::string& note : notes)
            all += note + "\n";
        EXPECT_NE(all.find(c.note), std::string::npos) << all;
        // One group for each joint of the arm, whichever way the animation was named or resampled.
        EXPECT_EQ(animation.groups.size(), 2u);
    }
}

// A character scaled or turned: vertices and pivots move together, so every
// joint's turn comes out the same.
TEST(ToolCorpus, ACharacterScalesAndTurnsWithItsPivots)
{
    const fs::path scratch = toolScratch();
    const fs::path arm = scratch / "arm.glb";
    writeBytes(arm, makeGltf(true, 4, "Walk").glb());
    // A lambda without a return value, as ASSERT needs. A failed ASSERT leaves just the lambda,
    // and the results it was to fill stay as they were.
    const auto import = [&](const Placement& placement, TmfModel& model, AniFile& animation) {
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(importCharacter(arm.string(), {}, placement, model, animation, notes, error)) << error;
    };
    TmfModel plain, scaled, turned;
    AniFile plainAnimation, scaledAnimation, turnedAnimation;
    import(Placement(), plain, plainAnimation);
    Placement twice;
    twice.scale = 2.0;
    import(twice, scaled, scaledAnimation);
    Placement upsideDown;
    upsideDown.up = "-y"; // a half turn about z
    import(upsideDown, turned, turnedAnimation);
    // The comparisons below go vertex by vertex, so the placement must change neither the number
    // of vertices nor, as they show, their order.
    ASSERT_EQ(scaled.vertices.size(), plain.vertices.size());
    ASSERT_EQ(turned.vertices.size(), plain.vertices.size());
    for (size_t v = 0; v < plain.vertices.size(); ++v) {
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(scaled.vertices[v].position[k], 2 * plain.vertices[v].position[k]);
        // A half turn about z takes (x, y, z) to (-x, -y, z): the corner (1, 4, 0) goes to (-1,
        // -4, 0).
        EXPECT_FLOAT_EQ(turned.vertices[v].position[0], -plain.vertices[v].position[0]);
        EXPECT_FLOAT_EQ(turned.vertices[v].position[1], -plain.vertices[v].position[1]);
        EXPECT_FLOAT_EQ(turned.vertices[v].position[2], plain.vertices[v].position[2]);
    }
    ASSERT_EQ(scaledAnimation.groups.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(scaledAnimation.groups[g].pivot[k], 2 * plainAnimation.groups[g].pivot[k]);
        EXPECT_FLOAT_EQ(turnedAnimation.groups[g].pivot[1], -plainAnimation.groups[g].pivot[1]);
        // The degrees are compared exactly and not within a tolerance. That can be asked here
        // because the arm bends about z, the one axis a half turn about z leaves alone, and
        // because a size does not enter into an angle.
        for (size_t a = 0; a < plainAnimation.groups[g].angles.size(); ++a) {
            EXPECT_EQ(scaledAnimation.groups[g].angles[a].degrees, plainAnimation.groups[g].angles[a].degrees);
            EXPECT_EQ(turnedAnimation.groups[g].angles[a].degrees, plainAnimation.groups[g].angles[a].degrees);
        }
    }
}

// A solid image of one colour, as PNG bytes or as an uncompressed TGA.
std::vector<uint8_t> solidPng(int width, int height, const uint8_t rgba[4])
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), rgba, rgba + 4);
    // Checked with EXPECT, since the function returns a value; if encoding fails the caller goes
    // on with whatever `png` holds.
    std::vector<uint8_t> png;
    EXPECT_TRUE(encodePng(pixels.data(), pixels.size(), width, height, 4, png));
    return png;
}

std::vector<uint8_t> solidTga(int width, int height, const uint8_t rgba[4])
{
    // Width and height are each written as a low byte followed by a zero, so a side can be at most
    // 255.
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(width), 0,
                                static_cast<uint8_t>(height), 0, 32, 8};
    for (int i = 0; i < width * height; ++i)
        tga.insert(tga.end(), {rgba[2], rgba[1], rgba[0], rgba[3]}); // BGRA
    return tga;
}

// Textures come along: an external PNG beside a glTF, one embedded in a GLB
// and a TGA beside a Collada file each become the PNG beside the import
// (of a model, a level or a character), resized to powers of two when
// needed, and the summary says where each went.
TEST(ToolCorpus, TexturesComeAlongFromEveryKindOfFile)
{
    const fs::path scratch = toolScratch();
    const uint8_t red[4] = {200, 30, 20, 255}, green[4] = {20, 180, 40, 255}, blue[4] = {30, 60, 210, 255};
    // Neither side is a power of two: 3 has to become 4 and 5 has to become 4, so one side grows
    // while the other shrinks.
    writeBytes(scratch / "bark.png", solidPng(3, 5, red));
    // Skinned, so that import-character takes them too.
    Gltf external = makeGltf(true, 4, "");
    // The material leads to the colour in three steps: its baseColorTexture is texture 0, whose
    // source is image 0, whose uri is a file beside the glTF. The embedded and the Collada cases
    // build the same chain and differ just in the image.
    external.json["images"] = Json::array({{{"uri", "bark.png"}}});
    external.json["textures"] = Json::array({{{"source", 0}}});
    external.json["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
    const std::vector<uint8_t> glb = external.glb();
    // The same JSON as text with its buffer beside it.
    {
        Gltf text = external;
        // Takes the place of the entry glb() wrote, which has no uri because a .glb carries its
        // buffer inside. As text, the file has to name where the buffer lies.
        text.json["buffers"] = Json::array({{{"byteLength", text.buffer.size()}, {"uri", "ground.bin"}}});
        writeText(scratch / "ground.gltf", text.json.dump());
        writeBytes(scratch / "ground.bin", text.buffer);
    }
    Gltf embedded = makeGltf(true, 4, "");
    {
        const std::vector<uint8_t> png = solidPng(16, 8, green);
        // add() is used here for its copying and its buffer view. An image refers to the view
        // directly, so the accessor that comes with it is dropped again; it is the last one, so no
        // other index shifts. The view's number has to be read before the erase.
        const int accessor = embedded.add(png.data(), png.size(), 5121, png.size(), "SCALAR");
        const size_t view = embedded.json["accessors"][accessor]["bufferView"].get<size_t>();
        embedded.json["accessors"].erase(static_cast<size_t>(accessor));
        embedded.json["images"] = Json::array({{{"bufferView", view}, {"mimeType", "image/png"}}});
        embedded.json["textures"] = Json::array({{{"source", 0}}});
        embedded.json["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
        writeBytes(scratch / "inside.glb", embedded.glb());
    }
    writeBytes(scratch / "stone.tga", solidTga(4, 4, blue));
    {
        // Without animation: Assimp's Collada reader cannot read back the
        // animation its exporter writes.
        Gltf stone = makeGltf(true, 0, "");
        stone.json["images"] = Json::array({{{"uri", "stone.tga"}}});
        stone.json["textures"] = Json::array({{{"source", 0}}});
        stone.json["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
        // A stepping stone: Assimp reads this .glb and writes the scene out as arm.dae, which then
        // names stone.tga as its texture.
        writeBytes(scratch / "stone.glb", stone.glb());
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile((scratch / "stone.glb").string(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, "collada", (scratch / "arm.dae").string()), AI_SUCCESS)
            << exporter.GetErrorString();
    }
    struct Case {
        const char* file;
        const uint8_t* color;
        int width, height; // of the written PNG
        const char* line;
    };
    // The written size belongs to each case: the 3 by 5 bark becomes 4 by 4, the other two are
    // powers of two already and keep their size. "*0" is how Assimp names the first embedded
    // texture.
    const Case cases[] = {
        {"ground.gltf", red, 4, 4, "texture bark.png -> "},
        {"inside.glb", green, 16, 8, "material \"Skin\": texture *0 -> "},
        {"arm.dae", blue, 4, 4, "texture stone.tga -> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (const std::string command : {"import-model", "import-level", "import-character"}) {
            SCOPED_TRACE(command);
            // A folder for each pair of command and file, so a PNG left by one import cannot pass
            // for that of another.
            const fs::path out = scratch / (command + "-" + c.file);
            fs::create_directories(out);
            const std::string targets = command == "import-model"  ? shellQuoted(out / "Thing.tmf")
                                        : command == "import-level" ? shellQuoted(out / "Act1.lmf")
                                                                    : shellQuoted(out / "Kivra.tmf") + " " +
                                                                          shellQuoted(out / "Kivra.ani");
            const CommandResult result =
                runCommand(toolPath() + " " + command + " " + shellQuoted(scratch / c.file) + " " + targets);
            ASSERT_EQ(result.status, 0) << result.output;
            EXPECT_NE(result.output.find(c.line), std::string::npos) << result.output;
            // A model and a character give the texture their own name. The level is written as
            // Act1.lmf, but its texture is expected as Lev01.png, not Act1.png.
            const fs::path png = out / (command == "import-model"   ? "Thing.png"
                                        : command == "import-level" ? "Lev01.png"
                                                                    : "Kivra.png");
            EXPECT_NE(result.output.find(" -> " + png.string()), std::string::npos) << result.output;
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(readFileBytes(png.string(), bytes, error)) << error << "\n" << result.output;
            RgbaImage image;
            ASSERT_TRUE(decodeRgbaImage(bytes.data(), bytes.size(), image));
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
            // The byte offset of the middle pixel, at four bytes each: for 4 by 4 it is (2 * 4 +
            // 2) * 4 = 40. One pixel will do because the picture has one colour, and it is
            // compared exactly since resizing a single colour has nothing to blend.
            const size_t middle = (static_cast<size_t>(image.height / 2) * static_cast<size_t>(image.width) +
                                   static_cast<size_t>(image.width / 2)) * 4;
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(image.pixels[middle + k], c.color[k]) << "channel " << k;
        }
    }
    // Resizing is said; a texture that is not there is said too, and
    // nothing is written for it.
    const CommandResult resized = runCommand(toolPath() + " import-model " + shellQuoted(scratch / "ground.gltf") +
                                             " " + shellQuoted(scratch / "Resized.tmf"));
    EXPECT_NE(resized.output.find("(resized from 3 x 5 to 4 x 4, a power of two each side)"), std::string::npos)
        << resized.output;
    // From here on ground.gltf names a texture that does not exist; the imports below must still
    // succeed.
    fs::remove(scratch / "bark.png");
    for (const std::string outputs : {"Bare.tmf", "Bare.tmf Bare.ani"}) {
        // "Bare.tmf" has exactly 8 characters, so a longer list has the animation too and belongs
        // to import-character. The list goes to the shell without quotes so that it splits into
        // two arguments.
        const std::string command = outputs.size() > 8 ? " import-character " : " import-model ";
        const CommandResult missing = runCommand("cd " + shellQuoted(scratch) + " && " + toolPath() + command +
                                                 "ground.gltf " + outputs);
        EXPECT_EQ(missing.status, 0) << missing.output;
        EXPECT_NE(missing.output.find("texture bark.png is not beside the file, so none is written"),
                  std::string::npos)
            << missing.output;
        EXPECT_FALSE(fs::exists(scratch / "Bare.png"));
    }
    // A character refused writes no texture either.
    const CommandResult refused =
        runCommand(toolPath() + " import-character " + shellQuoted(scratch / "inside.glb") + " " +
                   shellQuoted(scratch / "Kept.tmf") + " " + shellQuoted(scratch / "no-such-folder/Kept.ani"));
    // The texture lies inside the file and could have been written; what fails is the animation,
    // whose folder does not exist. Neither the texture nor the model may be left behind then.
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_FALSE(fs::exists(scratch / "Kept.png"));
    EXPECT_FALSE(fs::exists(scratch / "Kept.tmf"));
}

// A crate 6 units wide with a texture of four squares, each face showing
// the whole image; as glTF (its JSON and buffer), textured by `image`.
Gltf makeCrate(const Json& image)
{
    Gltf g;
    g.json["asset"] = {{"version", "2.0"}};
    std::vector<float> positions, normals, uvs;
    std::vector<uint16_t> indices;
    // Two faces on each of three axes, with four vertices of their own each, 24 vertices and 36
    // indices in all. Corners are not shared between faces, because each face needs its own normal
    // and the full range of the image.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side : {-1, 1}) {
            // The other two axes in cyclic order, so that u, v and the face's axis form a
            // right-handed set. For axis 2 they are x and y.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // The vertices so far, which is the index of this face's first corner, so it has to be
            // read before the corners are added: 0, 4, 8 and so on up to 20.
            const uint16_t base = static_cast<uint16_t>(positions.size() / 3);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners) {
                float p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
                p[axis] = 3.0f * side;
                // Multiplied by `side` so that the far face is mirrored along u. Without it the
                // same index order would run clockwise on the three negative faces, and they would
                // face inwards.
                p[u] = 3.0f * corner[0] * side;
                p[v] = 3.0f * corner[1];
                n[axis] = static_cast<float>(side);
                positions.insert(positions.end(), p, p + 3);
                normals.insert(normals.end(), n, n + 3);
                // Maps -1..1 to 0..1, with v turned over because glTF counts it downwards from the
                // top of the image: corner (-1, -1) gets (0, 1) and corner (1, 1) gets (1, 0).
                uvs.insert(uvs.end(), {(corner[0] + 1) / 2, (1 - corner[1]) / 2});
            }
            // Counter-clockwise seen from outside.
            indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                           base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
        }
    }
    const int position = g.add(positions.data(), positions.size() * 4, 5126, positions.size() / 3, "VEC3");
    g.json["accessors"][position]["min"] = {-3, -3, -3};
    g.json["accessors"][position]["max"] = {3, 3, 3};
    const int normal = g.add(normals.data(), normals.size() * 4, 5126, normals.size() / 3, "VEC3");
    const int uv = g.add(uvs.data(), uvs.size() * 4, 5126, uvs.size() / 2, "VEC2");
    const int index = g.add(indices.data(), indices.size() * 2, 5123, indices.size(), "SCALAR");
    g.json["meshes"] = Json::array({{{"name", "Crate"},
                                     {"primitives", Json::array({{{"attributes", {{"POSITION", position},
                                                                                  {"NORMAL", normal},
                                                                                  {"TEXCOORD_0", uv}}},
                                                                  {"indices", index},
                                                                  {"material", 0}}})}}});
    // metallicFactor is set to 0 because glTF takes 1, full metal, where it is absent.
    g.json["materials"] = Json::array({{{"name", "Boards"},
                                        {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}},
                                                                  {"metallicFactor", 0}}}}});
    g.json["textures"] = Json::array({{{"source", 0}}});
    // The caller decides where the picture is: a uri for a file beside, or an empty object for now
    // when the bytes are added to the buffer afterwards.
    g.json["images"] = Json::array({image});
    g.json["nodes"] = Json::array({{{"name", "Crate"}, {"mesh", 0}}});
    g.json["scenes"] = Json::array({{{"nodes", {0}}}});
    g.json["scene"] = 0;
    return g;
}

// Four squares, `a` at the top left and bottom right, `b` at the others.
std::vector<uint8_t> checkerPixels(int side, const uint8_t a[4], const uint8_t b[4])
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Equal answers to "left half?" and "upper half?" pick `a`. With a side of 64, pixel
            // (10, 10) is true and true and gets `a`, pixel (40, 10) is false and true and gets
            // `b`. An even side makes the squares equal.
            const uint8_t* c = ((x < side / 2) == (y < side / 2)) ? a : b;
            pixels.insert(pixels.end(), c, c + 4);
        }
    }
    return pixels;
}

// The share of a picture's pixels whose hue is `color`'s: each channel
// that is strong in it at least twice as strong as each that is weak.
double shareOf(const fs::path& picture, const uint8_t color[4])
{
    const std::vector<uint8_t> bytes = readBytes(picture);
    RgbaImage image;
    // A picture that is missing, broken or empty counts as showing none of the colour, which fails
    // the checks that ask for more, and the division at the end cannot be by zero.
    if (!decodeRgbaImage(bytes.data(), bytes.size(), image) || image.pixels.empty())
        return 0.0;
    size_t matching = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        // Channels of `color` above 128 are the strong ones. The two values start at the far ends
        // so that the first channel of each kind replaces them; `color` needs at least one strong
        // channel, or weakestStrong stays at 255.
        int weakestStrong = 255, strongestWeak = 0;
        for (int k = 0; k < 3; ++k) {
            if (color[k] > 128)
                weakestStrong = std::min(weakestStrong, static_cast<int>(p[k]));
            else
                strongestWeak = std::max(strongestWeak, static_cast<int>(p[k]));
        }
        // Shading dims the channels together, so their ratio is a better test than the colour
        // itself. For the red 230 30 30, a half-lit 115 15 15 counts: 115 is at least 70 and at
        // least twice 15. White 240 240 240 does not, as 240 is less than 480. The floor of 70
        // leaves out near-black pixels, whose ratios mean little.
        matching += weakestStrong >= 70 && weakestStrong >= 2 * strongestWeak ? 1 : 0;
    }
    return static_cast<double>(matching) / static_cast<double>(image.pixels.size() / 4);
}

// The three kinds of outside file a modeller hands over, each with its
// texture (an external PNG beside a glTF, one embedded in a GLB, a TGA
// beside a Collada file), imported as the game's spring: the preview and
// the game, its springs placed in free-fly, both show the texture's colour,
// which the shipped spring does not. The pictures stay in the test output.
TEST(ToolCorpus, TexturedOutsideModelsShowInThePreviewAndInTheGame)
{
    const fs::path scratch = toolScratch();
    const fs::path pictures = fs::path(ZEPHYRO_TEST_OUTPUT_DIR) / "tool-textured";
    fs::create_directories(pictures);
    const uint8_t white[4] = {240, 240, 240, 255}, red[4] = {230, 30, 30, 255}, violet[4] = {150, 30, 220, 255},
                  blue[4] = {30, 50, 230, 255}, yellow[4] = {240, 220, 30, 255};
    std::vector<uint8_t> png;
    // (a) a glTF naming an external PNG.
    {
        const std::vector<uint8_t> pixels = checkerPixels(64, red, white);
        ASSERT_TRUE(encodePng(pixels.data(), pixels.size(), 64, 64, 4, png));
        writeBytes(scratch / "crate-red.png", png);
        Gltf g = makeCrate({{"uri", "crate-red.png"}});
        // Called for what it does to the object, not for its result: it pads the buffer and writes
        // its length into "buffers". The uri is added afterwards, since glb() would replace the
        // entry and drop it.
        g.glb();
        g.json["buffers"][0]["uri"] = "crate.bin";
        writeText(scratch / "crate.gltf", g.json.dump());
        writeBytes(scratch / "crate.bin", g.buffer);
    }
    // (b) a GLB with its PNG inside, 48 pixels a side (resized on import).
    {
        const std::vector<uint8_t> pixels = checkerPixels(48, violet, white);
        ASSERT_TRUE(encodePng(pixels.data(), pixels.size(), 48, 48, 4, png));
        Gltf g = makeCrate(Json::object());
        // The picture's bytes travel through add() to get a buffer view, and the accessor is
        // erased again because images point at views. This crate was made with an empty image,
        // which the lines below replace.
        const int accessor = g.add(png.data(), png.size(), 5121, png.size(), "SCALAR");
        const size_t view = g.json["accessors"][accessor]["bufferView"].get<size_t>();
        g.json["accessors"].erase(static_cast<size_t>(accessor));
        g.json["images"] = Json::array({{{"bufferView", view}, {"mimeType", "image/png"}}});
        writeBytes(scratch / "crate.glb", g.glb());
    }
    // (c) a Collada file through Assimp's exporter, naming a TGA beside it.
    {
        std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 32, 0, 32, 8};
        const std::vector<uint8_t> pixels = checkerPixels(32, blue, yellow);
        // The pixels are RGBA and the TGA wants BGRA, so red and blue change places and alpha
        // stays last.
        for (size_t i = 0; i < pixels.size(); i += 4)
            tga.insert(tga.end(), {pixels[i + 2], pixels[i + 1], pixels[i], pixels[i + 3]});
        writeBytes(scratch / "crate-blue.tga", tga);
        writeBytes(scratch / "tga-crate.glb", makeCrate({{"uri", "crate-blue.tga"}}).glb());
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile((scratch / "tga-crate.glb").string(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, "collada", (scratch / "crate.dae").string()), AI_SUCCESS)
            << exporter.GetErrorString();
        // The Collada file has been written and names the TGA, so the .glb it was made from is no
        // longer needed.
        fs::remove(scratch / "tga-crate.glb");
    }
    // Springs placed in free-fly, flying back between them, so that they
    // stand in a row in front of the camera.
    const std::string replay = "zephyro-replay 1\n\nrepeat 20\nLShift\nrepeat 5\nLCtrl\nrepeat 3\nDown\nrepeat 14\n"
                               "LCtrl\nrepeat 3\nDown\nrepeat 14\nLCtrl\nrepeat 3\nDown\nrepeat 40\n";
    // The yardstick: the same replay in a run whose mod brings no spring of its own. Its last
    // frame tells how much of each colour the game shows anyway.
    const fs::path shippedRun = scratch / "shipped";
    makeModRun(shippedRun, "Crates");
    writeText(shippedRun / "springs.replay", replay);
    const std::vector<fs::path> shipped = playCaptured(shippedRun, "springs.replay", "capture", 20);
    ASSERT_FALSE(shipped.empty());
    // The picture folder outlives the test, so a picture from an earlier run has to be
    // overwritten; without the option copy_file fails on an existing file.
    fs::copy_file(shipped.back(), pictures / "game-shipped-springs.png", fs::copy_options::overwrite_existing);

    struct Case {
        const char* file;
        const uint8_t* color;
        const char* line;
    };
    const Case cases[] = {
        {"crate.gltf", red, "material \"Boards\": texture crate-red.png -> "},
        {"crate.glb", violet, "(resized from 48 x 48 to 64 x 64, a power of two each side)"},
        {"crate.dae", blue, "material \"Boards\": texture crate-blue.tga -> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path run = scratch / (std::string("run-") + c.file);
        const fs::path mod = makeModRun(run, "Crates");
        const fs::path objects = mod / "Data/Objects/General";
        fs::create_directories(objects);
        // The import writes Spring.png beside Spring.tmf in the mod's folder, so the preview below
        // can be given both and the game can find them together.
        const CommandResult imported = runCommand(toolPath() + " import-model " + shellQuoted(scratch / c.file) + " " +
                                                  shellQuoted(objects / "Spring.tmf"));
        ASSERT_EQ(imported.status, 0) << imported.output;
        EXPECT_NE(imported.output.find(c.line), std::string::npos) << imported.output;
        // Run from inside the run's folder, because the mod is given as the relative path
        // mods/Crates.
        const CommandResult valid = runCommand("cd " + shellQuoted(run) + " && " + toolPath() + " validate mods/Crates");
        EXPECT_EQ(valid.status, 0) << valid.output;

        const fs::path preview = pictures / (std::string("preview-") + c.file + ".png");
        const CommandResult drawn = runCommand(
            shellQuoted(fs::path(ZEPHYRO_BINARY_DIR) / "tools/model_preview") + " " + shellQuoted(preview) + " " +
            shellQuoted(objects / "Spring.tmf") + " " + shellQuoted(objects / "Spring.png") + " --views front,top,right");
        ASSERT_EQ(drawn.status, 0) << drawn.output;
        // In the preview the crate is nearly all there is to see, so a twentieth of the picture in
        // its colour is asked for.
        EXPECT_GT(shareOf(preview, c.color), 0.05) << preview;

        writeText(run / "springs.replay", replay);
        const std::vector<fs::path> frames = playCaptured(run, "springs.replay", "capture", 20);
        ASSERT_FALSE(frames.empty());
        const fs::path game = pictures / (std::string("game-") + c.file + ".png");
        fs::copy_file(frames.back(), game, fs::copy_options::overwrite_existing);
        const double share = shareOf(game, c.color);
        const double before = shareOf(pictures / "game-shipped-springs.png", c.color);
        // Measured against the picture with the shipped spring and not against zero, since the
        // scenery may hold the same hue. The springs cover a small part of the frame, so a
        // thousandth more is enough: 0.020 before asks for more than 0.021.
        EXPECT_GT(share, before + 0.001) << game << ": " << share << " of the picture in the texture's colour, "
                                         << before << " with the shipped spring";
    }
}

// info on outside files: what the imports need to know (material and
// animation names, textures, key times, joints) and what they would do.
TEST(ToolCorpus, InfoTellsWhatAnOutsideFileHolds)
{
    const fs::path scratch = toolScratch();
    writeBytes(scratch / "arm.glb", makeGltf(true, 4, "").glb());
    writeText(scratch / "tri.obj", TRIANGLES_OBJ);
    writeText(scratch / "tri.mtl", "newmtl Stone\nKd 1 1 1\nmap_Kd stone.png\n");
    const CommandResult arm = runCommand(toolPath() + " info " + shellQuoted(scratch / "arm.glb"));
    EXPECT_EQ(arm.status, 0) << arm.output;
    // The numbers follow from makeGltf: six vertices, four triangles, a height of 4, and four key
    // times ending at 3 / 16 = 0.1875 s. The joints are expected by name in alphabetical order,
    // not in the order of the skin.
    for (const char* line : {"glTF", "meshes: 1, 6 vertices, 4 triangles", "0 0) .. (1 4 0), 4 tall",
                             "material 0 \"Skin\": 4 triangles, texture none",
                             "animation #0 (no name): 0.1875 s, 4 key times, 1 channels; clip slot 0 in file order",
                             "joints: 2 (Elbow, Shoulder)", "import-character: 2 joints as groups"})
        EXPECT_NE(arm.output.find(line), std::string::npos) << line << "\n" << arm.output;
    const CommandResult tri = runCommand(toolPath() + " info " + shellQuoted(scratch / "tri.obj"));
    EXPECT_EQ(tri.status, 0) << tri.output;
    // stone.png is named by the .mtl but does not exist in this folder; info is to report what the
    // file says, whether or not the picture is there. An OBJ has no skin, which rules out
    // import-character.
    for (const char* line : {"material 1 \"Stone\": 3 triangles, texture stone.png", "import-character: refused, no skin",
                             "import-model: one model of 3 triangles"})
        EXPECT_NE(tri.output.find(line), std::string::npos) << line << "\n" << tri.output;
    // Each animation with the slot import-character would give it.
    const std::pair<Json, const char*> slots[] = {
        {"Armature|Walking", "animation #0 \"Armature|Walking\": 0.1875 s, 4 key times, 1 channels; clip slot 2 by "
                             "the word in its name"},
        {"clip3:Hop", "animation #0 \"clip3:Hop\": 0.1875 s, 4 key times, 1 channels; clip slot 3 by its name"},
        {"Wave", "animation #0 \"Wave\": 0.1875 s, 4 key times, 1 channels; clip slot 0 in file order"},
    };
    for (const auto& [name, line] : slots) {
        writeBytes(scratch / "named.glb", makeGltf(true, 4, name).glb());
        const CommandResult named = runCommand(toolPath() + " info " + shellQuoted(scratch / "named.glb"));
        EXPECT_EQ(named.status, 0) << named.output;
        EXPECT_NE(named.output.find(line), std::string::npos) << line << "\n" << named.output;
    }
    writeText(scratch / "notes.txt", "nothing");
    const CommandResult unknown = runCommand(toolPath() + " info " + shellQuoted(scratch / "notes.txt"));
    // An unknown kind of file has to end in a refusal that names it, not in an empty report with
    // status 0.
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("notes.txt: not a file of any format zephyro-tool knows"), std::string::npos) << unknown.output;
}

// Export: a .glb carries its PNG inside, which comes back through import; a
// zero normal goes out as a unit one, so the file validates.
TEST(ToolCorpus, ExportEmbedsThePngInAGlbAndWritesUnitNormals)
{
    const fs::path scratch = toolScratch();
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string ring = gameDataPath() + "/Objects/General/Ring.tmf";
    ASSERT_TRUE(readFileBytes(ring, bytes, error)) << error;
    TmfModel model;
    ASSERT_TRUE(readTmf(bytes.data(), bytes.size(), "Ring.tmf", model, error)) << error;
    // A normal of length zero has no direction, and glTF asks for unit normals, so the exporter
    // has to put something valid in its place for expectValidGltf to pass.
    for (float& value : model.vertices[0].normal)
        value = 0.0f;
    writeBytes(scratch / "Ring.tmf", writeTmf(model));
    fs::copy_file(gameDataPath() + "/Objects/General/Ring.png", scratch / "Ring.png");
    fs::create_directories(scratch / "out");
    const CommandResult exported = runCommand(toolPath() + " export " + shellQuoted(scratch / "Ring.tmf") + " " +
                                              shellQuoted(scratch / "out/ring.glb"));
    ASSERT_EQ(exported.status, 0) << exported.output;
    expectValidGltf(scratch / "out/ring.glb");
    const std::vector<uint8_t> glb = readBytes(scratch / "out/ring.glb");
    uint32_t jsonLength = 0;
    // A .glb starts with a 12 byte header, then comes the first chunk: its length at byte 12, its
    // type at 16 and the JSON itself from byte 20. The length is stored lowest byte first, so the
    // plain copy relies on a machine of that byte order.
    std::memcpy(&jsonLength, glb.data() + 12, 4);
    const Json json = Json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    ASSERT_EQ(json["images"].size(), 1u);
    // Without a uri the image can only refer to a buffer view, which means that the PNG is inside
    // the file.
    EXPECT_FALSE(json["images"][0].contains("uri")) << json["images"].dump();
    EXPECT_EQ(json["images"][0]["mimeType"], "image/png");

    fs::remove(scratch / "Ring.png"); // the import must take the embedded one
    const CommandResult imported = runCommand(toolPath() + " import-model " + shellQuoted(scratch / "out/ring.glb") +
                                              " " + shellQuoted(scratch / "out/Back.tmf"));
    ASSERT_EQ(imported.status, 0) << imported.output;
    RgbaImage original, back;
    std::vector<uint8_t> png;
    ASSERT_TRUE(readFileBytes(gameDataPath() + "/Objects/General/Ring.png", png, error));
    ASSERT_TRUE(decodeRgbaImage(png.data(), png.size(), original));
    ASSERT_TRUE(readFileBytes((scratch / "out/Back.png").string(), png, error)) << imported.output;
    ASSERT_TRUE(decodeRgbaImage(png.data(), png.size(), back));
    EXPECT_EQ(back.width, original.width);
    EXPECT_EQ(back.height, original.height);
    // PNG loses nothing, so the whole way out through the .glb and back has to return the same
    // pixels, not similar ones.
    EXPECT_TRUE(back.pixels == original.pixels);
}

// Export names the texture relative to the file it writes, wherever that
// is: in another folder than the working one, nested deeper, given as a
// relative or an absolute path; the import then finds it from anywhere.
TEST(ToolCorpus, ExportNamesTheTextureRelativeToTheFileItWrites)
{
    const fs::path scratch = toolScratch();
    fs::create_directories(scratch / "source");
    fs::create_directories(scratch / "here");
    fs::copy_file(gameDataPath() + "/Objects/General/Ring.tmf", scratch / "source/Ring.tmf");
    // Both sides are powers of two, so the import keeps the size, and the colour is one the test
    // picks itself, which makes the picture easy to recognise at the end.
    writeBytes(scratch / "source/Ring.png", solidPng(8, 4, std::array<uint8_t, 4>{250, 200, 10, 255}.data()));
    struct Case {
        std::string out;  // as given, from scratch/here
        fs::path written; // where it lands
        const char* uri;  // the texture as the file names it
    };
    // The paths are taken from the folder of the written file, not from scratch/here where the
    // command runs. deep/er/still lies three folders down and so needs three steps up, while
    // here/nested needs two although the source is one step from the working folder.
    const Case cases[] = {
        {"../elsewhere/ring.gltf", scratch / "elsewhere/ring.gltf", "../source/Ring.png"},
        {(scratch / "deep/er/still/ring.gltf").string(), scratch / "deep/er/still/ring.gltf",
         "../../../source/Ring.png"},
        {"nested/ring.gltf", scratch / "here/nested/ring.gltf", "../../source/Ring.png"},
        {"../deep/ring.obj", scratch / "deep/ring.obj", "../source/Ring.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        fs::create_directories(c.written.parent_path());
        const CommandResult exported = runCommand("cd " + shellQuoted(scratch / "here") + " && " + toolPath() +
                                                  " export ../source/Ring.tmf " + shellQuoted(c.out));
        ASSERT_EQ(exported.status, 0) << exported.output;
        std::string named;
        if (c.written.extension() == ".gltf") {
            const std::vector<uint8_t> text = readBytes(c.written);
            const Json json = Json::parse(text.begin(), text.end());
            named = json["images"][0]["uri"].get<std::string>();
        } else {
            const std::vector<uint8_t> mtl = readBytes(fs::path(c.written).replace_extension(".mtl"));
            const std::string text(mtl.begin(), mtl.end());
            const size_t at = text.find("map_Kd ");
            ASSERT_NE(at, std::string::npos) << text;
            // The name runs from behind the 7 characters of "map_Kd " to the end of the line. With
            // the key at 20 and the newline at 45 it is 45 - 20 - 7 = 18 characters long, just
            // right for ../source/Ring.png.
            named = text.substr(at + 7, text.find('\n', at) - at - 7);
        }
        EXPECT_EQ(named, c.uri);
        // Follows the name from the written file's folder and asks whether it ends at the very
        // same file, which a comparison of texts alone would not show.
        EXPECT_TRUE(fs::equivalent(c.written.parent_path() / named, scratch / "source/Ring.png"));
        // Imported from the root folder, the texture comes along.
        const fs::path back = scratch / "back" / (c.written.stem().string() + c.written.extension().string());
        fs::create_directories(back);
        // Started in the root folder so that a texture looked up from the working folder would not
        // be found; it has to be looked up from the model's own folder.
        const CommandResult imported = runCommand("cd / && " + toolPath() + " import-model " +
                                                  shellQuoted(c.written) + " " + shellQuoted(back / "Back.tmf"));
        ASSERT_EQ(imported.status, 0) << imported.output;
        RgbaImage image;
        const std::vector<uint8_t> png = readBytes(back / "Back.png");
        ASSERT_TRUE(decodeRgbaImage(png.data(), png.size(), image)) << imported.output;
        EXPECT_EQ(image.width, 8);
        EXPECT_EQ(image.pixels[0], 250);
    }
}

// A character comes out the same size through import-character as through
// import-model: nodes that carry a scale (as a file's unit often is), and
// the unit an FBX names, applied by default and said, unless --scale or
// --height give another size.
TEST(ToolCorpus, ACharacterTakesItsNodeTransformsAndUnitAsAModelDoes)
{
    const fs::path scratch = toolScratch();
    Gltf small = makeGltf(true, 4, "Walk");
    // Becomes node 3, the parent of Body and Shoulder. The next line makes it the scene's only
    // root, so that both have one parent and the scale of 0.01 reaches the mesh and the skeleton
    // alike.
    small.json["nodes"].push_back({{"name", "Armature"}, {"scale", {0.01, 0.01, 0.01}}, {"children", {0, 1}}});
    small.json["scenes"][0]["nodes"] = Json::array({3});
    writeBytes(scratch / "small.glb", small.glb());
    writeBytes(scratch / "arm.glb", makeGltf(true, 4, "Walk").glb());
    {
        Assimp::Importer importer;
        const aiScene* arm = importer.ReadFile((scratch / "arm.glb").string(), 0);
        ASSERT_NE(arm, nullptr) << importer.GetErrorString();
        // The last argument sets the unit that the FBX names, in centimetres: 1.0 is expected back
        // as 0.01 m, 2.54 as 0.0254 m and 100.0 as 1 m. The coordinates are meant to be the same
        // in the three files, so just the unit tells them apart.
        ASSERT_TRUE(exportFbx(*arm, "fbxa", (scratch / "arm-cm.fbx").string(), 1.0));
        ASSERT_TRUE(exportFbx(*arm, "fbxa", (scratch / "arm-inch.fbx").string(), 2.54));
        ASSERT_TRUE(exportFbx(*arm, "fbxa", (scratch / "arm-m.fbx").string(), 100.0));
    }
    Placement twice, tall;
    twice.scale = 2.0;
    tall.height = 9.5;
    struct Case {
        const char* file;
        Placement placement;
        float height;      // the arm is 4 units of its file tall
        const char* line;  // in the summary
    };
    // Each height is 4 times the scale in use. For the inch file that is 4 * 0.0254 = 0.1016. A
    // scale that is asked for replaces the unit and is not multiplied with it: 2 gives 8 and not
    // 0.08. A height of 9.5 works backwards to a scale of 9.5 / 4 = 2.375.
    const Case cases[] = {
        {"small.glb", Placement(), 0.04f, "; scale 1"},
        {"arm-cm.fbx", Placement(), 0.04f, "the file's unit: 0.01 m; scale 0.01 (the file's unit)"},
        {"arm-inch.fbx", Placement(), 4 * 0.0254f, "the file's unit: 0.0254 m; scale 0.0254 (the file's unit)"},
        {"arm-m.fbx", Placement(), 4.0f, "the file's unit: 1 m; scale 1 (the file's unit)"},
        {"arm-cm.fbx", twice, 8.0f, "the file's unit: 0.01 m; scale 2 (--scale)"},
        {"arm-cm.fbx", tall, 9.5f, "scale 2.375 (--height)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string path = (scratch / c.file).string();
        TmfModel model, character;
        AniFile animation;
        std::vector<std::string> notes;
        std::string summary, error;
        ASSERT_TRUE(importModel(path, c.placement, model, summary, error)) << error;
        ASSERT_TRUE(importCharacter(path, {}, c.placement, character, animation, notes, error)) << error;
        EXPECT_NE(summary.find(c.line), std::string::npos) << summary;
        ASSERT_FALSE(notes.empty());
        // Both ways in must report the same unit and scale word for word, and a character has that
        // line as its first note.
        EXPECT_EQ(notes[0], summary);
        // The arm stands on y = 0, so its highest vertex is its height, and starting from 0 is
        // enough.
        float modelHeight = 0, characterHeight = 0;
        for (const ModelVertex& v : model.vertices)
            modelHeight = std::max(modelHeight, v.position[1]);
        for (const ModelVertex& v : character.vertices)
            characterHeight = std::max(characterHeight, v.position[1]);
        // The tolerance grows with the size, a hundred-thousandth of it. A fixed one that suits
        // 9.5 would be far too loose for 0.04, where this allows 4e-7.
        EXPECT_NEAR(modelHeight, c.height, c.height * 1e-5f);
        EXPECT_NEAR(characterHeight, modelHeight, c.height * 1e-5f);
        // The elbow's pivot moves with the mesh, half way up.
        ASSERT_EQ(animation.groups.size(), 2u);
        // The shoulder's pivot is at 0, so the larger of the two is the elbow's, whatever order
        // the groups come in. For the arm in centimetres it is 0.02, half of 0.04.
        EXPECT_NEAR(std::max(animation.groups[0].pivot[1], animation.groups[1].pivot[1]), c.height / 2,
                    c.height * 1e-5f);
    }
    // info says it too.
    const CommandResult info = runCommand(toolPath() + " info " + shellQuoted(scratch / "arm-cm.fbx"));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("unit: 0.01 m, so the imports scale by 0.01"), std::string::npos) << info.output;
    // The bounds are to be given after the unit has been applied: the arm of 1 by 4 at 0.01
    // reaches to (0.01 0.04 0).
    EXPECT_NE(info.output.find(".. (0.01 0.04 0), 0.04 tall"), std::string::npos) << info.output;
}

} // namespace
