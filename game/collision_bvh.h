// The bounding-volume tree behind a collision model: a flat node array built
// once with binned surface-area heuristics.
#pragma once

#include <cstdint>
#include <vector>

struct CollisionTriangle {
    float corners[9]; // x, y, z of the three corners, in the order added
};

// Interior nodes keep their two children next to each other (`index` and
// `index` + 1) so one cache line holds both boxes; a leaf holds `count`
// triangles from `index` on.
struct BvhNode {
    float lo[3];
    uint32_t index;
    float hi[3];
    uint32_t count; // 0 for an interior node
};
static_assert(sizeof(BvhNode) == 32, "two sibling nodes share a 64-byte line");

// Leaves hold at most this many triangles, which the ray test takes at once.
constexpr uint32_t BVH_MAX_LEAF = 4;

// Deep enough for any tree the builder makes: past BVH_MEDIAN_DEPTH it only
// halves its ranges, and a model holds fewer than 2^32 triangles.
constexpr int BVH_MEDIAN_DEPTH = 48;
constexpr int BVH_STACK_SIZE = BVH_MEDIAN_DEPTH + 34;

// Builds the tree over `triangles` and reorders them into leaf order; a
// leaf's `index` is its first triangle. An empty set gives no nodes.
void buildBvh(std::vector<CollisionTriangle>& triangles, std::vector<BvhNode>& nodes);
