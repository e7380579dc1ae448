// Hand-made and generated levels for the level, probe and collision tests and
// the collision benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/lmf.h"

// The generated level that the game loads, in the build's run folder.
inline std::string generatedLevelPath() { return std::string(ZEPHYRO_RUN_DIR) + "/Data/Levels/TestZone/Act1.lmf"; }

// A level of cellsX by cellsZ cells whose every record is empty.
inline LmfLevel emptyLevel(uint16_t cellsX, uint16_t cellsZ, uint8_t layers, float originX = 0.0f, float originZ = 0.0f)
{
    LmfLevel file;
    file.layerCount = layers;
    file.cellsX = cellsX;
    file.cellsZ = cellsZ;
    file.originX = originX;
    file.originZ = originZ;
    for (int layer = 0; layer < layers; ++layer)
        file.layerTexture[layer] = static_cast<uint8_t>(layer);
    file.meshes.resize(static_cast<size_t>(cellsX) * cellsZ * layers);
    return file;
}

inline LmfMesh& levelRecord(LmfLevel& file, int row, int column, int layer)
{
    return file.meshes[(static_cast<size_t>(row) * file.cellsX + column) * file.layerCount + layer];
}

inline ModelVertex levelVertex(float x, float y, float z, float normalY = 1.0f)
{
    ModelVertex vertex = {};
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    vertex.normal[0] = 0.25f;
    vertex.normal[1] = normalY;
    vertex.normal[2] = -0.5f;
    vertex.texCoord[0] = x * 0.125f;
    vertex.texCoord[1] = z * 0.125f;
    return vertex;
}

// Appends the triangle (a, b, c), corners in that order, with fresh vertices.
inline void addLevelTriangle(LmfMesh& mesh, const ModelVertex& a, const ModelVertex& b, const ModelVertex& c)
{
    const uint16_t first = static_cast<uint16_t>(mesh.vertices.size());
    mesh.vertices.push_back(a);
    mesh.vertices.push_back(b);
    mesh.vertices.push_back(c);
    mesh.indices.push_back(first);
    mesh.indices.push_back(static_cast<uint16_t>(first + 1));
    mesh.indices.push_back(static_cast<uint16_t>(first + 2));
}

// A horizontal rectangle at height y over [x0, x1] x [z0, z1] as two
// triangles whose normal (b - a) x (c - a) points up, or down when flipped.
inline void addFloor(LmfMesh& mesh, float x0, float z0, float x1, float z1, float y, bool facingUp = true)
{
    const ModelVertex p00 = levelVertex(x0, y, z0);
    const ModelVertex p01 = levelVertex(x0, y, z1);
    const ModelVertex p10 = levelVertex(x1, y, z0);
    const ModelVertex p11 = levelVertex(x1, y, z1);
    if (facingUp) {
        addLevelTriangle(mesh, p00, p01, p10);
        addLevelTriangle(mesh, p10, p01, p11);
    } else {
        addLevelTriangle(mesh, p00, p10, p01);
        addLevelTriangle(mesh, p10, p11, p01);
    }
}

// A cheap hash of a lattice point, in [0, 1).
inline float latticeNoise(int i, int j, uint32_t salt)
{
    uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ static_cast<uint32_t>(j) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// Rolling, steep ground with flat valley floors.
inline float denseGroundHeight(float x, float z)
{
    const float y = 18.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 7.0f * std::sin(x * 0.093f + z * 0.071f);
    return y > -9.0f ? y : -9.0f;
}

// A dense level of cells by cells cells (the collision benchmark's second
// level, and the collision tests'): on a jittered lattice of 8 by 8 quads a
// cell, shared with the neighbours so that the ground has no cracks, each
// quad cut along a random diagonal; and in two cells of three a closed slab,
// turned about y, hanging 4 to 12 units over the ground. About 136
// triangles a cell.
inline LmfLevel denseLevel(int cells)
{
    constexpr int QUADS = 8;
    constexpr float CELL = 50.0f;
    constexpr float STEP = CELL / QUADS;
    LmfLevel file;
    file.layerCount = 2;
    file.cellsX = static_cast<uint16_t>(cells);
    file.cellsZ = static_cast<uint16_t>(cells);
    file.originX = -25.0f * static_cast<float>(cells);
    file.originZ = -25.0f * static_cast<float>(cells);
    file.layerTexture[1] = 1;
    file.meshes.resize(static_cast<size_t>(cells) * cells * 2);
    auto vertex = [](float x, float y, float z) {
        ModelVertex v = levelVertex(x, y, z);
        v.texCoord[0] = x * 0.05f;
        v.texCoord[1] = z * 0.05f;
        return v;
    };
    auto lattice = [&](int i, int j) {
        // Inner lattice points move by up to a third of a step.
        const float jx = (i % (cells * QUADS) == 0) ? 0.0f : (latticeNoise(i, j, 1) - 0.5f) * STEP * 0.66f;
        const float jz = (j % (cells * QUADS) == 0) ? 0.0f : (latticeNoise(i, j, 2) - 0.5f) * STEP * 0.66f;
        const float x = file.originX + static_cast<float>(i) * STEP + jx;
        const float z = file.originZ + static_cast<float>(j) * STEP + jz;
        return vertex(x, denseGroundHeight(x, z), z);
    };
    auto triangle = [](LmfMesh& mesh, int a, int b, int c) {
        mesh.indices.push_back(static_cast<uint16_t>(a));
        mesh.indices.push_back(static_cast<uint16_t>(b));
        mesh.indices.push_back(static_cast<uint16_t>(c));
    };
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            LmfMesh& ground = file.meshes[(static_cast<size_t>(row) * cells + column) * 2];
            for (int j = 0; j <= QUADS; ++j)
                for (int i = 0; i <= QUADS; ++i)
                    ground.vertices.push_back(lattice(column * QUADS + i, row * QUADS + j));
            for (int j = 0; j < QUADS; ++j) {
                for (int i = 0; i < QUADS; ++i) {
                    const auto at = [&](int di, int dj) { return (j + dj) * (QUADS + 1) + i + di; };
                    if (latticeNoise(column * QUADS + i, row * QUADS + j, 4) < 0.5f) {
                        triangle(ground, at(0, 0), at(0, 1), at(1, 0));
                        triangle(ground, at(1, 0), at(0, 1), at(1, 1));
                    } else {
                        triangle(ground, at(0, 0), at(1, 1), at(1, 0));
                        triangle(ground, at(0, 0), at(0, 1), at(1, 1));
                    }
                }
            }
            if (latticeNoise(column, row, 5) < 0.33f)
                continue;
            LmfMesh& ledge = file.meshes[(static_cast<size_t>(row) * cells + column) * 2 + 1];
            const float cx = file.originX + (static_cast<float>(column) + 0.25f + 0.5f * latticeNoise(column, row, 6)) * CELL;
            const float cz = file.originZ + (static_cast<float>(row) + 0.25f + 0.5f * latticeNoise(column, row, 7)) * CELL;
            const float half = 4.0f + 6.0f * latticeNoise(column, row, 8);
            const float turn = 6.2831853f * latticeNoise(column, row, 9);
            const float base = denseGroundHeight(cx, cz) + 4.0f + 8.0f * latticeNoise(column, row, 10);
            for (int k = 0; k < 8; ++k) {
                const float u = (k & 1) ? half : -half;
                const float v = (k & 2) ? half * 0.7f : -half * 0.7f;
                const float x = cx + u * std::cos(turn) - v * std::sin(turn);
                const float z = cz + u * std::sin(turn) + v * std::cos(turn);
                ledge.vertices.push_back(vertex(x, base + ((k & 4) ? 1.5f : 0.0f), z));
            }
            // Bottom (0 1 3 2), top (4 6 7 5), then the four sides.
            static constexpr int FACES[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                                {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
            for (const auto& face : FACES) {
                triangle(ledge, face[0], face[1], face[2]);
                triangle(ledge, face[0], face[2], face[3]);
            }
        }
    }
    return file;
}
