/*
 * Encodes 8-bit RGB or RGBA pixels as PNG in memory and, for files, stores the result under a
 * temporary name before moving it into place. Encoding comes first, so a bad image creates neither
 * folder nor file.
 */
#include "assets/png_write.h"

#include <cstdio>
#include <filesystem>
#include <stb_image_write.h>

namespace {

// Called by the encoder with a piece of output; appending keeps this right however many pieces
// come. `context` is the vector given to encodePng.
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

bool encodePng(const uint8_t* pixels, size_t size, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png)
{
    png.clear();
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || pixels == nullptr)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // The row length is passed on as an int, hence the limit. Dividing the size avoids a product
    // that could overflow: 2 x 2 RGB has 6-byte rows, so 12 bytes pass (12 / 6 = 2, remainder 0)
    // and 13 do not.
    if (rowBytes > static_cast<size_t>(INT32_MAX) || size / rowBytes != static_cast<size_t>(height) ||
        size % rowBytes != 0)
        return false;
    if (stbi_write_png_to_func(appendBytes, &png, width, height, channels, pixels, static_cast<int>(rowBytes)) == 0) {
        png.clear();
        return false;
    }
    return true;
}

bool writePngFile(const std::string& path, const uint8_t* pixels, size_t size, int32_t width, int32_t height,
                  int32_t channels, std::string& error)
{
    std::vector<uint8_t> png;
    if (!encodePng(pixels, size, width, height, channels, png)) {
        error = path + ": the image has no pixels or does not match its size";
        return false;
    }
    std::error_code fault;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and `fault` then stays clear. A folder that already exists
    // is no error.
    if (!parent.empty())
        std::filesystem::create_directories(parent, fault);
    if (fault) {
        error = path + ": cannot create its folder: " + fault.message();
        return false;
    }
    // Kept beside the target so that the rename stays within one folder.
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot open for writing";
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing flushes buffered bytes, so a full disk may show only here. It runs after a short
    // write too, which releases the file before it is removed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(partial.c_str());
        error = path + ": write failed";
        return false;
    }
    // Until this succeeds, an existing file at `path` keeps its old contents.
    std::filesystem::rename(partial, path, fault);
    if (fault) {
        std::remove(partial.c_str());
        error = path + ": cannot replace: " + fault.message();
        return false;
    }
    return true;
}
