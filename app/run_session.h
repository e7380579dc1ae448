// What the command-line options add to a run: playing a replay instead of
// the keyboard, recording one, the trace, the captures, the frame limit and
// the headless window. Without options none of it runs.
#pragma once

#include <cstdint>
#include <string>

#include "app/options.h"
#include "app/sdl.h"

// Checks and opens everything the options name before anything else runs:
// reads and parses the replay, opens the outputs and creates the capture
// folder. On a fault prints one line naming the option or file and returns
// false; nothing has been written then.
bool prepareRunSession(const Options& options);
// Before SDL starts: the headless run asks for SDL's offscreen video driver.
void chooseVideoDriver();
// After start-up: compares the replay's data digest with `digest` (refused
// unless --force), then sets the first mode and hands the keyboard to the
// replay. False when the replay is refused (the message is printed).
bool startRunSession(uint64_t digest);

bool runSessionActive();
// False for --no-draw: the frames step without a window or drawing.
bool runSessionDraws();
// A frame runs on every pass: headless, or the last pass of a recording, so
// that the key that ended it is recorded with a frame.
bool runSessionForcesFrame();
// Around each frame step: the replay's buttons and presses go in before it;
// the trace line, the recording and the frame limit come after.
void beginFrameStep();
void endFrameStep(int32_t mode);
// A global key from the keyboard: true when it is to be handled. While a
// replay plays, F2 and F4 come from it instead (Escape still quits); while
// recording, handled keys are noted for the next frame step.
bool takeKeyboardKey(SDL_Keycode key);
// The window was closed: recorded like Escape, which ends the run the same way.
void noteQuit();
// Called before each presented frame is swapped: reads it back and queues it
// for the capture writer when due.
void captureFrame();
// Waits until every queued capture is written. False when a capture failed
// at any time in the run (the failure was printed, once); finishRunSession
// calls it first.
bool finishCaptures();
// After a refused replay: removes the settings.ini that start-up created
// when there was none, and the capture folder made for the run, so that a
// refused command line leaves nothing behind.
void discardRunStart();
// Writes the recording and the trace into their files (only a run that
// started writes them) and drops every state of the session.
void finishRunSession(bool started);
void resetRunSession();
