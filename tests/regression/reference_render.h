// The fixed patches whose renders are stored as references: one per vocoder mode (and the tracked
// additive), a short chord with modulation, every effect and both output filters, driven the same way
// by the reference tool and by the test.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/uPlugin.h"

namespace reference {

constexpr double RATE = 44100.0;
constexpr int FRAMES = 11025; // a quarter of a second
constexpr int SLICE = 300;

struct TCase {
    const char* name; // file name without extension
    int mode;
    bool tracked;     // "Additive Keyboard Control" on
    bool effects;     // every effect and both output filters on
    float mix = 0.5f; // "Vocoder/Additive Mix" (mode 2)
};

// The two additive cases are heard without the effects, the other modes through every effect.
constexpr TCase CASES[] = {
    {"mode-0", 0, false, true},
    {"mode-1", 1, false, true},
    {"mode-1-tracked", 1, true, false},
    {"mode-2", 2, false, false},
    {"mode-2-vocoder-half", 2, false, true, 0.0f},
    {"mode-3", 3, false, true},
    {"mode-4", 4, false, true},
    {"mode-5", 5, false, true},
    {"mode-6", 6, false, true},
};

inline VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

inline float option(int k, float scale) {
    return (float(k) + 0.1f) / scale;
}

// Sawtooth of the given frequency, computed in double so that every build makes the same samples.
inline std::vector<float> saw(double hz, double amplitude) {
    std::vector<float> s(FRAMES);
    double phase = 0.0;
    for (float& x : s) {
        x = float(amplitude * (2.0 * phase - 1.0));
        phase += hz / RATE;
        phase -= double(int64_t(phase));
    }
    return s;
}

// Interleaved left/right output of one case, with the kernels of an instruction set, at a band count (the
// stored renders are of 16 bands). The caller points the preferences at an empty folder.
inline std::vector<float> render(const TCase& c, TInstructionSet set = bestInstructionSet(), int bands = 16) {
    APlugin::RandSeed = 1;
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&silentHost)));
    fx->useInstructionSet(set);
    fx->setSampleRate(float(RATE));
    fx->setParameter(TAG_VOCODER_MODE, option(c.mode, VOCODER_MODE_SCALE));
    fx->setParameter(TAG_VOCODER_BANDS, option(bands / 4 - 1, 9.99f));
    fx->setParameter(TAG_CHORD_MODE, option(3, 19.99f)); // "+/- Oct": three voices a note
    fx->setParameter(TAG_ADDITIVE_KEYBOARD, c.tracked ? 1.0f : 0.0f);
    fx->setParameter(21, c.mix);
    fx->setParameter(2, 0.45f); // wet at -13 dB
    fx->setParameter(30, 0.6f); // voices at -10 dB, clear of the clip
    for (int tag : {24, 27, 59, 66, 73, 80, 88})
        fx->setParameter(tag, c.effects ? 1.0f : 0.0f);
    fx->setParameter(25, 0.2f); // high-pass corner
    fx->setParameter(28, 0.8f); // low-pass corner
    fx->setParameter(83, 0.0f); // free delay lengths
    fx->setParameter(81, 0.45f);
    fx->setParameter(82, 0.5f);
    fx->setParameter(91, 0.4f); // a short reverb
    // Slot 0: amp LFO moves the modulator centre; slot 1: pitch LFO bends the oscillators.
    fx->setParameter(320, option(38, MOD_SOURCE_SCALE));
    fx->setParameter(330, option(7, MOD_DESTINATION_SCALE));
    fx->setParameter(113, 0.7f);
    fx->setParameter(321, option(40, MOD_SOURCE_SCALE));
    fx->setParameter(331, option(36, MOD_DESTINATION_SCALE));
    fx->setParameter(114, 0.6f);
    fx->setParameter(53, 0.9f); // a fast amp LFO
    fx->setParameter(56, 0.9f); // and pitch LFO

    const std::vector<float> modulator = saw(130.0, 0.3);
    const std::vector<float> sideChain = saw(196.0, 0.25);
    std::vector<float> left(FRAMES), right(FRAMES), out(2 * size_t(FRAMES));
    for (int pos = 0; pos < FRAMES; pos += SLICE) {
        if (pos == SLICE) // once the mode has been taken up
            for (int note : {48, 55, 60, 64})
                fx->noteDown(note, 80 + note % 40);
        if (pos == FRAMES / 2) fx->noteReleased(55);
        const int n = FRAMES - pos < SLICE ? FRAMES - pos : SLICE;
        float* m = const_cast<float*>(modulator.data() + pos);
        float* s = const_cast<float*>(sideChain.data() + pos);
        float* in[4] = {m, m, s, s};
        float* o[2] = {left.data() + pos, right.data() + pos};
        fx->processReplacing(in, o, n);
    }
    for (size_t i = 0; i < size_t(FRAMES); ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

} // namespace reference
