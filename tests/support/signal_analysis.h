// Test signals and their analysis: steady levels, impulses, sines, deterministic white noise; energy, level,
// peak, time centres, gains, correlation, tone power and band energy.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace signal_analysis {

constexpr double PI = 3.14159265358979323846;

using Signal = std::vector<float>;

struct Stereo {
    Signal left, right;
};

// --- Generators
// ---------------------------------------------------------------------------------------------

inline Signal constant(int frames, float value) {
    return Signal(size_t(frames > 0 ? frames : 0), value);
}

// Silence with one sample of `value` at `at`.
inline Signal impulse(int frames, float value = 1.0f, int at = 0) {
    Signal s(size_t(frames > 0 ? frames : 0), 0.0f);
    if (at >= 0 && size_t(at) < s.size()) s[size_t(at)] = value;
    return s;
}

// A sine of the given frequency and amplitude.
inline Signal sine(int frames, double frequency, double sampleRate, double amplitude = 1.0,
                   double phase = 0.0) {
    Signal s(size_t(frames > 0 ? frames : 0));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(amplitude * std::sin(2.0 * PI * frequency * double(i) / sampleRate + phase));
    return s;
}

// Uniform white noise in -1..1 from a seed, one sample at a time (the same sequence on every run).
class Noise {
  public:
    explicit Noise(uint32_t seed = 12345) : state(seed) {}
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(double(state >> 8) / double(1u << 24) * 2.0 - 1.0);
    }

  private:
    uint32_t state;
};

// Uniform white noise in -amplitude..amplitude from a fixed seed.
inline Signal whiteNoise(int frames, double amplitude = 1.0, uint32_t seed = 12345) {
    Signal s(size_t(frames > 0 ? frames : 0));
    Noise noise(seed);
    for (float& v : s)
        v = float(amplitude * double(noise.next()));
    return s;
}

// --- Analysis over samples [from, to) ----------------------------------------------------------------------

// Sum of squares.
inline double energy(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    double e = 0.0;
    for (size_t i = from; i < s.size() && i < to; ++i)
        e += double(s[i]) * double(s[i]);
    return e;
}

inline double meanSquare(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    if (to > s.size()) to = s.size();
    if (from >= to) return 0.0;
    return energy(s, from, to) / double(to - from);
}

inline double rms(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    return std::sqrt(meanSquare(s, from, to));
}

inline float peakAbs(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (size_t i = from; i < s.size() && i < to; ++i)
        p = std::fabs(s[i]) > p ? std::fabs(s[i]) : p;
    return p;
}

inline double sum(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    double total = 0.0;
    for (size_t i = from; i < s.size() && i < to; ++i)
        total += s[i];
    return total;
}

// Energy of the first difference: weights high frequencies.
inline double diffEnergy(const Signal& s, size_t from = 1, size_t to = SIZE_MAX) {
    double e = 0.0;
    for (size_t i = from < 1 ? 1 : from; i < s.size() && i < to; ++i) {
        const double d = double(s[i]) - s[i - 1];
        e += d * d;
    }
    return e;
}

// Energy-weighted time centre, in samples: where a burst (or its delayed copy) sits; -1 for silence.
inline double centroid(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    double w = 0.0, t = 0.0;
    for (size_t i = from; i < s.size() && i < to; ++i) {
        const double e = double(s[i]) * s[i];
        w += e;
        t += e * double(i);
    }
    return w > 0.0 ? t / w : -1.0;
}

// Amplitude-weighted time centre, in samples: the arrival time of a (possibly interpolated) impulse.
inline double arrival(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    double w = 0.0, t = 0.0;
    for (size_t i = from; i < s.size() && i < to; ++i) {
        w += s[i];
        t += double(s[i]) * double(i);
    }
    return w != 0.0 ? t / w : -1.0;
}

// Least-squares gain g of y[i] = g x[i - lag] over i in [from, to).
inline double lagGain(const Signal& y, const Signal& x, size_t lag, size_t from, size_t to) {
    double xy = 0.0, xx = 0.0;
    for (size_t i = std::max(from, lag); i < y.size() && i - lag < x.size() && i < to; ++i) {
        xy += double(y[i]) * x[i - lag];
        xx += double(x[i - lag]) * x[i - lag];
    }
    return xx > 0.0 ? xy / xx : 0.0;
}

// Normalised correlation of a and b.
inline double correlation(const Signal& a, const Signal& b, size_t from, size_t to) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = from; i < a.size() && i < b.size() && i < to; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb + 1e-300);
}

// Number of sign changes.
inline int zeroCrossings(const Signal& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < s.size() && i < to; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    return n;
}

inline bool allFinite(const Signal& s) {
    return std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); });
}

// True when every sample is finite and none is subnormal.
inline bool clean(const Signal& s) {
    return std::all_of(s.begin(), s.end(),
                       [](float v) { return std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL; });
}

// Power of one frequency (Goertzel); a sine of amplitude A gives about A^2 / 2.
inline double tonePower(const Signal& s, double frequency, double sampleRate, size_t from = 0,
                        size_t to = SIZE_MAX) {
    if (to > s.size()) to = s.size();
    if (from >= to) return 0.0;
    const double w = 2.0 * PI * frequency / sampleRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = double(s[i]) + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = double(to - from);
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * power / (n * n);
}

// Mean square of the signal through a band-pass (0 dB at the centre, given Q), measured over
// [from, to) after running the filter from the start.
inline double bandEnergy(const Signal& s, double centre, double sampleRate, double q = 20.0, size_t from = 0,
                         size_t to = SIZE_MAX) {
    if (to > s.size()) to = s.size();
    if (from >= to) return 0.0;
    const double w = 2.0 * PI * centre / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, total = 0.0;
    for (size_t i = 0; i < to; ++i) {
        const double x = s[i];
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (i >= from) total += y * y;
    }
    return total / double(to - from);
}

// Short-window RMS levels: one value per window of `window` samples.
inline std::vector<double> envelope(const Signal& s, size_t window) {
    std::vector<double> e;
    for (size_t i = 0; i + window <= s.size(); i += window)
        e.push_back(rms(s, i, i + window));
    return e;
}

// Index of the largest value.
inline size_t argMax(const std::vector<double>& v) {
    size_t best = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] > v[best]) best = i;
    return best;
}

} // namespace signal_analysis
