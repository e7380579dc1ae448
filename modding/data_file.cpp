#include "modding/data_file.h"

#include <cstring>

#include "modding/data_digest.h"

FILE* openDataFile(const char* name, char (&resolved)[DATA_PATH_MAX])
{
    // A name that does not fit the buffer is not opened at all: a cut name
    // could name, or be overridden by, some other file. `resolved` still
    // gets the cut name for the caller's message.
    const size_t length = strnlen(name, DATA_PATH_MAX);
    std::memcpy(resolved, name, length < DATA_PATH_MAX ? length + 1 : DATA_PATH_MAX - 1);
    resolved[DATA_PATH_MAX - 1] = '\0';
    if (length == static_cast<size_t>(DATA_PATH_MAX))
        return nullptr;
    resolveDataPath(resolved);
    return std::fopen(resolved, "rb");
}

bool readDataFileUnnoted(const char* name, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    char resolved[DATA_PATH_MAX];
    FILE* file = openDataFile(name, resolved);
    if (!file) {
        error = std::string(name) + ": cannot open " + resolved;
        return false;
    }
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = std::string(name) + ": read error in " + resolved;
        return false;
    }
    return true;
}

bool readDataFile(const char* name, std::vector<uint8_t>& bytes, std::string& error)
{
    const bool read = readDataFileUnnoted(name, bytes, error);
    noteDataFileRead(name, read ? &bytes : nullptr);
    return read;
}
