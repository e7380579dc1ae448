// Replay files: a recorded run as text a person can read and write.
//
//     zephyro-replay 1
//     data 0123456789abcdef      (optional: digest of the data the run used)
//     start title                (optional: the mode of the first frame)
//     Left Up LCtrl              (one line per frame step: buttons held,
//     repeat 20                   then presses; "repeat N" repeats the line
//                                 above N more times; an empty line holds
//     F2                          nothing; "#" starts a comment line)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bit p of ReplayFrame::held is the button at position p of the Buttons
// record, written with its word of the buttons' table (app/buttons.h).
// The global keys a frame line can carry, in the order they were handled.
constexpr uint8_t REPLAY_PRESS_F2 = 0;
constexpr uint8_t REPLAY_PRESS_F4 = 1;
constexpr uint8_t REPLAY_PRESS_ESCAPE = 2;
constexpr int REPLAY_PRESS_KINDS = 3;
extern const char* const REPLAY_PRESS_NAMES[REPLAY_PRESS_KINDS];

// The start line: which frame function runs first.
constexpr int32_t REPLAY_START_UNSET = -1;
constexpr int32_t REPLAY_START_TITLE = 0;
constexpr int32_t REPLAY_START_GAME = 1;

// A file holds at most this many frame steps (about 19 days at 60 per second),
// so counts never overflow.
constexpr uint64_t REPLAY_MAX_FRAMES = 100000000;
// Presses on one frame line; more cannot come from a keyboard in one frame.
constexpr size_t REPLAY_MAX_PRESSES = 64;

struct ReplayFrame {
    uint16_t held = 0;
    std::vector<uint8_t> presses;
};

// One frame line and how many frame steps it stands for (1 + its repeats).
struct ReplayRun {
    ReplayFrame frame;
    uint32_t count = 0;
};

struct Replay {
    bool hasDigest = false;
    uint64_t digest = 0;
    int32_t start = REPLAY_START_UNSET;
    std::vector<ReplayRun> runs;
};

bool sameReplayFrame(const ReplayFrame& a, const ReplayFrame& b);
uint64_t countReplayFrames(const Replay& replay);

// Parses a whole replay file. On a fault returns false with "NAME:LINE: what"
// (or "NAME: what") in `error`. Never reads out of bounds, whatever the bytes.
bool readReplay(const uint8_t* data, size_t size, const char* name, Replay& replay, std::string& error);

// One frame line without its line feed, e.g. "Left Up F2".
std::string formatReplayFrame(const ReplayFrame& frame);
// The whole file; equal neighbouring runs are written as one line and a repeat.
std::string writeReplay(const Replay& replay);

// The digest as 16 lower-case hex digits.
std::string formatDigest(uint64_t digest);
