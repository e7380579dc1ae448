// The command line of the game. Every option only adds: without any the game
// runs as it always has.
#pragma once

#include <cstdint>
#include <string>

// Exit status of a command line the game cannot use (unknown option, missing
// value, unreadable or refused replay): nothing has been written then.
constexpr int EXIT_USAGE = 64;

constexpr const char* GAME_NAME = "Zephyro 3D";
constexpr const char* GAME_VERSION = "0.1.0";

struct Options {
    std::string recordPath;
    std::string replayPath;
    std::string tracePath;
    std::string captureDir;
    uint32_t captureEvery = 1;
    uint64_t frameLimit = 0; // 0: no limit
    bool headless = false;
    bool noDraw = false;
    bool force = false;
    bool help = false;
    bool version = false;
    bool defaultControls = false;
    bool timing = false;
    bool mute = false;
};

// Fills `options` from argv[1..]. On a fault returns false with a one-line
// message naming the option in `error`.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// True when any option changes how a run goes (anything but --help, --version,
// --default-controls, --timing and --mute).
bool hasRunOptions(const Options& options);

// The text of --help.
std::string usageText();

// The text of --version: the game's name and version and the SDL it was built
// with.
std::string versionText();
