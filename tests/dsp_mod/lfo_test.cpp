// The LFO: free and synced rates, the shape's symmetry and phase offset, switching on and off, bad input.
#include "engine/dsp/uLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Runs the LFO in 4-sample control steps and returns the mean number of samples per cycle,
// measured between the first and the last phase wrap.
double measurePeriod(TLfo& lfo, long maxSamples) {
    // A wrap shows as a phase lower than the one before. Only the span between first and last wrap
    // counts, so the starting phase has no influence: wraps at samples 100, 200 and 300 give (300
    // - 100) / 2 = 100. Each wrap is seen up to one 4-sample step late, hence the extra 4.0 in the
    // callers' tolerances.
    float previous = lfo.phase;
    long first = -1, last = -1;
    int wraps = 0;
    for (long n = 4; n <= maxSamples; n += 4) {
        lfo.update(4.0f);
        if (lfo.phase < previous) {
            if (first < 0) first = n;
            last = n;
            ++wraps;
        }
        previous = lfo.phase;
    }
    // One wrap bounds no full cycle and would divide by zero; the 0 returned instead fails the
    // callers' comparison.
    if (wraps < 2) return 0.0;
    return static_cast<double>(last - first) / (wraps - 1);
}

TLfo runningLfo(float sampleRate, bool synced) {
    TLfo lfo;
    lfo.init(sampleRate);
    lfo.setTemoSynced(synced ? 1.0f : 0.0f);
    lfo.setOn();
    return lfo;
}

} // namespace

struct FreeRateCase {
    float speed, sampleRate, speedMod;
    double hz;
};

TEST(LfoRate, FreeRateFollowsExponentialLawAndModulation) {
    const FreeRateCase cases[] = {
        {0.5f, 48000.0f, 0.0f, 0.4296875},                         // 2^5 x 55/4096 Hz
        {1.0f, 44100.0f, 0.0f, 13.75},                             // top of the knob
        {3.0f, 44100.0f, 0.0f, 13.75},                             // above 1 counts as 1
        {0.8f, 96000.0f, 0.25f, std::exp2(8.0) * 2.0 * 55 / 4096}, // a quarter of modulation: one octave
        {0.9f, 48000.0f, -0.5f, std::exp2(9.0) / 4.0 * 55 / 4096},
    };
    for (const auto& c : cases) {
        TLfo lfo = runningLfo(c.sampleRate, false);
        lfo.setSpeed(c.speed, 120.0f, c.speedMod);
        const double expected = c.sampleRate / c.hz;
        // Four and a half periods from phase 0 hold four wraps, so three full cycles are averaged.
        const double measured = measurePeriod(lfo, static_cast<long>(expected * 4.5));
        EXPECT_NEAR(measured, expected, expected * 0.002 + 4.0) << "speed " << c.speed;
    }
}

TEST(LfoRate, FreeIncrementAtHalfSpeed) {
    TLfo lfo = runningLfo(48000.0f, false);
    lfo.setSpeed(0.5f, 120.0f, 0.0f);
    // The increment is in cycles per sample: 0.4296875 Hz / 48000 = 8.9518e-6.
    EXPECT_NEAR(lfo.increment, 8.9518e-6, 1e-9);
}

struct SyncedCase {
    float speed, tempo, sampleRate;
    double periodInTwoBars; // LFO_SYNCED_PERIOD_ARRAY entry the speed selects
};

// Speed times 30.99, cut to an integer, picks the table entry: 1.0 gives 30 and 0.02 gives 0. That
// is why the cases write their speeds as n / 30.99.
TEST(LfoRate, SyncedPeriodIsTableEntryTimesTwoBarsPlusOne) {
    const SyncedCase cases[] = {
        {17.0f / 30.99f, 120.0f, 48000.0f, 0.5},       // "1/1": one bar
        {1.0f, 120.0f, 48000.0f, 1.0 / 48.0},          // "1/16T"
        {23.0f / 30.99f, 93.0f, 44100.0f, 0.125},      // "1/4"
        {13.0f / 30.99f, 174.0f, 96000.0f, 1.5},       // "2/1*"
        {24.0f / 30.99f, 60.0f, 44100.0f, 1.0 / 12.0}, // "1/4T"
    };
    for (const auto& c : cases) {
        TLfo lfo = runningLfo(c.sampleRate, true);
        lfo.setSpeed(c.speed, c.tempo, 0.0f);
        // Two bars of four beats last 480 / tempo seconds, so 120 bpm at 48 kHz makes 192000
        // samples, and entry 0.5 gives 96001 with the extra one. That added sample keeps the
        // division defined for entry 0.
        const double expected = c.periodInTwoBars * 480.0 * c.sampleRate / c.tempo + 1.0;
        const double measured = measurePeriod(lfo, static_cast<long>(expected * 3.5));
        EXPECT_NEAR(measured, expected, expected * 0.001 + 4.0) << "speed " << c.speed;
    }
}

TEST(LfoRate, SyncedTableHoldsTheLengths) {
    EXPECT_EQ(LFO_SYNCED_PERIOD_ARRAY[0], 0.0f);
    EXPECT_EQ(LFO_SYNCED_PERIOD_ARRAY[1], 24.0f);
    EXPECT_EQ(LFO_SYNCED_PERIOD_ARRAY[3], 32.0f / 3.0f);
    EXPECT_EQ(LFO_SYNCED_PERIOD_ARRAY[14], 1.0f);
    EXPECT_EQ(LFO_SYNCED_PERIOD_ARRAY[22], 0.1875f);
    EXPECT_EQ(LFO_SYNCED_PERIOD_ARRAY[30], 1.0f / 48.0f);
    // Each straight entry is the dotted one / 1.5 and the triplet one / (2/3).
    for (int k = 1; k <= 28; k += 3) {
        EXPECT_FLOAT_EQ(LFO_SYNCED_PERIOD_ARRAY[k], LFO_SYNCED_PERIOD_ARRAY[k + 1] * 1.5f);
        EXPECT_FLOAT_EQ(LFO_SYNCED_PERIOD_ARRAY[k + 2], LFO_SYNCED_PERIOD_ARRAY[k + 1] * 2.0f / 3.0f);
        // A straight length is twice that of the next group, as 16 is to 8. The last group, k =
        // 28, has no successor in the table.
        if (k + 4 <= 30) {
            EXPECT_FLOAT_EQ(LFO_SYNCED_PERIOD_ARRAY[k + 1], 2.0f * LFO_SYNCED_PERIOD_ARRAY[k + 4]);
        }
    }
}

TEST(LfoRate, SyncedOffAdvancesWholeCyclesAndStandsStill) {
    TLfo lfo = runningLfo(48000.0f, true);
    lfo.setSpeed(0.02f, 120.0f, 0.0f); // index 0, "Off"
    // Entry 0 leaves a period of one sample, so update(4) moves four whole cycles and lands on the
    // same fraction.
    EXPECT_FLOAT_EQ(lfo.increment, 1.0f);
    // The offset gives an index well away from 0, so standing still can be told from being
    // switched off.
    lfo.setProperties(0.3f, 0.5f);
    const int first = lfo.update(4.0f);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(lfo.update(4.0f), first);
}

TEST(LfoRate, SpeedBelowThresholdHoldsThePhase) {
    TLfo lfo = runningLfo(48000.0f, false);
    lfo.setSpeed(0.3f, 120.0f, 0.0f);
    // These 4000 samples at about 0.107 Hz move the phase by roughly 0.009 of a cycle, enough for
    // an index above 0 to hold.
    for (int i = 0; i < 1000; ++i)
        lfo.update(4.0f);
    // Full modulation would raise the rate by four octaves, yet a speed under the threshold still
    // stops the LFO.
    lfo.setSpeed(0.00009f, 120.0f, 1.0f);
    EXPECT_EQ(lfo.increment, 0.0f);
    const int held = lfo.update(4.0f);
    EXPECT_GT(held, 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(lfo.update(4.0f), held);
}

// The index for a given phase, read with the rate at 0 and the phase given as offset.
static int indexAt(float phase, float symmetry) {
    // A fresh LFO for each call keeps phase from carrying over between readings.
    TLfo lfo = runningLfo(48000.0f, false);
    lfo.setProperties(phase, symmetry);
    return lfo.update(4.0f);
}

TEST(LfoShape, SymmetryMovesTheHalfPeriodPoint) {
    struct Case {
        float symmetry, breakpoint;
    };
    // The symmetry is limited to 0..1 and mapped to 0.001 + 0.998 x symmetry, so 0.25 gives
    // 0.2505. Keeping the breakpoint off 0 and 1 keeps both slopes finite, at about 1000 at most.
    const Case cases[] = {{0.5f, 0.5f},    {0.25f, 0.2505f}, {0.75f, 0.7495f}, {0.0f, 0.001f},
                          {-3.0f, 0.001f}, {1.0f, 0.999f},   {7.0f, 0.999f}};
    for (const auto& c : cases) {
        TLfo lfo = runningLfo(48000.0f, false);
        lfo.setProperties(0.0f, c.symmetry);
        EXPECT_NEAR(lfo.breakpoint, c.breakpoint, 1e-6);
        EXPECT_FLOAT_EQ(lfo.riseSlope, 1.0f / lfo.breakpoint);
        EXPECT_FLOAT_EQ(lfo.fallSlope, 1.0f / (1.0f - lfo.breakpoint));
        // Half way (index 32767) exactly at the breakpoint, rising before and after it.
        EXPECT_EQ(indexAt(lfo.breakpoint, c.symmetry), 32767) << c.symmetry;
        int previous = -1;
        for (int i = 0; i < 2000; ++i) {
            const int index = indexAt(i / 2000.0f, c.symmetry);
            ASSERT_GE(index, 0);
            ASSERT_LE(index, 65535);
            EXPECT_GE(index, previous);
            previous = index;
        }
    }
}

TEST(LfoShape, PlainSineQuarterPoints) {
    EXPECT_EQ(indexAt(0.0f, 0.5f), 0);
    // Fractions are cut off, not rounded: 0.25 x 65535 = 16383.75 gives 16383.
    EXPECT_EQ(indexAt(0.25f, 0.5f), 16383);
    EXPECT_EQ(indexAt(0.75f, 0.5f), 49151);
    EXPECT_EQ(indexAt(0.9999999f, 0.5f), 65535);
}

TEST(LfoShape, PhaseOffsetWrapsForAnySign) {
    // Wrapping has to go downwards, as floor does: -2.6 lies 0.4 above -3, while plain truncation
    // would leave a negative phase.
    const float pairs[][2] = {{-0.25f, 0.75f}, {1.25f, 0.25f}, {-2.6f, 0.4f}, {5.0f, 0.0f}};
    for (const auto& p : pairs)
        EXPECT_EQ(indexAt(p[0], 0.3f), indexAt(p[1], 0.3f)) << p[0];
}

TEST(LfoShape, OffsetIsAddedToTheRunningPhase) {
    TLfo a = runningLfo(44100.0f, false);
    TLfo b = runningLfo(44100.0f, false);
    a.setSpeed(0.7f, 120.0f, 0.0f);
    b.setSpeed(0.7f, 120.0f, 0.0f);
    a.setProperties(0.0f, 0.5f);
    b.setProperties(0.5f, 0.5f);
    for (int i = 0; i < 500; ++i) {
        const int ia = a.update(4.0f);
        const int ib = b.update(4.0f);
        // Half a cycle is 32768 indices. The distance stays constant only because symmetry 0.5
        // makes both slopes equal; the slack of 2 covers the separate truncation of the two
        // indices.
        EXPECT_NEAR(std::abs(ia - ib), 32768, 2);
    }
}

TEST(LfoState, OffUntilSwitchedOnThenRestartable) {
    TLfo lfo;
    lfo.init(48000.0f);
    lfo.setSpeed(1.0f, 120.0f, 0.0f);
    EXPECT_EQ(lfo.update(4.0f), 0);
    EXPECT_EQ(lfo.phase, 0.0f); // never advanced while off

    lfo.setOn();
    for (int i = 0; i < 10; ++i)
        lfo.update(4.0f);
    const float running = lfo.phase;
    EXPECT_GT(running, 0.0f);
    lfo.setOn(); // already on: the phase runs on
    EXPECT_EQ(lfo.phase, running);
    // Restarting clears the phase but leaves the LFO on, unlike init.
    lfo.reset();
    EXPECT_EQ(lfo.phase, 0.0f);
    EXPECT_TRUE(lfo.on);

    lfo.init(500.0f); // a new rate switches off, never below 1000 Hz
    EXPECT_FALSE(lfo.on);
    EXPECT_EQ(lfo.sampleRate, 1000.0f);
    EXPECT_EQ(lfo.update(4.0f), 0);
}

TEST(LfoState, BadInputNeverLeavesTheTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        bool synced;
        float speed, tempo, speedMod, offset, symmetry, samples;
    };
    const Case cases[] = {
        {false, nan, 120, 0, 0, 0.5f, 4},    {true, 0.5f, 0, 0, 0, 0.5f, 4},
        {true, 0.5f, nan, 0, 0, 0.5f, 4},    {false, 0.5f, 120, nan, 0, 0.5f, 4},
        {false, 0.5f, 120, 40, 0, 0.5f, 4},  {false, 0.5f, 120, 0, nan, nan, 4},
        {false, 0.5f, 120, 0, inf, 0.5f, 4}, {false, 0.5f, 120, 0, 0, 0.5f, nan},
        {false, 0.5f, 120, 0, 0, 0.5f, -7},  {false, 0.5f, 120, 0, 1e30f, -inf, 4},
    };
    for (const auto& c : cases) {
        TLfo lfo = runningLfo(48000.0f, c.synced);
        lfo.setSpeed(c.speed, c.tempo, c.speedMod);
        lfo.setProperties(c.offset, c.symmetry);
        for (int i = 0; i < 50; ++i) {
            const int index = lfo.update(c.samples);
            ASSERT_GE(index, 0);
            ASSERT_LE(index, 65535);
        }
        // The phase accumulates, so a single NaN taken in would stay; checking after 50 updates
        // catches that as well as a missed wrap.
        EXPECT_TRUE(std::isfinite(lfo.phase));
        EXPECT_GE(lfo.phase, 0.0f);
        EXPECT_LT(lfo.phase, 1.0f);
    }
}
