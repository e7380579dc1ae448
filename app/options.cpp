/*
 * Turns the command line into an Options record and refuses options that do not fit together. Each
 * argument is looked up in a table that says whether a value follows; the value is read and
 * checked, then stored in its field. Combinations are checked only after the last argument, so
 * options may come in any order. The first fault ends the parsing with a message and false.
 */
#include "app/options.h"

namespace {

// The largest count --frames and --every take: far past any real run, and
// small enough that no sum of them overflows.
constexpr uint64_t COUNT_MAX = 1000000000;

// What must follow the option: nothing, any text that is not empty, or a number that parseCount
// accepts.
enum class Value { None, Path, Count };

struct OptionInfo {
    const char* name;
    Value value;
};

// A name added here also needs its branch in parseOptions, or it is accepted without effect, and
// its lines in usageText.
constexpr OptionInfo OPTIONS[] = {
    {"--record", Value::Path}, {"--replay", Value::Path},   {"--trace", Value::Path},
    {"--capture", Value::Path}, {"--every", Value::Count},   {"--frames", Value::Count},
    {"--headless", Value::None}, {"--force", Value::None},   {"--help", Value::None},
    {"--version", Value::None}, {"--default-controls", Value::None}, {"--timing", Value::None},
    {"--mute", Value::None},
    {"--no-draw", Value::None},
};

// Compares whole names, so a shortened option or one joined to its value, such as "--frames=5", is
// not found and gives nullptr.
const OptionInfo* findOption(const std::string& name)
{
    for (const OptionInfo& option : OPTIONS) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

bool parseCount(const std::string& text, uint64_t& value)
{
    // Ten digits are as many as COUNT_MAX has and cannot overflow 64 bits, so the range can wait
    // until the end. Leading zeros count towards the length.
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // "250" grows as 2, 25, 250.
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // Zero is refused because a frameLimit of 0 means that no limit was given.
    return value >= 1 && value <= COUNT_MAX;
}

// The result is false every time, so that a caller can report and leave in one return statement.
bool fail(std::string& error, const std::string& message)
{
    error = message + " (see --help)";
    return false;
}

} // namespace

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error)
{
    // Starts from the defaults, so nothing from an earlier call remains. After a failure the
    // record may be partly filled.
    options = Options{};
    // Kept apart from captureEvery, since "--every 1" only repeats the default and the field could
    // not show that it was given.
    bool everyGiven = false;
    // Holds the names so far with a space on each side, as in " --mute --timing ", so that a name
    // matches only as a whole.
    std::string seen = " ";
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const OptionInfo* option = findOption(arg);
        if (!option)
            return fail(error, arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg);
        if (seen.find(" " + arg + " ") != std::string::npos)
            return fail(error, arg + " given twice");
        seen += arg + " ";

        std::string value;
        if (option->value != Value::None) {
            if (i + 1 >= argc)
                return fail(error, arg + " needs a value");
            // Moving the index on keeps the value from being looked up as an option. It is taken
            // as it stands, even with a leading dash: "--record --mute" records into a file called
            // "--mute".
            value = argv[++i];
            if (value.empty())
                return fail(error, arg + " needs a value, not an empty one");
        }
        // Stays 0 for options that take no count.
        uint64_t count = 0;
        if (option->value == Value::Count && !parseCount(value, count))
            return fail(error, arg + " needs a whole number from 1 to " + std::to_string(COUNT_MAX) + ", not \"" +
                                   value + "\"");

        if (arg == "--record")
            options.recordPath = value;
        else if (arg == "--replay")
            options.replayPath = value;
        else if (arg == "--trace")
            options.tracePath = value;
        else if (arg == "--capture")
            options.captureDir = value;
        else if (arg == "--every") {
            // COUNT_MAX fits in 32 bits, so the cast loses nothing.
            options.captureEvery = static_cast<uint32_t>(count);
            everyGiven = true;
        } else if (arg == "--frames")
            options.frameLimit = count;
        else if (arg == "--headless")
            options.headless = true;
        else if (arg == "--no-draw")
            options.noDraw = true;
        else if (arg == "--force")
            options.force = true;
        else if (arg == "--help")
            options.help = true;
        else if (arg == "--version")
            options.version = true;
        else if (arg == "--default-controls")
            options.defaultControls = true;
        else if (arg == "--timing")
            options.timing = true;
        else if (arg == "--mute")
            options.mute = true;
    }
    if (everyGiven && options.captureDir.empty())
        return fail(error, "--every needs --capture");
    if (options.force && options.replayPath.empty())
        return fail(error, "--force needs --replay");
    // Without a window nothing could end the run but a replay or a count.
    if (options.headless && options.replayPath.empty() && options.frameLimit == 0)
        return fail(error, "--headless needs --replay or --frames");
    if (options.noDraw && !options.headless)
        return fail(error, "--no-draw needs --headless");
    // Nothing is drawn, so there would be nothing to save.
    if (options.noDraw && !options.captureDir.empty())
        return fail(error, "--no-draw cannot be used with --capture");
    return true;
}

// Decides which runApplication main calls. Timing and mute do not count, as main applies them
// itself. Force and captureEvery need no test: parseOptions accepts them only with a replay or a
// capture folder, which are tested here.
bool hasRunOptions(const Options& options)
{
    return !options.recordPath.empty() || !options.replayPath.empty() || !options.tracePath.empty() ||
           !options.captureDir.empty() || options.frameLimit != 0 || options.headless || options.noDraw;
}

std::string usageText()
{
    return std::string("Usage: zephyro [OPTION]...\n") +
           "Starts " + GAME_NAME + " in the current folder (Data/, settings.ini, mods/).\n"
           "\n"
           "  --record FILE   record the run (buttons held and F2/F4/Escape presses,\n"
           "                  one line per frame step) into FILE at exit\n"
           "  --replay FILE   play FILE back instead of the keyboard (Escape still\n"
           "                  quits); at its end the keyboard takes over\n"
           "  --force         play a replay recorded with other data or mods\n"
           "  --trace FILE    write a CSV line of the player and camera per frame step\n"
           "  --capture DIR   save presented frames as numbered PNG files in DIR, and\n"
           "                  the sound of every frame step as DIR/audio.wav\n"
           "  --every N       with --capture: every N-th presented frame (default 1)\n"
           "  --frames N      quit after N frame steps\n"
           "  --headless      no window, no frame pacing; the run ends with the\n"
           "                  replay or after --frames\n"
           "  --mute          no sound (a capture's audio.wav is silent)\n"
           "  --no-draw       with --headless: step every frame as drawn (the trace and\n"
           "                  the recording are the same) without drawing or OpenGL\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "  --default-controls\n"
           "                  print the default controls as a commented file, to\n"
           "                  save as controls.ini and change\n"
           "  --timing        print to stderr, when the first frame is shown, how long\n"
           "                  each step of the start-up took and the memory in use\n"
           "\n"
           "A command line the game cannot use ends it with status 64 before\n"
           "anything is written.\n";
}
