// WAV files of 16-bit PCM: the effects the game plays and the audio a capture
// writes. The reader takes what ordinary tools write (RIFF chunks in any
// order, unknown chunks skipped, WAVE_FORMAT_EXTENSIBLE with PCM inside).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/pcm_sound.h"

// False, with "NAME: fault" in `error`, for anything but 16-bit PCM of 1 or 2
// channels within the limits of pcm_sound.h; never reads out of bounds.
bool readWav(const uint8_t* data, size_t size, const char* name, PcmSound& sound, std::string& error);

// The 44-byte header of a canonical PCM WAV holding `frames` frames.
std::vector<uint8_t> wavHeader(uint32_t sampleRate, uint32_t channels, uint64_t frames);
// A whole canonical WAV file of `sound`.
std::vector<uint8_t> writeWav(const PcmSound& sound);
