// Mesh submission: every triangle reaches OpenGL through drawMesh.
#pragma once

#include <cstdint>

#include "game/model.h"
#include "render/texture.h"

constexpr int32_t DRAW_LIT = 0;
constexpr int32_t DRAW_COLORED = 1;

void drawMesh(int32_t mode, const ModelVertex* vertices, int32_t vertexCount, const uint16_t* indices, int32_t indexCount);
void drawModel(const Model& model);
// drawModel's lit draw with the vertices and indices read from buffer objects
// (see render/model_buffers.h) instead of client arrays.
void drawMeshBuffers(uint32_t vertexBuffer, uint32_t indexBuffer, int32_t indexCount);
// Binds the vertex and index buffers unless they are bound already; 0 and 0
// make pointers client addresses again.
void bindMeshBuffers(uint32_t vertexBuffer, uint32_t indexBuffer);
// No buffers bound, as in a new context (whose bindings start at 0).
void forgetMeshBufferBinding();
void bindTexture(const Texture* texture);
void clearScreen(uint32_t color);
void drawScreenQuad(float r, float g, float b, float a);
