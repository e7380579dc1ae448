// Menu records, glyph conversion and the scrolling list's step: what the
// title's stepping needs, without the drawing.
#include <algorithm>
#include <cstring>

#include "title/menu_text.h"

int32_t listScroll = 0;

// Letters 'A' to 'Z' become 1 to 26, digits 27 to 36, and a space 0. The digit results lie below
// 0x3A, so the last range cannot convert them a second time. Bytes from 0x66 up pass through
// unchanged.
uint8_t glyphOf(uint8_t byte)
{
    if (byte == 0x20)
        byte = 0;
    if (byte >= 0x30 && byte <= 0x39)
        byte = static_cast<uint8_t>(byte - 21);
    if (byte >= 0x3A && byte <= 0x65)
        byte = static_cast<uint8_t>(byte - 64);
    return byte;
}

MenuText toGlyphs(const char* text, int32_t length)
{
    MenuText result;
    if (!text || length <= 0)
        return result;
    result.glyphs.resize(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        result.glyphs[static_cast<size_t>(i)] = glyphOf(static_cast<uint8_t>(text[i]));
    result.length = length;
    return result;
}

MenuText toGlyphs(const char* text)
{
    return toGlyphs(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

// Alignment, highlight, selection and mark keep their old values; callers set them afterwards.
void initList(MenuList& list, const char* firstText, int32_t firstLength, int32_t count)
{
    count = std::max(count, 0);
    list.items.assign(static_cast<size_t>(count), MenuText{});
    list.flags.assign(static_cast<size_t>(count), 0);
    list.count = count;
    if (count > 0)
        list.items[0] = toGlyphs(firstText, firstLength);
}

void setListItem(MenuList& list, int32_t index, const char* text, int32_t length)
{
    if (index < 0 || index >= list.count || static_cast<size_t>(index) >= list.items.size())
        return;
    list.items[static_cast<size_t>(index)] = toGlyphs(text, length);
}

int32_t scrollMarkedEntry(const MenuList& list)
{
    // Clamped so that neither a selection past the end nor a short flags array is read out of
    // range. With flags 1, 0, 0, 1 and selection 2, the result is 0.
    const int32_t last = std::min({list.selection, list.count - 1, static_cast<int32_t>(list.flags.size()) - 1});
    for (int32_t i = last; i >= 0; --i)
        if (list.flags[static_cast<size_t>(i)] == 1)
            return i;
    return list.marked;
}

// Moves one unit per call at most. With 20 entries and selection 9 the row top is 90, so the
// scroll settles at 30; its upper limit there is (20 - 13) * 10 = 70. Lists of 13 rows or fewer
// never scroll down.
int32_t stepListScroll(int32_t scroll, int32_t selection, int32_t count)
{
    const int32_t rowTop = GLYPH_ADVANCE * selection;
    const int32_t keepBelowTop = 60;
    if (rowTop > scroll + keepBelowTop && scroll < (count - SCROLL_WINDOW_ROWS) * GLYPH_ADVANCE)
        ++scroll;
    if (rowTop < scroll + keepBelowTop && rowTop > 0 && scroll > 0)
        --scroll;
    return scroll;
}

void resetMenuText()
{
    listScroll = 0;
}

void stepScrollingList(MenuList& list)
{
    list.marked = scrollMarkedEntry(list);
    listScroll = stepListScroll(listScroll, list.selection, list.count);
}
