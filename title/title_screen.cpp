// The title screen's painting: each screen paints what its step left, and a
// title frame is one step, one paint and the present.
#include "title/title_screen.h"

#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/present.h"

namespace {

constexpr float FADE_PER_FRAME = 0.0166f;

void paintIntro()
{
    clearScreen(0);
    // The step that ends the intro has already moved on to the logo.
    if (titleState != TITLE_INTRO) {
        drawScreenQuad(1.0f, 1.0f, 1.0f, 0.9f);
        return;
    }
    setRenderMode(RENDER_FLAT);
    if (titleTimer < 61)
        drawScreenQuad(0.0f, 0.0f, 0.0f, 1.0f - static_cast<float>(titleTimer) * FADE_PER_FRAME);
    if (titleTimer > 179)
        drawScreenQuad(1.0f, 1.0f, 1.0f, static_cast<float>(titleTimer - 180) * FADE_PER_FRAME);
}

void paintLogo()
{
    setRenderMode(RENDER_3D);
    drawTitleScene();
    setRenderMode(RENDER_FLAT);
    // The fade-in is over long before the step that moves on to the menu.
    if (titleState == TITLE_LOGO && titleTimer < 61)
        drawScreenQuad(1.0f, 1.0f, 1.0f, 1.0f - static_cast<float>(titleTimer) * FADE_PER_FRAME);
}

void paintMenu()
{
    setRenderMode(RENDER_3D);
    drawTitleScene();
    setRenderMode(RENDER_FLAT);
    drawList(titleList, 160, 184);
}

void paintFlatList()
{
    clearScreen(0);
    setRenderMode(RENDER_FLAT);
}

} // namespace

void paintTitle(int32_t screen)
{
    switch (screen) {
    case TITLE_INTRO:
        paintIntro();
        break;
    case TITLE_LOGO:
        paintLogo();
        break;
    case TITLE_MENU:
        paintMenu();
        break;
    case TITLE_CHARACTERS:
        paintFlatList();
        drawList(titleList, 150, 48);
        break;
    case TITLE_ZONES:
        paintFlatList();
        drawScrollingList(titleList);
        break;
    case TITLE_DEBUG_MENU:
        paintFlatList();
        drawList(titleList, 160, 20);
        break;
    default:
        break;
    }
}

StepEvents titleFrame()
{
    const TitleStep step = stepTitle();
    paintTitle(step.screen);
    presentFrame();
    return step.events;
}
