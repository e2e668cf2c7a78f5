// Synthesises the game's sounds as WAV files (mono, 16-bit, 44,100 Hz) into the folder given on
// the command line. Run by the build; nothing it writes is kept in git. Every sound is made
// from sines, simple waves and seeded noise, so each build writes the same bytes.
//
//   gen_sounds <output dir>
//
// Files are written to a temporary name and renamed into place, so a game or test reading the
// folder while another build regenerates it never sees half a file.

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
        double env = std::exp(-decay * t) * (1.0 - t);  // forced to zero at the end: no click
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
    AddTone(s, 0.0, 0.08, Note(14), 0.5, 2.0, Square);   // B5
    AddTone(s, 0.07, 0.30, Note(19), 0.5, 4.0, Square);  // E6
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

Samples Warning() {
    Samples s;
    AddTone(s, 0.0, 0.14, 880.0, 0.45, 0.5, Square);
    AddTone(s, 0.2, 0.14, 880.0, 0.45, 0.5, Square);
    return s;
}

/// One second of a diesel hum with eight chuffs: every frequency is a whole number of cycles
/// per second, so the clip loops without a seam.
Samples EngineLoop() {
    Samples s = Silence(1.0);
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
    // The smoothed noise does not wrap by itself: blend the last 10 ms into the first.
    const size_t blend = RATE / 100;
    for (size_t i = 0; i < blend; ++i) {
        const double w = static_cast<double>(i) / blend;
        s[s.size() - blend + i] = s[s.size() - blend + i] * (1.0 - w) + s[i] * w;
    }
    return s;
}

/// A looping tune: `bars` of four beats at `bpm`, a bass note per beat and a melody per half beat.
Samples Tune(const std::vector<int>& bass, const std::vector<int>& melody, double bpm, double gain) {
    const double beat = 60.0 / bpm;
    Samples s = Silence(beat * bass.size());
    for (size_t i = 0; i < bass.size(); ++i) AddTone(s, i * beat, beat * 0.95, Note(bass[i]), gain, 2.0, Triangle);
    for (size_t i = 0; i < melody.size(); ++i)
        if (melody[i] > -100) AddTone(s, i * beat / 2, beat * 0.48, Note(melody[i]), gain * 0.6, 3.0, Pluck);
    s.resize(static_cast<size_t>(beat * bass.size() * RATE));  // exact loop length
    return s;
}

constexpr int REST = -1000;

struct Sound {
    const char* name;
    std::function<Samples()> make;
};

const std::vector<Sound>& Sounds() {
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
        {"MusicMain", [] {
             return Tune({-21, -21, -16, -16, -14, -14, -19, -19}, {3, 7, 10, 7, 12, 10, 7, 3, 5, 9, 12, 9, 10, 7, 5, REST},
                         120.0, 0.35);
         }},
        {"MusicMenu", [] { return Tune({-21, -16, -14, -19}, {3, REST, 7, REST, 5, REST, 2, REST}, 90.0, 0.3); }},
    };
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
        u16(o, 1);  // PCM
        u16(o, 1);  // mono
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
