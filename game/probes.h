// Segment probes against the collision grid.
#pragma once

#include <cstdint>

#include "game/collision_box.h"

extern float slopeAngleX;
extern float slopeAngleZ;

constexpr int PROBE_CELL_MARGIN = 4;
constexpr int SHADOW_CELL_MARGIN = 2;

// The grid cells a probe visits: rows from firstRow while row < rowLimit,
// and within each row columns from firstColumn while column < columnLimit
// (compared as floats).
struct CellBlock {
    int firstRow = 0;
    float rowLimit = 0.0f;
    int firstColumn = 0;
    float columnLimit = 0.0f;
};

// The block of cells within `margin` cells of the point (x, z), clipped to the
// grid.
CellBlock probeCellBlock(float x, float z, int margin);

constexpr int PROBE_MAX_CELLS = (2 * PROBE_CELL_MARGIN + 1) * (2 * PROBE_CELL_MARGIN + 1);

// The cells of the block, in visiting order, whose models' boxes `reach` (a
// segment's box) meets: the only ones that can answer a ray query on that
// segment. Returns how many were written, at most PROBE_MAX_CELLS.
int cellsNearSegment(const CellBlock& block, const CollisionBox& reach, uint32_t cells[PROBE_MAX_CELLS]);

// Casts the segment from (x, y, z) along (dx, dy, dz); on a hit moves the
// point onto the surface and sets the slope angles.
bool probeSurface(float& x, float& y, float& z, float dx, float dy, float dz);

struct GroundHit {
    bool hit = false;
    float point[3] = {};
    float triangle[9] = {};
};

// probeGroundBelow starts this far above the point, so that ground at the
// point's own height, or a little above it, is still found.
constexpr float GROUND_PROBE_LIFT = 1.0f;

// Looks straight down from GROUND_PROBE_LIFT above the point over |drop| units.
GroundHit probeGroundBelow(float x, float y, float z, float drop);

// One cell's answer to a probe's segment (origin, unit direction, length
// `end`, the closest hit or any; `reach` is the segment's box, which already
// met the cell's): true on a hit, with the point and the triangle's corners,
// which an answer writes only on a hit (they hold an earlier cell's hit).
// The probes ask the cell's collision model; the collision benchmark asks
// other methods through the same walk.
typedef bool (*CellAnswer)(const void* context, uint32_t cell, const float origin[3], const float direction[3], float end,
                           bool closest, const CollisionBox& reach, float point[3], float triangle[9]);
// The two probes above with another answer per cell: the same cells, in the
// same order, the same segments.
bool probeSurfaceAsking(float& x, float& y, float& z, float dx, float dy, float dz, CellAnswer answer,
                        const void* context);
GroundHit probeGroundBelowAsking(float x, float y, float z, float drop, CellAnswer answer, const void* context);

// Puts the slope angles back to 0 (tests).
void resetProbes();
