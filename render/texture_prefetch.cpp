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

// Read without the digest's note: that is the load's own read.
bool readQuietly(const std::string& name, std::vector<uint8_t>& bytes)
{
    char resolved[DATA_PATH_MAX];
    FILE* file = openDataFile(name.c_str(), resolved);
    if (!file)
        return false;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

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
        Decoded decoded;
        decoded.ok = readQuietly(name, decoded.bytes) &&
                     decodeRgbaImage(decoded.bytes.data(), decoded.bytes.size(), decoded.image);
        std::lock_guard<std::mutex> hold(prefetch.lock);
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
