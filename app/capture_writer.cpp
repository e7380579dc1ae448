/*
 * Encodes frames on several threads at once but writes their files one at a time, in queue order.
 * queueCapture numbers each frame; a worker takes the front one, encodes it without the lock, then
 * waits until nextToWrite reaches its number. One condition variable serves waiting workers and a
 * waiting caller alike, so every change wakes them all. After a failure the remaining frames still
 * take their turns, unwritten, so that no worker waits forever.
 */
#include "app/capture_writer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "assets/png_write.h"

namespace {

// Frames allowed in the writer per worker (queued, encoding or waiting for
// their turn to be written): enough to keep every worker busy while the
// main thread draws the next one.
constexpr uint32_t FRAMES_PER_WORKER = 2;

struct QueuedFrame {
    uint64_t sequence = 0;
    CaptureFrame frame;
};

struct CaptureWriter {
    std::mutex lock;
    // Signalled when a frame is queued, written or dropped, or on stopping.
    std::condition_variable changed;
    std::deque<QueuedFrame> queue;
    std::vector<std::thread> workers;
    uint64_t nextSequence = 0;
    uint64_t nextToWrite = 0;
    // Counts frames from queueing until finishFrame, including those a worker holds, which the
    // queue's own size would miss.
    uint32_t outstanding = 0;
    uint32_t capacity = 0;
    bool stopping = false;
    bool failed = false;
    std::string error;
};

CaptureWriter writer;

// Expects the lock held and returns with it released. The turn moves on even for a failed or
// dropped frame, because the worker with the next number waits for it; only the first error is
// kept.
void finishFrame(std::unique_lock<std::mutex>& held, bool written, const std::string& error)
{
    if (!written && !writer.failed) {
        writer.failed = true;
        writer.error = error;
    }
    writer.nextToWrite++;
    writer.outstanding--;
    held.unlock();
    writer.changed.notify_all();
}

void runWorker()
{
    std::unique_lock<std::mutex> held(writer.lock);
    for (;;) {
        // Stopping ends a worker only when the queue is empty, so frames queued before the stop
        // are still handled.
        writer.changed.wait(held, [] { return writer.stopping || !writer.queue.empty(); });
        if (writer.queue.empty())
            return;
        QueuedFrame job = std::move(writer.queue.front());
        writer.queue.pop_front();
        const bool skip = writer.failed;
        held.unlock();

        // Encoded side by side with the other workers, written one at a time
        // in the order the frames came.
        std::vector<uint8_t> png;
        const CaptureFrame& frame = job.frame;
        const bool encoded = !skip && encodePng(frame.rgb.data(), frame.rgb.size(), frame.width, frame.height, 3,
                                                png, PngEncoding::FAST);
        held.lock();
        // If frame 4 is encoded before frame 3 is written, its worker sleeps here until
        // finishFrame raises nextToWrite from 3 to 4. A write may fail meanwhile, hence the second
        // look at `failed`.
        writer.changed.wait(held, [&] { return writer.nextToWrite == job.sequence; });
        if (skip || writer.failed) {
            finishFrame(held, true, {});
        } else if (!encoded) {
            finishFrame(held, false, frame.path + ": the image has no pixels or does not match its size");
        } else {
            // The disk is used without the lock so that others can queue and encode; nextToWrite
            // still names this frame, so no other worker writes.
            held.unlock();
            std::string error;
            const bool written = writePngBytes(frame.path, png, error);
            held.lock();
            finishFrame(held, written, error);
        }
        held.lock();
    }
}

} // namespace

// The standard lets hardware_concurrency return 0 when the count is unknown.
uint32_t captureWorkerCount() { return std::max(1u, std::thread::hardware_concurrency()); }

void startCaptureWriter(uint32_t workers)
{
    std::string ignored;
    stopCaptureWriter(ignored);
    workers = std::max(1u, workers);
    writer.capacity = workers * FRAMES_PER_WORKER;
    for (uint32_t i = 0; i < workers; i++)
        writer.workers.emplace_back(runWorker);
}

bool queueCapture(CaptureFrame frame, std::string& error)
{
    std::unique_lock<std::mutex> held(writer.lock);
    if (writer.workers.empty()) {
        error = frame.path + ": the capture writer is not running";
        return false;
    }
    // A failure ends the wait too, so a caller held back by a full queue gets the error.
    writer.changed.wait(held, [] { return writer.failed || writer.outstanding < writer.capacity; });
    if (writer.failed) {
        error = writer.error;
        return false;
    }
    // Numbered and pushed under one lock, so queue order and number order agree.
    writer.queue.push_back(QueuedFrame{writer.nextSequence++, std::move(frame)});
    writer.outstanding++;
    held.unlock();
    writer.changed.notify_all();
    return true;
}

bool stopCaptureWriter(std::string& error)
{
    {
        std::lock_guard<std::mutex> held(writer.lock);
        writer.stopping = true;
    }
    writer.changed.notify_all();
    // The lock is released before joining, since the workers need it to finish.
    for (std::thread& worker : writer.workers)
        worker.join();
    const bool failed = writer.failed;
    if (failed)
        error = writer.error;
    writer.queue.clear();
    writer.workers.clear();
    writer.nextSequence = 0;
    writer.nextToWrite = 0;
    writer.outstanding = 0;
    writer.capacity = 0;
    writer.stopping = false;
    writer.failed = false;
    writer.error.clear();
    return !failed;
}
