/*
 * Records a row of times and memory figures at each named start-up phase and prints them all once
 * to stderr. enableStartupTiming must come first, since marks made before it are dropped; each
 * markStartupPhase then appends a row. The first noteFramePresented adds the last row, prints the
 * table and the memory breakdown, and sets printed so that later calls return at once.
 */
#include "app/startup_timing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Mark {
    const char* name;
    int64_t wallNs;
    int64_t cpuNs;
    int64_t rssKb;
    int64_t peakKb;
};

bool enabled = false;
bool printed = false;
std::vector<Mark> marks;

int64_t clockNs(clockid_t id)
{
    timespec now{};
    clock_gettime(id, &now);
    // Widening the seconds first keeps the product in 64 bits: 2 s and 500 ns give 2000000500.
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// VmRSS and VmHWM (the peak) from the kernel's own account, in KiB.
void readResident(int64_t& rssKb, int64_t& peakKb)
{
    rssKb = 0;
    peakKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind with position 0 is a starts-with test, and atoll skips the padding and stops at
        // the unit. A missing line leaves its figure at 0.
        if (line.rfind("VmRSS:", 0) == 0)
            rssKb = std::atoll(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0)
            peakKb = std::atoll(line.c_str() + 6);
    }
}

// The resident memory by what is mapped: each shared library and file by its
// name, the heap, and anonymous memory (the driver's and the threads'
// allocations beyond the heap).
void printResidentParts()
{
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, int64_t> parts;
    std::string current = "[anonymous]";
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind("Rss:", 0) == 0) {
            parts[current] += std::atoll(line.c_str() + 4);
            continue;
        }
        // A mapping's header starts with its address range ("lo-hi perms").
        const size_t dash = line.find('-');
        // Attribute lines have no dash or have their colon before it; a header's first colon, in
        // the device field, comes after the address dash.
        if (dash == std::string::npos || dash == 0 || line.find(':') < dash)
            continue;
        size_t field = 0;
        size_t at = 0;
        // Five steps pass the range, permissions, offset, device and inode, leaving at on the
        // path; a mapping without one ends at npos. A path ending in /libm.so.6 is cut to
        // libm.so.6, so the mappings of one file add up.
        while (field < 5 && at != std::string::npos) {
            at = line.find_first_not_of(' ', line.find(' ', at));
            field++;
        }
        std::string name = at == std::string::npos ? "" : line.substr(at);
        const size_t slash = name.rfind('/');
        if (name.empty())
            name = "[anonymous]";
        else if (slash != std::string::npos)
            name = name.substr(slash + 1);
        current = name;
    }
    std::vector<std::pair<int64_t, std::string>> sorted;
    for (const auto& [name, kb] : parts)
        sorted.emplace_back(kb, name);
    // Sorting through reverse iterators puts the largest first; of 13 parts, ten are printed and
    // three summed.
    std::sort(sorted.rbegin(), sorted.rend());
    int64_t rest = 0;
    for (size_t i = 0; i < sorted.size(); i++) {
        if (i < 10)
            std::fprintf(stderr, "timing: resident %8lld KiB  %s\n", static_cast<long long>(sorted[i].first),
                         sorted[i].second.c_str());
        else
            rest += sorted[i].first;
    }
    std::fprintf(stderr, "timing: resident %8lld KiB  (%zu other mappings)\n", static_cast<long long>(rest),
                 sorted.size() > 10 ? sorted.size() - 10 : 0);
}

void printTable()
{
    std::fprintf(stderr, "timing: %-22s %9s %9s %9s %9s %9s  %s\n", "phase (ends)", "wall ms", "step ms", "cpu ms",
                 "rss KiB", "peak KiB", "monotonic ns");
    // The caller has just added a mark, so front exists. Marks at 5, 12 and 20 ms print wall times
    // 0, 7 and 15 and steps 0, 7 and 8.
    int64_t previous = marks.front().wallNs;
    for (const Mark& mark : marks) {
        std::fprintf(stderr, "timing: %-22s %9.1f %9.1f %9.1f %9lld %9lld  %lld\n", mark.name,
                     (mark.wallNs - marks.front().wallNs) / 1e6, (mark.wallNs - previous) / 1e6, mark.cpuNs / 1e6,
                     static_cast<long long>(mark.rssKb), static_cast<long long>(mark.peakKb),
                     static_cast<long long>(mark.wallNs));
        previous = mark.wallNs;
    }
    printResidentParts();
}

} // namespace

void enableStartupTiming()
{
    enabled = true;
    // The processor time before this point is the loader's: mapping and
    // relocating the libraries before main.
    markStartupPhase("main");
}

void markStartupPhase(const char* name)
{
    if (!enabled || printed)
        return;
    // The clocks are read before /proc, so the cost of reading the memory falls into the next
    // phase.
    Mark mark{name, clockNs(CLOCK_MONOTONIC), clockNs(CLOCK_PROCESS_CPUTIME_ID), 0, 0};
    readResident(mark.rssKb, mark.peakKb);
    marks.push_back(mark);
}

void noteFramePresented()
{
    if (!enabled || printed)
        return;
    markStartupPhase("first frame presented");
    printTable();
    printed = true;
}

void resetStartupTiming()
{
    enabled = false;
    printed = false;
    marks.clear();
}
