// The nine virtual buttons read from the keyboard. No SDL here: the
// application points keyboardState at SDL's key-state array and installs
// SDL's event pump; tests point it at an array of their own and pump nothing.
#pragma once

#include <cstdint>

// One entry of the key-state array, indexed by scancode: non-zero while the
// key is down.
using KeyState = uint8_t;

// Null before the window exists and after shutdown; the reads then leave
// their record as it was.
extern const KeyState* keyboardState;

// Called first by every read, so that the key states are current.
using ButtonPump = void (*)();
// Null (the start value) pumps nothing.
void setButtonPump(ButtonPump pump);

struct Buttons {
    int32_t left;
    int32_t right;
    int32_t up;
    int32_t down;
    int32_t start;
    int32_t buttonA;
    int32_t buttonB;
    int32_t buttonC;
    int32_t buttonD;
};

constexpr uint8_t BUTTON_COUNT = 9;

// Everything that names a button, once: its field, its key, its name in
// controls.ini and its word in a replay file's frame lines.
struct ButtonName {
    int32_t Buttons::*field;
    // The default key, by SDL's scancode (physical position, so the keyboard
    // layout does not move it).
    uint16_t scancode;
    const char* controlName;
    const char* replayName;
};

// In the record's order: position p is entry p, and bit p of a replay
// frame's held buttons.
constexpr ButtonName BUTTON_NAMES[BUTTON_COUNT] = {
    {&Buttons::left, 80, "Left", "Left"},
    {&Buttons::right, 79, "Right", "Right"},
    {&Buttons::up, 82, "Up", "Up"},
    {&Buttons::down, 81, "Down", "Down"},
    {&Buttons::start, 40, "Start", "Return"},
    {&Buttons::buttonA, 224, "Jump", "LCtrl"},
    {&Buttons::buttonB, 225, "FreeFly", "LShift"},
    {&Buttons::buttonC, 29, "CameraLeft", "Z"},
    {&Buttons::buttonD, 27, "CameraRight", "X"},
};

// Level-sampled: a button is 1 while its key is held.
void readButtons(Buttons& buttons);
// Edge-triggered over positions first..end-1: 1 only on the first read after
// the key goes down. One set of press latches is shared by every record. An
// end past 9 reads up to the last button.
void readButtonPresses(Buttons& buttons, uint8_t first, uint8_t end);
// Clears the shared press latches (tests).
void resetButtonLatches();
