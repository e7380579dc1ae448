#include "modding/data_file.h"

#include <cstring>

FILE* openDataFile(const char* name, char (&resolved)[DATA_PATH_MAX])
{
    // A name that does not fit the buffer is cut, never overflowed; the cut
    // name then simply does not open.
    std::strncpy(resolved, name, DATA_PATH_MAX - 1);
    resolved[DATA_PATH_MAX - 1] = '\0';
    resolveDataPath(resolved);
    return std::fopen(resolved, "rb");
}

bool readDataFile(const char* name, std::vector<uint8_t>& bytes, std::string& error)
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
