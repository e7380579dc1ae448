// PNG file bytes to RGBA8 pixels, the way every texture is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Widest and highest image decoded. A file of a few bytes can claim an image
// of gigabytes, which the decoder would allocate before finding the pixels
// missing; no texture of the game comes near this.
constexpr int TEXTURE_SIDE_MAX = 8192;

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels; // rows top to bottom, 4 bytes a pixel
};

// PNG only. False, with `image` untouched, for anything else, bytes the
// decoder cannot read, an image without pixels, or one wider or higher than
// TEXTURE_SIDE_MAX.
bool decodeRgbaImage(const uint8_t* bytes, size_t size, RgbaImage& image);
