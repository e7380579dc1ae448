// Decoded sound: 16-bit samples, interleaved by channel. What the WAV and Ogg
// Vorbis readers give and the WAV writer takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Limits a sound file must keep: rates from telephone to studio, mono or
// stereo, and at most ten minutes at the highest rate (a mod's file is never
// allowed to make the game allocate without bound).
constexpr uint32_t SOUND_RATE_MIN = 8000;
constexpr uint32_t SOUND_RATE_MAX = 192000;
constexpr uint32_t SOUND_CHANNELS_MAX = 2;
constexpr uint64_t SOUND_FRAMES_MAX = 600ull * SOUND_RATE_MAX;

struct PcmSound {
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    // frames() * channels values.
    std::vector<int16_t> samples;

    uint64_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};
