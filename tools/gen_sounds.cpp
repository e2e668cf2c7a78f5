// Synthesises the game's sounds as WAV files (mono, 16-bit, 44,100 Hz) into the folder given on
// the command line. Run by the build; nothing it writes is kept in git. Every sound is made
// from sines, simple waves and seeded noise, so each build writes the same bytes.
//
//   gen_sounds <output dir>
//
// Files are written to a temporary name and renamed into place, so a game or test reading the
// folder while another build regenerates it never sees half a file.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

using Samples = std::vector<double>;

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * RATE), 0.0); }

/// Deterministic white noise in [-1, 1].
class Noise {
public:
    double Next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    uint64_t m_state = 0x5EEDull;
};

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

/// Adds a tone at `start` seconds: `wave(phase)` with phase in cycles, under an
/// attack-then-exponential-decay envelope that reaches silence at the end.
void AddTone(Samples& out, double start, double seconds, double freq, double gain, double decay,
             const std::function<double(double)>& wave, double freqEnd = -1.0) {
    const size_t s0 = static_cast<size_t>(start * RATE);
    const size_t n = static_cast<size_t>(seconds * RATE);
    if (out.size() < s0 + n) out.resize(s0 + n, 0.0);
    double phase = 0.0;
    const double attack = 0.004 * RATE;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double f = freqEnd > 0 ? freq + (freqEnd - freq) * t : freq;
        double env = std::exp(-decay * t) * (1.0 - t); // forced to zero at the end: no click
        if (i < attack) env *= i / attack;
        out[s0 + i] += gain * env * wave(phase);
        phase += f / RATE;
    }
}

double Sine(double p) { return std::sin(2 * PI * p); }
double Square(double p) { return (p - std::floor(p)) < 0.5 ? 0.6 : -0.6; }
double Triangle(double p) {
    const double x = p - std::floor(p);
    return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
}
double Pluck(double p) { return 0.7 * Sine(p) + 0.2 * Sine(2 * p) + 0.1 * Sine(3 * p); }

Samples Click() {
    Samples s = Silence(0.03);
    Noise noise;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        s[i] = (0.5 * noise.Next() * std::exp(-t * 400) + 0.6 * std::sin(2 * PI * 2200 * t) * std::exp(-t * 180)) *
               (1.0 - static_cast<double>(i) / s.size());
    }
    return s;
}

Samples Coin() {
    Samples s;
    AddTone(s, 0.0, 0.08, Note(14), 0.5, 2.0, Square);  // B5
    AddTone(s, 0.07, 0.30, Note(19), 0.5, 4.0, Square); // E6
    return s;
}

Samples Negative() {
    Samples s;
    AddTone(s, 0.0, 0.32, 220.0, 0.5, 2.0, Square, 150.0);
    return s;
}

Samples Talk() {
    Samples s;
    AddTone(s, 0.0, 0.045, 660.0, 0.4, 3.0, Triangle, 720.0);
    return s;
}

Samples Arpeggio(const std::vector<int>& notes, double step, double tail, double gain) {
    Samples s;
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        AddTone(s, i * step, last ? tail : step * 2.5, Note(notes[i]), gain, last ? 3.0 : 5.0, Pluck);
    }
    return s;
}

Samples Thump() {
    Samples s = Silence(0.28);
    Noise noise;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double f = 90.0 - 50.0 * std::min(1.0, t / 0.12);
        phase += f / RATE;
        const double end = 1.0 - static_cast<double>(i) / s.size();
        s[i] = (0.9 * std::sin(2 * PI * phase) * std::exp(-t * 18) + 0.25 * noise.Next() * std::exp(-t * 60)) * end;
    }
    return s;
}

/// Two high-low pairs of beeps: it has to cut through the driving music.
Samples Warning() {
    Samples s;
    for (int pair = 0; pair < 2; ++pair) {
        AddTone(s, pair * 0.36, 0.14, 988.0, 0.8, 0.5, Square);
        AddTone(s, pair * 0.36 + 0.17, 0.14, 740.0, 0.8, 0.5, Square);
    }
    return s;
}

/// A box falling out: a short falling whistle over a soft knock.
Samples BoxLost() {
    Samples s;
    AddTone(s, 0.0, 0.32, 900.0, 0.55, 1.5, Triangle, 300.0);
    AddTone(s, 0.0, 0.08, 140.0, 0.4, 3.0, Sine);
    return s;
}

/// An upgrade bought: a quick rising pair of bright plucks over a short ring.
Samples Purchase() {
    Samples s;
    AddTone(s, 0.0, 0.12, 1319.0, 0.5, 8.0, Triangle); // E6
    AddTone(s, 0.07, 0.3, 1976.0, 0.5, 5.0, Triangle); // B6
    AddTone(s, 0.07, 0.3, 2637.0, 0.2, 7.0, Sine);
    return s;
}

/// A star lighting on the level-complete screen: a bright bell (a fifth and an octave over
/// A5) with a short shimmer; the game raises its pitch for each next star.
Samples Star() {
    Samples s;
    AddTone(s, 0.0, 0.45, 880.0, 0.4, 6.0, Sine);
    AddTone(s, 0.0, 0.35, 1318.5, 0.2, 8.0, Sine);
    AddTone(s, 0.0, 0.25, 1760.0, 0.15, 10.0, Triangle);
    AddTone(s, 0.03, 0.12, 3520.0, 0.06, 20.0, Sine);
    return s;
}

/// Seconds generated past a loop's end and faded into its start.
constexpr double LOOP_BLEND = 0.01;

/// Makes `s` (generated `length` samples plus LOOP_BLEND seconds) loop without a click: the
/// samples past the end are what would follow the last one, so they fade into the first ones
/// and the loop is cut to `length`. The tones repeat by themselves; the smoothed noise does not.
void CloseLoop(Samples& s, size_t length) {
    const size_t blend = s.size() - length;
    for (size_t i = 0; i < blend; ++i) {
        const double w = static_cast<double>(i) / blend;
        s[i] = s[length + i] * (1.0 - w) + s[i] * w;
    }
    s.resize(length);
}

/// One second of a diesel hum with eight chuffs: every frequency is a whole number of cycles
/// per second, so the clip loops without a seam.
Samples EngineLoop() {
    Samples s = Silence(1.0 + LOOP_BLEND);
    Noise noise;
    double lowpass = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double chuff = 0.55 + 0.45 * std::pow(0.5 + 0.5 * std::cos(2 * PI * 8 * t), 3);
        double tone = 0.45 * std::sin(2 * PI * 55 * t) + 0.3 * std::sin(2 * PI * 110 * t + 0.5) +
                      0.15 * std::sin(2 * PI * 165 * t + 1.0) + 0.08 * std::sin(2 * PI * 220 * t);
        lowpass += (noise.Next() - lowpass) * 0.08;
        s[i] = (tone + 0.5 * lowpass) * chuff * 0.7;
    }
    CloseLoop(s, RATE);
    return s;
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

/// Adds `part` into `out` from sample `at`, wrapping past the end to the start: a note that rings
/// over the loop's end sounds on at its beginning, so the loop has no seam.
void AddWrapped(Samples& out, const Samples& part, size_t at) {
    for (size_t i = 0; i < part.size(); ++i) out[(at + i) % out.size()] += part[i];
}

Samples ToneClip(double seconds, double freq, double gain, double decay, const std::function<double(double)>& wave,
                 double attack = 0.004) {
    Samples s = Silence(seconds);
    double phase = 0.0;
    const double a = attack * RATE;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / s.size();
        double env = std::exp(-decay * t) * (1.0 - t);
        if (i < a) env *= i / a;
        s[i] = gain * env * wave(phase);
        phase += freq / RATE;
    }
    return s;
}

Samples Kick(double gain) {
    Samples s = Silence(0.22);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        phase += (50.0 + 90.0 * std::exp(-t * 35)) / RATE;
        s[i] = gain * std::sin(2 * PI * phase) * std::exp(-t * 14) * (1.0 - static_cast<double>(i) / s.size());
    }
    return s;
}

/// Noise through a one-pole high-pass: a hat (short) or a snare-like clap (longer, lower).
Samples NoiseHit(double seconds, double gain, double decay, double highpass, uint64_t seed) {
    Samples s = Silence(seconds);
    Noise noise;
    for (uint64_t k = 0; k < seed; ++k) noise.Next();
    double last = 0.0, lastOut = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double x = noise.Next();
        lastOut = highpass * (lastOut + x - last);
        last = x;
        s[i] = gain * lastOut * std::exp(-t * decay) * (1.0 - static_cast<double>(i) / s.size());
    }
    return s;
}

struct Note8 {
    int midi;    // REST for none
    int eighths; // length
};

constexpr int REST = -1000;

/// A looping song: one chord per bar (root, third, fifth as MIDI notes), a bass line on the
/// beats, a soft pad, a plucked melody in eighths and, when `drums`, kick, clap and hats. The
/// loop is exactly `chords.size()` bars long and every tail wraps to the start.
Samples Song(const std::vector<std::array<int, 3>>& chords, const std::vector<Note8>& melody, double bpm, bool drums,
             bool arpeggio, double gain, const std::function<double(double)>& lead = Pluck) {
    const double beat = 60.0 / bpm;
    const double eighth = beat / 2;
    const size_t total = static_cast<size_t>(std::llround(beat * 4 * chords.size() * RATE));
    Samples s(total, 0.0);
    auto at = [&](double seconds) { return static_cast<size_t>(std::llround(seconds * RATE)); };
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const auto& c = chords[bar];
        const double t0 = bar * 4 * beat;
        // Pad: the triad an octave below the melody, slow attack, quiet.
        for (int n : c) AddWrapped(s, ToneClip(beat * 4.2, Midi(n), gain * 0.09, 1.2, Sine, 0.25), at(t0));
        // Bass: root, fifth, octave, fifth.
        const int root = c[0] - 24;
        const int bass[4] = {root, root + 7, root + 12, root + 7};
        for (int b = 0; b < 4; ++b)
            AddWrapped(s, ToneClip(beat * 0.9, Midi(bass[b]), gain * 0.42, 3.0, Triangle, 0.006), at(t0 + b * beat));
        if (arpeggio)
            for (int e = 0; e < 8; ++e) {
                const int n = c[e % 3] + (e >= 4 ? 12 : 0);
                AddWrapped(s, ToneClip(eighth * 1.6, Midi(n), gain * 0.11, 4.0, Pluck), at(t0 + e * eighth));
            }
        if (drums)
            for (int b = 0; b < 4; ++b) {
                if (b % 2 == 0)
                    AddWrapped(s, Kick(gain * 0.75), at(t0 + b * beat));
                else
                    AddWrapped(s, NoiseHit(0.16, gain * 0.22, 28.0, 0.55, bar * 4 + b), at(t0 + b * beat));
                AddWrapped(s, NoiseHit(0.04, gain * 0.07, 90.0, 0.9, 100 + bar * 8 + b), at(t0 + b * beat + eighth));
            }
    }
    double t = 0.0;
    for (const Note8& n : melody) {
        if (n.midi != REST)
            AddWrapped(s, ToneClip(n.eighths * eighth * 1.1, Midi(n.midi), gain * 0.34, 2.5, lead), at(t));
        t += n.eighths * eighth;
    }
    return s;
}

/// The driving loop: C, Am, F, G twice at 116 beats a minute (about 16.6 s), with drums.
Samples MusicMain() {
    const std::vector<std::array<int, 3>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                                    {60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const std::vector<Note8> melody = {
        {76, 2}, {79, 2}, {84, 2}, {79, 2},                     // C
        {81, 3}, {79, 1}, {76, 2}, {72, 2},                     // Am
        {77, 2}, {81, 2}, {84, 3}, {81, 1},                     // F
        {79, 4}, {74, 2}, {71, 2},                              // G
        {76, 1}, {77, 1}, {79, 2}, {84, 2},   {83, 1}, {81, 1}, // C
        {81, 2}, {76, 2}, {72, 2}, {76, 2},                     // Am
        {77, 2}, {76, 2}, {74, 2}, {72, 2},                     // F
        {74, 3}, {71, 1}, {67, 2}, {REST, 2},                   // G, back to the top
    };
    return Song(chords, melody, 116.0, true, false, 0.65);
}

/// A dusty minor drive: Dm, Bb, C, A at 124 beats a minute (about 15.5 s), drums and a square
/// lead, the A major bar pulling back to the top.
Samples MusicDust() {
    const std::vector<std::array<int, 3>> chords = {{62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {57, 61, 64},
                                                    {62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {57, 61, 64}};
    const std::vector<Note8> melody = {
        {74, 2}, {77, 2}, {76, 1},   {74, 1}, {72, 2}, // Dm
        {70, 3}, {69, 1}, {70, 2},   {74, 2},          // Bb
        {72, 2}, {76, 2}, {79, 3},   {76, 1},          // C
        {73, 4}, {69, 2}, {REST, 2},                   // A
        {74, 1}, {76, 1}, {77, 2},   {81, 2}, {79, 2}, // Dm
        {77, 2}, {74, 2}, {70, 2},   {74, 2},          // Bb
        {76, 2}, {72, 2}, {67, 2},   {72, 2},          // C
        {73, 3}, {76, 1}, {73, 2},   {69, 2},          // A, back to the top
    };
    return Song(chords, melody, 124.0, true, false, 0.55, Square);
}

/// A bright, airy drive: F, G, Em, Am at 104 beats a minute (about 18.5 s), plucked chords under
/// a soft sine tune, with drums.
Samples MusicFrost() {
    const std::vector<std::array<int, 3>> chords = {{65, 69, 72}, {67, 71, 74}, {64, 67, 71}, {57, 60, 64},
                                                    {65, 69, 72}, {67, 71, 74}, {64, 67, 71}, {57, 60, 64}};
    const std::vector<Note8> melody = {
        {81, 4}, {79, 2},   {77, 2},          // F
        {79, 3}, {83, 1},   {86, 4},          // G
        {83, 4}, {79, 2},   {76, 2},          // Em
        {76, 6}, {REST, 2},                   // Am
        {81, 2}, {84, 2},   {81, 2}, {77, 2}, // F
        {79, 2}, {83, 2},   {86, 2}, {83, 2}, // G
        {79, 3}, {76, 1},   {79, 2}, {83, 2}, // Em
        {81, 8},                              // Am
    };
    return Song(chords, melody, 104.0, true, true, 0.58, Sine);
}

/// A fast night run: Am, G, F, E at 138 beats a minute (about 13.9 s), drums, a plucked
/// arpeggio and a triangle lead.
Samples MusicNight() {
    const std::vector<std::array<int, 3>> chords = {{57, 60, 64}, {55, 59, 62}, {53, 57, 60}, {52, 56, 59},
                                                    {57, 60, 64}, {55, 59, 62}, {53, 57, 60}, {52, 56, 59}};
    const std::vector<Note8> melody = {
        {76, 2}, {72, 1}, {76, 1},   {81, 2}, {76, 2}, // Am
        {74, 2}, {71, 2}, {67, 2},   {71, 2},          // G
        {72, 2}, {69, 2}, {65, 2},   {69, 2},          // F
        {68, 4}, {71, 2}, {REST, 2},                   // E
        {81, 1}, {79, 1}, {76, 2},   {72, 2}, {76, 2}, // Am
        {79, 2}, {74, 2}, {71, 2},   {74, 2},          // G
        {77, 2}, {72, 2}, {69, 2},   {72, 2},          // F
        {71, 3}, {68, 1}, {64, 2},   {68, 2},          // E, back to the top
    };
    return Song(chords, melody, 138.0, true, true, 0.55, Triangle);
}

/// The start screen's loop: Am, F, C, G twice at 92 beats a minute (about 20.9 s), plucked
/// chords and a sparse tune, no drums.
Samples MusicMenu() {
    const std::vector<std::array<int, 3>> chords = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62},
                                                    {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
    const std::vector<Note8> melody = {
        {76, 4}, {72, 2},   {74, 2}, // Am
        {72, 6}, {REST, 2},          // F
        {67, 2}, {72, 2},   {76, 4}, // C
        {74, 6}, {REST, 2},          // G
        {76, 3}, {77, 1},   {79, 4}, // Am
        {77, 2}, {76, 2},   {72, 4}, // F
        {71, 2}, {72, 2},   {76, 4}, // C
        {74, 8},                     // G
    };
    return Song(chords, melody, 92.0, false, true, 0.8);
}


/// A short bright tick for a money counter stepping: the game varies its pitch.
Samples CoinTick() {
    Samples s;
    AddTone(s, 0.0, 0.05, 2637.0, 0.45, 6.0, Square); // E7
    AddTone(s, 0.0, 0.05, 3951.0, 0.2, 8.0, Sine);
    return s;
}

/// A wooden crate landing: a low knock with a short burst of dull noise.
Samples CrateThud() {
    Samples s = Silence(0.2);
    Noise noise;
    double phase = 0.0, low = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        phase += (140.0 - 60.0 * std::min(1.0, t / 0.06)) / RATE;
        low += (noise.Next() - low) * 0.18;
        const double end = 1.0 - static_cast<double>(i) / s.size();
        s[i] = (0.7 * std::sin(2 * PI * phase) * std::exp(-t * 30) + 0.9 * low * std::exp(-t * 45) +
                0.2 * std::sin(2 * PI * 410 * t) * std::exp(-t * 70)) *
               end;
    }
    return s;
}

/// A pickup landing in the container: a quick rising pop.
Samples Pop() {
    Samples s;
    AddTone(s, 0.0, 0.09, 380.0, 0.55, 3.0, Sine, 1100.0);
    AddTone(s, 0.0, 0.05, 1500.0, 0.15, 6.0, Triangle, 2200.0);
    return s;
}

/// A firework burst: a boom under a noise crack, then a crackling tail.
Samples Bang() {
    Samples s = Silence(1.1);
    Noise noise;
    double low = 0.0, phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double x = noise.Next();
        low += (x - low) * 0.25;
        phase += (70.0 - 30.0 * std::min(1.0, t / 0.3)) / RATE;
        // Sparse crackles: a noise sample passes only when it is near its extremes.
        const double crackle = std::fabs(x) > 0.985 ? x : 0.0;
        const double end = 1.0 - static_cast<double>(i) / s.size();
        s[i] = (0.8 * low * std::exp(-t * 9) + 0.6 * std::sin(2 * PI * phase) * std::exp(-t * 7) +
                0.7 * crackle * std::exp(-t * 2.5) * std::min(1.0, t / 0.15)) *
               end;
    }
    return s;
}

/// One steam chuff: a burst of hissing noise with a soft body.
Samples Chuff() {
    Samples s = Silence(0.22);
    Noise noise;
    double low = 0.0, band = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double x = noise.Next();
        low += (x - low) * 0.35;
        band += (low - band) * 0.08;
        double env = std::exp(-t * 16) * (1.0 - static_cast<double>(i) / s.size());
        if (t < 0.008) env *= t / 0.008;
        s[i] = (1.1 * (low - band) + 0.9 * band) * env;
    }
    return s;
}

/// Wheels squealing on the rail, one second that loops: every partial is a whole number of
/// cycles per second and the wobble repeats each second.
Samples Screech() {
    Samples s = Silence(1.0 + LOOP_BLEND);
    Noise noise;
    double high = 0.0, last = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double wobble = 0.6 + 0.4 * std::sin(2 * PI * 3 * t);
        const double tone = 0.5 * std::sin(2 * PI * 2400 * t + 0.8 * std::sin(2 * PI * 7 * t)) +
                            0.25 * std::sin(2 * PI * 3610 * t) + 0.15 * std::sin(2 * PI * 1201 * t);
        const double x = noise.Next();
        high = 0.7 * (high + x - last);
        last = x;
        s[i] = (tone * wobble + 0.12 * high) * 0.6;
    }
    CloseLoop(s, RATE);
    return s;
}

/// The train leaving the rails: a heavy impact, metal clangs that ring out, and rumble.
Samples Crash() {
    Samples s = Silence(1.6);
    Noise noise;
    double low = 0.0, phase = 0.0;
    const double clangs[5] = {317.0, 523.0, 841.0, 1289.0, 1907.0};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        low += (noise.Next() - low) * 0.12;
        phase += (60.0 - 25.0 * std::min(1.0, t / 0.5)) / RATE;
        double metal = 0.0;
        for (int k = 0; k < 5; ++k)
            metal += std::sin(2 * PI * clangs[k] * t) * std::exp(-t * (3.0 + k * 1.5)) / (k + 1.5);
        // A second hit a quarter of a second later, as the cars pile up.
        const double t2 = t - 0.25;
        const double hit2 = t2 > 0 ? std::exp(-t2 * 10) : 0.0;
        const double end = 1.0 - static_cast<double>(i) / s.size();
        s[i] = (1.1 * low * (std::exp(-t * 5) + 0.7 * hit2) + 0.55 * std::sin(2 * PI * phase) * std::exp(-t * 3) +
                0.5 * metal) *
               end * 0.62;
    }
    return s;
}

struct Sound {
    const char* name;
    std::function<Samples()> make;
};

const std::vector<Sound>& Sounds() {
    // clang-format off
    static const std::vector<Sound> s_sounds = {
        {"Example", [] { Samples s; AddTone(s, 0, 0.2, 440.0, 0.4, 4.0, Sine); return s; }},
        {"Click", Click},
        {"Coin", Coin},
        {"ButtonNegative", Negative},
        {"Talk", Talk},
        {"NewRecord", [] { return Arpeggio({3, 7, 10, 15}, 0.09, 0.6, 0.45); }},
        {"Success", [] { return Arpeggio({-2, 3, 7, 10, 15}, 0.12, 0.9, 0.45); }},
        {"Fail", [] { return Arpeggio({-2, -5, -9, -14}, 0.2, 0.8, 0.45); }},
        {"Warning", Warning},
        {"Thump", Thump},
        {"EngineLoop", EngineLoop},
        {"MusicMain", MusicMain},
        {"MusicMenu", MusicMenu},
        {"MusicDust", MusicDust},
        {"MusicFrost", MusicFrost},
        {"MusicNight", MusicNight},
        {"CoinTick", CoinTick},
        {"CrateThud", CrateThud},
        {"Pop", Pop},
        {"Bang", Bang},
        {"Chuff", Chuff},
        {"Screech", Screech},
        {"Crash", Crash},
        {"BoxLost", BoxLost},
        {"Purchase", Purchase},
        {"Star", Star},
    };
    // clang-format on
    return s_sounds;
}

bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double v = samples[i] < -1.0 ? -1.0 : (samples[i] > 1.0 ? 1.0 : samples[i]);
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    auto u32 = [](std::ofstream& o, uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        o.write(reinterpret_cast<const char*>(b), 4);
    };
    auto u16 = [](std::ofstream& o, uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        o.write(reinterpret_cast<const char*>(b), 2);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(static_cast<long>(::getpid()));
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return false;
        o.write("RIFF", 4);
        u32(o, 36 + dataBytes);
        o.write("WAVEfmt ", 8);
        u32(o, 16);
        u16(o, 1); // PCM
        u16(o, 1); // mono
        u32(o, RATE);
        u32(o, RATE * 2);
        u16(o, 2);
        u16(o, 16);
        o.write("data", 4);
        u32(o, dataBytes);
        for (int16_t v : pcm) u16(o, static_cast<uint16_t>(v));
        if (!o) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds <output dir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const Sound& s : Sounds()) {
        const auto file = dir / (std::string(s.name) + ".wav");
        if (!WriteWav(file, s.make())) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
