// The reading child: whatever its work does (hand back a record, refuse,
// crash, loop for ever, allocate without end), the parent goes on and says
// which it was.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include "isolated_read.h"

namespace {

struct Outcome {
    bool done = false;
    std::vector<uint8_t> record;
    std::string error;
};

Outcome runWith(const IsolatedWork& work, int seconds = 20)
{
    ReadLimits limits;
    limits.memoryBytes = size_t(256) << 20;
    limits.seconds = seconds;
    Outcome outcome;
    outcome.done = runIsolated("in.file", limits, work, outcome.record, outcome.error);
    return outcome;
}

TEST(ToolIsolatedRead, TheParentGetsTheRecordOrTheFaultOfEveryKindOfEnd)
{
    // A record larger than a pipe holds at once comes through whole.
    const Outcome handed = runWith([](std::vector<uint8_t>& record, std::string&) {
        record.resize(1 << 20);
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint8_t>(i * 7);
        return true;
    });
    ASSERT_TRUE(handed.done) << handed.error;
    ASSERT_EQ(handed.record.size(), size_t(1) << 20);
    EXPECT_EQ(handed.record[12345], static_cast<uint8_t>(12345 * 7));

    const Outcome refused = runWith([](std::vector<uint8_t>&, std::string& error) {
        error = "in.file: holds no triangle";
        return false;
    });
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.error, "in.file: holds no triangle");

    const Outcome crashed = runWith([](std::vector<uint8_t>&, std::string&) {
        std::raise(SIGSEGV);
        return true;
    });
    EXPECT_FALSE(crashed.done);
    EXPECT_EQ(crashed.error, "in.file: the reader crashed (signal 11)");

    const Outcome aborted = runWith([](std::vector<uint8_t>&, std::string&) -> bool { std::abort(); });
    EXPECT_EQ(aborted.error, "in.file: the reader crashed (signal 6)");

    const Outcome looped = runWith(
        [](std::vector<uint8_t>&, std::string&) {
            volatile bool forever = true;
            while (forever) {
            }
            return true;
        },
        1);
    EXPECT_FALSE(looped.done);
    EXPECT_EQ(looped.error, "in.file: the reader took longer than 1 s");

    // Touched memory, so that the limit holds by either watch: the address
    // space limit or, under AddressSanitizer, the resident memory.
    const Outcome grew = runWith([](std::vector<uint8_t>&, std::string&) {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (;;) {
            blocks.emplace_back(new char[16 << 20]);
            std::memset(blocks.back().get(), 1, 16 << 20);
        }
        return true;
    });
    EXPECT_FALSE(grew.done);
    EXPECT_EQ(grew.error, "in.file: the reader ran out of memory (more than 256 MB)");

    const Outcome thrown = runWith([](std::vector<uint8_t>&, std::string&) -> bool {
        throw std::runtime_error("bad token");
    });
    EXPECT_EQ(thrown.error, "in.file: the reader failed: bad token");
}

} // namespace
