/*
 * Builds and steps the debug menu inside titleList, the list shared with the rest of the title.
 * buildDebugMenu must run first: it lays out the twelve entries and shows the stored switches.
 * After that each stepDebugMenu call moves `marked` between the entries that can be changed or
 * chosen, and a left or right press updates the stored value and its text together. Start on the
 * last entry hands control to the intro state.
 */
#include <cstring>

#include "title/title_screen.h"

namespace {

// The usable entries sit at odd indices from 3 to 11 with blank rows between them, which is why
// stepDebugMenu moves by two. Moving one entry means keeping that spacing.
constexpr int32_t ENTRY_ALL_ZONES = 3;
constexpr int32_t ENTRY_DEBUG_MODE = 5;
constexpr int32_t ENTRY_SPECIAL_STAGE = 7;
constexpr int32_t ENTRY_SOUND_TEST = 9;
constexpr int32_t ENTRY_EXIT = 11;
constexpr int32_t DEBUG_MENU_ENTRIES = 12;
constexpr int32_t NUMBER_MAX = 99;

// Each ON/OFF pair has the same length so the centred entry does not jump.
constexpr const char* ALL_ZONES_ON = "ALL ZONES eONe ";
constexpr const char* ALL_ZONES_OFF = "ALL ZONES eOFFe";
constexpr const char* DEBUG_MODE_ON = "DEBUG MODE eONe ";
constexpr const char* DEBUG_MODE_OFF = "DEBUG MODE eOFFe";
constexpr const char* SPECIAL_STAGE_TEXT = "PLAY SPECIAL STAGE e00e";
constexpr const char* SOUND_TEST_TEXT = "SOUND TEST e00e";
// Index of the first "0" in the text above, counted from zero: "PLAY SPECIAL STAGE e" is 20
// characters long, "SOUND TEST e" is 12. Rewording a text means recounting.
constexpr int32_t SPECIAL_STAGE_DIGITS = 20;
constexpr int32_t SOUND_TEST_DIGITS = 12;

void setText(int32_t index, const char* text)
{
    setListItem(titleList, index, text, static_cast<int32_t>(std::strlen(text)));
}

void showSwitch(int32_t index, int32_t value, const char* onText, const char* offText)
{
    setText(index, value != 0 ? onText : offText);
}

// Writes the two digits of `value` as glyphs into the entry's "00".
void showNumber(int32_t index, int32_t value, int32_t position)
{
    if (index >= titleList.count)
        return;
    MenuText& text = titleList.items[static_cast<size_t>(index)];
    // Both digits must fit in the text, or neither is written.
    if (position + 1 >= text.length)
        return;
    // Digit glyphs start at 27, matching glyphOf: 42 becomes glyphs 31 and 29. A value above 99
    // would run past the digit glyphs, so callers keep to NUMBER_MAX.
    text.glyphs[static_cast<size_t>(position)] = static_cast<uint8_t>(value / 10 + 27);
    text.glyphs[static_cast<size_t>(position) + 1] = static_cast<uint8_t>(value % 10 + 27);
}

void flipSwitch(int32_t entry)
{
    if (entry == ENTRY_ALL_ZONES) {
        allZones = allZones == 0 ? 1 : 0;
        showSwitch(ENTRY_ALL_ZONES, allZones, ALL_ZONES_ON, ALL_ZONES_OFF);
    } else if (entry == ENTRY_DEBUG_MODE) {
        debugMode = debugMode == 0 ? 1 : 0;
        showSwitch(ENTRY_DEBUG_MODE, debugMode, DEBUG_MODE_ON, DEBUG_MODE_OFF);
    }
}

// Stops at 0 and 99 instead of wrapping. Entries other than the two numbers are ignored, so
// stepDebugMenu can call this and flipSwitch for whichever entry is marked.
void changeNumber(int32_t entry, int32_t step)
{
    if (entry == ENTRY_SPECIAL_STAGE) {
        const int32_t next = specialStage + step;
        if (next < 0 || next > NUMBER_MAX)
            return;
        specialStage = next;
        showNumber(ENTRY_SPECIAL_STAGE, specialStage, SPECIAL_STAGE_DIGITS);
    } else if (entry == ENTRY_SOUND_TEST) {
        const int32_t next = soundTest + step;
        if (next < 0 || next > NUMBER_MAX)
            return;
        soundTest = next;
        showNumber(ENTRY_SOUND_TEST, soundTest, SOUND_TEST_DIGITS);
    }
}

} // namespace

void buildDebugMenu()
{
    initList(titleList, "DEBUG MENU", 10, DEBUG_MENU_ENTRIES);
    for (int32_t blank : {1, 2, 4, 6, 8, 10})
        setText(blank, " ");
    showSwitch(ENTRY_ALL_ZONES, allZones, ALL_ZONES_ON, ALL_ZONES_OFF);
    showSwitch(ENTRY_DEBUG_MODE, debugMode, DEBUG_MODE_ON, DEBUG_MODE_OFF);
    // The numbers show 00 until changed, whatever is stored.
    setText(ENTRY_SPECIAL_STAGE, SPECIAL_STAGE_TEXT);
    setText(ENTRY_SOUND_TEST, SOUND_TEST_TEXT);
    setText(ENTRY_EXIT, "eEXITe");
    titleList.align = ALIGN_CENTRE;
    titleList.highlight = HIGHLIGHT_SELECTED_AND_MARKED;
    // Stays on the heading, which is therefore highlighted along with the marked entry.
    titleList.selection = 0;
    titleList.marked = ENTRY_ALL_ZONES;
}

void stepDebugMenu()
{
    readButtonPresses(titleButtons, 0, 6);
    // With 12 entries the last move down is from 9 to 11; moving up ends at 3.
    if (titleButtons.down && titleList.marked < titleList.count - 1)
        titleList.marked += 2;
    if (titleButtons.up && titleList.marked > ENTRY_ALL_ZONES)
        titleList.marked -= 2;
    if (titleButtons.left) {
        flipSwitch(titleList.marked);
        changeNumber(titleList.marked, -1);
    }
    if (titleButtons.right) {
        flipSwitch(titleList.marked);
        changeNumber(titleList.marked, 1);
    }
    if (titleButtons.start && titleList.marked == ENTRY_EXIT) {
        titleState = TITLE_INTRO;
        titleTimer = 0;
    }
}
