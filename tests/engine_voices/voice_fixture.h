// An engine with helpers to choose options, play notes and capture the synthesizer carrier.
#pragma once

#include <vector>

#include "../engine/engine_fixture.h"

class VoiceTest : public EngineTest {
  protected:
    // Stores option k of an option tag the way the engine writes it.
    void setOption(int tag, int k, float scale) { fx->setParameter(tag, (float(k) + 0.1f) / scale); }
    void setPlayMode(int mode) { setOption(TAG_PLAY_MODE, mode, 9.99f); }
    void setPortamentoMode(int mode) { setOption(TAG_PORTAMENTO_MODE, mode, 5.99f); }
    void setChordMode(int mode) { setOption(TAG_CHORD_MODE, mode, 19.99f); }
    void setVocoderMode(int mode) { setOption(TAG_VOCODER_MODE, mode, 9.99f); }

    // Renders up to and through the next 128-sample block, where the engine takes mode changes.
    void applyModes() { renderSilence(int(128 - (fx->sampleCounter & 127u))); }

    // Routes matrix slot k: source, destination and the amount tag's value (0.5 = no amount).
    void route(int k, int source, int destination, float amount) {
        setOption(320 + k, source, 99.99f);
        setOption(330 + k, destination, 199.99f);
        fx->setParameter(113 + k, amount);
    }

    int current() const { return fx->currentVoice; }

    // Renders sample by sample and returns the left carrier as one stream at twice the sample rate.
    std::vector<float> captureCarrier(int samples) {
        std::vector<float> stream;
        stream.reserve(size_t(2 * samples));
        float in = 0.0f, outL = 0.0f, outR = 0.0f;
        for (int i = 0; i < samples; ++i) {
            render(&in, &in, &outL, &outR, 1);
            stream.push_back(fx->synthCarrier[0][0]);
            stream.push_back(fx->synthCarrier[1][0]);
        }
        return stream;
    }
};
