// The test zone: a valley of flat ground with stairs, steps, walls, ramps,
// slopes, ledges and platforms placed to exercise the player physics, ringed
// by hills. Every feature is a convex face in world space; faces are cut at
// the cell borders so that each triangle lies inside the cell it is stored in.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "assets/float3.h"
#include "assets/float_math.h"
#include "assets/lmf.h"
#include "datagen/datagen.h"
#include "datagen/level_textures.h"

namespace {

constexpr int CELLS = 24;
constexpr float CELL = 50.0f;
constexpr float ORIGIN = -600.0f;
constexpr int TERRAIN_STEPS_PER_CELL = 2;

// Layers, each drawn with the level texture of the same number.
constexpr int LAYER_GRASS = 0;
constexpr int LAYER_TILES = 1;
constexpr int LAYER_ROCK = 2;
constexpr int LAYER_BRICK = 3;
constexpr int LAYER_WOOD = 4;
constexpr int LAYER_METAL = 5;
constexpr int LAYER_COUNT = 6;

// World units covered by one repeat of each layer's texture.
constexpr float TEXTURE_SPAN[LAYER_COUNT] = {100.0f, 40.0f, 50.0f, 25.0f, 25.0f, 20.0f};

float axisValue(Float3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
void setAxis(Float3& v, int axis, float value) { (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value; }

// Hills rise around the valley from 480 units out, so the player meets a
// slope rather than the edge of the world.
float terrainHeight(float x, float z)
{
    const float ax = std::fabs(x) / 600.0f;
    const float az = std::fabs(z) / 600.0f;
    const float r = 600.0f * fpow(fpow(ax, 8.0f) + fpow(az, 8.0f), 0.125f);
    float t = (r - 480.0f) / 120.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float s = t * t * (3.0f - 2.0f * t);
    return s * (70.0f + 15.0f * fsin(x * 0.013f + 1.0f) * fcos(z * 0.011f));
}

Float3 terrainNormal(float x, float z)
{
    constexpr float d = 0.5f;
    const float dx = (terrainHeight(x + d, z) - terrainHeight(x - d, z)) / (2.0f * d);
    const float dz = (terrainHeight(x, z + d) - terrainHeight(x, z - d)) / (2.0f * d);
    return normalize({-dx, 1.0f, -dz});
}

struct Face {
    std::vector<Float3> points; // convex and planar
    Float3 normal;              // outward, unit
    int layer;
    bool terrain;             // vertex normals follow the hills instead of the face
};

struct CellMesh {
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;
    std::map<std::array<uint32_t, 8>, uint16_t> lookup;
};

class LevelBuilder {
public:
    // A face whose outward side is the one `outward` points to.
    void face(std::vector<Float3> points, Float3 outward, int layer, bool terrain = false)
    {
        Float3 normal = {0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < points.size(); ++i)
            normal = normal + cross(points[i], points[(i + 1) % points.size()]);
        normal = normalize(normal);
        if (dot(normal, outward) < 0.0f)
            normal = normal * -1.0f;
        faces_.push_back({std::move(points), normal, layer, terrain});
    }

    // Which sides of a box to build; faces hidden against a neighbour are left out.
    enum : unsigned { TOP = 1, BOTTOM = 2, WEST = 4, EAST = 8, SOUTH = 16, NORTH = 32, SIDES = 60, SOLID = 61 };

    void box(float x0, float x1, float y0, float y1, float z0, float z1, int topLayer, int sideLayer,
             unsigned parts = SOLID)
    {
        if (parts & TOP)
            face({{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, 1, 0}, topLayer);
        if (parts & BOTTOM)
            face({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}, sideLayer);
        if (parts & WEST)
            face({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {-1, 0, 0}, sideLayer);
        if (parts & EAST)
            face({{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}, {1, 0, 0}, sideLayer);
        if (parts & SOUTH)
            face({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, -1}, sideLayer);
        if (parts & NORTH)
            face({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}, sideLayer);
    }

    // A solid slope standing on the ground, rising from 0 at one end of its
    // footprint to `height` at the other; `axis` 0 rises along x, 2 along z,
    // toward the greater coordinate when `risesForward`. The high end's face
    // is left out when a platform of the same height stands against it.
    void wedge(float x0, float x1, float z0, float z1, int axis, bool risesForward, float height, int surfaceLayer,
               int sideLayer, bool highEndFace)
    {
        auto heightAt = [&](float x, float z) {
            const float along = axis == 0 ? (x - x0) / (x1 - x0) : (z - z0) / (z1 - z0);
            return height * (risesForward ? along : 1.0f - along);
        };
        const Float3 corners[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
        std::vector<Float3> top;
        for (Float3 c : corners)
            top.push_back({c.x, heightAt(c.x, c.z), c.z});
        face(top, {0, 1, 0}, surfaceLayer);

        // The two sides along the slope are triangles; the high end is a wall.
        auto side = [&](Float3 a, Float3 b, Float3 outward, bool isHighEnd) {
            const float ha = heightAt(a.x, a.z);
            const float hb = heightAt(b.x, b.z);
            std::vector<Float3> points = {a, b};
            if (hb > 0.0f)
                points.push_back({b.x, hb, b.z});
            if (ha > 0.0f)
                points.push_back({a.x, ha, a.z});
            if (points.size() < 3 || (isHighEnd && !highEndFace))
                return;
            face(points, outward, sideLayer);
        };
        const bool highAtMax = risesForward;
        side(corners[0], corners[1], {0, 0, -1}, axis == 2 && !highAtMax);
        side(corners[3], corners[2], {0, 0, 1}, axis == 2 && highAtMax);
        side(corners[0], corners[3], {-1, 0, 0}, axis == 0 && !highAtMax);
        side(corners[1], corners[2], {1, 0, 0}, axis == 0 && highAtMax);
    }

    void terrain()
    {
        const int steps = CELLS * TERRAIN_STEPS_PER_CELL;
        const float step = CELL / TERRAIN_STEPS_PER_CELL;
        for (int j = 0; j < steps; ++j) {
            for (int i = 0; i < steps; ++i) {
                const float xa = ORIGIN + i * step;
                const float za = ORIGIN + j * step;
                const float xb = xa + step;
                const float zb = za + step;
                const Float3 p00 = {xa, terrainHeight(xa, za), za};
                const Float3 p10 = {xb, terrainHeight(xb, za), za};
                const Float3 p01 = {xa, terrainHeight(xa, zb), zb};
                const Float3 p11 = {xb, terrainHeight(xb, zb), zb};
                const bool plaza = xa >= -50.0f && xb <= 50.0f && za >= -50.0f && zb <= 50.0f;
                // Alternate the diagonal so that the hills do not all lean one way.
                const bool flip = ((i + j) & 1) != 0;
                const Float3 tris[2][3] = {
                    {p00, p01, flip ? p10 : p11},
                    {flip ? p10 : p00, flip ? p01 : p11, flip ? p11 : p10},
                };
                for (const auto& tri : tris) {
                    const Float3 n = normalize(cross(tri[1] - tri[0], tri[2] - tri[0]));
                    const int layer = plaza ? LAYER_TILES : (std::fabs(n.y) < 0.82f ? LAYER_ROCK : LAYER_GRASS);
                    face({tri[0], tri[1], tri[2]}, {0, 1, 0}, layer, true);
                }
            }
        }
    }

    LmfLevel build() const
    {
        std::vector<CellMesh> meshes(static_cast<size_t>(CELLS) * CELLS * LAYER_COUNT);
        for (const Face& f : faces_)
            addFace(f, meshes);
        LmfLevel level;
        level.layerCount = LAYER_COUNT;
        level.cellsX = CELLS;
        level.cellsZ = CELLS;
        level.originX = ORIGIN;
        level.originZ = ORIGIN;
        for (int layer = 0; layer < LAYER_COUNT; ++layer)
            level.layerTexture[layer] = static_cast<uint8_t>(layer);
        level.meshes.resize(meshes.size());
        for (size_t i = 0; i < meshes.size(); ++i) {
            level.meshes[i].vertices = meshes[i].vertices;
            level.meshes[i].indices = meshes[i].indices;
        }
        return level;
    }

private:
    static std::vector<Float3> clip(const std::vector<Float3>& in, int axis, float bound, bool keepGreater)
    {
        std::vector<Float3> out;
        for (size_t i = 0; i < in.size(); ++i) {
            const Float3 p = in[i];
            const Float3 q = in[(i + 1) % in.size()];
            const float pv = axisValue(p, axis);
            const float qv = axisValue(q, axis);
            const bool pIn = keepGreater ? pv >= bound : pv <= bound;
            const bool qIn = keepGreater ? qv >= bound : qv <= bound;
            if (pIn)
                out.push_back(p);
            if (pIn != qIn) {
                Float3 cut = p + (q - p) * ((bound - pv) / (qv - pv));
                setAxis(cut, axis, bound);
                out.push_back(cut);
            }
        }
        return out;
    }

    // The cells a face spans along one axis. A face standing exactly on a
    // cell border goes to the cell behind it, inside the solid.
    static void cellRange(const Face& f, int axis, int& first, int& last, bool& cut)
    {
        float low = axisValue(f.points[0], axis);
        float high = low;
        float sum = 0.0f;
        for (Float3 p : f.points) {
            low = std::fmin(low, axisValue(p, axis));
            high = std::fmax(high, axisValue(p, axis));
            sum += axisValue(p, axis);
        }
        cut = high - low > 1e-4f;
        if (cut) {
            first = static_cast<int>(std::floor((low - ORIGIN) / CELL));
            last = static_cast<int>(std::ceil((high - ORIGIN) / CELL)) - 1;
        } else {
            const float inside = sum / f.points.size() - axisValue(f.normal, axis) * 0.01f;
            first = last = static_cast<int>(std::floor((inside - ORIGIN) / CELL));
        }
        first = first < 0 ? 0 : first;
        last = last > CELLS - 1 ? CELLS - 1 : last;
    }

    static void addFace(const Face& f, std::vector<CellMesh>& meshes)
    {
        int firstColumn, lastColumn, firstRow, lastRow;
        bool cutX, cutZ;
        cellRange(f, 0, firstColumn, lastColumn, cutX);
        cellRange(f, 2, firstRow, lastRow, cutZ);
        for (int row = firstRow; row <= lastRow; ++row) {
            std::vector<Float3> rowPiece = f.points;
            if (cutZ) {
                rowPiece = clip(rowPiece, 2, ORIGIN + row * CELL, true);
                rowPiece = clip(rowPiece, 2, ORIGIN + (row + 1) * CELL, false);
            }
            for (int column = firstColumn; column <= lastColumn; ++column) {
                std::vector<Float3> piece = rowPiece;
                if (cutX) {
                    piece = clip(piece, 0, ORIGIN + column * CELL, true);
                    piece = clip(piece, 0, ORIGIN + (column + 1) * CELL, false);
                }
                if (piece.size() >= 3)
                    addPiece(f, piece, meshes[(static_cast<size_t>(row) * CELLS + column) * LAYER_COUNT + f.layer]);
            }
        }
    }

    static void addPiece(const Face& f, const std::vector<Float3>& piece, CellMesh& mesh)
    {
        for (size_t i = 1; i + 1 < piece.size(); ++i) {
            Float3 a = piece[0];
            Float3 b = piece[i];
            Float3 c = piece[i + 1];
            const Float3 n = cross(b - a, c - a);
            if (dot(n, n) < 1e-8f)
                continue;
            if (dot(n, f.normal) < 0.0f)
                std::swap(b, c);
            const uint16_t ia = vertexIndex(f, a, mesh);
            const uint16_t ib = vertexIndex(f, b, mesh);
            const uint16_t ic = vertexIndex(f, c, mesh);
            mesh.indices.insert(mesh.indices.end(), {ia, ib, ic});
        }
    }

    static uint16_t vertexIndex(const Face& f, Float3 p, CellMesh& mesh)
    {
        ModelVertex v;
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        const Float3 n = f.terrain ? terrainNormal(p.x, p.z) : f.normal;
        v.normal[0] = n.x;
        v.normal[1] = n.y;
        v.normal[2] = n.z;
        // Planar mapping along the face's main axis; walls keep the image's
        // top upward.
        const float span = TEXTURE_SPAN[f.layer];
        const float ax = std::fabs(f.normal.x);
        const float ay = std::fabs(f.normal.y);
        const float az = std::fabs(f.normal.z);
        if (ay >= ax && ay >= az) {
            v.texCoord[0] = p.x / span;
            v.texCoord[1] = p.z / span;
        } else if (ax >= az) {
            v.texCoord[0] = p.z / span;
            v.texCoord[1] = -p.y / span;
        } else {
            v.texCoord[0] = p.x / span;
            v.texCoord[1] = -p.y / span;
        }
        std::array<uint32_t, 8> key;
        std::memcpy(key.data(), &v, sizeof v);
        const auto found = mesh.lookup.find(key);
        if (found != mesh.lookup.end())
            return found->second;
        const uint16_t index = static_cast<uint16_t>(mesh.vertices.size());
        mesh.vertices.push_back(v);
        mesh.lookup.emplace(key, index);
        return index;
    }

    std::vector<Face> faces_;
};

void buildFeatures(LevelBuilder& b)
{
    using B = LevelBuilder;

    // North: ten steps of 2 units up to a plateau at 20 whose far edge is a
    // ledge with a drop of 20.
    for (int k = 1; k <= 10; ++k) {
        const float z0 = 90.0f + 10.0f * k;
        const float z1 = z0 + 10.0f;
        const float top = 2.0f * k;
        b.face({{-40, top, z0}, {40, top, z0}, {40, top, z1}, {-40, top, z1}}, {0, 1, 0}, LAYER_TILES);
        b.face({{-40, top - 2.0f, z0}, {40, top - 2.0f, z0}, {40, top, z0}, {-40, top, z0}}, {0, 0, -1}, LAYER_BRICK);
        b.box(-40, 40, 0, top, z0, z1, LAYER_TILES, LAYER_BRICK, B::WEST | B::EAST);
    }
    b.box(-40, 40, 0, 20, 200, 260, LAYER_TILES, LAYER_BRICK, B::TOP | B::WEST | B::EAST | B::NORTH);

    // North, beyond the plateau: platforms for jumping, the last one only
    // from another platform.
    b.box(60, 100, 0, 10, 300, 340, LAYER_WOOD, LAYER_BRICK);
    b.box(0, 40, 0, 25, 320, 360, LAYER_WOOD, LAYER_BRICK);
    b.box(-60, -20, 0, 38, 340, 380, LAYER_WOOD, LAYER_BRICK);
    b.box(-120, -80, 0, 50, 360, 400, LAYER_WOOD, LAYER_BRICK);

    // West: an island floating above the spring, reached only by its throw.
    b.box(-115, -60, 94, 100, 25, 75, LAYER_METAL, LAYER_ROCK, B::SOLID | B::BOTTOM);

    // East: blocks of 1, 2 and 2.5 units that the feet step onto, and one of
    // 3 that they pass through.
    b.box(70, 90, 0, 1.0f, -20, 20, LAYER_METAL, LAYER_METAL);
    b.box(110, 130, 0, 2.0f, -20, 20, LAYER_METAL, LAYER_METAL);
    b.box(150, 170, 0, 2.5f, -20, 20, LAYER_METAL, LAYER_METAL);
    b.box(190, 210, 0, 3.0f, -20, 20, LAYER_METAL, LAYER_METAL);

    // East: a gentle slope (1 in 4) up to a mesa at 30, which falls away by
    // a steep slope (1 in 1) to the north and by cliffs elsewhere.
    b.wedge(250, 370, -100, 100, 0, true, 30, LAYER_GRASS, LAYER_ROCK, false);
    b.box(370, 470, 0, 30, -100, 100, LAYER_GRASS, LAYER_ROCK, B::TOP | B::EAST | B::SOUTH);
    b.wedge(370, 470, 100, 130, 2, false, 30, LAYER_ROCK, LAYER_ROCK, false);

    // South: walls of 4, 8, 16 and 30 units.
    b.box(-180, -140, 0, 4, -200, -190, LAYER_BRICK, LAYER_BRICK);
    b.box(-120, -80, 0, 8, -200, -190, LAYER_BRICK, LAYER_BRICK);
    b.box(80, 120, 0, 16, -200, -190, LAYER_BRICK, LAYER_BRICK);
    b.box(140, 180, 0, 30, -200, -190, LAYER_BRICK, LAYER_BRICK);

    // South: a deck at 30 reached by a ramp from the north (2 in 5) and a
    // steeper one from the west (1 in 2).
    b.wedge(-20, 20, -325, -250, 2, false, 30, LAYER_WOOD, LAYER_BRICK, false);
    b.box(-60, 60, 0, 30, -400, -325, LAYER_WOOD, LAYER_BRICK, B::TOP | B::SIDES);
    b.wedge(-120, -60, -390, -360, 0, true, 30, LAYER_WOOD, LAYER_BRICK, false);
}

} // namespace

bool generateLevel(const std::string& dataDir)
{
    LevelBuilder builder;
    builder.terrain();
    buildFeatures(builder);
    const std::vector<uint8_t> bytes = writeLmf(builder.build());
    if (bytes.empty()) {
        std::fprintf(stderr, "Act1.lmf: the level breaks the format's limits\n");
        return false;
    }
    return writeDataFile(dataDir + "/Levels/TestZone/Act1.lmf", bytes) && generateLevelTextures(dataDir);
}
