// The letters of the title's logo, "ZEPHYRO 3D", and its paints: shared by
// the logo model and the desktop icons drawn from it.
#pragma once

#include <vector>

#include "datagen/paint.h"

// Letters are drawn in a box one unit tall from convex quads (x, y with y up),
// each later extruded into a solid (or filled, for the icons).
struct Quad2 {
    float x[4];
    float y[4];
};
using Glyph = std::vector<Quad2>;

struct Letter {
    Glyph quads;
    float width;
};

// The quads of one letter of the logo; unknown characters are an empty gap.
Letter letter(char c);

// Grows a convex quad by `amount` along each edge's outward normal.
Quad2 grown(const Quad2& q, float amount);

// The logo's front faces at (s, t) across a word's extent (t down from the
// letters' top): warm gold for "ZEPHYRO", sky blue for "3D".
Color logoWordColor(float s, float t);
Color logoNumberColor(float s, float t);
// The dark rim round the letters, t down from its top.
Color logoRimColor(float t);
