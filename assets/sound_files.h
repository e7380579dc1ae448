// The game's sound files: one table, which the generator writes, the game
// loads through the mod lookup and the toolkit checks. Effects are WAV,
// music Ogg Vorbis.
#pragma once

#include <cstdint>

// An effect's slot in SOUND_EFFECT_FILES; the mixer's voices name them so.
enum SoundEffect : uint8_t {
    EFFECT_RING,
    EFFECT_SPRING,
    EFFECT_JUMP,
    EFFECT_LANDING,
    EFFECT_PLACE,
    EFFECT_MENU_MOVE,
    EFFECT_MENU_CONFIRM,
    EFFECT_PAUSE_ON,
    EFFECT_PAUSE_OFF,
    EFFECT_COUNT,
};

constexpr const char* SOUND_EFFECT_FILES[EFFECT_COUNT] = {
    "Data/Sounds/Ring.wav",      "Data/Sounds/Spring.wav",      "Data/Sounds/Jump.wav",
    "Data/Sounds/Landing.wav",   "Data/Sounds/Place.wav",       "Data/Sounds/MenuMove.wav",
    "Data/Sounds/MenuConfirm.wav", "Data/Sounds/PauseOn.wav",   "Data/Sounds/PauseOff.wav",
};

enum MusicTrack : uint8_t {
    MUSIC_TITLE,
    MUSIC_LEVEL,
    MUSIC_COUNT,
    MUSIC_NONE = MUSIC_COUNT,
};

constexpr const char* MUSIC_FILES[MUSIC_COUNT] = {
    "Data/Music/Title.ogg",
    "Data/Music/Level.ogg",
};
