// The two pieces of music, composed here as notes for four instruments
// (lead, bass, chords, drums) and rendered by the synthesis in
// sound_synth.h into seamless loops, then encoded as Ogg Vorbis.
#include <cmath>
#include <cstdio>

#include "assets/sound_files.h"
#include "datagen/datagen.h"
#include "datagen/ogg_encode.h"
#include "datagen/sound_synth.h"

namespace {

constexpr int REST = 0;
constexpr float MUSIC_QUALITY = 0.3f;

// One melody note: a MIDI pitch (REST for silence) and its length in beats.
struct MelodyNote {
    int pitch;
    double beats;
};

// A chord per bar: its root (MIDI, the bass octave) and whether it is minor.
struct Chord {
    int root;
    bool minor;
};

struct Piece {
    double beatsPerMinute;
    std::vector<Chord> bars;
    std::vector<MelodyNote> melody;
    // Instrument colour: the title's lead is a soft bell, the level's a
    // brighter filtered saw.
    bool brightLead;
    double drumLevel;
};

double secondsPerBeat(const Piece& piece) { return 60.0 / piece.beatsPerMinute; }

int64_t frameAt(double seconds) { return static_cast<int64_t>(std::llround(seconds * SYNTH_RATE)); }

// Two-operator FM: the modulator at twice the pitch, its depth dying away,
// gives a bell that softens as it sounds.
void bellNote(SynthBuffer& buffer, double start, double length, double frequency, double level, double pan)
{
    const Envelope envelope{0.004, 0.25, 0.55, 0.18};
    const int64_t first = frameAt(start);
    const int64_t count = frameAt(length + envelope.release);
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SYNTH_RATE;
        const double index = 1.6 * std::exp(-t * 6.0);
        const double vibrato = t > 0.2 ? 0.003 * std::sin(2.0 * SYNTH_PI * 5.5 * t) : 0.0;
        const double phase = 2.0 * SYNTH_PI * frequency * t * (1.0 + vibrato);
        const double value = std::sin(phase + index * std::sin(2.0 * phase));
        buffer.add(first + i, level * value * envelopeAt(envelope, t, length), pan);
    }
}

// A saw through a one-pole low-pass whose corner follows the envelope.
void sawNote(SynthBuffer& buffer, double start, double length, double frequency, double level, double pan,
             const Envelope& envelope, double brightness)
{
    const int64_t first = frameAt(start);
    const int64_t count = frameAt(length + envelope.release);
    double filtered = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SYNTH_RATE;
        const double shape = envelopeAt(envelope, t, length);
        const double corner = frequency * (1.0 + brightness * shape);
        const double alpha = 1.0 - std::exp(-2.0 * SYNTH_PI * corner / SYNTH_RATE);
        const double raw = waveAt(Wave::Saw, frequency * t) * 0.7 + waveAt(Wave::Saw, frequency * 1.004 * t) * 0.3;
        filtered += alpha * (raw - filtered);
        buffer.add(first + i, level * filtered * shape, pan);
    }
}

void bassNote(SynthBuffer& buffer, double start, double length, double frequency, double level)
{
    const Envelope envelope{0.004, 0.2, 0.5, 0.04};
    const int64_t first = frameAt(start);
    const int64_t count = frameAt(length + envelope.release);
    double filtered = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SYNTH_RATE;
        const double shape = envelopeAt(envelope, t, length);
        const double raw = waveAt(Wave::Triangle, frequency * t) + 0.35 * waveAt(Wave::Saw, frequency * t);
        const double alpha = 1.0 - std::exp(-2.0 * SYNTH_PI * frequency * 4.0 / SYNTH_RATE);
        filtered += alpha * (raw - filtered);
        buffer.add(first + i, level * filtered * shape, 0.0);
    }
}

void kick(SynthBuffer& buffer, double start, double level)
{
    const int64_t first = frameAt(start);
    double phase = 0.0;
    for (int64_t i = 0; i < frameAt(0.3); ++i) {
        const double t = static_cast<double>(i) / SYNTH_RATE;
        phase += (45.0 + 110.0 * std::exp(-t * 30.0)) / SYNTH_RATE;
        buffer.add(first + i, level * std::sin(2.0 * SYNTH_PI * phase) * std::exp(-t * 12.0), 0.0);
    }
}

// Noise with its low part taken away, for the snare and the hats; the snare
// adds a short tone for its body.
void noiseHit(SynthBuffer& buffer, NoiseSource& noise, double start, double seconds, double decay, double corner,
              double level, double pan)
{
    const int64_t first = frameAt(start);
    const double alpha = 1.0 - std::exp(-2.0 * SYNTH_PI * corner / SYNTH_RATE);
    double low = 0.0;
    for (int64_t i = 0; i < frameAt(seconds); ++i) {
        const double t = static_cast<double>(i) / SYNTH_RATE;
        const double white = noise.next();
        low += alpha * (white - low);
        buffer.add(first + i, level * (white - low) * std::exp(-t * decay), pan);
    }
}

void snare(SynthBuffer& buffer, NoiseSource& noise, double start, double level)
{
    noiseHit(buffer, noise, start, 0.25, 22.0, 1200.0, level, 0.1);
    const int64_t first = frameAt(start);
    for (int64_t i = 0; i < frameAt(0.12); ++i) {
        const double t = static_cast<double>(i) / SYNTH_RATE;
        buffer.add(first + i, level * 0.6 * std::sin(2.0 * SYNTH_PI * 190.0 * t) * std::exp(-t * 30.0), 0.1);
    }
}

// The chord's three tones, from its root an octave and more up.
void chordPitches(const Chord& chord, int out[3])
{
    out[0] = chord.root + 12;
    out[1] = chord.root + 12 + (chord.minor ? 3 : 4);
    out[2] = chord.root + 12 + 7;
}

PcmSound renderPiece(const Piece& piece)
{
    const double beat = secondsPerBeat(piece);
    const double barSeconds = 4.0 * beat;
    SynthBuffer lead(barSeconds * static_cast<double>(piece.bars.size()), true);
    SynthBuffer band(lead.frames() / static_cast<double>(SYNTH_RATE), true);
    NoiseSource noise;

    double at = 0.0;
    for (const MelodyNote& note : piece.melody) {
        const double start = at * beat;
        const double length = note.beats * beat * 0.92;
        if (note.pitch != REST) {
            const double frequency = noteFrequency(note.pitch);
            if (piece.brightLead)
                sawNote(lead, start, length, frequency, 0.5, -0.15, Envelope{0.006, 0.12, 0.65, 0.08}, 5.0);
            else
                bellNote(lead, start, length, frequency, 0.5, -0.15);
        }
        at += note.beats;
    }

    for (size_t bar = 0; bar < piece.bars.size(); ++bar) {
        const Chord& chord = piece.bars[bar];
        const double barStart = static_cast<double>(bar) * barSeconds;
        // Bass: root, root, octave, fifth on the beats, with an eighth pickup.
        const int bassLine[4] = {chord.root, chord.root, chord.root + 12, chord.root + 7};
        for (int step = 0; step < 4; ++step) {
            bassNote(band, barStart + step * beat, beat * 0.55, noteFrequency(bassLine[step] - 12), 0.55);
            if (piece.brightLead)
                bassNote(band, barStart + (step + 0.5) * beat, beat * 0.3, noteFrequency(bassLine[step]), 0.35);
        }
        // Chords: soft filtered saws under the tune, one stroke per half bar.
        int pitches[3];
        chordPitches(chord, pitches);
        for (int half = 0; half < 2; ++half) {
            for (int tone = 0; tone < 3; ++tone)
                sawNote(band, barStart + half * 2.0 * beat, 1.8 * beat, noteFrequency(pitches[tone]), 0.12,
                        tone == 1 ? 0.0 : (tone == 0 ? -0.5 : 0.5), Envelope{0.05, 0.4, 0.5, 0.2}, 1.5);
        }
        // Drums: kick on one and three (and the last eighth in the level),
        // snare on two and four, hats on the eighths.
        const double drums = piece.drumLevel;
        kick(band, barStart, 0.9 * drums);
        kick(band, barStart + 2.0 * beat, 0.9 * drums);
        if (piece.brightLead)
            kick(band, barStart + 3.5 * beat, 0.6 * drums);
        snare(band, noise, barStart + beat, 0.45 * drums);
        snare(band, noise, barStart + 3.0 * beat, 0.45 * drums);
        for (int eighth = 0; eighth < 8; ++eighth) {
            const bool open = piece.brightLead && eighth % 2 == 1;
            noiseHit(band, noise, barStart + eighth * 0.5 * beat, open ? 0.2 : 0.06, open ? 14.0 : 60.0, 7000.0,
                     (eighth % 2 == 0 ? 0.2 : 0.13) * drums, 0.4);
        }
    }

    for (size_t i = 0; i < lead.frames(); ++i) {
        lead.left[i] += band.left[i];
        lead.right[i] += band.right[i];
    }
    return finishSound(lead, 0.7, 2);
}

// MIDI names used by the tunes below.
constexpr int E5 = 76, F5 = 77, G5 = 79, GS5 = 80, A5 = 81, B5 = 83, C6 = 84, CS6 = 85, D6 = 86, E6 = 88,
              F6 = 89, FS6 = 90, G6 = 91, FS5 = 78, D5 = 74, C5 = 72;
constexpr int D2 = 38, E2 = 40, F2 = 41, G2 = 43, A2 = 45, B2 = 47, C3 = 48;

// The title: a calm tune in D major over D, Bm, G, A, sixteen bars at 100
// beats a minute (38.4 s).
Piece titlePiece()
{
    Piece piece;
    piece.beatsPerMinute = 100.0;
    piece.brightLead = false;
    piece.drumLevel = 0.6;
    const Chord cycle[4] = {{D2, false}, {B2, true}, {G2, false}, {A2, false}};
    for (int i = 0; i < 16; ++i)
        piece.bars.push_back(cycle[i % 4]);
    piece.melody = {
        {FS5, 1}, {A5, 1}, {D6, 1.5}, {CS6, 0.5},          // D
        {B5, 2}, {FS5, 1}, {D5, 1},                        // Bm
        {G5, 1}, {B5, 1}, {D6, 1}, {B5, 1},                // G
        {CS6, 1.5}, {B5, 0.5}, {A5, 2},                    // A
        {FS5, 1}, {A5, 1}, {D6, 1}, {E6, 1},               // D
        {FS6, 2}, {E6, 1}, {D6, 1},                        // Bm
        {B5, 1}, {D6, 1}, {G5, 1}, {B5, 1},                // G
        {A5, 3}, {REST, 1},                                // A
        {D6, 0.5}, {CS6, 0.5}, {D6, 1}, {A5, 1}, {FS5, 1}, // D
        {B5, 0.5}, {A5, 0.5}, {B5, 1}, {FS5, 2},           // Bm
        {G5, 1}, {A5, 1}, {B5, 1}, {D6, 1},                // G
        {E6, 2}, {CS6, 2},                                 // A
        {FS6, 1}, {E6, 1}, {D6, 1}, {A5, 1},               // D
        {B5, 1}, {D6, 1}, {FS6, 2},                        // Bm
        {G6, 1}, {FS6, 1}, {E6, 1}, {D6, 1},               // G
        {CS6, 2}, {E6, 1}, {A5, 1},                        // A
    };
    return piece;
}

// The level: a quicker tune in A minor, twenty-four bars at 132 beats a
// minute (43.6 s): a phrase, its answer, and a middle part.
Piece levelPiece()
{
    Piece piece;
    piece.beatsPerMinute = 132.0;
    piece.brightLead = true;
    piece.drumLevel = 1.0;
    const Chord a[8] = {{A2, true}, {F2, false}, {C3, false}, {G2, false},
                        {A2, true}, {F2, false}, {G2, false}, {E2, false}};
    const Chord b[8] = {{D2, true}, {G2, false}, {C3, false}, {A2, true},
                        {F2, false}, {G2, false}, {E2, false}, {E2, false}};
    for (const Chord& chord : a)
        piece.bars.push_back(chord);
    for (const Chord& chord : a)
        piece.bars.push_back(chord);
    for (const Chord& chord : b)
        piece.bars.push_back(chord);
    const std::vector<MelodyNote> phrase = {
        {E5, 0.5}, {A5, 0.5}, {A5, 0.5}, {G5, 0.5}, {A5, 1}, {C6, 1},             // Am
        {A5, 0.5}, {G5, 0.5}, {F5, 1}, {E5, 1}, {F5, 1},                          // F
        {G5, 0.5}, {E5, 0.5}, {C5, 1}, {E5, 0.5}, {G5, 0.5}, {C6, 1},             // C
        {B5, 1.5}, {A5, 0.5}, {G5, 1}, {D5, 1},                                   // G
        {E5, 0.5}, {A5, 0.5}, {B5, 0.5}, {C6, 0.5}, {B5, 0.5}, {A5, 0.5}, {E5, 1}, // Am
        {F5, 0.5}, {A5, 0.5}, {C6, 1}, {A5, 0.5}, {F5, 0.5}, {A5, 1},             // F
        {G5, 0.5}, {B5, 0.5}, {D6, 1}, {B5, 0.5}, {G5, 0.5}, {D6, 1},             // G
    };
    piece.melody = phrase;
    piece.melody.insert(piece.melody.end(), {{E6, 2}, {GS5, 1}, {B5, 1}}); // E
    piece.melody.insert(piece.melody.end(), phrase.begin(), phrase.end());
    piece.melody.insert(piece.melody.end(), {{A5, 3}, {REST, 1}}); // E, resolving
    piece.melody.insert(piece.melody.end(), {
        {D6, 1}, {C6, 0.5}, {A5, 0.5}, {F5, 1}, {A5, 1},                       // Dm
        {B5, 1}, {A5, 0.5}, {G5, 0.5}, {D5, 1}, {G5, 1},                       // G
        {C6, 1.5}, {B5, 0.5}, {C6, 1}, {E6, 1},                                // C
        {A5, 2}, {REST, 1}, {E5, 1},                                           // Am
        {F5, 0.5}, {G5, 0.5}, {A5, 0.5}, {C6, 0.5}, {F6, 1}, {E6, 0.5}, {D6, 0.5}, // F
        {D6, 0.5}, {C6, 0.5}, {B5, 0.5}, {A5, 0.5}, {G5, 1}, {B5, 1},          // G
        {GS5, 1}, {B5, 1}, {E6, 1}, {D6, 0.5}, {C6, 0.5},                      // E
        {B5, 2}, {GS5, 1}, {E5, 1},                                            // E
    });
    return piece;
}

} // namespace

bool generateMusic(const std::string& dataDir)
{
    const Piece pieces[MUSIC_COUNT] = {titlePiece(), levelPiece()};
    for (int track = 0; track < MUSIC_COUNT; ++track) {
        const std::vector<uint8_t> bytes = encodeOggVorbis(renderPiece(pieces[track]), MUSIC_QUALITY);
        const std::string name = MUSIC_FILES[track] + 5;
        if (bytes.empty()) {
            std::fprintf(stderr, "%s: the Vorbis encoder refused the settings\n", name.c_str());
            return false;
        }
        if (!writeDataFile(dataDir + "/" + name, bytes))
            return false;
    }
    return true;
}
