// The .ani character animation format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int MAX_ANIM_GROUPS = 36;
constexpr int MAX_KEYFRAMES = 100;
constexpr int MAX_CLIPS = 10;
constexpr int MAX_CLIP_FRAMES = 128;
constexpr uint8_t HIERARCHY_CHAIN = 254;
constexpr uint8_t HIERARCHY_SINGLE = 255;

// An angle as stored: sign byte (0 means negative) and whole degrees.
struct AniAngle {
    uint8_t sign = 1;
    uint16_t degrees = 0;
};

struct AniGroup {
    std::string name;
    float pivot[3] = {};
    std::vector<uint16_t> vertexIndices;
    // Per key frame: X, Y, Z angle, so 3 * keyFrameCount entries.
    std::vector<AniAngle> angles;
};

struct AniClip {
    std::string name;
    uint8_t playSpeed = 0;
    uint8_t loopFrame = 0;
    std::vector<uint16_t> frames;
};

struct AniFile {
    uint16_t keyFrameCount = 0;
    std::vector<AniGroup> groups;
    std::vector<uint8_t> hierarchy;
    std::vector<AniClip> clips;
};

// Parses a whole .ani file and checks it against the format's limits (36
// groups, 100 key frames, 10 clips, 128 frames per clip, frame numbers below
// 100, hierarchy bytes naming existing groups, every chain closed, each loop
// position inside its clip's frame list).
// Vertex indices are checked by the loader, which knows the model.
bool readAni(const uint8_t* data, size_t size, const char* fileName, AniFile& out, std::string& error);
// Returns an empty buffer when the animation breaks the format's limits or a
// group does not hold 3 angles per key frame.
std::vector<uint8_t> writeAni(const AniFile& animation);

// Radians of a stored angle.
float aniAngleRadians(AniAngle angle);
