#include "assets/image_decode.h"

#include <climits>
#include <cstring>
#include <stb_image.h>

namespace {
const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

bool decodeRgbaImage(const uint8_t* bytes, size_t size, RgbaImage& image)
{
    // PNG only: every texture of the game is one, and the decoder's readers
    // of other formats read past their buffers on some crafted files (a
    // 16-bit PNM of 15 bytes).
    if (size < sizeof PNG_SIGNATURE || size > INT_MAX || std::memcmp(bytes, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0)
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first, so that an absurd size is refused before anything
    // is allocated for it.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) ||
        width > TEXTURE_SIDE_MAX || height > TEXTURE_SIDE_MAX)
        return false;
    // Four channels asked for: grey, RGB and palette images all come back RGBA.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels)
        return false;
    if (width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height));
    stbi_image_free(pixels);
    return true;
}
