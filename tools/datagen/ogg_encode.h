// Ogg Vorbis encoding for the generated music, through libvorbisenc.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/pcm_sound.h"

// Encodes `sound` at Vorbis quality `quality` (-0.1 to 1). The stream's
// serial number is fixed and no tag carries a date, so the same samples give
// the same bytes on every run. Empty on failure.
std::vector<uint8_t> encodeOggVorbis(const PcmSound& sound, float quality);
