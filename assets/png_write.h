// RGB or RGBA8 pixels to PNG: the one PNG writer, shared by the tools, the
// tests and the game's frame captures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the pixels are compressed; both decode to the same pixels.
enum class PngEncoding {
    // stb_image_write's encoder: the generated data is written with it, so
    // its bytes (and the data digest) never move.
    COMPACT,
    // stb_image_write again, with zlib's deflate at level 1 and every row
    // filtered by Sub: several times faster, for frame captures taken at
    // rendering speed.
    FAST,
};

// `channels` is 3 (RGB) or 4 (RGBA); rows run top to bottom, tightly packed.
// False, with `png` empty, for an image without pixels, a pixel buffer of the
// wrong size, one of 1 GiB or more, or an encoder failure.
bool encodePng(const uint8_t* pixels, size_t size, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png,
               PngEncoding encoding = PngEncoding::COMPACT);

// Encodes and writes `path`, creating its missing folders. The bytes go to a
// temporary file beside it that is renamed over `path` only when complete, so
// a failed write never leaves half a picture. False, with a message naming the
// file and the fault in `error`, on failure.
bool writePngFile(const std::string& path, const uint8_t* pixels, size_t size, int32_t width, int32_t height,
                  int32_t channels, std::string& error, PngEncoding encoding = PngEncoding::COMPACT);
// The same for bytes encodePng made, so that the encoding and the writing can
// happen on different threads.
bool writePngBytes(const std::string& path, const std::vector<uint8_t>& png, std::string& error);
