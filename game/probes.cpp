#include "game/probes.h"

#include <cmath>

#include "game/collision_bvh.h"
#include "game/level.h"
#include "game/slope.h"

float slopeAngleX = 0.0f;
float slopeAngleZ = 0.0f;

namespace {


// One axis of the block, in float like the grid itself. The first index is
// truncated, the limit stays a float, so a whole-number coordinate c gives
// c - m .. c + m - 1 and any other gives 2m + 1 cells.
void blockAxis(float coordinate, uint16_t cells, int margin, int& first, float& limit)
{
    const float m = static_cast<float>(margin);
    const float count = static_cast<float>(cells);
    first = 0;
    if (!(coordinate < m)) {
        const float start = coordinate - m;
        // Written so that NaN takes the grid's size and visits nothing.
        first = static_cast<int>(start < count ? start : count);
    }
    limit = 0.0f;
    if (!(coordinate < -m)) {
        const float end = coordinate + m;
        limit = end < count ? end : count;
    }
}

// The first index past the block along one axis: where the float comparison
// with the limit first fails.
int blockEnd(int first, float limit)
{
    int end = first;
    while (static_cast<float>(end) < limit)
        ++end;
    return end;
}

} // namespace

CellBlock probeCellBlock(float x, float z, int margin)
{
    CellBlock block;
    blockAxis((z - level.originZ) * CELL_FACTOR, collisionGrid.cellsZ, margin, block.firstRow, block.rowLimit);
    blockAxis((x - level.originX) * CELL_FACTOR, collisionGrid.cellsX, margin, block.firstColumn, block.columnLimit);
    return block;
}

int cellsNearSegment(const CellBlock& block, const CollisionBox& reach, uint32_t cells[PROBE_MAX_CELLS])
{
    const int rowEnd = blockEnd(block.firstRow, block.rowLimit);
    const int columnEnd = blockEnd(block.firstColumn, block.columnLimit);
    int count = 0;
    for (int row = block.firstRow; row < rowEnd; ++row) {
        const CollisionBox& rowBox = collisionGrid.rowBoxes[row];
        if (!(rowBox.lo[2] <= reach.hi[2] && rowBox.hi[2] >= reach.lo[2]))
            continue;
        for (int column = block.firstColumn; column < columnEnd; ++column) {
            const CollisionBox& columnBox = collisionGrid.columnBoxes[column];
            if (!(columnBox.lo[0] <= reach.hi[0] && columnBox.hi[0] >= reach.lo[0]))
                continue;
            const size_t cell = static_cast<size_t>(row) * collisionGrid.cellsX + column;
            if (boxesMeet(reach, collisionGrid.boxes[cell]) && count < PROBE_MAX_CELLS) {
                // The model is asked next, and is seldom in cache: its
                // object and the start of its tree (a root node, or as much of a
                // single leaf) are fetched from here on, side by side rather
                // than one after the other.
                __builtin_prefetch(collisionGrid.models[cell].get());
                const char* tree = static_cast<const char*>(collisionGrid.firstReads[cell]);
                if (tree)
                    for (size_t offset = 0; offset < sizeof(WideNode); offset += 64)
                        __builtin_prefetch(tree + offset);
                cells[count++] = static_cast<uint32_t>(cell);
            }
        }
    }
    return count;
}

namespace {

[[gnu::always_inline]] inline bool askCollisionModel(const void*, uint32_t cell, const float origin[3], const float direction[3], float end,
                       bool closest, const CollisionBox& reach, float point[3], float triangle[9])
{
    CollisionModel3D& model = *collisionGrid.models[cell];
    if (!model.rayCollisionNear(origin, direction, closest, 0.0f, end, reach))
        return false;
    model.getCollisionPoint(point, true);
    model.getCollidingTriangles(triangle, nullptr, true);
    return true;
}

// The walks, inlined into each caller: with the game's own answer known
// where it is called, the call per cell becomes a direct, inlined one, as
// fast as before the walk was shared.
[[gnu::always_inline]] inline bool walkSurface(float& x, float& y, float& z, float dx, float dy, float dz,
                                               CellAnswer answer, const void* context)
{
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float direction[3] = {dx / length, dy / length, dz / length};
    const float origin[3] = {x, y, z};
    const CellBlock block = probeCellBlock(x, z, PROBE_CELL_MARGIN);
    // A cell whose box the segment misses would answer no. The box comes
    // from the vector itself, which is the same segment, without waiting for
    // the division.
    const float vector[3] = {dx, dy, dz};
    uint32_t cells[PROBE_MAX_CELLS];
    const int cellCount = cellsNearSegment(block, segmentBox(origin, vector, 0.0f, 1.0f), cells);

    // The cells' boxes met the segment's, and they hold their models'
    // triangles: the models need not compare boxes again, only be handed the
    // box of the segment as they see it.
    const CollisionBox reach = segmentBox(origin, direction, 0.0f, length);
    bool hit = false;
    float corners[9] = {};
    for (int i = 0; i < cellCount; ++i) {
        float point[3];
        if (!answer(context, cells[i], origin, direction, length, true, reach, point, corners))
            continue;
        // A later cell's hit replaces an earlier one, nearer or not.
        hit = true;
        x = point[0];
        y = point[1];
        z = point[2];
    }
    if (!hit) {
        slopeAngleX = 0.0f;
        slopeAngleZ = 0.0f;
        return false;
    }

    slopeAngles(corners, slopeAngleX, slopeAngleZ);
    return true;
}

[[gnu::always_inline]] inline GroundHit walkGround(float x, float y, float z, float drop, CellAnswer answer,
                                                   const void* context)
{
    GroundHit result;
    const float origin[3] = {x, y + GROUND_PROBE_LIFT, z};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    const CellBlock block = probeCellBlock(x, z, SHADOW_CELL_MARGIN);
    const CollisionBox reach = segmentBox(origin, up, 0.0f, drop);
    uint32_t cells[PROBE_MAX_CELLS];
    const int cellCount = cellsNearSegment(block, reach, cells);
    for (int i = 0; i < cellCount; ++i) {
        // Any crossed triangle will do for a shadow; a later cell's hit
        // replaces an earlier one. As above, `reach` met the cell's box.
        if (answer(context, cells[i], origin, up, drop, false, reach, result.point, result.triangle))
            result.hit = true;
    }
    return result;
}

} // namespace

bool probeSurface(float& x, float& y, float& z, float dx, float dy, float dz)
{
    return walkSurface(x, y, z, dx, dy, dz, askCollisionModel, nullptr);
}

bool probeSurfaceAsking(float& x, float& y, float& z, float dx, float dy, float dz, CellAnswer answer,
                        const void* context)
{
    return walkSurface(x, y, z, dx, dy, dz, answer, context);
}

GroundHit probeGroundBelow(float x, float y, float z, float drop)
{
    return walkGround(x, y, z, drop, askCollisionModel, nullptr);
}

GroundHit probeGroundBelowAsking(float x, float y, float z, float drop, CellAnswer answer, const void* context)
{
    return walkGround(x, y, z, drop, answer, context);
}

void resetProbes()
{
    slopeAngleX = 0.0f;
    slopeAngleZ = 0.0f;
}
