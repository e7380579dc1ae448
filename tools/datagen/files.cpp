/*
 * Puts a byte buffer on disk in one go, stopping at the first step that fails and naming the path
 * on stderr.
 */
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "datagen/datagen.h"

bool writeDataFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so no folder is needed and error stays clear.
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create its folder: %s\n", path.c_str(), error.message().c_str());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot open for writing\n", path.c_str());
        return false;
    }
    // An empty buffer skips fwrite, as its data() may be null, and leaves a zero-length file.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closes even after a short write; buffered bytes are flushed here, so a full disk may show
    // only now.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "%s: write failed\n", path.c_str());
        return false;
    }
    return true;
}
