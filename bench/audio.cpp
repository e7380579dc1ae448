// The mixer's cost for one frame step (800 stereo frames at 60 steps a
// second): the worst case the game makes, every effect voice busy with the
// shipped effects and the music fading between the two shipped tracks, and
// the plain case of the music alone. Ends with the median per step and its
// share of a 60 Hz frame (16.7 ms), the figure that must stay under 2 %.
//
// Run from anywhere: ./build/bench/bench_audio
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/audio_mix.h"
#include "assets/file_bytes.h"
#include "assets/ogg_vorbis.h"
#include "assets/wav.h"

namespace {

constexpr uint32_t STEP_FRAMES = MIX_RATE / 60;
constexpr double FRAME_MICROSECONDS = 1e6 / 60.0;

struct Sounds {
    PcmSound effects[EFFECT_COUNT];
    PcmSound music[MUSIC_COUNT];
};

const Sounds& shippedSounds()
{
    static Sounds sounds;
    static bool loaded = false;
    if (loaded)
        return sounds;
    loaded = true;
    const std::string data = std::string(ZEPHYRO_RUN_DIR) + "/";
    std::vector<uint8_t> bytes;
    std::string error;
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        PcmSound read;
        if (!readFileBytes(data + SOUND_EFFECT_FILES[i], bytes, error) ||
            !readWav(bytes.data(), bytes.size(), SOUND_EFFECT_FILES[i], read, error))
            std::fprintf(stderr, "bench_audio: %s\n", error.c_str());
        sounds.effects[i] = toMixFormat(read);
    }
    for (int i = 0; i < MUSIC_COUNT; ++i) {
        PcmSound read;
        if (!readFileBytes(data + MUSIC_FILES[i], bytes, error) ||
            !readOggVorbis(bytes.data(), bytes.size(), MUSIC_FILES[i], read, error))
            std::fprintf(stderr, "bench_audio: %s\n", error.c_str());
        sounds.music[i] = toMixFormat(read);
    }
    return sounds;
}

Mixer mixerWithSounds()
{
    const Sounds& sounds = shippedSounds();
    Mixer mixer;
    for (int i = 0; i < EFFECT_COUNT; ++i)
        mixer.effects[i] = &sounds.effects[i];
    for (int i = 0; i < MUSIC_COUNT; ++i)
        mixer.music[i] = &sounds.music[i];
    mixer.effectsGain = volumeGain(80);
    mixer.musicGain = volumeGain(70);
    setMusic(mixer, MUSIC_TITLE);
    return mixer;
}

// Every voice busy and a fade running: effects restarted before they end,
// the music switched back and forth.
void busyStep(Mixer& mixer, std::vector<int16_t>& out, uint64_t step)
{
    for (int voice = 0; voice < MIX_VOICES; ++voice) {
        if (mixer.voices[voice].sound == nullptr)
            startEffect(mixer, static_cast<SoundEffect>((step + static_cast<uint64_t>(voice)) % EFFECT_COUNT));
    }
    if (step % 30 == 0)
        setMusic(mixer, mixer.current.track == MUSIC_TITLE ? MUSIC_LEVEL : MUSIC_TITLE);
    mixFrames(mixer, out.data(), STEP_FRAMES);
}

void BM_StepWithEveryVoiceAndAFade(benchmark::State& state)
{
    Mixer mixer = mixerWithSounds();
    std::vector<int16_t> out(STEP_FRAMES * 2);
    uint64_t step = 0;
    for (auto _ : state) {
        busyStep(mixer, out, step++);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StepWithEveryVoiceAndAFade)->Unit(benchmark::kMicrosecond);

void BM_StepWithMusicOnly(benchmark::State& state)
{
    Mixer mixer = mixerWithSounds();
    std::vector<int16_t> out(STEP_FRAMES * 2);
    for (auto _ : state) {
        mixFrames(mixer, out.data(), STEP_FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StepWithMusicOnly)->Unit(benchmark::kMicrosecond);

// The median over many single steps, measured one by one, as the figure.
void printShareOfAFrame()
{
    Mixer mixer = mixerWithSounds();
    std::vector<int16_t> out(STEP_FRAMES * 2);
    std::vector<double> times;
    for (uint64_t step = 0; step < 6000; ++step) {
        const auto start = std::chrono::steady_clock::now();
        busyStep(mixer, out, step);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[times.size() * 99 / 100];
    std::printf("mixing one step, every voice and a fade: median %.1f us, 99th percentile %.1f us; "
                "%.2f %% (median) of a 60 Hz frame\n",
                median, p99, 100.0 * median / FRAME_MICROSECONDS);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printShareOfAFrame();
    benchmark::Shutdown();
    return 0;
}
