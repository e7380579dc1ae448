// The real game rendering the shipped demo headless, as a player without a
// display would: `zephyro --headless --replay Data/Demo.replay --frames 2400
// --capture DIR`. Each run is timed whole (frames per second over the run,
// start-up included); the median time per frame is that of the intervals
// between consecutive captured pictures, read from their modification times,
// so start-up and the last picture's write are left out. Baselines in the
// same run: start-up alone (--frames 1) and the demo without captures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string GAME = std::string(ZEPHYRO_RUN_DIR) + "/zephyro";
const std::string DEMO = std::string(ZEPHYRO_RUN_DIR) + "/Data/Demo.replay";
constexpr int DEMO_FRAMES = 2400;

// A scratch run folder with the generated data and default settings (a
// 640 x 480 window), so nobody's settings.ini or mods change the work.
const fs::path& scratch()
{
    static fs::path folder;
    if (!folder.empty())
        return folder;
    folder = fs::temp_directory_path() / ("zephyro_bench_demo_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(ZEPHYRO_RUN_DIR) / "Data", folder / "Data");
    return folder;
}

// Runs the game in the scratch folder; returns the wall time in seconds, or
// a negative value when it did not end with status 0.
double runGame(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(GAME.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const fs::path home = fs::current_path();
    fs::current_path(scratch());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, GAME.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    fs::current_path(home);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(end - start).count();
}

double modifiedSeconds(const fs::path& path)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0)
        return 0.0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

// Median of the intervals between consecutive pictures, in seconds.
double medianPictureInterval(const fs::path& folder, size_t& pictures)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    pictures = files.size();
    std::vector<double> intervals;
    for (size_t i = 1; i < files.size(); i++)
        intervals.push_back(modifiedSeconds(files[i]) - modifiedSeconds(files[i - 1]));
    if (intervals.empty())
        return 0.0;
    std::nth_element(intervals.begin(), intervals.begin() + static_cast<long>(intervals.size() / 2), intervals.end());
    return intervals[intervals.size() / 2];
}

void reportRun(benchmark::State& state, double seconds, int frames)
{
    state.SetIterationTime(seconds);
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    state.counters["ms_per_frame"] = seconds * 1000.0 / static_cast<double>(frames);
}

void BM_StartupOnly(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = runGame({"--headless", "--replay", DEMO, "--frames", "1"});
        if (seconds < 0.0) {
            state.SkipWithError("the game did not end with status 0");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_DemoWithoutCapture(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds =
            runGame({"--headless", "--replay", DEMO, "--frames", std::to_string(DEMO_FRAMES)});
        if (seconds < 0.0) {
            state.SkipWithError("the game did not end with status 0");
            return;
        }
        reportRun(state, seconds, DEMO_FRAMES);
    }
}

void BM_DemoWithCapture(benchmark::State& state)
{
    const fs::path captures = scratch() / "captures";
    for (auto _ : state) {
        fs::remove_all(captures);
        const double seconds = runGame({"--headless", "--replay", DEMO, "--frames", std::to_string(DEMO_FRAMES),
                                        "--capture", captures.string()});
        if (seconds < 0.0) {
            state.SkipWithError("the game did not end with status 0");
            return;
        }
        reportRun(state, seconds, DEMO_FRAMES);
        size_t pictures = 0;
        state.counters["frame_ms_median"] = medianPictureInterval(captures, pictures) * 1000.0;
        state.counters["pictures"] = static_cast<double>(pictures);
        fs::remove_all(captures);
    }
}

// One run is an iteration; three runs give the medians (each takes a minute
// or two on a small machine).
BENCHMARK(BM_StartupOnly)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoWithoutCapture)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_DemoWithCapture)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

void printLoadAverage(const char* when)
{
    char line[128] = "unknown\n";
    std::FILE* load = std::fopen("/proc/loadavg", "r");
    if (load) {
        if (!std::fgets(line, sizeof line, load))
            std::snprintf(line, sizeof line, "unknown\n");
        std::fclose(load);
    }
    std::printf("Load average %s: %s", when, line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    printLoadAverage("at start");
    benchmark::RunSpecifiedBenchmarks();
    printLoadAverage("at end");
    benchmark::Shutdown();
    fs::remove_all(scratch());
    return 0;
}
