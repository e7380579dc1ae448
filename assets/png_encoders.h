// The two configurations of stb_image_write's PNG encoder behind encodePng,
// each compiled in a file of its own (the encoder keeps its settings in
// file-local variables). Both take a checked RGB or RGBA8 image whose
// filtered bytes fit an int, and append the whole PNG to `png`.
#pragma once

#include <cstdint>
#include <vector>

// The encoder's own deflate and its per-row choice of filter.
bool encodeCompactPng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png);
// zlib's deflate at level 1 and the Sub filter on every row.
bool encodeFastPng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png);
