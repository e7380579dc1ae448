/*
 * Checks how menu text becomes geometry and how menu lists are laid out. Bytes turn into glyph
 * numbers, glyph numbers into atlas rectangles, and a glyph run into one textured quad per glyph.
 * For lists, the row functions combine an entry's index with alignment, highlight mode, selection
 * and scroll offset to give a position, a look and two edge fades, which fadedColours can turn
 * into vertex colours. stepListScroll returns the next offset, and the caller stores it in the
 * global listScroll, so tests that change that global call resetMenuText at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "title/menu_text.h"

namespace {

// Builds a list with one entry per text. initList has to run first because it sizes the list, and
// setListItem ignores an index outside it.
MenuList listOf(std::initializer_list<const char*> texts)
{
    MenuList list;
    initList(list, "", 0, static_cast<int32_t>(texts.size()));
    int32_t i = 0;
    for (const char* text : texts)
        setListItem(list, i++, text, static_cast<int32_t>(std::strlen(text)));
    return list;
}

// Builds "ZONE 0" to "ZONE n-1", right-aligned. initList writes the first entry, so the loop
// starts at 1. Names have 6 glyphs up to index 9 and 7 from index 10, which shifts their start x.
MenuList numberedList(int32_t count)
{
    MenuList list;
    initList(list, "ZONE 0", 6, count);
    for (int32_t i = 1; i < count; ++i) {
        const std::string text = "ZONE " + std::to_string(i);
        setListItem(list, i, text.c_str(), static_cast<int32_t>(text.size()));
    }
    list.align = ALIGN_RIGHT;
    list.highlight = HIGHLIGHT_SELECTED;
    return list;
}

// Colours are packed as 0xAARRGGBB, so 0x7FFFFFFF gives 127.
uint8_t alphaOf(uint32_t colour)
{
    return static_cast<uint8_t>(colour >> 24);
}

} // namespace

TEST(MenuText, ConvertsTextToGlyphNumbers)
{
    struct Case {
        char byte;
        uint8_t glyph;
    };
    // Capital letters map to byte - 64 ('A' is 65, giving 1) and digits to byte - 21 ('0' is 48,
    // giving 27). ':' follows the letter rule and wraps in eight bits: 58 - 64 = -6, stored as
    // 250.
    const Case cases[] = {
        {' ', 0}, {'0', 27}, {'9', 36}, {'A', 1}, {'Z', 26}, {'e', 37},
        // Bytes outside the font keep their value or shift with the letters.
        {':', 250}, {'@', 0}, {'^', 30}, {'f', 'f'}, {'\n', '\n'}, {'\x1F', 0x1F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyphOf(static_cast<uint8_t>(c.byte)), c.glyph) << "byte 0x" << std::hex << int(uint8_t(c.byte));

    // Capital E is the letter, glyph 5, while lower-case e is the separate value mark, glyph 37.
    const MenuText text = toGlyphs("eEXITe");
    ASSERT_EQ(text.length, 6);
    EXPECT_EQ(text.glyphs, (std::vector<uint8_t>{37, 5, 24, 9, 20, 37}));
    // A length of zero or a null pointer gives an empty text; with null, the stated length of 5 is
    // not used.
    EXPECT_EQ(toGlyphs("ABC", 0).length, 0);
    EXPECT_EQ(toGlyphs(nullptr, 5).length, 0);
}

TEST(MenuText, InitListMakesFreshEntriesAndKeepsTheLook)
{
    MenuList list = listOf({"OLD", "TEXTS", "HERE"});
    // These fields get values other than zero so that the checks after the second initList can
    // tell a kept field from a cleared one.
    list.flags[1] = 1;
    list.align = ALIGN_CENTRE;
    list.highlight = HIGHLIGHT_MARKED_BRIGHT;
    list.selection = 2;
    list.marked = 1;

    // Entries and flags are replaced, but the look, selection and mark survive. The selection
    // stays at 2 even though the new list only has indices 0 and 1.
    initList(list, "NEW", 3, 2);
    ASSERT_EQ(list.count, 2);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].glyphs, (std::vector<uint8_t>{14, 5, 23}));
    EXPECT_EQ(list.items[1].length, 0);
    EXPECT_EQ(list.flags, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(list.align, ALIGN_CENTRE);
    EXPECT_EQ(list.highlight, HIGHLIGHT_MARKED_BRIGHT);
    EXPECT_EQ(list.selection, 2);
    EXPECT_EQ(list.marked, 1);

    // A count of zero is valid and empties the list.
    initList(list, "NEW", 3, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.items.empty());
    // An index outside the list is ignored rather than written past the end.
    setListItem(list, 0, "X", 1);
    setListItem(list, -1, "X", 1);
    EXPECT_TRUE(list.items.empty());
}

TEST(MenuText, AtlasCoordinatesFollowTheSixColumnGrid)
{
    struct Case {
        uint8_t glyph;
        float u0;
        float v0;
    };
    // Numbering starts at 1, so the column is (glyph - 1) % 6 and the row is (glyph - 1) / 6.
    // Glyph 26 gives 25, which is column 1 and row 4.
    const Case cases[] = {
        {1, 0.0f, 0.0f},
        {6, 5 * 0.1640625f, 0.0f},
        {7, 0.0f, 0.1640625f},
        {26, 1 * 0.1640625f, 4 * 0.1640625f},
        {36, 5 * 0.1640625f, 5 * 0.1640625f},
        // The value mark sits in a seventh row, past the texture's bottom edge.
        {37, 0.0f, 6 * 0.1640625f},
    };
    for (const Case& c : cases) {
        const GlyphUv uv = glyphUv(c.glyph);
        EXPECT_FLOAT_EQ(uv.u0, c.u0) << int(c.glyph);
        EXPECT_FLOAT_EQ(uv.v0, c.v0) << int(c.glyph);
        EXPECT_FLOAT_EQ(uv.u1, c.u0 + 0.1640625f) << int(c.glyph);
        EXPECT_FLOAT_EQ(uv.v1, c.v0 + 0.1640625f) << int(c.glyph);
    }
    // The blank has a rectangle of zero size at the atlas corner.
    const GlyphUv blank = glyphUv(0);
    EXPECT_EQ(blank.u0 + blank.v0 + blank.u1 + blank.v1, 0.0f);
}

TEST(MenuText, FadedColoursStepAlphaBySixteenAndVanishAtSixteen)
{
    // Alpha of the top and bottom edges for a fade on one edge only.
    const uint8_t expected[16] = {127, 111, 95, 79, 63, 47, 31, 15, 0, 111, 95, 79, 63, 47, 31, 15};
    for (uint8_t fade = 0; fade <= 16; ++fade) {
        const FadeColours top = fadedColours(fade, 0);
        const FadeColours bottom = fadedColours(0, fade);
        // At 16 nothing is drawn. Leaving the loop body here also keeps the index within the 16
        // expected values.
        if (fade == 16) {
            EXPECT_FALSE(top.visible);
            EXPECT_FALSE(bottom.visible);
            continue;
        }
        ASSERT_TRUE(top.visible) << int(fade);
        ASSERT_TRUE(bottom.visible) << int(fade);
        // Past 8 the faded edge is clear and the far edge carries the grade.
        const uint8_t faded = fade > 8 ? 0 : expected[fade];
        const uint8_t far = fade > 8 ? expected[fade] : 127;
        // Fade 3 gives 127 - 3 * 16 = 79 on the faded edge, with the far edge still at 127. Fade 9
        // gives 0 on the faded edge and 127 - (9 - 8) * 16 = 111 on the far one.
        EXPECT_EQ(alphaOf(top.top), faded) << int(fade);
        EXPECT_EQ(alphaOf(top.bottom), far) << int(fade);
        EXPECT_EQ(alphaOf(bottom.bottom), faded) << int(fade);
        EXPECT_EQ(alphaOf(bottom.top), far) << int(fade);
        // Always white.
        EXPECT_EQ(top.top & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(top.bottom & 0xFFFFFFu, 0xFFFFFFu);
    }
    EXPECT_EQ(fadedColours(0, 0).top, 0x7FFFFFFFu);
    // Fades above 16 stay invisible too, which rows far outside the scroll window depend on.
    EXPECT_FALSE(fadedColours(200, 0).visible);
}

TEST(MenuText, AlignmentPicksTheStartX)
{
    // A glyph advances 10 units. Nine of them are 90 wide, so centring starts at 160 - 45 = 115
    // and right alignment at 200 - 90 = 110. An unknown alignment value such as 7 behaves like
    // left.
    EXPECT_EQ(alignedStartX(ALIGN_CENTRE, 160, 9), 115);
    EXPECT_EQ(alignedStartX(ALIGN_RIGHT, 200, 9), 110);
    EXPECT_EQ(alignedStartX(ALIGN_LEFT, 150, 9), 150);
    EXPECT_EQ(alignedStartX(7, 150, 9), 150);
}

TEST(MenuText, TextMeshPlacesOneQuadPerGlyph)
{
    const MenuText text = toGlyphs("AB C");
    TextMesh mesh;
    // (160, 120) is the middle of the layout and maps to the origin in clip space. The first
    // colour goes to the top edge and the second to the bottom edge.
    buildTextMesh(mesh, text.glyphs.data(), text.length, 160, 120, 0xFF112233u, 0x80445566u, 320);
    ASSERT_EQ(mesh.vertices.size(), 16u);
    ASSERT_EQ(mesh.indices.size(), 24u);

    // Glyph 1 ("B") starts one advance right of the centre.
    const ModelVertex* b = &mesh.vertices[4];
    // One advance of 10 units on a screen 320 wide is 10 * 2 / 320 = 0.0625 in clip space, where
    // the full width is 2.
    EXPECT_FLOAT_EQ(b[0].position[0], 10.0f * 2.0f / 320.0f);
    EXPECT_FLOAT_EQ(b[0].position[1], 0.0f);
    EXPECT_FLOAT_EQ(b[0].position[2], 1.0f);
    // The corners come in the order top left, top right, bottom left, bottom right. The quad is
    // 0.08 wide and high, and clip-space y falls towards the bottom.
    EXPECT_FLOAT_EQ(b[1].position[0], b[0].position[0] + 0.08f);
    EXPECT_FLOAT_EQ(b[2].position[1], -0.08f);
    EXPECT_FLOAT_EQ(b[3].texCoord[0], 2 * 0.1640625f);
    EXPECT_FLOAT_EQ(b[3].texCoord[1], 0.1640625f);
    EXPECT_EQ(vertexColor(b[0]), 0xFF112233u);
    EXPECT_EQ(vertexColor(b[1]), 0xFF112233u);
    EXPECT_EQ(vertexColor(b[2]), 0x80445566u);
    EXPECT_EQ(vertexColor(b[3]), 0x80445566u);
    // Quad n uses vertices 4n to 4n + 3. Its two triangles share the diagonal from top right to
    // bottom left and wind the same way, so culling treats them alike.
    EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin() + 6, mesh.indices.begin() + 12),
        (std::vector<uint16_t>{4, 5, 6, 5, 7, 6}));
    // The blank still gets a quad, on the atlas corner.
    EXPECT_EQ(mesh.vertices[8].texCoord[0] + mesh.vertices[11].texCoord[1], 0.0f);

    // A wider screen shrinks the advance, not the quads.
    buildTextMesh(mesh, text.glyphs.data(), text.length, 160, 120, 0, 0, 640);
    // The same mesh object is refilled rather than extended. The advance is now 10 * 2 / 640 =
    // 0.03125, and x = 160 still maps to 0.
    EXPECT_FLOAT_EQ(mesh.vertices[4].position[0], 0.03125f);
    EXPECT_FLOAT_EQ(mesh.vertices[5].position[0], 0.03125f + 0.08f);
    // Top-left of the layout is the screen's top-left corner at width 320.
    buildTextMesh(mesh, text.glyphs.data(), 1, 0, 0, 0, 0, 320);
    EXPECT_FLOAT_EQ(mesh.vertices[0].position[0], -1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].position[1], 1.0f);

    // An empty text has to clear the indices left by the previous build.
    buildTextMesh(mesh, text.glyphs.data(), 0, 0, 0, 0, 0, 320);
    EXPECT_TRUE(mesh.indices.empty());
}

TEST(MenuText, LongTextsStopAtTheIndexRange)
{
    // Indices have 16 bits, so at most 65536 vertices can be addressed, which is 16384 glyphs of
    // four. The ten extra glyphs are dropped.
    const std::vector<uint8_t> glyphs(MAX_TEXT_GLYPHS + 10, 1);
    TextMesh mesh;
    buildTextMesh(mesh, glyphs.data(), static_cast<int32_t>(glyphs.size()), 0, 0, 0, 0, 320);
    ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(MAX_TEXT_GLYPHS) * 4);
    // A quad's last index is its bottom-left vertex, 4 * 16383 + 2 = 65534, not the highest vertex
    // number.
    EXPECT_EQ(mesh.indices.back(), 65534);
}

TEST(MenuText, BrightStyleDimsOnlyTheLastGlyph)
{
    const MenuText text = toGlyphs("ZONE");
    TextMesh mesh;
    buildBrightTextMesh(mesh, text.glyphs.data(), text.length, 40, 60, 320);
    ASSERT_EQ(mesh.vertices.size(), 16u);
    // Vertices 12 to 15 belong to the fourth and last glyph.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(vertexColor(mesh.vertices[i]), i < 12 ? TEXT_COLOUR_BRIGHT : TEXT_COLOUR_NORMAL) << i;

    // A single glyph is also the last one, so no bright vertex remains.
    buildBrightTextMesh(mesh, text.glyphs.data(), 1, 40, 60, 320);
    for (const ModelVertex& v : mesh.vertices)
        EXPECT_EQ(vertexColor(v), TEXT_COLOUR_NORMAL);
}

TEST(MenuText, FixedListRowsFollowTheHighlightMode)
{
    MenuList list = listOf({"ONE", "TWO", "THREE", "FOUR"});
    list.align = ALIGN_CENTRE;
    // Selection and mark differ so that the modes can be told apart.
    list.selection = 2;
    list.marked = 0;

    struct Case {
        uint8_t highlight;
        uint8_t align;
        uint8_t looks[4];
    };
    // Only the listed pairs of mode and alignment draw anything. The bright mode needs left
    // alignment, and it hides entries that are neither marked nor selected; without a known mode
    // the whole list is hidden.
    const Case cases[] = {
        {HIGHLIGHT_SELECTED, ALIGN_CENTRE, {LOOK_NORMAL, LOOK_NORMAL, LOOK_HIGHLIGHT, LOOK_NORMAL}},
        {HIGHLIGHT_SELECTED_AND_MARKED, ALIGN_CENTRE, {LOOK_HIGHLIGHT, LOOK_NORMAL, LOOK_HIGHLIGHT, LOOK_NORMAL}},
        {HIGHLIGHT_MARKED_BRIGHT, ALIGN_LEFT, {LOOK_BRIGHT, LOOK_HIDDEN, LOOK_HIGHLIGHT, LOOK_HIDDEN}},
        {HIGHLIGHT_MARKED_BRIGHT, ALIGN_CENTRE, {LOOK_HIDDEN, LOOK_HIDDEN, LOOK_HIDDEN, LOOK_HIDDEN}},
        {0, ALIGN_CENTRE, {LOOK_HIDDEN, LOOK_HIDDEN, LOOK_HIDDEN, LOOK_HIDDEN}},
    };
    for (const Case& c : cases) {
        list.highlight = c.highlight;
        list.align = c.align;
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(fixedListRow(list, i, 160, 184).look, c.looks[i]) << int(c.highlight) << " entry " << i;
    }
    list.align = ALIGN_CENTRE;
    // Rows are 10 units apart, so entry 2 lies at 184 + 20 = 204. "THREE" has five glyphs, and
    // half its width is 25.
    const ListRow row = fixedListRow(list, 2, 160, 184);
    EXPECT_EQ(row.y, 204);
    EXPECT_EQ(row.x, 160 - 25);
}

TEST(MenuText, ScrollingListClimbsOneUnitAFrameToTheLastRow)
{
    MenuList list = numberedList(30);
    listScroll = 0;
    list.selection = 29;
    int32_t frames = 0;
    int32_t previous = listScroll;
    // The limit keeps a scroll that never settles from hanging the test.
    while (frames < 1000) {
        listScroll = stepListScroll(listScroll, list.selection, list.count);
        ++frames;
        ASSERT_LE(listScroll - previous, 1);
        if (listScroll == previous)
            break;
        previous = listScroll;
    }
    // Unscrolled, entry 12 sits on the bottom row, so entry 29 needs (29 - 12) * 10 = 170 units.
    // The last call changes nothing but is still counted, hence 171 frames.
    EXPECT_EQ(listScroll, 170);
    EXPECT_EQ(frames, 171);
    // The last entry sits on the window's bottom row, drawn plainly.
    const ListRow last = scrollingListRow(list, 29, listScroll);
    EXPECT_EQ(last.y, SCROLL_WINDOW_BOTTOM);
    EXPECT_EQ(last.look, LOOK_HIGHLIGHT);

    // Back at the top the window scrolls back while the selection is past 0.
    list.selection = 1;
    // 500 calls are more than the 170 needed, so this also shows that the scroll stops at 0
    // instead of going negative.
    for (int32_t i = 0; i < 500; ++i)
        listScroll = stepListScroll(listScroll, list.selection, list.count);
    EXPECT_EQ(listScroll, 0);
    // A list that fits the window never scrolls.
    EXPECT_EQ(stepListScroll(0, 11, 12), 0);
    resetMenuText();
}

TEST(MenuText, ScrollingRowsFadeBeyondTheWindow)
{
    MenuList list = numberedList(30);
    list.selection = 29;
    struct Case {
        int32_t index;
        int32_t scroll;
        uint8_t look;
        uint8_t topFade;
        uint8_t bottomFade;
    };
    // Row y is 48 + 10 * index - scroll, and a fade is the distance outside the window. Entry 13
    // lies 10 below the bottom row. Entry 29 at scroll -100 lies 270 below and is held at 255; cut
    // to eight bits it would be 14, still visible. That entry is also the selected one, so fading
    // outranks the highlight.
    const Case cases[] = {
        {0, 0, LOOK_NORMAL, 0, 0},
        {12, 0, LOOK_NORMAL, 0, 0},
        {13, 0, LOOK_FADED, 0, 10},
        {14, 0, LOOK_FADED, 0, 20},
        {0, 8, LOOK_FADED, 8, 0},
        {0, 16, LOOK_FADED, 16, 0},
        // Rows far outside stay hidden instead of wrapping into a visible fade.
        {29, -100, LOOK_FADED, 0, 255},
    };
    for (const Case& c : cases) {
        const ListRow row = scrollingListRow(list, c.index, c.scroll);
        EXPECT_EQ(row.look, c.look) << c.index << "@" << c.scroll;
        EXPECT_EQ(row.topFade, c.topFade) << c.index << "@" << c.scroll;
        EXPECT_EQ(row.bottomFade, c.bottomFade) << c.index << "@" << c.scroll;
    }
    // 8 above the window: the top edge is clear; 16 above: not drawn at all.
    EXPECT_EQ(alphaOf(fadedColours(8, 0).top), 0);
    EXPECT_FALSE(fadedColours(16, 0).visible);
    // "ZONE 3" is six glyphs wide, right-aligned to x = 200.
    EXPECT_EQ(scrollingListRow(list, 3, 0).x, 200 - 60);
}

TEST(MenuText, ZoneListShowsTheFlaggedEntryAboveTheSelectionBright)
{
    MenuList list = numberedList(20);
    list.highlight = HIGHLIGHT_MARKED_BRIGHT;
    list.flags[4] = 1;
    list.flags[12] = 1;
    struct Case {
        int32_t selection;
        int32_t marked;
    };
    // No flag at or above the selection keeps the old mark.
    const Case cases[] = {{2, 0}, {4, 4}, {11, 4}, {12, 12}, {19, 12}};
    // The search runs from the selection back towards the start and takes the nearest flagged
    // entry, the selection itself included: 11 finds 4, while 12 finds 12.
    for (const Case& c : cases) {
        list.selection = c.selection;
        // Set again for each case because it is the value returned when no flag is found.
        list.marked = 0;
        EXPECT_EQ(scrollMarkedEntry(list), c.marked) << c.selection;
    }

    list.selection = 19;
    list.marked = 4;
    // Out of the window above, the bright entry is still drawn bright.
    const ListRow bright = scrollingListRow(list, 4, 100);
    EXPECT_EQ(bright.look, LOOK_BRIGHT);
    EXPECT_EQ(bright.y, 48 + 40 - 100);
    EXPECT_EQ(scrollingListRow(list, 19, 100).look, LOOK_HIGHLIGHT);
    EXPECT_EQ(scrollingListRow(list, 10, 100).look, LOOK_NORMAL);
    EXPECT_EQ(scrollingListRow(list, 5, 100).look, LOOK_FADED);

    // Selecting the last of 20 scrolls until it sits on the bottom row.
    listScroll = 0;
    int32_t frames = 0;
    // Starting at -1 guarantees a first pass. The last pass only finds that nothing moved, so it
    // is subtracted from the frame count.
    for (int32_t previous = -1; previous != listScroll; ++frames) {
        previous = listScroll;
        listScroll = stepListScroll(listScroll, list.selection, list.count);
    }
    // Entry 19 is seven rows below entry 12, the bottom row when unscrolled, so the distance is 7
    // * 10 = 70.
    EXPECT_EQ(listScroll, 70);
    EXPECT_EQ(frames - 1, 70);
    EXPECT_EQ(scrollingListRow(list, 19, listScroll).y, SCROLL_WINDOW_BOTTOM);
    resetMenuText();
}
