// Saves captured frames as PNG files on worker threads, so that capturing
// every frame runs at nearly the speed of drawing: the main thread only reads
// the pixels back and queues them. The queue is bounded (a few frames per
// worker), so a slow disk holds the run back instead of filling the memory;
// the files are written in the order they were queued, so a run that stops
// early leaves a complete prefix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file to write: RGB pixels, rows top to bottom.
struct CaptureFrame {
    std::string path;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Starts `workers` threads (at least one).
void startCaptureWriter(uint32_t workers);
// As many workers as the machine has cores.
uint32_t captureWorkerCount();
// Hands a frame to the workers, waiting while the queue is full. False once a
// write has failed, with the first failure's message in `error` (naming the
// file and the fault); the frame and every later one are then dropped.
bool queueCapture(CaptureFrame frame, std::string& error);
// Waits until every queued frame is written and stops the workers. False,
// with the first failure's message in `error`, when a write failed. Stopping
// a writer that was never started does nothing and returns true.
bool stopCaptureWriter(std::string& error);
