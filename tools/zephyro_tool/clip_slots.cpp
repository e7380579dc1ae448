/*
 * Assigns animations to clip slots in three passes of falling certainty: explicit mappings and
 * slot names, then known words, then whatever slot is free. A slot once taken is never given up,
 * so the order of the passes decides who wins.
 */
#include "clip_slots.h"

#include <cctype>

#include "character_rig.h"

namespace {

// The slot a word in an animation's name suggests (any case, anywhere in
// the name), -1 for none.
int slotOfKnownWord(const std::string& name)
{
    std::string folded;
    for (char c : name)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Table order decides, not position in the name: "StartRun" gives 2, because "run" is tried
    // before "start".
    const std::pair<const char*, int> words[] = {{"idle", 0}, {"stand", 0}, {"walk", 2}, {"run", 2},
                                                 {"roll", 4}, {"jump", 4},  {"spin", 4}, {"start", 5}};
    for (const auto& [word, slot] : words) {
        if (folded.find(word) != std::string::npos)
            return slot;
    }
    return -1;
}

} // namespace

bool chooseClipSlots(const std::vector<std::string>& names, const ClipSlots& slots, std::vector<SlotChoice>& choices,
                     std::string& clash)
{
    choices.assign(names.size(), SlotChoice());
    std::map<int, std::string> taken;
    // Claims a slot, or changes nothing and returns false when it is taken.
    const auto take = [&](size_t a, int slot, const std::string& clipName, const char* how) {
        if (taken.count(slot) > 0)
            return false;
        taken[slot] = names[a];
        choices[a] = SlotChoice{slot, clipName, how};
        return true;
    };
    for (size_t a = 0; a < names.size(); ++a) {
        // The place in the file is looked up before the name, so "#0" can tell apart animations of
        // equal names.
        auto mapped = slots.find("#" + std::to_string(a));
        if (mapped == slots.end())
            mapped = slots.find(names[a]);
        int slot = -1;
        std::string given;
        bool placed = false;
        if (mapped != slots.end())
            placed = take(a, slot = mapped->second, names[a], "by --clip");
        else if (parseClipAnimationName(names[a], slot, given))
            placed = take(a, slot, given, "by its name");
        else
            continue;
        if (!placed) {
            clash = "animations \"" + taken[slot] + "\" and \"" + names[a] + "\" both go to clip slot " +
                    std::to_string(slot);
            return false;
        }
    }
    for (size_t a = 0; a < names.size(); ++a) {
        const int slot = choices[a].slot < 0 ? slotOfKnownWord(names[a]) : -1;
        // A refusal is no clash here. With "clip2:Walk", "Run" and "Wave", Run finds 2 taken and
        // gets 0 in the last pass, and Wave gets 4.
        if (slot >= 0)
            take(a, slot, names[a], "by the word in its name");
    }
    const int freeOrder[] = {0, 2, 4, 5, 1, 3, 6, 7, 8, 9};
    for (size_t a = 0; a < names.size(); ++a) {
        for (int slot : freeOrder) {
            // An animation that already has a slot leaves at once; one that finds all ten taken
            // keeps -1.
            if (choices[a].slot >= 0 || take(a, slot, names[a], "in file order"))
                break;
        }
    }
    return true;
}

bool slotIsGuessed(const SlotChoice& choice)
{
    // These texts must match the ones chooseClipSlots passes to take().
    return choice.how != "by its name" && choice.how != "by --clip";
}
