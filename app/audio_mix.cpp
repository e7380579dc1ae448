/*
 * Mixes effects and music into 16-bit stereo using integers alone. For each step, samplesForStep
 * gives the number of frames to ask for, startEffect, setMusic and holdMusic change the Mixer's
 * voices, and mixFrames adds the voices into wide sums, clamps them and moves the playing
 * positions on. Voices point at PcmSound data without owning it, so a sound must outlive its
 * voices and already be stereo, which toMixFormat provides.
 */
#include "app/audio_mix.h"

namespace {

int16_t clampSample(int64_t value)
{
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return static_cast<int16_t>(value);
}

// Adds one voice's frames into the sums: `gain` and, for music, the fade level
// give the factor; a sound that is not looped stops at its end.
void addEffect(EffectVoice& voice, int32_t gain, int64_t* sums, uint32_t frames)
{
    const PcmSound& sound = *voice.sound;
    const uint64_t length = sound.frames();
    uint32_t frame = 0;
    for (; frame < frames && voice.position < length; ++frame, ++voice.position) {
        const size_t at = static_cast<size_t>(voice.position) * 2;
        sums[2 * frame] += (int64_t{sound.samples[at]} * gain) >> GAIN_SHIFT;
        sums[2 * frame + 1] += (int64_t{sound.samples[at + 1]} * gain) >> GAIN_SHIFT;
    }
    // A null sound marks the voice as free for startEffect; an empty sound gets here without
    // adding anything.
    if (voice.position >= length)
        voice.sound = nullptr;
}

void addMusic(MusicVoice& voice, int32_t gain, bool held, int64_t* sums, uint32_t frames)
{
    // Returning before the position and level move means a held track, and its fade, resume where
    // they stopped.
    if (voice.sound == nullptr || held)
        return;
    const PcmSound& sound = *voice.sound;
    const uint64_t length = sound.frames();
    if (length == 0) {
        voice = MusicVoice{};
        return;
    }
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // The level moves by one per frame, so a full fade lasts MUSIC_FADE_FRAMES frames, even
        // across several calls.
        if (voice.direction > 0 && voice.level < MUSIC_FADE_FRAMES)
            ++voice.level;
        else if (voice.direction < 0 && voice.level > 0)
            --voice.level;
        const int64_t factor = int64_t{gain} * voice.level;
        const size_t at = static_cast<size_t>(voice.position) * 2;
        sums[2 * frame] += (sound.samples[at] * factor) / (int64_t{MUSIC_FADE_FRAMES} << GAIN_SHIFT);
        sums[2 * frame + 1] += (sound.samples[at + 1] * factor) / (int64_t{MUSIC_FADE_FRAMES} << GAIN_SHIFT);
        if (++voice.position >= length)
            voice.position = 0;
    }
    if (voice.direction < 0 && voice.level == 0)
        voice = MusicVoice{};
}

} // namespace

uint32_t samplesForStep(StepClock& clock)
{
    // The remainder is carried so that rounding never drifts: were MIX_RATE 1000 with 60 steps a
    // second, the steps would get 16, 17 and 17 frames, exactly 50 for every three.
    const uint32_t steps = clock.stepsPerSecond == 0 ? 60 : clock.stepsPerSecond;
    const uint64_t total = uint64_t{MIX_RATE} + clock.carried;
    clock.carried = static_cast<uint32_t>(total % steps);
    return static_cast<uint32_t>(total / steps);
}

PcmSound toMixFormat(const PcmSound& sound)
{
    PcmSound mixed;
    mixed.sampleRate = MIX_RATE;
    mixed.channels = MIX_CHANNELS;
    const uint64_t frames = sound.frames();
    if (frames == 0 || sound.sampleRate == 0)
        return mixed;
    const uint32_t channels = sound.channels;
    // A mono source feeds both sides from channel 0; channels past the second are dropped.
    auto at = [&](uint64_t frame, uint32_t channel) -> int64_t {
        return sound.samples[static_cast<size_t>(frame) * channels + (channel < channels ? channel : 0)];
    };
    const uint64_t outFrames = frames * MIX_RATE / sound.sampleRate;
    mixed.samples.resize(static_cast<size_t>(outFrames) * MIX_CHANNELS);
    for (uint64_t out = 0; out < outFrames; ++out) {
        // The source position out * rate / MIX_RATE, its whole frame and the
        // fraction in 1/MIX_RATE.
        const uint64_t scaled = out * sound.sampleRate;
        // Linear interpolation: with a source at half of MIX_RATE, output frame 3 lies midway
        // between source frames 1 and 2. The last frame has no successor and blends with itself.
        const uint64_t frame = scaled / MIX_RATE;
        const int64_t fraction = static_cast<int64_t>(scaled % MIX_RATE);
        const uint64_t next = frame + 1 < frames ? frame + 1 : frame;
        for (uint32_t channel = 0; channel < MIX_CHANNELS; ++channel) {
            const int64_t a = at(frame, channel);
            const int64_t b = at(next, channel);
            mixed.samples[static_cast<size_t>(out) * 2 + channel] =
                clampSample(a + (b - a) * fraction / int64_t{MIX_RATE});
        }
    }
    return mixed;
}

int32_t volumeGain(int32_t volume)
{
    if (volume <= 0)
        return 0;
    if (volume >= 100)
        return GAIN_UNIT;
    return volume * GAIN_UNIT / 100;
}

void startEffect(Mixer& mixer, SoundEffect effect)
{
    if (effect >= EFFECT_COUNT || mixer.effects[effect] == nullptr)
        return;
    // The first free voice wins; with none free, the one started earliest is replaced, the lowest
    // index on a tie.
    int chosen = 0;
    for (int i = 0; i < MIX_VOICES; ++i) {
        if (mixer.voices[i].sound == nullptr) {
            chosen = i;
            break;
        }
        if (mixer.voices[i].started < mixer.voices[chosen].started)
            chosen = i;
    }
    mixer.voices[chosen] = EffectVoice{mixer.effects[effect], 0, mixer.framesMixed};
}

void setMusic(Mixer& mixer, uint8_t track)
{
    // Callers may ask on every step: the same track plays on undisturbed.
    if (track == mixer.current.track)
        return;
    const PcmSound* sound = track < MUSIC_COUNT ? mixer.music[track] : nullptr;
    const bool first = mixer.current.track == MUSIC_NONE && mixer.leaving.track == MUSIC_NONE;
    if (mixer.current.track != MUSIC_NONE) {
        // The old track fades out from its present level, even if it was still fading in.
        mixer.leaving = mixer.current;
        mixer.leaving.direction = -1;
    }
    mixer.current = MusicVoice{};
    if (track >= MUSIC_COUNT)
        return;
    mixer.current.sound = sound;
    mixer.current.track = track;
    mixer.current.direction = 1;
    // With nothing playing before, the track starts at full level; otherwise it fades in while the
    // other fades out.
    mixer.current.level = first ? MUSIC_FADE_FRAMES : 0;
}

void holdMusic(Mixer& mixer, bool held) { mixer.musicHeld = held; }

void mixFrames(Mixer& mixer, int16_t* out, uint32_t frames)
{
    // Sums of one block at a time, so the stack stays small whatever is asked.
    constexpr uint32_t BLOCK = 512;
    int64_t sums[BLOCK * 2];
    while (frames > 0) {
        const uint32_t count = frames < BLOCK ? frames : BLOCK;
        for (uint32_t i = 0; i < count * 2; ++i)
            sums[i] = 0;
        for (EffectVoice& voice : mixer.voices) {
            if (voice.sound != nullptr)
                addEffect(voice, mixer.effectsGain, sums, count);
        }
        addMusic(mixer.leaving, mixer.musicGain, mixer.musicHeld, sums, count);
        addMusic(mixer.current, mixer.musicGain, mixer.musicHeld, sums, count);
        // Clamping waits until all voices are summed, so loud overlaps saturate instead of
        // wrapping round.
        for (uint32_t i = 0; i < count * 2; ++i)
            out[i] = clampSample(sums[i]);
        out += count * 2;
        frames -= count;
        mixer.framesMixed += count;
    }
}
