// Start-up time of the real executable: from the process's start to its first
// presented frame, its processor time and its peak resident memory, medians
// of several runs. A baseline executable (an older build) runs interleaved
// with this one, so both see the same load:
//
//   bench_startup [--runs N] [--baseline PATH/zephyro]
//
// Each run starts in a fresh folder with the shipped data (a link to the run
// folder's Data/) and default settings, as `--frames 2` (the first game frame
// only sets up; the second is the first one shown). Headless always; in a
// window too when DISPLAY is set (run it under xvfb-run). This build is asked
// for --timing ("this +t") and its phases are reported; a baseline has no such
// option, so its exit bounds its first frame from above, and the ratios
// compare it with this build run the same way, without --timing.
//
// A run to the first frame has not yet reached its largest memory: the peak
// over a whole run is taken from the first DEMO_RUNS rounds, in which every
// headless subject also plays the whole demo replay (drawn, as a player
// without a display would).
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/game_runs.h"
#include "bench/statistics.h"

namespace {

struct RunResult {
    bool ok = false;
    double exitMs = 0;       // spawn to exit
    double firstFrameMs = 0; // spawn to the first presented frame (--timing only)
    double cpuMs = 0;        // user + system, all threads
    double peakMb = 0;       // ru_maxrss
    std::map<std::string, double> phaseStepMs;
    std::map<std::string, double> phaseCpuMs;
};

// Rounds in which each headless subject also plays the whole demo.
constexpr int DEMO_RUNS = 3;

struct Sample {
    std::vector<double> exitMs, firstFrameMs, cpuMs, peakMb, demoPeakMb;
    std::map<std::string, std::vector<double>> phaseStepMs, phaseCpuMs;
    std::vector<std::string> phaseOrder;
    int failed = 0;
};

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// "timing: NAME  wall step cpu rss peak monotonic" (NAME may hold spaces).
void readTiming(const std::string& log, RunResult& result, double spawnMs, std::vector<std::string>& order)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("timing: ", 0) != 0 || line.find("resident") == 8 || line.find("phase (ends)") == 8)
            continue;
        std::vector<std::string> words;
        std::istringstream in(line.substr(8));
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.size() < 7)
            continue;
        std::string name;
        for (size_t i = 0; i + 6 < words.size(); i++)
            name += (i ? " " : "") + words[i];
        const size_t n = words.size();
        result.phaseStepMs[name] = std::atof(words[n - 5].c_str());
        result.phaseCpuMs[name] = std::atof(words[n - 4].c_str());
        if (std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
        if (name == "first frame presented")
            result.firstFrameMs = std::atoll(words[n - 1].c_str()) / 1e6 - spawnMs;
    }
}

RunResult runOnce(const std::string& exe, bool windowed, bool timing, bool wholeDemo, std::vector<std::string>& order)
{
    RunResult result;
    char pattern[] = "/tmp/zephyro-startup-XXXXXX";
    std::filesystem::path dir;
    if (!makeRunFolder(pattern, dir))
        return result;
    const std::string log = (dir / "stderr.log").string();

    std::vector<std::string> args = {exe, "--frames", "2"};
    if (wholeDemo)
        args = {exe, "--replay", "Data/Demo.replay"};
    if (!windowed)
        args.push_back("--headless");
    if (timing)
        args.push_back("--timing");
    pid_t pid = 0;
    const double spawnMs = monotonicMs();
    const int spawned = spawnInFolder(args, dir, log, pid);
    if (spawned != 0)
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", exe.c_str(), std::strerror(spawned));
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            result.exitMs = monotonicMs() - spawnMs;
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
            result.peakMb = usage.ru_maxrss / 1024.0;
        }
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        if (timing)
            readTiming(text.str(), result, spawnMs, order);
        if (!result.ok)
            std::fprintf(stderr, "%s failed:\n%s\n", exe.c_str(), text.str().c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}

void add(Sample& sample, const RunResult& result)
{
    if (!result.ok) {
        sample.failed++;
        return;
    }
    sample.exitMs.push_back(result.exitMs);
    sample.cpuMs.push_back(result.cpuMs);
    sample.peakMb.push_back(result.peakMb);
    if (result.firstFrameMs > 0)
        sample.firstFrameMs.push_back(result.firstFrameMs);
    for (const auto& [name, ms] : result.phaseStepMs)
        sample.phaseStepMs[name].push_back(ms);
    for (const auto& [name, ms] : result.phaseCpuMs)
        sample.phaseCpuMs[name].push_back(ms);
}

void printUsage(std::FILE* to)
{
    std::fprintf(to, "usage: bench_startup [--runs N] [--baseline PATH/zephyro]\n"
                     "Times the game's start-up to its first shown frame (medians of N runs,\n"
                     "default 9), headless and, when DISPLAY is set, in a window; a baseline\n"
                     "executable runs interleaved for ratios.\n");
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    printUsage(stderr);
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 9;
    std::string baseline;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            printUsage(stdout);
            return 0;
        }
        if (arg != "--runs" && arg != "--baseline")
            return usageError("unknown argument " + arg);
        if (i + 1 >= argc)
            return usageError(arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--baseline") {
            baseline = value;
            continue;
        }
        if (!parseWholeNumber(value, 1, 100000, runs))
            return usageError(std::string("--runs wants a whole number of at least 1, not '") + value + "'");
    }
    if (!baselineRuns("bench_startup", baseline))
        return 64;
    const std::filesystem::path runDir = ZEPHYRO_RUN_DIR;
    const std::string current = (runDir / "zephyro").string();
    const bool windowAvailable = std::getenv("DISPLAY") && *std::getenv("DISPLAY");

    struct Subject {
        std::string label;
        std::string exe;
        bool windowed;
        bool timing;
        Sample sample;
    };
    std::vector<Subject> subjects;
    for (bool windowed : {false, true}) {
        if (windowed && !windowAvailable)
            continue;
        const char* mode = windowed ? "window" : "headless";
        // This build runs twice: with --timing for the first frame and the
        // phases, and without it, like the baseline, for the ratios.
        if (!baseline.empty()) {
            subjects.push_back({std::string("baseline ") + mode, baseline, windowed, false, {}});
            subjects.push_back({std::string("this     ") + mode, current, windowed, false, {}});
        }
        subjects.push_back({std::string("this +t  ") + mode, current, windowed, true, {}});
    }

    std::printf("start-up to the first shown frame, %d runs each, interleaved; load average %s\n", runs,
                loadAverage().c_str());
    std::vector<std::string> order;
    for (int run = 0; run < runs; run++) {
        for (Subject& subject : subjects) {
            add(subject.sample,
                runOnce(subject.exe, subject.windowed, subject.timing, false, order));
            // Without --timing where there is a baseline (like it), the only
            // headless subject otherwise.
            if (run < DEMO_RUNS && !subject.windowed && (!subject.timing || baseline.empty())) {
                std::vector<std::string> ignored;
                const RunResult demo = runOnce(subject.exe, false, false, true, ignored);
                if (demo.ok)
                    subject.sample.demoPeakMb.push_back(demo.peakMb);
                else
                    subject.sample.failed++;
            }
        }
    }

    std::printf("\n%-18s %12s %12s %10s %10s %10s %7s\n", "medians", "first frame", "exit ms", "cpu ms", "peak MiB",
                "demo peak", "failed");
    for (const Subject& subject : subjects) {
        const Sample& s = subject.sample;
        char first[32] = "-";
        if (!s.firstFrameMs.empty())
            std::snprintf(first, sizeof first, "%.1f", median(s.firstFrameMs));
        char demo[32] = "-";
        if (!s.demoPeakMb.empty())
            std::snprintf(demo, sizeof demo, "%.1f", median(s.demoPeakMb));
        std::printf("%-18s %12s %12.1f %10.1f %10.1f %10s %7d\n", subject.label.c_str(), first, median(s.exitMs),
                    median(s.cpuMs), median(s.peakMb), demo, s.failed);
    }
    std::printf("(peak MiB: at the first shown frame; demo peak: over the whole demo, headless, %d runs)\n",
                DEMO_RUNS);
    if (!baseline.empty()) {
        std::printf("\nratios this / baseline, both without --timing (exit wall, cpu, peak, demo peak):\n");
        for (size_t i = 0; i + 2 < subjects.size(); i += 3) {
            const Sample& b = subjects[i].sample;
            const Sample& t = subjects[i + 1].sample;
            const char* mode = subjects[i].windowed ? "window" : "headless";
            // The medians of an empty list are 0 and their ratio says nothing.
            if (b.exitMs.empty() || t.exitMs.empty()) {
                std::printf("  %-9s -  (no successful run on one side)\n", mode);
                continue;
            }
            char demo[32] = "-";
            if (!b.demoPeakMb.empty() && !t.demoPeakMb.empty())
                std::snprintf(demo, sizeof demo, "%.3f", median(t.demoPeakMb) / median(b.demoPeakMb));
            std::printf("  %-9s %.3f  %.3f  %.3f  %s\n", mode, median(t.exitMs) / median(b.exitMs),
                        median(t.cpuMs) / median(b.cpuMs), median(t.peakMb) / median(b.peakMb), demo);
        }
    }
    for (const Subject& subject : subjects) {
        if (!subject.timing)
            continue;
        std::printf("\nphases of %s (medians; cpu is the process total at the phase's end):\n", subject.label.c_str());
        std::printf("  %-26s %9s %9s\n", "phase (ends)", "step ms", "cpu ms");
        for (const std::string& name : order) {
            const auto step = subject.sample.phaseStepMs.find(name);
            if (step == subject.sample.phaseStepMs.end())
                continue;
            std::printf("  %-26s %9.1f %9.1f\n", name.c_str(), median(step->second),
                        median(subject.sample.phaseCpuMs.at(name)));
        }
    }
    std::printf("\nload average at the end %s\n", loadAverage().c_str());
    return 0;
}
