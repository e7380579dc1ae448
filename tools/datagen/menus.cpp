// The title's menu lists and the bitmap font they are drawn with. The font is
// drawn from our own stroke shapes with a round pen: white glyphs with a dark
// rim, so that text reads over the turning background as well as on black.
#include <cmath>
#include <utility>
#include <vector>

#include "assets/angles.h"
#include "assets/float_math.h"
#include "assets/mdf.h"
#include "datagen/datagen.h"
#include "datagen/image.h"

namespace {

constexpr int FONT_SIZE = 128;
constexpr int CELL = 21; // 21/128 of the texture, as the text drawing addresses it
constexpr int COLUMNS = 6;

// Glyph shapes live in a 10 by 14 box, y downward.
using Point = std::pair<float, float>;
using Stroke = std::vector<Point>;
using Glyph = std::vector<Stroke>;

Stroke line(std::initializer_list<float> coords)
{
    Stroke stroke;
    for (auto it = coords.begin(); it != coords.end(); it += 2)
        stroke.push_back({*it, *(it + 1)});
    return stroke;
}

// An elliptic arc from `start` to `end` degrees; 0 points right and 90 down.
Stroke arc(float cx, float cy, float rx, float ry, float start, float end)
{
    Stroke stroke;
    const int steps = static_cast<int>(std::fabs(end - start) / 10.0f) + 2;
    for (int i = 0; i <= steps; ++i) {
        const float angle = (start + (end - start) * i / steps) * PI / 180.0f;
        stroke.push_back({cx + rx * fcos(angle), cy + ry * fsin(angle)});
    }
    return stroke;
}

// Glyphs 1 to 26 (A to Z), then 27 to 36 (0 to 9).
std::vector<Glyph> glyphShapes()
{
    return {
        {line({0, 14, 5, 0, 10, 14}), line({2, 9.5f, 8, 9.5f})},                                            // A
        {line({0, 14, 0, 0, 5.5f, 0}), arc(5.5f, 3.5f, 3.5f, 3.5f, -90, 90), line({5.5f, 7, 0, 7}),
         arc(6, 10.5f, 3.8f, 3.5f, -90, 90), line({6, 14, 0, 14})},                                          // B
        {arc(5.5f, 7, 5, 7, -40, -320)},                                                                     // C
        {line({0, 0, 0, 14}), line({0, 0, 3.5f, 0}), arc(3.5f, 7, 6.5f, 7, -90, 90), line({3.5f, 14, 0, 14})}, // D
        {line({10, 0, 0, 0, 0, 14, 10, 14}), line({0, 7, 7, 7})},                                            // E
        {line({10, 0, 0, 0, 0, 14}), line({0, 7, 7, 7})},                                                    // F
        {arc(5, 7, 5, 7, -40, -360), line({10, 7, 5.5f, 7})},                                                // G
        {line({0, 0, 0, 14}), line({10, 0, 10, 14}), line({0, 7, 10, 7})},                                   // H
        {line({5, 0, 5, 14}), line({2, 0, 8, 0}), line({2, 14, 8, 14})},                                     // I
        {line({10, 0, 10, 9.5f}), arc(5, 9.5f, 5, 4.5f, 0, 180)},                                            // J
        {line({0, 0, 0, 14}), line({10, 0, 0, 8.5f}), line({3.5f, 5.5f, 10, 14})},                           // K
        {line({0, 0, 0, 14, 10, 14})},                                                                       // L
        {line({0, 14, 0, 0, 5, 9, 10, 0, 10, 14})},                                                          // M
        {line({0, 14, 0, 0, 10, 14, 10, 0})},                                                                // N
        {arc(5, 7, 5, 7, 0, 360)},                                                                           // O
        {line({0, 14, 0, 0, 5.5f, 0}), arc(5.5f, 4, 4.5f, 4, -90, 90), line({5.5f, 8, 0, 8})},              // P
        {arc(5, 7, 5, 7, 0, 360), line({6, 10, 10, 14})},                                                    // Q
        {line({0, 14, 0, 0, 5.5f, 0}), arc(5.5f, 4, 4.5f, 4, -90, 90), line({5.5f, 8, 0, 8}),
         line({5, 8, 10, 14})},                                                                              // R
        {arc(5, 3.6f, 4.6f, 3.6f, -30, -270), arc(5, 10.4f, 4.8f, 3.6f, -90, 150)},                         // S
        {line({0, 0, 10, 0}), line({5, 0, 5, 14})},                                                          // T
        {line({0, 0, 0, 9}), arc(5, 9, 5, 5, 180, 0), line({10, 9, 10, 0})},                                 // U
        {line({0, 0, 5, 14, 10, 0})},                                                                        // V
        {line({0, 0, 2.5f, 14, 5, 5, 7.5f, 14, 10, 0})},                                                     // W
        {line({0, 0, 10, 14}), line({10, 0, 0, 14})},                                                        // X
        {line({0, 0, 5, 7, 10, 0}), line({5, 7, 5, 14})},                                                    // Y
        {line({0, 0, 10, 0, 0, 14, 10, 14})},                                                                // Z
        {arc(5, 7, 4.5f, 7, 0, 360), line({7.8f, 2.5f, 2.2f, 11.5f})},                                       // 0
        {line({2, 3, 5.5f, 0, 5.5f, 14}), line({2, 14, 9, 14})},                                             // 1
        {arc(5, 4, 4.5f, 4, -165, 10), line({9.4f, 4.7f, 0, 14, 10, 14})},                                   // 2
        {arc(5, 3.6f, 4.5f, 3.6f, -150, 90), arc(5, 10.4f, 4.8f, 3.6f, -90, 150)},                          // 3
        {line({7, 14, 7, 0, 0, 10, 10, 10})},                                                                // 4
        {line({9.5f, 0, 1, 0, 0.5f, 6.2f, 3, 5.4f}), arc(5, 9.5f, 4.8f, 4.5f, -115, 150)},                  // 5
        {arc(5, 9.5f, 4.8f, 4.5f, 0, 360), arc(10, 9.5f, 9.8f, 9.5f, 180, 260)},                            // 6
        {line({0, 0, 10, 0, 3.5f, 14})},                                                                     // 7
        {arc(5, 3.6f, 4.2f, 3.6f, 0, 360), arc(5, 10.3f, 4.8f, 3.7f, 0, 360)},                              // 8
        {arc(5, 4.5f, 4.8f, 4.5f, 0, 360), arc(0, 4.5f, 9.8f, 9.5f, 0, 80)},                                // 9
    };
}

float segmentDistance(Point p, Point a, Point b)
{
    const float ex = b.first - a.first;
    const float ey = b.second - a.second;
    const float length2 = ex * ex + ey * ey;
    float t = length2 > 0.0f ? ((p.first - a.first) * ex + (p.second - a.second) * ey) / length2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float dx = p.first - (a.first + t * ex);
    const float dy = p.second - (a.second + t * ey);
    return std::sqrt(dx * dx + dy * dy);
}

float glyphDistance(const Glyph& glyph, Point p)
{
    float best = 1e9f;
    for (const Stroke& stroke : glyph) {
        if (stroke.size() == 1)
            best = std::fmin(best, segmentDistance(p, stroke[0], stroke[0]));
        for (size_t i = 0; i + 1 < stroke.size(); ++i)
            best = std::fmin(best, segmentDistance(p, stroke[i], stroke[i + 1]));
    }
    return best;
}

// Draws one glyph into its cell with 4 x 4 samples per texel. The shape is
// scaled into the middle of the cell, so the outer rows and columns of each
// cell stay clear and filtering never pulls in a neighbour.
void drawGlyph(Image& font, const Glyph& glyph, int cellX, int cellY)
{
    constexpr float SCALE = 0.88f;
    constexpr float PEN = 1.4f;     // texels
    constexpr float OUTLINE = 0.9f; // texels beyond the pen
    constexpr int SAMPLES = 4;
    const float offsetX = (CELL - 10.0f * SCALE) * 0.5f;
    const float offsetY = (CELL - 14.0f * SCALE) * 0.5f;
    for (int y = 0; y < CELL; ++y) {
        for (int x = 0; x < CELL; ++x) {
            float fill = 0.0f;
            float rim = 0.0f;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float px = x + (sx + 0.5f) / SAMPLES;
                    const float py = y + (sy + 0.5f) / SAMPLES;
                    const float d = glyphDistance(glyph, {(px - offsetX) / SCALE, (py - offsetY) / SCALE}) * SCALE;
                    fill += d <= PEN ? 1.0f : 0.0f;
                    rim += d <= PEN + OUTLINE ? 1.0f : 0.0f;
                }
            }
            fill /= SAMPLES * SAMPLES;
            rim /= SAMPLES * SAMPLES;
            const float alpha = fill + (rim - fill) * 0.75f;
            const float white = alpha > 0.0f ? fill / alpha : 0.0f;
            const uint8_t level = static_cast<uint8_t>(white * 255.0f + 0.5f);
            font.set(cellX + x, cellY + y, level, level, level, static_cast<uint8_t>(alpha * 255.0f + 0.5f));
        }
    }
}

// Glyph 37, the value mark, lies in a seventh row past the bottom edge. The
// font is drawn with its vertical wrap clamped, so the mark shows texel rows
// 126 and 127 of its column stretched down the whole quad: a bar profile
// drawn there reads as a bold "|".
void drawMark(Image& font)
{
    const uint8_t profile[CELL][2] = {
        {0, 0},   {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},   {0, 90},
        {0, 190}, {255, 255}, {255, 255}, {255, 255}, {255, 255}, {255, 255}, {0, 190},
        {0, 90},  {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},   {0, 0},
    };
    for (int row = FONT_SIZE - 2; row < FONT_SIZE; ++row)
        for (int x = 0; x < CELL; ++x)
            font.set(x, row, profile[x][0], profile[x][0], profile[x][0], profile[x][1]);
}

Image drawFont()
{
    Image font(FONT_SIZE, FONT_SIZE);
    const std::vector<Glyph> shapes = glyphShapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        const int g = static_cast<int>(i) + 1;
        drawGlyph(font, shapes[i], ((g - 1) % COLUMNS) * CELL, ((g - 1) / COLUMNS) * CELL);
    }
    drawMark(font);
    return font;
}

std::vector<MdfEntry> characterEntries()
{
    return {{"KIVRA", false}, {"DRAVIK", false}, {"ORLEN", false}, {"MIPSY", false}, {"TOBBER", false}};
}

// Zone headers are flagged, so the list shows the zone of the chosen act.
std::vector<MdfEntry> zoneEntries()
{
    std::vector<MdfEntry> entries = {{"TEST ZONE", true}, {"ACT 1", false}};
    const char* zones[] = {"MEADOW ZONE", "CORAL COAST ZONE", "CLOCKWORK CITY ZONE", "FROSTPEAK ZONE", "EMBER CAVERN ZONE",
                           "SKY RUINS ZONE"};
    for (const char* zone : zones) {
        entries.push_back({zone, true});
        for (int act = 1; act <= 3; ++act)
            entries.push_back({"ACT " + std::to_string(act), false});
    }
    return entries;
}

} // namespace

bool generateMenus(const std::string& dataDir)
{
    return writePng(dataDir + "/Title/MText.png", drawFont()) &&
           writeDataFile(dataDir + "/Title/Characters.mdf", writeMdf(characterEntries(), false)) &&
           writeDataFile(dataDir + "/Title/Zones.mdf", writeMdf(zoneEntries(), true));
}
