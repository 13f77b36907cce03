// The output stage: dry and wet levels, clipping, output filters, the follower's gate, meters, history.
#include <cmath>
#include <limits>

#include "editor/uEditor.h"
#include "output_fixture.h"

namespace {

// The main input and the mode mix through the final mix: dry and wet laws, bypass and mutes.
TEST_F(OutputTest, DryAndWetLevelsFollowTheirLawsAndSwitches) {
    struct Case {
        float dryKnob, wetKnob;
        bool bypass, muteDry, muteWet;
        float dryFactor, wetFactor; // output = dry factor x main input + wet factor x mode mix
    };
    const float dryHalf = std::pow(10.0f, -10.0f / 20.0f); // knob 0.5: -10 dB
    const Case cases[] = {
        {0.0f, UNITY_WET, false, false, false, 0.0f, 1.0f}, // dry knob 0 is exactly silent
        {1.0f, 0.0f, false, false, false, 10.0f, 0.0f},     // +20 dB dry, wet knob 0 silent
        {0.5f, UNITY_WET, false, false, false, dryHalf, 1.0f},
        {0.5f, UNITY_WET, true, false, false, dryHalf, 0.0f}, // bypass drops the wet, keeps dry
        {0.5f, UNITY_WET, false, true, false, 0.0f, 1.0f},
        {0.5f, UNITY_WET, false, false, true, dryHalf, 0.0f},
        {0.5f, UNITY_WET, true, true, false, 0.0f, 0.0f}, // bypass with mute dry: silence
    };
    for (const Case& c : cases) {
        build();
        SetUp();
        set(1, c.dryKnob);
        set(2, c.wetKnob);
        set(3, c.bypass);
        set(4, c.muteDry);
        set(5, c.muteWet);
        const int n = 300;
        const Signal main = sa::whiteNoise(n, 0.05f, 99); // stays below the clip at +20 dB
        const Take t = run({sa::whiteNoise(n, 0.5f), sa::whiteNoise(n, 0.5f)}, {main, main});
        ASSERT_GT(sa::peakAbs(t.mix.left), 0.01) << "the mix carries the vocoded side chain";
        for (size_t i = 0; i < size_t(n); ++i) {
            const float expectedL = c.dryFactor * main[i] + c.wetFactor * t.mix.left[i];
            const float expectedR = c.dryFactor * main[i] + c.wetFactor * t.mix.right[i];
            ASSERT_NEAR(t.out.left[i], expectedL, 1e-5f)
                << i << " dry " << c.dryKnob << " wet " << c.wetKnob << " bypass " << c.bypass << " mute dry "
                << c.muteDry << " mute wet " << c.muteWet;
            ASSERT_NEAR(t.out.right[i], expectedR, 1e-5f) << i;
        }
    }
}

// Whatever the gains, no output sample leaves +-0.999.
TEST_F(OutputTest, LoudSignalsClipAtJustBelowFullScale) {
    set(1, 1.0f); // dry +20 dB
    set(2, 1.0f); // wet +20 dB
    const int n = 2000;
    const Signal loud = sa::sine(n, 220.0f, SAMPLE_RATE, 4.0f);
    const Stereo both{loud, loud};
    const Take t = run(both, both);
    EXPECT_FLOAT_EQ(float(sa::peakAbs(t.out.left)), 0.999f);
    EXPECT_FLOAT_EQ(float(sa::peakAbs(t.out.right)), 0.999f);
    float lowest = 0.0f;
    for (float v : t.out.left)
        lowest = std::fmin(lowest, v);
    EXPECT_FLOAT_EQ(lowest, -0.999f);
    EXPECT_FLOAT_EQ(fx->modSourceValues[48], 0.5f * (t.out.left.back() + t.out.right.back()))
        << "source 48 is the output";
}

// The output filters: each reduces a tone beyond its corner and keeps one well inside its pass band.
TEST_F(OutputTest, OutputFiltersCutBeyondTheirCorner) {
    struct Case {
        int onTag, frequencyTag;
        float stopHz, passHz;
    };
    const float oneKilohertz = std::log2(1000.0f / 20.0f) / 10.0f;
    const Case cases[] = {{24, 25, 100.0f, 8000.0f}, {27, 28, 8000.0f, 100.0f}};
    const int n = 8820;
    auto toneEnergy = [&](bool on, int onTag, int frequencyTag, float hz) {
        build();
        SetUp();
        wideBands();
        set(onTag, on ? 1.0f : 0.0f);
        set(frequencyTag, oneKilohertz);
        const Take t = runWet(sa::sine(n, hz, SAMPLE_RATE, 0.5f));
        EXPECT_GT(sa::energy(t.mix.left, n / 2), 1e-4) << hz << " Hz reaches the mix";
        return sa::energy(t.out.left, n / 2);
    };
    for (const Case& c : cases) {
        const double stopOff = toneEnergy(false, c.onTag, c.frequencyTag, c.stopHz);
        const double stopOn = toneEnergy(true, c.onTag, c.frequencyTag, c.stopHz);
        const double passOff = toneEnergy(false, c.onTag, c.frequencyTag, c.passHz);
        const double passOn = toneEnergy(true, c.onTag, c.frequencyTag, c.passHz);
        EXPECT_LT(stopOn, 0.01 * stopOff) << "filter " << c.onTag << " at " << c.stopHz << " Hz";
        EXPECT_GT(passOn, 0.7 * passOff) << "filter " << c.onTag << " at " << c.passHz << " Hz";
        EXPECT_LT(passOn, 1.3 * passOff) << "filter " << c.onTag << " at " << c.passHz << " Hz";
    }
}

class Follower : public OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        set(109, 0.5f); // boost 0 dB
        set(110, 0.0f); // fastest smoothing
        set(111, 0.5f); // threshold -20 dB
        set(112, 0.0f); // hold 1 ms
    }

    void renderInput(float level, int frames) {
        const Signal s = sa::constant(frames, level);
        runDry(s, s);
    }

    // Renders one sample; true when the follower was below its threshold on it.
    bool stepBelow(float level) {
        renderInput(level, 1);
        return fx->volumeFollower.getValue() < fx->followerThreshold;
    }

    // Renders silence one sample at a time until the gate closes; returns the samples it stayed open
    // after the level fell below the threshold, or -1.
    int samplesOpenBelowThreshold(int limit) {
        int below = 0;
        for (int i = 0; i < limit; ++i) {
            renderInput(0.0f, 1);
            if (fx->volumeFollower.getValue() < fx->followerThreshold) ++below;
            if (!fx->volumeFollower.gateOpen) return below - 1;
        }
        return -1;
    }
};

TEST_F(Follower, GateOpensAboveThresholdHoldsAndCloses) {
    struct Case {
        float holdKnob;
        int holdSamples; // 2^(14h) ms at 44.1 kHz
    };
    for (const Case c : {Case{0.0f, 44}, Case{0.5f, 5644}}) {
        build();
        SetUp();
        set(112, c.holdKnob);
        renderInput(0.0f, 64);
        EXPECT_FALSE(fx->volumeFollower.gateOpen);
        renderInput(0.5f, 3000);
        EXPECT_TRUE(fx->volumeFollower.gateOpen);
        EXPECT_NEAR(fx->modSourceValues[42], 0.5f, 1e-3f) << "source 42 is the smoothed level";
        EXPECT_EQ(samplesOpenBelowThreshold(20000), c.holdSamples) << "hold knob " << c.holdKnob;
    }
}

TEST_F(Follower, ShortDipsAddUpTowardsTheHold) {
    set(112, 0.5f); // 5644 samples
    renderInput(0.5f, 3000);
    ASSERT_TRUE(fx->volumeFollower.gateOpen);
    int below = 0;
    for (int i = 0; i < 3500; ++i)
        below += stepBelow(0.0f);
    for (int i = 0; i < 3000; ++i)
        below += stepBelow(0.5f);
    ASSERT_TRUE(fx->volumeFollower.gateOpen);
    ASSERT_LT(below, 5644) << "the first dip alone is shorter than the hold";
    ASSERT_GT(below, 2000);
    int more = 0;
    while (fx->volumeFollower.gateOpen && more < 20000)
        more += stepBelow(0.0f);
    EXPECT_EQ(below + more, 5644 + 1) << "closes on the first sample past the hold, counting both dips";
}

TEST_F(Follower, ZeroThresholdOpensAtOnceAndNeverCloses) {
    set(111, 0.0f);
    renderInput(0.001f, 1);
    EXPECT_TRUE(fx->volumeFollower.gateOpen);
    renderInput(0.0f, 44100);
    EXPECT_TRUE(fx->volumeFollower.gateOpen);
}

// XY play mode "Follower" restarts every voice's replay when the gate opens; "Free" leaves them alone.
TEST_F(Follower, GateOpeningRestartsTheXYReplayInFollowerMode) {
    struct Case {
        float playModeValue;
        bool restarts;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        build();
        SetUp();
        set(282, c.playModeValue);
        renderInput(0.0f, 64);
        ASSERT_FALSE(fx->volumeFollower.gateOpen);
        for (int v : {0, 31}) {
            fx->xyVoices[v].position = 40.0;
            fx->xyVoices[v].quantCounter = 0.25;
        }
        int i = 0;
        while (!fx->volumeFollower.gateOpen && i++ < 1000)
            renderInput(0.5f, 1);
        ASSERT_TRUE(fx->volumeFollower.gateOpen);
        for (int v : {0, 31}) {
            EXPECT_EQ(fx->xyVoices[v].position, c.restarts ? 0.0 : 40.0) << "voice " << v;
            EXPECT_EQ(fx->xyVoices[v].quantCounter, c.restarts ? 1.0 : 0.25) << "voice " << v;
        }
    }
}

TEST_F(Follower, FollowsTheChosenSignal) {
    struct Case {
        int source;
        bool mono;
        float level;
    };
    // Main input 0.5 / 0.3, side chain 0.1 / 0.1; dry +20 dB, wet muted: the output clips.
    const Case cases[] = {
        {0, false, 0.4f},   // "Input"
        {1, false, 0.1f},   // "Side Input"
        {2, false, 0.4f},   // "Modulator"
        {2, true, 0.5f},    // "Modulator" with Mono: the left input on both lanes
        {5, false, 0.999f}, // "Output": after the clip
    };
    const int n = 6000;
    for (const Case& c : cases) {
        build();
        SetUp();
        setOption(309, c.source, 9.99f);
        set(262, c.mono);
        set(1, 1.0f);
        set(5, 1.0f);
        const Signal side = sa::constant(n, 0.1f);
        run({side, side}, {sa::constant(n, 0.5f), sa::constant(n, 0.3f)});
        EXPECT_NEAR(fx->modSourceValues[42], c.level, 1e-4f) << "source " << c.source << " mono " << c.mono;
    }

    // "Vocoder": the effects output before the dry mix, here the vocoded side-chain tone.
    build();
    SetUp();
    setOption(309, 4, 9.99f);
    set(1, 1.0f);
    set(5, 1.0f);
    const Signal tone = sa::sine(n, 2500.0f, SAMPLE_RATE, 0.5f);
    const Take t = runWet(tone);
    double level = 0.0;
    for (size_t i = size_t(n) - 1024; i < size_t(n); ++i)
        level += 0.5 * (std::fabs(t.mix.left[i]) + std::fabs(t.mix.right[i]));
    level /= 1024.0;
    ASSERT_GT(level, 0.01);
    EXPECT_NEAR(fx->modSourceValues[42], level, 0.05 * level) << "source 4";
}

TEST_F(Follower, TransportStartRestartsTheFollower) {
    set(112, 0.5f);
    renderInput(0.5f, 3000);
    renderInput(0.0f, 2000);
    ASSERT_TRUE(fx->volumeFollower.gateOpen);
    ASSERT_GT(fx->holdCounter, 1000);
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
    renderInput(0.0f, 16);
    EXPECT_FALSE(fx->volumeFollower.gateOpen);
    EXPECT_LE(fx->holdCounter, 16) << "counted afresh from the transport start";
    EXPECT_EQ(fx->volumeFollower.value, 0.0f);
}

TEST_F(OutputTest, MetersReachTheOpenEditorAsFiniteLevels) {
    int parent = 0;
    fx->dispatcher(effEditOpen, 0, 0, &parent, 0);
    set(1, 1.0f); // dry +20 dB: 0.05 -> 0.5, 0.02 -> 0.2
    set(109, 0.5f);
    const int n = 4096;
    runDry(sa::constant(n, 0.05f), sa::constant(n, -0.02f));
    runDry(sa::constant(1, 0.05f), sa::constant(1, -0.02f)); // the push at 8192
    uEditor* editor = fx->getPluginEditor();
    const float expected[6] = {0.05f, 0.02f, 0.5f, 0.2f, 0.035f, 0.035f};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(editor->vuLevels[k], expected[k], 2e-3f) << "meter " << k;
    EXPECT_EQ(float(editor->vuLevels[4]), float(editor->vuLevels[5])) << "both follower meters";

    fx->meterLevels[2] = std::numeric_limits<float>::quiet_NaN();
    runDry(sa::constant(2048, 0.05f), sa::constant(2048, -0.02f));
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(std::isfinite(editor->vuLevels[k])) << "meter " << k;
    runDry(sa::constant(4096, 0.05f), sa::constant(4096, -0.02f));
    EXPECT_NEAR(editor->vuLevels[2], 0.5f, 0.01f) << "a broken meter recovers";
}

TEST_F(OutputTest, OutputHistoryHoldsTheEffectsOutput) {
    set(2, 0.5f); // the history is taken before the wet gain
    const int n = 2048;
    const Take t = runWet(sa::whiteNoise(n, 0.5f), sa::constant(n, 0.0f));
    ASSERT_GT(sa::peakAbs(t.mix.left), 0.01);
    for (size_t i = 0; i < size_t(n); ++i)
        ASSERT_NEAR(fx->waveHistory[(size_t(WARM_UP) + i) & 2047], t.mix.left[i], 1e-6f) << i;
}

} // namespace
