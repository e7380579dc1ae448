// Key-frame character animation over vertex groups.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/ani.h"
#include "game/matrix.h"

constexpr uint8_t ANIM_STAND = 0;
constexpr uint8_t ANIM_WALK = 2;
constexpr uint8_t ANIM_ROLL = 4;
constexpr int SUBSTEPS_PER_KEYFRAME = 240;

struct VertexGroup {
    std::vector<uint16_t> vertexIndices;
    uint16_t vertexCount = 0;
    float pivot[3] = {};
    float rotX[MAX_KEYFRAMES] = {};
    float rotY[MAX_KEYFRAMES] = {};
    float rotZ[MAX_KEYFRAMES] = {};
};

struct AnimationClip {
    uint8_t frameCount = 0;
    uint16_t frames[MAX_CLIP_FRAMES] = {};
    uint8_t loopFrame = 0;
    uint8_t playSpeed = 0;
};

struct CharacterAnimation {
    VertexGroup groups[MAX_ANIM_GROUPS];
    AnimationClip clips[MAX_CLIPS];
    std::vector<uint8_t> hierarchy;
    uint16_t hierarchyLength = 0;
    uint8_t fromClip = 0;
    uint8_t toClip = 0;
    uint16_t fromPos = 0;
    uint16_t toPos = 0;
    uint16_t subStep = 0;
};

extern CharacterAnimation characterAnimation;
extern float rollSpin;

// Reads the .ani file; a missing or malformed one (including a vertex index
// outside characterRestModel) reports the file and the fault and returns false.
bool loadAnimation(const char* name);
// The same for a file already read (tools): `name` is the file named in a
// fault report.
bool useAnimationFile(const AniFile& file, const char* name);
void prepareAnimation();
// Playback from the start clip's first frame, no blend under way.
void startCharacterPlayback();
void stepAnimation();
// characterPosedModel in one key frame of every group, the whole hierarchy
// walked, nothing blended (the model preview tool).
void poseKeyFrame(int keyFrame);
void setAnimation(uint8_t clip);
void poseGroupPositions(int group, const Matrix& w);
void poseGroupNormals(int group, const Matrix& w);
void resetAnimation();
