// The title screen state machine.
#pragma once

#include <cstdint>
#include <vector>

#include "app/buttons.h"
#include "game/step_events.h"
#include "title/menu_text.h"

constexpr int32_t TITLE_INTRO = 0;
constexpr int32_t TITLE_LOGO = 1;
constexpr int32_t TITLE_MENU = 2;
constexpr int32_t TITLE_CHARACTERS = 3;
constexpr int32_t TITLE_ZONES = 4;
constexpr int32_t TITLE_IDLE = 5;
constexpr int32_t TITLE_DEBUG_MENU = 6;

constexpr int32_t INTRO_FRAMES = 240;
constexpr int32_t LOGO_FRAMES = 180;

constexpr uint8_t DIRECTION_LEFT = 0;
constexpr uint8_t DIRECTION_RIGHT = 1;
constexpr uint8_t DIRECTION_UP = 2;
constexpr uint8_t DIRECTION_DOWN = 3;
constexpr uint8_t SEQUENCE_END = 4;
constexpr int HIDDEN_SEQUENCE_LENGTH = 8;

// Eight direction presses during the intro swap the main menu for the
// animation menu (and back), then the end mark.
extern const uint8_t hiddenSequence[HIDDEN_SEQUENCE_LENGTH + 1];

extern int32_t titleState;
extern int32_t titleTimer;
extern Buttons titleButtons;
extern MenuList titleList;
extern int32_t showMainMenu;
extern uint8_t codePosition;
extern float previewAngle;
extern float backgroundAngle;
extern float logoZ;
extern float approachProgress;
extern float approachStep;
extern float logoSpeed;
extern int32_t allZones;
extern int32_t debugMode;
extern int32_t specialStage;
extern int32_t soundTest;

// What one title step hands back to the application.
struct TitleStep {
    // The screen that was stepped (the state the frame began in), which is
    // the one to paint.
    int32_t screen = TITLE_INTRO;
    // A zone was confirmed: the game's frames follow.
    bool startGame = false;
    // Its menu moves and confirms.
    StepEvents events;
};

// One title frame: the step, the paint of the screen it stepped, the present.
TitleStep titleFrame();
// The step of one title frame: buttons, timers, the logo and background,
// menus and list scroll, no drawing.
TitleStep stepTitle();
// Paints `screen` from the state the step left; changes nothing.
void paintTitle(int32_t screen);
// Back to the start of the intro (F2).
void resetTitleScreen();
// Every title global back to its program-start value, listScroll included (tests).
void resetTitleState();

// One frame's direction presses against the hidden sequence.
void advanceHiddenSequence(const Buttons& presses);

// Whole menu file, or no bytes when it cannot be read: a missing file then
// gives an empty list.
std::vector<uint8_t> loadMenuFile(const char* name);
void loadCharacterList();
void loadZoneList();
void buildDebugMenu();
// One frame's step of the debug menu.
void stepDebugMenu();

// The turning background and the logo where the steps left them.
void drawTitleScene();
void drawTitleModel(int32_t which);
void stepLogo();
// One frame of the background's turn.
void stepBackground();
void previewAnimation(uint8_t clip, float angle);
