// The extras export-character writes into a glTF (play speed, loop position
// and key-frame numbers of each clip; the skin's key-frame count and
// chains), read back from the file's JSON, which Assimp does not pass on.
// The JSON comes from outside: anything of the wrong type or range is
// passed over, never thrown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ClipExtras {
    uint8_t playSpeed = 0;
    uint8_t loopFrame = 0;      // below frames.size()
    std::vector<uint16_t> frames; // 1 to MAX_CLIP_FRAMES, each below MAX_KEYFRAMES
};

struct SkinExtras {
    bool hasKeyFrameCount = false;
    uint64_t keyFrameCount = 0;
    bool hasHierarchy = false; // only when every entry is a byte
    std::vector<uint8_t> hierarchy;
    // Each key frame's signed degrees, three a group, as export-character
    // stored them; empty where an entry is not such a list.
    std::vector<std::vector<int>> keyFrames;
};

struct GltfExtras {
    std::map<std::string, ClipExtras> clips; // by animation name
    SkinExtras skin;                         // of the first skin
};

// The extras of a .gltf's text or a .glb's bytes; none for anything else.
GltfExtras gltfExtrasOfBytes(const std::vector<uint8_t>& bytes, bool binary);
// What of a .gltf or .glb the reader library is known to crash on (a skin
// without inverse bind matrices), as a fault to report; "" when nothing,
// and for other files.
std::string gltfReaderTrap(const std::string& path);

// The extras of a .gltf or .glb file; none for other files.
GltfExtras gltfExtrasOf(const std::string& path);
