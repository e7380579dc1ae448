// The rigged character to and from glTF: the .tmf and its .ani as one
// skinned mesh with a joint per vertex group and an animation per clip.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "assets/ani.h"
#include "assets/tmf.h"
#include "clip_slots.h"

// The joint that holds the vertices of no group; import-character drops it.
extern const char* const CHARACTER_ROOT_JOINT;
// Key frame the game shows before the first step: the glTF rest pose.
constexpr int CHARACTER_REST_KEYFRAME = 35;
// Samples per key-frame step in an exported animation, so that glTF's
// blending between them follows the game's blending of Euler angles.
constexpr int CHARACTER_SAMPLES_PER_STEP = 4;

// Seconds from one listed key frame to the next: 240 sub-steps at
// `playSpeed` per frame, 60 frames a second (a frozen clip: 1 second).
double secondsPerKeyFrame(int playSpeed);

// Writes OUT.gltf (with OUT.bin) or OUT.glb; `notes` gets what was changed
// on the way (vertices of several groups, key frames used by no clip).
// False, with a message naming the file and the fault, when the animation
// does not fit the model or its hierarchy is no tree.
bool exportCharacter(const TmfModel& model, const AniFile& animation, const std::string& modelName,
                     const std::string& textureUri, const std::string& out, std::vector<std::string>& notes,
                     std::string& error);


// Reads a skinned glTF/GLB, FBX, DAE, ... into the model and animation, both
// checked with the game's own readers. `notes` gets the warnings (split
// weights, rounding, skipped animations).
bool importCharacter(const std::string& path, const ClipSlots& slots, TmfModel& model, AniFile& animation,
                     std::vector<std::string>& notes, std::string& error);
// The same, turned to the axes `placement` names (or the file's own) and
// scaled as it asks; the first note says how.
struct Placement;
bool importCharacter(const std::string& path, const ClipSlots& slots, const Placement& placement, TmfModel& model,
                     AniFile& animation, std::vector<std::string>& notes, std::string& error);
// The same with the materials the model's triangles use, in the file's
// order, their base-colour textures loaded (as import-model's).
struct SceneMaterial;
bool importCharacter(const std::string& path, const ClipSlots& slots, const Placement& placement, TmfModel& model,
                     AniFile& animation, std::vector<SceneMaterial>& materials, std::vector<std::string>& notes,
                     std::string& error);
