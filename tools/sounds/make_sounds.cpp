// Synthesises the game's music loops and sound effects as 16-bit PCM mono 22050 Hz WAV files.
//
//   make_sounds [OUT_DIR]        (default: assets/audio)
//
// Output is deterministic: every noise source starts from a fixed seed and nothing reads the
// clock, so rebuilding yields byte-identical files. The two music loops are mixed into a
// circular buffer (a note ringing past the end continues at the start), which makes them loop
// without a seam or click.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

Buffer Silence(double seconds) {
    return Buffer(static_cast<size_t>(seconds * kRate + 0.5), 0.0f);
}

double Seconds(size_t i) {
    return static_cast<double>(i) / kRate;
}

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// xorshift32: small, fast and the same on every platform.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483648.0 - 1.0);
    }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    uint32_t state_;
};

// Oscillators take a phase in cycles; the edged ones also take the phase step per sample,
// `dt` (frequency / rate), and smooth their jumps with a polynomial band-limited step so
// high notes do not alias into harsh noise at this low sample rate.
double Sine(double ph) {
    return std::sin(2.0 * kPi * ph);
}
double Tri(double ph) {
    const double f = ph - std::floor(ph);
    return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
}
double PolyBlep(double f, double dt) {
    if (f < dt) {
        f /= dt;
        return f + f - f * f - 1.0;
    }
    if (f > 1.0 - dt) {
        f = (f - 1.0) / dt;
        return f * f + f + f + 1.0;
    }
    return 0.0;
}
double Saw(double ph, double dt) {
    const double f = ph - std::floor(ph);
    return 2.0 * f - 1.0 - PolyBlep(f, dt);
}
// Pulse with the given duty cycle, shifted to have no DC offset.
double Square(double ph, double dt, double duty = 0.5) {
    const double f = ph - std::floor(ph);
    double v = f < duty ? 1.0 : -1.0;
    v += PolyBlep(f, dt);
    const double g = f - duty + (f < duty ? 1.0 : 0.0);
    v -= PolyBlep(g, dt);
    return v - (2.0 * duty - 1.0);
}
double Step(double freq) {
    return freq / kRate;
}

// Linear attack, exponential-ish decay to `sustain`, linear release over the last `release`
// seconds of a note of length `len`. Zero outside [0, len].
double Adsr(double t, double len, double attack, double decay, double sustain, double release) {
    if (t < 0.0 || t >= len) return 0.0;
    double level;
    if (t < attack) {
        level = t / attack;
    } else {
        const double k = decay > 0.0 ? std::exp(-(t - attack) / decay) : 0.0;
        level = sustain + (1.0 - sustain) * k;
    }
    const double untilEnd = len - t;
    if (untilEnd < release) level *= untilEnd / release;
    return level;
}

// Percussive envelope: short attack, exponential decay with time constant `decay`, and a
// short fade at the end of the buffer so nothing is cut off with a click.
double Perc(double t, double len, double attack, double decay) {
    return Adsr(t, len, attack, decay, 0.0, std::min(0.01, len * 0.5));
}

// One-pole filters; `cutoff` in Hz.
class OnePole {
public:
    explicit OnePole(double cutoff) { SetCutoff(cutoff); }
    void SetCutoff(double cutoff) { a_ = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate); }
    double Low(double x) { return z_ += a_ * (x - z_); }
    double High(double x) { return x - Low(x); }

private:
    double a_ = 0.0;
    double z_ = 0.0;
};

// Adds `src` scaled by `gain` into `dst` from sample `at`. With `wrap`, samples that run past
// the end continue at the start (loops); otherwise they are dropped.
void MixInto(Buffer& dst, const Buffer& src, size_t at, double gain, bool wrap = false) {
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = at + i;
        if (j >= dst.size()) {
            if (!wrap) break;
            j %= dst.size();
        }
        dst[j] += static_cast<float>(src[i] * gain);
    }
}

void MixAt(Buffer& dst, const Buffer& src, double seconds, double gain, bool wrap = false) {
    MixInto(dst, src, static_cast<size_t>(seconds * kRate + 0.5), gain, wrap);
}

// Scales the buffer so its peak sits at `peak` (0..1).
void Normalize(Buffer& b, double peak) {
    float m = 0.0f;
    for (float s : b) m = std::max(m, std::fabs(s));
    if (m <= 0.0f) return;
    const float k = static_cast<float>(peak / m);
    for (float& s : b) s *= k;
}

// Renders `len` seconds of `fn(t, i)`.
Buffer Render(double len, const std::function<double(double, size_t)>& fn) {
    Buffer b = Silence(len);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(fn(Seconds(i), i));
    return b;
}

// A tone whose frequency glides exponentially from `f0` to `f1` over its length.
Buffer Glide(double f0, double f1, double len, double (*wave)(double), double attack,
             double decay) {
    double ph = 0.0;
    return Render(len, [&](double t, size_t) {
        const double f = f0 * std::pow(f1 / f0, t / len);
        ph += f / kRate;
        return wave(ph) * Perc(t, len, attack, decay);
    });
}

// Soft bell-like pluck: sine with a little second and third harmonic.
Buffer Pluck(double freq, double len, double decay = 0.35) {
    return Render(len, [&](double t, size_t) {
        const double ph = freq * t;
        const double tone = Sine(ph) + 0.3 * Sine(2.0 * ph) * std::exp(-t * 6.0) +
                            0.12 * Sine(3.0 * ph) * std::exp(-t * 10.0);
        return tone * Perc(t, len, 0.004, decay);
    });
}

// Warm pad: three detuned triangles, slow attack and release, low-passed.
Buffer Pad(double freq, double len) {
    OnePole lp(1400.0);
    return Render(len, [&](double t, size_t) {
        const double v = Tri(freq * t) + Tri(freq * 1.004 * t + 0.3) + Tri(freq * 0.996 * t + 0.6);
        return lp.Low(v / 3.0) * Adsr(t, len, 0.35, 0.8, 0.75, 0.45);
    });
}

// Round bass: triangle plus a sine an octave below.
Buffer SoftBass(double freq, double len) {
    return Render(len, [&](double t, size_t) {
        const double v = 0.7 * Tri(freq * t) + 0.5 * Sine(freq * 0.5 * t);
        return v * Adsr(t, len, 0.01, 0.5, 0.6, 0.08);
    });
}

// Driving bass: low-passed pulse with a plucky filter.
Buffer PulseBass(double freq, double len) {
    OnePole lp(900.0);
    return Render(len, [&](double t, size_t) {
        lp.SetCutoff(300.0 + 1500.0 * std::exp(-t * 18.0));
        const double v = lp.Low(Square(freq * t, Step(freq), 0.35)) + 0.4 * Sine(freq * t);
        return v * Adsr(t, len, 0.003, 0.12, 0.55, 0.02);
    });
}

// Bright lead: saw through an enveloped low-pass.
Buffer Lead(double freq, double len) {
    OnePole lp(2000.0);
    return Render(len, [&](double t, size_t) {
        lp.SetCutoff(700.0 + 3000.0 * std::exp(-t * 10.0));
        const double v =
            0.6 * Saw(freq * t, Step(freq)) + 0.4 * Saw(freq * 1.006 * t + 0.25, Step(freq));
        return lp.Low(v) * Adsr(t, len, 0.005, 0.15, 0.45, 0.03);
    });
}

Buffer Kick(double len = 0.28) {
    double ph = 0.0;
    return Render(len, [&](double t, size_t) {
        const double f = 45.0 + 110.0 * std::exp(-t * 30.0);
        ph += f / kRate;
        const double click = t < 0.004 ? (1.0 - t / 0.004) * 0.6 : 0.0;
        return (Sine(ph) + click) * Perc(t, len, 0.001, 0.12);
    });
}

Buffer Snare(uint32_t seed, double len = 0.2) {
    Noise n(seed);
    OnePole hp(1200.0);
    return Render(len, [&](double t, size_t) {
        const double noise = hp.High(n.Next()) * Perc(t, len, 0.001, 0.06);
        const double body = Sine(190.0 * t) * Perc(t, len, 0.001, 0.04);
        return 0.8 * noise + 0.6 * body;
    });
}

Buffer Hat(uint32_t seed, double len = 0.06) {
    Noise n(seed);
    OnePole hp1(6000.0);
    OnePole hp2(6000.0);
    return Render(len, [&](double t, size_t) {
        return hp2.High(hp1.High(n.Next())) * Perc(t, len, 0.0005, 0.015);
    });
}

// Filtered noise burst whose band sweeps from `f0` to `f1` Hz.
Buffer NoiseSweep(uint32_t seed, double f0, double f1, double len, double attack, double decay) {
    Noise n(seed);
    OnePole lp(f0);
    OnePole hp(f0 * 0.4);
    return Render(len, [&](double t, size_t) {
        const double f = f0 * std::pow(f1 / f0, t / len);
        lp.SetCutoff(f);
        hp.SetCutoff(f * 0.4);
        return hp.High(lp.Low(n.Next())) * 2.0 * Perc(t, len, attack, decay);
    });
}

// Inharmonic metallic ring (anvil, blade clash).
Buffer Clang(double base, double len, double decay) {
    static constexpr double kRatios[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double kGains[] = {1.0, 0.6, 0.35, 0.2};
    return Render(len, [&](double t, size_t) {
        double v = 0.0;
        for (int k = 0; k < 4; ++k) {
            v += kGains[k] * Sine(base * kRatios[k] * t) * std::exp(-t * (1.0 + k) / decay);
        }
        return v * Perc(t, len, 0.0008, 10.0);
    });
}

// Chime: bright sine pair (fundamental and a slightly sharp octave).
Buffer Chime(double freq, double len, double decay = 0.25) {
    return Render(len, [&](double t, size_t) {
        return (Sine(freq * t) + 0.35 * Sine(freq * 2.01 * t) * std::exp(-t * 8.0)) *
               Perc(t, len, 0.002, decay);
    });
}

// Square blip, for arcade-style pickups.
Buffer Blip(double freq, double len, double duty = 0.5) {
    OnePole lp(5000.0);
    return Render(len, [&](double t, size_t) {
        return lp.Low(Square(freq * t, Step(freq), duty)) * Adsr(t, len, 0.002, 0.08, 0.5, 0.03);
    });
}

// Calm loop: 4 bars of 4/4 at 120 beats per minute (8 s), I-vi-IV-V in F major.
Buffer MainTheme() {
    constexpr double kBeat = 0.5;
    Buffer out = Silence(16 * kBeat);
    // Chord roots and the notes of each chord (MIDI).
    const int roots[4] = {41, 38, 46, 48};  // F2 D2 Bb2 C3
    const int chords[4][3] = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    for (int bar = 0; bar < 4; ++bar) {
        const double start = bar * 4 * kBeat;
        for (int k = 0; k < 3; ++k) {
            MixAt(out, Pad(Midi(chords[bar][k] - 12), 4 * kBeat + 0.4), start, 0.16, true);
        }
        MixAt(out, SoftBass(Midi(roots[bar]), 1.9 * kBeat), start, 0.5, true);
        MixAt(out, SoftBass(Midi(roots[bar] + 7), 1.9 * kBeat), start + 2 * kBeat, 0.4, true);
        // Gentle arpeggio in eighths: up the chord and back.
        static constexpr int kPattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const int note = chords[bar][kPattern[e]] + (e == 2 || e == 6 ? 12 : 0);
            const double gain = e % 2 == 0 ? 0.22 : 0.15;
            MixAt(out, Pluck(Midi(note), 0.9, 0.3), start + e * kBeat / 2, gain, true);
        }
    }
    // A small melody on top, one phrase across the loop.
    const struct {
        double beat;
        int note;
        double len;
    } melody[] = {{0, 77, 1.5},   {1.5, 76, 0.5}, {2, 72, 2},      {4, 74, 1.5},
                  {5.5, 72, 0.5}, {6, 69, 2},     {8, 70, 1},      {9, 72, 1},
                  {10, 74, 2},    {12, 72, 1.5},  {13.5, 70, 0.5}, {14, 67, 2}};
    for (const auto& m : melody) {
        MixAt(out, Chime(Midi(m.note), m.len * kBeat + 0.6, 0.45), m.beat * kBeat, 0.2, true);
    }
    Normalize(out, 0.7);
    return out;
}

// Driving loop: 4 bars of 4/4 at 160 beats per minute (6 s), i-VI-VII-V in A minor.
Buffer CombatTheme() {
    constexpr double kBeat = 60.0 / 160.0;
    Buffer out = Silence(16 * kBeat);
    const int roots[4] = {45, 41, 43, 40};  // A2 F2 G2 E2
    const int chords[4][3] = {{69, 72, 76}, {65, 69, 72}, {67, 71, 74}, {64, 68, 71}};
    uint32_t seed = 1000;
    for (int bar = 0; bar < 4; ++bar) {
        const double start = bar * 4 * kBeat;
        for (int b = 0; b < 4; ++b) {
            MixAt(out, Kick(), start + b * kBeat, 0.9, true);
            if (b % 2 == 1) MixAt(out, Snare(++seed), start + b * kBeat, 0.55, true);
        }
        for (int e = 0; e < 8; ++e) {
            const double at = start + e * kBeat / 2;
            MixAt(out, Hat(++seed), at, e % 2 == 0 ? 0.25 : 0.4, true);
            const int octave = e % 4 == 3 ? 12 : 0;
            MixAt(out, PulseBass(Midi(roots[bar] + octave), kBeat / 2 * 0.9), at, 0.45, true);
        }
        // Stabbing lead: a syncopated figure over the chord.
        static constexpr double kHits[] = {0, 0.75, 1.5, 2.5, 3, 3.5};
        static constexpr int kVoice[] = {2, 1, 2, 0, 1, 2};
        for (int h = 0; h < 6; ++h) {
            const int note = chords[bar][kVoice[h]];
            MixAt(out, Lead(Midi(note), kBeat * 0.45), start + kHits[h] * kBeat, 0.2, true);
            MixAt(out, Lead(Midi(note - 12), kBeat * 0.45), start + kHits[h] * kBeat, 0.1, true);
        }
    }
    Normalize(out, 0.75);
    return out;
}

Buffer EndSting() {
    Buffer out = Silence(1.6);
    const int notes[] = {67, 63, 60, 55};
    const double at[] = {0.0, 0.18, 0.36, 0.6};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 1.0 : 0.3;
        OnePole lp(2500.0);
        Buffer tone = Render(len, [&](double t, size_t) {
            const double f = Midi(notes[i]) * (i == 3 ? (1.0 - 0.04 * t) : 1.0);
            const double vib = 1.0 + (i == 3 ? 0.01 * Sine(5.5 * t) : 0.0);
            return lp.Low(0.6 * Square(f * vib * t, Step(f)) + 0.4 * Tri(f * 0.5 * t)) *
                   Adsr(t, len, 0.005, 0.3, 0.6, i == 3 ? 0.5 : 0.05);
        });
        MixAt(out, tone, at[i], 0.5);
    }
    MixAt(out, Glide(110.0, 40.0, 1.0, Sine, 0.01, 0.4), 0.6, 0.6);
    Normalize(out, 0.85);
    return out;
}

Buffer Attack1() {  // quick swish and a soft thud
    Buffer out = Silence(0.3);
    MixAt(out, NoiseSweep(11, 5000.0, 900.0, 0.18, 0.03, 0.06), 0.0, 0.8);
    MixAt(out, Glide(220.0, 70.0, 0.12, Sine, 0.001, 0.04), 0.07, 0.9);
    Normalize(out, 0.85);
    return out;
}

Buffer Attack2() {  // blade strike with a metallic ring
    Buffer out = Silence(0.4);
    MixAt(out, NoiseSweep(22, 7000.0, 2000.0, 0.08, 0.002, 0.02), 0.0, 0.7);
    MixAt(out, Clang(620.0, 0.38, 0.12), 0.004, 0.45);
    MixAt(out, Glide(180.0, 80.0, 0.1, Sine, 0.001, 0.03), 0.0, 0.6);
    Normalize(out, 0.85);
    return out;
}

Buffer Attack3() {  // heavy chop: deep whump and a crack
    Buffer out = Silence(0.38);
    MixAt(out, NoiseSweep(33, 2500.0, 400.0, 0.14, 0.015, 0.05), 0.0, 0.6);
    MixAt(out, Glide(160.0, 45.0, 0.3, Sine, 0.001, 0.09), 0.05, 1.0);
    MixAt(out, NoiseSweep(34, 9000.0, 6000.0, 0.03, 0.0005, 0.008), 0.05, 0.6);
    Normalize(out, 0.9);
    return out;
}

Buffer Click() {
    Buffer out = Silence(0.06);
    MixAt(out,
          Render(0.05,
                 [](double t, size_t) { return Sine(1500.0 * t) * Perc(t, 0.05, 0.0005, 0.008); }),
          0.0, 0.8);
    MixAt(out, NoiseSweep(44, 8000.0, 8000.0, 0.01, 0.0002, 0.002), 0.0, 0.3);
    Normalize(out, 0.7);
    return out;
}

Buffer Coin() {
    Buffer out = Silence(0.42);
    MixAt(out, Blip(Midi(83), 0.07, 0.5), 0.0, 0.5);  // B5
    MixAt(out,
          Render(0.34,
                 [](double t, size_t) {
                     return Square(Midi(88) * t, Step(Midi(88))) *
                            Perc(t, 0.34, 0.002, 0.12);  // E6
                 }),
          0.06, 0.45);
    MixAt(out, Chime(Midi(100), 0.3, 0.08), 0.06, 0.15);
    Normalize(out, 0.75);
    return out;
}

Buffer TrapZap() {
    Buffer out = Silence(0.6);
    Noise n(55);
    OnePole lp(3500.0);
    double ph = 0.0;
    MixAt(out,
          Render(0.55,
                 [&](double t, size_t) {
                     const double f = 420.0 * std::pow(0.35, t / 0.55) *
                                      (1.0 + 0.3 * Square(38.0 * t, Step(38.0)));
                     ph += f / kRate;
                     const double crackle = n.Next() * (n.Range(0.0, 1.0) > 0.9 ? 1.0 : 0.15);
                     return lp.Low(0.7 * Saw(ph, Step(f)) + 0.35 * crackle) *
                            Adsr(t, 0.55, 0.003, 0.25, 0.3, 0.1);
                 }),
          0.0, 1.0);
    MixAt(out, NoiseSweep(56, 9000.0, 3000.0, 0.06, 0.0005, 0.02), 0.0, 0.6);
    Normalize(out, 0.85);
    return out;
}

Buffer PoisonBubble() {
    Buffer out = Silence(0.95);
    // A sickly detuned drone under a run of rising bubbles.
    OnePole lp(900.0);
    MixAt(out,
          Render(0.9,
                 [&](double t, size_t) {
                     const double v = Saw(Midi(45) * t, Step(Midi(45))) +
                                      Saw(Midi(46.4) * t + 0.5, Step(Midi(46.4)));
                     return lp.Low(v * 0.5) * Adsr(t, 0.9, 0.05, 0.4, 0.5, 0.3);
                 }),
          0.0, 0.35);
    Noise n(66);
    for (int i = 0; i < 7; ++i) {
        const double at = 0.04 + i * 0.11 + n.Range(-0.02, 0.02);
        const double f = n.Range(300.0, 650.0);
        MixAt(out, Glide(f, f * 2.2, 0.08, Sine, 0.004, 0.03), at, 0.55);
    }
    Normalize(out, 0.8);
    return out;
}

Buffer Combo() {
    Buffer out = Silence(0.62);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        MixAt(out, Blip(Midi(notes[i]), i == 3 ? 0.3 : 0.09, 0.25), i * 0.07, 0.35);
        MixAt(out, Chime(Midi(notes[i] + 12), 0.3, 0.1), i * 0.07, 0.2);
    }
    Normalize(out, 0.8);
    return out;
}

Buffer Kill() {
    Buffer out = Silence(0.75);
    MixAt(out, NoiseSweep(77, 3000.0, 200.0, 0.5, 0.003, 0.14), 0.0, 0.8);
    MixAt(out, Glide(140.0, 35.0, 0.45, Sine, 0.002, 0.15), 0.0, 1.0);
    const int sparkle[] = {88, 91, 95};
    for (int i = 0; i < 3; ++i)
        MixAt(out, Chime(Midi(sparkle[i]), 0.25, 0.07), 0.12 + i * 0.06, 0.18);
    Normalize(out, 0.9);
    return out;
}

Buffer ForgeSuccess() {
    Buffer out = Silence(1.4);
    MixAt(out, Clang(880.0, 0.9, 0.25), 0.0, 0.5);
    MixAt(out, NoiseSweep(88, 8000.0, 3000.0, 0.05, 0.0005, 0.015), 0.0, 0.5);
    // Bright fanfare: C major arpeggio ending on a held chord.
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) MixAt(out, Lead(Midi(notes[i]), 0.16), 0.18 + i * 0.1, 0.35);
    for (int n : {72, 76, 79, 84}) MixAt(out, Lead(Midi(n), 0.75), 0.5, 0.22);
    for (int i = 0; i < 5; ++i)
        MixAt(out, Chime(Midi(96 + 2 * i), 0.35, 0.1), 0.5 + i * 0.07, 0.12);
    Normalize(out, 0.88);
    return out;
}

Buffer ForgeFail() {
    Buffer out = Silence(1.2);
    MixAt(out, Clang(520.0, 0.6, 0.12), 0.0, 0.5);
    MixAt(out, NoiseSweep(99, 5000.0, 1500.0, 0.06, 0.0005, 0.02), 0.0, 0.5);
    // Two sagging notes: "wah-wah".
    const double starts[] = {0.25, 0.6};
    const int notes[] = {62, 58};
    for (int i = 0; i < 2; ++i) {
        OnePole lp(600.0);
        const double len = i == 0 ? 0.32 : 0.55;
        MixAt(out,
              Render(len,
                     [&](double t, size_t) {
                         lp.SetCutoff(300.0 + 1400.0 * std::sin(kPi * std::min(1.0, t / len)));
                         const double f = Midi(notes[i]) * (1.0 - 0.05 * t / len);
                         return lp.Low(Saw(f * t, Step(f)) + Saw(f * 1.01 * t, Step(f))) *
                                Adsr(t, len, 0.02, 0.3, 0.7, 0.1);
                     }),
              starts[i], 0.5);
    }
    Normalize(out, 0.85);
    return out;
}

Buffer Reward() {
    Buffer out = Silence(1.5);
    // Rising glissando of chimes into a sparkling major chord.
    for (int i = 0; i < 10; ++i) {
        static constexpr int kScale[] = {0, 2, 4, 7, 9};
        const int note = 72 + kScale[i % 5] + 12 * (i / 5);
        MixAt(out, Chime(Midi(note), 0.4, 0.12), i * 0.045, 0.22);
    }
    for (int n : {72, 76, 79, 84}) MixAt(out, Pad(Midi(n), 1.0), 0.45, 0.3);
    for (int n : {84, 88, 91}) MixAt(out, Chime(Midi(n), 0.9, 0.35), 0.45, 0.25);
    Noise sparkle(111);
    for (int i = 0; i < 8; ++i) {
        MixAt(out, Chime(sparkle.Range(2500.0, 4200.0), 0.15, 0.04), 0.5 + i * 0.09, 0.1);
    }
    Normalize(out, 0.85);
    return out;
}

void PutLe(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const Buffer& samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);         // fmt chunk size
    PutLe(out, 1, 2);          // PCM
    PutLe(out, 1, 2);          // mono
    PutLe(out, kRate, 4);      // sample rate
    PutLe(out, kRate * 2, 4);  // byte rate
    PutLe(out, 2, 2);          // block align
    PutLe(out, 16, 2);         // bits per sample
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (float s : samples) {
        const double clamped = std::clamp(static_cast<double>(s), -1.0, 1.0);
        const auto v = static_cast<int16_t>(std::lround(clamped * 32767.0));
        PutLe(out, static_cast<uint16_t>(v), 2);
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/audio";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    const struct {
        const char* name;
        Buffer (*make)();
    } sounds[] = {
        {"bg_main", MainTheme},
        {"bg_combat", CombatTheme},
        {"sfx_end", EndSting},
        {"sfx_attack_1", Attack1},
        {"sfx_attack_2", Attack2},
        {"sfx_attack_3", Attack3},
        {"sfx_click", Click},
        {"sfx_coin", Coin},
        {"sfx_trap", TrapZap},
        {"sfx_poison", PoisonBubble},
        {"sfx_combo", Combo},
        {"sfx_kill", Kill},
        {"sfx_forge_success", ForgeSuccess},
        {"sfx_forge_fail", ForgeFail},
        {"sfx_reward", Reward},
    };
    int failures = 0;
    for (const auto& s : sounds) {
        const Buffer b = s.make();
        const auto path = dir / (std::string(s.name) + ".wav");
        if (!WriteWav(path, b)) {
            std::fprintf(stderr, "%s: cannot write\n", path.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%-20s %6.2f s\n", s.name, Seconds(b.size()));
    }
    return failures == 0 ? 0 : 1;
}
