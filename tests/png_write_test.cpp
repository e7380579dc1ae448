#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/image_decode.h"
#include "assets/png_write.h"
#include "tests/temp_data_dir.h"

namespace {

std::vector<uint8_t> pattern(int32_t width, int32_t height, int32_t channels)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
    return pixels;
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

    EXPECT_FALSE(readFileBytes("shots/none.png", bytes, error));
    EXPECT_NE(error.find("shots/none.png"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
}
