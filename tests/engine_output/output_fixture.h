// Renders through the engine with the mode mix's result handed over sample by sample.
#pragma once

#include <vector>

#include "../engine/engine_fixture.h"
#include "signal_analysis.h"

namespace sa = signal_analysis;
using sa::Signal;
using sa::Stereo;

// The wet path is the real one: "Vocoder Input Carrier" vocodes the side chain (the test signal) with a
// steady noise on the main input, through 16 wide bands of 0.9 to 3.6 kHz whose followers rise at once and
// hold. Every render records the mode mix, so a test compares what leaves the output with what the mix fed
// in.
class OutputTest : public EngineTest {
  protected:
    // Wet volume knob for a gain of 1 (0 dB).
    static constexpr float UNITY_WET = 2.0f / 3.0f;
    static constexpr int EFFECT_SWITCHES[5] = {59, 66, 73, 80, 88};
    static constexpr int WARM_UP = 2048; // samples of modulator alone before the first test signal
    static constexpr double SAMPLE_RATE = 44100.0;

    struct Take {
        Stereo out, mix;
    };

    void SetUp() override {
        EngineTest::SetUp();
        for (int tag : EFFECT_SWITCHES)
            set(tag, 0.0f);
        set(1, 0.0f);
        set(2, UNITY_WET);
        setOption(TAG_VOCODER_MODE, 6, 9.99f);
        setOption(TAG_VOCODER_BANDS, 3, 9.99f); // 16 bands
        set(TAG_LOCK_CARRIER, 0.0f);
        set(12, 0.75f); // carrier centre 1810 Hz
        set(13, 0.0f);  // one octave either side
        set(14, 1.0f);  // widest: a side-chain impulse rings for a few ms only
        set(9, 0.0f);   // attack 1 ms
        set(10, 1.0f);  // hold 16 s
        set(11, 1.0f);  // decay 16 s
    }

    void set(int tag, float v) { fx->setParameter(tag, v); }
    void setOption(int tag, int option, float scale) { set(tag, (float(option) + 0.1f) / scale); }

    // Carrier bands over the whole audio range (20 Hz to 17.6 kHz) for tone measurements.
    void wideBands() {
        set(12, 0.5f);
        set(13, 1.0f);
    }

    // The steady modulator on the main input (the same on both sides).
    static Signal modulator(int n) { return sa::whiteNoise(n, 0.3, 99); }

    // Renders one sample at a time with the side chain `side` and the main input `main`; the first render
    // of an engine is preceded by the warm-up.
    Take run(const Stereo& side, const Stereo& main) {
        if (fx->sampleCounter == 0) {
            const Signal m = modulator(WARM_UP), z = sa::constant(WARM_UP, 0.0f);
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
        render(l.data(), r.data(), out.left.data(), out.right.data(), int(l.size()));
        return out;
    }

  private:
    void renderSample(const Stereo& side, const Stereo& main, Take* t) {
        const size_t n = side.left.size();
        if (t) t->out = t->mix = {Signal(n), Signal(n)};
        for (size_t i = 0; i < n; ++i) {
            float in[4] = {main.left[i], main.right[i], side.left[i], side.right[i]};
            float* ins[4] = {&in[0], &in[1], &in[2], &in[3]};
            float outL = 0.0f, outR = 0.0f;
            float* outs[2] = {&outL, &outR};
            fx->processReplacing(ins, outs, 1);
            if (!t) continue;
            t->out.left[i] = outL;
            t->out.right[i] = outR;
            t->mix.left[i] = fx->vocoderOutput[0];
            t->mix.right[i] = fx->vocoderOutput[1];
        }
    }
};
