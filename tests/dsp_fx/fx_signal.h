#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Small signal measurements for the effect tests.
namespace fxsig {

using Signal = std::vector<float>;

inline double energy(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double e = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) e += double(x[i]) * x[i];
    return e;
}

// Energy of the first difference: weights high frequencies.
inline double diffEnergy(const Signal& x, size_t from = 1, size_t to = SIZE_MAX) {
    double e = 0.0;
    for (size_t i = from < 1 ? 1 : from; i < x.size() && i < to; ++i) {
        const double d = double(x[i]) - x[i - 1];
        e += d * d;
    }
    return e;
}

// Time centre of the signal's energy, in samples.
inline double centroid(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double w = 0.0, s = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) {
        const double e = double(x[i]) * x[i];
        w += e;
        s += e * double(i);
    }
    return w > 0.0 ? s / w : -1.0;
}

// Amplitude-weighted time centre, in samples: the arrival time of a (possibly interpolated) impulse.
inline double arrival(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double w = 0.0, s = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) {
        w += x[i];
        s += double(x[i]) * double(i);
    }
    return w != 0.0 ? s / w : -1.0;
}

inline double sum(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double s = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) s += x[i];
    return s;
}

inline double peak(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) p = std::fmax(p, std::fabs(x[i]));
    return p;
}

inline double correlation(const Signal& a, const Signal& b, size_t from, size_t to) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = from; i < a.size() && i < to; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb + 1e-300);
}

// True when every sample is finite and none is subnormal.
inline bool clean(const Signal& x) {
    for (float v : x)
        if (!std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL) return false;
    return true;
}

// Deterministic white noise in -1..1.
class Noise {
  public:
    explicit Noise(uint32_t seed = 1) : state(seed) {}
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state)) / 2147483648.0f;
    }

  private:
    uint32_t state;
};

// Number of sign changes in x[from, to).
inline int zeroCrossings(const Signal& x, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < x.size() && i < to; ++i)
        if ((x[i - 1] < 0.0f) != (x[i] < 0.0f)) ++n;
    return n;
}

} // namespace fxsig
