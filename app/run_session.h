// What the command-line options add to a run: playing a replay instead of
// the keyboard, recording one, the trace, the captures, the frame limit and
// the headless window. Without options none of it runs.
#pragma once

#include <cstdint>
#include <string>

#include "app/events.h"
#include "app/options.h"

// Checks and opens everything the options name before anything else runs:
// reads and parses the replay, opens the outputs and creates the capture
// folder. On a fault prints one line naming the option or file and returns
// false; nothing has been written then.
bool prepareRunSession(const Options& options);
// Before SDL starts: the headless run picks its video (app/platform.h).
void chooseVideoDriver();
// After start-up: compares the replay's data digest with `digest` (refused
// unless --force), then sets `mode`, the first mode, as the replay's start
// line asks, and hands the keyboard to the replay. False when the replay is
// refused (the message is printed).
bool startRunSession(uint64_t digest, int32_t& mode);

bool runSessionActive();
// The run has no window to show its frames (--headless); it mixes its sound
// without a device.
bool runSessionHeadless();
// A frame runs on every pass: headless, or the last pass of a recording (the
// loop is no longer `running`), so that the key that ended it is recorded
// with a frame.
bool runSessionForcesFrame(bool running);
// True once the run is to end: a headless replay has run out, or the frame
// limit is reached.
bool runSessionOver();
// Around each frame step: the replay's buttons go in before it, and its
// presses are returned for the loop to apply; the trace line of `mode`, the
// recording and the frame limit come after.
PassEvents beginFrameStep();
// False for --no-draw: the frames step without a window or drawing.
bool runSessionDraws();
void endFrameStep(int32_t mode);
// What the keyboard's drain saw, as the session lets it through: while a
// replay plays, F2 and F4 come from it instead (Escape still quits); while
// recording, the presses are noted for the next frame step, and a closed
// window is recorded like Escape, which ends the run the same way.
PassEvents takeKeyboardEvents(const PassEvents& events);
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
// started writes them) and drops every state of the session. False when a
// run that started could not write its trace, recording or captures whole
// (each has been reported).
bool finishRunSession(bool started);
void resetRunSession();
