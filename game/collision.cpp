#include "game/collision.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/collision_box.h"
#include "game/collision_bvh.h"

namespace {

// A caller's segment end and direction are both rounded, so a segment that
// ends exactly on a surface can compute a t a few ulps past its end; the far
// end therefore takes a few ulps of slack. The near end stays exact: a segment
// starting on a surface does not hit it.
constexpr double END_SLACK = 4.0 * FLT_EPSILON;
// Float distances to node boxes are off by a few ulps; widening each box's
// far distance by more than that never skips a box that the segment meets.
constexpr float NODE_FAR_SLACK = 4.0f * FLT_EPSILON;

// A leaf's triangles are tested side by side, one per lane.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));
constexpr int LANES = 4;
static_assert(BVH_MAX_LEAF == LANES, "a leaf fills one packet");

// One leaf: corner, axis, lane; and each lane's triangle box. Unused lanes
// keep an inverted box and never meet anything.
struct TrianglePacket {
    Float4 corners[3][3];
    Float4 lo[3];
    Float4 hi[3];
    uint32_t first; // the triangle in lane 0
};

struct Ray {
    float origin[3];
    float direction[3];
    float inverse[3];
    // The ray's dominant axis becomes "depth"; the other two are sheared so
    // that the ray runs along it, and the triangle test is done in 2D.
    int kx, ky, kz;
    float shearX, shearY;
    float tMin;
    CollisionBox reach; // the segment's box
};

// One bit per lane whose mask is set.
inline unsigned laneBits(Int4 mask)
{
#if defined(__SSE__)
    return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<Float4>(mask)));
#else
    return (mask[0] ? 1u : 0u) | (mask[1] ? 2u : 0u) | (mask[2] ? 4u : 0u) | (mask[3] ? 8u : 0u);
#endif
}

// The exact sign of the edge function q.x p.y - q.y p.x of a projected edge:
// products of floats are exact in double.
inline double exactEdgeFunction(float px, float py, float qx, float qy)
{
    return static_cast<double>(qx) * py - static_cast<double>(qy) * px;
}

// The lanes whose triangle the ray's line passes through, edges and corners
// included, as bits. Watertight: the edge function of an edge is the same
// float computation on the same projected corners in both triangles that
// share it, so they get exactly negated values and a ray can never pass
// outside both; where a value rounds to zero its exact sign decides, again
// the same for both.
unsigned crossedLanes(const Ray& ray, const TrianglePacket& packet)
{
    // Short segments miss most triangle boxes: the cheap test first.
    const unsigned near = laneBits((packet.lo[0] <= ray.reach.hi[0]) & (packet.hi[0] >= ray.reach.lo[0]) &
                                   (packet.lo[1] <= ray.reach.hi[1]) & (packet.hi[1] >= ray.reach.lo[1]) &
                                   (packet.lo[2] <= ray.reach.hi[2]) & (packet.hi[2] >= ray.reach.lo[2]));
    if (near == 0)
        return 0;

    Float4 px[3];
    Float4 py[3];
    for (int corner = 0; corner < 3; ++corner) {
        const Float4 x = packet.corners[corner][ray.kx] - ray.origin[ray.kx];
        const Float4 y = packet.corners[corner][ray.ky] - ray.origin[ray.ky];
        const Float4 z = packet.corners[corner][ray.kz] - ray.origin[ray.kz];
        px[corner] = x - ray.shearX * z;
        py[corner] = y - ray.shearY * z;
    }
    // Edges b -> c, c -> a and a -> b.
    const Float4 u = px[2] * py[1] - py[2] * px[1];
    const Float4 v = px[0] * py[2] - py[0] * px[2];
    const Float4 w = px[1] * py[0] - py[1] * px[0];
    // Written so that NaN fails.
    const unsigned inside =
        laneBits(((u > 0.0f) & (v > 0.0f) & (w > 0.0f)) | ((u < 0.0f) & (v < 0.0f) & (w < 0.0f)));
    const unsigned zero = laneBits((u == 0.0f) | (v == 0.0f) | (w == 0.0f)) & near;
    unsigned lanes = inside & near;
    for (int lane = 0; zero >> lane != 0; ++lane) {
        if ((zero >> lane & 1u) == 0)
            continue;
        // All three zero: the ray lies in the triangle's plane (or the
        // triangle is a line), which is a miss.
        double eu = u[lane];
        double ev = v[lane];
        double ew = w[lane];
        if (eu == 0.0)
            eu = exactEdgeFunction(px[1][lane], py[1][lane], px[2][lane], py[2][lane]);
        if (ev == 0.0)
            ev = exactEdgeFunction(px[2][lane], py[2][lane], px[0][lane], py[0][lane]);
        if (ew == 0.0)
            ew = exactEdgeFunction(px[0][lane], py[0][lane], px[1][lane], py[1][lane]);
        const bool crossed = ((eu >= 0.0 && ev >= 0.0 && ew >= 0.0) || (eu <= 0.0 && ev <= 0.0 && ew <= 0.0)) &&
                             !(eu == 0.0 && ev == 0.0 && ew == 0.0);
        lanes |= crossed ? 1u << lane : 0u;
    }
    return lanes;
}

// The ray parameter at which the line meets the triangle's plane, in double
// from the float corners. The origin's side is the determinant of the corners
// relative to the origin, which is exactly zero for an origin on a corner or
// on an axis-aligned triangle's plane: such a segment starts on the surface
// and must not hit it. False when the ray is parallel to the plane.
bool planeParameter(const Ray& ray, const float* corners, double& t)
{
    double rel[3][3];
    for (int corner = 0; corner < 3; ++corner)
        for (int axis = 0; axis < 3; ++axis)
            rel[corner][axis] = static_cast<double>(corners[corner * 3 + axis]) - ray.origin[axis];
    const double* a = rel[0];
    const double* b = rel[1];
    const double* c = rel[2];
    const double side = a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                        a[2] * (b[0] * c[1] - b[1] * c[0]);

    // n . d with n = e x f; written as (d x e) . f so that a direction equal
    // to the edge e gives exactly zero.
    double e[3];
    double f[3];
    for (int axis = 0; axis < 3; ++axis) {
        e[axis] = static_cast<double>(corners[3 + axis]) - corners[axis];
        f[axis] = static_cast<double>(corners[6 + axis]) - corners[axis];
    }
    const double dx = ray.direction[0];
    const double dy = ray.direction[1];
    const double dz = ray.direction[2];
    const double slope = (dy * e[2] - dz * e[1]) * f[0] + (dz * e[0] - dx * e[2]) * f[1] + (dx * e[1] - dy * e[0]) * f[2];
    if (!(slope != 0.0))
        return false;
    t = side / slope;
    return true;
}

// A slab test against one node; `far` is the segment's current far limit.
inline bool meetsBox(const Ray& ray, const BvhNode& node, float far, float& entry)
{
    float tNear = ray.tMin;
    float tFar = far;
    for (int axis = 0; axis < 3; ++axis) {
        const bool backwards = std::signbit(ray.inverse[axis]);
        const float nearPlane = backwards ? node.hi[axis] : node.lo[axis];
        const float farPlane = backwards ? node.lo[axis] : node.hi[axis];
        const float t0 = (nearPlane - ray.origin[axis]) * ray.inverse[axis];
        float t1 = (farPlane - ray.origin[axis]) * ray.inverse[axis];
        t1 += std::fabs(t1) * NODE_FAR_SLACK;
        // A zero direction with the origin on a box face gives 0 * inf = NaN,
        // which must leave the limits alone: compare so that NaN keeps them.
        tNear = t0 > tNear ? t0 : tNear;
        tFar = t1 < tFar ? t1 : tFar;
    }
    entry = tNear;
    return tNear <= tFar;
}

class TriangleModel final : public CollisionModel3D {
public:
    void addTriangle(const float* v1, const float* v2, const float* v3) override
    {
        CollisionTriangle triangle;
        for (int axis = 0; axis < 3; ++axis) {
            triangle.corners[axis] = v1[axis];
            triangle.corners[3 + axis] = v2[axis];
            triangle.corners[6 + axis] = v3[axis];
        }
        triangles_.push_back(triangle);
    }

    void finalize() override
    {
        triangles_.shrink_to_fit();
        buildBvh(triangles_, nodes_);
        box_ = CollisionBox{};
        for (const CollisionTriangle& triangle : triangles_)
            for (int corner = 0; corner < 3; ++corner)
                growCollisionBox(box_, &triangle.corners[corner * 3]);
        widenCollisionBox(box_);

        // Each leaf becomes a packet; the leaf then names its packet.
        packets_.clear();
        for (BvhNode& node : nodes_) {
            if (node.count == 0)
                continue;
            TrianglePacket packet;
            packet.first = node.index;
            for (int lane = 0; lane < LANES; ++lane) {
                CollisionBox laneBox;
                for (int corner = 0; corner < 3; ++corner) {
                    // Unused lanes repeat the first triangle's corners but
                    // keep an inverted box.
                    const float* point = triangles_[node.index + (lane < static_cast<int>(node.count) ? lane : 0)].corners +
                                         corner * 3;
                    for (int axis = 0; axis < 3; ++axis)
                        packet.corners[corner][axis][lane] = point[axis];
                    if (lane < static_cast<int>(node.count))
                        growCollisionBox(laneBox, point);
                }
                for (int axis = 0; axis < 3; ++axis) {
                    packet.lo[axis][lane] = laneBox.lo[axis];
                    packet.hi[axis][lane] = laneBox.hi[axis];
                }
            }
            node.index = static_cast<uint32_t>(packets_.size());
            packets_.push_back(packet);
        }
        packets_.shrink_to_fit();
    }

    bool rayCollision(const float origin[3], const float direction[3], bool closest, float segmentMin,
                      float segmentMax) override
    {
        // Most models asked by a probe are nowhere near its segment: compare
        // boxes before any per-ray work.
        const CollisionBox reach = segmentBox(origin, direction, segmentMin, segmentMax);
        if (!boxesMeet(reach, box_) || nodes_.empty())
            return false;
        return traverse(origin, direction, closest, segmentMin, segmentMax, reach);
    }

    bool getCollisionPoint(float point[3], bool) const override
    {
        if (!hasHit_)
            return false;
        for (int axis = 0; axis < 3; ++axis)
            point[axis] = hitPoint_[axis];
        return true;
    }

    bool getCollidingTriangles(float triangle[9], float*, bool) const override
    {
        if (!hasHit_)
            return false;
        for (int i = 0; i < 9; ++i)
            triangle[i] = triangles_[hitTriangle_].corners[i];
        return true;
    }

private:
    // Kept out of line so that the reject above stays a short call.
    [[gnu::noinline]] bool traverse(const float origin[3], const float direction[3], bool closest, float segmentMin,
                                    float segmentMax, const CollisionBox& reach)
    {
        // An end below zero looks the other way over the same lengths.
        const float sign = segmentMax < 0.0f ? -1.0f : 1.0f;
        const float tMin = segmentMin * sign;
        const float tMax = segmentMax * sign;
        const float d[3] = {direction[0] * sign, direction[1] * sign, direction[2] * sign};

        Ray ray;
        int kz = 0;
        for (int axis = 1; axis < 3; ++axis)
            if (std::fabs(d[axis]) > std::fabs(d[kz]))
                kz = axis;
        if (!(d[kz] != 0.0f))
            return false;
        for (int axis = 0; axis < 3; ++axis) {
            ray.origin[axis] = origin[axis];
            ray.direction[axis] = d[axis];
            ray.inverse[axis] = 1.0f / d[axis];
        }
        ray.kz = kz;
        ray.kx = kz == 2 ? 0 : kz + 1;
        ray.ky = ray.kx == 2 ? 0 : ray.kx + 1;
        ray.shearX = d[ray.kx] * ray.inverse[kz];
        ray.shearY = d[ray.ky] * ray.inverse[kz];
        ray.tMin = tMin;
        ray.reach = reach;

        double limit = static_cast<double>(tMax) * (1.0 + END_SLACK);
        float far = static_cast<float>(limit) * (1.0f + NODE_FAR_SLACK);
        bool found = false;
        double foundT = 0.0;
        uint32_t foundTriangle = 0;

        // The root's box is the model's, which the segment's box meets; the
        // children and the triangles are tested on the way down.
        uint32_t stack[BVH_STACK_SIZE];
        int stackSize = 0;
        uint32_t nodeIndex = 0;
        for (;;) {
            const BvhNode& node = nodes_[nodeIndex];
            if (node.count > 0) {
                const TrianglePacket& packet = packets_[node.index];
                unsigned lanes = crossedLanes(ray, packet);
                for (int lane = 0; lanes != 0; ++lane, lanes >>= 1) {
                    if ((lanes & 1u) == 0)
                        continue;
                    const uint32_t triangle = packet.first + static_cast<uint32_t>(lane);
                    double t = 0.0;
                    if (!planeParameter(ray, triangles_[triangle].corners, t) || !(t > tMin && t <= limit))
                        continue;
                    found = true;
                    foundT = t;
                    foundTriangle = triangle;
                    if (!closest)
                        break;
                    limit = t;
                    far = static_cast<float>(t) * (1.0f + NODE_FAR_SLACK);
                }
                if (found && !closest)
                    break;
            } else {
                const BvhNode& left = nodes_[node.index];
                const BvhNode& right = nodes_[node.index + 1];
                float leftEntry = 0.0f;
                float rightEntry = 0.0f;
                const bool meetsLeft = meetsBox(ray, left, far, leftEntry);
                const bool meetsRight = meetsBox(ray, right, far, rightEntry);
                if (meetsLeft && meetsRight) {
                    // Nearer child first, so that a close hit shortens the
                    // segment before the farther one is opened.
                    const bool leftFirst = leftEntry <= rightEntry;
                    stack[stackSize++] = leftFirst ? node.index + 1 : node.index;
                    nodeIndex = leftFirst ? node.index : node.index + 1;
                    continue;
                }
                if (meetsLeft || meetsRight) {
                    nodeIndex = meetsLeft ? node.index : node.index + 1;
                    continue;
                }
            }
            if (stackSize == 0)
                break;
            nodeIndex = stack[--stackSize];
        }
        if (!found)
            return false;

        hasHit_ = true;
        hitTriangle_ = foundTriangle;
        for (int axis = 0; axis < 3; ++axis)
            hitPoint_[axis] = static_cast<float>(origin[axis] + foundT * d[axis]);
        return true;
    }

    // The box first: it is all that most queries read.
    CollisionBox box_;
    std::vector<BvhNode> nodes_;
    std::vector<TrianglePacket> packets_;
    std::vector<CollisionTriangle> triangles_;
    bool hasHit_ = false;
    float hitPoint_[3] = {};
    uint32_t hitTriangle_ = 0;
};

} // namespace

std::unique_ptr<CollisionModel3D> newCollisionModel3D() { return std::make_unique<TriangleModel>(); }
