// Which physical inputs hold each of the nine buttons: keys of the keyboard,
// and buttons, stick directions and triggers of any gamepad. The defaults are
// the keyboard's keys of the buttons plus one gamepad layout; controls.ini in
// the run folder may change them. The buttons themselves (app/buttons.h) and
// their reads do not change: app/button_keys.h turns these inputs into the
// key states the buttons read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/buttons.h"

// Read at start when present, never written.
constexpr const char* CONTROLS_FILE = "controls.ini";

// How far a stick or trigger must be pushed, of 32767, to hold its input:
// about a quarter of the travel, so that a worn stick resting off centre
// holds nothing.
constexpr int32_t STICK_DEAD_ZONE = 8000;

enum class InputKind : uint8_t { Key, PadButton, PadAxis };

struct ControlInput {
    InputKind kind = InputKind::Key;
    // A scancode, an SDL_GamepadButton or an SDL_GamepadAxis.
    int32_t code = 0;
    // PadAxis: -1 held below -STICK_DEAD_ZONE, +1 held above STICK_DEAD_ZONE.
    int32_t direction = 0;
};

bool operator==(const ControlInput& a, const ControlInput& b);

struct Controls {
    // Per button, in the Buttons record's order: the button is held while any
    // of its inputs is.
    std::vector<ControlInput> inputs[BUTTON_COUNT];
};

Controls defaultControls();

// Reads the text of a controls file over `controls`. A line it cannot use
// leaves its button as it was and gives one message "FILE:LINE: what"; the
// messages are returned in line order.
std::vector<std::string> parseControls(const std::string& text, const std::string& fileName, Controls& controls);

// An input as controls.ini names it: "Left Ctrl", "Pad:South".
std::string inputName(const ControlInput& input);

// The default controls.ini, with comments, as --default-controls prints it.
std::string defaultControlsText();

// What the buttons are held by in this run.
extern Controls activeControls;
// Reads CONTROLS_FILE over the defaults when it exists, printing its messages
// on stderr; the game starts whatever the file holds.
void loadControls();
// Puts the defaults back (tests).
void useDefaultControls();
