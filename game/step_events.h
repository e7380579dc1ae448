// What one frame step did that the player hears: the game step and the title
// step return it, and the application turns it into sounds. A plain set of
// bits, so the simulation needs no audio and its tests read it directly.
#pragma once

#include <cstdint>

constexpr uint16_t EVENT_RING = 1u << 0;         // a ring was collected
constexpr uint16_t EVENT_SPRING = 1u << 1;       // a spring threw the player
constexpr uint16_t EVENT_JUMP = 1u << 2;         // the player jumped off the ground
constexpr uint16_t EVENT_LANDING = 1u << 3;      // the player came down on the ground
constexpr uint16_t EVENT_PLACE = 1u << 4;        // free-fly placed a ring or a spring
constexpr uint16_t EVENT_MENU_MOVE = 1u << 5;    // a title menu's selection or value changed
constexpr uint16_t EVENT_MENU_CONFIRM = 1u << 6; // Return in a title menu acted
constexpr uint16_t EVENT_PAUSE_ON = 1u << 7;
constexpr uint16_t EVENT_PAUSE_OFF = 1u << 8;
constexpr int STEP_EVENT_COUNT = 9;

struct StepEvents {
    uint16_t fired = 0;

    bool has(uint16_t event) const { return (fired & event) != 0; }
};
