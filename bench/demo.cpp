// The real game playing the shipped demo headless, whole (2,400 frame steps),
// as a player without a display would, in cases that differ in one option
// each:
//
//   plain      zephyro --headless --replay Data/Demo.replay
//   capture    the same with --capture DIR (every frame saved)
//   no-draw    the same with --no-draw instead (steps only; this build)
//
// A round runs every case of this build and of the baseline (an older
// build's executable, --baseline) one after another, so that all see the same
// load; the table gives the medians over the rounds of the whole run's wall
// time, then the ratios within each build (capture / plain, plain / no-draw)
// and between the builds. The cases run with LP_NUM_THREADS=0 (the driver
// draws on the main thread, far steadier on a shared machine), then, unless
// --no-threaded, again with the driver's own threads, reported apart.
//
//   bench_demo [--rounds N] [--baseline PATH/zephyro] [--no-threaded]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game_runs.h"
#include "bench/statistics.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME = std::string(ZEPHYRO_RUN_DIR) + "/zephyro";

enum class Case { PLAIN, CAPTURE, NO_DRAW };
constexpr Case CASES[] = {Case::PLAIN, Case::CAPTURE, Case::NO_DRAW};
constexpr const char* CASE_NAMES[] = {"plain", "capture", "no-draw"};

struct Subject {
    std::string label;
    std::string exe;
    bool noDraw; // whether the build has --no-draw
    // Wall seconds per case, then with the driver's threads.
    std::vector<double> seconds[3];
    std::vector<double> threadedSeconds[3];
    int failed = 0;
};

// Runs the game in a fresh folder with the shipped data and default settings
// (a 640 x 480 window); the wall seconds from spawn to exit, or a negative
// value when it did not end with status 0. The folder's removal is not timed.
double runGame(const std::string& exe, Case kind, bool threaded)
{
    char pattern[] = "/tmp/zephyro-bench-demo-XXXXXX";
    fs::path folder;
    if (!makeRunFolder(pattern, folder))
        return -1.0;
    std::vector<std::string> args = {exe, "--headless", "--replay", "Data/Demo.replay"};
    if (kind == Case::CAPTURE) {
        args.push_back("--capture");
        args.push_back("captures");
    } else if (kind == Case::NO_DRAW) {
        args.push_back("--no-draw");
    }

    if (threaded)
        unsetenv("LP_NUM_THREADS");
    else
        setenv("LP_NUM_THREADS", "0", 1);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    const int spawned = spawnInFolder(args, folder, "", pid);
    if (spawned == 0)
        waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    size_t pictures = 0;
    std::error_code ignored;
    if (kind == Case::CAPTURE) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / "captures", ignored))
            pictures += entry.path().extension() == ".png";
    }
    fs::remove_all(folder, ignored);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_demo: %s (%s) did not end with status 0\n", exe.c_str(),
                     CASE_NAMES[static_cast<int>(kind)]);
        return -1.0;
    }
    // Every frame step but the set-up one presents a frame.
    if (kind == Case::CAPTURE && pictures < 2399) {
        std::fprintf(stderr, "bench_demo: %s saved %zu pictures, not 2399\n", exe.c_str(), pictures);
        return -1.0;
    }
    return std::chrono::duration<double>(end - start).count();
}

void printUsage(std::FILE* to)
{
    std::fprintf(to, "usage: bench_demo [--rounds N] [--baseline PATH/zephyro] [--no-threaded]\n"
                     "Plays the whole demo headless: plain, with every frame captured, and without\n"
                     "drawing; N rounds (default 3), a baseline executable in the same rounds.\n");
}

void printTable(const std::vector<Subject>& subjects, bool threaded)
{
    std::printf("\n%s: medians of the whole run, seconds\n",
                threaded ? "with the driver's own threads" : "LP_NUM_THREADS=0");
    std::printf("  %-10s %10s %10s %10s %16s %16s\n", "build", "plain", "capture", "no-draw", "capture / plain",
                "plain / no-draw");
    for (const Subject& subject : subjects) {
        double m[3];
        for (int c = 0; c < 3; ++c)
            m[c] = median(threaded ? subject.threadedSeconds[c] : subject.seconds[c]);
        char noDraw[32] = "-";
        char speedup[32] = "-";
        if (m[2] > 0.0) {
            std::snprintf(noDraw, sizeof noDraw, "%.3f", m[2]);
            std::snprintf(speedup, sizeof speedup, "%.1f", m[0] / m[2]);
        }
        std::printf("  %-10s %10.3f %10.3f %10s %16.2f %16s\n", subject.label.c_str(), m[0], m[1], noDraw,
                    m[0] > 0.0 ? m[1] / m[0] : 0.0, speedup);
    }
    if (subjects.size() < 2)
        return;
    const Subject& current = subjects[0];
    const Subject& baseline = subjects[1];
    std::printf("  this / baseline:");
    for (int c = 0; c < 2; ++c) {
        const double b = median(threaded ? baseline.threadedSeconds[c] : baseline.seconds[c]);
        const double t = median(threaded ? current.threadedSeconds[c] : current.seconds[c]);
        std::printf("  %s %.3f", CASE_NAMES[c], b > 0.0 ? t / b : 0.0);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    bool threaded = true;
    std::string baseline;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            printUsage(stdout);
            return 0;
        }
        if (arg == "--no-threaded") {
            threaded = false;
            continue;
        }
        if ((arg != "--rounds" && arg != "--baseline") || i + 1 >= argc) {
            std::fprintf(stderr, "bench_demo: %s\n",
                         (arg == "--rounds" || arg == "--baseline" ? arg + " needs a value" : "unknown argument " + arg)
                             .c_str());
            printUsage(stderr);
            return 64;
        }
        const char* value = argv[++i];
        if (arg == "--baseline") {
            baseline = value;
            continue;
        }
        if (!parseWholeNumber(value, 1, 1000, rounds)) {
            std::fprintf(stderr, "bench_demo: --rounds wants a whole number from 1 to 1000, not '%s'\n", value);
            return 64;
        }
    }
    if (!baselineRuns("bench_demo", baseline))
        return 64;
    std::vector<Subject> subjects = {{"this", GAME, true, {}, {}, 0}};
    // An older build may lack --no-draw: it is not asked.
    if (!baseline.empty())
        subjects.push_back({"baseline", baseline, false, {}, {}, 0});

    std::printf("the whole demo headless, %d rounds, builds in turn; load average at start %s\n", rounds,
                loadAverage().c_str());
    std::fflush(stdout);
    for (int round = 0; round < rounds; ++round) {
        for (bool withThreads : {false, true}) {
            if (withThreads && !threaded)
                continue;
            for (Case kind : CASES) {
                for (Subject& subject : subjects) {
                    if (kind == Case::NO_DRAW && !subject.noDraw)
                        continue;
                    const double seconds = runGame(subject.exe, kind, withThreads);
                    if (seconds < 0.0) {
                        subject.failed++;
                        continue;
                    }
                    const int c = static_cast<int>(kind);
                    (withThreads ? subject.threadedSeconds[c] : subject.seconds[c]).push_back(seconds);
                    std::fprintf(stderr, "round %d, %s, %s%s: %.3f s, load %s\n", round + 1, subject.label.c_str(),
                                 CASE_NAMES[c], withThreads ? " (threads)" : "", seconds, loadAverage().c_str());
                }
            }
        }
    }
    printTable(subjects, false);
    if (threaded)
        printTable(subjects, true);
    for (const Subject& subject : subjects) {
        if (subject.failed)
            std::printf("%s: %d runs failed\n", subject.label.c_str(), subject.failed);
    }
    std::printf("load average at the end %s\n", loadAverage().c_str());
    unsetenv("LP_NUM_THREADS");
    return 0;
}
