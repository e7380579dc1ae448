/*
 * Converts an animation file between its packed bytes and an AniFile, and its angles to radians.
 * The bytes run in one fixed order: group count and key frame count, the groups, the hierarchy
 * list, then the clips. readAni reads them front to back with one ByteReader, so each step must
 * consume exactly its own bytes; the first fault stops it with a message built by formatFailure.
 * Counts, group slots and loop positions are checked here, ahead of posing and playback. writeAni
 * emits the same order and must change together with the readers.
 */
#include "assets/ani.h"

#include "assets/byte_reader.h"
#include "assets/format_error.h"

namespace {

// Three bytes per angle: sign, then whole degrees.
constexpr size_t ANGLE_BYTES = 3;

// A name is one length byte and that many characters with no terminator, so 0 gives an empty name.
// The bytes are checked for before the string grows, which is why the result of readBytes needs no
// test.
bool readName(ByteReader& reader, std::string& name)
{
    uint8_t length = 0;
    if (!reader.readU8(length) || !reader.has(length))
        return false;
    name.resize(length);
    reader.readBytes(name.data(), length);
    return true;
}

// Angles carry no count of their own: three per key frame are expected, so the header's key frame
// count must be read first. With 10 key frames that is 30 angles, or 90 bytes.
bool readGroup(ByteReader& reader, uint16_t keyFrameCount, int number, AniGroup& group, const char* fileName,
               std::string& error)
{
    const std::string where = "group " + std::to_string(number);
    if (!readName(reader, group.name))
        return formatFailure(error, fileName, where + ": the file ends inside its name");
    if (!reader.readF32(group.pivot[0]) || !reader.readF32(group.pivot[1]) || !reader.readF32(group.pivot[2]))
        return formatFailure(error, fileName, where + ": the file ends inside its pivot");
    uint16_t vertexCount = 0;
    if (!reader.readU16(vertexCount))
        return formatFailure(error, fileName, where + ": the file ends before its vertex count");
    // One check covers the whole list, so the loop below cannot run short, and a damaged count is
    // refused before memory is taken for it.
    if (!reader.has(static_cast<size_t>(vertexCount) * 2))
        return formatFailure(error, fileName,
                             where + ": " + std::to_string(vertexCount) + " vertex indices run past the end of the file");
    group.vertexIndices.resize(vertexCount);
    for (uint16_t& index : group.vertexIndices)
        reader.readU16(index);

    const size_t angleCount = static_cast<size_t>(keyFrameCount) * 3;
    if (!reader.has(angleCount * ANGLE_BYTES))
        return formatFailure(error, fileName,
                             where + ": the angles of " + std::to_string(keyFrameCount) +
                                 " key frames run past the end of the file");
    group.angles.resize(angleCount);
    // Read field by field, as the struct in memory may be padded and the file's three bytes are
    // not.
    for (AniAngle& angle : group.angles) {
        reader.readU8(angle.sign);
        reader.readU16(angle.degrees);
    }
    return true;
}

// Bytes above 253 are marks, not groups: HIERARCHY_CHAIN starts a chain, any other ends chain
// mode, and both close a chain that is open. A chain counts as open only once a group follows the
// mark, so a list ending in chain mark, 3, 4 is refused, while chain mark, 3, 4, chain mark
// passes. An empty list passes too.
bool checkHierarchy(const std::vector<uint8_t>& hierarchy, const char* fileName, std::string& error)
{
    bool chainMode = false;
    bool openChain = false;
    for (size_t i = 0; i < hierarchy.size(); ++i) {
        const uint8_t byte = hierarchy[i];
        if (byte > 253) {
            chainMode = byte == HIERARCHY_CHAIN;
            openChain = false;
            continue;
        }
        // A slot past the file's groups is valid: it stays empty, and posing
        // it moves nothing.
        if (byte >= MAX_ANIM_GROUPS)
            return formatFailure(error, fileName,
                                 "hierarchy byte " + std::to_string(i) + " names group " + std::to_string(byte) +
                                     " but there are only " + std::to_string(MAX_ANIM_GROUPS) + " group slots");
        openChain = chainMode;
    }
    // Posing a chain reads on to the byte that closes it, so an unclosed one
    // would run off the end of the list.
    if (openChain)
        return formatFailure(error, fileName, "the last hierarchy chain is not closed by a byte above 253");
    return true;
}

// The loop position must be one of the clip's own frames: 0 to 4 when there are 5, and exactly 0
// when there are none.
bool readClip(ByteReader& reader, int number, AniClip& clip, const char* fileName, std::string& error)
{
    const std::string where = "clip " + std::to_string(number);
    if (!readName(reader, clip.name))
        return formatFailure(error, fileName, where + ": the file ends inside its name");
    uint8_t frameCount = 0;
    if (!reader.readU8(clip.playSpeed) || !reader.readU8(clip.loopFrame) || !reader.readU8(frameCount))
        return formatFailure(error, fileName, where + ": the file ends inside its header");
    if (frameCount > MAX_CLIP_FRAMES)
        return formatFailure(error, fileName,
                             where + ": " + std::to_string(frameCount) + " frames, more than the " +
                                 std::to_string(MAX_CLIP_FRAMES) + " a clip may have");
    // Playback jumps to the loop position after the last frame; one outside
    // the list would never wrap again and run past the clip.
    if ((frameCount > 0 && clip.loopFrame >= frameCount) || (frameCount == 0 && clip.loopFrame != 0))
        return formatFailure(error, fileName,
                             where + ": loop position " + std::to_string(clip.loopFrame) + " is outside its " +
                                 std::to_string(frameCount) + " frames");
    if (!reader.has(static_cast<size_t>(frameCount) * 2))
        return formatFailure(error, fileName, where + ": its frame list runs past the end of the file");
    clip.frames.resize(frameCount);
    for (size_t i = 0; i < clip.frames.size(); ++i) {
        reader.readU16(clip.frames[i]);
        // The bound is the fixed limit, not the file's own key frame count, so a clip may name a
        // key frame the file has no angles for.
        if (clip.frames[i] >= MAX_KEYFRAMES)
            return formatFailure(error, fileName,
                                 where + ": frame " + std::to_string(i) + " is key frame " +
                                     std::to_string(clip.frames[i]) + ", past the last key frame " +
                                     std::to_string(MAX_KEYFRAMES - 1));
    }
    return true;
}

// The length fits its byte because writeAni has refused names over 255 characters.
void writeName(ByteWriter& writer, const std::string& name)
{
    writer.writeU8(static_cast<uint8_t>(name.size()));
    writer.writeBytes(name.data(), name.size());
}

} // namespace

bool readAni(const uint8_t* data, size_t size, const char* fileName, AniFile& out, std::string& error)
{
    // Clears what an earlier load left. After a failure out holds the parts read so far, so use it
    // only when the result is true.
    out = AniFile{};
    ByteReader reader(data, size);
    uint8_t groupCount = 0;
    if (!reader.readU8(groupCount) || !reader.readU16(out.keyFrameCount))
        return formatFailure(error, fileName, "the file is shorter than its header");
    if (groupCount > MAX_ANIM_GROUPS)
        return formatFailure(error, fileName,
                             std::to_string(groupCount) + " groups, more than the " + std::to_string(MAX_ANIM_GROUPS) +
                                 " an animation may have");
    if (out.keyFrameCount > MAX_KEYFRAMES)
        return formatFailure(error, fileName,
                             std::to_string(out.keyFrameCount) + " key frames, more than the " +
                                 std::to_string(MAX_KEYFRAMES) + " an animation may have");
    out.groups.resize(groupCount);
    for (int g = 0; g < groupCount; ++g)
        if (!readGroup(reader, out.keyFrameCount, g, out.groups[g], fileName, error))
            return false;

    uint16_t hierarchyLength = 0;
    if (!reader.readU16(hierarchyLength))
        return formatFailure(error, fileName, "the file ends before the hierarchy length");
    if (!reader.has(hierarchyLength))
        return formatFailure(error, fileName,
                             "the hierarchy of " + std::to_string(hierarchyLength) + " bytes runs past the end of the file");
    out.hierarchy.resize(hierarchyLength);
    reader.readBytes(out.hierarchy.data(), hierarchyLength);
    if (!checkHierarchy(out.hierarchy, fileName, error))
        return false;

    uint8_t clipCount = 0;
    if (!reader.readU8(clipCount))
        return formatFailure(error, fileName, "the file ends before the clip count");
    if (clipCount > MAX_CLIPS)
        return formatFailure(error, fileName,
                             std::to_string(clipCount) + " clips, more than the " + std::to_string(MAX_CLIPS) +
                                 " an animation may have");
    out.clips.resize(clipCount);
    for (int c = 0; c < clipCount; ++c)
        if (!readClip(reader, c, out.clips[c], fileName, error))
            return false;
    // Bytes after the last clip are not looked at, so a longer file still loads.
    return true;
}

// An empty result means the animation does not fit the format; it cannot be mistaken for a file,
// as even an animation with nothing in it takes 6 bytes. Loop positions, frame numbers and
// hierarchy bytes are written unchecked, so the caller must supply ones that readAni accepts.
std::vector<uint8_t> writeAni(const AniFile& animation)
{
    if (animation.groups.size() > MAX_ANIM_GROUPS || animation.keyFrameCount > MAX_KEYFRAMES ||
        animation.clips.size() > MAX_CLIPS || animation.hierarchy.size() > 65535)
        return {};
    // The angle count is not written, so a group whose angles are not three per key frame would
    // shift everything after it when read back.
    for (const AniGroup& group : animation.groups)
        if (group.name.size() > 255 || group.vertexIndices.size() > 65535 ||
            group.angles.size() != static_cast<size_t>(animation.keyFrameCount) * 3)
            return {};
    for (const AniClip& clip : animation.clips)
        if (clip.name.size() > 255 || clip.frames.size() > MAX_CLIP_FRAMES)
            return {};

    ByteWriter writer;
    writer.writeU8(static_cast<uint8_t>(animation.groups.size()));
    writer.writeU16(animation.keyFrameCount);
    for (const AniGroup& group : animation.groups) {
        writeName(writer, group.name);
        for (float value : group.pivot)
            writer.writeF32(value);
        writer.writeU16(static_cast<uint16_t>(group.vertexIndices.size()));
        for (uint16_t index : group.vertexIndices)
            writer.writeU16(index);
        for (const AniAngle& angle : group.angles) {
            writer.writeU8(angle.sign);
            writer.writeU16(angle.degrees);
        }
    }
    writer.writeU16(static_cast<uint16_t>(animation.hierarchy.size()));
    writer.writeBytes(animation.hierarchy.data(), animation.hierarchy.size());
    writer.writeU8(static_cast<uint8_t>(animation.clips.size()));
    for (const AniClip& clip : animation.clips) {
        writeName(writer, clip.name);
        writer.writeU8(clip.playSpeed);
        writer.writeU8(clip.loopFrame);
        writer.writeU8(static_cast<uint8_t>(clip.frames.size()));
        for (uint16_t frame : clip.frames)
            writer.writeU16(frame);
    }
    return writer.bytes();
}

float aniAngleRadians(AniAngle angle)
{
    // The factor is pi / 180. Sign 0 means negative and any other value positive: 90 degrees give
    // about -1.5708 with sign 0 and 1.5708 with sign 1.
    const float radians = static_cast<float>(angle.degrees) * 0.017453292f;
    return angle.sign == 0 ? -radians : radians;
}
