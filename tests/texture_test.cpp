/*
 * Checks texture loading against real GL state: small PNGs are built in memory, written below a
 * temporary working directory, loaded by name, then judged by reading the texels and parameters
 * back from GL. Two encoders feed the tests, one hand-written for palette images and one wrapping
 * stb_image_write. Solid images carry a shade that tells one file from another after loading. The
 * parameter checks read whichever texture is bound, so the order of loads, binds and reads
 * matters. Later tests cover the level textures, the start-up list and the decode that runs ahead
 * of the loads.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdio>

#include "app/app.h"
#include "modding/data_error.h"
#include "render/gl.h"
#include "game/camera.h"
#include "game/level.h"
#include "render/gl_state.h"
#include "render/scene.h"
#include "render/texture.h"
#include "render/texture_prefetch.h"
#include "tests/gl_context.h"
#include "tests/temp_data_dir.h"

namespace {
// PNG stores its integers most significant byte first, so 0x00000103 goes out as 00 00 01 03
// whatever the byte order of the host.
void appendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The CRC that PNG puts after each chunk, worked out bit by bit without a table. The register
// starts as all ones and is inverted at the end; leaving out either step gives a checksum that
// decoders reject.
uint32_t crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction makes a mask from the low bit: all ones when it is 1, so the polynomial
        // is mixed in, and zero when it is 0, so only the shift remains.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes length, type, data and CRC in that order. `type` must have at least four characters, as
// exactly four are read. Empty data is fine and gives a chunk of 12 bytes, as for IEND.
void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the CRC below covers the type as well. That is why
    // the two are joined in `typed` first.
    appendBigEndian(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    appendBigEndian(png, crc32(typed.data(), typed.size()));
}

// An 8-bit palette PNG (colour type 3), which stb_image_write cannot make:
// one stored (uncompressed) deflate block is enough for a tiny image.
std::vector<uint8_t> palettePng(int width, int height, const std::vector<uint8_t>& paletteRgb, const std::vector<uint8_t>& indices)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 3 (palette), then the standard compression and filter methods and
    // no interlacing.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    appendChunk(png, "PLTE", paletteRgb);

    // Each row is preceded by its filter byte, so a 3 x 2 image gives (3 + 1) * 2 = 8 raw bytes.
    // `indices` must hold at least width * height entries, since the rows are copied without a
    // check.
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    }
    // Two bytes of zlib header, then the byte that opens a deflate block marked as both final and
    // stored.
    std::vector<uint8_t> zlib = {0x78, 0x01, 0x01};
    // A stored block gives its length in 16 bits, low byte first, followed by the complement: 8
    // raw bytes give 08 00 F7 FF. The raw data must therefore stay within 65535 bytes.
    const uint16_t length = static_cast<uint16_t>(raw.size());
    zlib.insert(zlib.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)});
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    // Adler-32 of the uncompressed bytes, which closes the zlib stream. `a` starts at 1 and both
    // sums are kept modulo 65521. Unlike the block length above, the result is written high byte
    // first.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(zlib, (b << 16) | a);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}

// A PNG of `channels` channels (1 grey, 3 RGB, 4 RGBA) through stb_image_write.
std::vector<uint8_t> encodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> png;
    // The callback is a plain function pointer, so the lambda can capture nothing and gets the
    // output vector through `context`. It appends, which keeps the result right however the data
    // is split over calls. The last argument is the row stride: rows are tightly packed.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, width, height, channels, pixels.data(), width * channels);
    return png;
}

// The shade fills all four channels, alpha included, so the image is opaque only for shade 255.
// The first byte read back is enough to tell which file was loaded.
std::vector<uint8_t> solidPng(int width, int height, uint8_t shade)
{
    return encodePng(width, height, 4, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, shade));
}

// Reads level 0 back as RGBA, top-level size taken from `texture`. It leaves the texture bound,
// which lets a caller follow it with getTexParameter on the same texture.
std::vector<uint8_t> readTexels(const Texture& texture)
{
    std::vector<uint8_t> texels(static_cast<size_t>(texture.width) * texture.height * 4);
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// Asks about the texture bound at the time, so the caller must have loaded, read or bound the one
// it means.
GLint getTexParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Each test gets its own empty data folder. As a member, it is removed before the GlTest base is
// destroyed.
class TextureTest : public GlTest {
protected:
    TempDataDir data_;
};
}

TEST_F(TextureTest, AnyPngUploadsAsRgba)
{
    // 3 x 2 images, so a swapped width and height would show. A texture is
    // opaque only when every texel's alpha is 255.
    std::vector<uint8_t> lastTexelSeeThrough(24, 255);
    // The last of the 24 bytes is the alpha of the sixth texel. A scan that stops one texel early,
    // or takes nearly opaque for opaque, would get this case wrong.
    lastTexelSeeThrough.back() = 254;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> rgba;
        bool opaque;
    };
    // The expected bytes show the widening to four channels: grey 50 becomes 50, 50, 50, 255, and
    // palette index 1 becomes 0, 64, 192, 255.
    const Case cases[] = {
        {"grey", encodePng(3, 2, 1, {0, 50, 100, 150, 200, 255}),
         {0, 0, 0, 255, 50, 50, 50, 255, 100, 100, 100, 255, 150, 150, 150, 255, 200, 200, 200, 255, 255, 255, 255, 255},
         true},
        {"rgb", encodePng(3, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90}),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}, true},
        {"palette", palettePng(3, 2, {255, 128, 0, 0, 64, 192}, {0, 1, 1, 0, 0, 1}),
         {255, 128, 0, 255, 0, 64, 192, 255, 0, 64, 192, 255, 255, 128, 0, 255, 255, 128, 0, 255, 0, 64, 192, 255},
         true},
        {"rgba", encodePng(3, 2, 4, std::vector<uint8_t>(24, 77)), std::vector<uint8_t>(24, 77), false},
        {"rgbaOpaque", encodePng(3, 2, 4, std::vector<uint8_t>(24, 255)), std::vector<uint8_t>(24, 255), true},
        {"lastTexelSeeThrough", encodePng(3, 2, 4, lastTexelSeeThrough), lastTexelSeeThrough, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("Data/Test/") + c.name + ".png";
        data_.write(name, c.file);
        TextureSlot slot;
        loadTexture(slot, name.c_str(), false);
        ASSERT_TRUE(slot);
        EXPECT_NE(slot->glName, 0u);
        EXPECT_EQ(slot->width, 3);
        EXPECT_EQ(slot->height, 2);
        // The new texture is left bound, with linear filters, repeat and no mipmaps.
        GLint bound = 0;
        // The binding and parameters are checked before readTexels, which binds the texture itself
        // and would hide a load that left another one bound.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, static_cast<GLint>(slot->glName));
        EXPECT_EQ(getTexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(getTexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(getTexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(getTexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(getTexParameter(GL_GENERATE_MIPMAP), GL_FALSE);
        EXPECT_EQ(readTexels(*slot), c.rgba);
        EXPECT_EQ(slot->opaque, c.opaque);
        EXPECT_EQ(textureKeepsAlpha(slot.get()), c.opaque);
        releaseTexture(slot);
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "loading never switches texturing on";
    EXPECT_TRUE(textureKeepsAlpha(nullptr)) << "untextured draws keep the colour's alpha";
}

TEST_F(TextureTest, MipmappedTexturesGetTheirChain)
{
    data_.write("Data/Test/Tiles.png", solidPng(8, 4, 200));
    TextureSlot slot;
    loadTexture(slot, "Data/Test/Tiles.png", true);
    ASSERT_TRUE(slot);
    EXPECT_EQ(getTexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(getTexParameter(GL_GENERATE_MIPMAP), GL_TRUE);
    GLint levelWidth = 0;
    // The chain for 8 x 4 is 8 x 4, 4 x 2, 2 x 1 and 1 x 1, so level 3 is the last and is 1 wide.
    // A level that was not made would leave the width at 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &levelWidth);
    EXPECT_EQ(levelWidth, 1);
    releaseTexture(slot);
}

// Each bad file is tried on an empty slot, which must stay empty, and on a loaded one, which must
// keep the same object and a live GL texture.
TEST_F(TextureTest, AFailedLoadLeavesTheSlotAsItWas)
{
    data_.write("Data/Test/Good.png", solidPng(4, 2, 10));
    data_.write("Data/Test/Garbage.png", {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5});
    data_.write("Data/Test/Empty.png", {});
    // Decodable, but not PNG: the decoder's other readers are not trusted.
    const char pgm[] = "P5 2 2 255\n\x10\x20\x30\x40";
    // The size less one drops the string's terminating zero, so the file ends with its fourth grey
    // value.
    data_.write("Data/Test/Pgm.png", std::vector<uint8_t>(pgm, pgm + sizeof pgm - 1));
    // One texel past the widest side accepted; a height of 1 keeps the file small.
    data_.write("Data/Test/TooWide.png", solidPng(TEXTURE_SIDE_MAX + 1, 1, 10));
    const char* failures[] = {"Data/Test/Missing.png", "Data/Test/Garbage.png", "Data/Test/Empty.png",
                              "Data/Test/Pgm.png", "Data/Test/TooWide.png"};

    TextureSlot emptySlot;
    TextureSlot loadedSlot;
    loadTexture(loadedSlot, "Data/Test/Good.png", false);
    ASSERT_TRUE(loadedSlot);
    const Texture* texture = loadedSlot.get();
    const uint32_t glName = texture->glName;

    for (const char* name : failures) {
        SCOPED_TRACE(name);
        loadTexture(emptySlot, name, false);
        EXPECT_FALSE(emptySlot);
        loadTexture(loadedSlot, name, false);
        // Comparing the pointer shows that the object was not replaced, even by an equal one. It
        // must hold before the slot is read below, hence the assertion that stops the test.
        ASSERT_EQ(loadedSlot.get(), texture);
        EXPECT_EQ(loadedSlot->glName, glName);
        EXPECT_EQ(loadedSlot->width, 4);
        EXPECT_TRUE(glIsTexture(glName));
    }
    releaseTexture(loadedSlot);
}

TEST_F(TextureTest, ReloadingDeletesTheOldTextureAndReleasingTwiceIsHarmless)
{
    data_.write("Data/Test/A.png", solidPng(2, 2, 10));
    data_.write("Data/Test/B.png", solidPng(4, 8, 20));
    TextureSlot slot;
    loadTexture(slot, "Data/Test/A.png", false);
    ASSERT_TRUE(slot);
    // The name is copied because the next load replaces the object it is read from.
    const uint32_t first = slot->glName;
    loadTexture(slot, "Data/Test/B.png", false);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->width, 4);
    EXPECT_EQ(slot->height, 8);
    // This also needs the second texture to have a different name. Deleting the old one before
    // generating the new could let GL reuse the name, and the check would then fail.
    EXPECT_FALSE(glIsTexture(first)) << "the replaced texture leaks";
    const uint32_t second = slot->glName;
    EXPECT_TRUE(glIsTexture(second));

    releaseTexture(slot);
    EXPECT_FALSE(slot);
    EXPECT_FALSE(glIsTexture(second));
    releaseTexture(slot);
    EXPECT_FALSE(slot);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, MenuTextClampsVerticallyAcrossReloads)
{
    data_.write("Data/Title/MText.png", solidPng(16, 16, 255));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        // Zero stands for an empty slot, which is no texture's name. On the second pass the slot
        // is filled, so the deletion of the replaced texture is checked then.
        const uint32_t before = textures[TEX_MENU_TEXT] ? textures[TEX_MENU_TEXT]->glName : 0;
        loadMenuTextTexture();
        ASSERT_TRUE(textures[TEX_MENU_TEXT]);
        if (before != 0) {
            EXPECT_FALSE(glIsTexture(before));
        }
        // Bound explicitly, so that the wrap modes read are those of the menu text whatever the
        // load left bound.
        glBindTexture(GL_TEXTURE_2D, textures[TEX_MENU_TEXT]->glName);
        EXPECT_EQ(getTexParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(getTexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    }
}

TEST_F(TextureTest, OnlySixLevelTexturesAreLoaded)
{
    // File number i is filled with shade i, so a texel names its file. All ten exist, so a slot
    // left empty is not due to a missing file.
    for (int i = 1; i <= 10; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Data/Levels/TestZone/Lev%02d.png", i);
        data_.write(name, solidPng(4, 4, static_cast<uint8_t>(i)));
    }
    loadLevelTextures();
    for (int i = 0; i < LEVEL_TEXTURE_SLOTS; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(static_cast<bool>(levelTextures[i]), i < LEVEL_TEXTURES_LOADED);
        if (!levelTextures[i])
            continue;
        // Slots count from 0 and files from 1: slot 0 must read 1, from Lev01.png. The read leaves
        // this texture bound for the filter check that follows.
        EXPECT_EQ(readTexels(*levelTextures[i])[0], i + 1) << "slot holds the wrong file";
        EXPECT_EQ(getTexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    }
}

// Six level textures are loaded, Lev01.png to Lev06.png (texture numbers 0
// to 5): a layer naming texture 6 draws untextured though Lev07.png is there.
// One cell, floored by two layers side by side: texture 5 (Lev06.png, red)
// and texture 6 (Lev07.png, blue), seen from above.
TEST_F(TextureTest, ALayerNamingTextureSixDrawsUntexturedThoughLev07Exists)
{
    // Lev06.png is red, Lev07.png is blue and the others are green, so a wrong texture on either
    // half of the floor shows as a colour of its own.
    for (int i = 1; i <= 10; ++i) {
        const uint8_t red = i == 6 ? 255 : 0;
        const uint8_t blue = i == 7 ? 255 : 0;
        std::vector<uint8_t> texels;
        for (int texel = 0; texel < 16; ++texel)
            texels.insert(texels.end(), {red, static_cast<uint8_t>(i == 6 || i == 7 ? 0 : 255), blue, 255});
        char name[64];
        std::snprintf(name, sizeof name, "Data/Levels/TestZone/Lev%02d.png", i);
        data_.write(name, encodePng(4, 4, 4, texels));
    }
    ASSERT_TRUE(initGraphics());
    loadLevelTextures();

    LmfLevel file;
    file.layerCount = 2;
    file.layerTexture[0] = 5;
    file.layerTexture[1] = 6;
    file.cellsX = 1;
    file.cellsZ = 1;
    file.originX = -25.0f;
    file.originZ = -25.0f;
    file.meshes.resize(2);
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0 covers x from -25 to 0 and layer 1 from 0 to 25. Each corner below holds x, z, u
        // and v, on a floor at height 0 with its normal pointing up.
        const float x0 = layer == 0 ? -25.0f : 0.0f;
        const float x1 = x0 + 25.0f;
        LmfMesh& mesh = file.meshes[static_cast<size_t>(layer)];
        const float corners[4][4] = {{x0, -25.0f, 0.0f, 0.0f}, {x1, -25.0f, 1.0f, 0.0f},
                                     {x0, 25.0f, 0.0f, 1.0f},  {x1, 25.0f, 1.0f, 1.0f}};
        for (const auto& corner : corners)
            mesh.vertices.push_back(ModelVertex{{corner[0], 0.0f, corner[1]}, {0.0f, 1.0f, 0.0f}, {corner[2], corner[3]}});
        // Both windings, so that the floor shows whichever way faces are culled.
        mesh.indices = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    }
    buildLevel(file);
    setObjectCullingEnabled(false);
    camera.x = 0.0f;
    camera.y = 40.0f;
    camera.z = 30.0f;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setRenderMode(RENDER_3D);
    updateCamera({0.0f, 0.0f, 0.0f}, {camera.x, camera.y, camera.z});
    drawLevel();
    // The frame is copied before the scene and level are reset, so the counting below works on the
    // copy.
    const Frame frame = readFrame();
    writePng(frame, testOutputPath("texture_six_level_textures.png"));
    resetScene();
    resetLevel();

    // Colours are matched by range, which leaves room for shading. Grey means three equal channels
    // above 100, so the black background is not counted, and a green texture falls into none of
    // the three counts.
    int red = 0;
    int blue = 0;
    int grey = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.pixel(x, y);
            red += p[0] > 100 && p[1] < 20 && p[2] < 20 ? 1 : 0;
            blue += p[2] > 100 && p[0] < 20 && p[1] < 20 ? 1 : 0;
            grey += p[0] > 100 && p[0] == p[1] && p[1] == p[2] ? 1 : 0;
        }
    }
    EXPECT_GT(red, 2000) << "the layer of texture 5 is not drawn with Lev06.png";
    EXPECT_GT(grey, 2000) << "the layer of texture 6 is not drawn untextured";
    EXPECT_EQ(blue, 0) << "Lev07.png was drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, TheStartUpListLoadsTheFourSceneTexturesFirst)
{
    data_.write("Data/Levels/TestZone/BG.png", solidPng(2, 2, 1));
    data_.write("Data/Characters/Kivra.png", solidPng(2, 2, 2));
    data_.write("Data/Title/Logo.png", solidPng(2, 2, 3));
    data_.write("Data/Objects/Shadow.png", solidPng(2, 2, 4));
    // Exists, yet is not among the four expected: the final count of 4 shows that the list stopped
    // before reaching it.
    data_.write("Data/Objects/General/Ring.png", solidPng(2, 2, 5));
    ASSERT_TRUE(initGraphics());
    int loaded = 0;
    for (const TextureSlot& slot : textures)
        loaded += slot ? 1 : 0;
    EXPECT_EQ(loaded, 0) << "initGraphics sets GL state only";

    // No models here: the list stops at its first model, after the four
    // textures that come before it, in their order.
    EXPECT_FALSE(loadAssets());
    // The failure was expected, so the data error is cleared before the checks go on.
    clearDataError();
    const int expected[][2] = {{TEX_BACKGROUND, 1}, {TEX_CHARACTER, 2}, {TEX_LOGO, 3}, {TEX_SHADOW, 4}};
    uint32_t previousName = 0;
    for (const auto& [slot, shade] : expected) {
        ASSERT_TRUE(textures[slot]) << "slot " << slot;
        EXPECT_EQ(readTexels(*textures[slot])[0], shade) << "slot " << slot;
        // Rising GL names stand in for load order, which relies on GL handing out new names in
        // increasing order. Starting from 0 makes the first comparison pass for any real texture.
        EXPECT_GT(textures[slot]->glName, previousName) << "slot " << slot << " loaded out of order";
        previousName = textures[slot]->glName;
    }
    loaded = 0;
    for (const TextureSlot& slot : textures)
        loaded += slot ? 1 : 0;
    EXPECT_EQ(loaded, 4);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// The decode ahead of the loads hands over an image only for the bytes it
// was decoded from, once; anything else leaves the load to decode itself.
TEST(TexturePrefetch, HandsOverOnlyWhatWasDecodedFromTheSameBytes)
{
    // This is a plain test without the GL fixture, so it makes its own data folder.
    TempDataDir data;
    const std::vector<uint8_t> shaded = solidPng(4, 2, 7);
    const std::vector<uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    data.write("Data/Test/Shaded.png", shaded);
    data.write("Data/Test/Garbage.png", garbage);
    const std::vector<std::string> names = {"Data/Test/Shaded.png", "Data/Test/Garbage.png", "Data/Test/Missing.png"};

    RgbaImage image;
    startTexturePrefetch(names);
    // The bytes are those of a listed file but the name is not listed, so matching content alone
    // is not enough.
    EXPECT_FALSE(takePrefetchedImage("Data/Test/Unlisted.png", shaded, image));
    // Asked for straight after the start, so the call has to wait for a decode still under way
    // rather than report that there is none.
    ASSERT_TRUE(takePrefetchedImage("Data/Test/Shaded.png", shaded, image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(4 * 2 * 4, 7));
    EXPECT_FALSE(takePrefetchedImage("Data/Test/Shaded.png", shaded, image)) << "handed over twice";
    // The bytes match the file here, but they cannot be decoded, so there is no image to hand
    // over.
    EXPECT_FALSE(takePrefetchedImage("Data/Test/Garbage.png", garbage, image));
    EXPECT_FALSE(takePrefetchedImage("Data/Test/Missing.png", {}, image));
    stopTexturePrefetch();

    // The file changed between the decode and the load's own read.
    startTexturePrefetch(names);
    // Emptied because the earlier take filled it; otherwise the check below could not show that a
    // refused take writes no pixels.
    image = RgbaImage{};
    // The file on disk has shade 7 and the bytes passed have shade 8, as if the load had read a
    // newer version. Name and size agree, so only the content can refuse it.
    EXPECT_FALSE(takePrefetchedImage("Data/Test/Shaded.png", solidPng(4, 2, 8), image));
    EXPECT_TRUE(image.pixels.empty());
    stopTexturePrefetch();

    // Stopped without taking anything: a finished decode must not outlive the stop.
    startTexturePrefetch(names);
    stopTexturePrefetch();
    EXPECT_FALSE(takePrefetchedImage("Data/Test/Shaded.png", shaded, image)) << "nothing is prefetching";
}

// A load shows the bytes it read itself, whatever the second thread saw.
TEST_F(TextureTest, APrefetchedTextureLoadsAsTheFileReads)
{
    data_.write("Data/Test/Tiles.png", solidPng(2, 2, 40));
    startTexturePrefetch({"Data/Test/Tiles.png"});
    // Rewritten while the decode may be under way.
    data_.write("Data/Test/Tiles.png", solidPng(2, 2, 41));
    // The result is 41 whichever thread wins. If the decode saw shade 40, its bytes differ from
    // those the load reads and the load decodes for itself; if it saw 41, the image is the same.
    TextureSlot slot;
    loadTexture(slot, "Data/Test/Tiles.png", false);
    // Stopped before the assertions, so that a failing one cannot leave the prefetch running into
    // the next test.
    stopTexturePrefetch();
    ASSERT_TRUE(slot);
    EXPECT_EQ(readTexels(*slot)[0], 41);
    releaseTexture(slot);
}
