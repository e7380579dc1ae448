// Any bytes as a PNG texture, decoded as the texture loader does: from memory,
// four channels asked for. The decoder is compiled into this target
// (stb_image_impl.cpp) rather than taken from the system's prebuilt copy.
#include <climits>
#include <cstdint>
#include <stb_image.h>

#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX)
        return 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    // The loader refuses an image without pixels (a bare "P5" header decodes
    // to one) as it refuses a failed decode.
    if (!pixels || width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        return 0;
    }
    // Every pixel of the RGBA result is there to read, as the upload reads it.
    volatile uint32_t sum = 0;
    const size_t bytes = size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < bytes; i += 61)
        sum = sum + pixels[i];
    sum = sum + pixels[bytes - 1];
    stbi_image_free(pixels);
    return 0;
}
