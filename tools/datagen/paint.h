// Small helpers for drawing the procedural textures: colours as floats,
// regions painted by a function, smooth steps and periodic noise.
#pragma once

#include <cstdint>
#include <functional>

#include "datagen/image.h"

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// A colour from 0..255 components.
Color rgb(int r, int g, int b, int a = 255);
Color mix(Color from, Color to, float t);
// The colour's RGB scaled by k (alpha kept).
Color shade(Color c, float k);
float clamp01(float x);
// 0 below e0, 1 above e1, a smooth S between.
float smoothstep(float e0, float e1, float x);

void setPixel(Image& image, int x, int y, Color c);
// Paints pixel columns x .. x + w - 1 and rows y .. y + h - 1, giving pixel
// (i, j) of the region s = i / (w - 1) and t = j / (h - 1): the parameters
// that atlasRegion's texture coordinates reach at that texel's centre.
void paintRegion(Image& image, int x, int y, int w, int h, const std::function<Color(float s, float t)>& painter);

// Smooth value noise in 0..1 that repeats every periodX by periodY lattice
// cells, so a texture built from it tiles without a seam.
float periodicNoise(float x, float y, int periodX, int periodY, uint32_t seed);
// Several octaves of periodicNoise, each twice as fine and half as strong.
float fractalNoise(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);
