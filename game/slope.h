// The slope of a triangle, as the probes (the player's tilt and physics) and
// the blob shadows both need it.
#pragma once

#include "game/matrix.h"

// The unit normal of the triangle a, b, c (nine floats, corners in the order
// the collision model keeps them), each component clamped to [-1, 1]:
// rounding can push one a hair past 1, where asin has no value. False, with
// `normal` untouched, for a sliver whose float normal vanishes or overflows:
// it has no slope.
bool slopeNormal(const float corners[9], Float3& normal);

// The slope angles the player tilts by (about x, then z) for a hit on the
// triangle; a sliver without a slope counts as flat rather than spreading NaN
// into the player.
void slopeAngles(const float corners[9], float& angleX, float& angleZ);
