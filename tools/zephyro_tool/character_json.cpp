/*
 * Reads the extras stored in a glTF's JSON and checks a glTF for skins that lack inverse bind
 * matrices. Both entry points filter by file extension, load the bytes and parse them without
 * exceptions, the binary form by way of its first chunk. A failed parse yields a value that is not
 * an object, so the object test at the head of each consumer also covers broken JSON. Values are
 * checked for type and range before they are converted or narrowed.
 */
#include "character_json.h"

#include <nlohmann/json.hpp>

#include "assets/ani.h"
#include "assets/byte_reader.h"
#include "assets/file_bytes.h"
#include "tool_files.h"

using Json = nlohmann::json;

namespace {

// Accepts or refuses a clip's extras as a whole, so extrasOfDocument can convert its fields
// without further tests.
bool validClipExtras(const Json& extras)
{
    // Indexing a const Json with a key it lacks is undefined in nlohmann, so contains() has to
    // come before each [].
    if (!extras.is_object() || !extras.contains("frames") || !extras["frames"].is_array())
        return false;
    const Json& frames = extras["frames"];
    if (frames.empty() || frames.size() > MAX_CLIP_FRAMES)
        return false;
    for (const Json& frame : frames) {
        // The parser stores 7 as unsigned, -7 as signed and 7.0 as floating point, so this test
        // alone refuses negatives and fractions.
        if (!frame.is_number_unsigned() || frame.get<uint64_t>() >= MAX_KEYFRAMES)
            return false;
    }
    const auto byte = [&](const char* key) {
        return extras.contains(key) && extras[key].is_number_unsigned() && extras[key].get<uint64_t>() <= 255;
    };
    // loopFrame is an index into frames: with 4 frames, 3 passes and 4 fails. The byte test comes
    // first because it proves the key exists and is unsigned.
    return byte("playSpeed") && byte("loopFrame") && extras["loopFrame"].get<uint64_t>() < frames.size();
}

GltfExtras extrasOfDocument(const Json& document)
{
    GltfExtras out;
    if (!document.is_object())
        return out;
    if (document.contains("animations") && document["animations"].is_array()) {
        for (const Json& entry : document["animations"]) {
            // One bad animation is skipped without losing the others.
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
                !entry.contains("extras") || !validClipExtras(entry["extras"]))
                continue;
            const Json& extras = entry["extras"];
            ClipExtras clip;
            clip.playSpeed = static_cast<uint8_t>(extras["playSpeed"].get<uint64_t>());
            clip.loopFrame = static_cast<uint8_t>(extras["loopFrame"].get<uint64_t>());
            for (const Json& frame : extras["frames"])
                clip.frames.push_back(static_cast<uint16_t>(frame.get<uint64_t>()));
            // When two animations share a name, the later one replaces the earlier.
            out.clips[entry["name"].get<std::string>()] = clip;
        }
    }
    if (!document.contains("skins") || !document["skins"].is_array() || document["skins"].empty() ||
        !document["skins"][0].is_object() || !document["skins"][0].contains("extras"))
        return out;
    const Json& extras = document["skins"][0]["extras"];
    if (!extras.is_object())
        return out;
    if (extras.contains("keyFrameCount") && extras["keyFrameCount"].is_number_unsigned()) {
        out.skin.hasKeyFrameCount = true;
        out.skin.keyFrameCount = extras["keyFrameCount"].get<uint64_t>();
    }
    // A chain list is of use only whole, so one bad entry drops it all: for [3, 300] the 3 is
    // stored, then 300 clears the list and the flag.
    if (extras.contains("hierarchy") && extras["hierarchy"].is_array()) {
        out.skin.hasHierarchy = true;
        for (const Json& byte : extras["hierarchy"]) {
            if (!byte.is_number_unsigned() || byte.get<uint64_t>() > 255) {
                out.skin.hasHierarchy = false;
                out.skin.hierarchy.clear();
                break;
            }
            out.skin.hierarchy.push_back(static_cast<uint8_t>(byte.get<uint64_t>()));
        }
    }
    // A list longer than MAX_KEYFRAMES is ignored entirely and keyFrames stays empty.
    if (extras.contains("keyFrames") && extras["keyFrames"].is_array() && extras["keyFrames"].size() <= MAX_KEYFRAMES) {
        for (const Json& frame : extras["keyFrames"]) {
            std::vector<int> angles;
            bool whole = frame.is_array() && frame.size() <= size_t{3} * MAX_ANIM_GROUPS;
            for (size_t i = 0; whole && i < frame.size(); ++i) {
                // Once an entry fails, whole stops the loop and the angles gathered so far are
                // discarded below.
                whole = frame[i].is_number_integer() && frame[i].get<int64_t>() >= -65535 &&
                        frame[i].get<int64_t>() <= 65535;
                if (whole)
                    angles.push_back(static_cast<int>(frame[i].get<int64_t>()));
            }
            // A bad frame still takes its place as an empty list, so that index N in keyFrames
            // remains key frame N.
            out.skin.keyFrames.push_back(whole ? angles : std::vector<int>());
        }
    }
    return out;
}

} // namespace

GltfExtras gltfExtrasOfBytes(const std::vector<uint8_t>& bytes, bool binary)
{
    if (!binary)
        return extrasOfDocument(Json::parse(bytes.begin(), bytes.end(), nullptr, false));
    // A .glb starts with a 12-byte header and an 8-byte chunk header, 20 bytes in all, and glTF
    // requires the first chunk to be the JSON one.
    ByteReader reader(bytes.data(), bytes.size());
    uint32_t magic = 0, version = 0, length = 0, chunkLength = 0, chunkType = 0;
    if (!reader.readU32(magic) || !reader.readU32(version) || !reader.readU32(length) ||
        !reader.readU32(chunkLength) || !reader.readU32(chunkType) || chunkType != 0x4E4F534A ||
        !reader.has(chunkLength))
        return GltfExtras();
    // has(chunkLength) has shown that the chunk lies within the bytes, which keeps the end
    // iterator valid.
    return extrasOfDocument(Json::parse(bytes.begin() + 20, bytes.begin() + 20 + chunkLength, nullptr, false));
}

namespace {

// Takes the same steps as gltfExtrasOfBytes but hands back the document itself; a bad header gives
// a null value, which is no object.
Json gltfJson(const std::vector<uint8_t>& bytes, bool binary)
{
    if (!binary)
        return Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    ByteReader reader(bytes.data(), bytes.size());
    uint32_t magic = 0, version = 0, length = 0, chunkLength = 0, chunkType = 0;
    if (!reader.readU32(magic) || !reader.readU32(version) || !reader.readU32(length) ||
        !reader.readU32(chunkLength) || !reader.readU32(chunkType) || chunkType != 0x4E4F534A ||
        !reader.has(chunkLength))
        return Json();
    return Json::parse(bytes.begin() + 20, bytes.begin() + 20 + chunkLength, nullptr, false);
}

} // namespace

std::string gltfReaderTrap(const std::string& path)
{
    const std::string extension = extensionOf(path);
    std::vector<uint8_t> bytes;
    std::string error;
    // A file that cannot be read reports no trap here, and its read error is dropped.
    if ((extension != ".gltf" && extension != ".glb") || !readFileBytes(path, bytes, error))
        return "";
    const Json document = gltfJson(bytes, extension == ".glb");
    if (!document.is_object() || !document.contains("skins") || !document["skins"].is_array())
        return "";
    for (size_t s = 0; s < document["skins"].size(); ++s) {
        const Json& skin = document["skins"][s];
        // Only the key's presence is tested, and the first skin without it ends the search.
        if (skin.is_object() && !skin.contains("inverseBindMatrices"))
            return "skin " + std::to_string(s) +
                   " has no inverse bind matrices, which the reader cannot take: export the file with them";
    }
    return "";
}

GltfExtras gltfExtrasOf(const std::string& path)
{
    const std::string extension = extensionOf(path);
    if (extension != ".gltf" && extension != ".glb")
        return GltfExtras();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFileBytes(path, bytes, error))
        return GltfExtras();
    return gltfExtrasOfBytes(bytes, extension == ".glb");
}
