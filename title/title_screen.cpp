#include "title/title_screen.h"

#include <string>

#include "assets/angles.h"
#include "game/game_mode.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/present.h"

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
int32_t showMainMenu = 1;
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

constexpr float FADE_PER_FRAME = 0.0166f;
constexpr float PREVIEW_TURN = 0.02f;

void setText(int32_t index, const char* text)
{
    setListItem(titleList, index, text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

void buildFirstMenu()
{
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

void introFrame()
{
    readButtonPresses(titleButtons, 0, 4);
    advanceHiddenSequence(titleButtons);
    clearScreen(0);
    ++titleTimer;
    if (titleTimer == INTRO_FRAMES) {
        titleState = TITLE_LOGO;
        titleTimer = 0;
        approachProgress = 130.0f;
        approachStep = 0.0f;
        logoSpeed = -2.0f;
        logoZ = 70.0f;
        listScroll = 0;
        buildFirstMenu();
        drawScreenQuad(1.0f, 1.0f, 1.0f, 0.9f);
    } else {
        setRenderMode(RENDER_FLAT);
        if (titleTimer < 61)
            drawScreenQuad(0.0f, 0.0f, 0.0f, 1.0f - static_cast<float>(titleTimer) * FADE_PER_FRAME);
        if (titleTimer > 179)
            drawScreenQuad(1.0f, 1.0f, 1.0f, static_cast<float>(titleTimer - 180) * FADE_PER_FRAME);
    }
    presentFrame();
}

void logoFrame()
{
    ++titleTimer;
    stepLogo();
    setRenderMode(RENDER_3D);
    drawTitleScene();
    setRenderMode(RENDER_FLAT);
    if (titleTimer < 61)
        drawScreenQuad(1.0f, 1.0f, 1.0f, 1.0f - static_cast<float>(titleTimer) * FADE_PER_FRAME);
    if (titleTimer == LOGO_FRAMES) {
        titleState = TITLE_MENU;
        titleTimer = 0;
    }
    presentFrame();
}

void menuFrame()
{
    stepLogo();
    setRenderMode(RENDER_3D);
    drawTitleScene();
    setRenderMode(RENDER_FLAT);

    readButtons(titleButtons);
    if (titleButtons.left)
        previewAngle -= PREVIEW_TURN;
    if (titleButtons.right)
        previewAngle += PREVIEW_TURN;
    if (previewAngle < 0.0f)
        previewAngle = TWO_PI;
    else if (previewAngle > TWO_PI)
        previewAngle = 0.0f;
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
            titleState = TITLE_IDLE;
        } else if (selection == showMainMenu + 2) {
            buildDebugMenu();
            titleState = TITLE_DEBUG_MENU;
        }
    }
    drawList(titleList, 160, 184);
    presentFrame();
}

void charactersFrame()
{
    clearScreen(0);
    setRenderMode(RENDER_FLAT);
    readButtonPresses(titleButtons, 2, 5);
    moveSelection();
    if (titleButtons.start) {
        loadZoneList();
        titleState = TITLE_ZONES;
    }
    drawList(titleList, 150, 48);
    presentFrame();
}

void zonesFrame()
{
    clearScreen(0);
    setRenderMode(RENDER_FLAT);
    readButtonPresses(titleButtons, 2, 5);
    moveSelection();
    // The zone list stays up until F2: the game always plays the loaded level.
    if (titleButtons.start)
        setGameMode(MODE_GAME);
    drawScrollingList(titleList);
    presentFrame();
}

} // namespace

void advanceHiddenSequence(const Buttons& presses)
{
    const int32_t pressed[4] = {presses.up, presses.down, presses.left, presses.right};
    const uint8_t directions[4] = {DIRECTION_UP, DIRECTION_DOWN, DIRECTION_LEFT, DIRECTION_RIGHT};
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

void titleFrame()
{
    switch (titleState) {
    case TITLE_INTRO:
        introFrame();
        break;
    case TITLE_LOGO:
        logoFrame();
        break;
    case TITLE_MENU:
        menuFrame();
        break;
    case TITLE_CHARACTERS:
        charactersFrame();
        break;
    case TITLE_ZONES:
        zonesFrame();
        break;
    case TITLE_DEBUG_MENU:
        debugMenuFrame();
        break;
    default:
        presentFrame();
        break;
    }
}

void resetTitleScreen()
{
    titleState = TITLE_INTRO;
    titleTimer = 0;
}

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
