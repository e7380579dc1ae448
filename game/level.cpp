#include "game/level.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/numbers.h"
#include "modding/data_error.h"
#include "modding/data_file.h"

Level level;
CollisionGrid collisionGrid;

namespace {

// The level is drawn vertex-coloured: the shade follows the normal's height,
// from 0.25 facing down to 1.0 facing up, and the drawing rebuilds the colour
// from it each frame; the vertex starts grey and opaque.
ModelVertex convertVertex(const ModelVertex& stored, float& shade)
{
    shade = stored.normal[1] * 0.375f + 0.625f;
    const uint32_t brightness = shadeByte(shade);
    ModelVertex vertex = stored;
    vertex.normal[0] = 0.0f;
    vertex.normal[2] = 0.0f;
    setVertexColor(vertex, 0xFF000000u + brightness * 0x010101u);
    return vertex;
}

// The centre and radius of the sphere around the box of the mesh's vertices,
// used by a triangle or not: measured once here, tested every frame.
void measureBounds(LevelMesh& mesh)
{
    float low[3] = {};
    float high[3] = {};
    for (size_t i = 0; i < mesh.vertexCount; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            const float value = mesh.vertices[i].position[axis];
            low[axis] = i == 0 ? value : std::min(low[axis], value);
            high[axis] = i == 0 ? value : std::max(high[axis], value);
        }
    }
    mesh.centre = {(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f, (low[2] + high[2]) * 0.5f};
    const float halfX = (high[0] - low[0]) * 0.5f;
    const float halfY = (high[1] - low[1]) * 0.5f;
    const float halfZ = (high[2] - low[2]) * 0.5f;
    mesh.radius = std::sqrt(halfX * halfX + halfY * halfY + halfZ * halfZ);
}

// Fills one layer's mesh of a cell and adds its triangles to the cell's model
// and their corners to its box.
void buildMesh(const LmfMesh& stored, LevelMesh& mesh, CollisionModel3D& model, CollisionBox& box)
{
    // The format's counts are 16-bit; a hand-built record is cut to them.
    const size_t vertexCount = std::min<size_t>(stored.vertices.size(), 65535);
    const size_t indexCount = std::min<size_t>(stored.indices.size(), 65535) / 3 * 3;
    mesh.vertices.resize(vertexCount);
    mesh.shades.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i)
        mesh.vertices[i] = convertVertex(stored.vertices[i], mesh.shades[i]);
    mesh.vertexCount = static_cast<uint16_t>(vertexCount);
    measureBounds(mesh);
    mesh.indices.assign(stored.indices.begin(), stored.indices.begin() + static_cast<ptrdiff_t>(indexCount));
    mesh.indexCount = static_cast<uint16_t>(indexCount);

    for (size_t k = 0; k < indexCount; k += 3) {
        const uint16_t* corner = &mesh.indices[k];
        // The reader refuses such indices; a hand-built level just loses
        // the triangle.
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
            continue;
        model.addTriangle(mesh.vertices[corner[0]].position, mesh.vertices[corner[1]].position,
                          mesh.vertices[corner[2]].position);
        for (int i = 0; i < 3; ++i)
            growCollisionBox(box, mesh.vertices[corner[i]].position);
    }
}

} // namespace

void resetLevel()
{
    level = Level{};
    collisionGrid = CollisionGrid{};
}

void buildLevel(const LmfLevel& file)
{
    resetLevel();
    level.layerCount = std::min<uint8_t>(file.layerCount, MAX_LEVEL_LAYERS);
    std::copy(file.layerTexture, file.layerTexture + level.layerCount, level.layerTexture);
    level.cellsX = file.cellsX;
    level.cellsZ = file.cellsZ;
    level.originX = file.originX;
    level.originZ = file.originZ;

    const size_t cells = static_cast<size_t>(file.cellsX) * file.cellsZ;
    level.meshes.resize(cells * level.layerCount);
    collisionGrid.cellsX = file.cellsX;
    collisionGrid.cellsZ = file.cellsZ;
    collisionGrid.models.reserve(cells);
    collisionGrid.boxes.reserve(cells);
    collisionGrid.firstReads.reserve(cells);
    for (int row = 0; row < file.cellsZ; ++row) {
        for (int column = 0; column < file.cellsX; ++column) {
            std::unique_ptr<CollisionModel3D> model = newCollisionModel3D();
            CollisionBox box;
            // Layer 0's triangles go in first, then each later layer's.
            for (int layer = 0; layer < level.layerCount; ++layer) {
                const size_t record = (static_cast<size_t>(row) * file.cellsX + column) * file.layerCount + layer;
                if (record < file.meshes.size())
                    buildMesh(file.meshes[record], level.mesh(layer, row, column), *model, box);
            }
            model->finalize();
            widenCollisionBox(box);
            collisionGrid.firstReads.push_back(model->firstRead());
            collisionGrid.models.push_back(std::move(model));
            collisionGrid.boxes.push_back(box);
        }
    }
    collisionGrid.rowBoxes.resize(file.cellsZ);
    collisionGrid.columnBoxes.resize(file.cellsX);
    for (int row = 0; row < file.cellsZ; ++row) {
        for (int column = 0; column < file.cellsX; ++column) {
            const CollisionBox& box = collisionGrid.boxes[static_cast<size_t>(row) * file.cellsX + column];
            growCollisionBox(collisionGrid.rowBoxes[row], box);
            growCollisionBox(collisionGrid.columnBoxes[column], box);
        }
    }
}

bool loadLevel(const char* name)
{
    resetLevel();
    std::vector<uint8_t> bytes;
    std::string error;
    LmfLevel file;
    if (!readDataFile(name, bytes, error) || !readLmf(bytes.data(), bytes.size(), name, file, error)) {
        reportDataError(error);
        return false;
    }
    buildLevel(file);
    return true;
}
