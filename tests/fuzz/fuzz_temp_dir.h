// A scratch folder for the targets whose readers take a path: made once per
// fuzzing process, in memory since every run writes files, short enough for
// every path limit, and removed at exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The name lives in a plain array: the exit handler that removes the folder
// runs after static strings are destroyed.
inline const char* fuzzTempDir()
{
    static char dir[] = "/dev/shm/zfuzz.XXXXXX";
    static const bool made = [] {
        if (!mkdtemp(dir))
            std::abort();
        std::atexit([] { std::error_code ignored; std::filesystem::remove_all(dir, ignored); });
        return true;
    }();
    (void)made;
    return dir;
}

inline void writeFuzzFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// Makes the scratch folder the working directory while it lives: the run
// folder, which the game's saves stay inside. Only around a run's own work,
// since libFuzzer names its inputs and corpora relative to where it started.
class InFuzzTempDir {
public:
    InFuzzTempDir() : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(fuzzTempDir());
    }
    ~InFuzzTempDir()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    InFuzzTempDir(const InFuzzTempDir&) = delete;
    InFuzzTempDir& operator=(const InFuzzTempDir&) = delete;

private:
    std::filesystem::path previous_;
};
