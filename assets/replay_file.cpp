/*
 * Turns replay text into runs of equal frames and back. Reading goes line by line: each line is
 * split into words, then taken as a comment, a setting, a repeat or a frame, and a frame's words
 * become button bits and press numbers. Writing looks up the same two name tables by the same
 * positions, so what it writes can be read again. The settings must come before the first frame,
 * and a repeat acts on the run most recently added.
 */
#include "assets/replay_file.h"

#include <cstdio>

#include "app/buttons.h"
#include "assets/format_error.h"

// Indexed by the REPLAY_PRESS_ constants, so the order here must follow their values; reading and
// writing both rely on it.
const char* const REPLAY_PRESS_NAMES[REPLAY_PRESS_KINDS] = {"F2", "F4", "Escape"};

namespace {

constexpr const char* MAGIC = "zephyro-replay";
constexpr const char* VERSION = "1";
// Words quoted in a message are cut and their control bytes shown as "?", so
// a binary file gives a readable one-line message.
constexpr size_t QUOTE_MAX = 32;

std::string quote(const std::string& word)
{
    std::string shown;
    for (size_t i = 0; i < word.size() && i < QUOTE_MAX; i++) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        // The unsigned copy matters: bytes from 0x80 up, such as those of UTF-8 letters, would be
        // negative in a signed char. They are shown as "?" as well.
        shown += c < 0x20 || c >= 0x7f ? '?' : static_cast<char>(c);
    }
    if (word.size() > QUOTE_MAX)
        shown += "...";
    return "\"" + shown + "\"";
}

// A run of blanks separates words just as one does, so no word is ever empty and callers may look
// at a word's first character. A blank line gives an empty list.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

int findName(const std::string& word, const char* const* names, int count)
{
    for (int i = 0; i < count; i++) {
        if (word == names[i])
            return i;
    }
    return -1;
}

// The position found is also the button's bit number in ReplayFrame::held.
int findButton(const std::string& word)
{
    for (int position = 0; position < BUTTON_COUNT; position++) {
        if (word == BUTTON_NAMES[position].replayName)
            return position;
    }
    return -1;
}

// Every word a frame line may hold, for the message about one it may not.
std::string frameWords()
{
    std::string words;
    for (const ButtonName& button : BUTTON_NAMES)
        words += std::string(words.empty() ? "" : " ") + button.replayName;
    for (const char* press : REPLAY_PRESS_NAMES)
        words += std::string(" ") + press;
    return words;
}

// Decimal digits only, no sign; false when empty or above `limit`.
bool parseCount(const std::string& word, uint64_t limit, uint64_t& value)
{
    if (word.empty())
        return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after every digit, so a long number is refused before it can wrap: with the
        // limit at 100000000, the value never passes 1000000009.
        if (value > limit)
            return false;
    }
    return true;
}

bool parseDigest(const std::string& word, uint64_t& digest)
{
    if (word.size() != 16)
        return false;
    digest = 0;
    for (char c : word) {
        int nibble = 0;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else
            return false;
        // The first digit ends up highest: "1f" as the last two digits adds 1, then 1 * 16 + 15 =
        // 31. Sixteen digits of 4 bits fill the 64 exactly.
        digest = digest << 4 | static_cast<uint64_t>(nibble);
    }
    return true;
}

bool lineFailure(std::string& error, const char* fileName, int line, const std::string& fault)
{
    error = std::string(fileName) + ":" + std::to_string(line) + ": " + fault;
    return false;
}

// Walks the caller's buffer without owning it, so the buffer must outlive the reader. `number` is
// the line last returned, counted from 1, for use in messages.
struct LineReader {
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
    int number = 0;

    bool next(std::string& line)
    {
        if (offset >= size)
            return false;
        size_t end = offset;
        while (end < size && data[end] != '\n')
            end++;
        line.assign(reinterpret_cast<const char*>(data + offset), end - offset);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line feed ends a line and does not begin another: "F2\n" is one line, while "F2\n\n"
        // is two, the second an empty frame. A last line without a line feed still counts.
        offset = end < size ? end + 1 : end;
        number++;
        return true;
    }
};

// Buttons and presses may come in any order on the line. A button named twice sets the same bit
// again, but a press named twice is kept twice, in the order written. On a fault the frame may be
// partly filled.
bool parseFrame(const std::vector<std::string>& words, ReplayFrame& frame, std::string& fault)
{
    for (const std::string& word : words) {
        const int button = findButton(word);
        if (button >= 0) {
            frame.held = static_cast<uint16_t>(frame.held | 1u << button);
            continue;
        }
        const int press = findName(word, REPLAY_PRESS_NAMES, REPLAY_PRESS_KINDS);
        if (press < 0) {
            fault = "unknown word " + quote(word) + " (a frame line holds " + frameWords() + ")";
            return false;
        }
        if (frame.presses.size() >= REPLAY_MAX_PRESSES) {
            fault = "more than " + std::to_string(REPLAY_MAX_PRESSES) + " presses on one line";
            return false;
        }
        frame.presses.push_back(static_cast<uint8_t>(press));
    }
    return true;
}

} // namespace

bool sameReplayFrame(const ReplayFrame& a, const ReplayFrame& b)
{
    // The order of presses counts: "F2 F4" and "F4 F2" are different frames.
    return a.held == b.held && a.presses == b.presses;
}

uint64_t countReplayFrames(const Replay& replay)
{
    uint64_t total = 0;
    for (const ReplayRun& run : replay.runs)
        total += run.count;
    return total;
}

bool readReplay(const uint8_t* data, size_t size, const char* name, Replay& replay, std::string& error)
{
    // Clears whatever the caller passed in. After a fault found further down, the result may hold
    // the lines read up to there.
    replay = Replay{};
    LineReader lines{data, size};
    std::string line;
    const std::string header = std::string(MAGIC) + " " + VERSION;
    if (!lines.next(line))
        return formatFailure(error, name, "empty file, not a replay (the first line must be \"" + header + "\")");
    std::vector<std::string> words = splitWords(line);
    if (words.empty() || words[0] != MAGIC)
        return formatFailure(error, name, "not a replay file (the first line must be \"" + header + "\")");
    if (words.size() != 2 || words[1] != VERSION) {
        const std::string version = words.size() > 1 ? words[1] : "";
        return lineFailure(error, name, 1, "replay version " + quote(version) + " is not supported (only " +
                                                  VERSION + ")");
    }

    uint64_t total = 0;
    bool framesBegun = false;
    while (lines.next(line)) {
        words = splitWords(line);
        // Only a line whose first word begins with "#" is a comment; a "#" after a button name is
        // an unknown word and a fault.
        if (!words.empty() && words[0][0] == '#')
            continue;
        if (!words.empty() && (words[0] == "data" || words[0] == "start")) {
            const bool isData = words[0] == "data";
            if (framesBegun)
                return lineFailure(error, name, lines.number, words[0] + " line after the first frame line");
            if (isData ? replay.hasDigest : replay.start != REPLAY_START_UNSET)
                return lineFailure(error, name, lines.number, "second " + words[0] + " line");
            if (isData) {
                if (words.size() != 2 || !parseDigest(words[1], replay.digest))
                    return lineFailure(error, name, lines.number, "data needs one digest of 16 hex digits");
                replay.hasDigest = true;
            } else if (words.size() == 2 && words[1] == "title") {
                replay.start = REPLAY_START_TITLE;
            } else if (words.size() == 2 && words[1] == "game") {
                replay.start = REPLAY_START_GAME;
            } else {
                return lineFailure(error, name, lines.number, "start needs \"title\" or \"game\"");
            }
            continue;
        }
        // Blank lines get here too, as frames with nothing held, so even a blank line above "data"
        // or "start" makes that line a fault.
        framesBegun = true;
        if (!words.empty() && words[0] == "repeat") {
            uint64_t count = 0;
            if (words.size() != 2 || !parseCount(words[1], REPLAY_MAX_FRAMES, count) || count == 0)
                return lineFailure(error, name, lines.number,
                                     "repeat needs one count from 1 to " + std::to_string(REPLAY_MAX_FRAMES));
            if (replay.runs.empty())
                return lineFailure(error, name, lines.number, "repeat with no frame line above it");
            // Both numbers are at most REPLAY_MAX_FRAMES, so the 64-bit sum cannot wrap. Keeping
            // the total under that limit also keeps each run's count within its 32 bits.
            if (total + count > REPLAY_MAX_FRAMES)
                return lineFailure(error, name, lines.number, "more than " + std::to_string(REPLAY_MAX_FRAMES) + " frames");
            // Repeats add up: a frame line, "repeat 20" and "repeat 5" give one run of 1 + 20 + 5
            // = 26.
            replay.runs.back().count += static_cast<uint32_t>(count);
            total += count;
            continue;
        }
        ReplayRun run;
        std::string fault;
        if (!parseFrame(words, run.frame, fault))
            return lineFailure(error, name, lines.number, fault);
        if (total + 1 > REPLAY_MAX_FRAMES)
            return lineFailure(error, name, lines.number, "more than " + std::to_string(REPLAY_MAX_FRAMES) + " frames");
        run.count = 1;
        total++;
        // A frame line equal to the one above still starts a run of its own; merging is left to
        // writeReplay.
        replay.runs.push_back(run);
    }
    return true;
}

std::string formatReplayFrame(const ReplayFrame& frame)
{
    std::string line;
    for (int button = 0; button < BUTTON_COUNT; button++) {
        if (!(frame.held & 1u << button))
            continue;
        if (!line.empty())
            line += ' ';
        line += BUTTON_NAMES[button].replayName;
    }
    for (uint8_t press : frame.presses) {
        // A number without a name would index past the table, so it is left out of the text.
        if (press >= REPLAY_PRESS_KINDS)
            continue;
        if (!line.empty())
            line += ' ';
        line += REPLAY_PRESS_NAMES[press];
    }
    return line;
}

std::string writeReplay(const Replay& replay)
{
    std::string text = std::string(MAGIC) + " " + VERSION + "\n";
    if (replay.hasDigest)
        text += "data " + formatDigest(replay.digest) + "\n";
    if (replay.start == REPLAY_START_TITLE)
        text += "start title\n";
    else if (replay.start == REPLAY_START_GAME)
        text += "start game\n";

    size_t i = 0;
    while (i < replay.runs.size()) {
        const ReplayFrame& frame = replay.runs[i].frame;
        uint64_t count = 0;
        // Takes in all equal neighbours, the run at `i` included, so the outer loop moves on each
        // time. Runs of 3 and 2 equal frames make a count of 5, written as the line and "repeat
        // 4".
        while (i < replay.runs.size() && sameReplayFrame(replay.runs[i].frame, frame)) {
            count += replay.runs[i].count;
            i++;
        }
        // Runs that stand for no steps must write nothing, since the frame line alone already
        // means one step.
        if (count == 0)
            continue;
        text += formatReplayFrame(frame) + "\n";
        if (count > 1)
            text += "repeat " + std::to_string(count - 1) + "\n";
    }
    return text;
}

std::string formatDigest(uint64_t digest)
{
    // Sixteen digits and the terminating null. Zero padding keeps the length at 16, which
    // parseDigest insists on.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}
