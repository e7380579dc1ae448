// The level: per-cell, per-layer meshes and one collision model per cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/float3.h"
#include "assets/lmf.h"
#include "assets/model_vertex.h"
#include "game/collision.h"
#include "game/collision_box.h"

constexpr float CELL_SIZE = 50.0f;
// Applied as a multiplication (the float 0x3CA3D70A), never as a division by 50.
constexpr float CELL_FACTOR = 0.02f;

struct LevelMesh {
    std::vector<ModelVertex> vertices;
    std::vector<float> shades;
    uint16_t vertexCount = 0;
    std::vector<uint16_t> indices;
    uint16_t indexCount = 0;
    // The sphere around the box of every vertex, measured by the level
    // loader (meaningless while vertexCount is 0); the scene skips a cell
    // whose sphere is out of view.
    Float3 centre;
    float radius = 0.0f;
};

struct Level {
    uint8_t layerCount = 0;
    uint8_t layerTexture[MAX_LEVEL_LAYERS] = {};
    uint16_t cellsX = 0;
    uint16_t cellsZ = 0;
    float originX = 0.0f;
    float originZ = 0.0f;
    // Indexed by layer, then row, then column.
    std::vector<LevelMesh> meshes;

    LevelMesh& mesh(int layer, int row, int column)
    {
        return meshes[(static_cast<size_t>(layer) * cellsZ + row) * cellsX + column];
    }
};

struct CollisionGrid {
    uint16_t cellsX = 0;
    uint16_t cellsZ = 0;
    // cellsZ rows of cellsX models, rows first.
    std::vector<std::unique_ptr<CollisionModel3D>> models;
    // Each model's box, widened as the model widens its own: the probes
    // test their segment against it before asking the model, so the few
    // cells near the segment are the only calls. Each row's boxes and each
    // column's are merged too, so that whole rows and columns are passed
    // over at once.
    std::vector<CollisionBox> boxes;
    // Each model's firstRead, so that a probe can start fetching a model's
    // tree along with the model itself.
    std::vector<const void*> firstReads;
    std::vector<CollisionBox> rowBoxes;
    std::vector<CollisionBox> columnBoxes;

    CollisionModel3D& cell(int row, int column) const
    {
        return *models[static_cast<size_t>(row) * cellsX + column];
    }
};

extern Level level;
extern CollisionGrid collisionGrid;

// The level the game plays.
constexpr const char* START_LEVEL = "Data/Levels/TestZone/Act1.lmf";

// Reads the level and builds its grid. A missing or malformed file reports the
// file and the fault (reportDataError) and returns false.
bool loadLevel(const char* name);
// Builds the level and grid from an already parsed file (tests, tools).
void buildLevel(const LmfLevel& file);
// Empties the level and the grid (tests).
void resetLevel();
