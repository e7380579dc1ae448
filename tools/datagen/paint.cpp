/*
 * Paints images from functions of position and supplies the colour and noise helpers those
 * functions use. Colours are floats with 0..1 as the displayable range, and may leave it during
 * mixing and shading; setPixel clamps them when converting to bytes. paintRegion calls a painter
 * once per pixel, and the noise functions give it values that repeat at a chosen period.
 */
#include "datagen/paint.h"

#include <cmath>

Color rgb(int r, int g, int b, int a)
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

Color mix(Color from, Color to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Alpha is left alone. A k above 1 may push channels past 1, which toByte later clamps.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// e0 and e1 must differ, as their difference is the divisor.
float smoothstep(float e0, float e1, float x)
{
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

static uint8_t toByte(float value) { return static_cast<uint8_t>(std::lround(clamp01(value) * 255.0f)); }

void setPixel(Image& image, int x, int y, Color c)
{
    image.set(x, y, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
}

void paintRegion(Image& image, int x, int y, int w, int h, const std::function<Color(float s, float t)>& painter)
{
    for (int j = 0; j < h; ++j) {
        // Dividing by h - 1 gives the first row 0 and the last exactly 1, matching the texel
        // centres of atlasRegion. A single row would divide by zero, so it gets 0.
        const float t = h > 1 ? static_cast<float>(j) / static_cast<float>(h - 1) : 0.0f;
        for (int i = 0; i < w; ++i) {
            const float s = w > 1 ? static_cast<float>(i) / static_cast<float>(w - 1) : 0.0f;
            setPixel(image, x + i, y + j, painter(s, t));
        }
    }
}

// Hashes a lattice point to a repeatable value in 0..1; the unsigned arithmetic wraps by
// definition.
static float latticeValue(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// C++ keeps the sign of the dividend in %, so the period is added back: -1 with period 4 gives 3.
static int wrap(int value, int period) { return ((value % period) + period) % period; }

float periodicNoise(float x, float y, int periodX, int periodY, uint32_t seed)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = smoothstep(0.0f, 1.0f, x - fx);
    const float ty = smoothstep(0.0f, 1.0f, y - fy);
    // Wrapping the corners makes the noise tile: at x = 3.5 with period 4 it blends columns 3 and
    // 0.
    const float v00 = latticeValue(wrap(x0, periodX), wrap(y0, periodY), seed);
    const float v10 = latticeValue(wrap(x0 + 1, periodX), wrap(y0, periodY), seed);
    const float v01 = latticeValue(wrap(x0, periodX), wrap(y0 + 1, periodY), seed);
    const float v11 = latticeValue(wrap(x0 + 1, periodX), wrap(y0 + 1, periodY), seed);
    const float top = v00 + (v10 - v00) * tx;
    const float bottom = v01 + (v11 - v01) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int periodX, int periodY, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += periodicNoise(x, y, periodX, periodY, seed + static_cast<uint32_t>(octave) * 101u) * weight;
        total += weight;
        // Coordinates and periods double together, so each finer octave still repeats over the
        // original tile.
        x *= 2.0f;
        y *= 2.0f;
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    // Dividing by the summed weights keeps the result in 0..1; two octaves weigh 0.5 + 0.25 =
    // 0.75. At least one octave is required.
    return sum / total;
}
