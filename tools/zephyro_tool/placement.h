// Where an outside file's model goes in the game's world: which of the
// file's axes is up and which its front, and how large it comes in. The
// axes are the file's own, as the modelling program shows them (glTF's: +y
// up, front +z); by default the up axis the file itself names (FBX says so),
// else +y.
#pragma once

#include <string>
#include <vector>

struct aiScene;

struct Placement {
    std::string up;      // "+x" ... "-z", empty: the file's or +y
    std::string forward; // empty: the one that goes with `up`
    double scale = 0.0;  // 0: none given
    double height = 0.0; // 0: none given; the model's height in game units
};

// Takes --up, --forward, --scale and --height out of the arguments. False
// with a message for a value that is not an axis, not a positive finite
// number, both --scale and --height, or an up and forward that are not
// perpendicular.
bool takePlacement(const std::vector<std::string>& arguments, Placement& placement,
                   std::vector<std::string>& others, std::string& error);

// The help lines of those options.
extern const char* const PLACEMENT_HELP;

// For --help or -h among the arguments, prints an import's `help` and the
// placement options' and returns true.
bool printImportHelp(const std::vector<std::string>& arguments, const char* help);

// The up axis the file names ("+z"), "" when it names none; the file's unit
// in metres, 0 when it names none. Only FBX names its unit so (Assimp's
// Collada reader applies the file's unit itself, in the root node).
std::string fileUpAxis(const aiScene& scene);
double fileUnitInMetres(const aiScene& scene);

// The axes used: the given up (else the file's, else +y) and forward (else
// the one that goes with that up).
void chooseAxes(const Placement& placement, const std::string& fileUp, std::string& up, std::string& forward);

// The rotation, in the file's frame, that takes `up` to +y and `forward` to
// +z, row-major; false when it is the identity.
bool axesRotation(const std::string& up, const std::string& forward, double rotation[9]);

// The scene turned by `rotation`: the root node turned, so every mesh
// through the node tree turns too.
void turnSceneRoot(aiScene& scene, const double rotation[9]);

// A skinned scene turned by `rotation`: the root node, every mesh's
// vertices and normals, and every joint's bind matrix to match, so the
// joints turn about the turned axes.
void turnSkinnedScene(aiScene& scene, const double rotation[9]);

// One line for the summary: the axes used and where they came from, the
// file's unit when it names one, and the scale and where it came from.
std::string placementSummary(const Placement& placement, const std::string& up, const std::string& forward,
                             const std::string& fileUp, double fileUnit, double scale);

// A skinned scene's meshes moved by the transform of the node that holds
// each (and its ancestors'), as import-model places them, with their
// joints' bind matrices to match; a node of exactly the identity moves
// nothing. The scene must have passed checkOutsideScene.
void placeSkinnedMeshes(aiScene& scene);

// The factor that --scale or --height asks for, given the model's height;
// for neither the file's unit in metres (a game unit is a metre, as a
// Blender unit is), else 1. 0 when --height meets a model of no height.
double scaleOf(const Placement& placement, double modelHeight, double fileUnit);
