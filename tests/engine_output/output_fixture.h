// Renders through the engine with the mode mix's result handed over sample by sample.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "../engine/engine_fixture.h"

using Signal = std::vector<float>;

struct Stereo {
    Signal l, r;
};

namespace sig {

inline Signal constant(int n, float v) { return Signal(size_t(n), v); }

inline Signal impulse(int n, float v = 1.0f, int at = 0) {
    Signal s(size_t(n), 0.0f);
    s[size_t(at)] = v;
    return s;
}

inline Signal sine(int n, float hz, float amplitude, float rate = 44100.0f) {
    Signal s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return s;
}

inline Signal noise(int n, float amplitude, uint32_t seed = 7) {
    Signal s(static_cast<size_t>(n));
    for (auto& v : s) {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * float(int32_t(seed)) / 2147483648.0f;
    }
    return s;
}

inline double energy(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double e = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) e += double(x[i]) * x[i];
    return e;
}

inline double peak(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) p = std::fmax(p, std::fabs(x[i]));
    return p;
}

// Amplitude-weighted time centre: the arrival time of a (possibly interpolated) impulse.
inline double arrival(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double w = 0.0, s = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) {
        w += x[i];
        s += double(x[i]) * double(i);
    }
    return w != 0.0 ? s / w : -1.0;
}

inline double correlation(const Signal& a, const Signal& b, size_t from, size_t to) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = from; i < a.size() && i < b.size() && i < to; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb + 1e-300);
}

inline bool finite(const Signal& x) {
    for (float v : x)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace sig

class OutputTest : public EngineTest {
  protected:
    // Wet volume knob for a gain of 1 (0 dB).
    static constexpr float UNITY_WET = 2.0f / 3.0f;
    static constexpr int EFFECT_SWITCHES[5] = {59, 66, 73, 80, 88};

    void SetUp() override {
        EngineTest::SetUp();
        for (int tag : EFFECT_SWITCHES) set(tag, 0.0f);
        set(1, 0.0f);
        set(2, UNITY_WET);
    }

    void set(int tag, float v) { fx->setParameter(tag, v); }
    void setOption(int tag, int option, float scale) { set(tag, (float(option) + 0.1f) / scale); }

    // Renders the main input `dry` and, one sample per call, the mode mix result `wet`.
    Stereo run(const Stereo& wet, const Stereo* dry = nullptr) {
        const size_t n = wet.l.size();
        Stereo out{Signal(n), Signal(n)};
        for (size_t i = 0; i < n; ++i) {
            fx->vocoderOutput[0] = wet.l[i];
            fx->vocoderOutput[1] = wet.r[i];
            float inL = dry ? dry->l[i] : 0.0f, inR = dry ? dry->r[i] : 0.0f;
            render(&inL, &inR, &out.l[i], &out.r[i], 1);
        }
        return out;
    }

    Stereo runWet(const Signal& l, const Signal& r) { return run({l, r}); }
    Stereo runWet(const Signal& both) { return run({both, both}); }

    Stereo runDry(const Signal& l, const Signal& r) {
        Stereo out{Signal(l.size()), Signal(l.size())};
        render(l.data(), r.data(), out.l.data(), out.r.data(), int(l.size()));
        return out;
    }
};
