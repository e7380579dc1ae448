/*
 * Puts output files in place whole and derives the names that go with them. Bytes go to a hidden
 * file beside the target, and a rename then moves it over the target. The other helpers derive an
 * extension or a texture reference from a path; no state is shared.
 */
#include "tool_files.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

std::string temporaryPathBeside(const std::string& path)
{
    // Staying in the target's folder keeps the rename within one directory, and the process id
    // keeps two runs apart: out/a.obj in process 412 gives out/.a.obj.tmp412.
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
    // Closing flushes buffered bytes, so a full disk may show only here; it runs even after a
    // short write, to release the handle.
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

std::string textureUri(const std::string& texture, const std::string& out)
{
    std::error_code error;
    const fs::path outFolder = fs::absolute(out).parent_path();
    const fs::path relative = fs::relative(fs::absolute(texture), outFolder, error);
    if (error || relative.empty())
        return fs::absolute(texture).generic_string();
    return relative.generic_string();
}
