#include "tool_files.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::error_code status;
    if (fs::is_directory(path, status)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot be opened";
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = path + ": read failed";
        return false;
    }
    return true;
}

std::string temporaryPathBeside(const std::string& path)
{
    const fs::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(getpid()))).string();
}

bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string temporary = temporaryPathBeside(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot be written (its folder is missing or read-only)";
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code renameError;
    if (written && closed)
        fs::rename(temporary, path, renameError);
    if (!written || !closed || renameError) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        error = path + ": write failed" + (renameError ? ": " + renameError.message() : std::string());
        return false;
    }
    return true;
}

std::string extensionOf(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}
