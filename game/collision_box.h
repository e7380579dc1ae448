// Axis-aligned boxes for the cheap reject in front of every ray query: the
// segment's box against a model's. A probe computes its segment's box once
// and tests the boxes of all the cells it visits with it. Boxes are held as
// four-lane vectors (x, y, z and a lane kept at 0) so that a test is a pair
// of vector compares.
#pragma once

#include <cfloat>
#include <cstdint>

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

// One bit per lane whose mask is set.
inline unsigned laneBits(Int4 mask)
{
#if defined(__SSE__)
    return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<Float4>(mask)));
#else
    return (mask[0] ? 1u : 0u) | (mask[1] ? 2u : 0u) | (mask[2] ? 4u : 0u) | (mask[3] ? 8u : 0u);
#endif
}

inline Float4 absolute(Float4 value) { return reinterpret_cast<Float4>(reinterpret_cast<Int4>(value) & 0x7FFFFFFF); }

// x, y and z of a point, with 0 in the fourth lane. Read one float at a
// time: callers have usually just written them one at a time, and a wide
// read of narrow writes stalls.
inline Float4 loadPoint(const float point[3]) { return Float4{point[0], point[1], point[2], 0.0f}; }

struct CollisionBox {
    // Inverted (meets nothing) until a point is added.
    Float4 lo = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    Float4 hi = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
};

inline bool isEmpty(const CollisionBox& box) { return box.lo[0] > box.hi[0]; }

// NaN coordinates are left out.
inline void growCollisionBox(CollisionBox& box, const float point[3])
{
    const Float4 p = loadPoint(point);
    box.lo = p < box.lo ? p : box.lo;
    box.hi = p > box.hi ? p : box.hi;
}

inline void growCollisionBox(CollisionBox& box, const CollisionBox& other)
{
    box.lo = other.lo < box.lo ? other.lo : box.lo;
    box.hi = other.hi > box.hi ? other.hi : box.hi;
}

// A model's box is widened a little, and so is a segment's, so that the float
// reject never drops a hit on the box's faces (a segment ending exactly on a
// floor that is the model's lowest point): the segment's ends are rounded
// products, and its far end has a few ulps of slack.
inline void widenCollisionBox(CollisionBox& box)
{
    if (isEmpty(box))
        return;
    const Float4 fourthLaneZero = {1.0f, 1.0f, 1.0f, 0.0f};
    box.lo -= (absolute(box.lo) * (1.0f / 1048576.0f) + FLT_MIN) * fourthLaneZero;
    box.hi += (absolute(box.hi) * (1.0f / 1048576.0f) + FLT_MIN) * fourthLaneZero;
}

// The box of origin + t * direction for t from segmentMin to segmentMax. A
// negative end reverses the direction over the same points, so the box needs
// no special case for it.
inline CollisionBox segmentBox(const float origin[3], const float direction[3], float segmentMin, float segmentMax)
{
    const Float4 o = loadPoint(origin);
    const Float4 d = loadPoint(direction);
    const Float4 start = o + d * segmentMin;
    const Float4 end = o + d * segmentMax;
    const Float4 pad = (absolute(d * segmentMin) + absolute(d * segmentMax)) * (1.0f / 262144.0f);
    // An infinite end gives 0 * inf in the fourth lane; keep that lane 0.
    const Int4 xyz = {-1, -1, -1, 0};
    CollisionBox box;
    box.lo = reinterpret_cast<Float4>(reinterpret_cast<Int4>((start < end ? start : end) - pad) & xyz);
    box.hi = reinterpret_cast<Float4>(reinterpret_cast<Int4>((start < end ? end : start) + pad) & xyz);
    return box;
}

// NaN never meets.
inline bool boxesMeet(const CollisionBox& a, const CollisionBox& b)
{
    return laneBits((a.lo <= b.hi) & (a.hi >= b.lo)) == 0xFu;
}
