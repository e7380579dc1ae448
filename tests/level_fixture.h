// Hand-made levels for the level, probe and collision tests.
#pragma once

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
