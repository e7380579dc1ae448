/*
 * Reads a regular file chunk by chunk into the caller's buffer, so its size need not be known
 * beforehand.
 */
#include "assets/file_bytes.h"

#include <cstdio>

#include "assets/file_place.h"

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    FileFault fault = FileFault::None;
    std::FILE* file = openRegularFile(path.c_str(), &fault);
    if (file == nullptr) {
        error = path + ": " + describeFileFault(fault);
        return false;
    }
    uint8_t chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    // fread gives 0 at the end and on an error alike; ferror tells them apart while the file is
    // open.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        bytes.clear();
        error = path + ": cannot be read";
        return false;
    }
    return true;
}
