// The noise gate: opening above the threshold, the hold count, the smoothing law, bad boosts muted.
#include "engine/dsp/uNoiseGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// One change of the gate's state and the index of the sample that caused it. The defaulted
// equality lets EXPECT_EQ compare whole event lists.
struct GateEvent {
    int sample;
    bool open;
    bool operator==(const GateEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const GateEvent& e) {
    return os << (e.open ? "open@" : "close@") << e.sample;
}

} // namespace

// ---- gate ----

struct GateCase {
    std::string name;
    float threshold;
    // Quiet samples the gate sits through before closing: with 2 it closes on the third one.
    int32_t hold;
    // The runs are played back to back under one sample index, so {1.0f, 10}, {0.0f, 100} puts the
    // first quiet sample at index 10.
    std::vector<std::pair<float, int>> levels; // (level, samples)
    std::vector<GateEvent> expected;
};
inline void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class NoiseGateHold : public ::testing::TestWithParam<GateCase> {};

TEST_P(NoiseGateHold, OpensAboveAndClosesAfterTheHoldCount) {
    const GateCase& c = GetParam();
    TNoiseGate g;
    g.init(44100.0f);
    int32_t counter = 0;
    std::vector<GateEvent> events;
    int n = 0;
    for (const auto& [level, count] : c.levels)
        for (int i = 0; i < count; ++i, ++n) {
            // Must be read before updateGate, which may flip the flag.
            const bool wasOpen = g.gateOpen;
            // With true the level counts at once. Smoothed by init's 0.5, a first 1.0 would only
            // reach 0.5, which is not above the threshold, and no case could open on sample 0.
            g.update(level, true);
            const bool opened = g.updateGate(c.threshold, c.hold, counter);
            // The return value marks only the sample that opens the gate; it is false while the
            // gate stays open and when it closes.
            EXPECT_EQ(opened, !wasOpen && g.gateOpen) << "sample " << n;
            if (g.gateOpen != wasOpen) events.push_back({n, g.gateOpen});
        }
    EXPECT_EQ(events, c.expected);
}

// In DipsAddUp the first dip, samples 5 to 10, counts to 6. The second starts at 16, reaches 10 at
// sample 19 and closes at 20. In AtThreshold counting starts only at sample 111, so a hold of 3
// ends at 114.
INSTANTIATE_TEST_SUITE_P(
    Sequences, NoiseGateHold,
    ::testing::Values(
        // 1 ms hold at 44.1 kHz: closes on the 45th sample below
        GateCase{"HoldOfOneMillisecond", 0.5f, 44, {{1.0f, 10}, {0.0f, 100}}, {{0, true}, {54, false}}},
        // the second dip continues the first dip's count
        GateCase{
            "DipsAddUp", 0.5f, 10, {{1.0f, 5}, {0.0f, 6}, {1.0f, 5}, {0.0f, 20}}, {{0, true}, {20, false}}},
        GateCase{"ZeroThresholdNeverCloses", 0.0f, 0, {{0.0f, 5}, {0.001f, 1}, {0.0f, 1000}}, {{5, true}}},
        // exactly at the threshold neither opens nor counts
        GateCase{"AtThreshold",
                 0.5f,
                 3,
                 {{0.5f, 10}, {1.0f, 1}, {0.5f, 100}, {0.0f, 10}},
                 {{10, true}, {114, false}}},
        GateCase{"ReopenStartsAFreshCount",
                 0.5f,
                 2,
                 {{1.0f, 1}, {0.0f, 3}, {1.0f, 1}, {0.0f, 3}},
                 {{0, true}, {3, false}, {4, true}, {7, false}}}),
    [](const auto& info) { return info.param.name; });

TEST(NoiseGate, HoldCounterSaturates) {
    TNoiseGate g;
    g.init(44100.0f);
    g.update(1.0f, true);
    int32_t counter = 0;
    g.updateGate(0.5f, std::numeric_limits<int32_t>::max(), counter);
    ASSERT_TRUE(g.gateOpen);
    g.update(0.0f, true);
    // Set after the opening call, because opening starts a fresh count. One step below the
    // maximum, the next quiet sample still fits and the one after must close without incrementing,
    // as signed overflow is undefined.
    counter = std::numeric_limits<int32_t>::max() - 1;
    g.updateGate(0.5f, std::numeric_limits<int32_t>::max(), counter);
    EXPECT_TRUE(g.gateOpen);
    g.updateGate(0.5f, std::numeric_limits<int32_t>::max(), counter);
    EXPECT_EQ(counter, std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(g.gateOpen);
    // A quiet sample on the closed gate must not step the counter either.
    g.updateGate(0.5f, std::numeric_limits<int32_t>::max(), counter);
    EXPECT_EQ(counter, std::numeric_limits<int32_t>::max());
}

// The gate compares the boosted level: the smoothed value rises towards 1, yet times a boost of 0
// it stays at 0, which is not above a threshold of 0.
TEST(NoiseGate, ZeroBoostKeepsTheGateClosed) {
    TNoiseGate g;
    g.init(44100.0f);
    g.setBoost(0.0f);
    int32_t counter = 0;
    for (int i = 0; i < 100; ++i) {
        g.update(1.0f, false);
        EXPECT_FALSE(g.updateGate(0.0f, 10, counter));
    }
    EXPECT_EQ(g.getValue(), 0.0f);
}

// ---- level smoother ----

TEST(NoiseGate, InitResets) {
    TNoiseGate g;
    g.init(44100.0f);
    g.setSmooth(1.0f);
    g.setBoost(3.0f);
    g.update(0.7f, true);
    // Set by hand, since update alone does not run the gate logic.
    g.gateOpen = true;
    g.init(48000.0f);
    EXPECT_EQ(g.sampleRate, 48000.0f);
    EXPECT_EQ(g.value, 0.0f);
    EXPECT_EQ(g.smooth, 0.5f);
    EXPECT_EQ(g.boost, 1.0f);
    EXPECT_FALSE(g.gateOpen);
}

struct SmoothCase {
    float k;
    float expected;
};
inline void PrintTo(const SmoothCase& c, std::ostream* os) {
    *os << "k=" << c.k;
}

class NoiseGateSmooth : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(NoiseGateSmooth, CoefficientLawAndLimits) {
    TNoiseGate g;
    g.init(44100.0f);
    g.setSmooth(GetParam().k);
    EXPECT_NEAR(g.smooth, GetParam().expected, 1e-6f);
}

// The points fit 1 - 2^-(8 + 8k): 1 - 1/256 at 0, 1 - 1/4096 at 0.5 and 1 - 1/65536 at 1. Knob
// values outside 0..1 are clamped, and NaN counts as 0.
INSTANTIATE_TEST_SUITE_P(Knob, NoiseGateSmooth,
                         ::testing::Values(SmoothCase{0.0f, 0.99609375f},
                                           SmoothCase{0.5f, 1.0f - 1.0f / 4096.0f},
                                           SmoothCase{1.0f, 0.99998474f}, SmoothCase{-4.0f, 0.99609375f},
                                           SmoothCase{9.0f, 0.99998474f}, SmoothCase{NaN, 0.99609375f}));

TEST(NoiseGate, LevelRisesAndDecaysWithTheSmoothingTime) {
    TNoiseGate g;
    g.init(44100.0f);
    g.setSmooth(0.0f); // time constant 256 samples
    g.setBoost(2.0f);
    for (int i = 0; i < 256; ++i)
        g.update(1.0f, false);
    // Each step closes 1/256 of the remaining gap, so 256 steps reach about 0.63. The value is
    // held without the boost, which getValue applies.
    EXPECT_NEAR(g.value, 1.0 - std::pow(0.99609375, 256), 1e-4);
    EXPECT_NEAR(g.getValue(), 2.0f * g.value, 1e-7f);
    const float peak = g.value;
    // Ten time constants leave about 4.5e-5 of the peak, below the 1e-4 bound but not yet zero.
    for (int i = 0; i < 256 * 10; ++i)
        g.update(0.0f, false);
    EXPECT_LT(g.value, peak * 1e-4f);
    EXPECT_GT(g.value, 0.0f);
}

TEST(NoiseGate, NonFiniteBoostIsMuted) {
    TNoiseGate g;
    g.init(44100.0f);
    g.setBoost(NaN);
    g.update(1.0f, true);
    EXPECT_EQ(g.getValue(), 0.0f);
    // No update follows, so the mute has to act on the level of 1 already held.
    g.setBoost(std::numeric_limits<float>::infinity());
    EXPECT_EQ(g.getValue(), 0.0f);
}
