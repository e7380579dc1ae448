// The character's rig between the game's frame and glTF's: a group's turn as
// the game builds it (about X, then Y, then Z, left-handed, z mirrored
// against outside formats) and as a quaternion or matrix outside, in double.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Double, not game/matrix's float: in float export's key rotations move an ulp and import's report changes.
struct Quaternion {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// Column-major like the game's: m[12..14] translate.
struct Matrix4 {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Slots the game itself plays: stand 0, walk 2, roll 4, start 5.
int clipSlotOfWord(const std::string& word);

// The glTF animation name of a clip: "clip2:Walk" (or "clip2" unnamed).
std::string clipAnimationName(int slot, const std::string& clipName);
// The slot and clip name of such a name; false for any other name.
bool parseClipAnimationName(const std::string& name, int& slot, std::string& clipName);

// The game's turn by radians about X, Y and Z as a rotation in glTF's frame.
Quaternion outsideRotationOfGameAngles(float x, float y, float z);

// A rotation (the upper 3x3 of `outside`, glTF's frame) as the game's angles
// in degrees, about X then Y then Z; X and Z within +-180, Y within +-90.
void gameDegreesOfOutsideRotation(const Matrix4& outside, double degrees[3]);

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
Matrix4 matrixOf(const double translation[3], const Quaternion& rotation, const double scale[3]);
// The inverse of an affine matrix; the identity when it is singular.
Matrix4 inverseOf(const Matrix4& matrix);

// The hierarchy's chains as a tree: a group's parent is the group after it in
// the chain that poses it last (-1 for none), `posed` says which groups any
// entry poses. False when a chain lists other ancestors than the chains of
// those ancestors give (no tree can pose like that); `fault` then names the
// group.
bool hierarchyTree(const std::vector<uint8_t>& hierarchy, size_t groupCount, std::vector<int>& parent,
                   std::vector<bool>& posed, int& fault);

// The hierarchy bytes for a tree: lone groups posed singly, then a chain from
// every leaf up to its root, closed by a byte above 253.
std::vector<uint8_t> hierarchyOfTree(const std::vector<int>& parent);
