// Any bytes as a PNG texture, through the texture loader's decode: an image
// either is refused or comes back whole, every pixel there to read as the
// upload reads it. The decoder is compiled into this target
// (stb_image_impl.cpp) rather than taken from the system's prebuilt copy.
#include "assets/image_decode.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RgbaImage image;
    if (!decodeRgbaImage(data, size, image)) {
        FUZZ_CHECK(image.pixels.empty());
        return 0;
    }
    FUZZ_CHECK(image.width > 0 && image.height > 0);
    FUZZ_CHECK(image.width <= TEXTURE_SIDE_MAX && image.height <= TEXTURE_SIDE_MAX);
    FUZZ_CHECK(image.pixels.size() == size_t{4} * static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    return 0;
}
