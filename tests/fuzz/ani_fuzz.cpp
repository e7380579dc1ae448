// Any bytes as a .ani animation: the reader either fails with a message naming
// the file or returns an animation inside the format's limits, which survives
// being written and read back unchanged.
#include "assets/ani.h"
#include "tests/fuzz/fuzz_check.h"

// Works in two stages: the parsed animation is held against the format's limits, then written with
// writeAni, read back and compared field by field. A refused input also returns 0, since refusal
// is a valid outcome; only a failed check aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AniFile animation;
    std::string error;
    if (!readAni(data, size, "Fuzz.ani", animation, error)) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        FUZZ_CHECK(error.rfind("Fuzz.ani: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(animation.groups.size() <= MAX_ANIM_GROUPS);
    FUZZ_CHECK(animation.keyFrameCount <= MAX_KEYFRAMES);
    FUZZ_CHECK(animation.clips.size() <= MAX_CLIPS);
    // Each group holds three angles per keyframe, so 10 keyframes need exactly 30.
    for (const AniGroup& group : animation.groups)
        FUZZ_CHECK(group.angles.size() == size_t{3} * animation.keyFrameCount);
    // A parent is either a marker from HIERARCHY_CHAIN up or a group number, bounded by the
    // format's maximum rather than by this file's group count.
    for (uint8_t parent : animation.hierarchy)
        FUZZ_CHECK(parent >= HIERARCHY_CHAIN || parent < MAX_ANIM_GROUPS);
    for (const AniClip& clip : animation.clips) {
        FUZZ_CHECK(clip.frames.size() <= MAX_CLIP_FRAMES);
        for (uint16_t frame : clip.frames)
            FUZZ_CHECK(frame < MAX_KEYFRAMES);
    }

    const std::vector<uint8_t> written = writeAni(animation);
    AniFile again;
    FUZZ_CHECK(readAni(written.data(), written.size(), "Fuzz.ani", again, error));
    FUZZ_CHECK(again.keyFrameCount == animation.keyFrameCount && again.hierarchy == animation.hierarchy);
    // Equal counts must be established first, because the loops below index both animations by the
    // first one's sizes.
    FUZZ_CHECK(again.groups.size() == animation.groups.size() && again.clips.size() == animation.clips.size());
    for (size_t i = 0; i < animation.groups.size(); i++) {
        const AniGroup& a = animation.groups[i];
        const AniGroup& b = again.groups[i];
        FUZZ_CHECK(a.name == b.name && a.vertexIndices == b.vertexIndices && a.angles.size() == b.angles.size());
        for (size_t k = 0; k < a.angles.size(); k++)
            FUZZ_CHECK(a.angles[k].sign == b.angles[k].sign && a.angles[k].degrees == b.angles[k].degrees);
    }
    for (size_t i = 0; i < animation.clips.size(); i++) {
        const AniClip& a = animation.clips[i];
        const AniClip& b = again.clips[i];
        FUZZ_CHECK(a.name == b.name && a.playSpeed == b.playSpeed && a.loopFrame == b.loopFrame && a.frames == b.frames);
    }
    return 0;
}
