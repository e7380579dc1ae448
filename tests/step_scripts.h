// Scripted key presses for the title screen and the in-game frame, and one
// line per frame of the state their stepping leaves: the title's timers,
// background angle, logo flight, preview, list scroll and debug values; the scene's tilt
// blend and look-ahead point. tests/data/*_steps.txt hold the lines the
// frames produced when drawing still did this stepping, so stepping without
// drawing can be checked against them frame by frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/buttons.h"
#include "game/animation.h"
#include "game/camera.h"
#include "game/player.h"
#include "tests/key_codes.h"
#include "title/title_screen.h"

// `frames` frames with `keys` held (none: no key).
struct ScriptStep {
    std::vector<int> keys;
    int frames;
};

inline void addTap(std::vector<ScriptStep>& script, int key, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        script.push_back({{key}, 1});
        script.push_back({{}, 1});
    }
}

// Through the intro to the main menu, the preview turned both ways past the
// wrap, the character and zone lists, the zone list scrolled down and back.
inline std::vector<ScriptStep> titleMenuScript()
{
    std::vector<ScriptStep> script;
    script.push_back({{}, 420});
    script.push_back({{KEY_RIGHT}, 30});
    addTap(script, KEY_DOWN);
    script.push_back({{KEY_LEFT}, 200});
    addTap(script, KEY_DOWN);
    script.push_back({{KEY_RIGHT}, 20});
    addTap(script, KEY_UP, 2);
    addTap(script, KEY_RETURN);
    addTap(script, KEY_DOWN, 2);
    addTap(script, KEY_RETURN);
    addTap(script, KEY_DOWN, 16);
    script.push_back({{}, 150});
    addTap(script, KEY_UP, 5);
    script.push_back({{}, 60});
    return script;
}

// The debug menu changed and left through its EXIT, then the hidden sequence
// during the replayed intro: the animation menu, whose preview sets the walk
// and roll speeds and spins the roll.
inline std::vector<ScriptStep> titleDebugScript()
{
    std::vector<ScriptStep> script;
    script.push_back({{}, 420});
    addTap(script, KEY_DOWN, 3);
    addTap(script, KEY_RETURN);
    addTap(script, KEY_DOWN);
    addTap(script, KEY_RIGHT);
    addTap(script, KEY_DOWN);
    addTap(script, KEY_RIGHT, 3);
    addTap(script, KEY_LEFT);
    addTap(script, KEY_UP);
    addTap(script, KEY_LEFT, 2);
    addTap(script, KEY_DOWN, 4);
    addTap(script, KEY_RETURN);
    script.push_back({{}, 20});
    for (int key : {KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT})
        addTap(script, key);
    script.push_back({{}, 390});
    script.push_back({{KEY_RIGHT}, 100});
    addTap(script, KEY_DOWN, 2);
    script.push_back({{KEY_RIGHT}, 100});
    script.push_back({{KEY_LEFT}, 60});
    addTap(script, KEY_RETURN);
    script.push_back({{}, 10});
    return script;
}

// Up the gentle slope, the camera turned while running, a jump, a pause
// (whose frames still blend the tilt) and a run sideways.
inline std::vector<ScriptStep> sceneScript()
{
    std::vector<ScriptStep> script;
    script.push_back({{KEY_UP}, 45});
    script.push_back({{KEY_UP, KEY_Z}, 30});
    script.push_back({{KEY_UP, KEY_LCTRL}, 1});
    script.push_back({{KEY_UP}, 40});
    addTap(script, KEY_RETURN);
    script.push_back({{}, 5});
    addTap(script, KEY_RETURN);
    script.push_back({{KEY_LEFT}, 20});
    script.push_back({{KEY_DOWN, KEY_X}, 25});
    return script;
}

// Runs the script: for each frame the keys are set in `keys`, `frame` runs
// and `record` appends that frame's line.
template <typename Frame, typename Record>
void runScript(const std::vector<ScriptStep>& script, KeyState* keys, Frame frame, Record record)
{
    for (const ScriptStep& step : script) {
        for (int i = 0; i < step.frames; ++i) {
            for (int key : step.keys)
                keys[key] = 1;
            frame();
            for (int key : step.keys)
                keys[key] = 0;
            record();
        }
    }
}

inline std::string titleStepLine()
{
    char line[400];
    std::snprintf(line, sizeof line, "%d %d %.9g %.9g %.9g %.9g %.9g %.9g %d %d %d %d %.9g %u %u %d %u %d %d %d %d",
        titleState, titleTimer, backgroundAngle, logoZ, approachProgress, approachStep, logoSpeed, previewAngle, listScroll, titleList.selection,
        titleList.marked, titleList.count, rollSpin, characterAnimation.clips[ANIM_WALK].playSpeed,
        characterAnimation.clips[ANIM_ROLL].playSpeed, showMainMenu, codePosition, allZones, debugMode, specialStage,
        soundTest);
    return line;
}

// The scene values come as arguments so that this header does not depend on
// where they live.
inline std::string sceneStepLine(float shownX, float shownZ, float fromX, float fromZ, int32_t stepX, int32_t stepZ,
    float aheadX, float aheadZ)
{
    char line[400];
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %d %d %.9g %.9g %.9g %.9g %.9g %.9g", shownX, shownZ, fromX,
        fromZ, stepX, stepZ, aheadX, aheadZ, player.x, player.y, player.z, camera.yaw);
    return line;
}
