// An engine built through the factory with a recording host callback.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/uPlugin.h"
#include "recording_host.h"

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { build(); }

    void build() {
        fx.reset();
        fx.reset(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback)));
        host.calls.clear();
    }

    // Renders `frames` samples of the given stereo input (side chain = main input).
    void render(const float* left, const float* right, float* outL, float* outR, int frames) {
        float* in[4] = {const_cast<float*>(left), const_cast<float*>(right), const_cast<float*>(left),
                        const_cast<float*>(right)};
        float* out[2] = {outL, outR};
        fx->processReplacing(in, out, frames);
    }

    void renderSilence(int frames) {
        std::vector<float> z(size_t(frames > 0 ? frames : 1), 0.0f), l(z), r(z);
        render(z.data(), z.data(), l.data(), r.data(), frames);
    }

    RecordingHost host;
    std::unique_ptr<APlugin> fx;
};
