// The mixer: the samples of each frame step, exact output for voices,
// volumes, fades and the ends of sounds, and the resampling of other rates.
#include <gtest/gtest.h>

#include <vector>

#include "app/audio_mix.h"

namespace {

// A stereo sound at the mix rate from left/right pairs.
PcmSound stereo(std::vector<int16_t> samples)
{
    PcmSound sound;
    sound.sampleRate = MIX_RATE;
    sound.channels = 2;
    sound.samples = std::move(samples);
    return sound;
}

std::vector<int16_t> mix(Mixer& mixer, uint32_t frames)
{
    std::vector<int16_t> out(frames * 2, -1);
    mixFrames(mixer, out.data(), frames);
    return out;
}

TEST(StepClock, EverySecondHoldsExactlyTheMixRateWhateverTheStepsPerSecond)
{
    struct Case {
        uint32_t steps;
        uint32_t small;
        uint32_t large;
    };
    const Case cases[] = {{60, 800, 800}, {59, 813, 814}, {144, 333, 334}, {0, 800, 800}};
    for (const Case& test : cases) {
        StepClock clock;
        clock.stepsPerSecond = test.steps;
        const uint32_t perSecond = test.steps == 0 ? 60 : test.steps;
        for (int second = 0; second < 3; ++second) {
            uint64_t total = 0;
            for (uint32_t step = 0; step < perSecond; ++step) {
                const uint32_t count = samplesForStep(clock);
                EXPECT_TRUE(count == test.small || count == test.large) << test.steps << ": " << count;
                total += count;
            }
            EXPECT_EQ(total, MIX_RATE) << test.steps << " steps a second, second " << second;
        }
    }
    // 59 steps: the first step's share is 813 (48000 / 59 = 813.56), the
    // carried fraction makes the second 814.
    StepClock clock;
    clock.stepsPerSecond = 59;
    EXPECT_EQ(samplesForStep(clock), 813u);
    EXPECT_EQ(samplesForStep(clock), 814u);
}

TEST(Mixer, VoicesVolumesAndTheEndsOfSoundsGiveExactSamples)
{
    const PcmSound ring = stereo({1000, -1000, 2000, -2000, 3000, -3000});
    const PcmSound jump = stereo({30000, 30000, 30000, -30000});
    struct Case {
        const char* what;
        int32_t effectsVolume;
        std::vector<SoundEffect> started;
        std::vector<int16_t> expected; // four frames
    };
    const Case cases[] = {
        {"one voice at full volume, then silence after its end", 100, {EFFECT_RING},
         {1000, -1000, 2000, -2000, 3000, -3000, 0, 0}},
        {"half volume halves, rounding toward minus infinity", 50, {EFFECT_RING},
         {500, -500, 1000, -1000, 1500, -1500, 0, 0}},
        {"a volume of 0 is digital silence", 0, {EFFECT_RING, EFFECT_JUMP}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"two voices add, and the sum is clamped to 16 bits", 100, {EFFECT_RING, EFFECT_JUMP},
         {31000, 29000, 32000, -32000, 3000, -3000, 0, 0}},
        {"the same effect twice sounds twice", 100, {EFFECT_RING, EFFECT_RING},
         {2000, -2000, 4000, -4000, 6000, -6000, 0, 0}},
        {"an effect without a sound is silent", 100, {EFFECT_SPRING}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& test : cases) {
        Mixer mixer;
        mixer.effects[EFFECT_RING] = &ring;
        mixer.effects[EFFECT_JUMP] = &jump;
        mixer.effectsGain = volumeGain(test.effectsVolume);
        for (SoundEffect effect : test.started)
            startEffect(mixer, effect);
        EXPECT_EQ(mix(mixer, 4), test.expected) << test.what;
        for (const EffectVoice& voice : mixer.voices)
            EXPECT_EQ(voice.sound, nullptr) << test.what << ": a finished voice is freed";
    }
}

TEST(Mixer, AVoiceCarriesOnAcrossStepsAndTheOldestGivesWayWhenAllArePlaying)
{
    const PcmSound ramp = stereo({1, 1, 2, 2, 3, 3, 4, 4});
    Mixer mixer;
    mixer.effects[EFFECT_PLACE] = &ramp;
    startEffect(mixer, EFFECT_PLACE);
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{1, 1}));
    EXPECT_EQ(mix(mixer, 3), (std::vector<int16_t>{2, 2, 3, 3, 4, 4}));

    // MIX_VOICES + 1 starts, one frame apart: the first is cut, so the fifth
    // frame holds the other voices only.
    const PcmSound level = stereo(std::vector<int16_t>(2 * 64, 100));
    mixer = Mixer{};
    mixer.effects[EFFECT_RING] = &level;
    for (int i = 0; i <= MIX_VOICES; ++i) {
        startEffect(mixer, EFFECT_RING);
        mix(mixer, 1);
    }
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{100 * MIX_VOICES, 100 * MIX_VOICES}));
}

TEST(Mixer, MusicLoopsFadesBetweenTracksAndWaitsWhileHeld)
{
    const PcmSound title = stereo(std::vector<int16_t>(2 * 3, 16000));
    const PcmSound level = stereo(std::vector<int16_t>(2 * MUSIC_FADE_FRAMES * 2, 8000));
    Mixer mixer;
    mixer.music[MUSIC_TITLE] = &title;
    mixer.music[MUSIC_LEVEL] = &level;
    // The first track starts at full volume and loops.
    setMusic(mixer, MUSIC_TITLE);
    EXPECT_EQ(mix(mixer, 5), (std::vector<int16_t>(10, 16000)));
    EXPECT_EQ(mixer.current.position, 2u);

    // The change: title down, level up, over MUSIC_FADE_FRAMES; a quarter in,
    // 3/4 of the title and 1/4 of the level.
    setMusic(mixer, MUSIC_LEVEL);
    setMusic(mixer, MUSIC_LEVEL);
    std::vector<int16_t> fade = mix(mixer, MUSIC_FADE_FRAMES);
    const size_t quarter = (MUSIC_FADE_FRAMES / 4 - 1) * 2;
    EXPECT_EQ(fade[quarter], 16000 * 3 / 4 + 8000 / 4);
    EXPECT_EQ(fade[quarter + 1], fade[quarter]);
    EXPECT_EQ(fade.back(), 8000);
    EXPECT_EQ(mixer.leaving.sound, nullptr) << "the faded track is dropped";
    EXPECT_EQ(mixer.current.position, MUSIC_FADE_FRAMES) << "the new track starts from its beginning";

    // Held, the music is silent and keeps its place; let go, it goes on.
    holdMusic(mixer, true);
    EXPECT_EQ(mix(mixer, 4), (std::vector<int16_t>(8, 0)));
    EXPECT_EQ(mixer.current.position, MUSIC_FADE_FRAMES);
    holdMusic(mixer, false);
    EXPECT_EQ(mix(mixer, 2), (std::vector<int16_t>(4, 8000)));

    // Half the music volume, then none.
    mixer.musicGain = volumeGain(50);
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{4000, 4000}));
    mixer.musicGain = volumeGain(0);
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{0, 0}));
}

TEST(Mixer, OtherRatesAreResampledAndMonoIsDoubled)
{
    PcmSound mono;
    mono.sampleRate = 24000;
    mono.channels = 1;
    mono.samples = {0, 1000, -1000};
    const PcmSound mixed = toMixFormat(mono);
    EXPECT_EQ(mixed.sampleRate, MIX_RATE);
    EXPECT_EQ(mixed.channels, 2u);
    // Every second frame falls between two of the source: their mean.
    EXPECT_EQ(mixed.samples, (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, -1000, -1000}));

    PcmSound same = stereo({5, -5, 6, -6});
    EXPECT_EQ(toMixFormat(same).samples, same.samples);
    EXPECT_TRUE(toMixFormat(PcmSound{}).samples.empty());
}

} // namespace
