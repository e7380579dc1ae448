/*
 * Checks an image, hands it to one of the two encoders and puts the resulting bytes on disk.
 * Encoding touches memory alone and writing touches the disk alone, so writePngFile is just the
 * two in sequence, joined by a local byte buffer. No state is kept between calls.
 */
#include "assets/png_write.h"

#include <climits>
#include <cstdio>
#include <filesystem>

#include "assets/png_encoders.h"

bool encodePng(const uint8_t* pixels, size_t size, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png,
               PngEncoding encoding)
{
    // Both encoders append, so the buffer has to start empty; the refusals below then leave it
    // empty too.
    png.clear();
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || pixels == nullptr)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // Dividing avoids multiplying unchecked sizes. A 2 x 2 RGB image has 6 bytes a row: a size of
    // 12 gives 2 rows with no remainder, while 13 leaves 1 and is refused.
    if (rowBytes > static_cast<size_t>(INT32_MAX) || size / rowBytes != static_cast<size_t>(height) ||
        size % rowBytes != 0)
        return false;
    // The encoder counts the filtered rows (a filter byte each) and the
    // compressed stream in int: half of INT_MAX leaves room for both.
    if ((rowBytes + 1) * static_cast<size_t>(height) > static_cast<size_t>(INT_MAX / 2))
        return false;
    const bool encoded = encoding == PngEncoding::FAST ? encodeFastPng(pixels, width, height, channels, png)
                                                       : encodeCompactPng(pixels, width, height, channels, png);
    // The encoder may have appended bytes before it failed.
    if (!encoded) {
        png.clear();
        return false;
    }
    return true;
}

bool writePngFile(const std::string& path, const uint8_t* pixels, size_t size, int32_t width, int32_t height,
                  int32_t channels, std::string& error, PngEncoding encoding)
{
    std::vector<uint8_t> png;
    if (!encodePng(pixels, size, width, height, channels, png, encoding)) {
        error = path + ": the image has no pixels or does not match its size";
        return false;
    }
    return writePngBytes(path, png, error);
}

bool writePngBytes(const std::string& path, const std::vector<uint8_t>& png, std::string& error)
{
    std::error_code fault;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, fault);
    if (fault) {
        error = path + ": cannot create its folder: " + fault.message();
        return false;
    }
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot open for writing";
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing flushes what stdio still buffers, so a full disk may show only here; the file must
    // also be closed before it is renamed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(partial.c_str());
        error = path + ": write failed";
        return false;
    }
    std::filesystem::rename(partial, path, fault);
    if (fault) {
        std::remove(partial.c_str());
        error = path + ": cannot replace: " + fault.message();
        return false;
    }
    return true;
}
