// The effects: short mono sounds made from oscillators, pitch sweeps and
// noise, each scaled to its own loudness and written as 16-bit PCM WAV.
#include <cmath>
#include <cstdio>

#include "assets/sound_files.h"
#include "assets/wav.h"
#include "datagen/datagen.h"
#include "datagen/sound_synth.h"

namespace {

// A tone whose frequency glides from `from` to `to` Hz (exponentially) over
// `seconds`, shaped by `envelope`, starting at `start` seconds.
struct Tone {
    Wave wave = Wave::Sine;
    double start = 0.0;
    double seconds = 0.1;
    double from = 440.0;
    double to = 440.0;
    double level = 1.0;
    Envelope envelope;
    // Vibrato: depth in semitones at `vibratoRate` Hz.
    double vibratoDepth = 0.0;
    double vibratoRate = 0.0;
};

void addTone(SynthBuffer& buffer, const Tone& tone)
{
    const int64_t first = static_cast<int64_t>(tone.start * SYNTH_RATE);
    const double total = tone.seconds + tone.envelope.release;
    const int64_t count = static_cast<int64_t>(total * SYNTH_RATE);
    double phase = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SYNTH_RATE;
        const double glide = std::fmin(t / tone.seconds, 1.0);
        double frequency = tone.from * std::pow(tone.to / tone.from, glide);
        if (tone.vibratoDepth > 0.0)
            frequency *= std::pow(2.0, tone.vibratoDepth * std::sin(2.0 * SYNTH_PI * tone.vibratoRate * t) / 12.0);
        phase += frequency / SYNTH_RATE;
        buffer.add(first + i, tone.level * waveAt(tone.wave, phase) * envelopeAt(tone.envelope, t, tone.seconds), 0.0);
    }
}

// Noise through a one-pole low-pass whose corner glides from `from` to `to` Hz.
void addNoise(SynthBuffer& buffer, double start, double seconds, double from, double to, double level, uint32_t seed)
{
    NoiseSource noise;
    noise.state = seed;
    const int64_t first = static_cast<int64_t>(start * SYNTH_RATE);
    const int64_t count = static_cast<int64_t>(seconds * SYNTH_RATE);
    double filtered = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double corner = from * std::pow(to / from, t);
        const double alpha = 1.0 - std::exp(-2.0 * SYNTH_PI * corner / SYNTH_RATE);
        filtered += alpha * (noise.next() - filtered);
        buffer.add(first + i, level * filtered * (1.0 - t) * (1.0 - t), 0.0);
    }
}

Envelope pluck(double decay, double release)
{
    return Envelope{0.002, decay, 0.0, release};
}

PcmSound ringSound()
{
    // Two bright bell notes a fifth apart, the second ringing longer.
    SynthBuffer buffer(0.6);
    for (int part = 0; part < 2; ++part) {
        const double base = part == 0 ? noteFrequency(88) : noteFrequency(95);
        const double start = part == 0 ? 0.0 : 0.07;
        const double length = part == 0 ? 0.07 : 0.35;
        addTone(buffer, Tone{Wave::Sine, start, length, base, base, 1.0, pluck(length, 0.15)});
        addTone(buffer, Tone{Wave::Sine, start, length, base * 2.0, base * 2.0, 0.3, pluck(length * 0.5, 0.08)});
        addTone(buffer, Tone{Wave::Triangle, start, 0.02, base * 3.0, base * 3.0, 0.15, pluck(0.02, 0.02)});
    }
    return finishSound(buffer, 0.5, 1);
}

PcmSound springSound()
{
    // A wobbling upward glide: the coil letting go.
    SynthBuffer buffer(0.7);
    Tone body{Wave::Triangle, 0.0, 0.45, 180.0, 900.0, 1.0, Envelope{0.005, 0.2, 0.6, 0.2}, 1.5, 18.0};
    addTone(buffer, body);
    addTone(buffer, Tone{Wave::Sine, 0.0, 0.45, 360.0, 1800.0, 0.4, Envelope{0.005, 0.3, 0.3, 0.15}, 1.5, 18.0});
    return finishSound(buffer, 0.55, 1);
}

PcmSound jumpSound()
{
    Tone tone{Wave::Square, 0.0, 0.16, 260.0, 620.0, 1.0, Envelope{0.003, 0.12, 0.3, 0.05}};
    SynthBuffer buffer(0.25);
    addTone(buffer, tone);
    tone.wave = Wave::Sine;
    tone.level = 1.5;
    addTone(buffer, tone);
    return finishSound(buffer, 0.35, 1);
}

PcmSound landingSound()
{
    // A low thump and a short scuff of filtered noise.
    SynthBuffer buffer(0.2);
    addTone(buffer, Tone{Wave::Sine, 0.0, 0.1, 110.0, 45.0, 1.0, pluck(0.1, 0.05)});
    addNoise(buffer, 0.0, 0.08, 3000.0, 400.0, 0.8, 0x1234567u);
    return finishSound(buffer, 0.5, 1);
}

PcmSound placeSound()
{
    // A quick rising pair of plucks: something set down in the air.
    SynthBuffer buffer(0.25);
    addTone(buffer, Tone{Wave::Triangle, 0.0, 0.05, noteFrequency(76), noteFrequency(76), 1.0, pluck(0.05, 0.03)});
    addTone(buffer, Tone{Wave::Triangle, 0.05, 0.1, noteFrequency(83), noteFrequency(83), 1.0, pluck(0.1, 0.05)});
    return finishSound(buffer, 0.45, 1);
}

PcmSound menuMoveSound()
{
    SynthBuffer buffer(0.06);
    addTone(buffer, Tone{Wave::Square, 0.0, 0.03, 1200.0, 1100.0, 1.0, pluck(0.03, 0.01)});
    return finishSound(buffer, 0.25, 1);
}

PcmSound menuConfirmSound()
{
    // An upward arpeggio of a major chord.
    SynthBuffer buffer(0.45);
    const double notes[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        const double frequency = noteFrequency(notes[i]);
        const double start = 0.05 * i;
        addTone(buffer, Tone{Wave::Square, start, 0.08, frequency, frequency, 0.5, pluck(0.12, 0.1)});
        addTone(buffer, Tone{Wave::Sine, start, 0.08, frequency, frequency, 1.0, pluck(0.2, 0.15)});
    }
    return finishSound(buffer, 0.45, 1);
}

// Two notes, down for the pause and up for the resume.
PcmSound pauseSound(bool on)
{
    SynthBuffer buffer(0.35);
    const double first = noteFrequency(on ? 79 : 72);
    const double second = noteFrequency(on ? 72 : 79);
    addTone(buffer, Tone{Wave::Triangle, 0.0, 0.09, first, first, 1.0, Envelope{0.003, 0.05, 0.5, 0.04}});
    addTone(buffer, Tone{Wave::Triangle, 0.1, 0.12, second, second, 1.0, Envelope{0.003, 0.08, 0.4, 0.1}});
    return finishSound(buffer, 0.4, 1);
}

} // namespace

bool generateSounds(const std::string& dataDir)
{
    const PcmSound sounds[EFFECT_COUNT] = {
        ringSound(),      springSound(),      jumpSound(),       landingSound(),    placeSound(),
        menuMoveSound(),  menuConfirmSound(), pauseSound(true),  pauseSound(false),
    };
    for (int effect = 0; effect < EFFECT_COUNT; ++effect) {
        // The table's names start with "Data/"; dataDir is that folder.
        const std::string name = SOUND_EFFECT_FILES[effect] + 5;
        if (!writeDataFile(dataDir + "/" + name, writeWav(sounds[effect])))
            return false;
    }
    return true;
}
