// The game's sound: the effects and music loaded through the mod lookup, the
// mixer stepped with every frame step, its samples fed to SDL's audio device
// and, with --capture, written to the capture folder's audio.wav.
#pragma once

#include <cstdint>
#include <string>

#include "game/step_events.h"

constexpr const char* AUDIO_CAPTURE_FILE = "audio.wav";
// The device's queue never holds more than this many frame steps of sound.
constexpr int AUDIO_QUEUE_STEPS = 2;

// --mute, before the start: both volumes 0 and no device.
void muteAudio();
// At start, after the mods: reads audio.ini and the sound files (a file that
// cannot be used is reported and stays silent) and, with `withDevice`, opens
// the audio device; when none opens the game is silent and says so once.
void startAudio(bool withDevice);
// With --capture: the folder that gets audio.wav, opened at the first step.
void setAudioCapture(const std::string& folder);
// After each frame step: its events start their effects, the mode and the
// pause choose the music, and the step's samples are mixed and handed on.
void stepAudio(StepEvents events);
// Ends the capture: audio.wav gets its name when `keep`, else is removed.
// False when a kept capture could not be written whole (said on stderr).
bool finishAudioCapture(bool keep);
// Closes the device; the capture stays for finishAudioCapture.
void stopAudio();
// Everything back to the start, an unfinished capture removed (tests).
void resetAudio();
