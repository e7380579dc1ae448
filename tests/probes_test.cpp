#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <numbers>
#include <random>

#include "game/level.h"
#include "game/probes.h"
#include "game/slope.h"
#include "tests/level_fixture.h"

namespace {

class Probes : public ::testing::Test {
protected:
    void TearDown() override
    {
        resetLevel();
        resetProbes();
    }
};

// The cells a block visits along one axis: from `first` while index < limit.
int visitedCount(int first, float limit)
{
    int count = 0;
    for (int index = first; static_cast<float>(index) < limit; ++index)
        ++count;
    return count;
}

// A level of cellsX by cellsZ cells in which every cell holds a floor
// reaching far past the grid, each cell's a little lower than the one before
// in visiting order, so that a probe's result tells which cell it visited
// last, and only the cell block keeps far cells from being asked.
LmfLevel stackedFloors(uint16_t cellsX, uint16_t cellsZ)
{
    LmfLevel file = emptyLevel(cellsX, cellsZ, 1);
    for (int row = 0; row < cellsZ; ++row)
        for (int column = 0; column < cellsX; ++column)
            addFloor(levelRecord(file, row, column, 0), -5000.0f, -5000.0f, 5000.0f, 5000.0f,
                     -0.01f * static_cast<float>(row * cellsX + column));
    return file;
}

float floorHeight(int row, int column, int cellsX) { return -0.01f * static_cast<float>(row * cellsX + column); }

} // namespace

// The probes ask only the cells whose boxes their segment meets. Asked of
// every cell of the block instead, in the same order, the answers must be
// the same: random segments over the generated level, downward ones aimed
// at its surfaces and free ones in any direction.
TEST_F(Probes, TheBoxPreFilterAnswersLikeAskingEveryCellOfTheBlock)
{
    ASSERT_TRUE(loadLevel(generatedLevelPath().c_str()));
    ASSERT_GT(collisionGrid.cellsX, 0);
    float yLow = FLT_MAX;
    float yHigh = -FLT_MAX;
    for (const CollisionBox& box : collisionGrid.boxes) {
        if (isEmpty(box))
            continue;
        yLow = std::min(yLow, box.lo[1]);
        yHigh = std::max(yHigh, box.hi[1]);
    }
    ASSERT_LT(yLow, yHigh);

    // Every cell of the block, in visiting order; the last one to answer yes
    // gives the result.
    struct Answer {
        bool hit = false;
        float point[3] = {};
        float triangle[9] = {};
    };
    auto askEveryCell = [](float x, float z, int margin, const float origin[3], const float direction[3],
                           bool closest, float end) {
        Answer answer;
        const CellBlock block = probeCellBlock(x, z, margin);
        for (int row = block.firstRow; static_cast<float>(row) < block.rowLimit; ++row) {
            for (int column = block.firstColumn; static_cast<float>(column) < block.columnLimit; ++column) {
                CollisionModel3D& model = collisionGrid.cell(row, column);
                if (!model.rayCollision(origin, direction, closest, 0.0f, end))
                    continue;
                answer.hit = true;
                model.getCollisionPoint(answer.point, true);
                model.getCollidingTriangles(answer.triangle, nullptr, true);
            }
        }
        return answer;
    };

    std::mt19937 random(20261213);
    auto uniform = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const float xLow = level.originX - 100.0f;
    const float xHigh = level.originX + 50.0f * collisionGrid.cellsX + 100.0f;
    const float zLow = level.originZ - 100.0f;
    const float zHigh = level.originZ + 50.0f * collisionGrid.cellsZ + 100.0f;
    int surfaceHits = 0;
    int groundHits = 0;
    for (int i = 0; i < 4000; ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const float x = uniform(xLow, xHigh);
        const float y = uniform(yLow - 10.0f, yHigh + 10.0f);
        const float z = uniform(zLow, zHigh);
        float dx = uniform(-40.0f, 40.0f);
        float dy = uniform(-40.0f, 40.0f);
        float dz = uniform(-40.0f, 40.0f);
        if (i % 2 == 0) {
            // Straight or nearly straight down through the whole level.
            dx = uniform(-1.0f, 1.0f);
            dz = uniform(-1.0f, 1.0f);
            dy = -(yHigh - yLow + 20.0f);
        }

        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float direction[3] = {dx / length, dy / length, dz / length};
        const float origin[3] = {x, y, z};
        const Answer expected = askEveryCell(x, z, PROBE_CELL_MARGIN, origin, direction, true, length);
        float px = x;
        float py = y;
        float pz = z;
        ASSERT_EQ(probeSurface(px, py, pz, dx, dy, dz), expected.hit);
        if (expected.hit) {
            ++surfaceHits;
            ASSERT_EQ(px, expected.point[0]);
            ASSERT_EQ(py, expected.point[1]);
            ASSERT_EQ(pz, expected.point[2]);
        }

        const float shadowOrigin[3] = {x, y + 1.0f, z};
        const float up[3] = {0.0f, 1.0f, 0.0f};
        const Answer expectedGround = askEveryCell(x, z, SHADOW_CELL_MARGIN, shadowOrigin, up, false, -30.0f);
        const GroundHit ground = probeGroundBelow(x, y, z, -30.0f);
        ASSERT_EQ(ground.hit, expectedGround.hit);
        if (expectedGround.hit) {
            ++groundHits;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(ground.point[k], expectedGround.point[k]);
            for (int k = 0; k < 9; ++k)
                ASSERT_EQ(ground.triangle[k], expectedGround.triangle[k]);
        }
    }
    // Enough of the segments met something for the comparison to mean
    // something.
    EXPECT_GT(surfaceHits, 1000);
    EXPECT_GT(groundHits, 200);
}

TEST_F(Probes, CellBlockFollowsTheFloatCellCoordinate)
{
    // 20 columns and 12 rows from the origin; x = 50 c is cell coordinate c.
    buildLevel(emptyLevel(20, 12, 0));
    struct Case {
        const char* what;
        float coordinate; // world x (or z)
        int margin;
        int first;
        int count;
    };
    const float justAbove500 = std::nextafter(500.0f, 1000.0f);
    const Case columns[] = {
        {"between cells: 2m + 1 cells", 525.0f, PROBE_CELL_MARGIN, 6, 9},
        {"whole number c: c - m to c + m - 1", 500.0f, PROBE_CELL_MARGIN, 6, 8},
        // x * 0.02f is exactly 10 here, x / 50 is not.
        {"whole by multiplication, not by division", justAbove500, PROBE_CELL_MARGIN, 6, 8},
        {"clipped at the low edge", 125.0f, PROBE_CELL_MARGIN, 0, 7},
        {"at the grid's start", 0.0f, PROBE_CELL_MARGIN, 0, 4},
        {"clipped at the high edge", 925.0f, PROBE_CELL_MARGIN, 14, 6},
        {"3.5 cells before the grid", -175.0f, PROBE_CELL_MARGIN, 0, 1},
        {"4 cells before the grid", -200.0f, PROBE_CELL_MARGIN, 0, 0},
        {"far before the grid", -5000.0f, PROBE_CELL_MARGIN, 0, 0},
        {"3.5 cells past the grid", 1175.0f, PROBE_CELL_MARGIN, 19, 1},
        {"4 cells past the grid", 1200.0f, PROBE_CELL_MARGIN, 20, 0},
        {"far past the grid", 90000.0f, PROBE_CELL_MARGIN, 20, 0},
        {"shadow margin between cells", 525.0f, SHADOW_CELL_MARGIN, 8, 5},
        {"shadow margin, whole number", 500.0f, SHADOW_CELL_MARGIN, 8, 4},
    };
    for (const Case& test : columns) {
        SCOPED_TRACE(test.what);
        const CellBlock block = probeCellBlock(test.coordinate, 275.0f, test.margin);
        EXPECT_EQ(block.firstColumn, test.first);
        EXPECT_EQ(visitedCount(block.firstColumn, block.columnLimit), test.count);
    }
    // Rows clip against the 12 rows, not the 20 columns.
    const CellBlock deep = probeCellBlock(275.0f, 525.0f, PROBE_CELL_MARGIN);
    EXPECT_EQ(deep.firstRow, 6);
    EXPECT_EQ(visitedCount(deep.firstRow, deep.rowLimit), 6);
    const CellBlock beyond = probeCellBlock(275.0f, 800.0f, PROBE_CELL_MARGIN);
    EXPECT_EQ(visitedCount(beyond.firstRow, beyond.rowLimit), 0);

    // The origin shifts the grid.
    buildLevel(emptyLevel(20, 12, 0, -1000.0f, 250.0f));
    const CellBlock shifted = probeCellBlock(-475.0f, 750.0f, PROBE_CELL_MARGIN);
    EXPECT_EQ(shifted.firstColumn, 6);
    EXPECT_EQ(visitedCount(shifted.firstColumn, shifted.columnLimit), 9);
    EXPECT_EQ(shifted.firstRow, 6);
    EXPECT_EQ(visitedCount(shifted.firstRow, shifted.rowLimit), 6);
}

TEST_F(Probes, TheLastVisitedCellWinsWhateverTheDistance)
{
    buildLevel(stackedFloors(20, 12));
    struct Case {
        const char* what;
        float x, z;
        int lastRow, lastColumn;       // for probeSurface
        int shadowRow, shadowColumn;   // for probeGroundBelow
    };
    const Case cases[] = {
        {"between cells", 525.0f, 275.0f, 9, 14, 7, 12},
        {"whole numbers stop at c + m - 1", 500.0f, 250.0f, 8, 13, 6, 11},
        {"clipped at the far edges", 975.0f, 575.0f, 11, 19, 11, 19},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Downward, every visited floor is crossed and each later one lies
        // farther along: the nearest would be the first cell's.
        float x = test.x;
        float y = 1.0f;
        float z = test.z;
        ASSERT_TRUE(probeSurface(x, y, z, 0.0f, -4.0f, 0.0f));
        EXPECT_EQ(y, floorHeight(test.lastRow, test.lastColumn, 20));
        EXPECT_EQ(x, test.x);
        EXPECT_EQ(z, test.z);
        EXPECT_EQ(slopeAngleX, 0.0f);
        EXPECT_EQ(slopeAngleZ, 0.0f);

        const GroundHit ground = probeGroundBelow(test.x, 0.0f, test.z, -30.0f);
        ASSERT_TRUE(ground.hit);
        EXPECT_EQ(ground.point[1], floorHeight(test.shadowRow, test.shadowColumn, 20));
        EXPECT_EQ(ground.triangle[1], ground.point[1]);
    }

    // Upward, the later cells' floors are the nearer ones: still the last.
    float x = 525.0f;
    float y = -5.0f;
    float z = 275.0f;
    ASSERT_TRUE(probeSurface(x, y, z, 0.0f, 6.0f, 0.0f));
    EXPECT_EQ(y, floorHeight(9, 14, 20));
}

TEST_F(Probes, ProbesOutsideTheGridFindNothingAndZeroTheSlope)
{
    buildLevel(stackedFloors(20, 12));
    slopeAngleX = 0.5f;
    slopeAngleZ = 0.25f;
    // The floors reach past the grid, but 4 or more cells out no cell is asked.
    float x = -200.0f;
    float y = 5.0f;
    float z = 100.0f;
    EXPECT_FALSE(probeSurface(x, y, z, 0.0f, -10.0f, 0.0f));
    EXPECT_EQ(x, -200.0f);
    EXPECT_EQ(y, 5.0f);
    EXPECT_EQ(z, 100.0f);
    EXPECT_EQ(slopeAngleX, 0.0f);
    EXPECT_EQ(slopeAngleZ, 0.0f);
    EXPECT_FALSE(probeGroundBelow(100.0f, 0.0f, 720.0f, -30.0f).hit);
    // 3.5 cells out the edge column is still asked.
    x = -175.0f;
    EXPECT_TRUE(probeSurface(x, y, z, 0.0f, -10.0f, 0.0f));
}

TEST_F(Probes, SlopeAnglesForBothWindings)
{
    const float pi = 3.1415927f;
    const float s30 = 0.5f;
    const float c30 = std::sqrt(3.0f) * 0.5f;
    struct Case {
        const char* what;
        float corners[9];
        float angleX, angleZ;
    };
    // Each plane passes through (25, 10, 25), in the middle of a 1 x 1 grid.
    const Case cases[] = {
        {"flat, facing up", {0, 10, 0, 0, 10, 50, 50, 10, 0}, 0.0f, 0.0f},
        {"flat, facing down", {0, 10, 0, 50, 10, 0, 0, 10, 50}, 0.0f, pi},
        {"rising along x at 45 degrees, facing up", {0, -15, 0, 0, -15, 50, 50, 35, 0}, 0.0f, pi / 4.0f},
        {"rising along x at 45 degrees, facing down", {0, -15, 0, 50, 35, 0, 0, -15, 50}, 0.0f, pi + pi / 4.0f},
        {"rising along z at 30 degrees, facing up", {0, 10 - 25 * s30 / c30, 0, 0, 10 + 25 * s30 / c30, 50, 50, 10 - 25 * s30 / c30, 0},
         -pi / 6.0f, 0.0f},
        {"rising along z at 30 degrees, facing down", {0, 10 - 25 * s30 / c30, 0, 50, 10 - 25 * s30 / c30, 0, 0, 10 + 25 * s30 / c30, 50},
         pi / 6.0f, pi},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LmfLevel file = emptyLevel(1, 1, 1);
        const float* c = test.corners;
        addLevelTriangle(levelRecord(file, 0, 0, 0), levelVertex(c[0], c[1], c[2]), levelVertex(c[3], c[4], c[5]),
                         levelVertex(c[6], c[7], c[8]));
        buildLevel(file);
        float x = 20.0f;
        float y = 30.0f;
        float z = 20.0f;
        ASSERT_TRUE(probeSurface(x, y, z, 0.0f, -40.0f, 0.0f));
        EXPECT_NEAR(slopeAngleX, test.angleX, 1e-6f);
        EXPECT_NEAR(slopeAngleZ, test.angleZ, 1e-6f);
    }
}

TEST_F(Probes, ASegmentEndingOnTheSurfaceHitsAndOneStartingOnItDoesNot)
{
    // The probe divides the segment by its rounded length, so the exact end
    // on the floor must survive rounding.
    LmfLevel file = emptyLevel(2, 2, 1);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            addFloor(levelRecord(file, row, column, 0), column * 50.0f, row * 50.0f, column * 50.0f + 50.0f,
                     row * 50.0f + 50.0f, 2.5f);
    buildLevel(file);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(5.0f, 95.0f);
    std::uniform_real_distribution<float> sideways(-4.0f, 4.0f);
    std::uniform_real_distribution<float> height(0.01f, 6.0f);
    int exact = 0;
    int endingMissed = 0;
    int startingHit = 0;
    for (int i = 0; i < 3000; ++i) {
        const float startX = place(random);
        const float startZ = place(random);
        const float dx = sideways(random);
        const float dz = sideways(random);
        const float rise = height(random);
        // From above down onto the floor, and from below up onto it.
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        const float startY = 2.5f + sign * rise;
        const float dy = 2.5f - startY;
        if (startY + dy != 2.5f)
            continue;
        ++exact;
        float x = startX;
        float y = startY;
        float z = startZ;
        if (!probeSurface(x, y, z, dx, dy, dz))
            ++endingMissed;
        else
            EXPECT_NEAR(y, 2.5f, 1e-6f);

        x = startX;
        y = 2.5f;
        z = startZ;
        if (probeSurface(x, y, z, dx, sign * rise, dz))
            ++startingHit;
    }
    EXPECT_GT(exact, 2000);
    EXPECT_EQ(endingMissed, 0);
    EXPECT_EQ(startingHit, 0);
}

TEST_F(Probes, GroundBelowLooksFromOneUnitAboveOverTheDrop)
{
    LmfLevel file = emptyLevel(1, 1, 1);
    addFloor(levelRecord(file, 0, 0, 0), 0.0f, 0.0f, 50.0f, 50.0f, 0.0f);
    buildLevel(file);
    struct Case {
        const char* what;
        float y;
        bool hit;
    };
    const Case cases[] = {
        {"well above", 10.0f, true},
        {"reach ends exactly on the ground", 29.0f, true},
        {"out of reach", 29.5f, false},
        {"half a unit under the ground", -0.5f, true},
        {"one unit under: starts on the ground", -1.0f, false},
        {"further under", -3.0f, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const GroundHit ground = probeGroundBelow(20.0f, test.y, 30.0f, -30.0f);
        EXPECT_EQ(ground.hit, test.hit);
        if (test.hit) {
            EXPECT_EQ(ground.point[0], 20.0f);
            EXPECT_EQ(ground.point[1], 0.0f);
            EXPECT_EQ(ground.point[2], 30.0f);
        }
    }

}

TEST_F(Probes, GroundBelowLandsOnThePlatformNotTheFloorUnderIt)
{
    // Any crossed triangle may answer a shadow's probe, but a shadow drawn on
    // the floor under a platform would be hidden inside it: the search runs
    // from near to far. A floor of many triangles, added first, and a
    // platform over part of it, in small pieces and in one.
    LmfLevel file = emptyLevel(1, 1, 2);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            addFloor(levelRecord(file, 0, 0, 0), i * 10.0f, j * 10.0f, i * 10.0f + 10.0f, j * 10.0f + 10.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
        addFloor(levelRecord(file, 0, 0, 1), 10.0f + i * 5.0f, 10.0f, 15.0f + i * 5.0f, 30.0f, 5.0f);
    addFloor(levelRecord(file, 0, 0, 1), 35.0f, 35.0f, 45.0f, 45.0f, 3.0f);
    buildLevel(file);
    struct Case {
        float x, z;
        float ground;
    };
    const Case cases[] = {{12.0f, 12.0f, 5.0f}, {27.5f, 21.0f, 5.0f}, {40.0f, 40.0f, 3.0f}, {5.0f, 40.0f, 0.0f}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.x);
        const GroundHit ground = probeGroundBelow(test.x, 10.0f, test.z, -30.0f);
        ASSERT_TRUE(ground.hit);
        EXPECT_EQ(ground.point[1], test.ground);
        EXPECT_EQ(ground.triangle[1], test.ground);
        EXPECT_EQ(ground.triangle[4], test.ground);
        EXPECT_EQ(ground.triangle[7], test.ground);
    }
}

TEST(SlopeNormal, UnitNormalsAndSliversWithoutASlope)
{
    struct Case {
        const char* name;
        float corners[9];
        bool hasSlope;
        Float3 normal;
    };
    const Case cases[] = {
        // Wound as the collision model keeps a floor: (b - a) x (c - a) up.
        {"floor", {0, 0, 0, 0, 0, 1, 1, 0, 0}, true, {0.0f, 1.0f, 0.0f}},
        {"ramp 3 in 4", {0, 0, 0, 0, 3, 4, 1, 0, 0}, true, {0.0f, 0.8f, -0.6f}},
        {"wall facing +x", {0, 0, 0, 0, 1, 0, 0, 0, 1}, true, {1.0f, 0.0f, 0.0f}},
        {"ceiling", {0, 0, 0, 1, 0, 0, 0, 0, 1}, true, {0.0f, -1.0f, 0.0f}},
        {"three corners in a line", {0, 0, 0, 1, 1, 1, 2, 2, 2}, false, {}},
        {"one point", {5, 5, 5, 5, 5, 5, 5, 5, 5}, false, {}},
        {"normal past float range", {0, 0, 0, 0, 0, 3e19f, 3e19f, 0, 0}, false, {}},
        {"not a number", {0, 0, 0, NAN, 0, 1, 1, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Float3 normal = {7.0f, 7.0f, 7.0f};
        ASSERT_EQ(slopeNormal(c.corners, normal), c.hasSlope);
        if (!c.hasSlope) {
            EXPECT_EQ(normal.x, 7.0f) << "untouched";
            continue;
        }
        EXPECT_FLOAT_EQ(normal.x, c.normal.x);
        EXPECT_FLOAT_EQ(normal.y, c.normal.y);
        EXPECT_FLOAT_EQ(normal.z, c.normal.z);
        for (float component : {normal.x, normal.y, normal.z}) {
            EXPECT_LE(std::fabs(component), 1.0f);
        }
    }
}
