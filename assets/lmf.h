// The .lmf level format: header, then one mesh record per layer per cell,
// rows outermost, then columns, then layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/model_vertex.h"

constexpr int MAX_LEVEL_LAYERS = 10;

struct LmfMesh {
    std::vector<ModelVertex> vertices; // as stored: x y z nx ny nz u v
    std::vector<uint16_t> indices;
};

struct LmfLevel {
    uint8_t layerCount = 0;
    uint16_t cellsX = 0;
    uint16_t cellsZ = 0;
    float originX = 0.0f;
    float originZ = 0.0f;
    uint8_t ignoredByte = 0;
    uint8_t layerTexture[MAX_LEVEL_LAYERS] = {};
    // File order: index ((row * cellsX) + column) * layerCount + layer.
    std::vector<LmfMesh> meshes;
};

// Parses a whole .lmf file; checks the layer limit, that the file holds every
// record it announces, that index counts are multiples of 3 and every index is
// below its mesh's vertex count. `error` names `fileName` and the fault.
bool readLmf(const uint8_t* data, size_t size, const char* fileName, LmfLevel& out, std::string& error);
// Returns an empty buffer when the level breaks the format's limits or its mesh
// table does not hold one record per layer per cell.
std::vector<uint8_t> writeLmf(const LmfLevel& level);
