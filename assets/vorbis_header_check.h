// Checks of an Ogg Vorbis file's pages and header packets made before the
// decoder sees them. stb_vorbis trusts the counts and sizes in the headers:
// a comment count or length near 2^31, or a codebook of 2^24 entries of
// 65535 dimensions, overflows the int it sizes its memory with, and it then
// writes past that memory. Every such number is held to what the packet can
// hold and what the decoder's fixed memory can take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The largest comment packet passed on: the decoder copies it (vendor,
// list and strings) into its memory, which must leave room for the set-up.
constexpr size_t VORBIS_COMMENTS_MAX = 4u << 20;
// The most values a codebook's lookup table may have (floats in the
// decoder's memory).
constexpr uint64_t VORBIS_LOOKUP_VALUES_MAX = 1u << 22;

struct VorbisOutline {
    // The last granule position of the stream's pages (its frame count as
    // announced; 0 when none was read).
    uint64_t lastGranule = 0;
};

// False, with the fault (no file name) in `fault`, for bytes that are not
// one logical Ogg stream (chained or interleaved streams are not read)
// starting with the three Vorbis headers, whole, whose comment and set-up
// headers keep those bounds. Only the pages that
// follow one another from the start are walked: the decoder stops at the
// first bytes that are not a page too.
bool checkVorbisHeaders(const uint8_t* data, size_t size, VorbisOutline& outline, std::string& fault);
