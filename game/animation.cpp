// Key-frame character animation: vertex groups turned about their pivots,
// blended between two key frames and chained through the hierarchy.
#include "game/animation.h"

#include <algorithm>
#include <string>

#include "game/model.h"
#include "modding/data_error.h"
#include "modding/data_file.h"

namespace {

// 1/240 as a float.
constexpr float SUBSTEP_FRACTION = 0.004166667f;
// prepareAnimation shows this key frame before the first step.
constexpr int PREPARE_KEYFRAME = 35;
// The clip the character plays when the game starts.
constexpr uint8_t START_CLIP = 5;

// Working matrices, rebuilt by every step.
Matrix groupRotation[MAX_ANIM_GROUPS];
// The same turn as groupRotation with the shift about the pivot included. Positions use this one
// and normals use groupRotation, since a normal must turn but not shift.
Matrix groupPose[MAX_ANIM_GROUPS];

// Leaves both clips at 0 and each group with zero angles and pivot, so what a file does not fill
// stays neutral. rollSpin is not part of the record and keeps its value.
void clearRecord()
{
    CharacterAnimation& animation = characterAnimation;
    for (VertexGroup& group : animation.groups) {
        group = VertexGroup{};
    }
    for (AnimationClip& clip : animation.clips) {
        clip = AnimationClip{};
    }
    animation.hierarchy.clear();
    animation.hierarchyLength = 0;
    animation.fromClip = 0;
    animation.toClip = 0;
    animation.fromPos = 0;
    animation.toPos = 0;
    animation.subStep = 0;
}

// The frame list position that follows the last entry. A loop position past
// the end of the list (a file's choice, or a clip slot the file left empty)
// holds the last entry instead of reading outside the list.
uint16_t wrapPosition(const AnimationClip& clip, uint16_t position)
{
    if (position < clip.frameCount) {
        return position;
    }
    // With 4 frames and loopFrame 1, position 4 becomes 1; with loopFrame 9 it becomes 3, the last
    // entry. An empty clip gives 0.
    if (clip.loopFrame < clip.frameCount) {
        return clip.loopFrame;
    }
    return clip.frameCount > 0 ? static_cast<uint16_t>(clip.frameCount - 1) : 0;
}

// Out-of-range positions (an empty clip) show key frame 0.
uint16_t keyFrameAt(const AnimationClip& clip, uint16_t position)
{
    if (position >= clip.frameCount) {
        return 0;
    }
    // The frame list comes from the file, so its value is capped before it indexes the rotation
    // arrays.
    return std::min<uint16_t>(clip.frames[position], MAX_KEYFRAMES - 1);
}

// groupRotation turns X, then Y, then Z; groupPose does the same about the
// group's pivot.
void buildGroupMatrices(int group, float angleX, float angleY, float angleZ)
{
    const float* pivot = characterAnimation.groups[group].pivot;
    setIdentity(objectMatrix);
    buildRotationX(angleX);
    multiplyMatrix(objectMatrix, workMatrix);
    buildRotationY(angleY);
    multiplyMatrix(objectMatrix, workMatrix);
    buildRotationZ(angleZ);
    multiplyMatrix(objectMatrix, workMatrix);
    // Saved now because objectMatrix is reused for the pose below, which needs this rotation as
    // its middle factor.
    groupRotation[group] = objectMatrix;

    setIdentity(objectMatrix);
    // Moves the pivot to the origin, so that the rotation leaves it in place, and the last
    // translation puts it back. A vertex lying on the pivot therefore does not move.
    buildTranslation(-pivot[0], -pivot[1], -pivot[2]);
    multiplyMatrix(objectMatrix, workMatrix);
    multiplyMatrix(objectMatrix, groupRotation[group]);
    buildTranslation(pivot[0], pivot[1], pivot[2]);
    multiplyMatrix(objectMatrix, workMatrix);
    groupPose[group] = objectMatrix;
}

// Fills the matrices of all the group slots, loaded or not, because a hierarchy may name any of
// them. keyFrame must be below MAX_KEYFRAMES; nothing here checks it.
void buildKeyFrameMatrices(int keyFrame)
{
    for (int g = 0; g < MAX_ANIM_GROUPS; ++g) {
        const VertexGroup& group = characterAnimation.groups[g];
        buildGroupMatrices(g, group.rotX[keyFrame], group.rotY[keyFrame], group.rotZ[keyFrame]);
    }
}

size_t hierarchySize()
{
    // The length and the vector are separate fields; taking the smaller keeps a walk inside both.
    return std::min<size_t>(characterAnimation.hierarchyLength, characterAnimation.hierarchy.size());
}

bool isGroupByte(uint8_t value)
{
    // Values from HIERARCHY_CHAIN upward are markers that switch the walk's mode, not groups.
    return value < HIERARCHY_CHAIN;
}

// A chained group moves by its own matrix, then by those of the groups that
// follow it up to the end of the chain (its ancestors).
void chainMatrices(size_t start, const Matrix* matrices)
{
    const std::vector<uint8_t>& hierarchy = characterAnimation.hierarchy;
    size_t end = hierarchySize();
    // The product is left in the shared objectMatrix, so the caller must use it before anything
    // else builds a matrix there.
    setIdentity(objectMatrix);
    for (size_t i = start; i < end && isGroupByte(hierarchy[i]); ++i) {
        if (hierarchy[i] < MAX_ANIM_GROUPS) {
            multiplyMatrix(objectMatrix, matrices[hierarchy[i]]);
        }
    }
}

// Poses groups from matrices that must already be built. Groups stand alone until a
// HIERARCHY_CHAIN marker, and any other marker returns to that mode. In a chain 3, 2, 1, group 3
// moves by 3, 2 and 1, group 2 by 2 and 1, and group 1 by its own matrix. With singlesOnly,
// chained groups keep the posed vertices they had.
void walkHierarchy(bool singlesOnly)
{
    const std::vector<uint8_t>& hierarchy = characterAnimation.hierarchy;
    size_t end = hierarchySize();
    bool chainMode = false;
    for (size_t i = 0; i < end; ++i) {
        uint8_t value = hierarchy[i];
        if (!isGroupByte(value)) {
            chainMode = value == HIERARCHY_CHAIN;
            continue;
        }
        if (value >= MAX_ANIM_GROUPS) {
            continue;
        }
        if (!chainMode) {
            poseGroupPositions(value, groupPose[value]);
            poseGroupNormals(value, groupRotation[value]);
            continue;
        }
        if (singlesOnly) {
            continue;
        }
        chainMatrices(i, groupPose);
        poseGroupPositions(value, objectMatrix);
        // The positions had to be written before this call, which replaces the chain product in
        // objectMatrix.
        chainMatrices(i, groupRotation);
        poseGroupNormals(value, objectMatrix);
    }
}

bool isPoseableVertex(uint16_t index)
{
    // The load check covers only the rest model's count. Posing also writes the posed model, so
    // both counts and both vectors are tested here.
    return index < characterRestModel.vertexCount && index < characterRestModel.vertices.size()
        && index < characterPosedModel.vertexCount && index < characterPosedModel.vertices.size();
}

// Needs the rest model loaded first, since its vertex count is the limit; with a count of 0, any
// index is refused. It stops at the first bad index, so one fault is reported per file.
bool checkVertexIndices(const AniFile& file, const char* name)
{
    for (size_t g = 0; g < file.groups.size(); ++g) {
        for (uint16_t index : file.groups[g].vertexIndices) {
            if (index >= characterRestModel.vertexCount) {
                reportDataError(std::string(name) + ": group " + std::to_string(g) + " vertex index "
                                + std::to_string(index) + " is past the model's "
                                + std::to_string(characterRestModel.vertexCount) + " vertices");
                return false;
            }
        }
    }
    return true;
}

// Expects a cleared record: entries beyond the file's own are not written. Groups, key frames,
// clips and frames past the fixed array sizes are dropped.
void fillRecord(const AniFile& file)
{
    CharacterAnimation& animation = characterAnimation;
    size_t groupCount = std::min<size_t>(file.groups.size(), MAX_ANIM_GROUPS);
    size_t keyFrames = std::min<size_t>(file.keyFrameCount, MAX_KEYFRAMES);
    for (size_t g = 0; g < groupCount; ++g) {
        const AniGroup& source = file.groups[g];
        VertexGroup& group = animation.groups[g];
        group.vertexIndices = source.vertexIndices;
        group.vertexCount = static_cast<uint16_t>(source.vertexIndices.size());
        std::copy(source.pivot, source.pivot + 3, group.pivot);
        // Angles are stored as x, y, z per key frame. The second condition accepts whole triples
        // only: 8 values fill key frames 0 and 1 and leave the rest at zero.
        for (size_t k = 0; k < keyFrames && 3 * k + 2 < source.angles.size(); ++k) {
            group.rotX[k] = aniAngleRadians(source.angles[3 * k]);
            group.rotY[k] = aniAngleRadians(source.angles[3 * k + 1]);
            group.rotZ[k] = aniAngleRadians(source.angles[3 * k + 2]);
        }
    }
    animation.hierarchy = file.hierarchy;
    animation.hierarchyLength = static_cast<uint16_t>(file.hierarchy.size());
    size_t clipCount = std::min<size_t>(file.clips.size(), MAX_CLIPS);
    for (size_t c = 0; c < clipCount; ++c) {
        const AniClip& source = file.clips[c];
        AnimationClip& clip = animation.clips[c];
        size_t frameCount = std::min<size_t>(source.frames.size(), MAX_CLIP_FRAMES);
        clip.frameCount = static_cast<uint8_t>(frameCount);
        std::copy(source.frames.begin(), source.frames.begin() + static_cast<ptrdiff_t>(frameCount), clip.frames);
        // Copied without a range check, because wrapPosition handles a loop frame past the end of
        // the list.
        clip.loopFrame = source.loopFrame;
        clip.playSpeed = source.playSpeed;
    }
}

} // namespace

CharacterAnimation characterAnimation;
float rollSpin = 0.0f;

bool loadAnimation(const char* name)
{
    // Cleared before reading, so a failed load leaves an empty record and not the previous
    // character's animation.
    clearRecord();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readDataFile(name, bytes, error)) {
        reportDataError(error);
        return false;
    }
    AniFile file;
    if (!readAni(bytes.data(), bytes.size(), name, file, error)) {
        reportDataError(error);
        return false;
    }
    return useAnimationFile(file, name);
}

bool useAnimationFile(const AniFile& file, const char* name)
{
    // Cleared here as well because callers may skip loadAnimation. The indices are checked before
    // anything is filled in, so a refused file leaves the record empty, not half loaded.
    clearRecord();
    if (!checkVertexIndices(file, name)) {
        return false;
    }
    fillRecord(file);
    return true;
}

// Call this after loading, which clears the playback fields and would undo it.
void startCharacterPlayback()
{
    characterAnimation.fromClip = START_CLIP;
    characterAnimation.toClip = START_CLIP;
    characterAnimation.fromPos = 0;
    characterAnimation.toPos = 0;
    characterAnimation.subStep = 0;
}

void prepareAnimation()
{
    buildKeyFrameMatrices(PREPARE_KEYFRAME);
    walkHierarchy(true);
}

// Leaves the clips, positions and subStep alone, so playback can go on from where it was.
void poseKeyFrame(int keyFrame)
{
    buildKeyFrameMatrices(std::clamp(keyFrame, 0, MAX_KEYFRAMES - 1));
    walkHierarchy(false);
}

void stepAnimation()
{
    CharacterAnimation& animation = characterAnimation;
    // The target clip sets the pace, also while blending into it. At speed 100, subStep goes 100,
    // 200, then 300, which becomes 60 with one key frame passed and a blend factor of 0.25.
    animation.subStep = static_cast<uint16_t>(animation.subStep + animation.clips[animation.toClip].playSpeed);
    // A play speed above 240 can pass more than one key frame in a frame;
    // advancing once per 240 keeps the blend factor below 1.
    while (animation.subStep >= SUBSTEPS_PER_KEYFRAME) {
        animation.subStep = static_cast<uint16_t>(animation.subStep - SUBSTEPS_PER_KEYFRAME);
        const AnimationClip& fromClip = animation.clips[animation.fromClip];
        animation.fromPos = wrapPosition(fromClip, static_cast<uint16_t>(animation.fromPos + 1));
        // A pending switch ends here: the old clip's key frame has been blended into frame 0 of
        // the new one, so playback goes on from position 0 toward 1.
        if (animation.fromClip != animation.toClip) {
            animation.fromClip = animation.toClip;
            animation.fromPos = 0;
            animation.toPos = 1;
        } else {
            animation.toPos = static_cast<uint16_t>(animation.fromPos + 1);
        }
        // With 4 frames and loopFrame 1, a fromPos of 3 gives toPos 4, which wraps to 1, so the
        // last frame blends into the loop start.
        animation.toPos = wrapPosition(animation.clips[animation.toClip], animation.toPos);
    }

    float t = static_cast<float>(animation.subStep) * SUBSTEP_FRACTION;
    uint16_t from = keyFrameAt(animation.clips[animation.fromClip], animation.fromPos);
    uint16_t to = keyFrameAt(animation.clips[animation.toClip], animation.toPos);
    for (int g = 0; g < MAX_ANIM_GROUPS; ++g) {
        const VertexGroup& group = animation.groups[g];
        // Each angle is blended as a plain number, not along the shorter arc: halfway between 350
        // and 10 degrees is 180.
        float angleX = (1.0f - t) * group.rotX[from] + t * group.rotX[to];
        float angleY = (1.0f - t) * group.rotY[from] + t * group.rotY[to];
        float angleZ = (1.0f - t) * group.rotZ[from] + t * group.rotZ[to];
        buildGroupMatrices(g, angleX, angleY, angleZ);
    }
    walkHierarchy(false);
}

void setAnimation(uint8_t clip)
{
    CharacterAnimation& animation = characterAnimation;
    // Asking for the clip already being played or blended to changes nothing, so a caller can
    // repeat the request without restarting it.
    if (clip >= MAX_CLIPS || clip == animation.toClip) {
        return;
    }
    animation.toClip = clip;
    // fromClip and fromPos stay, so the following steps blend from the key frame last reached into
    // the new clip's first one.
    animation.toPos = 0;
    animation.subStep = 0;
    // Leaving the roll starts the new clip at once instead of blending out of
    // the ball.
    if (animation.fromClip == ANIM_ROLL) {
        // Both ends now name position 0 of the new clip, so its first key frame holds until
        // subStep reaches 240.
        animation.fromClip = clip;
        animation.fromPos = 0;
        rollSpin = 0.0f;
    }
}

// Reads the rest model and writes the posed one, so movement does not build up from step to step,
// and an index listed twice gets the same result. A vertex shared by two groups keeps the position
// written last.
void poseGroupPositions(int group, const Matrix& w)
{
    if (group < 0 || group >= MAX_ANIM_GROUPS) {
        return;
    }
    for (uint16_t index : characterAnimation.groups[group].vertexIndices) {
        if (!isPoseableVertex(index)) {
            continue;
        }
        const float* rest = characterRestModel.vertices[index].position;
        Float3 moved = transformPoint(w, Float3{rest[0], rest[1], rest[2]});
        float* posed = characterPosedModel.vertices[index].position;
        posed[0] = moved.x;
        posed[1] = moved.y;
        posed[2] = moved.z;
    }
}

// Expects a matrix of rotations only, as groupRotation and its chain products are. These keep a
// normal's length, so it is not normalised again.
void poseGroupNormals(int group, const Matrix& w)
{
    if (group < 0 || group >= MAX_ANIM_GROUPS) {
        return;
    }
    for (uint16_t index : characterAnimation.groups[group].vertexIndices) {
        if (!isPoseableVertex(index)) {
            continue;
        }
        const float* rest = characterRestModel.vertices[index].normal;
        Float3 turned = transformDirection(w, Float3{rest[0], rest[1], rest[2]});
        float* posed = characterPosedModel.vertices[index].normal;
        posed[0] = turned.x;
        posed[1] = turned.y;
        posed[2] = turned.z;
    }
}

// Also stops the roll's spin, which loading a file leaves as it was.
void resetAnimation()
{
    clearRecord();
    rollSpin = 0.0f;
}
