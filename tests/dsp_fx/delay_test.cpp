// The delay: echo length and gain, feedback and equal decay, the feedback filter, clearing and limits.
#include "engine/dsp/uDelay.h"

#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace sa = signal_analysis;
using sa::Signal;

namespace {

// Drives a two-channel delay sample by sample and measures what comes out. The helpers feed an
// impulse, silence or a custom signal and collect both outputs, so that an index in the result is
// a time in samples since that run began. Parameterised suites cover lengths, feedback, equal
// decay, clamping and extreme settings, while single tests cover the filter, clearing and pitch
// change. The tests initialise the delay first and then apply settings, and a second run on the
// same object continues from the state the first one left.
constexpr float SR = 44100.0f;

struct Out {
    Signal l, r;
};

// Runs n samples; in(i, l, r) supplies the input.
Out run(TDelay& d, size_t n, const std::function<void(size_t, float&, float&)>& in) {
    Out o;
    o.l.resize(n);
    o.r.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Both inputs restart at zero for each sample, so a callback that writes nothing feeds
        // silence.
        float l = 0.0f, r = 0.0f;
        in(i, l, r);
        d.process(l, r, o.l[i], o.r[i]);
    }
    return o;
}

// With one side switched off, a sound on that side can come only from cross feedback, which is
// what the feedback tests rely on.
Out impulse(TDelay& d, size_t n, bool left = true, bool right = true) {
    return run(d, n, [&](size_t i, float& l, float& r) {
        l = (i == 0 && left) ? 1.0f : 0.0f;
        r = (i == 0 && right) ? 1.0f : 0.0f;
    });
}

// The input is silent but the output need not be: echoes recorded by an earlier run still play.
Out silence(TDelay& d, size_t n) {
    return run(d, n, [](size_t, float&, float&) {});
}

} // namespace

// ---- echo time and level ----

struct LengthCase {
    std::string name;
    float rate;
    // Runs after init, and sets the tempo before the length where the length is synced to it.
    std::function<void(TDelay&)> set;
    double expectL, expectR; // arrival in samples
};
// GoogleTest finds this by argument lookup and prints the case's name in failures, instead of the
// raw bytes of the struct.
inline void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(DelayLength, ImpulseArrivesAtSetLengthWithUnitGain) {
    const LengthCase& c = GetParam();
    TDelay d;
    d.init(c.rate);
    c.set(d);
    // The extra 200 samples leave room for the later of the two echoes to arrive completely.
    const size_t n = size_t(std::fmax(c.expectL, c.expectR)) + 200;
    const Out o = impulse(d, n);
    EXPECT_NEAR(sa::arrival(o.l), c.expectL, 0.02);
    EXPECT_NEAR(sa::arrival(o.r), c.expectR, 0.02);
    // A length such as 2823.4 puts the echo between two samples, so the gain is read from the sum
    // of the output and not from a single index.
    EXPECT_NEAR(sa::sum(o.l), 1.0, 1e-4);
    EXPECT_NEAR(sa::sum(o.r), 1.0, 1e-4);
    // Nothing leaks out before the echo.
    EXPECT_LT(sa::peakAbs(o.l, 0, size_t(c.expectL) - 1), 1e-9);
}

// Lengths follow from the settings plus one sample. A free knob at 0.5 gives 2^6 = 64 ms, which is
// 2822.4 samples at 44100 Hz, so 2823.4; at 0 it gives 1 ms, so 48 + 1 = 49 at 48000 Hz.
// Multiplier 2 with fine values 100 and 10 gives 5846.8 and 5666.8. The last case asks for far
// more than the line can reach and ends at 262143, which is 2^18 - 1.
INSTANTIATE_TEST_SUITE_P(
    Lengths, DelayLength,
    ::testing::Values(
        LengthCase{"Direct100", SR, [](TDelay& d) { d.setDelayLenDirect(100.0f); }, 100, 100},
        LengthCase{"DirectPair", SR, [](TDelay& d) { d.setDelayLenDirect(250.0f, 1000.0f); }, 250, 1000},
        // 2^(12 * 0.5) ms + 1 sample
        LengthCase{"FreeHalf", SR, [](TDelay& d) { d.setDelayLen(0.5f, 0.5f, 0, 0, 1, 0); }, 2823.4, 2823.4},
        LengthCase{"FreeZeroIsOneMs", 48000.0f, [](TDelay& d) { d.setDelayLen(0, 0, 0, 0, 1, 0); }, 49, 49},
        // 1/16 bar at 120 bpm: 88200 / 16 + 1
        LengthCase{"Sync16th", SR,
                   [](TDelay& d) {
                       d.setTempo(120.0f);
                       // The knob is divided into steps by 14.99; the added 0.001 puts it just
                       // inside step 4, so that rounding cannot drop it to step 3.
                       d.setDelayLen(4.0f / 14.99f + 0.001f, 4.0f / 14.99f + 0.001f, 0, 0, 1, 1);
                   },
                   5513.5, 5513.5},
        // Top entry, 3/4 bar at 90 bpm: 117600 * 0.75 + 1
        LengthCase{"SyncDottedHalfAt90", SR,
                   [](TDelay& d) {
                       // A bar of four beats at 90 bpm lasts 2.667 s, or 117600 samples.
                       d.setTempo(90.0f);
                       d.setDelayLen(1, 1, 0, 0, 1, 1);
                   },
                   88201, 88201},
        // 1/32T on the left, 1/8 on the right at 150 bpm
        LengthCase{"SyncPerSide", SR,
                   [](TDelay& d) {
                       // At 150 bpm a bar is 70560 samples. The left knob at 0 picks the shortest
                       // step, 1/48 bar, giving 1471 samples; the right one falls mid-step at 1/8
                       // bar, giving 8821.
                       d.setTempo(150.0f);
                       d.setDelayLen(0.0f, 7.5f / 14.99f, 0, 0, 1, 1);
                   },
                   70560.0 / 48.0 + 1.0, 70560.0 / 8.0 + 1.0},
        // mult * (fine + n)
        LengthCase{"FineAndMultiplier", SR, [](TDelay& d) { d.setDelayLen(0.5f, 0.5f, 100, 10, 2, 0); },
                   2 * (100 + 2823.4), 2 * (10 + 2823.4)},
        LengthCase{"LongestIsLimited", 96000.0f, [](TDelay& d) { d.setDelayLen(1, 1, 0, 0, 16, 0); }, 262143,
                   262143}),
    [](const auto& info) { return info.param.name; });

TEST(Delay, EchoSurvivesQueueWrapAtLongestLength) {
    TDelay d;
    d.init(SR);
    d.setDelayLenDirect(TDelay::MAX_LENGTH);
    // Moves the write position past the end of the storage, so the impulse and its echo lie on
    // wrapped positions.
    silence(d, 300000); // more than a queue holds
    const Out o = impulse(d, 262143 + 100);
    EXPECT_NEAR(sa::arrival(o.l), 262143.0, 0.02);
    EXPECT_NEAR(sa::sum(o.r), 1.0, 1e-4);
}

// A line sized for its own reach plays exactly as a full-size one, through sweeps, a re-init that keeps
// the oldest entry, and a reserve that grows it while it plays.
TEST(Delay, LineSizedForItsReachMatchesAFullSizeOne) {
    // The small line is built for lengths up to 1200 samples; the other uses the default size and
    // serves as the reference.
    TDelay small(1200.0f), full;
    small.init(SR);
    full.init(SR);
    float phase = 0.0f;
    for (int i = 0; i < 60000; ++i) {
        if (i == 20000) {
            small.init(48000.0f);
            full.init(48000.0f);
        }
        // The reserve has to come before the sweep below widens, which happens at this same
        // sample; up to here no length exceeds 1200.
        if (i == 40000) small.reserve(5000.0f);
        const float reach = i < 40000 ? 1200.0f : 5000.0f;
        phase += 0.0003f;
        // Sweeps between 1 and the reach: a sine of -1 gives 1, a sine of 1 gives the reach. The
        // phase grows to about 18 radians over the run, so nearly three full sweeps are made.
        const float length = 1.0f + (reach - 1.0f) * (0.5f + 0.5f * std::sin(phase));
        for (TDelay* d : {&small, &full}) {
            d->setDelayLenDirect(length, length * 0.75f);
            d->setFeed(0.5f);
        }
        float a[2], b[2];
        const float in = std::sin(0.05f * float(i));
        small.process(in, -in, a[0], a[1]);
        full.process(in, -in, b[0], b[1]);
        // Exact equality is intended: the size of the storage must not change the result even in
        // the last bit.
        ASSERT_EQ(a[0], b[0]) << "sample " << i;
        ASSERT_EQ(a[1], b[1]) << "sample " << i;
    }
}

TEST(Delay, SilentFromInitUntilALengthIsSet) {
    TDelay fresh; // never initialised
    // Starting from 1 shows that process writes zeros, and does not merely leave the outputs
    // alone.
    float l = 1, r = 1;
    fresh.process(1.0f, 1.0f, l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);

    TDelay d;
    d.init(SR);
    // No length has been set, so nothing may come out even though the input is a steady 0.5 for
    // longer than the line can hold.
    const Out before = run(d, 300000, [](size_t, float& l, float& r) { l = r = 0.5f; });
    EXPECT_EQ(sa::peakAbs(before.l), 0.0);
    EXPECT_EQ(sa::peakAbs(before.r), 0.0);
    silence(d, 1); // what sits at tape position 0 plays once the tape moves
    // The long wait with no speed leaves the line usable once a length arrives.
    d.setDelayLenDirect(100.0f);
    const Out o = impulse(d, 400);
    EXPECT_NEAR(sa::arrival(o.l), 100.0, 0.02);
    EXPECT_NEAR(sa::sum(o.l), 1.0, 1e-4);
}

// ---- feedback ----

struct FeedCase {
    std::string name;
    // fb returns a side to itself, cross sends it to the other side.
    float fb, cross;
    // Expected echo amplitudes at 1, 2, 3 lengths, left then right, for a left-only impulse.
    double l[3], r[3];
};
inline void PrintTo(const FeedCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayFeedback : public ::testing::TestWithParam<FeedCase> {};

TEST_P(DelayFeedback, RepeatsDecayByTheirGains) {
    const FeedCase& c = GetParam();
    TDelay d;
    d.init(SR);
    d.setDelayLenDirect(500.0f);
    d.setFeed(c.fb, c.cross);
    // With a length of 500, the echoes fall at 500, 1000 and 1500, so 1600 samples hold the three
    // that are checked. Feeding the left alone makes whatever appears on the right the work of
    // cross feedback.
    const Out o = impulse(d, 1600, true, false);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(o.l[500 * (k + 1)], c.l[k], 1e-4) << "left echo " << k + 1;
        EXPECT_NEAR(o.r[500 * (k + 1)], c.r[k], 1e-4) << "right echo " << k + 1;
    }
}

// 0.8 + 0.6 = 1.4 is divided by 1.4001, giving about 0.5714 and 0.4285, whose sum stays just under
// 1.
constexpr double G = 0.8 / 1.4001; // own 0.8 with cross 0.6: the loop gain is normalised below 1
constexpr double C = 0.6 / 1.4001;

INSTANTIATE_TEST_SUITE_P(
    Feeds, DelayFeedback,
    ::testing::Values(FeedCase{"Own", 0.5f, 0.0f, {1, 0.5, 0.25}, {0, 0, 0}},
                      FeedCase{"Cross", 0.0f, 0.6f, {1, 0, 0.36}, {0, 0.6, 0}},
                      FeedCase{"Normalised", 0.8f, 0.6f, {1, G, G* G + C* C}, {0, C, 2 * G* C}},
                      // |fb| + |cross| below 1 is not rescaled
                      FeedCase{"Both", 0.3f, 0.4f, {1, 0.3, 0.25}, {0, 0.4, 0.24}},
                      FeedCase{"Negative", -0.5f, 0.0f, {1, -0.5, 0.25}, {0, 0, 0}},
                      // limited to 1, then normalised below 1
                      FeedCase{"Limited", 3.0f, 0.0f, {1, 1 / 1.0001, 1 / (1.0001 * 1.0001)}, {0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

struct EqualCase {
    std::string name;
    float lenL, lenR, fb;
};
inline void PrintTo(const EqualCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayEqualDecay : public ::testing::TestWithParam<EqualCase> {};

TEST_P(DelayEqualDecay, BothLinesLoseTheSameLevelPerUnitOfTime) {
    const EqualCase& c = GetParam();
    TDelay d;
    d.init(SR);
    // setEqual reports whether the mode changed, and it starts out off.
    EXPECT_TRUE(d.setEqual(1.0f));
    d.setDelayLenDirect(c.lenL, c.lenR);
    d.setFeed(c.fb, 0.9f); // cross feedback is ignored in equal mode
    // Twice the longer length is a whole number of repeats on both lines in each case. With 1000
    // and 500 the span is 2000, so the left repeats twice and the right four times: 0.5^2 and
    // about 0.707^4 are both near 0.25. New cases need lengths that keep this property.
    const size_t span = size_t(std::fmax(c.lenL, c.lenR)) * 2;
    // The longer length plus 10 is added so that the index one span after the first echo is still
    // inside the output.
    const Out o = impulse(d, span + size_t(std::fmax(c.lenL, c.lenR)) + 10);
    // Echo amplitudes one span apart on each line.
    const double rl = o.l[size_t(c.lenL) + span] / o.l[size_t(c.lenL)];
    const double rr = o.r[size_t(c.lenR) + span] / o.r[size_t(c.lenR)];
    EXPECT_NEAR(std::fabs(rl), std::fabs(rr), 0.005 * std::fabs(rl) + 1e-6);
    // Without this, two silent lines could pass the comparison above.
    EXPECT_GT(std::fabs(rl), 0.0);
    // No cross feed: a right-only impulse never reaches the left.
    d.init(SR);
    // The settings are applied again in the same order after init, so the second run repeats the
    // first with the impulse on the other side.
    d.setEqual(1.0f);
    d.setDelayLenDirect(c.lenL, c.lenR);
    d.setFeed(c.fb, 0.9f);
    EXPECT_LT(sa::peakAbs(impulse(d, span, false, true).l), 1e-9);
    // The sign of the feedback survives the rescale.
    const double firstRepeatL = o.l[2 * size_t(c.lenL)];
    // Read from the first run, at twice each length. The spans above hold an even number of
    // repeats, which would hide a lost sign; one repeat shows it.
    const double firstRepeatR = o.r[2 * size_t(c.lenR)];
    EXPECT_EQ(firstRepeatL < 0, c.fb < 0);
    EXPECT_EQ(firstRepeatR < 0, c.fb < 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, DelayEqualDecay,
                         ::testing::Values(EqualCase{"RightShorter", 1000, 500, 0.5f},
                                           EqualCase{"LeftShorter", 400, 1200, 0.8f},
                                           EqualCase{"Negative", 1000, 500, -0.5f},
                                           EqualCase{"Equal", 700, 700, 0.6f}),
                         [](const auto& info) { return info.param.name; });

TEST(Delay, EqualDecayRescalesOnlyTheShorterLine) {
    TDelay d;
    d.init(SR);
    d.setEqual(1.0f);
    d.setDelayLenDirect(1000.0f, 500.0f);
    d.setFeed(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(d.feedback[0], 0.5f);
    // The line of half the length passes through its feedback twice while the other passes once,
    // so it needs about the square root of 0.5. The expected 0.7074 squares to about 0.5004. The
    // longer line keeps the gain it was given.
    EXPECT_NEAR(d.feedback[1], 0.7074f, 1e-4f);
    d.setFeed(-0.5f, 0.0f);
    EXPECT_NEAR(d.feedback[1], -0.7074f, 1e-4f);
    // 0.9 leaves the mode on, so no change is reported; 0.5 turns it off, so one is. Values must
    // lie above 0.5 to switch it on.
    EXPECT_FALSE(d.setEqual(0.9f));
    EXPECT_TRUE(d.setEqual(0.5f)); // 0.5 itself is off
}

// ---- feedback filter ----

TEST(Delay, FeedbackFilterDarkensTheEcho) {
    auto echo = [](float lp, float hp) {
        TDelay d;
        d.init(SR);
        d.setDelayLenDirect(3000.0f);
        d.setFeedFilter(lp, hp);
        // The fixed seed gives both settings the same noise, so the filter is the one difference
        // between the two echoes.
        sa::Noise noise(7);
        // The 2000 noise samples come back from 3000 to 5000. A repeat could start no earlier than
        // 6000, where the run ends, so the darkening is measured on the first echo itself.
        return run(d, 6000, [&](size_t i, float& l, float& r) { l = r = i < 2000 ? noise.next() : 0.0f; });
    };
    const Out plain = echo(1.0f, 0.0f);
    const Out dark = echo(0.4f, 0.0f); // about 320 Hz
    // Dividing by the energy makes this a measure of brightness and not of loudness, since a
    // low-pass also makes the echo quieter.
    const double plainHf = sa::diffEnergy(plain.l, 3000) / sa::energy(plain.l, 3000);
    const double darkHf = sa::diffEnergy(dark.l, 3000) / sa::energy(dark.l, 3000);
    EXPECT_GT(plainHf, 1.0); // white noise: difference energy about twice the energy
    EXPECT_LT(darkHf, 0.1 * plainHf);
}

TEST(Delay, FeedbackFilterHighPassRemovesSteadyLevel) {
    auto steady = [](float lp, float hp) {
        TDelay d;
        d.init(SR);
        d.setDelayLenDirect(100.0f);
        d.setFeedFilter(lp, hp);
        // 8000 samples are 80 delay lengths, enough for the filter to settle before the last
        // sample is read.
        return run(d, 8000, [](size_t, float& l, float& r) { l = r = 1.0f; });
    };
    EXPECT_NEAR(steady(1.0f, 0.0f).l.back(), 1.0f, 1e-5f); // lp 1 and hp 0: filter off
    // A high-pass setting above 0 switches the filter on even with the low-pass fully open. The
    // right side is read here and the left above, so both channels are touched.
    EXPECT_LT(std::fabs(steady(1.0f, 0.5f).r.back()), 1e-3f);
}

TEST(Delay, FilterOffLeavesTheEchoUntouchedAndKeepsCoefficients) {
    TDelay a, b;
    a.init(SR);
    b.init(SR);
    a.setFeedFilter(0.3f, 0.2f);
    // Kept to show that switching the filter off leaves its coefficients as they were.
    const float lpCoef = a.lowpassCoef;
    a.setFeedFilter(1.0f, 0.0f);
    EXPECT_FALSE(a.feedFilterOn);
    EXPECT_EQ(a.lowpassCoef, lpCoef);
    for (TDelay* d : {&a, &b}) {
        d->setDelayLenDirect(300.0f);
        d->setFeed(0.7f);
    }
    // Two generators with one seed feed both delays the same samples; sharing one would give them
    // different input.
    sa::Noise na(3), nb(3);
    const Out oa = run(a, 2000, [&](size_t, float& l, float& r) { l = r = na.next(); });
    const Out ob = run(b, 2000, [&](size_t, float& l, float& r) { l = r = nb.next(); });
    // Exact equality shows a true bypass: a filter that was merely wide open would still alter the
    // last bits.
    EXPECT_EQ(oa.l, ob.l);
    EXPECT_EQ(oa.r, ob.r);
}

// ---- clear, pitch bend ----

TEST(Delay, ClearStopsTheRepeats) {
    auto repeats = [](bool clear) {
        TDelay d;
        d.init(SR);
        d.setDelayLenDirect(500.0f);
        d.setFeed(0.9f);
        // By sample 700 the first echo has played at 500 and its feedback of 0.9 is already
        // recorded, due at 1000. The clear falls between the two.
        Out o = impulse(d, 700);
        if (clear) d.clear();
        const Out rest = silence(d, 3000);
        // Joining the runs keeps indices counted from the impulse.
        o.l.insert(o.l.end(), rest.l.begin(), rest.l.end());
        return o.l;
    };
    const Signal kept = repeats(false);
    const Signal cleared = repeats(true);
    // The third echo of the untouched delay: 0.9 * 0.9 = 0.81.
    EXPECT_NEAR(kept[1500], 0.81, 1e-4);
    // What is already on tape still plays once; nothing is fed back after the clear.
    EXPECT_NEAR(cleared[1000], 0.9, 1e-4);
    EXPECT_LT(sa::peakAbs(cleared, 1100), 1e-9);
}

TEST(Delay, HalvingTheLengthRaisesRecordedPitchAnOctave) {
    TDelay d;
    d.init(SR);
    d.setDelayLenDirect(2000.0f);
    const double w = 2.0 * M_PI / 100.0; // period 100 samples
    // Counts across both runs, because the index passed to the callback restarts at 0; the sine
    // therefore goes on without a jump when the length changes.
    size_t t = 0;
    auto sine = [&](size_t, float& l, float& r) { l = r = float(std::sin(w * double(t++))); };
    const Out before = run(d, 6000, sine);
    // Speed is 100 divided by the length, so it doubles from 0.05 to 0.1. What was recorded at the
    // old speed is read at the new one and sounds an octave higher until the tape recorded after
    // the change arrives.
    d.setDelayLenDirect(1000.0f);
    const Out after = run(d, 800, sine);
    // Same window length; the sweep lasts 1000 samples.
    const double rateBefore = sa::zeroCrossings(before.l, 5125, 5925);
    // 800 samples hold 8 periods of 100, so about 16 crossings before the change and 32 after it.
    // The earlier window begins a quarter period past a zero of the delayed sine, which keeps
    // crossings off its edges.
    const double rateAfter = sa::zeroCrossings(after.l, 0, 800);
    EXPECT_NEAR(rateBefore, 16.0, 1.0);
    EXPECT_NEAR(rateAfter / rateBefore, 2.0, 0.1);
}

// ---- limits and robustness ----

struct LimitCase {
    std::string name;
    // act makes the out-of-range call on a delay already initialised at 44100 Hz; check then reads
    // its fields directly.
    std::function<void(TDelay&)> act;
    std::function<void(const TDelay&)> check;
};
inline void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(DelayLimits, OutOfRangeValuesAreClamped) {
    TDelay d;
    d.init(SR);
    GetParam().act(d);
    GetParam().check(d);
}

// Comparisons with NaN are false, so a clamp built from them can let it through. The cases below
// pin the value each setter falls back to.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Setters, DelayLimits,
    ::testing::Values(LimitCase{"RateFloor", [](TDelay& d) { d.init(500.0f); },
                                [](const TDelay& d) {
                                    // 500 is raised to 1000. A bar then has 2000 samples, since
                                    // four beats at 120 bpm last 2 s.
                                    EXPECT_EQ(d.sampleRate, 1000.0f);
                                    EXPECT_FLOAT_EQ(d.invSampleRate, 0.001f);
                                    EXPECT_FLOAT_EQ(d.samplesPerBar, 2000.0f);
                                }},
                      LimitCase{"RateNaN", [](TDelay& d) { d.init(NaN); },
                                [](const TDelay& d) { EXPECT_EQ(d.sampleRate, 1000.0f); }},
                      LimitCase{"TempoZeroIs120", [](TDelay& d) { d.setTempo(0.0f); },
                                [](const TDelay& d) { EXPECT_FLOAT_EQ(d.samplesPerBar, 88200.0f); }},
                      LimitCase{"TempoNaNIs120", [](TDelay& d) { d.setTempo(NaN); },
                                [](const TDelay& d) { EXPECT_FLOAT_EQ(d.samplesPerBar, 88200.0f); }},
                      LimitCase{"Tempo60", [](TDelay& d) { d.setTempo(60.0f); },
                                [](const TDelay& d) { EXPECT_FLOAT_EQ(d.samplesPerBar, 176400.0f); }},
                      LimitCase{"FreeKnobBeyondRange",
                                [](TDelay& d) { d.setDelayLen(2.0f, -1.0f, 0, 0, 1, 0); },
                                [](const TDelay& d) {
                                    // The knob is held to 0..1: 2.0 acts as 1, which is 2^12 =
                                    // 4096 ms, and -1.0 acts as 0, which is 1 ms or 44.1 samples,
                                    // plus one.
                                    EXPECT_FLOAT_EQ(d.length[0], 4096.0f * 44.1f + 1.0f);
                                    EXPECT_FLOAT_EQ(d.length[1], 45.1f);
                                }},
                      LimitCase{"SyncKnobBeyondRange",
                                [](TDelay& d) {
                                    d.setTempo(120.0f);
                                    d.setDelayLen(5.0f, NaN, 0, 0, 1, 1);
                                },
                                [](const TDelay& d) {
                                    // 5.0 ends on the top step, 3/4 bar, and NaN on the bottom
                                    // one, 1/48 bar: 66151 and 1838.5 samples.
                                    EXPECT_FLOAT_EQ(d.length[0], 0.75f * 88200.0f + 1.0f);
                                    EXPECT_FLOAT_EQ(d.length[1], 88200.0f / 48.0f + 1.0f);
                                }},
                      LimitCase{"LengthCeiling", [](TDelay& d) { d.setDelayLen(1, 1, 0, 0, 100, 0); },
                                [](const TDelay& d) {
                                    EXPECT_EQ(d.length[0], 262143.0f);
                                    // The speed is derived from the limited length, not from the
                                    // one asked for.
                                    EXPECT_DOUBLE_EQ(d.speed[1], 100.0 / 262143.0);
                                }},
                      LimitCase{"LengthFloorAndNaNMultiplier",
                                [](TDelay& d) { d.setDelayLen(0.5f, 0.5f, -1e6f, 0, NaN, 0); },
                                [](const TDelay& d) {
                                    // The right side has an ordinary fine value of 0, so its
                                    // length of 1 comes from the NaN multiplier alone. A length of
                                    // 1 gives a speed of 100.
                                    EXPECT_EQ(d.length[0], 1.0f);
                                    EXPECT_EQ(d.length[1], 1.0f);
                                    EXPECT_DOUBLE_EQ(d.speed[0], 100.0);
                                }},
                      LimitCase{"DirectLimits", [](TDelay& d) { d.setDelayLenDirect(1e9f); },
                                [](const TDelay& d) {
                                    EXPECT_EQ(d.length[0], 262143.0f);
                                    // The request is kept as given in nominalLength; the limit
                                    // applies to length.
                                    EXPECT_EQ(d.nominalLength[1], 1e9f);
                                }},
                      LimitCase{"DirectPairLimits", [](TDelay& d) { d.setDelayLenDirect(0.0f, NaN); },
                                [](const TDelay& d) {
                                    EXPECT_EQ(d.length[0], 1.0f);
                                    EXPECT_EQ(d.length[1], 1.0f);
                                    // The speed divides by the length, so the floor of 1 is what
                                    // keeps a zero or NaN length from reaching it.
                                    EXPECT_TRUE(std::isfinite(d.speed[0]) && std::isfinite(d.speed[1]));
                                }},
                      LimitCase{"FeedNaN", [](TDelay& d) { d.setFeed(NaN, NaN); },
                                [](const TDelay& d) {
                                    EXPECT_NEAR(d.feedback[0], 0.0f, 1e-12f);
                                    EXPECT_NEAR(d.crossFeedback[1], 0.0f, 1e-12f);
                                }},
                      LimitCase{"FeedInfiniteCross", [](TDelay& d) { d.setFeed(0.9f, Inf); },
                                [](const TDelay& d) {
                                    // An infinite cross value counts as 0. Had it been limited to
                                    // 1 instead, normalising would have pulled the 0.9 down to
                                    // about 0.47.
                                    EXPECT_FLOAT_EQ(d.feedback[0], 0.9f);
                                    EXPECT_NEAR(d.crossFeedback[0], 0.0f, 1e-12f);
                                }},
                      LimitCase{"SingleFeedUnlimited", [](TDelay& d) { d.setFeed(1.5f); },
                                [](const TDelay& d) {
                                    // The form with one argument stores 1.5 unchanged and sets
                                    // cross to 0, unlike the form with two, which limits and
                                    // normalises.
                                    EXPECT_EQ(d.feedback[1], 1.5f);
                                    EXPECT_EQ(d.crossFeedback[0], 0.0f);
                                }},
                      LimitCase{"SingleFeedNaN", [](TDelay& d) { d.setFeed(NaN); },
                                [](const TDelay& d) { EXPECT_EQ(d.feedback[0], 0.0f); }},
                      LimitCase{"FilterLowEnd", [](TDelay& d) { d.setFeedFilter(0.0f, NaN); },
                                [](const TDelay& d) {
                                    EXPECT_TRUE(d.feedFilterOn);
                                    // Both knobs end at the low limit, 40 Hz divided by the sample
                                    // rate, with NaN treated like 0.
                                    EXPECT_FLOAT_EQ(d.lowpassCoef, 40.0f / 44100.0f);
                                    EXPECT_FLOAT_EQ(d.highpassCoef, 40.0f / 44100.0f);
                                }},
                      LimitCase{"FilterHighEnd", [](TDelay& d) { d.setFeedFilter(1.0f, 1.0f); },
                                [](const TDelay& d) {
                                    // 0.4 is the coefficient at the upper end for both knobs. The
                                    // low-pass at 1 does not turn the filter off here, because the
                                    // high-pass is not 0.
                                    EXPECT_FLOAT_EQ(d.lowpassCoef, 0.4f);
                                    EXPECT_FLOAT_EQ(d.highpassCoef, 0.4f);
                                }}),
    [](const auto& info) { return info.param.name; });

struct ExtremeCase {
    std::string name;
    // equal is passed to setEqual, so 0 leaves that mode off and 1 turns it on; lp 1 with hp 0
    // means no filter.
    float fb, cross, equal, lp, hp, lenL, lenR;
};
inline void PrintTo(const ExtremeCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayExtremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(DelayExtremes, StaysFiniteAndBoundedThenSettlesInSilence) {
    const ExtremeCase& c = GetParam();
    TDelay d;
    d.init(SR);
    d.setEqual(c.equal);
    d.setDelayLenDirect(c.lenL, c.lenR);
    d.setFeed(c.fb, c.cross);
    d.setFeedFilter(c.lp, c.hp);
    sa::Noise noise(11);
    // Input scaled by 50 drives the loop hard for many passes, as most lengths below are a few
    // samples.
    const Out loud = run(d, 20000, [&](size_t, float& l, float& r) {
        l = 50.0f * noise.next();
        r = 50.0f * noise.next();
    });
    for (const Signal* s : {&loud.l, &loud.r})
        for (float v : *s)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 100.0f);
    // The same bound is checked again without input, where a loop that grows by itself would show.
    const Out quiet = silence(d, 20000);
    for (const Signal* s : {&quiet.l, &quiet.r})
        for (float v : *s)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 100.0f);
}

// The feedback values sit at full scale, so the loop gain stays below 1 only through normalising.
// "EqualFull" pairs the shortest with the longest length, the widest ratio the equal-decay rescale
// can meet, and the filter cases use the ends of both knobs.
INSTANTIATE_TEST_SUITE_P(Settings, DelayExtremes,
                         ::testing::Values(ExtremeCase{"FullFeedback", 1.0f, 0.0f, 0, 1, 0, 3, 5},
                                           ExtremeCase{"FullCross", 1.0f, -1.0f, 0, 1, 0, 7, 3},
                                           ExtremeCase{"EqualFull", -1.0f, 0.0f, 1, 1, 0, 1, 262143},
                                           ExtremeCase{"FilterEdges", 1.0f, 1.0f, 0, 0, 1, 20, 20},
                                           ExtremeCase{"FilterTop", 1.0f, 0.0f, 0, 1, 1, 1, 1}),
                         [](const auto& info) { return info.param.name; });
