#include "datagen/image.h"

#include <cstdio>

#include "assets/png_write.h"
#include "datagen/datagen.h"

bool writePng(const std::string& path, const Image& image)
{
    // Encoded in memory so that the one file writer creates folders and
    // reports failures.
    std::vector<uint8_t> png;
    if (!encodePng(image.rgba.data(), image.rgba.size(), image.width, image.height, 4, png)) {
        std::fprintf(stderr, "%s: the image has no pixels\n", path.c_str());
        return false;
    }
    return writeDataFile(path, png);
}
