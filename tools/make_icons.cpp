// Writes the desktop icons, the title's logo letter "Z" with a small "3D"
// over the sky and the sea, as PNG files at the sizes desktops look for:
// ICON_DIR/hicolor/NxN/apps/NAME.png. They are not game data and go
// outside Data/, which stays as make_data writes it. The output is the same
// bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datagen/image.h"
#include "datagen/logo_letters.h"
#include "datagen/paint.h"

namespace {

const char* const USAGE =
    "usage: make_icons ICON_DIR NAME\n"
    "\n"
    "Draws the game's icon at 16, 22, 24, 32, 48, 64, 128 and 256 pixels into\n"
    "ICON_DIR/hicolor/NxN/apps/NAME.png. Exit status 0, or 1 when a file\n"
    "cannot be written, 2 for a wrong command line.\n";

constexpr int SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Below this size the "3D" would be a smudge: the "Z" stands alone.
constexpr int NUMBER_MIN_SIZE = 32;

// One letter as drawn: its quads in pixels (y down), the rim grown round
// them, and the extent its paint spans.
struct DrawnLetter {
    std::vector<Quad2> faces;
    std::vector<Quad2> rims;
    float left, right, top, bottom;
    bool number;
};

// The letter c, `height` pixels tall with its lower left corner at (x, y).
DrawnLetter placeLetter(char c, float x, float y, float height, bool number)
{
    const Letter shape = letter(c);
    DrawnLetter drawn{{}, {}, x, x + shape.width * height, y - height, y, number};
    for (const Quad2& q : shape.quads) {
        Quad2 face = q;
        Quad2 rim = grown(q, 0.08f);
        for (int i = 0; i < 4; ++i) {
            face.x[i] = x + q.x[i] * height;
            face.y[i] = y - q.y[i] * height;
            rim.x[i] = x + rim.x[i] * height;
            rim.y[i] = y - rim.y[i] * height;
        }
        drawn.faces.push_back(face);
        drawn.rims.push_back(rim);
    }
    return drawn;
}

bool insideQuad(const Quad2& q, float x, float y)
{
    bool anyPositive = false;
    bool anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const float cross = (q.x[j] - q.x[i]) * (y - q.y[i]) - (q.y[j] - q.y[i]) * (x - q.x[i]);
        anyPositive = anyPositive || cross > 0.0f;
        anyNegative = anyNegative || cross < 0.0f;
    }
    return !(anyPositive && anyNegative);
}

bool insideAny(const std::vector<Quad2>& quads, float x, float y)
{
    for (const Quad2& q : quads) {
        if (insideQuad(q, x, y))
            return true;
    }
    return false;
}

// The rounded square behind the letters: the title's sky over its sea. No
// colour (alpha 0) outside it.
Color background(int size, float x, float y)
{
    const float margin = static_cast<float>(size) / 32.0f;
    const float radius = static_cast<float>(size) * 0.18f;
    const float low = margin + radius;
    const float high = static_cast<float>(size) - margin - radius;
    const float dx = std::max({low - x, x - high, 0.0f});
    const float dy = std::max({low - y, y - high, 0.0f});
    if (dx * dx + dy * dy > radius * radius)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float t = (y - margin) / (static_cast<float>(size) - 2.0f * margin);
    constexpr float HORIZON = 0.74f;
    if (t < HORIZON)
        return mix(rgb(38, 86, 196), rgb(150, 196, 240), smoothstep(0.0f, HORIZON, t));
    return mix(rgb(72, 150, 196), rgb(16, 60, 120), smoothstep(HORIZON, 1.0f, t));
}

// The topmost colour at a point: a letter's face, its rim, or the background.
Color colourAt(const std::vector<DrawnLetter>& letters, int size, float x, float y)
{
    for (const DrawnLetter& l : letters) {
        if (!insideAny(l.faces, x, y))
            continue;
        const float s = clamp01((x - l.left) / (l.right - l.left));
        const float t = clamp01((y - l.top) / (l.bottom - l.top));
        return l.number ? logoNumberColor(s, t) : logoWordColor(s, t);
    }
    for (const DrawnLetter& l : letters) {
        if (insideAny(l.rims, x, y))
            return logoRimColor(clamp01((y - l.top) / (l.bottom - l.top)));
    }
    return background(size, x, y);
}

Image drawIcon(int size)
{
    const float side = static_cast<float>(size);
    std::vector<DrawnLetter> letters;
    const bool withNumber = size >= NUMBER_MIN_SIZE;
    // "3D" first, so that it lies over the "Z" where they meet.
    if (withNumber) {
        const float height = side * 0.3f;
        const float right = side * 0.9f;
        const float gap = 0.16f * height;
        const float width3 = letter('3').width * height;
        const float widthD = letter('D').width * height;
        const float left = right - width3 - gap - widthD;
        letters.push_back(placeLetter('3', left, side * 0.9f, height, true));
        letters.push_back(placeLetter('D', left + width3 + gap, side * 0.9f, height, true));
    }
    const float height = side * (withNumber ? 0.6f : 0.68f);
    const float width = letter('Z').width * height;
    const float left = withNumber ? side * 0.14f : (side - width) * 0.5f;
    const float bottom = withNumber ? side * 0.72f : (side + height) * 0.5f;
    letters.push_back(placeLetter('Z', left, bottom, height, false));

    // Each pixel averages a grid of samples, weighted by their alpha.
    const int grid = size <= 64 ? 8 : 4;
    Image image(size, size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Color sum{0.0f, 0.0f, 0.0f, 0.0f};
            for (int j = 0; j < grid; ++j) {
                for (int i = 0; i < grid; ++i) {
                    const float x = static_cast<float>(px) + (static_cast<float>(i) + 0.5f) / static_cast<float>(grid);
                    const float y = static_cast<float>(py) + (static_cast<float>(j) + 0.5f) / static_cast<float>(grid);
                    const Color c = colourAt(letters, size, x, y);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            const float alpha = sum.a / static_cast<float>(grid * grid);
            if (sum.a > 0.0f)
                setPixel(image, px, py, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, alpha});
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const std::string iconDir = argv[1];
    const std::string name = argv[2];
    for (int size : SIZES) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        if (!writePng(iconDir + "/hicolor/" + folder + "/apps/" + name + ".png", drawIcon(size)))
            return 1;
    }
    std::printf("make_icons: wrote %zu sizes of %s into %s/hicolor\n", std::size(SIZES), name.c_str(), iconDir.c_str());
    return 0;
}
