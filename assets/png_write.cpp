#include "assets/png_write.h"

#include <cstdio>
#include <csetjmp>
#include <filesystem>
#include <png.h>
#include <stb_image_write.h>

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void appendPngBytes(png_structp writer, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
    out->insert(out->end(), data, data + size);
}

void flushNothing(png_structp) {}

// libpng reports errors by a long jump back here, so nothing with a
// destructor may live in this function's frame after setjmp.
bool encodeFastPng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, size_t rowBytes,
                   std::vector<uint8_t>* png)
{
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr)
        return false;
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, png, appendPngBytes, flushNothing);
    // Level 1 with one fixed filter: captured frames (large flat areas and
    // smooth gradients) come out smaller than the compact encoder's, at a
    // fraction of its time.
    png_set_compression_level(writer, 1);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(writer, info);
    for (int32_t y = 0; y < height; y++)
        png_write_row(writer, pixels + static_cast<size_t>(y) * rowBytes);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

} // namespace

bool encodePng(const uint8_t* pixels, size_t size, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png,
               PngEncoding encoding)
{
    png.clear();
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || pixels == nullptr)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    if (rowBytes > static_cast<size_t>(INT32_MAX) || size / rowBytes != static_cast<size_t>(height) ||
        size % rowBytes != 0)
        return false;
    if (encoding == PngEncoding::FAST) {
        png.reserve(size / 2);
        if (!encodeFastPng(pixels, width, height, channels, rowBytes, &png)) {
            png.clear();
            return false;
        }
        return true;
    }
    if (stbi_write_png_to_func(appendBytes, &png, width, height, channels, pixels, static_cast<int>(rowBytes)) == 0) {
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
