// A replay's frame steps as the lines a replay file writes, one per step
// with repeats spelled out, so that two replays compare as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/replay_file.h"

inline std::vector<std::string> frameLines(const Replay& replay)
{
    std::vector<std::string> lines;
    for (const ReplayRun& run : replay.runs) {
        for (uint32_t i = 0; i < run.count; i++)
            lines.push_back(formatReplayFrame(run.frame));
    }
    return lines;
}
