#include "assets/png_write.h"

#include <stb_image_write.h>

bool writePngFile(const std::string& path, int32_t width, int32_t height, int channels,
                  const std::vector<uint8_t>& pixels)
{
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * channels)
        return false;
    return stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
}
