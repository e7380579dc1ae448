// The OpenGL side of the texture slots: assets/ decodes images, render/ owns
// the texture objects.
#pragma once

#include <cstdint>

// Creates a texture object from 8-bit RGBA pixels (rows top to bottom) and
// leaves it bound. With `mipmaps` OpenGL builds the chain from level 0 and
// minifies with LINEAR_MIPMAP_LINEAR, otherwise LINEAR; magnifies LINEAR;
// wrap modes stay at repeat. Returns the texture name.
uint32_t uploadTexture(const uint8_t* rgba, int32_t width, int32_t height, bool mipmaps);
void deleteTexture(uint32_t glName);
// Binds the texture and clamps its t coordinate to the edge texels.
void clampTextureVertically(uint32_t glName);
