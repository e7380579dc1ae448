// stb_image_write with its defaults: the generated data is written with it,
// so its bytes (and the data digest) never move. Compiled here, file-local,
// so that it needs no library of its own and cannot meet another copy.
#include "assets/png_encoders.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

bool encodeCompactPng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png)
{
    return stbi_write_png_to_func(appendBytes, &png, width, height, channels, pixels, width * channels) != 0;
}
