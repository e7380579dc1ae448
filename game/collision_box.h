// Axis-aligned boxes for the cheap reject in front of every ray query: the
// segment's box against a model's. A probe computes its segment's box once
// and tests the boxes of all the cells it visits with it.
#pragma once

#include <cfloat>
#include <cmath>

struct CollisionBox {
    // Inverted (meets nothing) until a point is added.
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

inline void growCollisionBox(CollisionBox& box, const float point[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        box.lo[axis] = point[axis] < box.lo[axis] ? point[axis] : box.lo[axis];
        box.hi[axis] = point[axis] > box.hi[axis] ? point[axis] : box.hi[axis];
    }
}

// A model's box is widened a little, and so is a segment's, so that the float
// reject never drops a hit on the box's faces (a segment ending exactly on a
// floor that is the model's lowest point): the segment's ends are rounded
// products, and its far end has a few ulps of slack.
inline void widenCollisionBox(CollisionBox& box)
{
    if (box.lo[0] > box.hi[0])
        return;
    for (int axis = 0; axis < 3; ++axis) {
        box.lo[axis] -= std::fabs(box.lo[axis]) * (1.0f / 1048576.0f) + FLT_MIN;
        box.hi[axis] += std::fabs(box.hi[axis]) * (1.0f / 1048576.0f) + FLT_MIN;
    }
}

// The box of origin + t * direction for t from segmentMin to segmentMax. A
// negative end reverses the direction over the same points, so the box needs
// no special case for it.
inline CollisionBox segmentBox(const float origin[3], const float direction[3], float segmentMin, float segmentMax)
{
    CollisionBox box;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = origin[axis] + direction[axis] * segmentMin;
        const float end = origin[axis] + direction[axis] * segmentMax;
        const float pad =
            (std::fabs(direction[axis] * segmentMin) + std::fabs(direction[axis] * segmentMax)) * (1.0f / 262144.0f);
        box.lo[axis] = (start < end ? start : end) - pad;
        box.hi[axis] = (start < end ? end : start) + pad;
    }
    return box;
}

// Written without branches between the axes (and so that NaN never meets).
inline bool boxesMeet(const CollisionBox& a, const CollisionBox& b)
{
    return (a.lo[0] <= b.hi[0]) & (a.hi[0] >= b.lo[0]) & (a.lo[1] <= b.hi[1]) & (a.hi[1] >= b.lo[1]) &
           (a.lo[2] <= b.hi[2]) & (a.hi[2] >= b.lo[2]);
}
