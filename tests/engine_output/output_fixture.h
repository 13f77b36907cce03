// Renders through the engine with the mode mix's result handed over sample by sample.
#pragma once

#include <algorithm>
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

// Energy-weighted time centre: where a burst (or its delayed copy) sits.
inline double arrival(const Signal& x, size_t from = 0, size_t to = SIZE_MAX) {
    double w = 0.0, s = 0.0;
    for (size_t i = from; i < x.size() && i < to; ++i) {
        const double e = double(x[i]) * x[i];
        w += e;
        s += e * double(i);
    }
    return w != 0.0 ? s / w : -1.0;
}

// Least-squares gain g of y[i] = g x[i - lag] over i in [from, to).
inline double lagGain(const Signal& y, const Signal& x, size_t lag, size_t from, size_t to) {
    double xy = 0.0, xx = 0.0;
    for (size_t i = std::max(from, lag); i < y.size() && i < to; ++i) {
        xy += double(y[i]) * x[i - lag];
        xx += double(x[i - lag]) * x[i - lag];
    }
    return xx > 0.0 ? xy / xx : 0.0;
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

// The wet path is the real one: "Vocoder Input Carrier" vocodes the side chain (the test signal) with a
// steady noise on the main input, through 16 wide bands of 0.9 to 3.6 kHz whose followers rise at once and
// hold. Every render records the mode mix, so a test compares what leaves the output with what the mix fed in.
class OutputTest : public EngineTest {
  protected:
    // Wet volume knob for a gain of 1 (0 dB).
    static constexpr float UNITY_WET = 2.0f / 3.0f;
    static constexpr int EFFECT_SWITCHES[5] = {59, 66, 73, 80, 88};
    static constexpr int WARM_UP = 2048;  // samples of modulator alone before the first test signal

    struct Take {
        Stereo out, mix;
    };

    void SetUp() override {
        EngineTest::SetUp();
        for (int tag : EFFECT_SWITCHES) set(tag, 0.0f);
        set(1, 0.0f);
        set(2, UNITY_WET);
        setOption(TAG_VOCODER_MODE, 6, 9.99f);
        setOption(TAG_VOCODER_BANDS, 3, 9.99f);  // 16 bands
        set(TAG_LOCK_CARRIER, 0.0f);
        set(12, 0.75f);  // carrier centre 1810 Hz
        set(13, 0.0f);   // one octave either side
        set(14, 1.0f);   // widest: a side-chain impulse rings for a few ms only
        set(9, 0.0f);    // attack 1 ms
        set(10, 1.0f);   // hold 16 s
        set(11, 1.0f);   // decay 16 s
    }

    void set(int tag, float v) { fx->setParameter(tag, v); }
    void setOption(int tag, int option, float scale) { set(tag, (float(option) + 0.1f) / scale); }

    // Carrier bands over the whole audio range (20 Hz to 17.6 kHz) for tone measurements.
    void wideBands() {
        set(12, 0.5f);
        set(13, 1.0f);
    }

    // The steady modulator on the main input (the same on both sides).
    static Signal modulator(int n) { return sig::noise(n, 0.3f, 99); }

    // Renders one sample at a time with the side chain `side` and the main input `main`; the first render
    // of an engine is preceded by the warm-up.
    Take run(const Stereo& side, const Stereo& main) {
        if (fx->sampleCounter == 0) {
            const Signal m = modulator(WARM_UP), z = sig::constant(WARM_UP, 0.0f);
            renderSample({z, z}, {m, m}, nullptr);
        }
        Take t;
        renderSample(side, main, &t);
        return t;
    }

    Take runWet(const Signal& l, const Signal& r) {
        const Signal m = modulator(int(l.size()));
        return run({l, r}, {m, m});
    }
    Take runWet(const Signal& both) { return runWet(both, both); }

    Stereo runDry(const Signal& l, const Signal& r) {
        Stereo out{Signal(l.size()), Signal(l.size())};
        render(l.data(), r.data(), out.l.data(), out.r.data(), int(l.size()));
        return out;
    }

  private:
    void renderSample(const Stereo& side, const Stereo& main, Take* t) {
        const size_t n = side.l.size();
        if (t) t->out = t->mix = {Signal(n), Signal(n)};
        for (size_t i = 0; i < n; ++i) {
            float in[4] = {main.l[i], main.r[i], side.l[i], side.r[i]};
            float* ins[4] = {&in[0], &in[1], &in[2], &in[3]};
            float outL = 0.0f, outR = 0.0f;
            float* outs[2] = {&outL, &outR};
            fx->processReplacing(ins, outs, 1);
            if (!t) continue;
            t->out.l[i] = outL;
            t->out.r[i] = outR;
            t->mix.l[i] = fx->vocoderOutput[0];
            t->mix.r[i] = fx->vocoderOutput[1];
        }
    }
};
