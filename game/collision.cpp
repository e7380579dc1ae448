#include "game/collision.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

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
// The model box is widened a little at finalize and the segment's box a
// little per query, so the float reject never drops a hit on the box's faces
// (a segment ending exactly on a floor that is the model's lowest point).
constexpr float MODEL_BOX_PAD = 1.0f / 1048576.0f;
constexpr float SEGMENT_BOX_PAD = 1.0f / 262144.0f;

struct Ray {
    float origin[3];
    float direction[3];
    float inverse[3];
    // The ray's dominant axis becomes "depth"; the other two are sheared so
    // that the ray runs along it, and the triangle test is done in 2D.
    int kx, ky, kz;
    float shearX, shearY;
    float tMin;
};

// The edge function of the projected edge p -> q: its sign says on which side
// of the edge the ray passes. The two triangles sharing an edge compute it
// from the same corners in opposite order, which gives exactly the negated
// float, so a ray can never pass outside both of them.
inline float edgeFunction(const float p[2], const float q[2]) { return q[0] * p[1] - q[1] * p[0]; }

// Products of floats are exact in double, so the sign of this difference is
// the exact sign of the edge function.
inline double exactEdgeFunction(const float p[2], const float q[2])
{
    return static_cast<double>(q[0]) * p[1] - static_cast<double>(q[1]) * p[0];
}

// Whether the ray's line passes through the triangle, edges and corners
// included. Watertight: only float values are compared, and where one rounds
// to zero the exact sign decides, consistently for both triangles of an edge.
bool crossesTriangle(const Ray& ray, const float* corners)
{
    float projected[3][2];
    for (int corner = 0; corner < 3; ++corner) {
        const float* point = corners + corner * 3;
        const float x = point[ray.kx] - ray.origin[ray.kx];
        const float y = point[ray.ky] - ray.origin[ray.ky];
        const float z = point[ray.kz] - ray.origin[ray.kz];
        projected[corner][0] = x - ray.shearX * z;
        projected[corner][1] = y - ray.shearY * z;
    }
    const float* a = projected[0];
    const float* b = projected[1];
    const float* c = projected[2];
    double u = edgeFunction(b, c);
    double v = edgeFunction(c, a);
    double w = edgeFunction(a, b);
    if (u == 0.0)
        u = exactEdgeFunction(b, c);
    if (v == 0.0)
        v = exactEdgeFunction(c, a);
    if (w == 0.0)
        w = exactEdgeFunction(a, b);
    // Written so that NaN fails. All three zero: the ray lies in the
    // triangle's plane (or the triangle is a line), which is a miss.
    const bool inside = (u >= 0.0 && v >= 0.0 && w >= 0.0) || (u <= 0.0 && v <= 0.0 && w <= 0.0);
    return inside && !(u == 0.0 && v == 0.0 && w == 0.0);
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
        for (int axis = 0; axis < 3; ++axis) {
            boxLo_[axis] = FLT_MAX;
            boxHi_[axis] = -FLT_MAX;
        }
        if (nodes_.empty())
            return;
        for (int axis = 0; axis < 3; ++axis) {
            const float lo = nodes_[0].lo[axis];
            const float hi = nodes_[0].hi[axis];
            boxLo_[axis] = lo - (std::fabs(lo) * MODEL_BOX_PAD + FLT_MIN);
            boxHi_[axis] = hi + (std::fabs(hi) * MODEL_BOX_PAD + FLT_MIN);
        }
    }

    bool rayCollision(const float origin[3], const float direction[3], bool closest, float segmentMin,
                      float segmentMax) override
    {
        // An end below zero looks the other way over the same lengths.
        const float sign = segmentMax < 0.0f ? -1.0f : 1.0f;
        const float tMin = segmentMin * sign;
        const float tMax = segmentMax * sign;
        const float d[3] = {direction[0] * sign, direction[1] * sign, direction[2] * sign};

        if (nodes_.empty())
            return false;
        // Most models asked by a probe are nowhere near its segment: compare
        // boxes before any per-ray work.
        for (int axis = 0; axis < 3; ++axis) {
            const float start = origin[axis] + d[axis] * tMin;
            const float end = origin[axis] + d[axis] * tMax;
            const float pad = std::fabs(d[axis] * tMax) * SEGMENT_BOX_PAD;
            const float lo = (start < end ? start : end) - pad;
            const float hi = (start < end ? end : start) + pad;
            if (!(lo <= boxHi_[axis] && hi >= boxLo_[axis]))
                return false;
        }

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
        ray.shearX = d[ray.kx] / d[kz];
        ray.shearY = d[ray.ky] / d[kz];
        ray.tMin = tMin;

        double limit = static_cast<double>(tMax) * (1.0 + END_SLACK);
        float far = static_cast<float>(limit) * (1.0f + NODE_FAR_SLACK);
        bool found = false;
        double foundT = 0.0;
        uint32_t foundTriangle = 0;

        uint32_t stack[BVH_STACK_SIZE];
        int stackSize = 0;
        uint32_t nodeIndex = 0;
        float rootEntry = 0.0f;
        if (!meetsBox(ray, nodes_[0], far, rootEntry))
            return false;
        for (;;) {
            const BvhNode& node = nodes_[nodeIndex];
            if (node.count > 0) {
                for (uint32_t i = node.index; i < node.index + node.count; ++i) {
                    const float* corners = triangles_[i].corners;
                    double t = 0.0;
                    if (!crossesTriangle(ray, corners) || !planeParameter(ray, corners, t))
                        continue;
                    if (!(t > tMin && t <= limit))
                        continue;
                    found = true;
                    foundT = t;
                    foundTriangle = i;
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
    std::vector<CollisionTriangle> triangles_;
    std::vector<BvhNode> nodes_;
    // Widened bounds of every triangle; inverted (never met) until finalize
    // finds triangles.
    float boxLo_[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float boxHi_[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool hasHit_ = false;
    float hitPoint_[3] = {};
    uint32_t hitTriangle_ = 0;
};

} // namespace

std::unique_ptr<CollisionModel3D> newCollisionModel3D() { return std::make_unique<TriangleModel>(); }
