// The effects chain as heard: bypass, the mix law, delay, chorus, flanger, phaser, reverb, stability.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "output_fixture.h"

namespace {

// Effects tests feed the chain through the mode mix and compare the output with the mix that went in; the
// effects output reaches the output at unity.
class Effects : public OutputTest {
  protected:
    // A delay knob of exactly 10 ms: 441 + 1 samples, so echoes land on whole samples.
    static constexpr float TEN_MS = 0.27682596f; // log2(10) / 12
    static constexpr size_t TEN_MS_SAMPLES = 442;

    // Switches one effect on with the given mix (set before the first render, so the mix applies at once).
    void only(int onTag, int mixTag, float mix) {
        set(onTag, 1.0f);
        set(mixTag, mix);
    }
    void delayWithoutFeedback(float leftKnob, float rightKnob) {
        only(80, 87, 1.0f);
        set(81, leftKnob);
        set(82, rightKnob);
        set(83, 0.0f);
        set(84, 0.5f); // feedback 0
        set(85, 1.0f); // feedback filter off
        set(86, 0.0f);
    }
};

TEST_F(Effects, OffOrBypassedLeaveTheSignalUntouched) {
    const int n = 3000;
    const Signal in = sa::whiteNoise(n, 0.5f);
    const Take off = runWet(in);
    const double level = sa::peakAbs(off.mix.left);
    ASSERT_GT(level, 0.01);
    for (size_t i = 0; i < size_t(n); ++i)
        ASSERT_NEAR(off.out.left[i], off.mix.left[i], 1e-6 * level) << i;

    build();
    SetUp();
    for (int tag : EFFECT_SWITCHES)
        set(tag, 1.0f);
    set(58, 1.0f); // "All FX Bypass"
    const Take bypassed = runWet(in);
    EXPECT_EQ(bypassed.out.left, off.out.left);
    EXPECT_EQ(bypassed.out.right, off.out.right);

    build();
    SetUp();
    for (int tag : EFFECT_SWITCHES)
        set(tag, 1.0f);
    const Take on = runWet(in);
    EXPECT_EQ(on.mix.left, off.mix.left) << "the effects come after the mix";
    EXPECT_GT(sa::energy(on.out.left), 0.0);
    EXPECT_LT(sa::correlation(on.out.left, on.mix.left, 0, size_t(n)), 0.99)
        << "with the effects on the signal changes";
}

TEST_F(Effects, MixLawSetsDryAndWetGains) {
    struct Case {
        float mix, wet, dry;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f}, {0.25f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f}, {0.75f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        build();
        SetUp();
        delayWithoutFeedback(TEN_MS, TEN_MS);
        set(87, c.mix);
        const Take t = runWet(sa::impulse(1000, 0.5f));
        const size_t L = TEN_MS_SAMPLES;
        EXPECT_NEAR(sa::lagGain(t.out.left, t.mix.left, 0, 0, L), c.dry, 1e-3) << "mix " << c.mix;
        EXPECT_NEAR(sa::lagGain(t.out.left, t.mix.left, L, L, 2 * L), c.wet, 1e-3) << "mix " << c.mix;
    }
}

TEST_F(Effects, DelayEchoArrivesAtItsLength) {
    struct Case {
        bool sync;
        double tempo;
        float leftKnob, rightKnob;
        double left, right; // samples
    };
    const Case cases[] = {
        {false, 120.0, 0.5f, 0.25f, 64 * 44.1 + 1, 8 * 44.1 + 1},                // 2^(12v) ms
        {true, 120.0, 0.7f, 0.5f, 88200.0 / 4 + 1, 88200.0 / 8 + 1},             // 1/4 and 1/8 bar
        {true, 100.0, 0.7f, 0.5f, 44100.0 * 2.4 / 4 + 1, 44100.0 * 2.4 / 8 + 1}, // a bar is 2.4 s
    };
    for (const Case& c : cases) {
        build();
        SetUp();
        host.timeInfo.tempo = c.tempo;
        delayWithoutFeedback(c.leftKnob, c.rightKnob);
        set(83, c.sync ? 1.0f : 0.0f);
        const int n = int(std::fmax(c.left, c.right)) + 600;
        const Take t = runWet(sa::impulse(n));
        const double burst = sa::centroid(t.mix.left);
        EXPECT_NEAR(sa::centroid(t.out.left) - burst, c.left, 1.0)
            << "tempo " << c.tempo << " sync " << c.sync;
        EXPECT_NEAR(sa::centroid(t.out.right) - burst, c.right, 1.0)
            << "tempo " << c.tempo << " sync " << c.sync;
        EXPECT_LT(sa::peakAbs(t.out.left, 0, size_t(c.left) - 2), 1e-6 * sa::peakAbs(t.mix.left))
            << "nothing before the echo";
    }
}

TEST_F(Effects, DelayFeedbackRepeatsTheEchoWeaker) {
    delayWithoutFeedback(TEN_MS, TEN_MS);
    set(84, 0.75f); // 0.75 * 1.99 - 0.995 = 0.4975
    const size_t L = TEN_MS_SAMPLES;
    const Take t = runWet(sa::impulse(int(4 * L)));
    EXPECT_NEAR(sa::lagGain(t.out.right, t.mix.right, L, L, 2 * L), 1.0, 1e-3) << "the first echo at unity";
    EXPECT_NEAR(sa::lagGain(t.out.right, t.out.right, L, 2 * L, 4 * L), 0.4975, 2e-3) << "each repeat weaker";
}

TEST_F(Effects, ChorusAddsACopyWhoseDelayWanders) {
    only(59, 65, 1.0f);
    set(60, 0.5f); // 1103.5 samples
    set(61, 0.0f); // no width: the delay stands still
    set(63, 1.0f); // low-pass open
    set(64, 0.0f); // high-pass at 20 Hz
    const Take still = runWet(sa::impulse(1800));
    EXPECT_LT(sa::peakAbs(still.out.left, 0, 1095), 1e-5 * sa::peakAbs(still.mix.left))
        << "the wet signal is only the delayed copy";
    EXPECT_NEAR(sa::centroid(still.out.left) - sa::centroid(still.mix.left), 1103.5, 1.0);

    // With width the two channels' delays move at different speeds, so a later impulse arrives elsewhere.
    build();
    SetUp();
    only(59, 65, 1.0f);
    set(60, 0.5f);
    set(61, 1.0f);
    set(63, 1.0f);
    set(64, 0.0f);
    const int n = 32000;
    const Take moving = runWet(sa::impulse(n, 1.0f, 30000));
    const double burst = sa::centroid(moving.mix.left, 30000, n);
    const double left = sa::centroid(moving.out.left, 30000, n) - burst;
    const double right = sa::centroid(moving.out.right, 30000, n) - burst;
    EXPECT_GT(std::fabs(left - right), 50.0) << "left " << left << " right " << right;
    EXPECT_GT(left, 0.0);
    EXPECT_LT(left, 1110.0);
}

TEST_F(Effects, FlangerCombsWithNegativeFeedback) {
    only(66, 72, 1.0f);
    set(67, 0.0f); // 44 samples, plus 10
    set(68, 0.0f); // no sweep
    set(70, 1.0f); // feedback -0.95
    set(71, 0.0f); // no pan sweep
    const Take t = runWet(sa::impulse(600, 0.1f));
    EXPECT_LT(sa::peakAbs(t.out.left, 0, 50), 1e-5 * sa::peakAbs(t.mix.left));
    // The output is the mix 54 samples late plus -0.95 times itself 54 samples earlier.
    EXPECT_NEAR(sa::lagGain(t.out.left, t.mix.left, 54, 54, 108), 1.0, 2e-2);
    Signal rest(t.out.left.size());
    for (size_t i = 54; i < rest.size(); ++i)
        rest[i] = t.out.left[i] - t.mix.left[i - 54];
    EXPECT_NEAR(sa::lagGain(rest, t.out.left, 54, 108, 600), -0.95, 0.02);
}

TEST_F(Effects, PhaserShiftsPhaseButKeepsTheLevel) {
    only(73, 79, 1.0f);
    set(75, 0.0f); // no feedback
    set(78, 0.0f); // no pan sweep
    const int n = 20000;
    const Take t = runWet(sa::whiteNoise(n, 0.5f));
    ASSERT_EQ(t.mix.left, t.mix.right);
    const double ratio = sa::energy(t.out.right, 2000) / sa::energy(t.mix.right, 2000);
    EXPECT_NEAR(ratio, 1.0, 0.15) << "all-pass stages keep the level";
    double lag = 0.0;
    for (size_t i = 65; i < size_t(n); ++i)
        lag = std::fmax(lag, std::fabs(t.out.left[i] - t.out.right[i - 65]));
    EXPECT_LT(lag, 1e-5) << "the left channel runs 65 samples behind the right";
}

// Mixed with the dry signal, the phaser cancels the tone its stages turn by half a cycle.
TEST_F(Effects, PhaserNotchesWhereTheStagesTurnHalfACycle) {
    const float pitch = 0.78f;
    const float notchHz = 15.0f * std::exp2(0.5f * pitch * 10.0f);
    auto toneGain = [&](float hz) {
        build();
        SetUp();
        wideBands();
        only(73, 79, 0.5f);
        set(74, pitch);
        set(75, 0.0f);
        set(76, 0.0f); // no sweep
        set(78, 0.0f);
        const int n = 22050;
        const Take t = runWet(sa::sine(n, hz, SAMPLE_RATE, 0.2f));
        return sa::energy(t.out.right, n / 2) / sa::energy(t.mix.right, n / 2);
    };
    EXPECT_LT(toneGain(notchHz), 0.01 * toneGain(8.0f * notchHz));
}

TEST_F(Effects, ReverbTailDecaysAndIsStereo) {
    only(88, 94, 1.0f);
    const int n = 88200;
    const Take t = runWet(sa::impulse(n, 1.0f));
    const size_t preDelay = 1513; // knob 0.61
    const double level = sa::peakAbs(t.mix.left);
    EXPECT_LT(sa::peakAbs(t.out.left, 0, preDelay), 1e-6 * level);
    EXPECT_LT(sa::peakAbs(t.out.right, 0, preDelay), 1e-6 * level);
    const double early = sa::energy(t.out.left, 4410, 26460) + sa::energy(t.out.right, 4410, 26460);
    const double late = sa::energy(t.out.left, 66150, 88200) + sa::energy(t.out.right, 66150, 88200);
    EXPECT_GT(early, 0.0);
    EXPECT_LT(late, 0.25 * early) << "the tail decays";
    EXPECT_LT(std::fabs(sa::correlation(t.out.left, t.out.right, 4410, 44100)), 0.5)
        << "left and right differ";
    EXPECT_TRUE(sa::allFinite(t.out.left) && sa::allFinite(t.out.right));
}

TEST_F(Effects, SilenceInGivesSilenceOut) {
    for (int tag : EFFECT_SWITCHES)
        set(tag, 1.0f);
    const Take t = runWet(sa::constant(30000, 0.0f));
    EXPECT_LT(sa::peakAbs(t.out.left), 1e-5);
    EXPECT_LT(sa::peakAbs(t.out.right), 1e-5);
}

TEST_F(Effects, ProgramChangeMakesMixesJump) {
    for (bool programChange : {false, true}) {
        build();
        SetUp();
        delayWithoutFeedback(TEN_MS, TEN_MS);
        set(87, 0.5f);
        runWet(sa::constant(64, 0.0f)); // the next sample runs the set-up
        set(87, 1.0f);
        if (programChange) fx->setProgram(0);
        const Take t = runWet(sa::impulse(16));
        // Mix 1 takes the dry signal out; gliding, the first step only reaches a mix of 0.505.
        EXPECT_NEAR(sa::lagGain(t.out.left, t.mix.left, 0, 0, 16), programChange ? 0.0 : 0.99, 1e-3)
            << "program change " << programChange;
    }
}

TEST_F(Effects, ModulationRatesFollowTheirLaws) {
    struct Case {
        int onTag, speedTag;
        float value;
        uint32_t APlugin::*increment;
        uint32_t expected;
    };
    const Case cases[] = {
        {66, 69, (14 + 0.1f) / 30.99f, &APlugin::flangerIncrement, 190}, // one bar at 120 BPM
        {66, 69, 0.0f, &APlugin::flangerIncrement, 16777215},            // "Off": one sample
        {73, 77, (14 + 0.1f) / 30.99f, &APlugin::phaserIncrement, 4 * 16777215u / 88201}, // every 4 samples
    };
    for (const Case& c : cases) {
        build();
        SetUp();
        set(c.onTag, 1.0f);
        set(c.speedTag, c.value);
        runWet(sa::constant(16, 0.0f));
        EXPECT_EQ(fx.get()->*c.increment, c.expected) << "tag " << c.speedTag << " value " << c.value;
    }
    build();
    SetUp();
    set(59, 1.0f);
    set(62, 0.5f);
    runWet(sa::constant(16, 0.0f));
    EXPECT_EQ(fx->chorusIncrement[0], 81u) << "0.213 Hz";
    EXPECT_EQ(fx->chorusIncrement[1], 202u);
}

TEST_F(Effects, TransportStartRestartsTheModulationPhases) {
    for (int tag : {59, 66, 73})
        set(tag, 1.0f);
    runWet(sa::constant(3000, 0.0f));
    ASSERT_GT(fx->chorusPhase[0], 16u * fx->chorusIncrement[0]);
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
    runWet(sa::constant(16, 0.0f));
    EXPECT_LE(fx->chorusPhase[0], 16u * fx->chorusIncrement[0]);
    EXPECT_LE(fx->chorusPhase[1], 16u * fx->chorusIncrement[1]);
    EXPECT_LE(fx->flangerPhase, 16u * fx->flangerIncrement);
    EXPECT_LE(fx->phaserPhase, 4u * fx->phaserIncrement);
}

// Rate modulation far beyond the knob range keeps the increments in range and the output finite.
TEST_F(Effects, HeavyRateModulationStaysBounded) {
    for (int tag : {59, 66, 73})
        set(tag, 1.0f);
    for (int k = 0; k < 10; ++k) { // ten slots from "Offset" to the chorus rate
        set(320 + k, (51 + 0.1f) / 99.99f);
        set(330 + k, (85 + 0.1f) / 199.99f);
        set(113 + k, 1.0f);
    }
    for (int d : {85, 91, 98})
        fx->modDestinationValues[d] = 10.0f;
    const Stereo out = runWet(sa::whiteNoise(4000, 0.5f)).out;
    EXPECT_TRUE(sa::allFinite(out.left) && sa::allFinite(out.right));
    for (uint32_t inc :
         {fx->chorusIncrement[0], fx->chorusIncrement[1], fx->flangerIncrement, fx->phaserIncrement})
        EXPECT_LE(inc, 1u << 30);
}

// At low sample rates the chorus filter and the phaser's sweep stay stable.
TEST_F(Effects, EffectsStayStableAtLowSampleRates) {
    struct Case {
        int onTag, mixTag, tag;
        float value;
    };
    for (const Case& c : {Case{59, 65, 63, 1.0f}, Case{73, 79, 74, 1.0f}}) {
        build();
        SetUp();
        fx->setSampleRate(8000.0f);
        only(c.onTag, c.mixTag, 1.0f);
        set(c.tag, c.value);
        set(76, 1.0f); // full phaser sweep
        const Stereo out = runWet(sa::whiteNoise(16000, 0.5f)).out;
        EXPECT_TRUE(sa::allFinite(out.left) && sa::allFinite(out.right)) << "effect " << c.onTag;
        EXPECT_LT(sa::peakAbs(out.left), 2.0) << "effect " << c.onTag;
    }
}

// Fast motion of the all-pass frequency, from a noise source at full modulation or from host automation
// every 16 samples, never turns the phaser's output non-finite, and the phaser keeps sounding.
TEST_F(Effects, PhaserStaysFiniteUnderFastCoefficientMotion) {
    constexpr int SECONDS = 10, RATE = 44100, N = SECONDS * RATE;
    const Signal in = sa::whiteNoise(N, 0.5f, 3);
    auto check = [](const Stereo& out, const char* what) {
        EXPECT_TRUE(sa::allFinite(out.left) && sa::allFinite(out.right)) << what;
        EXPECT_GT(sa::energy(out.left, size_t(N - RATE)), 1e-3)
            << what << ": still sounding in the last second";
    };
    for (int destination : {95, 97}) { // "Phaser Pitch", "Phaser Width"
        build();
        SetUp();
        only(73, 79, 1.0f);
        setOption(320, 49, 99.99f); // slot 1 from "Noise"
        setOption(330, destination, 199.99f);
        set(113, 1.0f); // full amount
        check(runDry(in, in), destination == 95 ? "noise to pitch" : "noise to width");
    }

    build();
    SetUp();
    only(73, 79, 1.0f);
    Stereo out{Signal(size_t(N)), Signal(size_t(N))};
    uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < N; i += 16) {
        set(74, next());
        set(76, next());
        render(&in[size_t(i)], &in[size_t(i)], &out.left[size_t(i)], &out.right[size_t(i)],
               std::min(16, N - i));
    }
    check(out, "automation of pitch and width every 16 samples");
}

// A stage whose state turns non-finite starts again from silence: the output never carries the bad value
// and the chain, that stage included, goes on sounding.
TEST_F(Effects, StageWithANonFiniteStateStartsAgain) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int onTag, mixTag;
        std::function<void(APlugin&)> spoil;
    };
    const auto spoilQueue = [NaN](TDelay& delay) {
        for (auto& q : delay.queue)
            for (int32_t k = 0; k < q.count; ++k)
                q.entries[q.index(k)].value = NaN;
    };
    const Case cases[] = {
        {"chorus", 59, 65, [NaN](APlugin& p) { p.fxState.chorusLowpass[0] = NaN; }},
        {"flanger", 66, 72, [&](APlugin& p) { spoilQueue(p.flangerDelay); }},
        {"phaser", 73, 79, [NaN](APlugin& p) { p.fxState.phaserLastOut[1] = NaN; }},
        {"delay", 80, 87, [&](APlugin& p) { spoilQueue(p.delayLine); }},
        {"reverb", 88, 94, [NaN](APlugin& p) { p.reverb.comb.store[5] = NaN; }},
    };
    constexpr int N = 44100;
    const Signal in = sa::whiteNoise(N, 0.5f, 5);
    for (const Case& c : cases) {
        build();
        SetUp();
        only(c.onTag, c.mixTag, 1.0f);
        runDry(Signal(in.begin(), in.begin() + 4096), Signal(in.begin(), in.begin() + 4096));
        c.spoil(*fx);
        const Stereo out = runDry(in, in);
        EXPECT_TRUE(sa::allFinite(out.left) && sa::allFinite(out.right)) << c.what;
        EXPECT_GT(sa::energy(out.left, size_t(N / 2)), 1e-3) << c.what << " sounds again";
    }
}

} // namespace
