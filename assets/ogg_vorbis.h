// Ogg Vorbis files: the music. Decoded whole by stb_vorbis from a buffer;
// the encoder lives with the data generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/pcm_sound.h"

// False, with "NAME: fault" in `error`, for a stream the decoder rejects or
// that is damaged before its first sound, a file of more than one logical
// stream (chained or interleaved: only single streams are read), one whose
// set-up needs more than the decoder's fixed memory, or one outside the
// limits of pcm_sound.h (checked while decoding, so a forged length cannot
// make it allocate more). Damage later on ends the sound there.
bool readOggVorbis(const uint8_t* data, size_t size, const char* name, PcmSound& sound, std::string& error);
