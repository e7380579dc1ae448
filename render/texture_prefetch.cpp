/*
 * A worker thread goes through a list of data file names, reading and decoding one after the
 * other, and leaves the results in a map from which the loading thread takes them by name. Both
 * sides share one Prefetch object: its lock guards the progress counter, the stop flag and the
 * map, while the active flag is touched by the calling side alone. Start, take and stop therefore
 * belong on one thread.
 */
#include "render/texture_prefetch.h"

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "modding/data_file.h"

namespace {

struct Decoded {
    std::vector<uint8_t> bytes;
    RgbaImage image;
    bool ok = false;
};

struct Prefetch {
    std::thread worker;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> names;
    std::map<std::string, Decoded> done;
    size_t next = 0; // names[next..] are not decoded yet
    bool stopping = false;
    bool active = false;
};

Prefetch prefetch;

void decodeAll()
{
    for (;;) {
        std::string name;
        {
            std::lock_guard<std::mutex> hold(prefetch.lock);
            if (prefetch.stopping || prefetch.next >= prefetch.names.size())
                break;
            name = prefetch.names[prefetch.next];
        }
        // The lock is not held while reading and decoding, so finished images can be taken
        // meanwhile.
        Decoded decoded;
        std::string unused;
        decoded.ok = readDataFileUnnoted(name.c_str(), decoded.bytes, unused) &&
                     decodeRgbaImage(decoded.bytes.data(), decoded.bytes.size(), decoded.image);
        std::lock_guard<std::mutex> hold(prefetch.lock);
        // A failed decode is stored too, and next goes up under the same lock, so a waiter that
        // sees next pass its position finds the outcome already stored.
        prefetch.done[name] = std::move(decoded);
        prefetch.next++;
        prefetch.changed.notify_all();
    }
    std::lock_guard<std::mutex> hold(prefetch.lock);
    prefetch.next = prefetch.names.size();
    prefetch.changed.notify_all();
}

} // namespace

void startTexturePrefetch(std::vector<std::string> names)
{
    stopTexturePrefetch();
    prefetch.names = std::move(names);
    // Without a second thread every load decodes for itself, as it can anyway.
    try {
        prefetch.worker = std::thread(decodeAll);
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "Decoding the textures ahead is off: %s\n", error.what());
        prefetch.names.clear();
        return;
    }
    prefetch.active = true;
}

bool takePrefetchedImage(const char* name, const std::vector<uint8_t>& bytes, RgbaImage& image)
{
    if (!prefetch.active)
        return false;
    std::unique_lock<std::mutex> hold(prefetch.lock);
    size_t position = 0;
    while (position < prefetch.names.size() && prefetch.names[position] != name)
        position++;
    if (position == prefetch.names.size())
        return false;
    prefetch.changed.wait(hold, [&] { return prefetch.next > position; });
    const auto found = prefetch.done.find(name);
    if (found == prefetch.done.end())
        return false;
    // The entry leaves the map before the bytes are compared, so a mismatch frees the pixels too.
    Decoded decoded = std::move(found->second);
    prefetch.done.erase(found);
    if (!decoded.ok || decoded.bytes != bytes)
        return false;
    image = std::move(decoded.image);
    return true;
}

void stopTexturePrefetch()
{
    if (!prefetch.active)
        return;
    {
        // The lock must be released before the join: the worker needs it to see stopping and to
        // store the image in hand.
        std::lock_guard<std::mutex> hold(prefetch.lock);
        prefetch.stopping = true;
    }
    prefetch.worker.join();
    prefetch.names.clear();
    prefetch.done.clear();
    prefetch.next = 0;
    prefetch.stopping = false;
    prefetch.active = false;
}
