// A PNG file read the way the game reads every texture: the whole file
// through the formats' reader, then the one PNG decode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/image_decode.h"

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA, rows top to bottom
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Width 0 and no pixels when the file cannot be read or decoded.
inline PngImage readPngFile(const std::string& path)
{
    PngImage result;
    std::vector<uint8_t> bytes;
    std::string error;
    RgbaImage image;
    if (!readFileBytes(path, bytes, error) || !decodeRgbaImage(bytes.data(), bytes.size(), image))
        return result;
    result.width = image.width;
    result.height = image.height;
    result.pixels = std::move(image.pixels);
    return result;
}
