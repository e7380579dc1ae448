/*
 * Gives a test a hidden OpenGL window, reads its pixels back and saves them as a picture.
 * GlTest::SetUp clears the renderer's globals before it creates the context; the test then draws
 * and reads a frame, which can go on to writePng under a path from testOutputPath. TearDown undoes
 * the set-up in reverse order. Reading pixels needs the context that create() made current.
 */
#include "tests/gl_context.h"

#include <filesystem>

#include "assets/png_write.h"
#include "render/gl.h"
#include "render/gl_features.h"
#include "render/gl_state.h"
#include "render/render_state.h"
#include "render/texture.h"
#include "render/transform.h"

bool TestGlContext::create(int width, int height)
{
    // A second create() starts from nothing, so the earlier window and context do not leak.
    destroy();
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    // Set only once SDL_Init has succeeded, so destroy() pairs SDL_Quit with it.
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window, so they must come first.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    window_ = SDL_CreateWindow("Zephyro 3D test", width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        // The message is copied before destroy(), whose SDL calls could replace it; destroy()
        // leaves error_ alone.
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        destroy();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        destroy();
        return false;
    }
    // The drawing's entry points past 1.1, fetched as the game does.
    const GlContextCheck check = prepareGlFunctions(
        [](const char* name) { return reinterpret_cast<void*>(SDL_GL_GetProcAddress(name)); });
    if (!check.missing.empty()) {
        error_ = check.context + " lacks " + check.missing;
        destroy();
        return false;
    }
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    return true;
}

void TestGlContext::destroy()
{
    // Context, window, SDL: each goes before what it depends on. The null checks let this run
    // after a partial create().
    if (context_)
        SDL_GL_DestroyContext(context_);
    context_ = nullptr;
    forgetGlFunctions();
    if (window_)
        SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_)
        SDL_Quit();
    sdlStarted_ = false;
}

Frame readFrame(int width, int height)
{
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> bottomUp(frame.rgba.size());
    // Rows must arrive without padding, as rowBytes assumes; an alignment of 8 would pad odd
    // widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's rows start at the bottom; images start at the top.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // With height 240, y = 0 takes row 239 of bottomUp and y = 239 takes row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[(height - 1 - y) * rowBytes], rowBytes, &frame.rgba[y * rowBytes]);
    return frame;
}

bool writePng(const Frame& frame, const std::string& path)
{
    // The window never shows framebuffer alpha, so neither does the picture.
    std::vector<uint8_t> rgb;
    rgb.reserve(frame.rgba.size() / 4 * 3);
    for (size_t i = 0; i < frame.rgba.size(); i += 4)
        rgb.insert(rgb.end(), {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]});
    std::string error;
    return writePngFile(path, rgb.data(), rgb.size(), frame.width, frame.height, 3, error);
}

std::string testOutputPath(const std::string& fileName)
{
    std::filesystem::create_directories(ZEPHYRO_TEST_OUTPUT_DIR);
    return (std::filesystem::path(ZEPHYRO_TEST_OUTPUT_DIR) / fileName).string();
}

void GlTest::SetUp()
{
    resetMatrixState();
    resetRenderState();
    ASSERT_TRUE(context_.create(WIDTH, HEIGHT)) << context_.error();
}

void GlTest::TearDown()
{
    // Goes before destroy(), while the context that owns the texture names still exists.
    resetTextureSlots();
    context_.destroy();
    resetRenderState();
    resetMatrixState();
}
