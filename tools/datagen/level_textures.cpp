// Level textures painted from tileable noise: grass, plaza tiles, rock,
// brick, wooden planks and steel plates. All repeat seamlessly, since the
// level maps them by world position.
#include "assets/angles.h"
#include "assets/float_math.h"
#include "datagen/level_textures.h"

#include <cmath>
#include <cstdint>

#include "datagen/image.h"

namespace {

// Edge length of each texture in texels. 256 divides evenly by the tile, brick, row, plank and
// plate sizes derived below, so the last cell of a pattern ends exactly at the image edge and the
// next repeat starts cleanly. A new value must keep that.
constexpr int SIZE = 256;

struct Colour {
    float r, g, b;
};

// t is not clamped here: callers pass values already within 0 to 1, and anything beyond would run
// past a or b.
Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, float s) { return {c.r * s, c.g * s, c.b * s}; }

// Shading factors above 1 can push a channel past 255, and converting an out-of-range float to a
// byte is undefined, so the clamp comes first. Adding 0.5 makes the truncating cast round to
// nearest; 255.5 still gives 255.
uint8_t toByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
    return static_cast<uint8_t>(clamped + 0.5f);
}

void put(Image& image, int x, int y, Colour c, float alpha = 255.0f)
{
    image.set(x, y, toByte(c.r), toByte(c.g), toByte(c.b), toByte(alpha));
}

// Reads a texel with both coordinates wrapped, dropping alpha. C++ keeps the sign in %, so the
// size is added and the remainder taken again: -1 becomes 255.
Colour get(Image& image, int x, int y)
{
    const uint8_t* p = image.pixel(((x % SIZE) + SIZE) % SIZE, ((y % SIZE) + SIZE) % SIZE);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

// A fixed integer hash instead of a random generator, so that each run paints the same images. The
// arithmetic is unsigned because it is meant to wrap, and each use has its own seed to keep the
// patterns unrelated.
uint32_t hash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps 24 bits, which a float holds exactly, and divides by 2^24, so the result reaches 0 but
// never 1. Code that multiplies by SIZE and truncates relies on this to stay within 0 to 255.
float random01(int x, int y, uint32_t seed) { return static_cast<float>(hash(x, y, seed) & 0xFFFFFF) / 16777216.0f; }

// Value noise on a lattice that wraps every `periodX` by `periodY` cells, so
// that the image tiles; x and y are in lattice cells.
float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    float fx = x - x0;
    float fy = y - y0;
    // Easing the weights makes the slope zero at lattice points; plain linear weights would show
    // creases along the cell borders.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    // Lattice indices wrap here rather than the coordinates, so the last cell blends back into the
    // first: with a period of 4, x = 3.5 mixes columns 3 and 0.
    auto at = [&](int ix, int iy) {
        return random01(((ix % periodX) + periodX) % periodX, ((iy % periodY) + periodY) % periodY, seed);
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Fractal noise over texture coordinates u, v in [0, 1), about 0 to 1.
float fractal(float u, float v, int period, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // The same period scales the coordinates and wraps the lattice, so each octave tiles by
        // itself. Starting at 4 with five octaves gives 4, 8, 16, 32 and 64 cells, each from its
        // own seed.
        sum += amplitude * valueNoise(u * period, v * period, period, period, seed + o * 101u);
        total += amplitude;
        amplitude *= 0.5f;
        period *= 2;
    }
    // The amplitudes add up to less than 1 (0.96875 for five octaves), so the sum is divided by
    // their total. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

float smooth(float edge0, float edge1, float x)
{
    float t = (x - edge0) / (edge1 - edge0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

Image paintGrass()
{
    Image image(SIZE, SIZE);
    const Colour dark = {52, 112, 38};
    const Colour light = {118, 178, 64};
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float u = x / static_cast<float>(SIZE);
            const float v = y / static_cast<float>(SIZE);
            const float base = fractal(u, v, 4, 5, 11);
            // Unsmoothed per-texel noise, worth at most 6 percent of brightness either way.
            const float fine = random01(x, y, 12) - 0.5f;
            put(image, x, y, scale(mix(dark, light, smooth(0.25f, 0.75f, base)), 1.0f + fine * 0.12f));
        }
    }
    // Short blades, lighter or darker than the turf, wrapping at the edges.
    for (int i = 0; i < 1400; ++i) {
        // The hash's first argument is the blade and its second the property being drawn, so one
        // seed serves position, length, lean and shade without repeating values.
        const int x = static_cast<int>(random01(i, 0, 13) * SIZE);
        const int y = static_cast<int>(random01(i, 1, 13) * SIZE);
        const int length = 3 + static_cast<int>(random01(i, 2, 13) * 5);
        const float lean = random01(i, 3, 13) - 0.5f;
        const float shade = random01(i, 4, 13) < 0.5f ? 0.78f : 1.22f;
        for (int k = 0; k < length; ++k) {
            // Lean is at most half a texel per step, so the longest blade, 7 texels, drifts no
            // more than 3 sideways.
            const int px = x + static_cast<int>(std::lround(lean * k));
            const int py = y - k;
            const int wx = ((px % SIZE) + SIZE) % SIZE;
            const int wy = ((py % SIZE) + SIZE) % SIZE;
            // Blades multiply what is already there, so the turf must be painted first, and blades
            // that cross deepen or lighten each other.
            put(image, wx, wy, scale(get(image, wx, wy), shade));
        }
    }
    return image;
}

Image paintTiles()
{
    Image image(SIZE, SIZE);
    constexpr int TILE = SIZE / 4;
    const Colour cream = {236, 222, 186};
    const Colour clay = {206, 128, 84};
    const Colour grout = {140, 128, 112};
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int tx = x / TILE;
            const int ty = y / TILE;
            const int lx = x % TILE;
            const int ly = y % TILE;
            const float u = x / static_cast<float>(SIZE);
            const float v = y / static_cast<float>(SIZE);
            const float grain = fractal(u, v, 8, 4, 21) - 0.5f;
            // Each tile keeps a 2 texel border, so two neighbours form a 4 texel joint, also where
            // the image meets its own repeat.
            if (lx < 2 || ly < 2 || lx >= TILE - 2 || ly >= TILE - 2) {
                put(image, x, y, scale(grout, 1.0f + grain * 0.3f));
                continue;
            }
            // An even number of tiles per side keeps the checkerboard alternating across the image
            // edge.
            Colour c = ((tx + ty) & 1) ? clay : cream;
            // The hash takes the tile's indices, not the texel's, so a whole tile shares one
            // brightness between 0.96 and 1.04 before the grain is added.
            c = scale(c, 0.96f + random01(tx, ty, 22) * 0.08f + grain * 0.14f);
            // A soft bevel: lit from the top left.
            if (lx < 6 || ly < 6)
                c = scale(c, 1.08f);
            else if (lx >= TILE - 6 || ly >= TILE - 6)
                c = scale(c, 0.86f);
            put(image, x, y, c);
        }
    }
    return image;
}

Image paintRock()
{
    Image image(SIZE, SIZE);
    const Colour dark = {96, 88, 80};
    const Colour light = {172, 160, 142};
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float u = x / static_cast<float>(SIZE);
            const float v = y / static_cast<float>(SIZE);
            const float base = fractal(u, v, 4, 5, 31);
            const float warp = fractal(u, v, 2, 3, 32);
            // Layered strata, bent by the noise.
            const float strata = 0.5f + 0.5f * fsin((v * 6.0f + warp * 2.0f) * TWO_PI);
            // The strata run through 6 cycles down the image. That factor must stay a whole
            // number, or the bands would break where the bottom row meets the top.
            float t = base * 0.7f + strata * 0.3f;
            // Cracks follow the contour where this noise passes through 0.5, which yields thin
            // winding lines rather than spots.
            const float crack = std::fabs(fractal(u, v, 4, 4, 33) - 0.5f);
            Colour c = mix(dark, light, smooth(0.2f, 0.8f, t));
            if (crack < 0.012f)
                c = scale(c, 0.62f + crack * 20.0f);
            c = scale(c, 1.0f + (random01(x, y, 34) - 0.5f) * 0.1f);
            put(image, x, y, c);
        }
    }
    return image;
}

Image paintBrick()
{
    Image image(SIZE, SIZE);
    constexpr int ROW = SIZE / 8;
    constexpr int BRICK = SIZE / 4;
    const Colour mortar = {196, 190, 178};
    const Colour brick = {164, 74, 52};
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int row = y / ROW;
            // Odd rows slide by half a brick, 32 texels, for the running bond.
            const int shifted = x + ((row & 1) ? BRICK / 2 : 0);
            // The remainder joins a brick cut by the image edge. In row 1, x = 240 shifts to 272,
            // column 4, which becomes 0, the same brick and brightness as at x = 0.
            const int column = (shifted / BRICK) % 4;
            const int lx = shifted % BRICK;
            const int ly = y % ROW;
            const float u = x / static_cast<float>(SIZE);
            const float v = y / static_cast<float>(SIZE);
            const float grain = fractal(u, v, 16, 3, 41) - 0.5f;
            // Mortar lies on the left and top of each brick only; the next brick's own mortar
            // closes the other two sides.
            if (lx < 3 || ly < 3) {
                put(image, x, y, scale(mortar, 1.0f + grain * 0.2f));
                continue;
            }
            Colour c = scale(brick, 0.85f + random01(column, row, 42) * 0.3f + grain * 0.25f);
            if (ly < 5 || lx < 5)
                c = scale(c, 1.1f);
            else if (ly >= ROW - 2)
                c = scale(c, 0.8f);
            put(image, x, y, c);
        }
    }
    return image;
}

Image paintWood()
{
    Image image(SIZE, SIZE);
    constexpr int PLANK = SIZE / 4;
    const Colour dark = {136, 88, 48};
    const Colour light = {198, 144, 88};
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int plank = x / PLANK;
            const int lx = x % PLANK;
            // Each plank has its own butt joint, staggered along the boards.
            const int joint = static_cast<int>(random01(plank, 0, 51) * SIZE);
            // Distance down from the joint, wrapped: with a joint at 200, y = 10 gives 66.
            const int ly = ((y - joint) % SIZE + SIZE) % SIZE;
            const float u = x / static_cast<float>(SIZE);
            const float v = y / static_cast<float>(SIZE);
            // A seed per plank keeps the grain from running on across neighbouring boards.
            const float warp = fractal(u, v, 2, 4, 52 + plank);
            const float grain = 0.5f + 0.5f * fsin((lx / static_cast<float>(PLANK) * 3.0f + warp * 3.0f) * TWO_PI);
            Colour c = mix(dark, light, 0.35f + 0.45f * grain + (random01(plank, 1, 53) - 0.5f) * 0.3f);
            c = scale(c, 1.0f + (random01(x, y, 54) - 0.5f) * 0.06f);
            if (lx < 2 || ly < 2)
                c = {70, 44, 26};
            else if (lx < 4)
                c = scale(c, 1.12f);
            // Two nails near each joint.
            for (int side = 0; side < 2; ++side) {
                const int nx = side == 0 ? 12 : PLANK - 12;
                const int dx = lx - nx;
                const int dy = ly - 8;
                // Nails come last so that they cover the grain. A squared radius of 5 fills a dot
                // of 21 texels.
                if (dx * dx + dy * dy <= 5)
                    c = {84, 80, 78};
            }
            put(image, x, y, c);
        }
    }
    return image;
}

Image paintMetal()
{
    Image image(SIZE, SIZE);
    constexpr int PLATE = SIZE / 2;
    const Colour steel = {84, 128, 172};
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int lx = x % PLATE;
            const int ly = y % PLATE;
            const float u = x / static_cast<float>(SIZE);
            const float v = y / static_cast<float>(SIZE);
            // Brushed along the plates.
            const float brush = valueNoise(u * 4.0f, v * 128.0f, 4, 128, 61) - 0.5f;
            // The brush noise has 4 cells across and 128 down, so its streaks are 64 texels wide
            // and 2 tall.
            Colour c = scale(steel, 1.0f + brush * 0.12f + (fractal(u, v, 4, 3, 62) - 0.5f) * 0.15f);
            const int edge = lx < ly ? lx : ly;
            const int farEdge = (PLATE - 1 - lx) < (PLATE - 1 - ly) ? PLATE - 1 - lx : PLATE - 1 - ly;
            // Ties go to the lit side, which splits the top right and bottom left corners along
            // their diagonals. Light falls from 1.28 to 1.18 over the six texels, while shadow
            // rises from 0.7 to 0.8.
            if (edge < 6 && edge <= farEdge)
                c = scale(c, 1.28f - edge * 0.02f);
            else if (farEdge < 6)
                c = scale(c, 0.7f + farEdge * 0.02f);
            // Rivets near the corners, lit from the top left.
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner number picks left or right and bit 1 top or bottom, so
                // corner 3 sits at (112, 112).
                const float cx = (corner & 1) ? PLATE - 16.0f : 16.0f;
                const float cy = (corner & 2) ? PLATE - 16.0f : 16.0f;
                const float dx = lx + 0.5f - cx;
                const float dy = ly + 0.5f - cy;
                // Measured from texel centres, so the rivet is symmetrical about its centre.
                // Inside 20 is the head; the ring out to 30 is darkened on the lower right only,
                // as its shadow.
                const float r2 = dx * dx + dy * dy;
                if (r2 < 20.0f)
                    c = scale({200, 214, 228}, 1.05f - (dx + dy) * 0.05f);
                else if (r2 < 30.0f && dx + dy > 0.0f)
                    c = scale(c, 0.7f);
            }
            put(image, x, y, c);
        }
    }
    return image;
}

} // namespace

bool generateLevelTextures(const std::string& dataDir)
{
    // Position in this table sets the file number, so paintRock makes Lev03.png. Reordering it
    // would swap textures in the level.
    Image (*const painters[])() = {paintGrass, paintTiles, paintRock, paintBrick, paintWood, paintMetal};
    for (int i = 0; i < 6; ++i) {
        const std::string path = dataDir + "/Levels/TestZone/Lev0" + std::to_string(i + 1) + ".png";
        // Each image is painted when its turn comes, and the first failed write stops the run,
        // leaving earlier files in place.
        if (!writePng(path, painters[i]()))
            return false;
    }
    return true;
}
