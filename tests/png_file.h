// A PNG file read the way the game reads every texture: the whole file
// through the formats' reader, then the one PNG decode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/image_decode.h"

// Width 0 and no pixels when the file cannot be read or decoded.
inline RgbaImage readPngFile(const std::string& path)
{
    RgbaImage image;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFileBytes(path, bytes, error) || !decodeRgbaImage(bytes.data(), bytes.size(), image))
        return RgbaImage{};
    return image;
}

// The four bytes (R, G, B, A) of the pixel at column x, row y from the top.
inline const uint8_t* pixelAt(const RgbaImage& image, int x, int y)
{
    return &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
}
