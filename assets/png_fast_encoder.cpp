// stb_image_write with zlib's deflate at level 1 and every row filtered by
// Sub: several times faster than the compact configuration, for frame
// captures taken at rendering speed; captured frames (large flat areas and
// smooth gradients) still come out smaller.
#include "assets/png_encoders.h"

#include <cstdlib>
#include <zlib.h>

namespace {

// What stb_image_write asks of a compressor: a zlib stream of `data` in a
// buffer from malloc (the encoder frees it), or null.
unsigned char* deflateFast(const unsigned char* data, int size, int* outSize, int /*quality*/)
{
    z_stream stream{};
    // Z_FILTERED suits filtered rows (small differences, few long matches).
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
        return nullptr;
    const uLong bound = deflateBound(&stream, static_cast<uLong>(size));
    auto* out = static_cast<unsigned char*>(std::malloc(bound));
    if (out == nullptr) {
        deflateEnd(&stream);
        return nullptr;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(bound);
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END || written > static_cast<uLong>(INT32_MAX)) {
        std::free(out);
        return nullptr;
    }
    *outSize = static_cast<int>(written);
    return out;
}

unsigned int crcOf(const unsigned char* data, int size)
{
    return static_cast<unsigned int>(crc32(0, data, static_cast<uInt>(size)));
}

} // namespace

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ZLIB_COMPRESS deflateFast
#define STBIW_CRC32 crcOf
#include <stb_image_write.h>

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// PNG's filter type 1: each byte less the one a pixel to its left.
constexpr int SUB_FILTER = 1;

} // namespace

bool encodeFastPng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, std::vector<uint8_t>& png)
{
    // The setting is this file's own; set once, before any worker can read
    // it, so that encoders on several threads never race on it.
    static const bool filterForced = [] {
        stbi_write_force_png_filter = SUB_FILTER;
        return true;
    }();
    (void)filterForced;
    return stbi_write_png_to_func(appendBytes, &png, width, height, channels, pixels, width * channels) != 0;
}
