// Every triangle reaches OpenGL here, straight from the caller's client-side
// arrays: nothing is copied or allocated per draw, so callers may rewrite
// vertices in place between frames. Models that never change between loads
// may come from buffer objects instead (drawMeshBuffers).
#include "render/mesh.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "render/gl.h"

namespace {
constexpr GLsizei VERTEX_STRIDE = sizeof(ModelVertex);
constexpr float BYTE_TO_UNIT = 0.003921569f;

// The buffers bound now. A new context starts with none, so a game that
// never draws from buffers never calls the buffer entry points.
GLuint boundVertexBuffer = 0;
GLuint boundIndexBuffer = 0;

// The address GL reads a vertex field from: `base` is the first vertex's
// address for client arrays, or 0 with buffer objects bound, where the
// address is an offset into the buffer. Integer arithmetic, since a null
// pointer plus an offset is not a valid pointer.
const void* fieldAddress(uintptr_t base, size_t fieldOffset)
{
    return reinterpret_cast<const void*>(base + fieldOffset);
}

// The lit draw, shared by client arrays and buffer objects: positions,
// normals and texture coordinates from the vertices at `base` (see
// fieldAddress), indices at `indices` (likewise an offset with buffers).
void drawLitTriangles(uintptr_t base, const void* indices, int32_t indexCount)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, VERTEX_STRIDE, fieldAddress(base, offsetof(ModelVertex, position)));
    glNormalPointer(GL_FLOAT, VERTEX_STRIDE, fieldAddress(base, offsetof(ModelVertex, normal)));
    glTexCoordPointer(2, GL_FLOAT, VERTEX_STRIDE, fieldAddress(base, offsetof(ModelVertex, texCoord)));
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);
}

uint32_t packUnit(float value, int shift)
{
    // Clamped first: a float outside 0-1 must not become an undefined cast.
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f) << shift;
}
}

void drawMesh(int32_t mode, const ModelVertex* vertices, int32_t vertexCount, const uint16_t* indices, int32_t indexCount)
{
    if (!vertices || !indices || vertexCount <= 0 || indexCount <= 0)
        return;
    // Client arrays: with a buffer bound the pointers would be offsets.
    bindMeshBuffers(0, 0);
    if (mode != DRAW_COLORED) {
        drawLitTriangles(reinterpret_cast<uintptr_t>(vertices), indices, indexCount);
        return;
    }

    const bool wasLit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, VERTEX_STRIDE, vertices[0].position);
    // The packed colour overlays the normal's y: bytes blue, green, red, alpha.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, VERTEX_STRIDE, &vertices[0].normal[1]);
    glTexCoordPointer(2, GL_FLOAT, VERTEX_STRIDE, vertices[0].texCoord);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);
    if (wasLit)
        glEnable(GL_LIGHTING);
}

void drawModel(const Model& model)
{
    drawMesh(DRAW_LIT, model.vertices.data(), model.vertexCount, model.indices.data(), model.indexCount);
}

void drawMeshBuffers(uint32_t vertexBuffer, uint32_t indexBuffer, int32_t indexCount)
{
    if (vertexBuffer == 0 || indexBuffer == 0 || indexCount <= 0)
        return;
    bindMeshBuffers(vertexBuffer, indexBuffer);
    drawLitTriangles(0, nullptr, indexCount);
}

void bindMeshBuffers(uint32_t vertexBuffer, uint32_t indexBuffer)
{
    if (boundVertexBuffer != vertexBuffer)
        glEntry.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    if (boundIndexBuffer != indexBuffer)
        glEntry.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    boundVertexBuffer = vertexBuffer;
    boundIndexBuffer = indexBuffer;
}

void forgetMeshBufferBinding()
{
    boundVertexBuffer = 0;
    boundIndexBuffer = 0;
}

void bindTexture(const Texture* texture)
{
    if (texture && texture->glName != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        return;
    }
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void clearScreen(uint32_t color)
{
    glClearColor(static_cast<float>((color >> 16) & 0xFF) * BYTE_TO_UNIT,
                 static_cast<float>((color >> 8) & 0xFF) * BYTE_TO_UNIT,
                 static_cast<float>(color & 0xFF) * BYTE_TO_UNIT,
                 static_cast<float>((color >> 24) & 0xFF) * BYTE_TO_UNIT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void drawScreenQuad(float r, float g, float b, float a)
{
    const uint32_t color = packUnit(a, 24) | packUnit(r, 16) | packUnit(g, 8) | packUnit(b, 0);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);

    const float corners[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    ModelVertex quad[4] = {};
    for (int i = 0; i < 4; ++i) {
        quad[i].position[0] = corners[i][0];
        quad[i].position[1] = corners[i][1];
        quad[i].position[2] = 1.0f;
        setVertexColor(quad[i], color);
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    drawMesh(DRAW_COLORED, quad, 4, indices, 6);
}
