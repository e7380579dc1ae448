/*
 * Builds a bounding-box tree over a set of triangles in passes that share one item order. buildBvh
 * makes an item with a box and a centroid for each triangle, and Builder rearranges those items in
 * place, so that a binary node stands for one contiguous run of them. flatten then folds levels of
 * the binary tree into wide nodes and lists the leaf runs. Those runs count positions among the
 * items, so the triangles have to be put in item order before the leaves fit them.
 */
#include "game/collision_bvh.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr int BIN_COUNT = 16;

// The binary tree as built: children next to each other (`index`, `index` +
// 1), or a leaf of `count` triangles from `index` on.
struct BinaryNode {
    float lo[3];
    uint32_t index;
    float hi[3];
    uint32_t count; // 0 for an interior node
};

// Starts inverted, so the first point grown in sets both bounds.
struct Box {
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    void grow(const float point[3])
    {
        // The stored bound is the first argument of min and max, so a NaN coordinate, which
        // compares false, leaves it as it was.
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], point[axis]);
            hi[axis] = std::max(hi[axis], point[axis]);
        }
    }
    void grow(const Box& other)
    {
        grow(other.lo);
        grow(other.hi);
    }
    bool isEmpty() const { return lo[0] > hi[0]; }
    // Half the surface is enough, since costs are only compared: a 2 x 3 x 4 box gives 6 + 12 + 8
    // = 26.
    float halfArea() const
    {
        if (isEmpty())
            return 0.0f;
        const float x = hi[0] - lo[0];
        const float y = hi[1] - lo[1];
        const float z = hi[2] - lo[2];
        return x * y + y * z + z * x;
    }
};

// NaN sorts first, so that the median split keeps a strict order even on a
// broken file.
float sortKey(float value) { return value == value ? value : -FLT_MAX; }

// `triangle` keeps the position in the caller's list while the items are shuffled; the final
// reordering reads it.
struct BuildItem {
    Box box;
    float centroid[3];
    uint32_t triangle;
};

struct Split {
    int axis = -1;
    int bin = 0; // items in bins 0..bin go left
    float cost = FLT_MAX;
};

class Builder {
public:
    Builder(std::vector<BuildItem>& items, std::vector<BinaryNode>& nodes, uint32_t maxLeaf)
        : items_(items), nodes_(nodes), maxLeaf_(maxLeaf)
    {
    }

    // Fills a node that already exists, first as a leaf over its range, then turns it into an
    // interior node if the range is too long.
    void build(uint32_t nodeIndex, uint32_t first, uint32_t count, int depth)
    {
        Box bounds;
        Box centroids;
        for (uint32_t i = first; i < first + count; ++i) {
            bounds.grow(items_[i].box);
            centroids.grow(items_[i].centroid);
        }
        BinaryNode& node = nodes_[nodeIndex];
        for (int axis = 0; axis < 3; ++axis) {
            node.lo[axis] = bounds.lo[axis];
            node.hi[axis] = bounds.hi[axis];
        }
        node.index = first;
        node.count = count;
        // A leaf's triangles are tested a packet at a time, so a full leaf
        // costs little more than a single triangle.
        if (count <= maxLeaf_)
            return;

        // 0 means "not split yet"; like `count`, it would leave one child without items.
        uint32_t leftCount = 0;
        if (depth < BVH_MEDIAN_DEPTH) {
            const Split split = findSplit(first, count, centroids);
            if (split.axis >= 0)
                leftCount = partition(first, count, centroids, split);
        }
        // No useful binned split (coincident centroids, or a tree grown too
        // deep): halve the range so that the depth stays bounded.
        if (leftCount == 0 || leftCount == count)
            leftCount = splitAtMedian(first, count, centroids);

        const uint32_t left = static_cast<uint32_t>(nodes_.size());
        nodes_.resize(nodes_.size() + 2);
        // Looked up again by number: the resize may move the nodes, after which `node` must not be
        // used.
        nodes_[nodeIndex].index = left;
        nodes_[nodeIndex].count = 0;
        build(left, first, leftCount, depth + 1);
        build(left + 1, first + leftCount, count - leftCount, depth + 1);
    }

private:
    // With centroids from 0 to 8, an item at 3 gives 3 * (16 / 8) = 6, so bin 6. The extent must
    // be above 0, which findSplit ensures by skipping flat axes.
    static int binOf(const BuildItem& item, const Box& centroids, int axis)
    {
        const float extent = centroids.hi[axis] - centroids.lo[axis];
        const float scaled = (item.centroid[axis] - centroids.lo[axis]) * (static_cast<float>(BIN_COUNT) / extent);
        // Written so that a NaN from a broken file lands in a bin too.
        if (!(scaled > 0.0f))
            return 0;
        // The item at the upper end scales to 16, one past the last bin. Testing before the cast
        // also keeps infinity out of it.
        if (scaled >= static_cast<float>(BIN_COUNT - 1))
            return BIN_COUNT - 1;
        return static_cast<int>(scaled);
    }

    // Items are binned by centroid but priced by their whole boxes, as half area times item count
    // on each side. An axis of -1 in the result means that no cut was chosen.
    Split findSplit(uint32_t first, uint32_t count, const Box& centroids) const
    {
        Split best;
        for (int axis = 0; axis < 3; ++axis) {
            if (!(centroids.hi[axis] > centroids.lo[axis]))
                continue;
            Box binBoxes[BIN_COUNT];
            uint32_t binCounts[BIN_COUNT] = {};
            for (uint32_t i = first; i < first + count; ++i) {
                const int bin = binOf(items_[i], centroids, axis);
                binBoxes[bin].grow(items_[i].box);
                ++binCounts[bin];
            }
            // Sweep from the right to know each right side's cost, then from
            // the left to price every cut.
            float rightCost[BIN_COUNT] = {};
            Box right;
            uint32_t rightCount = 0;
            for (int bin = BIN_COUNT - 1; bin > 0; --bin) {
                right.grow(binBoxes[bin]);
                rightCount += binCounts[bin];
                rightCost[bin] = right.halfArea() * static_cast<float>(rightCount);
            }
            Box left;
            uint32_t leftCount = 0;
            for (int bin = 0; bin < BIN_COUNT - 1; ++bin) {
                left.grow(binBoxes[bin]);
                leftCount += binCounts[bin];
                if (leftCount == 0 || leftCount == count)
                    continue;
                const float cost = left.halfArea() * static_cast<float>(leftCount) + rightCost[bin + 1];
                // On a tie the earlier axis and lower bin stay; a NaN or infinite cost is never
                // chosen.
                if (cost < best.cost) {
                    best.axis = axis;
                    best.bin = bin;
                    best.cost = cost;
                }
            }
        }
        return best;
    }

    // Has to use the same binOf and centroid bounds as findSplit, or the two sides would differ
    // from those that were priced.
    uint32_t partition(uint32_t first, uint32_t count, const Box& centroids, const Split& split)
    {
        const auto begin = items_.begin() + first;
        const auto middle = std::partition(begin, begin + count, [&](const BuildItem& item) {
            return binOf(item, centroids, split.axis) <= split.bin;
        });
        return static_cast<uint32_t>(middle - begin);
    }

    // Cuts by position, not by value, so even identical centroids are divided: 5 items give 2 and
    // 3. build calls it with at least 2 items, so neither side is empty.
    uint32_t splitAtMedian(uint32_t first, uint32_t count, const Box& centroids)
    {
        int axis = 0;
        for (int other = 1; other < 3; ++other)
            if (centroids.hi[other] - centroids.lo[other] > centroids.hi[axis] - centroids.lo[axis])
                axis = other;
        const auto begin = items_.begin() + first;
        const uint32_t half = count / 2;
        std::nth_element(begin, begin + half, begin + count, [axis](const BuildItem& a, const BuildItem& b) {
            return sortKey(a.centroid[axis]) < sortKey(b.centroid[axis]);
        });
        return half;
    }

    std::vector<BuildItem>& items_;
    std::vector<BinaryNode>& nodes_;
    uint32_t maxLeaf_;
};

// An inverted box can yield NaN. Left as NaN in the first interior child, it would win in flatten,
// because no other area compares greater.
float halfArea(const BinaryNode& node)
{
    const float x = node.hi[0] - node.lo[0];
    const float y = node.hi[1] - node.lo[1];
    const float z = node.hi[2] - node.lo[2];
    const float area = x * y + y * z + z * x;
    return area == area ? area : 0.0f;
}

// Turns the binary node into a wide one: its children, then repeatedly the
// largest interior child opened into its own two, until BVH_WIDTH.
uint32_t flatten(const std::vector<BinaryNode>& binary, uint32_t from, std::vector<WideNode>& nodes,
                 std::vector<BvhLeaf>& leaves)
{
    uint32_t children[BVH_WIDTH];
    int childCount = 0;
    // Only the root can be a leaf here, when all triangles fit in one; the recursion passes
    // interior nodes alone. The wide root then has a single leaf child.
    if (binary[from].count > 0) {
        children[childCount++] = from;
    } else {
        children[childCount++] = binary[from].index;
        children[childCount++] = binary[from].index + 1;
    }
    // Each round swaps one child for two, so going from 2 to 16 takes at most 14 rounds; it ends
    // early once only leaves remain.
    while (childCount < BVH_WIDTH) {
        int widest = -1;
        for (int k = 0; k < childCount; ++k)
            if (binary[children[k]].count == 0 &&
                (widest < 0 || halfArea(binary[children[k]]) > halfArea(binary[children[widest]])))
                widest = k;
        if (widest < 0)
            break;
        const uint32_t opened = children[widest];
        children[widest] = binary[opened].index;
        children[childCount++] = binary[opened].index + 1;
    }

    // The slot is claimed before the recursion, which makes the root node 0. The node is filled in
    // a local and stored last, because the recursive calls grow `nodes` and may move it.
    const uint32_t index = static_cast<uint32_t>(nodes.size());
    nodes.emplace_back();
    WideNode node = {};
    for (int k = 0; k < BVH_WIDTH; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            node.lo[axis][k] = FLT_MAX;
            node.hi[axis][k] = -FLT_MAX;
        }
    }
    for (int k = 0; k < childCount; ++k) {
        const BinaryNode& child = binary[children[k]];
        for (int axis = 0; axis < 3; ++axis) {
            node.lo[axis][k] = child.lo[axis];
            node.hi[axis][k] = child.hi[axis];
        }
        node.used |= 1u << k;
        if (child.count > 0) {
            node.index[k] = static_cast<uint32_t>(leaves.size());
            node.count[k] = static_cast<uint8_t>(child.count);
            leaves.push_back({child.index, child.count});
        } else {
            node.index[k] = flatten(binary, children[k], nodes, leaves);
            node.count[k] = 0;
        }
    }
    nodes[index] = node;
    return index;
}

} // namespace

void buildBvh(std::vector<CollisionTriangle>& triangles, uint32_t maxLeaf, std::vector<WideNode>& nodes,
              std::vector<BvhLeaf>& leaves)
{
    nodes.clear();
    leaves.clear();
    if (triangles.empty())
        return;
    std::vector<BuildItem> items(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        BuildItem& item = items[i];
        for (int corner = 0; corner < 3; ++corner)
            item.box.grow(&triangles[i].corners[corner * 3]);
        // Halved before adding, so that two large coordinates can't overflow: 3e38 + 3e38 is past
        // float range, 1.5e38 + 1.5e38 is not.
        for (int axis = 0; axis < 3; ++axis)
            item.centroid[axis] = item.box.lo[axis] * 0.5f + item.box.hi[axis] * 0.5f;
        item.triangle = static_cast<uint32_t>(i);
    }
    // A binary tree with at most one triangle per leaf has fewer than twice
    // as many nodes as triangles.
    std::vector<BinaryNode> binary;
    binary.reserve(2 * triangles.size());
    binary.resize(1);
    // At least 1, so that splitting ends at single items; at most 255, because a wide node keeps a
    // leaf's count in a byte.
    Builder(items, binary, std::clamp<uint32_t>(maxLeaf, 1, 255)).build(0, 0, static_cast<uint32_t>(items.size()), 0);
    flatten(binary, 0, nodes, leaves);
    nodes.shrink_to_fit();
    leaves.shrink_to_fit();

    // Copied into a second list, as writing in place would overwrite triangles still to be read.
    // If items[0].triangle is 7, the caller's triangle 7 comes first.
    std::vector<CollisionTriangle> ordered(triangles.size());
    for (size_t i = 0; i < items.size(); ++i)
        ordered[i] = triangles[items[i].triangle];
    triangles.swap(ordered);
}
