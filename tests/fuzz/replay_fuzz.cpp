// Any bytes as a replay file: either refused with a message naming the file,
// or read into runs that write back to a file that reads to the same frames.
#include <algorithm>

#include "assets/replay_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Replay replay;
    std::string error;
    if (!readReplay(data, size, "fuzz.replay", replay, error)) {
        FUZZ_CHECK(error.rfind("fuzz.replay", 0) == 0);
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(countReplayFrames(replay) <= REPLAY_MAX_FRAMES);
    const std::string written = writeReplay(replay);
    Replay again;
    FUZZ_CHECK(readReplay(reinterpret_cast<const uint8_t*>(written.data()), written.size(), "again", again, error));
    FUZZ_CHECK(again.hasDigest == replay.hasDigest && again.digest == replay.digest);
    FUZZ_CHECK(again.start == replay.start);
    FUZZ_CHECK(countReplayFrames(again) == countReplayFrames(replay));
    // Equal neighbours fold, so the written runs are compared frame by frame.
    size_t a = 0, b = 0;
    uint32_t offsetA = 0, offsetB = 0;
    while (a < replay.runs.size() && b < again.runs.size()) {
        FUZZ_CHECK(sameReplayFrame(replay.runs[a].frame, again.runs[b].frame));
        const uint32_t step = std::min(replay.runs[a].count - offsetA, again.runs[b].count - offsetB);
        offsetA += step;
        offsetB += step;
        if (offsetA == replay.runs[a].count) {
            a++;
            offsetA = 0;
        }
        if (offsetB == again.runs[b].count) {
            b++;
            offsetB = 0;
        }
    }
    FUZZ_CHECK(a == replay.runs.size() && b == again.runs.size());
    // Writing is stable: the folded file writes to itself.
    FUZZ_CHECK(writeReplay(again) == written);
    return 0;
}
