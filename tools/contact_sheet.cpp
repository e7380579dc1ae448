// Draws one PNG that shows every texture of a Data folder, labelled with the
// game's own font, and two views of the level from above: its heights and its
// textured surface with the fixed objects marked.
//   contact_sheet <DataDir> <output.png>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/image_decode.h"
#include "assets/lmf.h"
#include "assets/png_write.h"

namespace {

// An 8-bit RGBA image, stored row by row from the top without padding. A width of 0 means that
// nothing was loaded, and the drawing code tests for that.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    // No bounds check, so callers clamp or test first. In a picture 100 wide, (3, 2) is byte (2 *
    // 100 + 3) * 4 = 812.
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Channels run from 0 to 255 as floats, so shading can scale them without rounding at each step.
// blend clamps them when they are stored.
struct Rgb {
    float r, g, b;
};

// Writes to out only on success. A failed load therefore leaves a new Picture at zero size, which
// later code takes as missing.
bool loadPicture(const std::string& path, Picture& out)
{
    std::vector<uint8_t> bytes;
    std::string error;
    RgbaImage image;
    if (!readFileBytes(path, bytes, error) || !decodeRgbaImage(bytes.data(), bytes.size(), image))
        return false;
    out.width = image.width;
    out.height = image.height;
    out.rgba = std::move(image.pixels);
    return true;
}

// Mixes a colour into one sheet pixel. Points outside the sheet are ignored, so callers may draw
// across its edge. alpha is not clamped and must lie between 0 and 1: a channel at 100 mixed with
// 200 at 0.5 becomes 150. The result is opaque.
void blend(Picture& sheet, int x, int y, Rgb c, float alpha)
{
    if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height)
        return;
    uint8_t* p = sheet.at(x, y);
    p[0] = static_cast<uint8_t>(p[0] + (std::clamp(c.r, 0.0f, 255.0f) - p[0]) * alpha);
    p[1] = static_cast<uint8_t>(p[1] + (std::clamp(c.g, 0.0f, 255.0f) - p[1]) * alpha);
    p[2] = static_cast<uint8_t>(p[2] + (std::clamp(c.b, 0.0f, 255.0f) - p[2]) * alpha);
    p[3] = 255;
}

Rgb sampleWrapped(const Picture& picture, float u, float v)
{
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again. With width 64, u = -0.25 gives -16 and then column 48. The picture
    // must not be empty, since its size is the divisor.
    const int x = ((static_cast<int>(std::floor(u * picture.width)) % picture.width) + picture.width) % picture.width;
    const int y = ((static_cast<int>(std::floor(v * picture.height)) % picture.height) + picture.height) % picture.height;
    const uint8_t* p = picture.at(x, y);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

// A picture scaled to fit a square, over a checkerboard that shows its alpha.
void drawPicture(Picture& sheet, const Picture& picture, int left, int top, int box)
{
    // The longer side fills the box and the other keeps its proportion: 512 by 128 in a box of 256
    // becomes 256 by 64, set against the top left corner.
    const float factor = static_cast<float>(box) / std::max(picture.width, picture.height);
    const int w = static_cast<int>(picture.width * factor);
    const int h = static_cast<int>(picture.height * factor);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            // The opaque square goes down first, then the picture's pixel is mixed over it by its
            // own alpha. Reversing the two would hide the picture.
            blend(sheet, left + x, top + y, light ? Rgb{200, 200, 200} : Rgb{150, 150, 150}, 1.0f);
            // Takes the nearest source pixel. The clamp guards against rounding in the division
            // that could step past the last column or row.
            const uint8_t* p = picture.at(std::min(picture.width - 1, static_cast<int>(x / factor)),
                                          std::min(picture.height - 1, static_cast<int>(y / factor)));
            blend(sheet, left + x, top + y, {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])},
                  p[3] / 255.0f);
        }
    }
}

// Text in the game's font (capitals, digits and spaces), glyphs `size`
// pixels high.
void drawLabel(Picture& sheet, const Picture& font, const std::string& text, int left, int top, int size)
{
    if (font.width == 0)
        return;
    // The font image holds six square cells to a row, each 21/128 of its width: 21 pixels in an
    // image 128 wide, 42 in one 256 wide.
    const float cell = font.width * 21.0f / 128.0f;
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        // Glyphs count from 1: A to Z are 1 to 26, and 0 to 9 are 27 to 36. Other characters stay
        // 0 and draw nothing, but still take up their place because positions come from k.
        int glyph = 0;
        if (c >= 'A' && c <= 'Z')
            glyph = c - 'A' + 1;
        else if (c >= '0' && c <= '9')
            glyph = c - '0' + 27;
        if (glyph == 0)
            continue;
        // H is glyph 8, so index 7 puts it in column 1 of row 1, counting both from 0.
        const float cellX = ((glyph - 1) % 6) * cell;
        const float cellY = ((glyph - 1) / 6) * cell;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int fx = static_cast<int>(cellX + (x + 0.5f) * cell / size);
                const int fy = static_cast<int>(cellY + (y + 0.5f) * cell / size);
                const uint8_t* p = font.at(std::min(fx, font.width - 1), std::min(fy, font.height - 1));
                // Letters advance by three quarters of their size, 12 pixels at size 16.
                // Neighbouring cells overlap by 4, and mixing by alpha keeps the clear edge of one
                // from wiping out the other.
                blend(sheet, left + static_cast<int>(k) * (size * 3 / 4) + x, top + y,
                      {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}, p[3] / 255.0f);
            }
        }
    }
}

std::string labelFor(const std::filesystem::path& path, const Picture& picture)
{
    std::string label;
    // The font has capitals only, so the name is raised to upper case. The cast to unsigned char
    // is needed because toupper is undefined for negative values other than EOF.
    for (char c : path.stem().string())
        label.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return label + " " + std::to_string(picture.width) + "X" + std::to_string(picture.height);
}

// What is seen at one pixel from above. The very low height lets the first triangle win, and a
// layer of -1 marks a pixel that no triangle covered.
struct TopSample {
    float height = -1e9f;
    int layer = -1;
    float u = 0.0f, v = 0.0f, ny = 1.0f;
};

// Rasterises every triangle seen from above, keeping the highest surface.
std::vector<TopSample> viewFromAbove(const LmfLevel& level, int size)
{
    std::vector<TopSample> samples(static_cast<size_t>(size) * size);
    const float extentX = level.cellsX * 50.0f;
    const float extentZ = level.cellsZ * 50.0f;
    // One scale serves both axes so that shapes are not stretched. A level of 8 by 8 cells is 400
    // units wide, which gives 1.46 pixels per unit at size 584.
    const float perUnit = size / std::max(extentX, extentZ);
    for (size_t record = 0; record < level.meshes.size(); ++record) {
        const LmfMesh& mesh = level.meshes[record];
        // Records repeat through the layers in order, so with 10 layers record 23 belongs to layer
        // 3.
        const int layer = static_cast<int>(record % level.layerCount);
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const ModelVertex* v[3] = {&mesh.vertices[mesh.indices[t]], &mesh.vertices[mesh.indices[t + 1]],
                                       &mesh.vertices[mesh.indices[t + 2]]};
            float px[3], pz[3];
            for (int i = 0; i < 3; ++i) {
                px[i] = (v[i]->position[0] - level.originX) * perUnit;
                // North (+z) at the top of the picture.
                pz[i] = size - (v[i]->position[2] - level.originZ) * perUnit;
            }
            // Twice the signed area. Its sign follows the winding, and dividing the weights by it
            // makes them positive inside either way, so both sides of a triangle are drawn.
            // Edge-on triangles are skipped because the division would blow up.
            const float area = (px[1] - px[0]) * (pz[2] - pz[0]) - (px[2] - px[0]) * (pz[1] - pz[0]);
            if (std::fabs(area) < 1e-6f)
                continue;
            // The bounding box is cut to the picture, which keeps each sample index below in
            // range.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({px[0], px[1], px[2]}))));
            const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({px[0], px[1], px[2]}))));
            const int z0 = std::max(0, static_cast<int>(std::floor(std::min({pz[0], pz[1], pz[2]}))));
            const int z1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({pz[0], pz[1], pz[2]}))));
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    const float sx = x + 0.5f;
                    const float sz = z + 0.5f;
                    // Each weight is the share of the triangle opposite its corner, measured at
                    // the pixel's centre. The three add up to 1, so the third needs no cross
                    // product.
                    const float w0 = ((px[1] - sx) * (pz[2] - sz) - (px[2] - sx) * (pz[1] - sz)) / area;
                    const float w1 = ((px[2] - sx) * (pz[0] - sz) - (px[0] - sx) * (pz[2] - sz)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    // The small tolerance keeps rounding from leaving pinholes along edges that
                    // two triangles share.
                    if (w0 < -1e-4f || w1 < -1e-4f || w2 < -1e-4f)
                        continue;
                    const float height = w0 * v[0]->position[1] + w1 * v[1]->position[1] + w2 * v[2]->position[1];
                    TopSample& sample = samples[static_cast<size_t>(z) * size + x];
                    // Only a strictly lower surface is rejected, so at equal heights the later
                    // triangle wins.
                    if (height < sample.height)
                        continue;
                    sample.height = height;
                    sample.layer = layer;
                    sample.u = w0 * v[0]->texCoord[0] + w1 * v[1]->texCoord[0] + w2 * v[2]->texCoord[0];
                    sample.v = w0 * v[0]->texCoord[1] + w1 * v[1]->texCoord[1] + w2 * v[2]->texCoord[1];
                    sample.ny = w0 * v[0]->normal[1] + w1 * v[1]->normal[1] + w2 * v[2]->normal[1];
                }
            }
        }
    }
    return samples;
}

Rgb heightColour(float height)
{
    const float stops[] = {0.0f, 10.0f, 30.0f, 60.0f, 100.0f};
    const Rgb colours[] = {{52, 112, 70}, {120, 176, 80}, {232, 210, 96}, {212, 112, 56}, {250, 250, 250}};
    // Heights outside 0 to 100 take the end colours. Between stops the colours are mixed: 20 lies
    // halfway from 10 to 30 and gives 176, 193, 88.
    if (height <= stops[0])
        return colours[0];
    for (int i = 1; i < 5; ++i) {
        if (height <= stops[i]) {
            const float t = (height - stops[i - 1]) / (stops[i] - stops[i - 1]);
            return {colours[i - 1].r + (colours[i].r - colours[i - 1].r) * t,
                    colours[i - 1].g + (colours[i].g - colours[i - 1].g) * t,
                    colours[i - 1].b + (colours[i].b - colours[i - 1].b) * t};
        }
    }
    return colours[4];
}

void drawLevelViews(Picture& sheet, const LmfLevel& level, const std::vector<Picture>& layerTextures, int left,
                    int top, int size)
{
    // Both views come from this one set of samples: heights on the left, the textured surface 16
    // pixels to the right of it.
    const std::vector<TopSample> samples = viewFromAbove(level, size);
    const float unitsPerPixel = level.cellsX * 50.0f / size;
    for (int z = 0; z < size; ++z) {
        for (int x = 0; x < size; ++x) {
            const TopSample& s = samples[static_cast<size_t>(z) * size + x];
            if (s.layer < 0)
                continue;
            // Light from straight above: a flat floor gets 1.0, a vertical wall 0.625 and a
            // surface facing down 0.25.
            const float shade = s.ny * 0.375f + 0.625f;
            // Heights with contour lines every 10 units and the cell grid.
            Rgb c = heightColour(s.height);
            // In the last column and row the neighbour is the pixel itself, so no contour arises
            // there. A neighbour without a surface has a height of -1e9, which draws an outline
            // around holes.
            const TopSample& right = samples[static_cast<size_t>(z) * size + std::min(x + 1, size - 1)];
            const TopSample& below = samples[static_cast<size_t>(std::min(z + 1, size - 1)) * size + x];
            // Contours at 5, 15, 25...: off the round heights that platforms use.
            auto band = [](float h) { return std::floor((h - 5.0f) / 10.0f); };
            // A line appears where two neighbours fall in different bands: 14 and 16 are in bands
            // 0 and 1, while 9 and 11 are both in band 0.
            const bool contour = band(s.height) != band(right.height) || band(s.height) != band(below.height);
            const bool grid = static_cast<int>(x * unitsPerPixel) % 50 == 0 || static_cast<int>(z * unitsPerPixel) % 50 == 0;
            // The factors multiply, so a contour on a grid line is darkened to about 0.47 before
            // shading.
            const float dim = (contour ? 0.55f : 1.0f) * (grid ? 0.85f : 1.0f) * shade;
            blend(sheet, left + x, top + z, {c.r * dim, c.g * dim, c.b * dim}, 1.0f);

            // Magenta stands out where the layer's texture could not be loaded.
            Rgb t = {255, 0, 255};
            const int texture = level.layerTexture[s.layer];
            if (texture < static_cast<int>(layerTextures.size()) && layerTextures[texture].width > 0)
                t = sampleWrapped(layerTextures[texture], s.u, s.v);
            blend(sheet, left + size + 16 + x, top + z, {t.r * shade, t.g * shade, t.b * shade}, 1.0f);
        }
    }
    // The fixed objects and the start, on the textured view.
    const float perUnit = size / (level.cellsX * 50.0f);
    // Takes level coordinates and draws a filled disc. z is subtracted because north is at the
    // top, as in viewFromAbove. blend cuts at the edge of the sheet, not of the view.
    auto mark = [&](float wx, float wz, Rgb c, int radius) {
        const int cx = left + size + 16 + static_cast<int>((wx - level.originX) * perUnit);
        const int cz = top + size - static_cast<int>((wz - level.originZ) * perUnit);
        for (int dz = -radius; dz <= radius; ++dz)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dz * dz <= radius * radius)
                    blend(sheet, cx + dx, cz + dz, c, 1.0f);
    };
    // A row of six from x = -10 to -50 at z = -20, then four at x = -50 from z = 20 to 44.
    for (int i = 0; i < 6; ++i)
        mark(-8.0f * i - 10.0f, -20.0f, {255, 220, 0}, 2);
    for (int i = 0; i < 4; ++i)
        mark(-50.0f, 8.0f * i + 20.0f, {255, 220, 0}, 2);
    mark(-80.0f, 50.0f, {230, 30, 30}, 3);
    mark(0.0f, 0.0f, {255, 255, 255}, 3);
}

// A perspective view of the level from a high corner, drawn with the game's
// culling: a triangle shows only from the side its cross product points to.
void drawPerspective(Picture& sheet, const LmfLevel& level, const std::vector<Picture>& layerTextures, int left,
                     int top, int width, int height, const float eye[3], const float target[3])
{
    // Divides by the length, so the vector must not be zero: eye and target have to be different
    // points.
    auto normalise = [](float v[3]) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    };
    float forward[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    normalise(forward);
    // Left-handed with y up: right = up x forward, up = forward x right.
    float right[3] = {forward[2], 0.0f, -forward[0]};
    // Looking straight up or down would leave this vector with no length, so eye and target must
    // also differ in x or z.
    normalise(right);
    const float up[3] = {forward[1] * right[2] - forward[2] * right[1], forward[2] * right[0] - forward[0] * right[2],
                         forward[0] * right[1] - forward[1] * right[0]};
    // With a focal length of 0.8 widths the view spans about 64 degrees from side to side.
    const float focal = width * 0.8f;

    // The sky is painted first and grows lighter towards the bottom. Triangles then cover it where
    // they are seen.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            blend(sheet, left + x, top + y, {150.0f + 60.0f * y / height, 190.0f + 40.0f * y / height, 235.0f}, 1.0f);
    // Nearest distance so far for each pixel, measured along forward. The huge start value lets
    // the first surface through.
    std::vector<float> depth(static_cast<size_t>(width) * height, 1e30f);

    for (size_t record = 0; record < level.meshes.size(); ++record) {
        const LmfMesh& mesh = level.meshes[record];
        const Picture& texture = layerTextures[level.layerTexture[record % level.layerCount]];
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const ModelVertex* v[3] = {&mesh.vertices[mesh.indices[t]], &mesh.vertices[mesh.indices[t + 1]],
                                       &mesh.vertices[mesh.indices[t + 2]]};
            const float* a = v[0]->position;
            const float e[3] = {v[1]->position[0] - a[0], v[1]->position[1] - a[1], v[1]->position[2] - a[2]};
            const float f[3] = {v[2]->position[0] - a[0], v[2]->position[1] - a[1], v[2]->position[2] - a[2]};
            // The cross product of two edges, which gives the side the triangle faces. If the eye
            // is not on that side, the product below is zero or negative and the triangle is
            // skipped.
            const float n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
            if (n[0] * (eye[0] - a[0]) + n[1] * (eye[1] - a[1]) + n[2] * (eye[2] - a[2]) <= 0.0f)
                continue;
            float sx[3], sy[3], iz[3];
            bool behind = false;
            for (int i = 0; i < 3; ++i) {
                const float d[3] = {v[i]->position[0] - eye[0], v[i]->position[1] - eye[1], v[i]->position[2] - eye[2]};
                const float ex = d[0] * right[0] + d[1] * right[1] + d[2] * right[2];
                const float ey = d[0] * up[0] + d[1] * up[1] + d[2] * up[2];
                const float ez = d[0] * forward[0] + d[1] * forward[1] + d[2] * forward[2];
                // There is no clipping: one corner less than 1 unit ahead of the eye drops the
                // whole triangle. The projected values of such a corner may be meaningless, but
                // they are not used.
                behind = behind || ez < 1.0f;
                // The inverse of the distance is kept because, unlike the distance, it changes
                // linearly across the screen.
                iz[i] = 1.0f / ez;
                sx[i] = width * 0.5f + ex * iz[i] * focal;
                sy[i] = height * 0.5f - ey * iz[i] * focal;
            }
            if (behind)
                continue;
            const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
            if (std::fabs(area) < 1e-6f)
                continue;
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
            const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f;
                    const float py = y + 0.5f;
                    const float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                    const float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                        continue;
                    // Halfway on screen between corners at distances 10 and 20, the inverse is
                    // 0.075 and the distance 13.3, not 15.
                    const float inverseDepth = w0 * iz[0] + w1 * iz[1] + w2 * iz[2];
                    float& stored = depth[static_cast<size_t>(y) * width + x];
                    // At equal distance the earlier triangle stays, the opposite of the rule in
                    // viewFromAbove.
                    if (1.0f / inverseDepth >= stored)
                        continue;
                    stored = 1.0f / inverseDepth;
                    // Interpolates a corner value divided by distance, then undoes the division.
                    // Plain weights would make textures slide on slanted surfaces. In the example
                    // above, values 0 and 1 give 0.33 at the halfway point.
                    auto perspective = [&](float q0, float q1, float q2) {
                        return (w0 * q0 * iz[0] + w1 * q1 * iz[1] + w2 * q2 * iz[2]) / inverseDepth;
                    };
                    const float u = perspective(v[0]->texCoord[0], v[1]->texCoord[0], v[2]->texCoord[0]);
                    const float tv = perspective(v[0]->texCoord[1], v[1]->texCoord[1], v[2]->texCoord[1]);
                    const float shade = perspective(v[0]->normal[1], v[1]->normal[1], v[2]->normal[1]) * 0.375f + 0.625f;
                    Rgb c = texture.width > 0 ? sampleWrapped(texture, u, tv) : Rgb{255, 0, 255};
                    blend(sheet, left + x, top + y, {c.r * shade, c.g * shade, c.b * shade}, 1.0f);
                }
            }
        }
    }
}

} // namespace

// Returns 2 for wrong arguments and 1 when the PNG cannot be written. A texture or level that
// fails to load is only reported, and the sheet is still written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: contact_sheet <DataDir> <output.png>\n");
        return 2;
    }
    const std::filesystem::path dataDir = argv[1];
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // With an error code, a folder that cannot be opened or advanced ends the scan instead of
    // throwing, and the paths found so far are used.
    for (auto it = std::filesystem::recursive_directory_iterator(dataDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".png")
            paths.push_back(it->path());
    // Directory order is unspecified, so sorting gives each texture the same slot from run to run.
    std::sort(paths.begin(), paths.end());

    Picture font;
    // The result is not checked: without the font, drawLabel returns at once and the sheet has no
    // labels.
    loadPicture((dataDir / "Title/MText.png").string(), font);

    constexpr int COLUMNS = 4;
    constexpr int BOX = 256;
    constexpr int SLOT_W = 300;
    constexpr int SLOT_H = 300;
    constexpr int VIEW = 584;
    // Rounds up so that a part-filled row gets its space: 9 textures need 3 rows, 8 need 2.
    const int rows = (static_cast<int>(paths.size()) + COLUMNS - 1) / COLUMNS;
    constexpr int PERSPECTIVE_H = 560;
    // The sheet is 1232 pixels wide, enough for two views of 584 with their margins. The final 216
    // covers the gaps and labels between the views, so a change to the spacing below must be
    // matched here.
    Picture sheet(COLUMNS * SLOT_W + 32, rows * SLOT_H + VIEW + 3 * PERSPECTIVE_H + 216);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = 38;
        sheet.rgba[i + 1] = 42;
        sheet.rgba[i + 2] = 52;
        sheet.rgba[i + 3] = 255;
    }

    for (size_t i = 0; i < paths.size(); ++i) {
        Picture picture;
        // Centres the box in its slot: 22 pixels on each side, so the first picture starts at 38
        // and the second at 338.
        const int left = 16 + static_cast<int>(i % COLUMNS) * SLOT_W + (SLOT_W - BOX) / 2;
        const int top = 16 + static_cast<int>(i / COLUMNS) * SLOT_H;
        // The slot stays empty and the following pictures keep their places. The count printed at
        // the end still includes this file.
        if (!loadPicture(paths[i].string(), picture)) {
            std::fprintf(stderr, "%s: cannot be decoded\n", paths[i].string().c_str());
            continue;
        }
        drawPicture(sheet, picture, left, top, BOX);
        drawLabel(sheet, font, labelFor(paths[i], picture), left, top + BOX + 6, 16);
    }

    const int viewTop = 16 + rows * SLOT_H + 28;
    const std::filesystem::path levelPath = dataDir / "Levels/TestZone/Act1.lmf";
    std::vector<uint8_t> bytes;
    // If the file cannot be opened, bytes stays empty and the outcome is left to readLmf below.
    if (std::FILE* file = std::fopen(levelPath.string().c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    LmfLevel level;
    std::string message;
    // The cell count is tested as well because drawLevelViews divides by the level's width.
    if (readLmf(bytes.data(), bytes.size(), "Act1.lmf", level, message) && level.cellsX > 0) {
        std::vector<Picture> layerTextures(10);
        // Loads Lev01.png to Lev10.png, with a leading zero up to 9. A file that fails to load
        // leaves an empty picture in its slot, which keeps the numbering and shows as magenta.
        for (int i = 0; i < 10; ++i)
            loadPicture((dataDir / ("Levels/TestZone/Lev" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + ".png"))
                            .string(),
                        layerTextures[i]);
        drawLabel(sheet, font, "LEVEL HEIGHTS", 16, viewTop - 22, 16);
        drawLabel(sheet, font, "LEVEL FROM ABOVE", 16 + VIEW + 16, viewTop - 22, 16);
        drawLevelViews(sheet, level, layerTextures, 16, viewTop, VIEW);
        const int perspectiveTop = viewTop + VIEW + 40;
        // Eye and target points in level units, paired by index with the titles below. West is -x
        // and south is -z.
        const float eyes[3][3] = {{-330.0f, 230.0f, -470.0f}, {420.0f, 200.0f, 520.0f}, {0.0f, 30.0f, -80.0f}};
        const float targets[3][3] = {{20.0f, 0.0f, 40.0f}, {-20.0f, 0.0f, -40.0f}, {0.0f, 12.0f, 60.0f}};
        const char* titles[3] = {"FROM THE SOUTH WEST", "FROM THE NORTH EAST", "FROM BEHIND THE START"};
        for (int i = 0; i < 3; ++i) {
            // Panels lie 600 pixels apart, 560 for the view and 40 for the gap that holds the next
            // label.
            const int panelTop = perspectiveTop + i * (PERSPECTIVE_H + 40);
            drawLabel(sheet, font, titles[i], 16, panelTop - 22, 16);
            drawPerspective(sheet, level, layerTextures, 16, panelTop, sheet.width - 32, PERSPECTIVE_H, eyes[i], targets[i]);
        }
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }

    std::string writeError;
    if (!writePngFile(argv[2], sheet.rgba.data(), sheet.rgba.size(), sheet.width, sheet.height, 4, writeError)) {
        std::fprintf(stderr, "%s\n", writeError.c_str());
        return 1;
    }
    std::printf("contact_sheet: %zu textures and the level into %s\n", paths.size(), argv[2]);
    return 0;
}
