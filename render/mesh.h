// Mesh submission: every triangle reaches OpenGL through drawMesh.
#pragma once

#include <cstdint>

#include "game/model.h"
#include "render/texture.h"

constexpr int32_t DRAW_LIT = 0;
constexpr int32_t DRAW_COLORED = 1;

void drawMesh(int32_t mode, const ModelVertex* vertices, int32_t vertexCount, const uint16_t* indices, int32_t indexCount);
void drawModel(const Model& model);
void bindTexture(const Texture* texture);
void clearScreen(uint32_t color);
void drawScreenQuad(float r, float g, float b, float a);
