// In-process OpenGL for tests: a hidden SDL window with a current context
// (headless through SDL's offscreen driver and Mesa, which ctest selects with
// SDL_VIDEODRIVER=offscreen), framebuffer read-back and PNG output.
//
// Typical use:
//
//     class MyTest : public GlTest {};
//     TEST_F(MyTest, Draws) {
//         initGraphics();
//         ... draw ...
//         const Frame frame = readFrame();
//         writePng(frame, testOutputPath("my_test.png"));
//         EXPECT_EQ(frame.pixel(10, 20)[2], 190);
//     }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/sdl.h"

// A window of the given pixel size and its context, made current by create().
// The context asks for 24 depth bits (like the game) and 8 alpha bits (so
// tests can read alpha back).
class TestGlContext {
public:
    TestGlContext() = default;
    TestGlContext(const TestGlContext&) = delete;
    TestGlContext& operator=(const TestGlContext&) = delete;
    ~TestGlContext() { destroy(); }

    // Initialises SDL's video subsystem too. False, with error(), on failure.
    bool create(int width, int height);
    // Destroys the context and window and quits SDL; safe to call twice.
    void destroy();

    SDL_Window* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& error() const { return error_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool sdlStarted_ = false;
    std::string error_;
};

// RGBA8 pixels, rows top to bottom (as a PNG stores them).
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // x from the left, y from the top; points at red, green, blue, alpha.
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads the whole current draw buffer (call before any buffer swap).
Frame readFrame(int width, int height);
// Writes the frame as an RGB PNG (alpha dropped: the window does not show
// it); false if the file cannot be written.
bool writePng(const Frame& frame, const std::string& path);
// ZEPHYRO_TEST_OUTPUT_DIR/<fileName>, creating the folder when needed.
std::string testOutputPath(const std::string& fileName);

// Fixture: a fresh 320 x 240 context per test, with the renderer's globals
// (matrices, cached render state, texture slots) reset before and after, so
// texture names never outlive the context that made them.
class GlTest : public testing::Test {
protected:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

    void SetUp() override;
    void TearDown() override;

    Frame readFrame() const { return ::readFrame(context_.width(), context_.height()); }

    TestGlContext context_;
};
