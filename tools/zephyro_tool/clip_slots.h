// Which clip slot of the character each animation of a file goes to, the
// same for import-character and for what info says it would do.
#pragma once

#include <map>
#include <string>
#include <vector>

// Animation name (or "#N", its place in the file) to clip slot (0 to 9),
// as --clip gives them.
using ClipSlots = std::map<std::string, int>;

struct SlotChoice {
    int slot = -1;        // -1: skipped, every slot is taken
    std::string clipName; // the clip's name in the .ani
    std::string how;      // "by --clip", "by its name", "by the word in its name", "in file order"
};

// In this order: the slot --clip gives for an animation's "#N" or name;
// slot N of a name "clipN:Name"; the slot a word in its name suggests (idle
// or stand: 0, walk or run: 2, roll, jump or spin: 4, start: 5) while it is
// free; else in file order the first free of 0, 2, 4, 5, 1, 3, 6 to 9.
// False, with `clash` naming both animations, when --clip or two names put
// two animations into one slot.
bool chooseClipSlots(const std::vector<std::string>& names, const ClipSlots& slots, std::vector<SlotChoice>& choices,
                     std::string& clash);

// True when the choice was made without the user or the file naming the
// slot, so the summary says how to move it.
bool slotIsGuessed(const SlotChoice& choice);
