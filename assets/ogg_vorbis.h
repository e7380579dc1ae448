// Ogg Vorbis files: the music. Decoded whole by libvorbisfile (the reference
// decoder) from a buffer; the encoder lives with the data generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/pcm_sound.h"

// False, with "NAME: fault" in `error`, for a stream libvorbisfile rejects, a
// chained stream whose parts differ in rate or channels, or one outside the
// limits of pcm_sound.h (checked while decoding, so a forged length cannot
// make it allocate more).
bool readOggVorbis(const uint8_t* data, size_t size, const char* name, PcmSound& sound, std::string& error);
