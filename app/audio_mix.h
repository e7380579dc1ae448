// The mixer: effects and music into 48 kHz 16-bit stereo, in integer
// arithmetic, a pure function of what it is told step by step. No SDL: the
// application feeds its output to the audio device and to a capture, tests
// and benchmarks call it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/pcm_sound.h"
#include "assets/sound_files.h"

constexpr uint32_t MIX_RATE = 48000;
constexpr uint32_t MIX_CHANNELS = 2;
// Effects that can sound at once; a new one takes the place of the oldest.
constexpr int MIX_VOICES = 8;
// Music fades over half a second between the title and the level.
constexpr uint32_t MUSIC_FADE_FRAMES = MIX_RATE / 2;
// Gains are fractions of 1 << GAIN_SHIFT.
constexpr int32_t GAIN_SHIFT = 15;
constexpr int32_t GAIN_UNIT = 1 << GAIN_SHIFT;

// The samples of each frame step: MIX_RATE / stepsPerSecond, the remainder
// carried so that every second holds exactly MIX_RATE samples.
struct StepClock {
    uint32_t stepsPerSecond = 60;
    uint32_t carried = 0;
};
uint32_t samplesForStep(StepClock& clock);

// A sound as the mixer plays it: MIX_RATE, stereo. Other rates are resampled
// (linear, in fixed point) and mono is doubled.
PcmSound toMixFormat(const PcmSound& sound);

struct EffectVoice {
    const PcmSound* sound = nullptr;
    uint64_t position = 0; // in frames
    uint64_t started = 0;  // the mixer's frame count at the start, to find the oldest
};

struct MusicVoice {
    const PcmSound* sound = nullptr;
    uint8_t track = MUSIC_NONE;
    uint64_t position = 0;
    // 0 to MUSIC_FADE_FRAMES: how far up the voice is.
    uint32_t level = 0;
    // +1 fading in (or full), -1 fading out.
    int32_t direction = 0;
};

struct Mixer {
    const PcmSound* effects[EFFECT_COUNT] = {};
    const PcmSound* music[MUSIC_COUNT] = {};
    int32_t effectsGain = GAIN_UNIT;
    int32_t musicGain = GAIN_UNIT;
    bool musicHeld = false;
    EffectVoice voices[MIX_VOICES];
    // The playing track and, while a fade runs, the one leaving.
    MusicVoice current;
    MusicVoice leaving;
    uint64_t framesMixed = 0;
};

// 0 to 100, as audio.ini gives it, to a gain (0 is silence exactly).
int32_t volumeGain(int32_t volume);

// Starts the effect from its beginning (nothing when it has no sound).
void startEffect(Mixer& mixer, SoundEffect effect);
// Makes `track` the music (MUSIC_NONE: none). The first track of a run starts
// at full volume; a change fades the old one out while the new one fades in
// from its start. Asking for the playing track changes nothing.
void setMusic(Mixer& mixer, uint8_t track);
// Held music keeps its place and is silent until let go.
void holdMusic(Mixer& mixer, bool held);
// Mixes `frames` stereo frames into `out` (2 * frames values), moving every
// voice on.
void mixFrames(Mixer& mixer, int16_t* out, uint32_t frames);
