#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "assets/file_bytes.h"
#include "assets/image_decode.h"
#include "assets/png_write.h"
#include "tests/temp_data_dir.h"

namespace {

// Each byte is 37 or 38 above the one before it, modulo 256, so a shifted pixel or a swapped
// channel shows in the comparison: byte 7 is 7 * 37 + 1 = 260, stored as 4.
std::vector<uint8_t> pattern(int32_t width, int32_t height, int32_t channels)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
    return pixels;
}

uint32_t readBe32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes.at(at)) << 24 | static_cast<uint32_t>(bytes.at(at + 1)) << 16 |
           static_cast<uint32_t>(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

// The PNG's chunks in order, with the IDAT data joined.
struct PngChunks {
    std::vector<std::string> names;
    std::vector<uint8_t> idat;
};

PngChunks readChunks(const std::vector<uint8_t>& png)
{
    PngChunks chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = readBe32(png, at);
        const std::string name(reinterpret_cast<const char*>(&png[at + 4]), 4);
        chunks.names.push_back(name);
        if (name == "IDAT")
            chunks.idat.insert(chunks.idat.end(), png.begin() + static_cast<long>(at + 8),
                               png.begin() + static_cast<long>(at + 8 + length));
        at += 12 + length;
    }
    return chunks;
}

} // namespace

// What the writer stores is what the game's decoder reads back, pixel for
// pixel, with either encoding; RGB comes back opaque.
TEST(PngWrite, RoundTripsThroughTheTextureDecoder)
{
    for (PngEncoding encoding : {PngEncoding::COMPACT, PngEncoding::FAST}) {
        const int kind = static_cast<int>(encoding);
        for (int32_t channels : {3, 4}) {
            const std::vector<uint8_t> pixels = pattern(5, 3, channels);
            std::vector<uint8_t> png;
            ASSERT_TRUE(encodePng(pixels.data(), pixels.size(), 5, 3, channels, png, encoding)) << kind << channels;
            RgbaImage image;
            ASSERT_TRUE(decodeRgbaImage(png.data(), png.size(), image)) << kind << channels;
            ASSERT_EQ(image.width, 5);
            ASSERT_EQ(image.height, 3);
            for (size_t p = 0; p < 15; ++p) {
                for (int32_t c = 0; c < 3; ++c)
                    EXPECT_EQ(image.pixels[p * 4 + c], pixels[p * channels + c]) << kind << channels << " pixel " << p;
                EXPECT_EQ(image.pixels[p * 4 + 3], channels == 4 ? pixels[p * 4 + 3] : 255)
                    << kind << channels << " pixel " << p;
            }
        }
    }
}

// A frame-sized picture of flat areas, gradients and noise: the fast encoding
// keeps every pixel, and the compact one (the generated data's) keeps its
// bytes apart from it.
TEST(PngWrite, FastEncodingKeepsEveryPixelOfAFrame)
{
    const int32_t width = 640;
    const int32_t height = 480;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* rgb = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            noise = noise * 1664525u + 1013904223u;
            rgb[0] = y < 160 ? 40 : static_cast<uint8_t>(x * 255 / width);
            rgb[1] = static_cast<uint8_t>(y < 320 ? y / 2 : noise >> 24);
            rgb[2] = static_cast<uint8_t>((x / 16 + y / 16) % 2 ? 200 : 20);
        }
    }
    std::vector<uint8_t> fast;
    std::vector<uint8_t> compact;
    ASSERT_TRUE(encodePng(pixels.data(), pixels.size(), width, height, 3, fast, PngEncoding::FAST));
    ASSERT_TRUE(encodePng(pixels.data(), pixels.size(), width, height, 3, compact, PngEncoding::COMPACT));
    EXPECT_NE(fast, compact);
    for (const std::vector<uint8_t>* png : {&fast, &compact}) {
        RgbaImage image;
        ASSERT_TRUE(decodeRgbaImage(png->data(), png->size(), image));
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        size_t differing = 0;
        for (size_t p = 0; p < pixels.size() / 3; ++p) {
            for (int32_t c = 0; c < 3; ++c)
                differing += image.pixels[p * 4 + c] != pixels[p * 3 + c];
        }
        EXPECT_EQ(differing, 0u) << (png == &fast ? "fast" : "compact");
    }
}

// The capture encoding: a plain PNG (pngcheck finds nothing to say), one
// IDAT of a zlib stream made at the fastest level, every row filtered by
// Sub; the compact one chooses its filters row by row.
TEST(PngWrite, FastEncodingIsAPlainPngOfSubFilteredRowsAtZlibsFastestLevel)
{
    TempDataDir dir;
    const int32_t width = 64;
    const int32_t height = 48;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    // Smooth rows above (Sub suits them), columns of noise below (Up does).
    for (size_t i = 0; i < pixels.size(); ++i) {
        const size_t x = i % (static_cast<size_t>(width) * 3);
        pixels[i] = static_cast<uint8_t>(i < pixels.size() / 2 ? i / 192 + x : (x * 97) % 251);
    }
    std::string error;
    ASSERT_TRUE(writePngFile("fast.png", pixels.data(), pixels.size(), width, height, 3, error, PngEncoding::FAST))
        << error;
    // pngcheck is a program of the Linux machine, which a Windows test
    // cannot start; the chunks are checked below on both systems.
#ifndef _WIN32
    ASSERT_EQ(std::system("pngcheck -q fast.png"), 0) << "pngcheck (scripts/setup.sh installs it) refused the file";
#endif

    std::vector<uint8_t> png;
    ASSERT_TRUE(readFileBytes("fast.png", png, error)) << error;
    const PngChunks chunks = readChunks(png);
    EXPECT_EQ(chunks.names, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_GE(chunks.idat.size(), 2u);
    // The zlib header's FLEVEL (the top two bits of its second byte): 0 is
    // the fastest level.
    EXPECT_EQ(chunks.idat[1] >> 6, 0) << "zlib header " << int(chunks.idat[0]) << " " << int(chunks.idat[1]);
    const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
    std::vector<uint8_t> rows(rowBytes * height);
    uLongf rowsSize = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &rowsSize, chunks.idat.data(), static_cast<uLong>(chunks.idat.size())), Z_OK);
    ASSERT_EQ(rowsSize, rows.size());
    for (int32_t y = 0; y < height; ++y)
        EXPECT_EQ(rows[static_cast<size_t>(y) * rowBytes], 1) << "row " << y;

    std::vector<uint8_t> compact;
    ASSERT_TRUE(encodePng(pixels.data(), pixels.size(), width, height, 3, compact, PngEncoding::COMPACT));
    const PngChunks compactChunks = readChunks(compact);
    uLongf compactSize = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &compactSize, compactChunks.idat.data(),
                         static_cast<uLong>(compactChunks.idat.size())),
              Z_OK);
    size_t notSub = 0;
    for (int32_t y = 0; y < height; ++y)
        notSub += rows[static_cast<size_t>(y) * rowBytes] != 1;
    EXPECT_GT(notSub, 0u);
}

TEST(PngWrite, RefusesImagesThatDoNotMatchTheirSize)
{
    const std::vector<uint8_t> pixels = pattern(4, 4, 4);
    struct Case {
        const char* what;
        size_t size;
        int32_t width, height, channels;
    };
    const Case cases[] = {
        {"no width", pixels.size(), 0, 4, 4},          {"negative height", pixels.size(), 4, -4, 4},
        {"two channels", pixels.size(), 4, 8, 2},      {"buffer too short", pixels.size() - 1, 4, 4, 4},
        {"buffer too long", pixels.size(), 4, 3, 4},   {"row past the buffer", pixels.size(), 0x40000000, 1, 4},
        // 2 GiB of pixels: the encoder would count its filtered rows past an
        // int (the check comes before any pixel is read).
        {"more bytes than the encoder counts", size_t{16384} * 4 * 32768, 16384, 32768, 4},
    };
    for (PngEncoding encoding : {PngEncoding::COMPACT, PngEncoding::FAST}) {
        for (const Case& c : cases) {
            std::vector<uint8_t> png = {1, 2, 3};
            EXPECT_FALSE(encodePng(pixels.data(), c.size, c.width, c.height, c.channels, png, encoding)) << c.what;
            EXPECT_TRUE(png.empty()) << c.what;
        }
    }
}

TEST(PngWrite, FileIsWholeOrNotThereAtAll)
{
    TempDataDir dir;
    const std::vector<uint8_t> pixels = pattern(2, 2, 3);
    std::string error;

    // Missing folders are made; an existing file is replaced.
    ASSERT_TRUE(writePngFile("shots/a/frame.png", pixels.data(), pixels.size(), 2, 2, 3, error)) << error;
    // Three pixels wide instead of two, so the decoded width tells which write is on disk.
    const std::vector<uint8_t> other = pattern(3, 1, 3);
    ASSERT_TRUE(writePngFile("shots/a/frame.png", other.data(), other.size(), 3, 1, 3, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readFileBytes("shots/a/frame.png", bytes, error)) << error;
    RgbaImage image;
    ASSERT_TRUE(decodeRgbaImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_FALSE(std::filesystem::exists("shots/a/frame.png.partial"));

    // A folder where the file should go: the write fails, names the file and
    // leaves no partial file behind.
    std::filesystem::create_directories("shots/taken.png");
    EXPECT_FALSE(writePngFile("shots/taken.png", pixels.data(), pixels.size(), 2, 2, 3, error));
    EXPECT_NE(error.find("shots/taken.png"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists("shots/taken.png.partial"));
    EXPECT_TRUE(std::filesystem::is_directory("shots/taken.png"));

    // bytes still holds the PNG read above, so finding it empty shows that a failed read clears
    // it.
    EXPECT_FALSE(readFileBytes("shots/none.png", bytes, error));
    EXPECT_NE(error.find("shots/none.png"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
}
