#include "assets/image_decode.h"

#include <climits>
#include <stb_image.h>

bool decodeRgbaImage(const uint8_t* bytes, size_t size, RgbaImage& image)
{
    if (size > INT_MAX)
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
    // Some headers (a bare "P5") decode to an image without pixels.
    if (width <= 0 || height <= 0 || width > TEXTURE_SIDE_MAX || height > TEXTURE_SIDE_MAX) {
        stbi_image_free(pixels);
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height));
    stbi_image_free(pixels);
    return true;
}
