/*
 * Drives the renderer's state functions and then asks OpenGL itself what it ended up with, so the
 * renderer's cache is checked against the real state. The fixture gives each test a new context
 * and cleared caches; tests that depend on the start state call initGraphics first. Several checks
 * turn on state the renderer leaves out because it would change nothing, so what was requested and
 * what OpenGL has enabled can differ on purpose. The last test draws and checks pixels instead.
 */
#include <gtest/gtest.h>

#include "render/gl.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/transform.h"
#include "tests/gl_context.h"

namespace {
// For states with a single value, since there is room for just one integer. OpenGL writes nothing
// for a name it does not know, so such a query returns the 0 set here.
GLint getInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Fractions need the float query: an alpha reference of 0.502 would not survive conversion to an
// integer.
float getFloat(GLenum name)
{
    GLfloat value = 0.0f;
    glGetFloatv(name, &value);
    return value;
}

// Compares in OpenGL's own storage order, column after column, so the translation is in elements
// 12 to 14 and a transposed matrix fails.
void expectMatrix(GLenum which, const Matrix& expected)
{
    GLfloat actual[16];
    glGetFloatv(which, actual);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected.m[i], 1e-5f) << "element " << i;
}

// Compares as many components as the list has, so actual must hold at least that many. The message
// is built after i has moved on, hence i - 1.
void expectVector4(const GLfloat* actual, std::initializer_list<float> expected)
{
    int i = 0;
    for (float value : expected)
        EXPECT_NEAR(actual[i++], value, 1e-6f) << "component " << i - 1;
}

class GlStateTest : public GlTest {};
}

TEST_F(GlStateTest, InitGraphicsSetsTheStartState)
{
    ASSERT_TRUE(initGraphics());
    // OpenGL keeps an error until it is read, so one check covers the calls made by initGraphics.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Switch {
        GLenum capability;
        bool on;
    };
    const Switch switches[] = {
        {GL_CULL_FACE, true}, {GL_LIGHTING, true}, {GL_LIGHT0, true}, {GL_DEPTH_TEST, true},
        {GL_DITHER, true}, {GL_BLEND, true}, {GL_TEXTURE_2D, false},
        {GL_FOG, false}, {GL_TEXTURE_GEN_S, false},
    };
    for (const Switch& s : switches)
        EXPECT_EQ(glIsEnabled(s.capability) == GL_TRUE, s.on) << "capability 0x" << std::hex << s.capability;
    // The alpha test is on, but passes every fragment until a reference is
    // raised, so OpenGL has it only once no-op state is no longer skipped.
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    setNoOpStateSkipped(false);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    setNoOpStateSkipped(true);

    // Culling front faces while counter-clockwise counts as front leaves the triangles that run
    // clockwise on screen. Meshes must be wound that way to be seen.
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(getInteger(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
    EXPECT_EQ(getFloat(GL_ALPHA_TEST_REF), 0.0f);
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);

    GLfloat v[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
    expectVector4(v, {0, 0, 0, 1});
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
    expectVector4(v, {0.45f, 0.45f, 0.45f, 0});
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
    expectVector4(v, {0.8f, 0.8f, 0.8f, 0});
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, v);
    expectVector4(v, {1, 1, 1, 0});
    // Stored in eye space: sent under an identity modelview matrix.
    glGetLightfv(GL_LIGHT0, GL_POSITION, v);
    // The last component of 0 makes the light directional: the other three point towards it,
    // upwards and slightly towards negative z, and distance plays no part.
    expectVector4(v, {0, 0.9f, -0.1f, 0});

    expectMatrix(GL_MODELVIEW_MATRIX, IDENTITY_MATRIX);
    // Written column by column. 2.4142134 / 1.81066 is 4 / 3, the shape of the 320 x 240 window,
    // and 2.4142134 is the cotangent of 22.5 degrees. The two 1s in the fourth row make w = z + 1,
    // so what lies ahead has positive z.
    const Matrix perspective = {{1.8106600f, 0, 0, 0, 0, 2.4142134f, 0, 0, 0, 0, 1.001001f, 1, 0, 0, -1.001001f, 1}};
    expectMatrix(GL_PROJECTION_MATRIX, perspective);
    // The renderer's own copy must agree with OpenGL's, because RENDER_3D is expected to load it
    // again after a flat mode has replaced the matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projectionMatrix.m[i], perspective.m[i], 1e-6f);

    expectVector4(sceneMaterial.diffuse, {1, 1, 1, 1});
    expectVector4(sceneMaterial.ambient, {1, 1, 1, 1});
    expectVector4(sceneMaterial.specular, {0.25f, 0.25f, 1, 0.25f});
    EXPECT_EQ(sceneMaterial.shininess, 80.0f);
}

TEST_F(GlStateTest, ApplyMaterialSendsBothFacesAndTheCurrentColour)
{
    // The colours differ from one another, so a diffuse, ambient or specular value sent to the
    // wrong place shows up.
    const Material material = {{0.1f, 0.2f, 0.3f, 0.25f}, {0.4f, 0.5f, 0.6f, 1}, {0.7f, 0.8f, 0.9f, 1}, 42.0f};
    applyMaterial(material);
    GLfloat v[4];
    // The faces are read one at a time because glGetMaterialfv does not accept GL_FRONT_AND_BACK.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        glGetMaterialfv(face, GL_DIFFUSE, v);
        expectVector4(v, {0.1f, 0.2f, 0.3f, 0.25f});
        glGetMaterialfv(face, GL_AMBIENT, v);
        expectVector4(v, {0.4f, 0.5f, 0.6f, 1});
        glGetMaterialfv(face, GL_SPECULAR, v);
        expectVector4(v, {0.7f, 0.8f, 0.9f, 1});
        glGetMaterialfv(face, GL_SHININESS, v);
        EXPECT_EQ(v[0], 42.0f);
    }
    // With lighting off, OpenGL colours by the current colour and ignores the material, so unlit
    // draws need the diffuse colour here as well.
    glGetFloatv(GL_CURRENT_COLOR, v);
    expectVector4(v, {0.1f, 0.2f, 0.3f, 0.25f});
}

TEST_F(GlStateTest, RenderStateSwitchesFollowTheirValue)
{
    // An alpha test that can fail, so that it is not skipped.
    setRenderState(RS_ALPHA_FUNC, 5);
    struct Case {
        int32_t code;
        GLenum capability;
    };
    const Case cases[] = {
        {RS_LIGHTING, GL_LIGHTING}, {RS_DEPTH_TEST, GL_DEPTH_TEST}, {RS_BLEND, GL_BLEND},
        {RS_ALPHA_TEST, GL_ALPHA_TEST}, {RS_DITHER, GL_DITHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Any value but 0 switches on, negative ones included. Going on, off and on again matters
        // for states such as GL_DITHER, which a new context already has enabled: there the first
        // check alone would prove nothing.
        setRenderState(c.code, 5);
        EXPECT_TRUE(glIsEnabled(c.capability));
        setRenderState(c.code, 0);
        EXPECT_FALSE(glIsEnabled(c.capability));
        setRenderState(c.code, -1);
        EXPECT_TRUE(glIsEnabled(c.capability));
    }

    // The single colour is OpenGL's default, so 1 is tried first and 0 then has something to undo.
    setRenderState(RS_SEPARATE_SPECULAR, 1);
    EXPECT_EQ(getInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    setRenderState(RS_SEPARATE_SPECULAR, 0);
    EXPECT_EQ(getInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SINGLE_COLOR);
    setRenderState(RS_PERSPECTIVE_HINT, 1);
    EXPECT_EQ(getInteger(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    setRenderState(RS_PERSPECTIVE_HINT, 0);
    EXPECT_EQ(getInteger(GL_PERSPECTIVE_CORRECTION_HINT), GL_FASTEST);
}

TEST_F(GlStateTest, AlphaTestChangesOneOperandAtATime)
{
    ASSERT_TRUE(initGraphics());
    // Code n is entry n - 1, so code 7 is GL_GEQUAL. The loop also checks that changing the
    // function leaves the reference at 0.
    const GLenum functions[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (int code = 1; code <= 8; ++code) {
        setRenderState(RS_ALPHA_FUNC, code);
        EXPECT_EQ(getInteger(GL_ALPHA_TEST_FUNC), static_cast<GLint>(functions[code - 1])) << "code " << code;
        EXPECT_EQ(getFloat(GL_ALPHA_TEST_REF), 0.0f);
    }

    setRenderState(RS_ALPHA_FUNC, 7);
    // References are given from 0 to 255 and scaled by 1 / 255: 128 becomes about 0.502.
    // glAlphaFunc takes function and reference together, so the function must come from the cache
    // here.
    setRenderState(RS_ALPHA_REF, 128);
    EXPECT_EQ(getInteger(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
    EXPECT_NEAR(getFloat(GL_ALPHA_TEST_REF), 128.0f * 0.003921569f, 1e-6f);

    // The reference survives a change of function, and a code outside 1-8
    // keeps the cached function.
    setRenderState(RS_ALPHA_FUNC, 5);
    EXPECT_EQ(getInteger(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_NEAR(getFloat(GL_ALPHA_TEST_REF), 0.502f, 1e-3f);
    setRenderState(RS_ALPHA_FUNC, 9);
    EXPECT_EQ(getInteger(GL_ALPHA_TEST_FUNC), GL_GREATER);
}

TEST_F(GlStateTest, BlendFactorsChangeOneAtATimeAndUnknownCodesReapply)
{
    ASSERT_TRUE(initGraphics());
    // glBlendFunc sets both factors at once, so changing one has to send the remembered other. As
    // used here, code 1 is zero, 2 one, 5 source alpha and 6 one minus source alpha.
    setRenderState(RS_BLEND_SRC, 2);
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    setRenderState(RS_BLEND_DST, 1);
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ZERO);

    // Code 3 names no factor: the cached pair is applied again, undoing a
    // change made behind the cache's back.
    glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    setRenderState(RS_BLEND_SRC, 3);
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ZERO);

    // Known codes still work after an unknown one, and both factors return to their start values.
    setRenderState(RS_BLEND_SRC, 5);
    setRenderState(RS_BLEND_DST, 6);
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GlStateTest, AnAlphaTestIsLeftOutWhileEveryFragmentPassesIt)
{
    ASSERT_TRUE(initGraphics());
    struct Case {
        int32_t function; // comparison code, 1 never to 8 always
        int32_t reference;
        bool applied;
    };
    // Alpha runs from 0 to 1, so the test is left out when no value in that range can fail it. "At
    // least 0" and "at most 255" pass everything; moving either reference by one step lets alpha 0
    // or alpha 1 fail, and the test is applied. "Greater than 0" rejects alpha 0 and "less than
    // 255" rejects alpha 1.
    const Case cases[] = {
        {7, 0, false}, {7, 1, true}, {8, 200, false}, {4, 255, false},
        {4, 254, true}, {5, 0, true}, {2, 255, true}, {1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << ", reference " << c.reference);
        // Between these two calls the new reference is paired with the previous row's function, so
        // the check waits until both are set.
        setRenderState(RS_ALPHA_REF, c.reference);
        setRenderState(RS_ALPHA_FUNC, c.function);
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, c.applied);
    }
    // Switched off, it stays off whatever the function.
    setRenderState(RS_ALPHA_TEST, 0);
    // Function 5 with the reference still at 0 was applied in the table above, so only the switch
    // can be keeping it off.
    setRenderState(RS_ALPHA_FUNC, 5);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(GlStateTest, OpaqueDrawsLeaveOutOnlyBlendingThatWouldCopyThem)
{
    ASSERT_TRUE(initGraphics());
    // For alpha 1 the start factors give source * 1 + destination * 0, which is the source itself,
    // so blending can be off without changing the picture.
    setOpaqueDraws(true);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "source alpha, one minus source alpha copies an opaque fragment";
    setOpaqueDraws(false);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Adding blends even an opaque fragment into what is there.
    setRenderState(RS_BLEND_DST, 2);
    // With both factors effectively one, 0.5 drawn over 0.25 gives 0.75, so leaving blending out
    // would lose the 0.25.
    setOpaqueDraws(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    setRenderState(RS_BLEND_DST, 6);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the function changed back during an opaque draw";

    // Switched off, blending stays off after the opaque draws; switched on
    // during them, it waits for their end.
    setRenderState(RS_BLEND, 0);
    setOpaqueDraws(false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    setOpaqueDraws(true);
    setRenderState(RS_BLEND, 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    setOpaqueDraws(false);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Without the shortcut opaque draws blend too.
    setNoOpStateSkipped(false);
    setOpaqueDraws(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The setting takes effect at once, even in the middle of opaque draws, without waiting for
    // another state change.
    setNoOpStateSkipped(true);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    setOpaqueDraws(false);
}

TEST_F(GlStateTest, TextureModesActOnTheBoundTexture)
{
    // Filters belong to the bound texture, so the test makes its own. It needs no image, because
    // its parameters can be set and read without one.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    struct TexGen {
        int32_t value;
        GLint mode;
    };
    const TexGen texGens[] = {
        {TEXGEN_NORMAL_MAP, GL_NORMAL_MAP},
        {TEXGEN_OBJECT_LINEAR, GL_OBJECT_LINEAR},
        {TEXGEN_REFLECTION_MAP, GL_REFLECTION_MAP},
    };
    // The modes follow each other without switching off in between, so each must replace the last,
    // for both S and T.
    for (const TexGen& t : texGens) {
        setTextureMode(TEXMODE_TEXGEN, t.value);
        for (GLenum coordinate : {GL_S, GL_T}) {
            GLint mode = 0;
            glGetTexGeniv(coordinate, GL_TEXTURE_GEN_MODE, &mode);
            EXPECT_EQ(mode, t.mode);
        }
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    }
    setTextureMode(TEXMODE_TEXGEN, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));

    struct Filter {
        int32_t kind;
        int32_t value;
        GLenum parameter;
        GLint expected;
    };
    // OpenGL keeps the minifying and mipmap choices in one parameter, so TEXMODE_MIP_FILTER is
    // read back through GL_TEXTURE_MIN_FILTER and overrides what TEXMODE_MIN_FILTER set. The order
    // matters: each row expects a value its parameter did not have just before, so a call that
    // does nothing fails.
    const Filter filters[] = {
        {TEXMODE_MIN_FILTER, 1, GL_TEXTURE_MIN_FILTER, GL_NEAREST},
        {TEXMODE_MIN_FILTER, 0, GL_TEXTURE_MIN_FILTER, GL_LINEAR},
        {TEXMODE_MAG_FILTER, 1, GL_TEXTURE_MAG_FILTER, GL_NEAREST},
        {TEXMODE_MAG_FILTER, 2, GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {TEXMODE_MIP_FILTER, 0, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
        {TEXMODE_MIP_FILTER, 1, GL_TEXTURE_MIN_FILTER, GL_LINEAR},
    };
    for (const Filter& f : filters) {
        setTextureMode(f.kind, f.value);
        GLint actual = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, f.parameter, &actual);
        EXPECT_EQ(actual, f.expected) << "kind " << f.kind << " value " << f.value;
    }
    glDeleteTextures(1, &name);
}

TEST_F(GlStateTest, RenderModesSwitchMatricesAndDepthAndLighting)
{
    ASSERT_TRUE(initGraphics());
    // A view that is not the identity, so that loading it can be told apart from the identity
    // matrices of the flat mode.
    buildLookAt(viewMatrix, {10, 20, -30}, {0, 0, 0}, {0, 1, 0});

    setRenderMode(RENDER_FLAT);
    expectMatrix(GL_MODELVIEW_MATRIX, IDENTITY_MATRIX);
    expectMatrix(GL_PROJECTION_MATRIX, IDENTITY_MATRIX);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(getInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SINGLE_COLOR);

    // The flat mode replaced OpenGL's matrices but not the renderer's own, which are loaded again
    // here.
    setRenderMode(RENDER_3D);
    expectMatrix(GL_MODELVIEW_MATRIX, viewMatrix);
    expectMatrix(GL_PROJECTION_MATRIX, projectionMatrix);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // A model matrix goes under the remembered view: modelview = view x model.
    setModelTranslation(1, 2, 3);
    // setModelTranslation leaves the model matrix in workMatrix. The copy is multiplied in place,
    // so the renderer's matrix stays as it was.
    Matrix expected = workMatrix;
    multiplyMatrix(expected, viewMatrix);
    expectMatrix(GL_MODELVIEW_MATRIX, expected);

    // These two modes touch the depth test alone; lighting stays on.
    setRenderMode(RENDER_DEPTH_OFF);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    setRenderMode(RENDER_DEPTH_ON);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Mode 4 must leave the depth test and the modelview matrix, model part included, as they
    // were.
    setRenderMode(4);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    expectMatrix(GL_MODELVIEW_MATRIX, expected);
}

TEST_F(GlStateTest, TheLightFallsFromAboveInEyeSpace)
{
    // Two lit quads straight ahead of an identity camera: one whose normal
    // points up gets ambient plus nearly full diffuse (saturating white), one
    // whose normal points down gets the ambient term alone, 0.45.
    ASSERT_TRUE(initGraphics());
    setRenderMode(RENDER_3D);
    applyMaterial(sceneMaterial);
    clearScreen(0);

    ModelVertex quads[8] = {};
    // Clockwise from the bottom left as seen on screen, the winding that survives the culling set
    // by initGraphics. Reversed, both quads would vanish.
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int q = 0; q < 2; ++q) {
        for (int i = 0; i < 4; ++i) {
            ModelVertex& v = quads[q * 4 + i];
            // The quads span x from -4.5 to -0.5 and from 0.5 to 4.5, leaving a gap in the middle
            // for the background.
            v.position[0] = corners[i][0] * 2.0f + (q == 0 ? -2.5f : 2.5f);
            v.position[1] = corners[i][1] * 2.0f;
            v.position[2] = 10.0f;
            v.normal[1] = q == 0 ? 1.0f : -1.0f;
        }
    }
    // Both triangles of a quad share the diagonal from its first to its third corner and keep the
    // same winding.
    const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    drawMesh(DRAW_LIT, quads, 8, indices, 12);

    const Frame frame = readFrame();
    // At z = 10 the projection divides by 11, so column 120 looks at x of about -1.5, well inside
    // the left quad, and column 200 mirrors it in the right one.
    const uint8_t* up = frame.pixel(WIDTH / 2 - 40, HEIGHT / 2);
    const uint8_t* down = frame.pixel(WIDTH / 2 + 40, HEIGHT / 2);
    // The light's direction has a cosine of about 0.994 with the upward normal, so ambient and
    // diffuse give 0.45 + 0.8 * 0.994 = 1.245, which is clamped to 255.
    EXPECT_EQ(up[0], 255);
    EXPECT_EQ(up[2], 255);
    // Facing away from the light leaves no diffuse or specular part: 0.45 * 255 is 114.75, and the
    // tolerance of 1 allows for rounding.
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(down[channel], 115, 1) << "channel " << channel;
    // Column 160 lies in the gap, and row 5 is far above the quads, whose top edge is near row 67.
    EXPECT_EQ(frame.pixel(WIDTH / 2, 5)[2], 0) << "background outside the quads";
}
