// audio.ini: the music's and the effects' volume, read at start and never
// written (like controls.ini). No SDL here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* AUDIO_FILE = "audio.ini";
constexpr int32_t DEFAULT_MUSIC_VOLUME = 70;
constexpr int32_t DEFAULT_EFFECTS_VOLUME = 100;

struct AudioSettings {
    int32_t musicVolume = DEFAULT_MUSIC_VOLUME;
    int32_t effectsVolume = DEFAULT_EFFECTS_VOLUME;
};

// Reads the text of an audio file over `settings`: `[Audio]`, then
// `MusicVolume=N` and `EffectsVolume=N` with N from 0 to 100. A line it
// cannot use changes nothing and gives one message "FILE:LINE: what", in line
// order; the first line of a key counts.
std::vector<std::string> parseAudioSettings(const std::string& text, const std::string& fileName,
                                            AudioSettings& settings);

// AUDIO_FILE over the defaults when it exists, its messages on stderr.
AudioSettings loadAudioSettings();
