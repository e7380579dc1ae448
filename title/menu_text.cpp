/*
 * Turns glyph numbers into textured quads and draws them, as single texts or as menu lists. The
 * list drawers ask fixedListRow or scrollingListRow for each entry's place and look, and drawRow
 * passes that to the matching text drawer. All text drawers build into the one textMesh, so each
 * text has to be submitted before the next is built. Positions are in layout units with y
 * downward, centred on (160, 120), and buildTextMesh converts them to screen coordinates with y
 * upward.
 */
#include "title/menu_text.h"

#include <algorithm>
#include <cstring>

#include "app/settings.h"
#include "render/mesh.h"

namespace {

constexpr int32_t LAYOUT_CENTRE_X = 160;
constexpr int32_t LAYOUT_CENTRE_Y = 120;
constexpr int32_t DEFAULT_SCREEN_WIDTH = 320;

// Reused by every draw so that drawing text allocates only when a text is
// longer than any drawn before.
TextMesh textMesh;

// A null pointer or a length of zero or less counts as an empty text.
int32_t clampedLength(const uint8_t* glyphs, int32_t length)
{
    if (!glyphs || length <= 0)
        return 0;
    return std::min(length, MAX_TEXT_GLYPHS);
}

// Fades beyond 255 units are far off screen; saturating keeps them hidden
// instead of letting the byte wrap round into a visible fade.
uint8_t fadeOf(int32_t distance)
{
    if (distance <= 0)
        return 0;
    return static_cast<uint8_t>(std::min(distance, 255));
}

void submitText(const TextMesh& mesh)
{
    // An empty text leaves the bound texture as it was.
    if (mesh.indices.empty())
        return;
    bindTexture(textures[TEX_MENU_TEXT].get());
    drawMesh(DRAW_COLORED, mesh.vertices.data(), static_cast<int32_t>(mesh.vertices.size()), mesh.indices.data(),
        static_cast<int32_t>(mesh.indices.size()));
}

void drawRow(const MenuText& text, const ListRow& row)
{
    switch (row.look) {
    case LOOK_NORMAL:
        drawText(text.glyphs.data(), text.length, row.x, row.y, TEXT_NORMAL);
        break;
    case LOOK_HIGHLIGHT:
        drawText(text.glyphs.data(), text.length, row.x, row.y, TEXT_HIGHLIGHT);
        break;
    case LOOK_FADED:
        drawTextFaded(text.glyphs.data(), text.length, row.x, row.y, row.topFade, row.bottomFade);
        break;
    case LOOK_BRIGHT:
        drawTextBright(text.glyphs.data(), text.length, row.x, row.y);
        break;
    // LOOK_HIDDEN ends here and draws nothing.
    default:
        break;
    }
}

} // namespace

// Glyphs count from 1, six to an atlas row: glyph 27 is in column 2 of row 4, so its u0 is
// 0.328125 and its v0 0.65625. Glyph 0, the space, gets a rectangle of no area at the atlas
// corner.
GlyphUv glyphUv(uint8_t glyph)
{
    if (glyph == 0)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float column = static_cast<float>((glyph - 1) % 6);
    const float row = static_cast<float>((glyph - 1) / 6);
    const float u0 = column * GLYPH_CELL;
    const float v0 = row * GLYPH_CELL;
    return {u0, v0, u0 + GLYPH_CELL, v0 + GLYPH_CELL};
}

// Fades the far edge first, then the near one. FADE_STEP is a sixteenth of full alpha. Up to a
// fade of 8 the edges start from half alpha, and 8 steps use up exactly 0x7F800000, so the
// subtraction cannot go below zero. From 9 the outer edge stays at zero alpha while the other
// carries on down: 9 leaves it 0x6F, 15 leaves 0x0F. OR-ing in WHITE covers the colour bits that
// the subtraction disturbs.
FadeColours fadedColours(uint8_t topFade, uint8_t bottomFade)
{
    constexpr uint32_t FADE_STEP = 0x0FF00000u;
    constexpr uint32_t WHITE = 0x00FFFFFFu;
    if (topFade > 15 || bottomFade > 15)
        return {0, 0, false};
    if (topFade > 8)
        return {WHITE, (0xFF000000u - topFade * FADE_STEP) | WHITE, true};
    if (bottomFade > 8)
        return {(0xFF000000u - bottomFade * FADE_STEP) | WHITE, WHITE, true};
    return {(0x7F800000u - topFade * FADE_STEP) | WHITE, (0x7F800000u - bottomFade * FADE_STEP) | WHITE, true};
}

// For right alignment x is where the text ends, for centre its middle. Five glyphs at x 160 start
// at 110 or 135.
int32_t alignedStartX(uint8_t align, int32_t x, int32_t length)
{
    if (align == ALIGN_RIGHT)
        return x - GLYPH_ADVANCE * length;
    if (align == ALIGN_CENTRE)
        return x - GLYPH_ADVANCE / 2 * length;
    return x;
}

void buildTextMesh(TextMesh& mesh, const uint8_t* glyphs, int32_t length, int32_t x, int32_t y,
    uint32_t topColour, uint32_t bottomColour, int32_t width)
{
    const int32_t count = clampedLength(glyphs, length);
    // Resizing replaces the previous text's quads but keeps the vectors' capacity.
    mesh.vertices.resize(static_cast<size_t>(count) * 4);
    mesh.indices.resize(static_cast<size_t>(count) * 6);
    if (width <= 0)
        width = DEFAULT_SCREEN_WIDTH;
    // y 0 maps to 1, the top edge, and y 240 to -1.
    const float top = static_cast<float>(LAYOUT_CENTRE_Y - y) / 120.0f;
    const float bottom = top - GLYPH_QUAD_SIZE;
    for (int32_t k = 0; k < count; ++k) {
        // At width 320, x 0 maps to -1 and x 320 to 1; a wider screen draws the same text nearer
        // the middle. The quad size does not scale with width. At 320 an advance is 0.0625 against
        // a quad of 0.08, so neighbouring quads overlap.
        const float left = static_cast<float>(x + GLYPH_ADVANCE * k - LAYOUT_CENTRE_X) * 2.0f / static_cast<float>(width);
        const float right = left + GLYPH_QUAD_SIZE;
        const GlyphUv uv = glyphUv(glyphs[k]);
        ModelVertex* v = &mesh.vertices[static_cast<size_t>(k) * 4];
        const float corners[4][4] = {
            {left, top, uv.u0, uv.v0},
            {right, top, uv.u1, uv.v0},
            {left, bottom, uv.u0, uv.v1},
            {right, bottom, uv.u1, uv.v1},
        };
        for (int c = 0; c < 4; ++c) {
            v[c] = ModelVertex{{corners[c][0], corners[c][1], 1.0f}, {0.0f, 0.0f, 0.0f}, {corners[c][2], corners[c][3]}};
            // Must follow the assignment, which writes the whole vertex. Corners 0 and 1 are the
            // top pair.
            setVertexColor(v[c], c < 2 ? topColour : bottomColour);
        }
        // MAX_TEXT_GLYPHS keeps this in range: the last glyph's base is 65532 and its fourth
        // corner 65535.
        const uint16_t base = static_cast<uint16_t>(k * 4);
        uint16_t* index = &mesh.indices[static_cast<size_t>(k) * 6];
        // Two triangles, 0-1-2 and 1-3-2, wound the same way.
        index[0] = base;
        index[1] = static_cast<uint16_t>(base + 1);
        index[2] = static_cast<uint16_t>(base + 2);
        index[3] = static_cast<uint16_t>(base + 1);
        index[4] = static_cast<uint16_t>(base + 3);
        index[5] = static_cast<uint16_t>(base + 2);
    }
}

void buildBrightTextMesh(TextMesh& mesh, const uint8_t* glyphs, int32_t length, int32_t x, int32_t y, int32_t width)
{
    buildTextMesh(mesh, glyphs, length, x, y, TEXT_COLOUR_BRIGHT, TEXT_COLOUR_BRIGHT, width);
    const size_t count = mesh.vertices.size();
    // The last four vertices are the last glyph's quad. An empty mesh makes the loop start at its
    // end, so nothing is touched.
    for (size_t i = count >= 4 ? count - 4 : count; i < count; ++i)
        setVertexColor(mesh.vertices[i], TEXT_COLOUR_NORMAL);
}

// `index` must be valid for list.items; drawList sees to that.
ListRow fixedListRow(const MenuList& list, int32_t index, int32_t x, int32_t y)
{
    const int32_t length = list.items[static_cast<size_t>(index)].length;
    ListRow row{LOOK_HIDDEN, alignedStartX(list.align, x, length), y + GLYPH_ADVANCE * index, 0, 0};
    const bool selected = index == list.selection;
    const bool marked = index == list.marked;
    switch (list.highlight) {
    case HIGHLIGHT_SELECTED:
        row.look = selected ? LOOK_HIGHLIGHT : LOOK_NORMAL;
        break;
    case HIGHLIGHT_SELECTED_AND_MARKED:
        row.look = selected || marked ? LOOK_HIGHLIGHT : LOOK_NORMAL;
        break;
    case HIGHLIGHT_MARKED_BRIGHT:
        // In this mode only the selected and marked rows show, and only in a left-aligned list;
        // the rest stay hidden.
        if (list.align != ALIGN_LEFT)
            break;
        if (selected)
            row.look = LOOK_HIGHLIGHT;
        else if (marked)
            row.look = LOOK_BRIGHT;
        break;
    default:
        break;
    }
    return row;
}

// The fades are the distances outside the window, and at most one is above zero. With scroll 0,
// entry 12 sits at y 168 and is not faded. With scroll 5, entry 13 is at 173 and gets a bottom
// fade of 5. As in fixedListRow, `index` must be valid.
ListRow scrollingListRow(const MenuList& list, int32_t index, int32_t scroll)
{
    const int32_t length = list.items[static_cast<size_t>(index)].length;
    const int32_t y = SCROLL_WINDOW_TOP + GLYPH_ADVANCE * index - scroll;
    ListRow row{LOOK_HIDDEN, alignedStartX(list.align, SCROLL_LIST_X, length), y, fadeOf(SCROLL_WINDOW_TOP - y),
        fadeOf(y - SCROLL_WINDOW_BOTTOM)};
    const bool selected = index == list.selection;
    const bool marked = index == list.marked;
    switch (list.highlight) {
    case HIGHLIGHT_SELECTED:
        row.look = selected ? LOOK_HIGHLIGHT : LOOK_NORMAL;
        break;
    case HIGHLIGHT_SELECTED_AND_MARKED:
        row.look = selected || marked ? LOOK_HIGHLIGHT : LOOK_NORMAL;
        break;
    case HIGHLIGHT_MARKED_BRIGHT:
        if (!selected && marked) {
            // The bright entry is drawn where it is, inside the window or not.
            row.look = LOOK_BRIGHT;
            return row;
        }
        row.look = selected ? LOOK_HIGHLIGHT : LOOK_NORMAL;
        break;
    default:
        // Returns before the window test, which would otherwise turn a hidden row into a faded
        // one.
        return row;
    }
    // Outside the window the fade replaces even the highlight of the selected row.
    if (y < SCROLL_WINDOW_TOP || y > SCROLL_WINDOW_BOTTOM)
        row.look = LOOK_FADED;
    return row;
}

void drawText(const uint8_t* glyphs, int32_t length, int32_t x, int32_t y, uint8_t style)
{
    const uint32_t colour = style == TEXT_HIGHLIGHT ? TEXT_COLOUR_HIGHLIGHT : TEXT_COLOUR_NORMAL;
    buildTextMesh(textMesh, glyphs, length, x, y, colour, colour, screenWidth);
    submitText(textMesh);
}

void drawTextFaded(const uint8_t* glyphs, int32_t length, int32_t x, int32_t y, uint8_t topFade, uint8_t bottomFade)
{
    const FadeColours colours = fadedColours(topFade, bottomFade);
    if (!colours.visible)
        return;
    buildTextMesh(textMesh, glyphs, length, x, y, colours.top, colours.bottom, screenWidth);
    submitText(textMesh);
}

void drawTextBright(const uint8_t* glyphs, int32_t length, int32_t x, int32_t y)
{
    buildBrightTextMesh(textMesh, glyphs, length, x, y, screenWidth);
    submitText(textMesh);
}

void drawList(const MenuList& list, int32_t x, int32_t y)
{
    // Uses the smaller of the two sizes, so the row functions can index items unchecked.
    const int32_t count = std::min(list.count, static_cast<int32_t>(list.items.size()));
    for (int32_t i = 0; i < count; ++i)
        drawRow(list.items[static_cast<size_t>(i)], fixedListRow(list, i, x, y));
}

void drawScrollingList(const MenuList& list)
{
    const int32_t count = std::min(list.count, static_cast<int32_t>(list.items.size()));
    // Rows far outside the window are visited too; drawTextFaded drops those faded by more than
    // 15.
    for (int32_t i = 0; i < count; ++i)
        drawRow(list.items[static_cast<size_t>(i)], scrollingListRow(list, i, listScroll));
}

