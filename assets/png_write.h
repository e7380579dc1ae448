// Writing pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `pixels` (rows top first, `channels` bytes a pixel: 3 RGB, 4 RGBA) as
// a PNG file. False when the file cannot be written.
bool writePngFile(const std::string& path, int32_t width, int32_t height, int channels,
                  const std::vector<uint8_t>& pixels);
