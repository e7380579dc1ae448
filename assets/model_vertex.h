// The 32-byte vertex shared by models, the level mesh and generated quads.
#pragma once

#include <cstdint>
#include <cstring>

struct ModelVertex {
    float position[3];
    // Lit vertices use the normal; vertex-coloured ones keep a packed
    // 0xAARRGGBB colour in bytes 16..19 (the normal's y), read as blue,
    // green, red, alpha.
    float normal[3];
    float texCoord[2];
};
static_assert(sizeof(ModelVertex) == 32, "ModelVertex is a 32-byte file and GL record");

inline uint32_t vertexColor(const ModelVertex& vertex)
{
    uint32_t color;
    std::memcpy(&color, &vertex.normal[1], sizeof color);
    return color;
}

inline void setVertexColor(ModelVertex& vertex, uint32_t color)
{
    std::memcpy(&vertex.normal[1], &color, sizeof color);
}
