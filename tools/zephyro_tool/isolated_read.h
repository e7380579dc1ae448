// Outside files are read in a child process under limits on memory and time,
// so that whatever the reader library does with a broken file (crash, abort,
// endless loop, endless allocation) the tool itself reports it and goes on.
// The child hands back only bytes of our own records, which the parent
// checks again before using them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ReadLimits {
    size_t memoryBytes = 0; // address space of the child
    int seconds = 0;
};

// 2048 MB and 60 s, or ZEPHYRO_TOOL_MEMORY_MB and ZEPHYRO_TOOL_SECONDS when
// they hold a positive whole number.
ReadLimits readLimits();

// The work of the child: the record's bytes, or false with a message.
using IsolatedWork = std::function<bool(std::vector<uint8_t>& record, std::string& error)>;

// Runs `work` in a forked child under `limits`. True with the record it
// produced; else false with "PATH: " and the fault: the work's own message,
// "the reader crashed (signal N)", "the reader ran out of memory (more than
// N MB)", "the reader took longer than N s", "the reader stopped with status
// N", or a record too large to take.
bool runIsolated(const std::string& path, const ReadLimits& limits, const IsolatedWork& work,
                 std::vector<uint8_t>& record, std::string& error);
