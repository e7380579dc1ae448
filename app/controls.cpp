/*
 * Keeps, for each button, the list of inputs that hold it, and changes those lists from the text
 * of controls.ini. loadControls starts from defaultControls and lets parseControls replace the
 * list of each button that has a usable line. findInput turns a name into a ControlInput and
 * inputName turns it back, both through PAD_INPUTS for the gamepad, so the file, the messages and
 * the default text share one set of pad names. A button's list is replaced whole or not at all.
 */
#include "app/controls.h"

#include <cstdio>

#include "app/config_lines.h"
#include "app/sdl.h"

// Set during static initialisation, so the buttons have inputs even before loadControls runs. The
// tables it is built from are constexpr and therefore ready by then.
Controls activeControls = defaultControls();

namespace {

constexpr const char* PAD_PREFIX = "Pad:";

// Pairs a name, without its Pad: prefix, with its input. The last number of the input is 0 for a
// button and -1 or 1 for one half of an axis.
struct PadInputName {
    const char* name;
    ControlInput input;
};

// The order here is the order in which defaultControlsText lists the names. SDL's triggers rest at
// 0 and only rise, so they have no -1 entry.
constexpr PadInputName PAD_INPUTS[] = {
    {"South", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_SOUTH, 0}},
    {"East", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_EAST, 0}},
    {"West", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_WEST, 0}},
    {"North", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_NORTH, 0}},
    {"Back", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_BACK, 0}},
    {"Guide", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_GUIDE, 0}},
    {"Start", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_START, 0}},
    {"LeftStickClick", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_LEFT_STICK, 0}},
    {"RightStickClick", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_RIGHT_STICK, 0}},
    {"LeftShoulder", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, 0}},
    {"RightShoulder", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, 0}},
    {"DpadUp", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_DPAD_UP, 0}},
    {"DpadDown", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_DPAD_DOWN, 0}},
    {"DpadLeft", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_DPAD_LEFT, 0}},
    {"DpadRight", {InputKind::PadButton, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 0}},
    // SDL's sticks read negative to the left and up.
    {"LeftStickLeft", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_LEFTX, -1}},
    {"LeftStickRight", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_LEFTX, 1}},
    {"LeftStickUp", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_LEFTY, -1}},
    {"LeftStickDown", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_LEFTY, 1}},
    {"RightStickLeft", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_RIGHTX, -1}},
    {"RightStickRight", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_RIGHTX, 1}},
    {"RightStickUp", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_RIGHTY, -1}},
    {"RightStickDown", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_RIGHTY, 1}},
    {"LeftTrigger", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1}},
    {"RightTrigger", {InputKind::PadAxis, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1}},
};

// The gamepad's part of the defaults, in the Buttons record's order.
constexpr const char* DEFAULT_PAD_INPUTS[BUTTON_COUNT][2] = {
    {"DpadLeft", "LeftStickLeft"}, {"DpadRight", "LeftStickRight"}, {"DpadUp", "LeftStickUp"},
    {"DpadDown", "LeftStickDown"}, {"Start", nullptr},               {"South", nullptr},
    {"West", nullptr},             {"LeftShoulder", nullptr},        {"RightShoulder", nullptr},
};

// What each button does, above its line in the default file.
constexpr const char* BUTTON_USES[BUTTON_COUNT] = {
    "Run left, relative to the camera; menus: change a value",
    "Run right; menus: change a value",
    "Run away from the camera; menus: move up",
    "Run towards the camera; menus: move down",
    "Pause and resume; menus: confirm",
    "Jump; free fly: place a spring",
    "Free-fly debug mode on or off",
    "Hold to turn the camera around the character (free fly: Up/Down rise/sink)",
    "Hold to turn the camera the other way; free fly: place a ring",
};

// Shorter names for keys whose SDL names hold a space or a comma, the list
// separator.
struct KeyAlias {
    const char* alias;
    // Handed to SDL_GetScancodeFromName, so it has to be spelled as SDL spells it.
    const char* sdlName;
};
// Without its alias, "Keypad ," in a list would be cut at the comma and looked up as "Keypad".
constexpr KeyAlias KEY_ALIASES[] = {
    {"LCtrl", "Left Ctrl"},   {"RCtrl", "Right Ctrl"}, {"LShift", "Left Shift"}, {"RShift", "Right Shift"},
    {"LAlt", "Left Alt"},     {"RAlt", "Right Alt"},   {"Comma", ","},          {"Keypad Comma", "Keypad ,"},
};

// Escape, F2 and F4 quit, return to the title and switch full screen from
// the keyboard's events; a button on them would do both.
constexpr SDL_Scancode GLOBAL_KEYS[] = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F2, SDL_SCANCODE_F4};

// Upper and lower case count as equal, so "pad:south" in the file finds South.
bool sameText(const std::string& a, const char* b) { return SDL_strcasecmp(a.c_str(), b) == 0; }

// Looks up the names of DEFAULT_PAD_INPUTS, with exact case. A name that is not in PAD_INPUTS
// gives an empty input without any message, so renaming an entry means changing both tables.
ControlInput padInput(const char* name)
{
    for (const PadInputName& pad : PAD_INPUTS) {
        if (SDL_strcmp(pad.name, name) == 0)
            return pad.input;
    }
    return {};
}

// GlobalKey is a key SDL knows but a button may not take; it is kept apart from Unknown because
// parseLine words the two differently.
enum class NameFault { None, Unknown, GlobalKey };

// Writes `input` only when it returns None. The prefix decides which names are searched:
// "Pad:Start" is looked up among the pad inputs, a plain "Start" among SDL's keys.
NameFault findInput(const std::string& name, ControlInput& input)
{
    const size_t prefixLength = SDL_strlen(PAD_PREFIX);
    if (name.size() >= prefixLength && sameText(name.substr(0, prefixLength), PAD_PREFIX)) {
        // Trimmed again so that "Pad: South", with a blank after the colon, works too.
        const std::string padName = trimBlanks(name.substr(prefixLength));
        for (const PadInputName& pad : PAD_INPUTS) {
            if (sameText(padName, pad.name)) {
                input = pad.input;
                return NameFault::None;
            }
        }
        return NameFault::Unknown;
    }
    // A name that is no alias goes to SDL unchanged, so both "LCtrl" and "Left Ctrl" lead to the
    // same key.
    std::string keyName = name;
    for (const KeyAlias& alias : KEY_ALIASES) {
        if (sameText(name, alias.alias))
            keyName = alias.sdlName;
    }
    const SDL_Scancode scancode = SDL_GetScancodeFromName(keyName.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return NameFault::Unknown;
    // Compared by scancode, not by text, so the spelling used for the key makes no difference.
    for (SDL_Scancode global : GLOBAL_KEYS) {
        if (scancode == global)
            return NameFault::GlobalKey;
    }
    input = ControlInput{InputKind::Key, scancode, 0};
    return NameFault::None;
}

// Keys appear under SDL's names, whatever the file called them: an input given as LCtrl is listed
// as Left Ctrl.
std::string inputList(const std::vector<ControlInput>& inputs)
{
    std::string list;
    for (const ControlInput& input : inputs)
        list += (list.empty() ? "" : ", ") + inputName(input);
    return list;
}

std::string quotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list;
}

// The position returned indexes BUTTON_NAMES, the controls' lists and firstLineOf alike; -1 means
// no such button.
int findButton(const std::string& name)
{
    for (int position = 0; position < BUTTON_COUNT; position++) {
        if (sameText(name, BUTTON_NAMES[position].controlName))
            return position;
    }
    return -1;
}

std::string buttonNameList()
{
    std::string list;
    for (const ButtonName& button : BUTTON_NAMES)
        list += (list.empty() ? "" : ", ") + std::string(button.controlName);
    return list;
}

// One line of the file; "" when it was used or holds nothing, else the
// message without its place.
std::string parseLine(const std::string& line, int lineNumber, Controls& controls, int firstLineOf[BUTTON_COUNT])
{
    const std::string text = trimBlanks(line);
    if (text.empty() || text[0] == '#' || text[0] == ';')
        return "";
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return "not a Button=inputs line; it is ignored";
    const std::string buttonName = trimBlanks(text.substr(0, equals));
    const int position = findButton(buttonName);
    if (position < 0)
        return "unknown button \"" + buttonName + "\" (the buttons are " + buttonNameList() + "); it is ignored";
    const std::string button = BUTTON_NAMES[position].controlName;
    // As in the other INI files, the first line of a name counts.
    if (firstLineOf[position] != 0)
        return button + " is already set on line " + std::to_string(firstLineOf[position]) +
               "; this line is ignored";
    firstLineOf[position] = lineNumber;

    // The ending for both fault messages below; the list still holds the inputs from before this
    // line.
    const std::string keeps = "; " + button + " keeps " + inputList(controls.inputs[position]);
    // Collected apart from the controls, so that a bad name halfway through leaves the old list
    // whole.
    std::vector<ControlInput> inputs;
    std::vector<std::string> unknown;
    std::vector<std::string> globalKeys;
    const std::string value = text.substr(equals + 1);
    size_t start = 0;
    // For "A, B" (size 4) the first pass stops at the comma at 1 and goes on from 2; the second
    // finds no comma, takes 4 as the end and sets `start` to 5, which ends the loop. A `start`
    // equal to the size is still valid for substr and gives an empty name.
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos)
            comma = value.size();
        const std::string name = trimBlanks(value.substr(start, comma - start));
        start = comma + 1;
        // Doubled or trailing commas are passed over without a message: "A,,B" reads as "A, B".
        if (name.empty())
            continue;
        ControlInput input;
        const NameFault fault = findInput(name, input);
        if (fault == NameFault::Unknown)
            unknown.push_back(name);
        else if (fault == NameFault::GlobalKey)
            globalKeys.push_back(name);
        else {
            // Repeats are found by input and not by name, so "LCtrl, Left Ctrl" leaves one entry.
            bool listed = false;
            for (const ControlInput& other : inputs)
                listed = listed || other == input;
            if (!listed)
                inputs.push_back(input);
        }
    }
    // A line can return only one message, so its faults are joined. With the defaults, Jump=Foo,
    // Escape gives: Jump: unknown input "Foo"; "Escape" cannot be used (Escape, F2 and F4 keep
    // their own use); Jump keeps Left Ctrl, Pad:South.
    std::string faults;
    if (!unknown.empty())
        faults = std::string(unknown.size() == 1 ? "unknown input " : "unknown inputs ") + quotedList(unknown);
    if (!globalKeys.empty())
        faults += (faults.empty() ? "" : "; ") + quotedList(globalKeys) +
                  " cannot be used (Escape, F2 and F4 keep their own use)";
    // One bad name refuses the whole line, the good names on it included.
    if (!faults.empty())
        return button + ": " + faults + keeps;
    // A button nothing can press could leave the menus for good.
    if (inputs.empty())
        return button + ": no inputs given" + keeps;
    controls.inputs[position] = inputs;
    return "";
}

} // namespace

// The direction has to be compared as well: LeftStickLeft and LeftStickRight share kind and axis
// and differ only there.
bool operator==(const ControlInput& a, const ControlInput& b)
{
    return a.kind == b.kind && a.code == b.code && a.direction == b.direction;
}

// The key comes first, then the pad inputs, with null slots skipped. That order shows in the
// texts: the first button reads Left, Pad:DpadLeft, Pad:LeftStickLeft.
Controls defaultControls()
{
    Controls controls;
    for (int position = 0; position < BUTTON_COUNT; position++) {
        controls.inputs[position].push_back({InputKind::Key, BUTTON_NAMES[position].scancode, 0});
        for (const char* pad : DEFAULT_PAD_INPUTS[position]) {
            if (pad)
                controls.inputs[position].push_back(padInput(pad));
        }
    }
    return controls;
}

std::vector<std::string> parseControls(const std::string& text, const std::string& fileName, Controls& controls)
{
    // Lives for one call, so each text parsed starts with no button set.
    int firstLineOf[BUTTON_COUNT] = {};
    return parseConfigLines(text, fileName, [&](const std::string& line, int lineNumber) {
        return parseLine(line, lineNumber, controls, firstLineOf);
    });
}

// Gives a pad input its Pad: prefix, so that findInput can read the name again. An input found in
// neither way gives "".
std::string inputName(const ControlInput& input)
{
    if (input.kind == InputKind::Key)
        return SDL_GetScancodeName(static_cast<SDL_Scancode>(input.code));
    for (const PadInputName& pad : PAD_INPUTS) {
        if (pad.input == input)
            return std::string(PAD_PREFIX) + pad.name;
    }
    return "";
}

// Takes names and inputs from the same tables the parser uses, so a change to a default or a pad
// name shows up here by itself. Only the fixed paragraphs need changing by hand.
std::string defaultControlsText()
{
    std::string text =
        "# Zephyro 3D controls. Save as controls.ini in the game's folder and\n"
        "# change the lines you want; a button without a line keeps the inputs\n"
        "# below. The game reads the file at start and never writes it.\n"
        "#\n"
        "# Button=input, input, ...: the button is held while any input is.\n"
        "# Keys are named as SDL names them (Left Ctrl, Space, A, Keypad 8,\n"
        "# Right Shift; LCtrl, RCtrl, LShift, RShift, LAlt, RAlt and Comma also do).\n"
        "# Escape, F2 and F4 keep their own use.\n"
        "# Every gamepad counts, together with the keyboard; a pad input is Pad:\n"
        "# followed by one of\n";
    // The pad names, wrapped at about 76 columns.
    std::string line = "#  ";
    for (const PadInputName& pad : PAD_INPUTS) {
        const std::string word = std::string(" ") + pad.name;
        // Tested before the word is added, so a line never passes 76 characters: the first reaches
        // 73 with RightStickClick, and LeftShoulder with its blank would make it 86, so it opens
        // the next line.
        if (line.size() + word.size() > 76) {
            text += line + "\n";
            line = "#  ";
        }
        line += word;
    }
    // The loop adds a line to the text only when the next word does not fit, so the last one is
    // still waiting here.
    text += line + "\n";
    text += "# Sticks and triggers count once pushed past a quarter of their travel.\n";
    // Built afresh instead of read from activeControls, which may already hold the changes of a
    // controls.ini.
    const Controls controls = defaultControls();
    for (int position = 0; position < BUTTON_COUNT; position++) {
        text += std::string("\n# ") + BUTTON_USES[position] + "\n";
        text += std::string(BUTTON_NAMES[position].controlName) + "=" + inputList(controls.inputs[position]) + "\n";
    }
    return text;
}

void loadControls()
{
    // Reset first, so that a missing file, an unreadable one or a button without a line ends with
    // the defaults and not with what an earlier load left.
    activeControls = defaultControls();
    std::string text;
    if (!readConfigFile(CONTROLS_FILE, "the default controls are used", text))
        return;
    // By the time the messages are printed, the usable lines have already taken effect; a fault in
    // one line does not undo the others.
    for (const std::string& message : parseControls(text, CONTROLS_FILE, activeControls))
        std::fprintf(stderr, "%s\n", message.c_str());
}

void useDefaultControls() { activeControls = defaultControls(); }
