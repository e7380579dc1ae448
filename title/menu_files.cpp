/*
 * Replaces the shared titleList with a menu file's entries when the title moves on to the
 * character or zone screen. The bytes are read, parsed and copied into the list, then the loader
 * sets the alignment and highlight its screen is drawn with.
 */
#include <algorithm>
#include <string>

#include "assets/mdf.h"
#include "modding/data_file.h"
#include "title/title_screen.h"

namespace {

// Fills titleList from a menu file: one entry per line, names cut to the
// field limit whichever file they come from.
void loadMenuList(const char* name, const char* placeholder)
{
    const std::vector<uint8_t> bytes = loadMenuFile(name);
    const std::vector<MdfEntry> entries = readMdf(bytes.data(), bytes.size());
    const int32_t count = static_cast<int32_t>(entries.size());
    initList(titleList, placeholder, static_cast<int32_t>(std::char_traits<char>::length(placeholder)), count);
    for (int32_t k = 0; k < count; ++k) {
        const MdfEntry& entry = entries[static_cast<size_t>(k)];
        const int32_t length = std::min(static_cast<int32_t>(entry.name.size()), MDF_FIELD_MAX);
        setListItem(titleList, k, entry.name.data(), length);
        titleList.flags[static_cast<size_t>(k)] = entry.flagged ? 1 : 0;
    }
    // The previous screen's selection, such as 2 from the main menu, could lie past the end of a
    // shorter list.
    titleList.selection = 0;
    titleList.marked = 0;
}

} // namespace

std::vector<uint8_t> loadMenuFile(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!readOptionalDataFile(name, bytes))
        bytes.clear();
    return bytes;
}

void loadCharacterList()
{
    loadMenuList("Data/Title/Characters.mdf", "ZONES");
    // Only the zone list carries flags.
    std::fill(titleList.flags.begin(), titleList.flags.end(), 0);
    titleList.align = ALIGN_LEFT;
    titleList.highlight = HIGHLIGHT_SELECTED;
}

void loadZoneList()
{
    // The flags stay as loaded here, because scrollMarkedEntry looks for the flagged entry at or
    // above the selection.
    loadMenuList("Data/Title/Zones.mdf", "ZONES");
    titleList.align = ALIGN_RIGHT;
    titleList.highlight = HIGHLIGHT_MARKED_BRIGHT;
}
