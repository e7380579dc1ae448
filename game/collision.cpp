#include "game/collision.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "game/collision_box.h"
#include "game/collision_bvh.h"

// Only x86 processors have AVX, so only there is the traversal built twice.
#if defined(__x86_64__) || defined(__i386__)
#define HAS_AVX_BUILD 1
#else
#define HAS_AVX_BUILD 0
#endif

// Eight-lane vectors pass between this file's functions by value, and would
// change the calling convention between builds with and without AVX; they
// never cross this file, and everything that takes one is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// A caller's segment end and direction are both rounded, so a segment that
// ends exactly on a surface can compute a t a few ulps past its end; the far
// end therefore takes a few ulps of slack. The near end stays exact: a segment
// starting on a surface does not hit it.
constexpr double END_SLACK = 4.0 * FLT_EPSILON;

// Triangles are tested side by side, one per lane: eight, which AVX tests in
// one instruction and other processors in two.
constexpr int LANES = 8;
typedef float Float8 __attribute__((vector_size(32)));
typedef int32_t Int8 __attribute__((vector_size(32)));
// A model of at most this many triangles is one leaf: scanning a few packets
// costs less than opening tree nodes to skip some of them.
constexpr size_t SINGLE_LEAF_MAX = 16;
// A larger model's tree has leaves of at most this many: two packets, which
// measured faster on dense cells than leaves of one.
constexpr uint32_t TREE_LEAF_MAX = 16;
// How much of a leaf is fetched ahead: its first packet's boxes and the
// start of its corners. The same for every leaf, since no leaf is smaller
// than one packet. Most packets are rejected by their boxes alone, and
// fetching whole leaves ahead measured no faster.
constexpr size_t LEAF_PREFETCH_BYTES = 4 * 64;

// Eight triangles' boxes (axis, lane) and corners (corner, axis, lane). A
// leaf is one or more packets side by side.
struct TrianglePacket {
    // Kept rather than computed at every query: most packets a query reads
    // are rejected by their boxes alone. A lane without a triangle has a NaN
    // box, which meets nothing.
    Float8 lo[3];
    Float8 hi[3];
    Float8 corners[3][3];
};
static_assert(sizeof(TrianglePacket) == 480, "packets stay 32-byte aligned");

// Nodes and packets live in one block, so that a query touches few lines;
// nodes start on a line.
struct alignas(64) StorageBlock {
    unsigned char bytes[64];
};

struct Ray {
    double originDouble[3];
    float direction[3];
    // The ray's dominant axis becomes "depth"; the other two are sheared so
    // that the ray runs along it, and the triangle test is done in 2D.
    int kx, ky, kz;
    // The box of what is left of the segment (the whole segment at first,
    // cut back to the nearest hit so far when the nearest is asked for),
    // and the other numbers the packets and nodes are tested against, each
    // in every lane: made once rather than at every packet and node.
    Float8 reachLo[3];
    Float8 reachHi[3];
    Float8 originK[3];
    Float8 shearXs;
    Float8 shearYs;
};

// The four-lane halves of an eight-lane vector, and back.
struct FloatHalves {
    Float4 low;
    Float4 high;
};
struct IntHalves {
    Int4 low;
    Int4 high;
};
inline FloatHalves halves(const Float8& value)
{
    FloatHalves parts;
    std::memcpy(&parts, &value, sizeof parts);
    return parts;
}
inline Int8 joined(const Int4& low, const Int4& high)
{
    const IntHalves parts = {low, high};
    Int8 value;
    std::memcpy(&value, &parts, sizeof value);
    return value;
}

// A four-lane vector in both halves, from which every eight-lane vector made
// of scalars is built. `wide` says whether the build has AVX, which does it in
// one instruction. Without AVX, GCC builds an eight-lane shuffle one element
// at a time through memory, so the two halves are set instead; with AVX, that
// in turn would cost a stalled load.
inline __attribute__((always_inline)) Float8 doubled(const Float4& four, bool wide)
{
    if (wide)
        return __builtin_shufflevector(four, four, 0, 1, 2, 3, 0, 1, 2, 3);
    const FloatHalves parts = {four, four};
    Float8 value;
    std::memcpy(&value, &parts, sizeof value);
    return value;
}
inline __attribute__((always_inline)) Float8 splat(float value, bool wide)
{
    return doubled(Float4{value, value, value, value}, wide);
}

// One bit per lane whose mask is set; each half as a four-lane vector, which
// every x86 processor has an instruction for.
inline unsigned laneBits(const Int8& mask)
{
    IntHalves parts;
    std::memcpy(&parts, &mask, sizeof parts);
    return ::laneBits(parts.low) | ::laneBits(parts.high) << 4;
}

// Comparisons of eight lanes. `wide` says whether the build has AVX, which
// compares them in one instruction; without it, GCC would compare a 32-byte
// vector one element at a time, so the halves are compared instead, each in
// one instruction. Both builds give the same masks.
inline __attribute__((always_inline)) Int8 lessEqual(const Float8& a, const Float8& b, bool wide)
{
    if (wide)
        return a <= b;
    const FloatHalves x = halves(a);
    const FloatHalves y = halves(b);
    return joined(x.low <= y.low, x.high <= y.high);
}
inline __attribute__((always_inline)) Int8 less(const Float8& a, const Float8& b, bool wide)
{
    if (wide)
        return a < b;
    const FloatHalves x = halves(a);
    const FloatHalves y = halves(b);
    return joined(x.low < y.low, x.high < y.high);
}
inline __attribute__((always_inline)) Int8 equal(const Float8& a, const Float8& b, bool wide)
{
    if (wide)
        return a == b;
    const FloatHalves x = halves(a);
    const FloatHalves y = halves(b);
    return joined(x.low == y.low, x.high == y.high);
}

// Each axis of the box in every lane, shuffled straight out of the box's
// vectors.
inline __attribute__((always_inline)) void setReach(Ray& ray, const CollisionBox& reach, bool wide)
{
    ray.reachLo[0] = doubled(__builtin_shufflevector(reach.lo, reach.lo, 0, 0, 0, 0), wide);
    ray.reachLo[1] = doubled(__builtin_shufflevector(reach.lo, reach.lo, 1, 1, 1, 1), wide);
    ray.reachLo[2] = doubled(__builtin_shufflevector(reach.lo, reach.lo, 2, 2, 2, 2), wide);
    ray.reachHi[0] = doubled(__builtin_shufflevector(reach.hi, reach.hi, 0, 0, 0, 0), wide);
    ray.reachHi[1] = doubled(__builtin_shufflevector(reach.hi, reach.hi, 1, 1, 1, 1), wide);
    ray.reachHi[2] = doubled(__builtin_shufflevector(reach.hi, reach.hi, 2, 2, 2, 2), wide);
}

inline Float8 loadRow(const float row[LANES])
{
    Float8 value;
    std::memcpy(&value, row, sizeof value);
    return value;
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
inline __attribute__((always_inline)) unsigned crossedLanes(const Ray& ray, const TrianglePacket& packet,
                                                            bool wide)
{
    // Short segments miss most triangles' boxes: the cheap test first.
    const Int8 meets =
        lessEqual(packet.lo[0], ray.reachHi[0], wide) & lessEqual(ray.reachLo[0], packet.hi[0], wide) &
        lessEqual(packet.lo[1], ray.reachHi[1], wide) & lessEqual(ray.reachLo[1], packet.hi[1], wide) &
        lessEqual(packet.lo[2], ray.reachHi[2], wide) & lessEqual(ray.reachLo[2], packet.hi[2], wide);
    const unsigned near = laneBits(meets);
    if (near == 0)
        return 0;

    Float8 px[3];
    Float8 py[3];
    for (int corner = 0; corner < 3; ++corner) {
        const Float8 x = packet.corners[corner][ray.kx] - ray.originK[0];
        const Float8 y = packet.corners[corner][ray.ky] - ray.originK[1];
        const Float8 z = packet.corners[corner][ray.kz] - ray.originK[2];
        px[corner] = x - ray.shearXs * z;
        py[corner] = y - ray.shearYs * z;
    }
    // Edges b -> c, c -> a and a -> b. Every product is rounded before the
    // subtraction (the build forbids fused multiply-adds): q.x p.y - q.y p.x
    // is then exactly the negation of p.x q.y - p.y q.x.
    const Float8 u = px[2] * py[1] - py[2] * px[1];
    const Float8 v = px[0] * py[2] - py[0] * px[2];
    const Float8 w = px[1] * py[0] - py[1] * px[0];
    // Written so that NaN fails.
    const Float8 zeros = {};
    const unsigned inside =
        laneBits((less(zeros, u, wide) & less(zeros, v, wide) & less(zeros, w, wide)) |
                 (less(u, zeros, wide) & less(v, zeros, wide) & less(w, zeros, wide)));
    const unsigned zero =
        laneBits(equal(u, zeros, wide) | equal(v, zeros, wide) | equal(w, zeros, wide)) & near;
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
inline __attribute__((always_inline)) bool planeParameter(const Ray& ray, const TrianglePacket& packet, int lane,
                                                           double& t)
{
    double corners[3][3];
    for (int corner = 0; corner < 3; ++corner)
        for (int axis = 0; axis < 3; ++axis)
            corners[corner][axis] = packet.corners[corner][axis][lane];
    double a[3];
    double b[3];
    double c[3];
    for (int axis = 0; axis < 3; ++axis) {
        a[axis] = corners[0][axis] - ray.originDouble[axis];
        b[axis] = corners[1][axis] - ray.originDouble[axis];
        c[axis] = corners[2][axis] - ray.originDouble[axis];
    }
    const double side = a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                        a[2] * (b[0] * c[1] - b[1] * c[0]);

    // n . d with n = e x f; written as (d x e) . f so that a direction equal
    // to the edge e gives exactly zero.
    double e[3];
    double f[3];
    for (int axis = 0; axis < 3; ++axis) {
        e[axis] = corners[1][axis] - corners[0][axis];
        f[axis] = corners[2][axis] - corners[0][axis];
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

// The children of a node whose boxes meet what is left of the segment, as
// bits. Box against box needs no division, and for the short segments of the
// probes it is as tight as a slab test. Groups of eight past the last child in
// use are not looked at.
inline __attribute__((always_inline)) unsigned childrenNearSegment(const Ray& ray, const WideNode& node,
                                                                   bool wide)
{
    unsigned bits = 0;
    for (int group = 0; group < BVH_WIDTH && (node.used >> group) != 0; group += LANES) {
        Int8 meets = Int8{} - 1;
        for (int axis = 0; axis < 3; ++axis) {
            const Float8 lo = loadRow(&node.lo[axis][group]);
            const Float8 hi = loadRow(&node.hi[axis][group]);
            meets &= lessEqual(lo, ray.reachHi[axis], wide) & lessEqual(ray.reachLo[axis], hi, wide);
        }
        bits |= laneBits(meets) << group;
    }
    return bits & node.used;
}

// A child's place along the ray, to visit the near ones first: its box's
// centre projected on the direction (doubled, which keeps the order).
inline float childOrder(const Ray& ray, const WideNode& node, int k)
{
    float order = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
        order += (node.lo[axis][k] + node.hi[axis][k]) * ray.direction[axis];
    return order;
}

// Starts fetching what a query is about to read, so that its lines arrive
// side by side rather than one after another. Callers pass a constant
// size, so that the loop unrolls into the fetches alone.
inline __attribute__((always_inline)) void prefetchLines(const void* start, size_t bytes)
{
    const char* line = static_cast<const char*>(start);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(line + offset);
}

// Whether queries run the traversal's AVX build (see allowCollisionAvx).
#if HAS_AVX_BUILD
bool detectAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
#else
bool detectAvx() { return false; }
#endif
const bool processorHasAvx = detectAvx();
bool useAvx = processorHasAvx;

// A node (packets 0) or a leaf (its first packet and number of packets)
// waiting on the traversal stack, and its place along the ray.
struct StackItem {
    uint32_t index;
    uint32_t packets;
    float order;
};

class TriangleModel final : public CollisionModel3D {
public:
    TriangleModel() = default;
    // The node and packet pointers point into the model's own storage.
    TriangleModel(const TriangleModel&) = delete;
    TriangleModel& operator=(const TriangleModel&) = delete;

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
        std::vector<WideNode> nodes;
        std::vector<BvhLeaf> leaves;
        if (triangles_.size() > SINGLE_LEAF_MAX)
            buildBvh(triangles_, TREE_LEAF_MAX, nodes, leaves);
        else if (!triangles_.empty())
            leaves.push_back({0, static_cast<uint32_t>(triangles_.size())});
        box_ = CollisionBox{};
        for (const CollisionTriangle& triangle : triangles_)
            for (int corner = 0; corner < 3; ++corner)
                growCollisionBox(box_, &triangle.corners[corner * 3]);
        widenCollisionBox(box_);

        // Each leaf's triangles fill packets of their own; the nodes then
        // name a leaf by its first packet and its number of packets.
        std::vector<TrianglePacket> packets;
        std::vector<uint32_t> firstPacket(leaves.size());
        for (size_t i = 0; i < leaves.size(); ++i) {
            const BvhLeaf& leaf = leaves[i];
            firstPacket[i] = static_cast<uint32_t>(packets.size());
            for (uint32_t start = 0; start < leaf.count; start += LANES) {
                const uint32_t count = std::min<uint32_t>(LANES, leaf.count - start);
                TrianglePacket packet;
                for (uint32_t lane = 0; lane < LANES; ++lane) {
                    // Unused lanes repeat the packet's first triangle.
                    const CollisionTriangle& triangle = triangles_[leaf.first + start + (lane < count ? lane : 0)];
                    for (int corner = 0; corner < 3; ++corner)
                        for (int axis = 0; axis < 3; ++axis)
                            packet.corners[corner][axis][lane] = triangle.corners[corner * 3 + axis];
                }
                // Each lane's box of its three corners.
                for (int axis = 0; axis < 3; ++axis) {
                    const Float8 a = packet.corners[0][axis];
                    const Float8 b = packet.corners[1][axis];
                    const Float8 c = packet.corners[2][axis];
                    const Float8 lo = a < b ? a : b;
                    const Float8 hi = a < b ? b : a;
                    packet.lo[axis] = lo < c ? lo : c;
                    packet.hi[axis] = hi > c ? hi : c;
                    for (uint32_t lane = count; lane < LANES; ++lane) {
                        packet.lo[axis][lane] = NAN;
                        packet.hi[axis][lane] = NAN;
                    }
                }
                packets.push_back(packet);
            }
        }
        for (WideNode& node : nodes) {
            for (int k = 0; k < BVH_WIDTH; ++k) {
                if ((node.used >> k & 1u) == 0 || node.count[k] == 0)
                    continue;
                const uint32_t leaf = node.index[k];
                node.index[k] = firstPacket[leaf];
                node.count[k] = static_cast<uint8_t>((leaves[leaf].count + LANES - 1) / LANES);
            }
        }
        packetCount_ = static_cast<uint32_t>(packets.size());

        const size_t nodeBytes = nodes.size() * sizeof(WideNode);
        const size_t packetBytes = packets.size() * sizeof(TrianglePacket);
        storage_.assign((nodeBytes + packetBytes + sizeof(StorageBlock) - 1) / sizeof(StorageBlock), StorageBlock{});
        unsigned char* bytes = storage_.empty() ? nullptr : storage_.data()->bytes;
        // A single leaf has no nodes: memcpy must not be handed their null data.
        if (nodeBytes != 0)
            std::memcpy(bytes, nodes.data(), nodeBytes);
        if (packetBytes != 0)
            std::memcpy(bytes + nodeBytes, packets.data(), packetBytes);
        nodes_ = nodes.empty() ? nullptr : std::launder(reinterpret_cast<const WideNode*>(bytes));
        packets_ = packets.empty() ? nullptr : std::launder(reinterpret_cast<const TrianglePacket*>(bytes + nodeBytes));
    }

    bool rayCollision(const float origin[3], const float direction[3], bool closest, float segmentMin,
                      float segmentMax) override
    {
        // The tree is usually not in cache when a probe comes by: start
        // fetching the root or the single leaf while the boxes compare.
        if (nodes_)
            prefetchLines(nodes_, sizeof(WideNode));
        else if (packets_)
            prefetchLines(packets_, LEAF_PREFETCH_BYTES);
        // Most models asked by a probe are nowhere near its segment: compare
        // boxes before any per-ray work.
        const CollisionBox reach = segmentBox(origin, direction, segmentMin, segmentMax);
        if (!boxesMeet(reach, box_))
            return false;
        return traverseWithin(origin, direction, closest, segmentMin, segmentMax, reach);
    }

    bool rayCollisionNear(const float origin[3], const float direction[3], bool closest, float segmentMin,
                          float segmentMax, const CollisionBox& reach) override
    {
        // Its callers have fetched firstRead ahead, with the model.
        return traverseWithin(origin, direction, closest, segmentMin, segmentMax, reach);
    }

    const void* firstRead() const override
    {
        if (nodes_)
            return nodes_;
        return packets_;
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
        for (int corner = 0; corner < 3; ++corner)
            for (int axis = 0; axis < 3; ++axis)
                triangle[corner * 3 + axis] = hitPacket_->corners[corner][axis][hitLane_];
        return true;
    }

private:
    // The traversal build this processor runs.
    bool traverseWithin(const float origin[3], const float direction[3], bool closest, float segmentMin,
                        float segmentMax, const CollisionBox& reach)
    {
        if (packetCount_ == 0)
            return false;
#if HAS_AVX_BUILD
        if (useAvx)
            return traverseAvx(origin, direction, closest, segmentMin, segmentMax, reach);
#endif
        return traverseBaseline(origin, direction, closest, segmentMin, segmentMax, reach);
    }

    // Starts fetching a child chosen for a visit: all of a node, the start of
    // a leaf.
    void prefetchChild(const WideNode& node, int k) const
    {
        if (node.count[k] == 0)
            prefetchLines(&nodes_[node.index[k]], sizeof(WideNode));
        else
            prefetchLines(&packets_[node.index[k]], LEAF_PREFETCH_BYTES);
    }

    // The traversal built twice, each kept out of line so that the reject
    // above stays a short call: for any processor, which tests a packet's
    // eight lanes in two halves, and with AVX (`wide`), which tests them in
    // one instruction. Everything it calls is inlined, so that it is built
    // twice as well. Neither build fuses a multiply and an add (the build
    // forbids contraction, and AVX has no fused instructions), so both round
    // alike and answer alike.
    [[gnu::noinline]] bool traverseBaseline(const float origin[3], const float direction[3], bool closest,
                                            float segmentMin, float segmentMax, const CollisionBox& reach)
    {
        return traverse(origin, direction, closest, segmentMin, segmentMax, reach, false);
    }
#if HAS_AVX_BUILD
    [[gnu::noinline, gnu::target("avx")]] bool traverseAvx(const float origin[3], const float direction[3],
                                                           bool closest, float segmentMin, float segmentMax,
                                                           const CollisionBox& reach)
    {
        return traverse(origin, direction, closest, segmentMin, segmentMax, reach, true);
    }
#endif

    [[gnu::always_inline]] inline bool traverse(const float origin[3], const float direction[3], bool closest,
                                                float segmentMin, float segmentMax, const CollisionBox& reach,
                                                bool wide)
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
            ray.originDouble[axis] = origin[axis];
            ray.direction[axis] = d[axis];
        }
        static constexpr int NEXT_AXIS[3] = {1, 2, 0};
        ray.kz = kz;
        ray.kx = NEXT_AXIS[kz];
        ray.ky = NEXT_AXIS[ray.kx];
        const float inverse = 1.0f / d[kz];
        ray.shearXs = splat(d[ray.kx] * inverse, wide);
        ray.shearYs = splat(d[ray.ky] * inverse, wide);
        ray.originK[0] = splat(origin[ray.kx], wide);
        ray.originK[1] = splat(origin[ray.ky], wide);
        ray.originK[2] = splat(origin[ray.kz], wide);
        setReach(ray, reach, wide);

        double limit = static_cast<double>(tMax) * (1.0 + END_SLACK);
        bool found = false;
        double foundT = 0.0;
        const TrianglePacket* foundPacket = nullptr;
        int foundLane = 0;

        // Tests one leaf, `count` packets from `first` on; true when the
        // search can stop (any hit will do, and the nearest of this leaf's is
        // it). `more` says whether anything is left to visit after it.
        auto testLeaf = [&](uint32_t first, uint32_t count, bool more) __attribute__((always_inline)) {
            bool nearer = false;
            for (uint32_t index = first; index < first + count; ++index) {
                const TrianglePacket& packet = packets_[index];
                unsigned lanes = crossedLanes(ray, packet, wide);
                while (lanes != 0) {
                    const int lane = __builtin_ctz(lanes);
                    lanes &= lanes - 1;
                    double t = 0.0;
                    if (!planeParameter(ray, packet, lane, t) || !(t > tMin && t <= limit))
                        continue;
                    nearer = true;
                    foundT = t;
                    foundPacket = &packet;
                    foundLane = lane;
                    limit = t;
                }
            }
            found = found || nearer;
            // Nothing beyond the nearest hit matters any more; when any hit
            // will do, the search stops here.
            if (nearer && more && closest)
                setReach(ray, segmentBox(origin, d, tMin, static_cast<float>(limit * (1.0 + END_SLACK))), wide);
            return found && !closest;
        };

        // The search runs from near to far along the ray: a close hit
        // shortens the segment before farther boxes are opened, and when any
        // hit will do, the one found first is a near one (a shadow lands on
        // the slope, not on the floor under it). A node with one child near
        // the segment leads straight to it; with more, they wait on the stack,
        // nearest on top.
        if (!nodes_) {
            testLeaf(0, packetCount_, false);
        } else {
            StackItem stack[BVH_STACK_SIZE];
            int stackSize = 0;
            uint32_t current = 0;
            bool stop = false;
            for (;;) {
                const WideNode& node = nodes_[current];
                unsigned children = childrenNearSegment(ray, node, wide);
                if (children != 0 && (children & (children - 1)) == 0) {
                    const int k = __builtin_ctz(children);
                    prefetchChild(node, k);
                    if (node.count[k] == 0) {
                        current = node.index[k];
                        continue;
                    }
                    stop = testLeaf(node.index[k], node.count[k], stackSize > 0);
                } else if (children != 0) {
                    // Sorted in place on top of the stack, farthest first, so
                    // that the nearest ends on top.
                    StackItem* near = stack + stackSize;
                    int nearCount = 0;
                    while (children != 0) {
                        const int k = __builtin_ctz(children);
                        children &= children - 1;
                        prefetchChild(node, k);
                        const StackItem item = {node.index[k], node.count[k], childOrder(ray, node, k)};
                        int at = nearCount++;
                        while (at > 0 && near[at - 1].order < item.order) {
                            near[at] = near[at - 1];
                            --at;
                        }
                        near[at] = item;
                    }
                    stackSize += nearCount;
                }
                // Then the nearest waiting node, testing the leaves on the
                // way to it.
                bool descend = false;
                while (!stop && stackSize > 0) {
                    const StackItem top = stack[--stackSize];
                    if (top.packets == 0) {
                        current = top.index;
                        descend = true;
                        break;
                    }
                    stop = testLeaf(top.index, top.packets, stackSize > 0);
                }
                if (!descend)
                    break;
            }
        }
        if (!found)
            return false;

        // The corners stay in the packet until they are asked for: copied
        // here one float at a time, they would be read back as vectors before
        // the copies had left the store buffer, and that read would stall.
        hasHit_ = true;
        for (int axis = 0; axis < 3; ++axis)
            hitPoint_[axis] = static_cast<float>(origin[axis] + foundT * d[axis]);
        hitPacket_ = foundPacket;
        hitLane_ = foundLane;
        return true;
    }

    // The box first: it is all that most queries read.
    CollisionBox box_;
    const WideNode* nodes_ = nullptr;
    const TrianglePacket* packets_ = nullptr;
    uint32_t packetCount_ = 0;
    std::vector<StorageBlock> storage_;
    std::vector<CollisionTriangle> triangles_;
    bool hasHit_ = false;
    float hitPoint_[3] = {};
    // The hit triangle: a lane of one of the model's own packets.
    const TrianglePacket* hitPacket_ = nullptr;
    int hitLane_ = 0;
};

} // namespace

std::unique_ptr<CollisionModel3D> newCollisionModel3D() { return std::make_unique<TriangleModel>(); }

void allowCollisionAvx(bool allowed) { useAvx = allowed && processorHasAvx; }
