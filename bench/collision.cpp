// Ray queries and whole probes on several levels, on the same segments: our
// collision models, a brute-force scan of each cell's triangles, and Embree 3
// with one scene per cell. The probes walk their cells once, in
// game/probes.cpp, and ask each method through that walk; the ray queries sit
// behind the same bounding-box reject as our models, so the comparison is of
// what happens after it. The ground probe takes any hit, so its Embree twin
// is the any-hit query (rtcOccluded1), the surface probe the closest one. The
// levels: the shipped one (about nine triangles a cell) and dense ones made
// here of 8 x 8, 24 x 24, 64 x 64 and 96 x 96 cells (about 136 triangles a
// cell: rough slopes with ledges hanging over them), built through the
// game's own level loader.
//
// "Scattered" questions come in a fresh random order on every pass of 4096,
// so that no branch predictor learns them; "walk" goes cell by cell, the way
// a player's probes come. The program ends with our queries' ratios to the
// scan and to Embree, from this run's medians, since absolute times drift
// between runs far more than ratios do; then with the same ratios measured
// side by side, the methods taking turns pass by pass, which a slow spell of
// a shared machine disturbs far less, with a cold case too: the caches
// evicted before every pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "assets/lmf.h"
#include "bench/statistics.h"
#include "game/collision.h"
#include "game/collision_box.h"
#include "game/level.h"
#include "game/probes.h"
#include "game/slope.h"
#include "modding/data_file.h"
#include "tests/level_fixture.h"

#if ZEPHYRO_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace {

// One grid cell's triangles as loose corners, without shared vertices: triangle i starts at float
// 9 * i. The scan reads them directly, and the Embree scene is built in the same order so that its
// triangle numbers can be looked up here.
struct Cell {
    std::vector<float> corners; // nine per triangle, as added to the model
#if ZEPHYRO_HAVE_EMBREE
    // Created for empty cells too, so a query needs no null check.
    RTCScene scene = nullptr;
#endif
};

// A probeSurface call as the player physics makes it: start and vector.
struct SurfaceProbe {
    float start[3];
    // The full offset from start to end, not a unit vector.
    float vector[3];
};

// A single ray query: the probe's segment against the cell under it.
struct RayQuery {
    float origin[3];
    // Unit length, so `end` and hit distances are in world units.
    float direction[3];
    float end;
    // The cell the target triangle was drawn from. The ray is asked of this cell alone, even where
    // the segment crosses into others.
    size_t cell;
};

// 4096 of each question, all about the same places.
struct Workload {
    // The three lists run parallel: entry i of each comes from the same spot on the ground. The
    // benchmarks wrap their index with & 4095, so the lists must hold exactly 4096 entries.
    std::vector<SurfaceProbe> surfaceProbes;
    std::vector<std::array<float, 3>> groundPoints;
    std::vector<RayQuery> rays;
};

// Everything one level needs for all the contenders. While a world is active, its level and grid
// live in the game's globals and the two members here hold what was swapped out; the cells and
// workloads stay in place.
struct World {
    // The level and grid the game's globals hold while this world is asked.
    Level level;
    CollisionGrid grid;
    std::vector<Cell> cells; // rows first, like the grid
    // The places in random order, every question somewhere else (cold
    // caches), and as a walk through the cells, the way a player's probes
    // come (warm caches).
    Workload scattered;
    Workload walk;
#if ZEPHYRO_HAVE_EMBREE
    // Shared by the scenes of all this world's cells.
    RTCDevice device = nullptr;
#endif
};

// The same reject as our models' and probes': the segment's box against
// the cell's.
bool segmentMeetsCell(size_t cell, const float origin[3], const float direction[3], float end)
{
    // Reads the global grid, so the world that owns `cell` must be active.
    return boxesMeet(segmentBox(origin, direction, 0.0f, end), collisionGrid.boxes[cell]);
}

// Every triangle of the cell with a float Moller-Trumbore test.
bool scanCell(const Cell& cell, const float origin[3], const float direction[3], float end, bool closest,
              float point[3], float triangle[9])
{
    const float sign = end < 0.0f ? -1.0f : 1.0f;
    const float d[3] = {direction[0] * sign, direction[1] * sign, direction[2] * sign};
    float best = end * sign * (1.0f + 4.0f * FLT_EPSILON);
    size_t found = SIZE_MAX;
    for (size_t i = 0; i < cell.corners.size(); i += 9) {
        const float* a = &cell.corners[i];
        const float e[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
        const float f[3] = {a[6] - a[0], a[7] - a[1], a[8] - a[2]};
        const float p[3] = {d[1] * f[2] - d[2] * f[1], d[2] * f[0] - d[0] * f[2], d[0] * f[1] - d[1] * f[0]};
        const float det = e[0] * p[0] + e[1] * p[1] + e[2] * p[2];
        if (det == 0.0f)
            continue;
        const float inverse = 1.0f / det;
        const float s[3] = {origin[0] - a[0], origin[1] - a[1], origin[2] - a[2]};
        const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inverse;
        if (u < 0.0f || u > 1.0f)
            continue;
        const float q[3] = {s[1] * e[2] - s[2] * e[1], s[2] * e[0] - s[0] * e[2], s[0] * e[1] - s[1] * e[0]};
        const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inverse;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float t = (f[0] * q[0] + f[1] * q[1] + f[2] * q[2]) * inverse;
        if (t > 0.0f && t <= best) {
            best = t;
            found = i;
            if (!closest)
                break;
        }
    }
    if (found == SIZE_MAX)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        point[axis] = origin[axis] + best * d[axis];
    for (int k = 0; k < 9; ++k)
        triangle[k] = cell.corners[found + k];
    return true;
}

#if ZEPHYRO_HAVE_EMBREE
bool embreeCell(const Cell& cell, const float origin[3], const float direction[3], float end, bool, float point[3],
                float triangle[9])
{
    const float sign = end < 0.0f ? -1.0f : 1.0f;
    RTCRayHit query;
    query.ray.org_x = origin[0];
    query.ray.org_y = origin[1];
    query.ray.org_z = origin[2];
    query.ray.dir_x = direction[0] * sign;
    query.ray.dir_y = direction[1] * sign;
    query.ray.dir_z = direction[2] * sign;
    query.ray.tnear = 0.0f;
    query.ray.tfar = end * sign * (1.0f + 4.0f * FLT_EPSILON);
    query.ray.time = 0.0f;
    query.ray.mask = 0xFFFFFFFFu;
    query.ray.id = 0;
    query.ray.flags = 0;
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcIntersect1(cell.scene, &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID)
        return false;
    point[0] = origin[0] + query.ray.tfar * query.ray.dir_x;
    point[1] = origin[1] + query.ray.tfar * query.ray.dir_y;
    point[2] = origin[2] + query.ray.tfar * query.ray.dir_z;
    for (int k = 0; k < 9; ++k)
        triangle[k] = cell.corners[query.hit.primID * 9 + k];
    return true;
}

// Any hit: Embree says only whether the segment meets a triangle, so the
// point is left at the origin and the triangle empty. Ours finds the point
// and the triangle as well: the twin does less, never more.
bool embreeAnyCell(const Cell& cell, const float origin[3], const float direction[3], float end, float point[3],
                   float triangle[9])
{
    const float sign = end < 0.0f ? -1.0f : 1.0f;
    RTCRay ray;
    ray.org_x = origin[0];
    ray.org_y = origin[1];
    ray.org_z = origin[2];
    ray.dir_x = direction[0] * sign;
    ray.dir_y = direction[1] * sign;
    ray.dir_z = direction[2] * sign;
    ray.tnear = 0.0f;
    ray.tfar = end * sign * (1.0f + 4.0f * FLT_EPSILON);
    ray.time = 0.0f;
    ray.mask = 0xFFFFFFFFu;
    ray.id = 0;
    ray.flags = 0;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1(cell.scene, &context, &ray);
    // A hit sets tfar to minus infinity.
    if (ray.tfar >= 0.0f)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        point[axis] = origin[axis];
    std::fill(triangle, triangle + 9, 0.0f);
    return true;
}
#endif

// Asks the collision model of one cell in the active grid. There is no separate box test here,
// unlike in the other ray benchmarks, because the model makes its own.
bool ourCell(size_t index, const float origin[3], const float direction[3], float end, bool closest, float point[3],
             float triangle[9])
{
    CollisionModel3D& model = *collisionGrid.models[index];
    if (!model.rayCollision(origin, direction, closest, 0.0f, end))
        return false;
    // These getters take no ray: they report on the query just made, so they must come after it
    // and only when it hit.
    model.getCollisionPoint(point, true);
    model.getCollidingTriangles(triangle, nullptr, true);
    return true;
}

// The methods' answers to one cell of a probe's walk (game/probes.h).
bool scanAnswer(const void* context, uint32_t cell, const float origin[3], const float direction[3], float end,
                bool closest, const CollisionBox&, float point[3], float triangle[9])
{
    const World& w = *static_cast<const World*>(context);
    return scanCell(w.cells[cell], origin, direction, end, closest, point, triangle);
}

#if ZEPHYRO_HAVE_EMBREE
bool embreeAnswer(const void* context, uint32_t cell, const float origin[3], const float direction[3], float end,
                  bool closest, const CollisionBox&, float point[3], float triangle[9])
{
    const World& w = *static_cast<const World*>(context);
    if (!closest)
        return embreeAnyCell(w.cells[cell], origin, direction, end, point, triangle);
    return embreeCell(w.cells[cell], origin, direction, end, closest, point, triangle);
}
#endif

// Ends the program when the level cannot be read, since there would be nothing to measure. The
// parser runs only after the file was read, so `error` names the step that failed.
LmfLevel shippedLevel()
{
    const std::string path = std::string(ZEPHYRO_RUN_DIR) + "/Data/Levels/TestZone/Act1.lmf";
    std::vector<uint8_t> bytes;
    std::string error;
    LmfLevel file;
    if (!readDataFile(path.c_str(), bytes, error) || !readLmf(bytes.data(), bytes.size(), path.c_str(), file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return file;
}

World makeWorld(const LmfLevel& file, const char* name)
{
    World world;
    buildLevel(file);

#if ZEPHYRO_HAVE_EMBREE
    world.device = rtcNewDevice("threads=1");
#endif
    world.cells.resize(static_cast<size_t>(file.cellsX) * file.cellsZ);
    for (size_t index = 0; index < world.cells.size(); ++index) {
        Cell& cell = world.cells[index];
        for (int layer = 0; layer < file.layerCount; ++layer) {
            const LmfMesh& mesh = file.meshes[index * file.layerCount + layer];
            for (uint16_t vertex : mesh.indices)
                cell.corners.insert(cell.corners.end(), mesh.vertices[vertex].position, mesh.vertices[vertex].position + 3);
        }
#if ZEPHYRO_HAVE_EMBREE
        const size_t triangles = cell.corners.size() / 9;
        cell.scene = rtcNewScene(world.device);
        rtcSetSceneBuildQuality(cell.scene, RTC_BUILD_QUALITY_HIGH);
        if (triangles > 0) {
            RTCGeometry geometry = rtcNewGeometry(world.device, RTC_GEOMETRY_TYPE_TRIANGLE);
            float* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
                geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), triangles * 3));
            unsigned* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
                geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangles));
            for (size_t i = 0; i < cell.corners.size(); ++i)
                vertices[i] = cell.corners[i];
            for (size_t i = 0; i < triangles * 3; ++i)
                indices[i] = static_cast<unsigned>(i);
            rtcCommitGeometry(geometry);
            rtcAttachGeometry(cell.scene, geometry);
            rtcReleaseGeometry(geometry);
        }
        rtcCommitScene(cell.scene);
#endif
    }

    // Feet on random walkable triangles: ground probes as the physics casts
    // them (3.5 units into the surface from 0.75 of that above the feet),
    // one in four a landing probe up through the surface after a fall; and
    // shadow points up to 20 units above the ground.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (world.scattered.surfaceProbes.size() < 4096) {
        const size_t index = std::uniform_int_distribution<size_t>(0, world.cells.size() - 1)(random);
        const Cell& cell = world.cells[index];
        if (cell.corners.empty())
            continue;
        const size_t triangle = std::uniform_int_distribution<size_t>(0, cell.corners.size() / 9 - 1)(random) * 9;
        const float* c = &cell.corners[triangle];
        const float e[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]};
        const float f[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
        float n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length == 0.0f || std::fabs(n[1]) < 0.5f * length)
            continue;
        for (float& component : n)
            component *= (n[1] < 0.0f ? -1.0f : 1.0f) / length;
        float u = unit(random);
        float v = unit(random);
        if (u + v > 1.0f) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        float feet[3];
        for (int axis = 0; axis < 3; ++axis)
            feet[axis] = c[axis] + u * e[axis] + v * f[axis];

        SurfaceProbe probe;
        if (world.scattered.surfaceProbes.size() % 4 != 3) {
            for (int axis = 0; axis < 3; ++axis) {
                probe.vector[axis] = -3.5f * n[axis];
                probe.start[axis] = feet[axis] - 0.75f * probe.vector[axis];
            }
        } else {
            const float fall = 0.1f + 3.9f * unit(random);
            probe.vector[0] = 2.4f * (unit(random) - 0.5f);
            probe.vector[1] = fall;
            probe.vector[2] = 2.4f * (unit(random) - 0.5f);
            for (int axis = 0; axis < 3; ++axis)
                probe.start[axis] = feet[axis] - 0.5f * probe.vector[axis];
        }
        world.scattered.surfaceProbes.push_back(probe);
        world.scattered.groundPoints.push_back({feet[0], feet[1] + 20.0f * unit(random), feet[2]});

        RayQuery ray;
        const float* d = probe.vector;
        ray.end = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int axis = 0; axis < 3; ++axis) {
            ray.origin[axis] = probe.start[axis];
            ray.direction[axis] = d[axis] / ray.end;
        }
        ray.cell = index;
        world.scattered.rays.push_back(ray);
    }

    // The walk: cell by cell, rows in turn and every other row backwards, and
    // along x within a cell.
    const Workload& scattered = world.scattered;
    std::vector<size_t> order(scattered.rays.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto walkKey = [&](size_t i) {
        const size_t row = scattered.rays[i].cell / file.cellsX;
        const size_t column = scattered.rays[i].cell % file.cellsX;
        return std::make_pair(row * file.cellsX + (row % 2 ? file.cellsX - 1 - column : column),
                              scattered.surfaceProbes[i].start[0]);
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return walkKey(a) < walkKey(b); });
    for (size_t i : order) {
        world.walk.surfaceProbes.push_back(scattered.surfaceProbes[i]);
        world.walk.groundPoints.push_back(scattered.groundPoints[i]);
        world.walk.rays.push_back(scattered.rays[i]);
    }

    // The three answer the same questions: count their hits and how far
    // their points lie from ours, once.
    int ours = 0;
    int scan = 0;
    int embree = 0;
    float scanApart = 0.0f;
    float embreeApart = 0.0f;
    auto apart = [](const float a[3], const float b[3]) {
        return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
    };
    for (const SurfaceProbe& probe : world.scattered.surfaceProbes) {
        float p[3] = {probe.start[0], probe.start[1], probe.start[2]};
        ours += probeSurface(p[0], p[1], p[2], probe.vector[0], probe.vector[1], probe.vector[2]);
        float q[3] = {probe.start[0], probe.start[1], probe.start[2]};
        scan += probeSurfaceAsking(q[0], q[1], q[2], probe.vector[0], probe.vector[1], probe.vector[2], scanAnswer,
                                   &world);
        scanApart = std::max(scanApart, apart(p, q));
#if ZEPHYRO_HAVE_EMBREE
        float r[3] = {probe.start[0], probe.start[1], probe.start[2]};
        embree += probeSurfaceAsking(r[0], r[1], r[2], probe.vector[0], probe.vector[1], probe.vector[2],
                                     embreeAnswer, &world);
        embreeApart = std::max(embreeApart, apart(p, r));
#endif
    }
    size_t triangles = 0;
    size_t filled = 0;
    for (const Cell& cell : world.cells) {
        triangles += cell.corners.size() / 9;
        filled += !cell.corners.empty();
    }
    std::fprintf(stderr,
                 "%s level: %zu cells, %.1f triangles per cell with any (at most %zu); probeSurface hits on %zu "
                 "probes: ours %d, scan %d, Embree %d; points at most %g (scan) and %g (Embree) from ours\n",
                 name, world.cells.size(), filled ? static_cast<double>(triangles) / filled : 0.0,
                 std::max_element(world.cells.begin(), world.cells.end(),
                                  [](const Cell& a, const Cell& b) { return a.corners.size() < b.corners.size(); })
                         ->corners.size() / 9,
                 world.scattered.surfaceProbes.size(), ours, scan, embree, scanApart, embreeApart);
    world.level = std::move(level);
    world.grid = std::move(collisionGrid);
    resetLevel();
    return world;
}

// Puts the world's level and grid into the game's globals, and the one that
// was there back into its own world.
void activate(World& world)
{
    // Remembers which world the globals belong to. Worlds must therefore stay at a fixed address,
    // as the statics in world() do.
    static World* active = nullptr;
    if (active == &world)
        return;
    // The old world takes its data back first; the globals then hold what the new one left there
    // when it was built or last swapped out. Swapping in the new one straight away would leave the
    // old level in the wrong world.
    if (active) {
        std::swap(level, active->level);
        std::swap(collisionGrid, active->grid);
    }
    std::swap(level, world.level);
    std::swap(collisionGrid, world.grid);
    active = &world;
}

// The levels, by the first argument of every benchmark: the shipped one, then
// the dense ones by their cells a side.
struct LevelChoice {
    const char* name;
    int cells; // 0: the shipped level
};
constexpr LevelChoice LEVELS[] = {{"shipped", 0}, {"dense 8x8", 8}, {"dense 24x24", 24}, {"dense 64x64", 64},
                                  {"dense 96x96", 96}};
constexpr int LEVEL_COUNT = static_cast<int>(sizeof LEVELS / sizeof LEVELS[0]);

// Every world is made before any is activated: making one resets the
// game's globals.
World& activeWorld(int choice)
{
    static std::vector<World> worlds;
    if (worlds.empty()) {
        worlds.reserve(LEVEL_COUNT);
        for (const LevelChoice& level : LEVELS)
            worlds.push_back(makeWorld(level.cells == 0 ? shippedLevel() : denseLevel(level.cells), level.name));
    }
    World& chosen = worlds[static_cast<size_t>(choice)];
    activate(chosen);
    return chosen;
}

// The arguments of every benchmark: the level, then 1 for the walk.
World& world(const benchmark::State& state) { return activeWorld(static_cast<int>(state.range(0))); }

bool walking(const benchmark::State& state) { return state.range(1) != 0; }

const Workload& workload(const benchmark::State& state) { return walking(state) ? world(state).walk : world(state).scattered; }

constexpr size_t QUESTIONS = 4096;

// The order a pass asks its questions in: the walk's own, or for scattered
// questions a fresh shuffle every pass.
struct Order {
    std::vector<uint32_t> index;
    bool shuffled = false;
    std::mt19937 random{99};

    explicit Order(bool shuffle) : index(QUESTIONS), shuffled(shuffle)
    {
        for (size_t i = 0; i < QUESTIONS; ++i)
            index[i] = static_cast<uint32_t>(i);
        next();
    }

    void next()
    {
        if (shuffled)
            std::shuffle(index.begin(), index.end(), random);
    }
};

// The index of the next question; a new order is drawn, untimed, after each
// pass.
uint32_t nextQuestion(benchmark::State& state, Order& order, size_t& i)
{
    if (i == QUESTIONS) {
        state.PauseTiming();
        order.next();
        state.ResumeTiming();
        i = 0;
    }
    return order.index[i++];
}

// One question of each kind, answered by each method. The benchmarks below
// ask one per iteration; the side-by-side table further on asks them a pass
// at a time.
typedef bool (*RayAsk)(const World& w, const RayQuery& ray, float point[3], float triangle[9]);
typedef bool (*SurfaceAsk)(const World& w, float& x, float& y, float& z, const float vector[3]);
typedef GroundHit (*GroundAsk)(const World& w, const std::array<float, 3>& p);

bool rayOurs(const World&, const RayQuery& ray, float point[3], float triangle[9])
{
    return ourCell(ray.cell, ray.origin, ray.direction, ray.end, true, point, triangle);
}

bool rayScan(const World& w, const RayQuery& ray, float point[3], float triangle[9])
{
    return segmentMeetsCell(ray.cell, ray.origin, ray.direction, ray.end) &&
           scanCell(w.cells[ray.cell], ray.origin, ray.direction, ray.end, true, point, triangle);
}

bool surfaceOurs(const World&, float& x, float& y, float& z, const float vector[3])
{
    return probeSurface(x, y, z, vector[0], vector[1], vector[2]);
}

bool surfaceScan(const World& w, float& x, float& y, float& z, const float vector[3])
{
    return probeSurfaceAsking(x, y, z, vector[0], vector[1], vector[2], scanAnswer, &w);
}

GroundHit groundOurs(const World&, const std::array<float, 3>& p) { return probeGroundBelow(p[0], p[1], p[2], -30.0f); }

GroundHit groundScan(const World& w, const std::array<float, 3>& p)
{
    return probeGroundBelowAsking(p[0], p[1], p[2], -30.0f, scanAnswer, &w);
}

#if ZEPHYRO_HAVE_EMBREE
bool rayEmbree(const World& w, const RayQuery& ray, float point[3], float triangle[9])
{
    return segmentMeetsCell(ray.cell, ray.origin, ray.direction, ray.end) &&
           embreeCell(w.cells[ray.cell], ray.origin, ray.direction, ray.end, true, point, triangle);
}

bool surfaceEmbree(const World& w, float& x, float& y, float& z, const float vector[3])
{
    return probeSurfaceAsking(x, y, z, vector[0], vector[1], vector[2], embreeAnswer, &w);
}

GroundHit groundEmbree(const World& w, const std::array<float, 3>& p)
{
    return probeGroundBelowAsking(p[0], p[1], p[2], -30.0f, embreeAnswer, &w);
}
#endif

// The questions of the benchmark's workload in turn, one per iteration. The
// method is a template argument so that its call is direct.
template <RayAsk ask>
void askRays(benchmark::State& state)
{
    const World& w = world(state);
    const Workload& load = workload(state);
    Order order(!walking(state));
    size_t i = 0;
    float point[3];
    float triangle[9];
    for (auto _ : state)
        benchmark::DoNotOptimize(ask(w, load.rays[nextQuestion(state, order, i)], point, triangle));
}

template <SurfaceAsk ask>
void askSurfaceProbes(benchmark::State& state)
{
    const World& w = world(state);
    const Workload& load = workload(state);
    Order order(!walking(state));
    size_t i = 0;
    for (auto _ : state) {
        const SurfaceProbe& probe = load.surfaceProbes[nextQuestion(state, order, i)];
        float x = probe.start[0];
        float y = probe.start[1];
        float z = probe.start[2];
        benchmark::DoNotOptimize(ask(w, x, y, z, probe.vector));
        benchmark::DoNotOptimize(y);
    }
}

template <GroundAsk ask>
void askGroundProbes(benchmark::State& state)
{
    const World& w = world(state);
    const Workload& load = workload(state);
    Order order(!walking(state));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ask(w, load.groundPoints[nextQuestion(state, order, i)]));
}

void BM_RayQuery_Ours(benchmark::State& state) { askRays<rayOurs>(state); }
void BM_RayQuery_Scan(benchmark::State& state) { askRays<rayScan>(state); }
void BM_ProbeSurface_Ours(benchmark::State& state) { askSurfaceProbes<surfaceOurs>(state); }
void BM_ProbeSurface_Scan(benchmark::State& state) { askSurfaceProbes<surfaceScan>(state); }
void BM_GroundBelow_Ours(benchmark::State& state) { askGroundProbes<groundOurs>(state); }
void BM_GroundBelow_Scan(benchmark::State& state) { askGroundProbes<groundScan>(state); }
#if ZEPHYRO_HAVE_EMBREE
void BM_RayQuery_Embree(benchmark::State& state) { askRays<rayEmbree>(state); }
void BM_ProbeSurface_Embree(benchmark::State& state) { askSurfaceProbes<surfaceEmbree>(state); }
void BM_GroundBelow_Embree(benchmark::State& state) { askGroundProbes<groundEmbree>(state); }
#endif

} // namespace

BENCHMARK(BM_RayQuery_Ours)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
BENCHMARK(BM_RayQuery_Scan)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
BENCHMARK(BM_ProbeSurface_Ours)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
BENCHMARK(BM_ProbeSurface_Scan)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
BENCHMARK(BM_GroundBelow_Ours)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
BENCHMARK(BM_GroundBelow_Scan)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
#if ZEPHYRO_HAVE_EMBREE
BENCHMARK(BM_RayQuery_Embree)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
BENCHMARK(BM_ProbeSurface_Embree)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
BENCHMARK(BM_GroundBelow_Embree)->ArgNames({"level", "walk"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});
#endif

namespace {

// Side by side: each method answers the workload's 4096 questions in one
// pass, the methods taking turns pass by pass, so that a slow spell of the
// machine falls on all of them alike; each round's ratios are kept, and their
// median is what the table shows. Warm: each timed pass follows an untimed
// one of the same method, in another order, so that its data is as warm as in
// a benchmark's loop. Cold: the caches are evicted before the timed pass. A
// round draws fresh orders for scattered and cold questions, the same for
// every method.

// One pass; returns the hits' heights so that nothing is left out.
typedef float (*Pass)(const World& world, const Workload& load, const std::vector<uint32_t>& order);

// The workload's questions of one kind, each asked once, in `order`.
template <RayAsk ask>
float rayPass(const World& w, const Workload& load, const std::vector<uint32_t>& order)
{
    float sum = 0.0f;
    for (uint32_t i : order) {
        float point[3];
        float triangle[9];
        if (ask(w, load.rays[i], point, triangle))
            sum += point[1];
    }
    return sum;
}

template <SurfaceAsk ask>
float surfacePass(const World& w, const Workload& load, const std::vector<uint32_t>& order)
{
    float sum = 0.0f;
    for (uint32_t i : order) {
        const SurfaceProbe& question = load.surfaceProbes[i];
        float x = question.start[0];
        float y = question.start[1];
        float z = question.start[2];
        if (ask(w, x, y, z, question.vector))
            sum += y;
    }
    return sum;
}

template <GroundAsk ask>
float groundPass(const World& w, const Workload& load, const std::vector<uint32_t>& order)
{
    float sum = 0.0f;
    for (uint32_t i : order) {
        const GroundHit hit = ask(w, load.groundPoints[i]);
        if (hit.hit)
            sum += hit.point[1];
    }
    return sum;
}

struct QueryKind {
    const char* name;
    Pass ours;
    Pass scan;
    Pass embree; // null without Embree
};

#if ZEPHYRO_HAVE_EMBREE
#define EMBREE_PASS(pass) pass
#else
#define EMBREE_PASS(pass) nullptr
#endif
const QueryKind QUERY_KINDS[] = {
    {"ray query", rayPass<rayOurs>, rayPass<rayScan>, EMBREE_PASS(rayPass<rayEmbree>)},
    {"probeSurface", surfacePass<surfaceOurs>, surfacePass<surfaceScan>, EMBREE_PASS(surfacePass<surfaceEmbree>)},
    {"probeGroundBelow", groundPass<groundOurs>, groundPass<groundScan>, EMBREE_PASS(groundPass<groundEmbree>)}};
#undef EMBREE_PASS

double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Written over before a cold pass: twice the last-level cache of the
// machines this runs on.
std::vector<uint8_t>& evictionBuffer()
{
    static std::vector<uint8_t> buffer(64u << 20);
    return buffer;
}

void evictCaches()
{
    std::vector<uint8_t>& buffer = evictionBuffer();
    for (size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<uint8_t>(buffer[i] + 1);
    benchmark::ClobberMemory();
}

enum class Temperature { WARM, COLD };

double timedPass(Pass pass, const World& w, const Workload& load, const std::vector<uint32_t>& order,
                 const std::vector<uint32_t>& warmOrder, Temperature temperature)
{
    if (temperature == Temperature::WARM)
        benchmark::DoNotOptimize(pass(w, load, warmOrder));
    else
        evictCaches();
    const double start = threadSeconds();
    benchmark::DoNotOptimize(pass(w, load, order));
    return threadSeconds() - start;
}

// The three cases of the table: warm scattered questions, the warm walk, and
// cold scattered questions.
struct TableCase {
    const char* name;
    bool walk;
    Temperature temperature;
};
constexpr TableCase TABLE_CASES[] = {
    {"scattered", false, Temperature::WARM}, {"walk", true, Temperature::WARM}, {"cold", false, Temperature::COLD}};

void printSideBySide(int rounds)
{
    std::printf("\nside by side, %d rounds of one pass of 4096 questions each, the methods in turn\n"
                "(per-round ratios: median, and in brackets the middle half of the rounds):\n",
                rounds);
    std::printf("%-44s %8s %20s %20s\n", "query", "ours ns", "/scan", "/Embree");
    for (const QueryKind& kind : QUERY_KINDS) {
        for (int choice = 0; choice < LEVEL_COUNT; ++choice) {
            for (const TableCase& table : TABLE_CASES) {
                const World& w = activeWorld(choice);
                const Workload& load = table.walk ? w.walk : w.scattered;
                Order order(!table.walk);
                Order warmOrder(!table.walk);
                warmOrder.random.seed(7);
                std::vector<double> ours;
                std::vector<double> toScan;
                std::vector<double> toEmbree;
                for (int round = 0; round < rounds; ++round) {
                    order.next();
                    warmOrder.next();
                    // Each method goes first in turn.
                    double times[3] = {};
                    const Pass passes[3] = {kind.ours, kind.scan, kind.embree};
                    for (int k = 0; k < 3; ++k) {
                        const int method = (round + k) % 3;
                        if (passes[method])
                            times[method] = timedPass(passes[method], w, load, order.index, warmOrder.index,
                                                      table.temperature);
                    }
                    ours.push_back(times[0]);
                    toScan.push_back(times[0] / times[1]);
                    if (kind.embree)
                        toEmbree.push_back(times[0] / times[2]);
                }
                char label[64];
                std::snprintf(label, sizeof label, "%s, %s, %s", kind.name, LEVELS[choice].name, table.name);
                char scanText[32];
                char embreeText[32] = "-";
                std::snprintf(scanText, sizeof scanText, "%.3f [%.3f %.3f]", percentile(toScan, 0.5),
                              percentile(toScan, 0.25), percentile(toScan, 0.75));
                if (!toEmbree.empty())
                    std::snprintf(embreeText, sizeof embreeText, "%.3f [%.3f %.3f]", percentile(toEmbree, 0.5),
                                  percentile(toEmbree, 0.25), percentile(toEmbree, 0.75));
                std::printf("%-44s %8.1f %20s %20s\n", label, percentile(ours, 0.5) * 1e9 / 4096.0, scanText,
                            embreeText);
            }
        }
    }
}

// Shows the runs as usual and keeps each benchmark's CPU time, so that the
// program can end with our queries' ratios to the scan and to Embree, taken
// within this one run. With repetitions the median is kept: it is reported
// after the repetitions themselves.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Called by the library as results come in; the base class still prints them.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            // The time is in the run's own unit: 2.5 microseconds become 2.5 * 1e9 / 1e6 = 2500
            // nanoseconds.
            const double nanoseconds = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A single run stores its time only if the name is new. Of the aggregates only the
            // median is taken, and it replaces what is there.
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : !times_.count(name))
                times_[name] = nanoseconds;
        }
    }

    // 0 when the benchmark did not run.
    double time(const std::string& name) const
    {
        // A plain lookup, so asking for a benchmark that did not run adds no entry that ourNames
        // could list.
        const auto found = times_.find(name);
        return found == times_.end() ? 0.0 : found->second;
    }

    std::vector<std::string> ourNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, time] : times_)
            if (name.find("_Ours/") != std::string::npos)
                names.push_back(name);
        return names;
    }

private:
    std::map<std::string, double> times_; // sorted by name
};

// Changes the first match only, and returns the name as it was when there is none.
std::string replaced(std::string name, const char* from, const char* to)
{
    const size_t at = name.find(from);
    return at == std::string::npos ? name : name.replace(at, std::strlen(from), to);
}

// One row per benchmark of ours. A ratio below 1 means ours was faster: 50 ns against 200 ns gives
// 0.25.
void printRatios(const RatioReporter& reporter)
{
    const std::vector<std::string> names = reporter.ourNames();
    if (names.empty())
        return;
    std::printf("\nours against the others in this run (CPU time medians; - where one did not run):\n");
    std::printf("%-40s %10s %8s %8s\n", "benchmark", "ours ns", "/scan", "/Embree");
    for (const std::string& name : names) {
        const double ours = reporter.time(name);
        const double scan = reporter.time(replaced(name, "_Ours/", "_Scan/"));
        const double embree = reporter.time(replaced(name, "_Ours/", "_Embree/"));
        // Stays "-" unless the other benchmark has a time, which also avoids dividing by zero.
        char scanText[16] = "-";
        char embreeText[16] = "-";
        if (scan > 0.0)
            std::snprintf(scanText, sizeof scanText, "%.2f", ours / scan);
        if (embree > 0.0)
            std::snprintf(embreeText, sizeof embreeText, "%.2f", ours / embree);
        std::printf("%-40s %10.1f %8s %8s\n", name.c_str(), ours, scanText, embreeText);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Our flags; the rest are the benchmark library's.
    int rounds = 101;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-avx") == 0) {
            allowCollisionAvx(false);
            continue;
        }
        if (std::strcmp(argv[i], "--rounds") == 0) {
            char* end = nullptr;
            const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            if (i + 1 >= argc || *end != '\0' || value < 0 || value > 100000) {
                std::fprintf(stderr, "bench_collision: --rounds needs a whole number from 0 to 100000\n");
                return 2;
            }
            rounds = static_cast<int>(value);
            ++i;
            continue;
        }
        // A listing runs nothing, the table included.
        if (std::strcmp(argv[i], "--benchmark_list_tests") == 0 ||
            std::strcmp(argv[i], "--benchmark_list_tests=true") == 0)
            rounds = 0;
        if (std::strcmp(argv[i], "--help") == 0)
            std::printf("bench_collision [--no-avx] [--rounds N] [benchmark options]\n"
                        "  --no-avx    our queries run the collision code built for any processor, not its AVX build\n"
                        "  --rounds N  rounds of the side-by-side table that ends the run (default 101; 0 leaves it\n"
                        "              out): the methods answer the same 4096 questions in turn, pass by pass\n\n");
        argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter);
    if (rounds > 0)
        printSideBySide(rounds);
    return 0;
}
