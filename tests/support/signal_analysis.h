// Test signals and their analysis: sines, deterministic white noise, tone power and band energy.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace signal_analysis {

constexpr double PI = 3.14159265358979323846;

// A sine of the given frequency and amplitude.
inline std::vector<float> sine(int frames, double frequency, double sampleRate, double amplitude = 1.0,
                               double phase = 0.0) {
    std::vector<float> s(size_t(frames > 0 ? frames : 0));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(amplitude * std::sin(2.0 * PI * frequency * double(i) / sampleRate + phase));
    return s;
}

// Uniform white noise in -amplitude..amplitude from a fixed seed (the same sequence on every run).
inline std::vector<float> whiteNoise(int frames, double amplitude = 1.0, uint32_t seed = 12345) {
    std::vector<float> s(size_t(frames > 0 ? frames : 0));
    uint32_t x = seed;
    for (float& v : s) {
        x = x * 1664525u + 1013904223u;
        v = float(amplitude * (double(x >> 8) / double(1u << 24) * 2.0 - 1.0));
    }
    return s;
}

// Mean square of samples [from, to).
inline double meanSquare(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    if (to > s.size()) to = s.size();
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * double(s[i]);
    return sum / double(to - from);
}

inline double rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    return std::sqrt(meanSquare(s, from, to));
}

inline float peakAbs(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    if (to > s.size()) to = s.size();
    float p = 0.0f;
    for (size_t i = from; i < to; ++i) p = std::fabs(s[i]) > p ? std::fabs(s[i]) : p;
    return p;
}

// Power of one frequency over samples [from, to) (Goertzel); a sine of amplitude A gives about A^2 / 2.
inline double tonePower(const std::vector<float>& s, double frequency, double sampleRate, size_t from = 0,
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
// samples [from, to) after running the filter from the start.
inline double bandEnergy(const std::vector<float>& s, double centre, double sampleRate, double q = 20.0,
                         size_t from = 0, size_t to = SIZE_MAX) {
    if (to > s.size()) to = s.size();
    if (from >= to) return 0.0;
    const double w = 2.0 * PI * centre / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, sum = 0.0;
    for (size_t i = 0; i < to; ++i) {
        const double x = s[i];
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (i >= from) sum += y * y;
    }
    return sum / double(to - from);
}

// Short-window RMS levels: one value per window of `window` samples.
inline std::vector<double> envelope(const std::vector<float>& s, size_t window) {
    std::vector<double> e;
    for (size_t i = 0; i + window <= s.size(); i += window) e.push_back(rms(s, i, i + window));
    return e;
}

// Index of the largest value.
inline size_t argMax(const std::vector<double>& v) {
    size_t best = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] > v[best]) best = i;
    return best;
}

}  // namespace signal_analysis
