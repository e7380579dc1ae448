// The bounding-volume tree behind a collision model: built once with binned
// surface-area heuristics as a binary tree, then flattened into wide nodes
// whose children's boxes one ray tests together, eight at a time.
#pragma once

#include <cstdint>
#include <vector>

struct CollisionTriangle {
    float corners[9]; // x, y, z of the three corners, in the order added
};

// Wide and shallow: a short segment in a dense cell then meets the root and
// one leaf, two steps that each wait on memory.
constexpr int BVH_WIDTH = 16;

// Up to BVH_WIDTH children, their boxes laid out axis by axis so that lane
// k of each row belongs to child k. A child with `count` 0 is the node `index`;
// otherwise it is the leaf `index` (the model may renumber both). Unused slots have an inverted box and are
// left out of `used`.
struct alignas(64) WideNode {
    float lo[3][BVH_WIDTH];
    float hi[3][BVH_WIDTH];
    uint32_t index[BVH_WIDTH];
    uint8_t count[BVH_WIDTH];
    uint32_t used; // one bit per child slot in use
};
static_assert(sizeof(WideNode) % 64 == 0, "a node fills whole cache lines");

// A leaf's triangles: `count` of them from `first` on.
struct BvhLeaf {
    uint32_t first;
    uint32_t count;
};

// Past this depth the builder only halves its ranges, so no tree is deeper
// than this plus 32; a node's visit leaves at most BVH_WIDTH - 1 children
// waiting.
constexpr int BVH_MEDIAN_DEPTH = 48;
constexpr int BVH_STACK_SIZE = (BVH_WIDTH - 1) * (BVH_MEDIAN_DEPTH + 33) + 1;

// Builds the tree over `triangles`, with at most `maxLeaf` (1 to 255) in a
// leaf, and reorders them so that each leaf's are side by side. Node 0 is the
// root. An empty set gives no nodes.
void buildBvh(std::vector<CollisionTriangle>& triangles, uint32_t maxLeaf, std::vector<WideNode>& nodes,
              std::vector<BvhLeaf>& leaves);
