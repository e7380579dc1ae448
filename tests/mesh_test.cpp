/*
 * Draws small meshes and quads in a GL test context, then checks the GL state left behind and the
 * pixels read back. The fixture starts graphics and selects the flat render mode before a test
 * body runs. Draw calls leave their client arrays enabled and pointing at the caller's vertices,
 * so the tests can query them afterwards. Other tests cover skipped draws, screen clearing,
 * blending and texture binding.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/matrix.h"
#include "render/gl.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/texture.h"
#include "tests/gl_context.h"

namespace {
// A quad over the whole viewport under identity matrices, clockwise on the
// screen so that it survives the game's culling.
struct ScreenQuad {
    // Zeroed first, because the constructor sets only position and colour and the texture
    // coordinates would otherwise be undefined.
    ModelVertex vertices[4] = {};
    // Both triangles share the diagonal from corner 0 to corner 2. Corners run bottom left, top
    // left, top right, bottom right, which is clockwise on screen.
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};

    explicit ScreenQuad(uint32_t color)
    {
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            vertices[i].position[0] = corners[i][0];
            vertices[i].position[1] = corners[i][1];
            vertices[i].position[2] = 0.5f;
            setVertexColor(vertices[i], color);
        }
    }
};

struct ClientArrays {
    bool vertex;
    bool normal;
    bool color;
    bool texCoord;
};

// Takes a snapshot of the four array switches so that later GL calls cannot affect the comparison.
ClientArrays readClientArrays()
{
    return {glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE, glIsEnabled(GL_NORMAL_ARRAY) == GL_TRUE,
            glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE, glIsEnabled(GL_TEXTURE_COORD_ARRAY) == GL_TRUE};
}

const void* getPointer(GLenum name)
{
    void* pointer = nullptr;
    glGetPointerv(name, &pointer);
    return pointer;
}

GLint getInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class MeshTest : public GlTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, before any graphics call. If initGraphics fails, the fatal
        // assertion keeps the test body from running.
        GlTest::SetUp();
        ASSERT_TRUE(initGraphics());
        setRenderMode(RENDER_FLAT);
    }
};
}

TEST_F(MeshTest, LitDrawsReadNormalsAndColouredDrawsReadBgraInPlace)
{
    ScreenQuad quad(0xFF20C040);
    // Attribute pointers are compared as byte offsets from here: normal at 12, colour at 16,
    // texture coordinates at 24, and 32 bytes to the next vertex. The colour lies within the
    // normal's bytes, so a draw can read one or the other but not both.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(quad.vertices);

    drawMesh(DRAW_LIT, quad.vertices, 4, quad.indices, 6);
    ClientArrays arrays = readClientArrays();
    EXPECT_TRUE(arrays.vertex && arrays.normal && arrays.texCoord);
    EXPECT_FALSE(arrays.color);
    // The arrays are drawn where they are, not from a copy.
    EXPECT_EQ(getPointer(GL_VERTEX_ARRAY_POINTER), base);
    EXPECT_EQ(getPointer(GL_NORMAL_ARRAY_POINTER), base + 12);
    EXPECT_EQ(getPointer(GL_TEXTURE_COORD_ARRAY_POINTER), base + 24);
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_STRIDE), 32);
    EXPECT_EQ(getInteger(GL_NORMAL_ARRAY_STRIDE), 32);
    EXPECT_EQ(getInteger(GL_TEXTURE_COORD_ARRAY_STRIDE), 32);

    // The lit draw left the normal array on, so this also shows that a coloured draw switches it
    // off.
    drawMesh(DRAW_COLORED, quad.vertices, 4, quad.indices, 6);
    arrays = readClientArrays();
    EXPECT_TRUE(arrays.vertex && arrays.color && arrays.texCoord);
    EXPECT_FALSE(arrays.normal);
    EXPECT_EQ(getPointer(GL_COLOR_ARRAY_POINTER), base + 16);
    // GL_BGRA takes the place of a component count. On a little-endian machine 0xAARRGGBB lies in
    // memory as blue, green, red, alpha, so the packed colour can be read without conversion.
    EXPECT_EQ(getInteger(GL_COLOR_ARRAY_SIZE), GL_BGRA);
    EXPECT_EQ(getInteger(GL_COLOR_ARRAY_TYPE), GL_UNSIGNED_BYTE);
    EXPECT_EQ(getInteger(GL_COLOR_ARRAY_STRIDE), 32);

    // 0xAARRGGBB lands on screen as red 0x20, green 0xC0, blue 0x40.
    const Frame frame = readFrame();
    const uint8_t* centre = frame.pixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(centre[0], 0x20);
    EXPECT_EQ(centre[1], 0xC0);
    EXPECT_EQ(centre[2], 0x40);
}

TEST_F(MeshTest, ColouredDrawsRestoreTheLightingTheyFound)
{
    ScreenQuad quad(0xFFFFFFFF);
    // Both starting states are tried, because a draw that simply forced lighting on or off would
    // still pass one of them.
    for (bool lit : {true, false}) {
        setRenderState(RS_LIGHTING, lit ? 1 : 0);
        drawMesh(DRAW_COLORED, quad.vertices, 4, quad.indices, 6);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
        drawScreenQuad(0, 0, 0, 1);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
        drawMesh(DRAW_LIT, quad.vertices, 4, quad.indices, 6);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
    }
}

TEST_F(MeshTest, AnEmptyMeshDrawsNothingAndChangesNothing)
{
    ScreenQuad quad(0xFFFFFFFF);
    struct Case {
        const char* name;
        const ModelVertex* vertices;
        int32_t vertexCount;
        const uint16_t* indices;
        int32_t indexCount;
    };
    // Each case breaks a single argument and keeps the others valid, so a missing check cannot
    // hide behind another one.
    const Case cases[] = {
        {"no vertices", nullptr, 4, quad.indices, 6},
        {"no indices", quad.vertices, 4, nullptr, 6},
        {"zero vertex count", quad.vertices, 0, quad.indices, 6},
        {"negative vertex count", quad.vertices, -4, quad.indices, 6},
        {"zero index count", quad.vertices, 4, quad.indices, 0},
        {"negative index count", quad.vertices, 4, quad.indices, -6},
    };
    // A client-array pattern that no draw would leave behind.
    glDisableClientState(GL_VERTEX_ARRAY);
    // A real draw turns on vertices and texture coordinates and just one of normals and colours,
    // so this pattern would not survive it.
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    setRenderState(RS_LIGHTING, 1);
    // The clear colour has blue 0xBE = 190 and no red. The quad is white, so one stray draw would
    // turn the centre pixel to 255.
    clearScreen(0x000000BE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawMesh(DRAW_COLORED, c.vertices, c.vertexCount, c.indices, c.indexCount);
        drawMesh(DRAW_LIT, c.vertices, c.vertexCount, c.indices, c.indexCount);
        const ClientArrays arrays = readClientArrays();
        EXPECT_FALSE(arrays.vertex);
        EXPECT_TRUE(arrays.normal);
        EXPECT_TRUE(arrays.color);
        EXPECT_FALSE(arrays.texCoord);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        const Frame frame = readFrame();
        EXPECT_EQ(frame.pixel(WIDTH / 2, HEIGHT / 2)[0], 0);
        EXPECT_EQ(frame.pixel(WIDTH / 2, HEIGHT / 2)[2], 190);
    }
    // An empty model is the same as an empty mesh.
    drawModel(Model{});
    // The vertex array was switched off before the loop, and a real draw would have enabled it.
    EXPECT_FALSE(readClientArrays().vertex);
}

TEST_F(MeshTest, ClearScreenUnpacksTheColour)
{
    // Only the lowest byte is set, so blue is 190 and the other channels, alpha included, are 0.
    clearScreen(0xBE);
    Frame frame = readFrame();
    const uint8_t* p = frame.pixel(0, 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 190);
    EXPECT_EQ(p[3], 0);

    // Four different bytes expose swapped channels, and the opposite corner shows that the clear
    // covers the whole frame.
    clearScreen(0x80102030);
    frame = readFrame();
    p = frame.pixel(WIDTH - 1, HEIGHT - 1);
    EXPECT_EQ(p[0], 0x10);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x30);
    EXPECT_EQ(p[3], 0x80);
}

TEST_F(MeshTest, ScreenQuadPacksHalfAlphaAs127AndBlends)
{
    // A bound texture must not tint the quad: it switches texturing off.
    GLuint name = 0;
    glGenTextures(1, &name);
    const Texture texture = {name, 1, 1};
    bindTexture(&texture);
    const uint8_t red[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);

    // Over white, 127/255 black leaves 128/255 white (a rounded 128 alpha
    // would leave 127).
    clearScreen(0xFFFFFFFF);
    // 0.5 * 255 = 127.5 is cut to 127, and blending black over white leaves 255 - 127 = 128.
    drawScreenQuad(0, 0, 0, 0.5f);
    Frame frame = readFrame();
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(frame.pixel(WIDTH / 2, HEIGHT / 2)[channel], 128);
    // The quad leaves texturing off and nothing bound, so a textured draw after it has to bind its
    // texture again.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);

    // Unblended, the packed alpha itself reaches the framebuffer.
    setRenderState(RS_BLEND, 0);
    drawScreenQuad(0.2f, 0.4f, 1.0f, 0.5f);
    frame = readFrame();
    const uint8_t* p = frame.pixel(3, HEIGHT - 3);
    // 0.2 * 255 = 51 and 0.4 * 255 = 102; the alpha of 127 is visible directly because blending is
    // off.
    EXPECT_EQ(p[0], 51);
    EXPECT_EQ(p[1], 102);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 127);
    // The Texture here is a plain local value, so the test deletes the GL name itself.
    glDeleteTextures(1, &name);
}

TEST_F(MeshTest, BindTextureSwitchesTexturingWithTheSlot)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    TextureSlot slot = std::make_unique<Texture>(Texture{name, 1, 1});
    // A generated name becomes a texture object only once it is bound, so the glIsTexture check
    // further down depends on this call.
    bindTexture(slot.get());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));

    // Name 0 counts as no texture even though the pointer is not null.
    const Texture released = {0, 1, 1};
    bindTexture(&released);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);

    // Bound again so that the release has to deal with a texture in current use.
    bindTexture(slot.get());
    releaseTexture(slot);
    EXPECT_FALSE(glIsTexture(name));
    // Binding through the released slot has to work as binding no texture.
    bindTexture(slot.get());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
}
