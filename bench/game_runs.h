// What the benchmarks that start the real game share: a fresh run folder with
// the shipped data, the game spawned in it, the machine's load beside the
// figures, and the checks of their own command line.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// "1-minute 5-minute 15-minute", from /proc/loadavg.
inline std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// A new folder from `pattern` (ending in XXXXXX, as mkdtemp wants) with a
// link to the build's Data/, as a player's run folder; false when it cannot
// be made.
inline bool makeRunFolder(char* pattern, std::filesystem::path& folder)
{
    if (!mkdtemp(pattern))
        return false;
    folder = pattern;
    std::filesystem::create_directory_symlink(std::filesystem::path(ZEPHYRO_RUN_DIR) / "Data", folder / "Data");
    return true;
}

// Starts `args` (the executable first) in `folder`, its stdout to /dev/null
// and, unless `stderrPath` is empty, its stderr to that file; posix_spawn's
// result, 0 when `pid` runs.
inline int spawnInFolder(std::vector<std::string> args, const std::filesystem::path& folder,
                         const std::string& stderrPath, pid_t& pid)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// `value` as a whole number from `low` to `high` into `number`; false when it
// is anything else.
inline bool parseWholeNumber(const char* value, long low, long high, int& number)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(value, &end, 10);
    if (end == value || *end != '\0' || errno != 0 || parsed < low || parsed > high)
        return false;
    number = static_cast<int>(parsed);
    return true;
}

// True when `baseline` is empty or names an executable; otherwise says why on
// stderr as `program`: a wrong path would only show as failed runs at the end.
inline bool baselineRuns(const char* program, const std::string& baseline)
{
    if (baseline.empty() || access(baseline.c_str(), X_OK) == 0)
        return true;
    std::fprintf(stderr, "%s: baseline %s cannot be run: %s\n", program, baseline.c_str(), std::strerror(errno));
    return false;
}
