// The data generator's sound synthesis: oscillators, envelopes, noise from a
// fixed-seed generator and simple filters, rendered into a buffer of doubles
// at 48 kHz and rounded to 16 bits at the end. Double precision and the
// standard library's sin and exp only, so the bytes are the same on every
// run; nothing recorded or sampled goes in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/pcm_sound.h"

constexpr uint32_t SYNTH_RATE = 48000;
constexpr double SYNTH_PI = 3.14159265358979323846;

// xorshift32: white noise that is the same on every run.
struct NoiseSource {
    uint32_t state = 0x2545F491u;
    // -1 to 1.
    double next();
};

enum class Wave : uint8_t { Sine, Triangle, Square, Saw };

// The wave's value at `phase` turns (any real; only the fraction counts).
double waveAt(Wave wave, double phase);

// Attack, decay to the sustain level, hold, release; times in seconds.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;
};
// The envelope at `t` seconds of a note held for `held` seconds.
double envelopeAt(const Envelope& envelope, double t, double held);

// The frequency of MIDI note `note` (69 is 440 Hz).
double noteFrequency(double note);

// A stereo buffer at SYNTH_RATE. With `wrap`, writes past the end come in
// again at the start, so a loop's last notes ring into its first bars and the
// loop joins without a click.
struct SynthBuffer {
    std::vector<double> left;
    std::vector<double> right;
    bool wrap = false;

    explicit SynthBuffer(double seconds, bool wrapAround = false);
    size_t frames() const { return left.size(); }
    // Adds `value` at frame `frame`, panned from -1 (left) to 1 (right).
    void add(int64_t frame, double value, double pan);
};

// Scales to a peak of `peak` (of full scale) and rounds to 16 bits; mono
// takes the left channel.
PcmSound finishSound(const SynthBuffer& buffer, double peak, uint32_t channels);
