#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/capture_writer.h"
#include "tests/png_file.h"
#include "tests/temp_data_dir.h"

namespace {

constexpr int32_t WIDTH = 24;
constexpr int32_t HEIGHT = 16;

CaptureFrame numberedFrame(int index)
{
    CaptureFrame frame;
    frame.path = "shots/frame-" + std::to_string(1000 + index) + ".png";
    frame.width = WIDTH;
    frame.height = HEIGHT;
    frame.rgb.resize(static_cast<size_t>(WIDTH) * HEIGHT * 3);
    for (size_t i = 0; i < frame.rgb.size(); ++i)
        frame.rgb[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(index) * 31);
    return frame;
}

// The file holds exactly the frame's pixels.
bool holdsFrame(int index)
{
    const CaptureFrame frame = numberedFrame(index);
    const RgbaImage image = readPngFile(frame.path);
    if (image.width != WIDTH || image.height != HEIGHT)
        return false;
    for (size_t p = 0; p < static_cast<size_t>(WIDTH) * HEIGHT; ++p) {
        for (size_t c = 0; c < 3; ++c) {
            if (image.pixels[p * 4 + c] != frame.rgb[p * 3 + c])
                return false;
        }
    }
    return true;
}

} // namespace

// More frames than the queue holds, on one worker and on several: every
// file is there with its own pixels.
TEST(CaptureWriter, WritesEveryQueuedFramePixelForPixel)
{
    for (uint32_t workers : {1u, 3u, captureWorkerCount()}) {
        TempDataDir dir;
        std::filesystem::create_directories("shots");
        startCaptureWriter(workers);
        std::string error;
        for (int index = 0; index < 40; ++index)
            ASSERT_TRUE(queueCapture(numberedFrame(index), error)) << workers << ": " << error;
        ASSERT_TRUE(stopCaptureWriter(error)) << workers << ": " << error;
        for (int index = 0; index < 40; ++index)
            EXPECT_TRUE(holdsFrame(index)) << workers << " workers, frame " << index;
    }
}

// A frame that cannot be written: the frames before it are all written, none
// after it, and the failure, naming the file, reaches the queueing thread
// (at the latest when the writer stops).
TEST(CaptureWriter, AFailedWriteStopsTheLaterFramesAndIsReported)
{
    for (uint32_t workers : {1u, 4u}) {
        TempDataDir dir;
        std::filesystem::create_directories("shots");
        const int failing = 12;
        std::filesystem::create_directories(numberedFrame(failing).path);
        startCaptureWriter(workers);
        std::string error;
        bool refused = false;
        for (int index = 0; index < 60 && !refused; ++index)
            refused = !queueCapture(numberedFrame(index), error);
        std::string stopError;
        EXPECT_FALSE(stopCaptureWriter(stopError)) << workers;
        if (refused) {
            EXPECT_EQ(error, stopError) << workers;
        }
        EXPECT_NE(stopError.find(numberedFrame(failing).path), std::string::npos) << workers << ": " << stopError;
        for (int index = 0; index < failing; ++index)
            EXPECT_TRUE(holdsFrame(index)) << workers << " workers, frame " << index;
        for (int index = failing + 1; index < 60; ++index)
            EXPECT_FALSE(std::filesystem::exists(numberedFrame(index).path)) << workers << " workers, frame " << index;
    }
}

// Stopping resets the writer: the next run starts clean, and a writer that
// never started neither blocks nor reports a failure.
TEST(CaptureWriter, StopsCleanAndStartsAgain)
{
    TempDataDir dir;
    std::string error;
    EXPECT_TRUE(stopCaptureWriter(error));
    EXPECT_FALSE(queueCapture(numberedFrame(0), error));
    EXPECT_NE(error.find("not running"), std::string::npos) << error;

    std::filesystem::create_directories("shots/frame-1000.png");
    startCaptureWriter(2);
    EXPECT_TRUE(queueCapture(numberedFrame(0), error));
    EXPECT_FALSE(stopCaptureWriter(error));
    std::filesystem::remove("shots/frame-1000.png");

    startCaptureWriter(2);
    ASSERT_TRUE(queueCapture(numberedFrame(0), error)) << error;
    ASSERT_TRUE(stopCaptureWriter(error)) << error;
    EXPECT_TRUE(holdsFrame(0));
}
