/*
 * Builds block letters out of convex four-cornered pieces and computes the paints for their faces
 * and rim. A character selects a case in letter(), which fills a glyph with boxes, slanted bars
 * and arc strokes that may overlap where they meet. grown() works on one piece at a time and
 * pushes its corners outward, whichever way round they are listed. The colour functions depend
 * only on their arguments and nothing here keeps state, so calls can come in any order.
 */
#include "datagen/logo_letters.h"

#include <algorithm>
#include <cmath>

#include "assets/angles.h"
#include "assets/float_math.h"

namespace {

// Stroke width as a fraction of the letter height. Arc radii must stay above it, or the inner edge
// would turn inside out; the tightest here is 0.255 in the 3.
constexpr float STROKE = 0.21f;

// Corners run counter-clockwise as long as x0 < x1 and y0 < y1.
Quad2 box(float x0, float y0, float x1, float y1) { return {{x0, x1, x1, x0}, {y0, y0, y1, y1}}; }

// A stroke of width STROKE from (x0, y0) to (x1, y1), its ends squared off.
Quad2 bar(float x0, float y0, float x1, float y1)
{
    // The two ends must differ, since the length is divided by below.
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float l = std::sqrt(dx * dx + dy * dy);
    const float nx = -dy / l * STROKE * 0.5f;
    const float ny = dx / l * STROKE * 0.5f;
    // These corners run clockwise, unlike those of box(), which is why grown() works out the
    // orientation itself.
    return {{x0 + nx, x1 + nx, x1 - nx, x0 - nx}, {y0 + ny, y1 + ny, y1 - ny, y0 - ny}};
}

// An elliptical arc stroke from angle a0 to a1 (radians, counter-clockwise
// from +x), outer radii rx, ry.
void arc(Glyph& glyph, float cx, float cy, float rx, float ry, float a0, float a1, int segments)
{
    for (int i = 0; i < segments; ++i) {
        const float b0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        // Computed with the same formula as the next segment's b0, so neighbouring quads share an
        // edge without a gap.
        const float b1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(segments);
        // Taking the stroke off both radii makes an elliptical arc exactly STROKE thick only where
        // it crosses its axes.
        const float ix = rx - STROKE;
        const float iy = ry - STROKE;
        glyph.push_back({{cx + rx * fcos(b0), cx + rx * fcos(b1), cx + ix * fcos(b1), cx + ix * fcos(b0)},
                         {cy + ry * fsin(b0), cy + ry * fsin(b1), cy + iy * fsin(b1),
                          cy + iy * fsin(b0)}});
    }
}

} // namespace

Letter letter(char c)
{
    // w is a full stroke, for bars measured from an edge; h is half of one, for bars centred on a
    // line.
    const float w = STROKE;
    const float h = STROKE * 0.5f;
    Letter l;
    Glyph& g = l.quads;
    switch (c) {
    case 'Z':
        l.width = 0.72f;
        g.push_back(box(0.0f, 1.0f - w, 0.72f, 1.0f));
        g.push_back(box(0.0f, 0.0f, 0.72f, w));
        // The diagonal fills only the space between the two bars, from the lower left to the upper
        // right.
        g.push_back({{0.0f, 0.25f, 0.72f, 0.47f}, {w, w, 1.0f - w, 1.0f - w}});
        break;
    case 'E':
        l.width = 0.6f;
        g.push_back(box(0.0f, 0.0f, w, 1.0f));
        g.push_back(box(0.0f, 1.0f - w, 0.6f, 1.0f));
        g.push_back(box(0.0f, 0.5f - h, 0.5f, 0.5f + h));
        g.push_back(box(0.0f, 0.0f, 0.6f, w));
        break;
    case 'P':
    case 'R':
        l.width = 0.66f;
        g.push_back(box(0.0f, 0.0f, w, 1.0f));
        g.push_back(box(0.0f, 1.0f - w, 0.38f, 1.0f));
        g.push_back(box(0.0f, 0.42f, 0.38f, 0.42f + w));
        // The bowl spans 0.71 plus and minus 0.29, so it meets the top bar at 1.0 and the
        // underside of the lower one at 0.42.
        arc(g, 0.38f, 0.71f, 0.28f, 0.29f, -PI * 0.5f, PI * 0.5f, 10);
        if (c == 'R')
            g.push_back(bar(0.3f, 0.46f, 0.6f, 0.06f));
        if (c == 'R')
            g.push_back(box(0.48f, 0.0f, 0.68f, 0.12f));
        break;
    case 'H':
        l.width = 0.7f;
        g.push_back(box(0.0f, 0.0f, w, 1.0f));
        g.push_back(box(0.7f - w, 0.0f, 0.7f, 1.0f));
        g.push_back(box(0.0f, 0.5f - h, 0.7f, 0.5f + h));
        break;
    case 'Y':
        l.width = 0.74f;
        g.push_back(bar(0.08f, 0.97f, 0.37f, 0.45f));
        g.push_back(bar(0.66f, 0.97f, 0.37f, 0.45f));
        // The stem rises to 0.5, past the point at 0.45 where the arms meet, to cover the notch
        // between their squared ends.
        g.push_back(box(0.37f - h, 0.0f, 0.37f + h, 0.5f));
        g.push_back(box(0.0f, 1.0f - w * 0.6f, 0.18f, 1.0f));
        g.push_back(box(0.56f, 1.0f - w * 0.6f, 0.74f, 1.0f));
        break;
    case 'O':
        l.width = 0.78f;
        arc(g, 0.39f, 0.5f, 0.39f, 0.5f, 0.0f, TWO_PI, 28);
        break;
    case '3':
        l.width = 0.62f;
        // The upper lobe reaches down to 0.49 and the lower one up to 0.55, so the two overlap and
        // join at the waist.
        arc(g, 0.3f, 0.745f, 0.3f, 0.255f, -PI * 0.5f, PI * 0.85f, 12);
        arc(g, 0.3f, 0.275f, 0.32f, 0.275f, -PI * 0.85f, PI * 0.5f, 12);
        break;
    case 'D':
        l.width = 0.7f;
        g.push_back(box(0.0f, 0.0f, w, 1.0f));
        g.push_back(box(0.0f, 1.0f - w, 0.25f, 1.0f));
        g.push_back(box(0.0f, 0.0f, 0.25f, w));
        arc(g, 0.25f, 0.5f, 0.45f, 0.5f, -PI * 0.5f, PI * 0.5f, 16);
        break;
    default:
        l.width = 0.4f;
        break;
    }
    return l;
}

Quad2 grown(const Quad2& q, float amount)
{
    // Orientation of the corners: positive area is counter-clockwise.
    float area = 0.0f;
    // Shoelace sum, twice the signed area; only its sign is used.
    for (int i = 0; i < 4; ++i)
        area += q.x[i] * q.y[(i + 1) % 4] - q.x[(i + 1) % 4] * q.y[i];
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    // Corners are moved in a copy, so each normal is still taken from the original outline.
    Quad2 out = q;
    for (int i = 0; i < 4; ++i) {
        const int prev = (i + 3) % 4;
        const int next = (i + 1) % 4;
        // Outward normals of the edges meeting at corner i.
        float ax = q.y[i] - q.y[prev], ay = -(q.x[i] - q.x[prev]);
        float bx = q.y[next] - q.y[i], by = -(q.x[next] - q.x[i]);
        const float la = std::sqrt(ax * ax + ay * ay);
        const float lb = std::sqrt(bx * bx + by * by);
        // An edge without length has no normal, so its corner stays put.
        if (la < 1e-6f || lb < 1e-6f)
            continue;
        ax = ax / la * sign, ay = ay / la * sign;
        bx = bx / lb * sign, by = by / lb * sign;
        // Miter: the corner moves along the bisector far enough for both edges.
        float mx = ax + bx, my = ay + by;
        const float lm = std::sqrt(mx * mx + my * my);
        if (lm < 1e-6f)
            continue;
        mx /= lm, my /= lm;
        // The dot product is the cosine of half the turn. At a square corner it is 0.707, so the
        // corner moves 1.414 times the amount and both edges shift by exactly the amount. The
        // floor of 0.3 keeps sharp corners from shooting out more than about 3.3 times.
        const float reach = amount / std::max(0.3f, mx * ax + my * ay);
        out.x[i] += mx * reach;
        out.y[i] += my * reach;
    }
    return out;
}

Color logoWordColor(float s, float t)
{
    Color c = mix(rgb(255, 240, 120), rgb(255, 140, 16), smoothstep(0.05f, 0.95f, t));
    // Distance from a slanted line that climbs from t = 0.38 at the left to 0.30 at the right; the
    // next step lays a pale glint along it, fading out between 0.02 and 0.06.
    const float band = std::fabs(t - 0.38f + 0.08f * s);
    c = mix(c, rgb(255, 255, 235), 0.7f * (1.0f - smoothstep(0.02f, 0.06f, band)));
    return shade(c, 1.0f - 0.12f * smoothstep(0.7f, 1.0f, t));
}

Color logoNumberColor(float s, float t)
{
    Color c = mix(rgb(170, 240, 255), rgb(30, 110, 235), smoothstep(0.05f, 0.95f, t));
    // The same slanted glint as on the word, so both parts seem lit alike, but blended a little
    // weaker.
    const float band = std::fabs(t - 0.38f + 0.08f * s);
    return mix(c, rgb(240, 255, 255), 0.6f * (1.0f - smoothstep(0.02f, 0.06f, band)));
}

Color logoRimColor(float t) { return mix(rgb(70, 40, 140), rgb(30, 16, 70), t); }
