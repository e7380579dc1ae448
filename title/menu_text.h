// Bitmap-font menu text: glyph conversion, menu records and the list drawers.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/model_vertex.h"

constexpr uint8_t ALIGN_LEFT = 0;
constexpr uint8_t ALIGN_RIGHT = 1;
constexpr uint8_t ALIGN_CENTRE = 2;

constexpr uint8_t HIGHLIGHT_SELECTED = 1;
constexpr uint8_t HIGHLIGHT_SELECTED_AND_MARKED = 2;
constexpr uint8_t HIGHLIGHT_MARKED_BRIGHT = 3;

constexpr uint8_t TEXT_NORMAL = 0;
constexpr uint8_t TEXT_HIGHLIGHT = 8;

constexpr uint32_t TEXT_COLOUR_NORMAL = 0xBFFFFFFF;
constexpr uint32_t TEXT_COLOUR_HIGHLIGHT = 0xFFFFFF00;
constexpr uint32_t TEXT_COLOUR_BRIGHT = 0xFFFFFFFF;

// One atlas cell is 21 of the font texture's 128 texels, across and down.
constexpr float GLYPH_CELL = 0.1640625f;
constexpr int32_t GLYPH_ADVANCE = 10;
constexpr float GLYPH_QUAD_SIZE = 0.08f;
// Sixteen-bit indices address 65536 vertices, four per glyph: one draw call
// can take this many glyphs, and a longer text is cut there.
constexpr int32_t MAX_TEXT_GLYPHS = 16384;

// The scrolling list's window: 13 rows from y 48 to 168, entries ending at x 200.
constexpr int32_t SCROLL_WINDOW_TOP = 48;
constexpr int32_t SCROLL_WINDOW_BOTTOM = 168;
constexpr int32_t SCROLL_WINDOW_ROWS = 13;
constexpr int32_t SCROLL_LIST_X = 200;

struct MenuText {
    std::vector<uint8_t> glyphs; // glyph numbers, not terminated
    int32_t length = 0; // always glyphs.size()
};

struct MenuList {
    std::vector<MenuText> items;
    std::vector<int32_t> flags;
    int32_t count = 0;
    uint8_t align = ALIGN_LEFT;
    uint8_t highlight = 0;
    int32_t selection = 0;
    int32_t marked = 0;
};

// Scroll offset of the scrolling list, in layout units; the title resets it.
extern int32_t listScroll;

uint8_t glyphOf(uint8_t byte);
MenuText toGlyphs(const char* text, int32_t length);
MenuText toGlyphs(const char* text);

void initList(MenuList& list, const char* firstText, int32_t firstLength, int32_t count);
void setListItem(MenuList& list, int32_t index, const char* text, int32_t length);

// Atlas texture coordinates of one glyph: left, top, right and bottom.
struct GlyphUv {
    float u0;
    float v0;
    float u1;
    float v1;
};
GlyphUv glyphUv(uint8_t glyph);

// Top and bottom vertex colours of a faded text; visible is false when the
// text is faded out completely.
struct FadeColours {
    uint32_t top;
    uint32_t bottom;
    bool visible;
};
FadeColours fadedColours(uint8_t topFade, uint8_t bottomFade);

// First glyph's x for a text of `length` glyphs placed at x with `align`.
int32_t alignedStartX(uint8_t align, int32_t x, int32_t length);

// The quads of one text, ready for one drawMesh call.
struct TextMesh {
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;
};
void buildTextMesh(TextMesh& mesh, const uint8_t* glyphs, int32_t length, int32_t x, int32_t y,
    uint32_t topColour, uint32_t bottomColour, int32_t width);
// Bright style: every glyph opaque white but the last, which is normal.
void buildBrightTextMesh(TextMesh& mesh, const uint8_t* glyphs, int32_t length, int32_t x, int32_t y, int32_t width);

// How one list entry is drawn this frame.
constexpr uint8_t LOOK_HIDDEN = 0;
constexpr uint8_t LOOK_NORMAL = 1;
constexpr uint8_t LOOK_HIGHLIGHT = 2;
constexpr uint8_t LOOK_FADED = 3;
constexpr uint8_t LOOK_BRIGHT = 4;

struct ListRow {
    uint8_t look;
    int32_t x;
    int32_t y;
    uint8_t topFade;
    uint8_t bottomFade;
};
ListRow fixedListRow(const MenuList& list, int32_t index, int32_t x, int32_t y);
ListRow scrollingListRow(const MenuList& list, int32_t index, int32_t scroll);
// The flagged entry at or above the selection, or `marked` when there is none.
int32_t scrollMarkedEntry(const MenuList& list);
// One frame's scroll step toward keeping the selection six rows below the top.
int32_t stepListScroll(int32_t scroll, int32_t selection, int32_t count);
// One frame of the scrolling list: its marked entry, then listScroll.
void stepScrollingList(MenuList& list);

void drawText(const uint8_t* glyphs, int32_t length, int32_t x, int32_t y, uint8_t style);
void drawTextFaded(const uint8_t* glyphs, int32_t length, int32_t x, int32_t y, uint8_t topFade, uint8_t bottomFade);
void drawTextBright(const uint8_t* glyphs, int32_t length, int32_t x, int32_t y);
void drawList(const MenuList& list, int32_t x, int32_t y);
// The marked entry and the scroll as stepScrollingList left them.
void drawScrollingList(const MenuList& list);

// listScroll back to its start (tests).
void resetMenuText();
