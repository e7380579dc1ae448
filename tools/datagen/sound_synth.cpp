/*
 * Callers multiply oscillator or noise values by an envelope and sum them into a SynthBuffer;
 * finishSound then finds the peak and scales everything to 16 bits. Overlapping notes may exceed 1
 * in the buffer, since the doubles are not clipped before that last step.
 */
#include "datagen/sound_synth.h"

#include <cmath>

double NoiseSource::next()
{
    // The state must not be zero: the shifts would leave it there and each call would return -1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1.0;
}

double waveAt(Wave wave, double phase)
{
    // floor keeps negative phases in range too: -0.25 becomes 0.75.
    const double fraction = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2.0 * SYNTH_PI * fraction);
    case Wave::Triangle:
        return fraction < 0.5 ? 4.0 * fraction - 1.0 : 3.0 - 4.0 * fraction;
    case Wave::Square:
        return fraction < 0.5 ? 1.0 : -1.0;
    case Wave::Saw:
        return 2.0 * fraction - 1.0;
    }
    return 0.0;
}

double envelopeAt(const Envelope& envelope, double t, double held)
{
    auto level = [&](double at) {
        if (at < envelope.attack)
            return at / envelope.attack;
        const double inDecay = at - envelope.attack;
        if (inDecay < envelope.decay)
            return 1.0 - (1.0 - envelope.sustain) * inDecay / envelope.decay;
        return envelope.sustain;
    };
    if (t < 0.0)
        return 0.0;
    // With the default envelope held for 0.05 s, the decay has reached 0.865 at the release, which
    // fades from there: 0.4325 at t = 0.1. Zero-length stages are skipped by the comparisons, so
    // none divides by zero.
    if (t < held)
        return level(t);
    const double released = t - held;
    if (released >= envelope.release)
        return 0.0;
    return level(held) * (1.0 - released / envelope.release);
}

double noteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

SynthBuffer::SynthBuffer(double seconds, bool wrapAround)
    : left(static_cast<size_t>(seconds * SYNTH_RATE + 0.5), 0.0),
      right(left.size(), 0.0),
      wrap(wrapAround)
{
}

void SynthBuffer::add(int64_t frame, double value, double pan)
{
    const int64_t length = static_cast<int64_t>(left.size());
    if (length == 0)
        return;
    // The second modulo brings negative frames in range: -1 in a buffer of 100 becomes 99.
    if (wrap)
        frame = ((frame % length) + length) % length;
    else if (frame < 0 || frame >= length)
        return;
    // Equal-power panning.
    const double angle = (pan + 1.0) * SYNTH_PI / 4.0;
    left[static_cast<size_t>(frame)] += value * std::cos(angle);
    right[static_cast<size_t>(frame)] += value * std::sin(angle);
}

PcmSound finishSound(const SynthBuffer& buffer, double peak, uint32_t channels)
{
    double largest = 0.0;
    for (size_t i = 0; i < buffer.frames(); ++i) {
        largest = std::fmax(largest, std::fabs(buffer.left[i]));
        if (channels == 2)
            largest = std::fmax(largest, std::fabs(buffer.right[i]));
    }
    // Silence gets scale 0, which avoids dividing by zero. In mono the right channel affects
    // neither the peak nor the output.
    const double scale = largest > 0.0 ? peak * 32767.0 / largest : 0.0;
    PcmSound sound;
    sound.sampleRate = SYNTH_RATE;
    sound.channels = channels;
    sound.samples.reserve(buffer.frames() * channels);
    auto quantise = [&](double value) {
        const double scaled = std::nearbyint(value * scale);
        return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, scaled)));
    };
    for (size_t i = 0; i < buffer.frames(); ++i) {
        sound.samples.push_back(quantise(buffer.left[i]));
        if (channels == 2)
            sound.samples.push_back(quantise(buffer.right[i]));
    }
    return sound;
}
