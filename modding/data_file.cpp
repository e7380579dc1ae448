#include "modding/data_file.h"

#include <cstring>
#include <filesystem>

#include "assets/file_place.h"
#include "modding/data_digest.h"

namespace {

enum class ReadResult { Read, CannotOpen, Refused };

// What a start-up run from the wrong folder gets told: every data name is
// relative to the working directory.
std::string missingDataHint()
{
    std::error_code error;
    if (std::filesystem::is_directory("Data", error))
        return "";
    return " (there is no Data folder here: start the game from the folder that holds Data/, such as build/run)";
}

// The size is taken from the file when it tells one, so that a 2 GB file is
// refused before any of it is read; a file that tells none (those of /proc
// tell 0) is counted as it is read, and the read stops one block past the
// limit. Read in blocks and joined once at the end, so that a refused file
// costs no more memory than the limit and an accepted one is never copied
// while it grows.
ReadResult readLimited(const char* name, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    char resolved[DATA_PATH_MAX];
    FileFault fault = FileFault::None;
    FILE* file = openDataFile(name, resolved, &fault);
    if (!file) {
        if (fault == FileFault::NotRegular) {
            error = std::string(name) + ": " + resolved + " " + describeFileFault(fault);
            return ReadResult::Refused;
        }
        error = std::string(name) + ": cannot open " + resolved + missingDataHint();
        return ReadResult::CannotOpen;
    }
    const std::string tooLarge = std::string(name) + ": " + resolved + " is larger than " +
                                 std::to_string(DATA_FILE_BYTES_MAX >> 20) +
                                 " MiB, more than any data file of the game can hold";
    long told = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        told = std::ftell(file);
    std::rewind(file);
    if (told > 0 && static_cast<uint64_t>(told) > DATA_FILE_BYTES_MAX) {
        std::fclose(file);
        error = tooLarge;
        return ReadResult::Refused;
    }
    constexpr size_t BLOCK_BYTES = size_t{1} << 20;
    std::vector<std::vector<uint8_t>> blocks;
    uint64_t total = 0;
    while (total <= DATA_FILE_BYTES_MAX) {
        // A told size makes the first block hold the whole file, and one
        // byte more to see that it ends there.
        const size_t size = blocks.empty() && told > 0 ? static_cast<size_t>(told) + 1 : BLOCK_BYTES;
        std::vector<uint8_t> block(size);
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got == 0)
            break;
        block.resize(got);
        total += got;
        blocks.push_back(std::move(block));
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (total > DATA_FILE_BYTES_MAX) {
        error = tooLarge;
        return ReadResult::Refused;
    }
    if (blocks.size() == 1) {
        bytes = std::move(blocks.front());
    } else {
        bytes.reserve(static_cast<size_t>(total));
        for (std::vector<uint8_t>& block : blocks) {
            bytes.insert(bytes.end(), block.begin(), block.end());
            std::vector<uint8_t>().swap(block);
        }
    }
    if (failed) {
        bytes.clear();
        error = std::string(name) + ": read error in " + resolved;
        return ReadResult::Refused;
    }
    return ReadResult::Read;
}

} // namespace

FILE* openDataFile(const char* name, char (&resolved)[DATA_PATH_MAX], FileFault* fault)
{
    // A name that does not fit the buffer is not opened at all: a cut name
    // could name, or be overridden by, some other file. `resolved` still
    // gets the cut name for the caller's message.
    const size_t length = strnlen(name, DATA_PATH_MAX);
    std::memcpy(resolved, name, length < DATA_PATH_MAX ? length + 1 : DATA_PATH_MAX - 1);
    resolved[DATA_PATH_MAX - 1] = '\0';
    if (fault)
        *fault = FileFault::CannotOpen;
    if (length == static_cast<size_t>(DATA_PATH_MAX))
        return nullptr;
    resolveDataPath(resolved);
    // Only a regular file: a FIFO would block the start-up, a device could
    // be read forever.
    FileFault why = FileFault::None;
    FILE* file = openRegularFile(resolved, &why);
    if (fault)
        *fault = why;
    return file;
}

bool readDataFileUnnoted(const char* name, std::vector<uint8_t>& bytes, std::string& error)
{
    return readLimited(name, bytes, error) == ReadResult::Read;
}

bool readDataFile(const char* name, std::vector<uint8_t>& bytes, std::string& error)
{
    const bool read = readDataFileUnnoted(name, bytes, error);
    noteDataFileRead(name, read ? &bytes : nullptr);
    return read;
}

bool readOptionalDataFile(const char* name, std::vector<uint8_t>& bytes)
{
    std::string error;
    const ReadResult result = readLimited(name, bytes, error);
    noteDataFileRead(name, result == ReadResult::Read ? &bytes : nullptr);
    if (result == ReadResult::Refused)
        reportDataError(error);
    return result == ReadResult::Read;
}
