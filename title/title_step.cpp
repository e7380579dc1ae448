// The title screen's stepping: buttons, timers, the logo's flight, the
// background's turn, the menus and the zone list's scroll. Nothing here
// draws, so the state machine runs in tests without GL; title_screen.cpp
// paints what a step leaves.
#include "title/title_screen.h"

#include <string>

#include "assets/angles.h"
#include "game/animation.h"

// A small loop and back: Up, Left, Down, Right, then Up, Right, Down, Left.
const uint8_t hiddenSequence[HIDDEN_SEQUENCE_LENGTH + 1] = {
    DIRECTION_UP, DIRECTION_LEFT, DIRECTION_DOWN, DIRECTION_RIGHT,
    DIRECTION_UP, DIRECTION_RIGHT, DIRECTION_DOWN, DIRECTION_LEFT,
    SEQUENCE_END,
};

int32_t titleState = TITLE_INTRO;
int32_t titleTimer = 0;
Buttons titleButtons = {};
MenuList titleList;
// 1 picks the main menu and 0 the animation menu. stepMenu also adds it to a position, so keep it
// to these two values.
int32_t showMainMenu = 1;
// Index of the next expected press in hiddenSequence. It is between 0 and 7 after each call of
// advanceHiddenSequence.
uint8_t codePosition = 0;
float previewAngle = 0.0f;
float backgroundAngle = 0.0f;
float logoZ = 0.0f;
float approachProgress = 0.0f;
float approachStep = 0.0f;
float logoSpeed = 0.0f;
int32_t allZones = 0;
int32_t debugMode = 1;
int32_t specialStage = 0;
int32_t soundTest = 0;

namespace {

constexpr float PREVIEW_TURN = 0.02f;
constexpr float BACKGROUND_TURN = 0.005f;

void setText(int32_t index, const char* text)
{
    setListItem(titleList, index, text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

void buildFirstMenu()
{
    // The last argument of initList matches the number of entries: the first comes with the call,
    // the others are set from index 1 on.
    if (showMainMenu == 1) {
        initList(titleList, "NEW GAME", 8, 4);
        setText(1, "CONTINUE GAME");
        setText(2, "DEBUG OPTIONS");
        setText(3, "EXIT GAME");
    } else {
        initList(titleList, "STANDING", 8, 3);
        setText(1, "WAITING");
        setText(2, "WALKING");
    }
    titleList.align = ALIGN_CENTRE;
    titleList.highlight = HIGHLIGHT_SELECTED;
    titleList.selection = 0;
}

// Down then Up, each moving the selection one entry within the list.
void moveSelection()
{
    if (titleButtons.down && titleList.selection < titleList.count - 1)
        ++titleList.selection;
    if (titleButtons.up && titleList.selection > 0)
        --titleList.selection;
}

// The low byte of trunc(angle x 128): a full turn sweeps the speed byte
// through three wraps.
uint8_t previewSpeed(float angle)
{
    // For example 1.0 gives 128, 3.0 gives 384 and so 128 again, and a full turn gives 804, which
    // leaves 36.
    return static_cast<uint8_t>(static_cast<int32_t>(angle * 128.0f) & 0xFF);
}

void stepIntro()
{
    readButtonPresses(titleButtons, 0, 4);
    // This runs before the timer test, so a sequence completed on the last intro frame still
    // decides which menu is built below.
    advanceHiddenSequence(titleButtons);
    ++titleTimer;
    if (titleTimer == INTRO_FRAMES) {
        titleState = TITLE_LOGO;
        titleTimer = 0;
        // Start values of the logo's flight. stepLogo changes all four, so they are set afresh
        // whenever the intro ends.
        approachProgress = 130.0f;
        approachStep = 0.0f;
        logoSpeed = -2.0f;
        logoZ = 70.0f;
        listScroll = 0;
        buildFirstMenu();
    }
}

void stepLogoScreen()
{
    ++titleTimer;
    stepLogo();
    stepBackground();
    if (titleTimer == LOGO_FRAMES) {
        titleState = TITLE_MENU;
        titleTimer = 0;
    }
}

void stepMenu()
{
    stepLogo();
    stepBackground();

    // titleButtons is filled twice in this step: this reading turns the preview, and the one below
    // replaces it for the selection and start.
    readButtons(titleButtons);
    if (titleButtons.left)
        previewAngle -= PREVIEW_TURN;
    if (titleButtons.right)
        previewAngle += PREVIEW_TURN;
    if (previewAngle < 0.0f)
        previewAngle = TWO_PI;
    else if (previewAngle > TWO_PI)
        previewAngle = 0.0f;
    // Entries 0, 1 and 2 preview clips 2, 3 and 4. The selection moves further down, so a new
    // entry is previewed from the next frame.
    previewAnimation(static_cast<uint8_t>(titleList.selection + 2), previewAngle);

    readButtonPresses(titleButtons, 0, 5);
    moveSelection();
    if (titleButtons.start) {
        // The action follows the entry's position, not its text.
        const int32_t selection = titleList.selection;
        if (selection == 0 || selection == 2) {
            loadCharacterList();
            titleState = TITLE_CHARACTERS;
        } else if (selection == 1) {
            // stepTitle and paintTitle have no case for this state, so the title stands still
            // until something else sets titleState.
            titleState = TITLE_IDLE;
        } else if (selection == showMainMenu + 2) {
            buildDebugMenu();
            titleState = TITLE_DEBUG_MENU;
        }
    }
}

void stepCharacters()
{
    readButtonPresses(titleButtons, 2, 5);
    moveSelection();
    if (titleButtons.start) {
        loadZoneList();
        titleState = TITLE_ZONES;
    }
}

// True when a zone was confirmed. The zone list stays up until F2: the game
// always plays the loaded level.
bool stepZones()
{
    readButtonPresses(titleButtons, 2, 5);
    moveSelection();
    const bool confirmed = titleButtons.start != 0;
    stepScrollingList(titleList);
    return confirmed;
}

} // namespace

void advanceHiddenSequence(const Buttons& presses)
{
    const int32_t pressed[4] = {presses.up, presses.down, presses.left, presses.right};
    const uint8_t directions[4] = {DIRECTION_UP, DIRECTION_DOWN, DIRECTION_LEFT, DIRECTION_RIGHT};
    // Several presses in one frame count one after another in this fixed order: Up and Left
    // together at position 0 advance it to 2. The end mark equals no direction, so a further press
    // after the eighth match resets the position instead of reading past the array.
    for (int i = 0; i < 4; ++i) {
        if (!pressed[i])
            continue;
        // A wrong press only cancels; it does not begin a new attempt.
        if (hiddenSequence[codePosition] == directions[i])
            ++codePosition;
        else
            codePosition = 0;
    }
    if (hiddenSequence[codePosition] == SEQUENCE_END) {
        showMainMenu = showMainMenu == 1 ? 0 : 1;
        codePosition = 0;
    }
}

void stepLogo()
{
    // The flight starts on step 31 of the logo screen. approachProgress climbs from 130 and passes
    // 160 after 77 moves, which leaves logoZ near 23. In the menu the timer stays at 0, so the
    // logo rests there.
    if (titleTimer <= 30 || approachProgress >= 160.0f)
        return;
    approachStep += 0.01f;
    logoSpeed += 0.02f;
    approachProgress += approachStep;
    logoZ += logoSpeed * 0.5f;
}

void stepBackground()
{
    backgroundAngle += BACKGROUND_TURN;
    // The small excess is dropped, not carried over. At 0.005 a step, a turn takes about 1257
    // frames.
    if (backgroundAngle > TWO_PI)
        backgroundAngle = 0.0f;
}

void previewAnimation(uint8_t clip, float angle)
{
    setAnimation(clip);
    if (clip == ANIM_WALK)
        characterAnimation.clips[ANIM_WALK].playSpeed = previewSpeed(angle);
    if (clip == ANIM_ROLL) {
        rollSpin += angle * -0.3f;
        if (rollSpin < 0.0f)
            rollSpin = TWO_PI;
        characterAnimation.clips[ANIM_ROLL].playSpeed = previewSpeed(angle);
    }
}

namespace {

// The menu's sound events, from what the step changed: a new selection or
// mark, or a changed debug value, is a move; Return is a confirm when it
// led somewhere (another screen, or the game).
struct MenuMark {
    int32_t selection;
    int32_t marked;
    int32_t values[4];
    int32_t state;
};

MenuMark markMenu()
{
    return MenuMark{titleList.selection, titleList.marked, {allZones, debugMode, specialStage, soundTest},
                    titleState};
}

StepEvents menuEvents(int32_t screen, const MenuMark& before, bool startGame)
{
    StepEvents events;
    if (screen != TITLE_MENU && screen != TITLE_CHARACTERS && screen != TITLE_ZONES && screen != TITLE_DEBUG_MENU)
        return events;
    const MenuMark after = markMenu();
    const bool confirmed = titleButtons.start != 0 && (after.state != before.state || startGame);
    if (confirmed) {
        events.fired |= EVENT_MENU_CONFIRM;
        return events;
    }
    bool moved = after.selection != before.selection || after.marked != before.marked;
    for (int i = 0; i < 4; ++i)
        moved = moved || after.values[i] != before.values[i];
    if (moved)
        events.fired |= EVENT_MENU_MOVE;
    return events;
}

} // namespace

TitleStep stepTitle()
{
    TitleStep step;
    step.screen = titleState;
    const MenuMark before = markMenu();
    switch (step.screen) {
    case TITLE_INTRO:
        stepIntro();
        break;
    case TITLE_LOGO:
        stepLogoScreen();
        break;
    case TITLE_MENU:
        stepMenu();
        break;
    case TITLE_CHARACTERS:
        stepCharacters();
        break;
    case TITLE_ZONES:
        step.startGame = stepZones();
        break;
    case TITLE_DEBUG_MENU:
        stepDebugMenu();
        break;
    default:
        break;
    }
    step.events = menuEvents(step.screen, before, step.startGame);
    return step;
}

// Only the state and timer go back. The logo values are set when the intro ends, while
// showMainMenu and codePosition keep what they had.
void resetTitleScreen()
{
    titleState = TITLE_INTRO;
    titleTimer = 0;
}

// These values repeat the initialisers at the top, so a changed start value has to be changed in
// both places.
void resetTitleState()
{
    resetTitleScreen();
    titleButtons = {};
    titleList = MenuList{};
    showMainMenu = 1;
    codePosition = 0;
    previewAngle = 0.0f;
    backgroundAngle = 0.0f;
    logoZ = 0.0f;
    approachProgress = 0.0f;
    approachStep = 0.0f;
    logoSpeed = 0.0f;
    allZones = 0;
    debugMode = 1;
    specialStage = 0;
    soundTest = 0;
    resetMenuText();
}
