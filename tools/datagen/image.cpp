#include "datagen/image.h"

#include <stb_image_write.h>

#include <cstdio>

#include "datagen/datagen.h"

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

bool writePng(const std::string& path, const Image& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        std::fprintf(stderr, "%s: the image has no pixels\n", path.c_str());
        return false;
    }
    // Encoded in memory so that the one file writer creates folders and
    // reports failures.
    std::vector<uint8_t> png;
    if (stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        std::fprintf(stderr, "%s: PNG encoding failed\n", path.c_str());
        return false;
    }
    return writeDataFile(path, png);
}
