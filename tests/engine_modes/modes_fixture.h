// The engine in one vocoder mode, rendered with a modulator on the main input and a carrier on the side
// chain; the effects are off and the wet path is at 0 dB, so the outputs carry the mode mix.
#pragma once

#include <cmath>
#include <vector>

#include "../engine/engine_fixture.h"
#include "signal_analysis.h"

namespace modes {

namespace sa = signal_analysis;

constexpr double RATE = 44100.0;
constexpr int SECOND = 44100;
constexpr int EFFECT_SWITCHES[] = {59, 66, 73, 80, 88};

using sa::Signal;
using sa::Stereo;

inline float option(int k, float scale) {
    return (float(k) + 0.1f) / scale;
}

// A sung vowel: the harmonics of f0 up to 5 kHz, weighted by three formant peaks.
inline Signal vowel(int frames, double f0, const double (&formants)[3], double amplitude = 0.3) {
    Signal s(size_t(frames), 0.0f);
    std::vector<double> weights;
    for (double f = f0; f < 5000.0; f += f0) {
        double w = 0.0;
        for (double formant : formants)
            w += 1.0 / (1.0 + std::pow((f - formant) / 80.0, 2.0));
        weights.push_back(w);
    }
    double peak = 0.0;
    std::vector<double> x(size_t(frames), 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
        for (size_t k = 0; k < weights.size(); ++k)
            x[i] += weights[k] * std::sin(2.0 * sa::PI * f0 * double(k + 1) * double(i) / RATE);
        peak = std::fmax(peak, std::fabs(x[i]));
    }
    for (size_t i = 0; i < x.size(); ++i)
        s[i] = float(amplitude * x[i] / peak);
    return s;
}

constexpr double VOWEL_A[3] = {800.0, 1200.0, 2500.0};
constexpr double VOWEL_I[3] = {300.0, 2300.0, 3000.0};

class ModesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int tag : EFFECT_SWITCHES)
            fx->setParameter(tag, 0.0f);
        fx->setParameter(1, 0.0f);        // dry off
        fx->setParameter(2, 2.0f / 3.0f); // wet 0 dB
    }

    void setMode(int mode) { fx->setParameter(TAG_VOCODER_MODE, option(mode, 9.99f)); }

    // Takes settings that the audio loop reads every 128 samples.
    void settle() { renderSilence(128); }

    void holdChord(std::initializer_list<int> notes) {
        for (int n : notes)
            fx->noteDown(n, 100);
    }

    // Renders in host-sized slices: the modulator on the main input, the carrier on the side chain.
    Stereo run(const Signal& modulator, const Signal& carrier) {
        const size_t n = modulator.size();
        Stereo out{Signal(n), Signal(n)};
        for (size_t pos = 0; pos < n; pos += 512) {
            const size_t len = std::min<size_t>(512, n - pos);
            float* m = const_cast<float*>(modulator.data() + pos);
            float* c = const_cast<float*>(carrier.data() + pos);
            float* in[4] = {m, m, c, c};
            float* o[2] = {out.left.data() + pos, out.right.data() + pos};
            fx->processReplacing(in, o, VstInt32(len));
        }
        return out;
    }

    Stereo run(const Signal& modulator) { return run(modulator, Signal(modulator.size(), 0.0f)); }
};

} // namespace modes
