/*
 * Turns the text of an audio file into the two volumes. loadAudioSettings starts from the defaults
 * and has parseAudioSettings hand the lines one by one to parseLine, while one ParseState carries
 * the current section and the keys already set from line to line. A line that fails a check
 * returns its message before a volume is written, so the earlier value stays.
 */
#include "app/audio_settings.h"

#include <cstdio>

#include "app/config_lines.h"

namespace {

constexpr const char* SECTION = "Audio";
constexpr int KEY_COUNT = 2;
constexpr const char* KEYS[KEY_COUNT] = {"MusicVolume", "EffectsVolume"};

// A whole number from 0 to 100, or -1.
int32_t parseVolume(const std::string& text)
{
    // Three digits are enough for 100 and keep the sum at 999 or less, so it cannot overflow:
    // "007" gives 7, "0100" is refused for its length.
    if (text.empty() || text.size() > 3)
        return -1;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 100 ? value : -1;
}

struct ParseState {
    bool inAudio = false;
    bool sectionSeen = false; // any header, known or not
    // 0 means not set yet, which works because line numbers start at 1.
    int firstLineOf[KEY_COUNT] = {};
};

// One line; "" when it was used or holds nothing, else what is wrong.
std::string parseLine(const std::string& line, int lineNumber, ParseState& state, AudioSettings& settings)
{
    const std::string text = trimBlanks(line);
    if (text.empty() || text[0] == ';' || text[0] == '#')
        return "";
    if (text[0] == '[') {
        if (text.back() != ']')
            return "a section header without its closing ]; it is ignored";
        const std::string name = trimBlanks(text.substr(1, text.size() - 2));
        // The comparison is exact, so [audio] counts as unknown. A header without its ] has
        // returned by now and leaves the section as it was.
        state.inAudio = name == SECTION;
        state.sectionSeen = true;
        if (!state.inAudio)
            return "unknown section [" + name + "]; its lines are ignored";
        return "";
    }
    if (!state.inAudio)
        return state.sectionSeen ? "" : "a line before [Audio]; it is ignored";
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return "not a Key=value line; it is ignored";
    const std::string key = trimBlanks(text.substr(0, equals));
    const std::string value = trimBlanks(text.substr(equals + 1));
    int index = -1;
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (key == KEYS[i])
            index = i;
    }
    if (index < 0)
        return "unknown key " + key + " (MusicVolume or EffectsVolume); it is ignored";
    if (state.firstLineOf[index] != 0)
        return key + " is already set on line " + std::to_string(state.firstLineOf[index]) + "; this line is ignored";
    const int32_t volume = parseVolume(value);
    if (volume < 0)
        return key + " must be a whole number from 0 to 100, not \"" + value + "\"; it is ignored";
    // Noted only once the value has passed: after MusicVolume=abc, a later MusicVolume=50 is still
    // taken.
    state.firstLineOf[index] = lineNumber;
    (index == 0 ? settings.musicVolume : settings.effectsVolume) = volume;
    return "";
}

} // namespace

std::vector<std::string> parseAudioSettings(const std::string& text, const std::string& fileName,
                                            AudioSettings& settings)
{
    ParseState state;
    return parseConfigLines(text, fileName, [&](const std::string& line, int lineNumber) {
        return parseLine(line, lineNumber, state, settings);
    });
}

AudioSettings loadAudioSettings()
{
    AudioSettings settings;
    std::string text;
    if (!readConfigFile(AUDIO_FILE, "the default volumes are used", text))
        return settings;
    for (const std::string& message : parseAudioSettings(text, AUDIO_FILE, settings))
        std::fprintf(stderr, "%s\n", message.c_str());
    return settings;
}
