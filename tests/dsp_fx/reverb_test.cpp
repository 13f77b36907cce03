// The reverb: a tail that decays with the room, stereo spread, damping, the high-pass, silence, its laws.
#include "engine/dsp/uReverb.h"

#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace sa = signal_analysis;
using sa::Signal;

namespace {

constexpr float SR = 44100.0f;
const float NaN = std::numeric_limits<float>::quiet_NaN();

// The four outputs in the order process takes them. Outputs 0 and 2 carry the left input, 1 and 3
// the right, hence the pairs that left and right add up.
struct Out {
    Signal o[4];
    Signal left() const { return mixed(0, 2); }
    Signal right() const { return mixed(1, 3); }
    // Both signals must have the same length; run sizes all four alike.
    Signal mixed(int a, int b) const {
        Signal s(o[a].size());
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = o[a][i] + o[b][i];
        return s;
    }
};

// The tests fill this by position, as in {0.8f, damp, 0.0f, 1.0f}, so the order of the fields
// matters.
struct Room {
    float room = 0.5f, damp = 0.3f, filter = 0.0f, size = 1.0f;
};

std::unique_ptr<TBasicReverb> makeReverb(const Room& r = {}, float rate = SR) {
    auto rv = std::make_unique<TBasicReverb>();
    // Has to come before setSize, because a change of rate puts the size back to 1.
    rv->setSampleRate(rate);
    rv->setRoomSize(r.room);
    rv->setDamp(r.damp);
    rv->setFilter(0.0f, r.filter);
    // The first size scales lanes 2 and 3, the second lanes 0 and 1. The 10 % difference keeps the
    // two pairs from sharing comb lengths.
    rv->setSize(r.size, 1.1f * r.size);
    const float ms = rate / 1000.0f;
    // Milliseconds become whole samples, truncated: 63 ms is 2778 at 44.1 kHz and 12096 at 192
    // kHz, which still fits the 16384-sample tap line. At a rate of 50 the four distances shrink
    // to 0, 0, 3 and 2.
    rv->setWiden(int(ms * 4.278032f), int(ms * 17.379171f), int(ms * 63.0f), int(ms * 41.224243f));
    return rv;
}

// Calls in once per sample, in rising order, so a callback may keep state such as a noise
// generator. Both inputs start at 0, so an empty callback means silence. The reverb is not reset,
// and a second run carries on with the tail of the first.
Out run(TBasicReverb& rv, size_t n, const std::function<void(size_t, float&, float&)>& in) {
    Out out;
    for (Signal& s : out.o)
        s.resize(n);
    for (size_t i = 0; i < n; ++i) {
        float l = 0.0f, r = 0.0f;
        in(i, l, r);
        rv.process(l, r, out.o[0][i], out.o[1][i], out.o[2][i], out.o[3][i]);
    }
    return out;
}

Out impulse(TBasicReverb& rv, size_t n, bool left = true, bool right = true) {
    return run(rv, n, [&](size_t i, float& l, float& r) {
        l = (i == 0 && left) ? 1.0f : 0.0f;
        r = (i == 0 && right) ? 1.0f : 0.0f;
    });
}

Out noiseBurst(TBasicReverb& rv, size_t burst, size_t n, float level = 1.0f) {
    // Different seeds give the two inputs different noise.
    sa::Noise a(5), b(9);
    return run(rv, n, [&](size_t i, float& l, float& r) {
        l = i < burst ? level * a.next() : 0.0f;
        r = i < burst ? level * b.next() : 0.0f;
    });
}

// The offset is a step forward round the ring, so the delay is what remains of it: 16383 reads one
// row back, and 1 gives the longest delay, 16383. Columns are grouped by tuning, with the lanes
// side by side.
int32_t combLength(const TBasicReverb& rv, int tuning, int lane) {
    return TComb::ROWS - rv.comb.offset[tuning * TComb::LANES + lane];
}

constexpr size_t S = 44100; // one second

} // namespace

// ---- what a listener hears ----

TEST(Reverb, TailDecaysAndALargerRoomRingsLonger) {
    auto tail = [](float room) {
        auto rv = makeReverb({room, 0.3f, 0.0f, 1.0f});
        const Out o = impulse(*rv, 2 * S);
        const Signal l = o.left();
        // Energy of the left side in four half-second windows.
        return std::array<double, 4>{sa::energy(l, 0, S / 2), sa::energy(l, S / 2, S),
                                     sa::energy(l, S, 3 * S / 2), sa::energy(l, 3 * S / 2, 2 * S)};
    };
    const auto small = tail(0.0f);
    const auto large = tail(1.0f);
    // Each window must hold less energy than the one before it. The comparison stops once the
    // earlier window is at or below 1e-9, where the bias no longer falls with the tail.
    for (const auto& e : {small, large}) {
        EXPECT_GT(e[0], 0.0);
        // Down to the all-passes' bias floor.
        for (int k = 1; k < 4 && e[k - 1] > 1e-9; ++k)
            EXPECT_LT(e[k], e[k - 1]) << "window " << k;
    }
    // The small room has to lose 40 dB between the first window and the third.
    EXPECT_LT(small[2], 1e-4 * small[0]);
    // Both sides are relative to their own first window, so a difference in loudness between the
    // rooms does not count.
    EXPECT_GT(large[2] / large[0], 100.0 * small[2] / small[0]);
}

TEST(Reverb, TailIsStereoDecorrelated) {
    auto rv = makeReverb();
    const Out o = impulse(*rv, S);
    const Signal l = o.left(), r = o.right();
    // The first 50 ms are skipped to leave the early part out. The energy checks make sure there
    // is a tail on both sides to correlate, and since both inputs get the same impulse, any
    // difference between the sides comes from the reverb itself.
    EXPECT_GT(sa::energy(l, S / 20), 0.0);
    EXPECT_GT(sa::energy(r, S / 20), 0.0);
    EXPECT_LT(std::fabs(sa::correlation(l, r, S / 20, S)), 0.3);
}

TEST(Reverb, LeftInputReachesOnlyTheLeftOutputs) {
    auto rv = makeReverb();
    const Out o = impulse(*rv, S / 2, true, false);
    EXPECT_GT(sa::peakAbs(o.o[0]), 1e-3);
    EXPECT_GT(sa::peakAbs(o.o[2]), 1e-3);
    // Only the all-passes' tiny bias is left on the right.
    EXPECT_LT(sa::peakAbs(o.o[1]), 1e-7);
    EXPECT_LT(sa::peakAbs(o.o[3]), 1e-7);
}

TEST(Reverb, DampingTakesHighsOutOfTheTail) {
    auto hfShare = [](float damp) {
        auto rv = makeReverb({0.8f, damp, 0.0f, 1.0f});
        const Signal l = noiseBurst(*rv, S / 10, 2 * S).left();
        // Dividing by the plain energy cancels the level, so a quieter tail alone does not lower
        // the share. The window starts at 0.5 s, well after the 0.1 s burst, and sees only the
        // tail.
        return sa::diffEnergy(l, S / 2, 2 * S) / sa::energy(l, S / 2, 2 * S);
    };
    EXPECT_LT(hfShare(1.0f), 0.5 * hfShare(0.0f));
}

TEST(Reverb, HighPassRemovesSteadyLevel) {
    auto lateMean = [](float filter) {
        auto rv = makeReverb({0.5f, 0.3f, filter, 1.0f});
        const Out o = run(*rv, 3 * S, [](size_t, float& l, float& r) { l = r = 0.5f; });
        // Mean of the last half second: the sum starts at sample 110250 of 132300, which leaves S
        // / 2 samples. By then the response to the constant input has had 2.5 s to settle.
        return sa::sum(o.left(), 5 * S / 2) / double(S / 2);
    };
    const double open = lateMean(0.0f); // at 44.1 kHz the lowest setting is no filter
    // Shows that the unfiltered reverb passes a steady level, which the 1 % bound below is
    // measured against.
    EXPECT_GT(std::fabs(open), 1e-3);
    EXPECT_LT(std::fabs(lateMean(0.5f)), 0.01 * std::fabs(open));
}

TEST(Reverb, SwitchingTheHighPassOffLeavesNoOffset) {
    auto rv = makeReverb({0.5f, 0.3f, 0.5f, 1.0f});
    // A full second of constant input loads the high-pass memory with a steady level.
    run(*rv, S, [](size_t, float& l, float& r) { l = r = 1.0f; });
    rv->mute();
    // Comes after mute, so the silent run below starts with emptied lines and the filter off.
    // Filter memory that outlived both would show up as an offset in the outputs.
    rv->setFilter(0.0f, 0.0f);
    const Out o = run(*rv, S / 10, [](size_t, float&, float&) {});
    for (const Signal& s : o.o)
        EXPECT_LT(sa::peakAbs(s), 1e-6);
}

TEST(Reverb, SilenceStaysSilentAndCleanAfterSound) {
    // Longest room and no damping, the setting that would hold on to any self-made signal the
    // longest. The bound is 1e-7 and not zero because the all-passes add a tiny bias.
    auto fresh = makeReverb({1.0f, 0.0f, 0.0f, 1.0f});
    const Out quiet = run(*fresh, S, [](size_t, float&, float&) {});
    for (const Signal& s : quiet.o) {
        EXPECT_LT(sa::peakAbs(s), 1e-7);
        EXPECT_TRUE(sa::clean(s));
    }
    auto rv = makeReverb({0.3f, 0.5f, 0.2f, 1.0f});
    // The burst lasts 0.1 s and the run 12 s; both checks below look at the last second, when the
    // tail has faded.
    const Out o = noiseBurst(*rv, S / 10, 12 * S);
    for (const Signal& s : o.o) {
        EXPECT_TRUE(sa::clean(Signal(s.end() - S, s.end())));
        EXPECT_LT(sa::peakAbs(s, 11 * S), 1e-6);
    }
}

TEST(Reverb, SecondSampleRateCallWithTheSameRateKeepsTheTail) {
    auto rv = makeReverb({}, 48000.0f);
    // The outputs are dropped; the call only fills the delay lines.
    impulse(*rv, 4800);
    rv->setSampleRate(48000.0f);
    // Only 0.1 s after the impulse the tail is still loud, so a reset by the repeated rate would
    // be noticed.
    EXPECT_GT(sa::peakAbs(run(*rv, 4800, [](size_t, float&, float&) {}).left()), 1e-3);
    rv->setSampleRate(44100.0f); // a real change silences it
    EXPECT_LT(sa::peakAbs(run(*rv, 4800, [](size_t, float&, float&) {}).left()), 1e-6);
}

// ---- settings ----

TEST(Reverb, ConstructionDefaults) {
    auto rv = std::make_unique<TBasicReverb>();
    EXPECT_EQ(rv->sampleRate, 44100.0f);
    EXPECT_FLOAT_EQ(rv->roomSize, 0.9099097f);
    // Half of the 0.55 that a full damp setting gives; damp2 is the remainder to 1.
    EXPECT_FLOAT_EQ(rv->damp, 0.275f);
    for (int l = 0; l < TComb::LANES; ++l) {
        EXPECT_FLOAT_EQ(rv->comb.damp[l], 0.275f);
        EXPECT_FLOAT_EQ(rv->comb.damp2[l], 0.725f);
        EXPECT_FLOAT_EQ(rv->comb.roomSize[l], 0.9099097f);
    }
    for (int t = 0; t < REVERB_TUNINGS; ++t) {
        // Lanes 3 and 1 use the tuning as it stands, lanes 2 and 0 are 23 samples longer.
        EXPECT_EQ(combLength(*rv, t, 3), COMB_TUNING[t]);
        EXPECT_EQ(combLength(*rv, t, 1), COMB_TUNING[t]);
        EXPECT_EQ(combLength(*rv, t, 2), COMB_TUNING[t] + 23);
        EXPECT_EQ(combLength(*rv, t, 0), COMB_TUNING[t] + 23);
    }
    EXPECT_EQ(rv->allpass[0].size, 556);
    EXPECT_EQ(rv->allpass[7].size, 248);
    EXPECT_EQ(rv->allpass[3].feedback, 0.5f);
}

// One setter rule: act changes a default-constructed reverb and check inspects the result. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ReverbLawCase {
    std::string name;
    std::function<void(TBasicReverb&)> act;
    std::function<void(const TBasicReverb&)> check;
};
inline void PrintTo(const ReverbLawCase& c, std::ostream* os) {
    *os << c.name;
}

class ReverbLaws : public ::testing::TestWithParam<ReverbLawCase> {};

TEST_P(ReverbLaws, SetterFollowsItsLawAndLimit) {
    // Built without makeReverb, so whatever act leaves alone still has its constructor value, such
    // as size 1 at 44.1 kHz.
    auto rv = std::make_unique<TBasicReverb>();
    GetParam().act(*rv);
    GetParam().check(*rv);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, ReverbLaws,
    ::testing::Values(ReverbLawCase{"RoomEnds", [](TBasicReverb& r) { r.setRoomSize(1.0f); },
                                    [](const TBasicReverb& r) {
                                        EXPECT_NEAR(r.roomSize, 0.98f, 1e-4f);
                                        // The setter must also reach the per-lane copies in the
                                        // comb.
                                        EXPECT_EQ(r.comb.roomSize[2], r.roomSize);
                                    }},
                      ReverbLawCase{"RoomZero", [](TBasicReverb& r) { r.setRoomSize(0.0f); },
                                    [](const TBasicReverb& r) { EXPECT_FLOAT_EQ(r.roomSize, 0.65f); }},
                      ReverbLawCase{"RoomBeyond", [](TBasicReverb& r) { r.setRoomSize(5.0f); },
                                    [](const TBasicReverb& r) { EXPECT_NEAR(r.roomSize, 0.98f, 1e-4f); }},
                      ReverbLawCase{"RoomNegativeOrNaN",
                                    [](TBasicReverb& r) {
                                        r.setRoomSize(-3.0f);
                                        // NaN comes last and must not replace the lower limit that
                                        // -3 has just set.
                                        r.setRoomSize(NaN);
                                    },
                                    [](const TBasicReverb& r) { EXPECT_FLOAT_EQ(r.roomSize, 0.65f); }},
                      ReverbLawCase{"DampFull", [](TBasicReverb& r) { r.setDamp(1.0f); },
                                    [](const TBasicReverb& r) {
                                        EXPECT_FLOAT_EQ(r.damp, 0.55f);
                                        EXPECT_FLOAT_EQ(r.comb.damp[0], 0.55f);
                                        EXPECT_FLOAT_EQ(r.comb.damp2[3], 0.45f);
                                    }},
                      ReverbLawCase{"DampBeyond", [](TBasicReverb& r) { r.setDamp(NaN); },
                                    [](const TBasicReverb& r) { EXPECT_EQ(r.damp, 0.0f); }},
                      ReverbLawCase{"FilterLowestIsOff", [](TBasicReverb& r) { r.setFilter(0.7f, 0.0f); },
                                    [](const TBasicReverb& r) { EXPECT_EQ(r.comb.filterCoef[0][3], 0.0f); }},
                      ReverbLawCase{"FilterTopLimited", [](TBasicReverb& r) { r.setFilter(0.0f, 1.0f); },
                                    [](const TBasicReverb& r) {
                                        // The limit is 0.6, and the neighbouring coefficient is
                                        // the remainder to 1.
                                        EXPECT_FLOAT_EQ(r.comb.filterCoef[1][3], 0.6f);
                                        EXPECT_FLOAT_EQ(r.comb.filterCoef[1][2], 0.4f);
                                    }},
                      ReverbLawCase{"SizeFourAtTheLongestTuning",
                                    [](TBasicReverb& r) { r.setSize(4.0f, 4.4f); },
                                    [](const TBasicReverb& r) {
                                        // Tuning 8 is 1680 samples. Lane 3 is 1680 * 4 and lane 1
                                        // is 1680 * 4.4; lanes 2 and 0 start from 1703, giving
                                        // 6812 and 7493.2, rounded to 7493.
                                        EXPECT_EQ(combLength(r, 8, 3), 6720);
                                        EXPECT_EQ(combLength(r, 8, 1), 7392);
                                        EXPECT_EQ(combLength(r, 8, 2), 6812);
                                        EXPECT_EQ(combLength(r, 8, 0), 7493);
                                    }},
                      ReverbLawCase{"SizeLimitedToTheRing", [](TBasicReverb& r) { r.setSize(16.0f, 17.6f); },
                                    [](const TBasicReverb& r) {
                                        // 1046 * 16, the shortest, is over as well
                                        for (int c = 0; c < TComb::COLUMNS; ++c)
                                            EXPECT_EQ(r.comb.offset[c], 1);
                                    }},
                      ReverbLawCase{"SizeZeroOrNaNReadsOneRowBack",
                                    [](TBasicReverb& r) { r.setSize(0.0f, NaN); },
                                    [](const TBasicReverb& r) {
                                        // Length 0 is raised to 1, as its offset of 16384 would
                                        // lie outside the ring. The zero reaches lanes 2 and 3,
                                        // the NaN lanes 0 and 1.
                                        for (int c = 0; c < TComb::COLUMNS; ++c)
                                            EXPECT_EQ(r.comb.offset[c], 16383);
                                    }},
                      ReverbLawCase{"ModulatedLengths",
                                    [](TBasicReverb& r) {
                                        // One factor per lane, from lane 3 down to lane 0. They
                                        // are set first so that setSize derives the lengths with
                                        // them.
                                        r.setMod(1.002f, 0.998f, 1.001f, 0.999f);
                                        r.setSize(1.0f, 1.0f);
                                    },
                                    [](const TBasicReverb& r) {
                                        EXPECT_EQ(combLength(r, 0, 3), 1118); // 1116 * 1.002
                                        // 1208.6 rounds to the nearest sample, where truncation
                                        // would give 1208.
                                        EXPECT_EQ(combLength(r, 1, 2), 1209); // 1211 * 0.998
                                        EXPECT_EQ(combLength(r, 2, 1), 1278); // 1277 * 1.001
                                        EXPECT_EQ(combLength(r, 3, 0), 1378); // 1379 * 0.999
                                    }},
                      ReverbLawCase{"WidenClamped", [](TBasicReverb& r) { r.setWiden(-5, 20000, 10, 0); },
                                    [](const TBasicReverb& r) {
                                        // The offset is 16383 minus the distance, which is first
                                        // clamped to 0..16383: -5 becomes 0 and gives 16383, 20000
                                        // becomes 16383 and gives 0.
                                        EXPECT_EQ(r.tapOffset[0], 16383);
                                        EXPECT_EQ(r.tapOffset[1], 0);
                                        EXPECT_EQ(r.tapOffset[2], 16373);
                                        EXPECT_EQ(r.tapOffset[3], 16383);
                                    }},
                      ReverbLawCase{"RateScalesLengths",
                                    [](TBasicReverb& r) {
                                        r.setSize(2.0f, 2.0f);
                                        r.setSampleRate(48000.0f); // back to size 1 at the new rate
                                    },
                                    [](const TBasicReverb& r) {
                                        EXPECT_EQ(r.sampleRate, 48000.0f);
                                        // 1214.7 rounded. Had size 2 survived the change of rate,
                                        // this would be about 2429.
                                        EXPECT_EQ(combLength(r, 0, 3), 1215); // 1116 * 48000 / 44100
                                        // 556 and 579 samples at 44.1 kHz, scaled by 48000 /
                                        // 44100.
                                        EXPECT_EQ(r.allpass[0].size, 605);
                                        EXPECT_EQ(r.allpass[4].size, 630);
                                    }},
                      ReverbLawCase{"RateBelowOneOrNaNIgnored",
                                    [](TBasicReverb& r) {
                                        // Unlike the other setters, which limit a bad value, this
                                        // one keeps the old rate.
                                        r.setSampleRate(0.5f);
                                        r.setSampleRate(NaN);
                                    },
                                    [](const TBasicReverb& r) { EXPECT_EQ(r.sampleRate, 44100.0f); }}),
    [](const auto& info) { return info.param.name; });

TEST(Reverb, TapsReadTheirDistanceBack) {
    auto rv = std::make_unique<TBasicReverb>();
    rv->setWiden(10, 20, 30, 40);
    float o[4];
    // The ramp makes each stored value name its own sample, and the negative right input tells the
    // two lines apart.
    for (int i = 0; i < 100; ++i)
        rv->process(float(i), float(-i), o[0], o[1], o[2], o[3]);
    // Tap k reads d + 1 samples behind the sample just written.
    const int p = rv->tapPos;
    // tapPos is on the newest sample, 99. With distance 10 the offset is 16373, which modulo 16384
    // is 11 steps back: sample 88. On the right, distance 20 gives sample 78, stored as -78.
    EXPECT_EQ(rv->tapLine[0][(p + rv->tapOffset[0]) & 16383], 99.0f - 11.0f);
    EXPECT_EQ(rv->tapLine[1][(p + rv->tapOffset[1]) & 16383], -(99.0f - 21.0f));
}

struct ReverbExtreme {
    std::string name;
    float rate;
    Room room;
};
inline void PrintTo(const ReverbExtreme& c, std::ostream* os) {
    *os << c.name;
}

class ReverbExtremes : public ::testing::TestWithParam<ReverbExtreme> {};

TEST_P(ReverbExtremes, StaysFiniteAndBounded) {
    const ReverbExtreme& c = GetParam();
    auto rv = makeReverb(c.room, c.rate);
    // One second at the case's own rate, so the burst fills the first quarter of the run whatever
    // the rate.
    const size_t n = size_t(c.rate);
    const Out o = noiseBurst(*rv, n / 2, 2 * n, 10.0f);
    for (const Signal& s : o.o)
        for (float v : s)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e4f);
}

// Largest and HighRate ask for combs longer than the ring and run at its limit, while Smallest
// runs with combs of one row. At a rate of 50 an all-pass of 556 samples would scale to 0.63.
INSTANTIATE_TEST_SUITE_P(Settings, ReverbExtremes,
                         ::testing::Values(ReverbExtreme{"Largest", SR, {1.0f, 0.0f, 1.0f, 16.0f}},
                                           ReverbExtreme{"Smallest", SR, {1.0f, 1.0f, 0.0f, 0.0f}},
                                           ReverbExtreme{"HighRate", 192000.0f, {1.0f, 0.0f, 0.5f, 16.0f}},
                                           ReverbExtreme{
                                               "LowestEngineRate", 1000.0f, {1.0f, 0.0f, 0.0f, 4.0f}},
                                           // all-pass rings shorter than one sample would be empty
                                           ReverbExtreme{"TinyRate", 50.0f, {0.5f, 0.5f, 0.0f, 1.0f}}),
                         [](const auto& info) { return info.param.name; });
