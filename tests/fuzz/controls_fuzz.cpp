// Any bytes as controls.ini over the defaults: every button keeps at least one
// input, none of them Escape, F2 or F4, none listed twice; the messages come
// one per line at most, in line order; and the default file then read over
// the result gives the defaults back, without a message.
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/sdl.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr const char* FILE_NAME = "controls.ini";

bool sameControls(const Controls& a, const Controls& b)
{
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        if (a.inputs[button] != b.inputs[button])
            return false;
    }
    return true;
}

// The line a message names: "controls.ini:LINE: ...".
long messageLine(const std::string& message)
{
    const std::string prefix = std::string(FILE_NAME) + ":";
    FUZZ_CHECK(message.compare(0, prefix.size(), prefix) == 0);
    size_t end = prefix.size();
    long line = 0;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9' && line < 100000000)
        line = line * 10 + (message[end++] - '0');
    FUZZ_CHECK(end > prefix.size() && end < message.size() && message[end] == ':');
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Controls defaults = defaultControls();
    static const std::string defaultText = defaultControlsText();

    const std::string text(reinterpret_cast<const char*>(data), size);
    Controls controls = defaults;
    const std::vector<std::string> messages = parseControls(text, FILE_NAME, controls);

    for (int button = 0; button < BUTTON_COUNT; ++button) {
        const std::vector<ControlInput>& inputs = controls.inputs[button];
        FUZZ_CHECK(!inputs.empty());
        for (size_t i = 0; i < inputs.size(); ++i) {
            const ControlInput& input = inputs[i];
            if (input.kind == InputKind::Key)
                FUZZ_CHECK(input.code != SDL_SCANCODE_ESCAPE && input.code != SDL_SCANCODE_F2 &&
                           input.code != SDL_SCANCODE_F4 && input.code != SDL_SCANCODE_UNKNOWN);
            FUZZ_CHECK(!inputName(input).empty());
            for (size_t j = i + 1; j < inputs.size(); ++j)
                FUZZ_CHECK(!(inputs[j] == input));
        }
    }

    // Lines count from 1; a text of n line feeds has at most n + 1 lines.
    long lines = 1;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    long previous = 0;
    for (const std::string& message : messages) {
        const long line = messageLine(message);
        FUZZ_CHECK(line > previous && line <= lines);
        previous = line;
    }

    // The default file names every button, so it replaces whatever the
    // input left.
    FUZZ_CHECK(parseControls(defaultText, FILE_NAME, controls).empty());
    FUZZ_CHECK(sameControls(controls, defaults));
    return 0;
}
