// Where the tests find the data set the build generated, and a plain reader
// for its files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline const std::string GENERATED_DATA_DIR = std::string(ZEPHYRO_RUN_DIR) + "/Data/";

// The whole file, or nothing when it cannot be opened.
inline std::vector<uint8_t> readBinaryFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}
