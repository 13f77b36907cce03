// The vocoder filter bank heard through processReplacing: band placement, levels, pan, Mono,
// followers and resets.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "../engine/engine_fixture.h"
#include "signal_analysis.h"

namespace {

namespace sa = signal_analysis;
using sa::Stereo;

constexpr double RATE = 44100.0;
constexpr int SECOND = 44100;

constexpr int EFFECT_SWITCHES[] = {59, 66, 73, 80, 88}; // chorus, flanger, phaser, delay, reverb

float option(int k, float scale) {
    return (float(k) + 0.1f) / scale;
}

// Knob value of a follower time in milliseconds (2^(14v) ms).
float followerTime(double ms) {
    // The inverse of the knob law: 100 ms gives 6.644 / 14 = 0.475. A knob at 0 therefore stands
    // for 1 ms, the shortest time, and ms must be above zero for the logarithm.
    return float(std::log2(ms) / 14.0);
}

// Fixture that keeps the engine's bank settings and the test's own arithmetic in step. Band
// frequencies here are computed, not read from the engine, so they hold only while the settings
// made by configure() stand.
class FilterBank : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Needs the engine that the base SetUp has made. Tests that call build() later configure
        // again, directly or through a helper, because these settings belong to the engine that
        // was replaced.
        configure(16);
    }

    // Side-chain carrier, n bands between 160 Hz and 2560 Hz, dry off, wet at 0 dB and the effects off,
    // so that the outputs carry the mode mix itself.
    void configure(int bands) {
        for (int tag : EFFECT_SWITCHES)
            fx->setParameter(tag, 0.0f);
        fx->setParameter(TAG_VOCODER_MODE, option(6, 9.99f));
        // The option counts in fours from 4 bands: 4 gives option 0, 16 gives 3, 32 gives 7. Only
        // multiples of four from 4 up are meaningful here.
        fx->setParameter(TAG_VOCODER_BANDS, option(bands / 4 - 1, 9.99f));
        // Centre and spread are the constants written into bandFrequency(); changing one without
        // the other moves the test tones off the bands.
        fx->setParameter(TAG_MODULATOR_CENTER, 0.5f);
        fx->setParameter(TAG_MODULATOR_SPREAD, 0.25f);
        fx->setParameter(1, 0.0f);
        fx->setParameter(2, 2.0f / 3.0f);
        // bandFrequency(), bandEnergies() and followers() read this copy, so it must change
        // together with the band count tag. The engine itself takes the new count only when it
        // renders.
        this->bands = bands;
    }

    // Centre of band k with centre 0.5 and spread 0.25: 640 Hz x 2^(2 pos).
    double bandFrequency(int k) const { return 640.0 * std::exp2(2.0 * (2.0 * k / (bands - 1) - 1.0)); }

    // Renders in host-sized slices with the modulator on the main input and the carrier on the side chain.
    Stereo run(const std::vector<float>& modLeft, const std::vector<float>& modRight,
               const std::vector<float>& carLeft, const std::vector<float>& carRight) {
        // The left modulator sets the length, so the other three signals must be at least as long.
        // Nothing is reset here: a second call goes on from the filter and follower state the
        // first one left, which the reset tests rely on.
        const size_t n = modLeft.size();
        Stereo out{std::vector<float>(n), std::vector<float>(n)};
        for (size_t pos = 0; pos < n; pos += 512) {
            // The last slice may be short: 44100 samples make 86 slices of 512 and one of 68.
            const size_t len = std::min<size_t>(512, n - pos);
            // The order is fixed: inputs 0 and 1 are the modulator pair, 2 and 3 the side-chain
            // carrier pair. The casts only satisfy the float* signature.
            float* in[4] = {
                const_cast<float*>(modLeft.data() + pos), const_cast<float*>(modRight.data() + pos),
                const_cast<float*>(carLeft.data() + pos), const_cast<float*>(carRight.data() + pos)};
            float* o[2] = {out.left.data() + pos, out.right.data() + pos};
            fx->processReplacing(in, o, VstInt32(len));
        }
        return out;
    }

    Stereo run(const std::vector<float>& modulator, const std::vector<float>& carrier) {
        // Equal signals on both sides let a test expect the same from left and right.
        return run(modulator, modulator, carrier, carrier);
    }

    // Output energy around each band centre, from `from` on.
    std::vector<double> bandEnergies(const std::vector<float>& s, size_t from) const {
        std::vector<double> e;
        for (int k = 0; k < bands; ++k)
            e.push_back(sa::bandEnergy(s, bandFrequency(k), RATE, 30.0, from));
        return e;
    }

    std::vector<double> followers(int side) const {
        std::vector<double> f;
        for (int k = 0; k < bands; ++k)
            f.push_back(fx->bandFollowers[side * NUM_BANDS_MAX + k]);
        return f;
    }

    int bands = 16;
};

// --- Band placement --------------------------------------------------------------------------------

struct BandCase {
    int bands;
    // Counted from 0, so it must stay below the band count of the same case.
    int band;
};

class BandPlacement : public FilterBank, public ::testing::WithParamInterface<BandCase> {};

// A tone opens one band and the noise carrier has energy in all of them, so the place of the
// output peak shows which carrier band the modulator band drives.
TEST_P(BandPlacement, ToneInsideABandMakesTheOutputPeakThere) {
    const BandCase c = GetParam();
    configure(c.bands);
    const auto tone = sa::sine(SECOND, bandFrequency(c.band), RATE, 0.3);
    const auto noise = sa::whiteNoise(SECOND, 0.02);
    const Stereo out = run(tone, noise);
    // Saturation would spread energy to other frequencies and could move the peak, so a loud
    // render ends the test here.
    ASSERT_LT(sa::peakAbs(out.left), 0.5f) << "no clipping";

    for (const auto* channel : {&out.left, &out.right}) {
        // The first quarter second is left out so that the attack of filters and followers does
        // not count.
        const auto energy = bandEnergies(*channel, SECOND / 4);
        EXPECT_EQ(sa::argMax(energy), size_t(c.band));
        // argMax yields an index for a silent output too; this floor proves that the band really
        // sounds.
        EXPECT_GT(energy[size_t(c.band)], 1e-8);
    }
    EXPECT_EQ(sa::argMax(followers(0)), size_t(c.band)) << "published left follower";
    EXPECT_EQ(sa::argMax(followers(1)), size_t(c.band)) << "published right follower";
}

// Each count is tried at its lowest and highest band, where an error in the spread shows most, and
// at one or more bands between them.
INSTANTIATE_TEST_SUITE_P(Counts, BandPlacement,
                         ::testing::Values(BandCase{4, 0}, BandCase{4, 1}, BandCase{4, 2}, BandCase{4, 3},
                                           BandCase{16, 0}, BandCase{16, 6}, BandCase{16, 15},
                                           BandCase{32, 0}, BandCase{32, 13}, BandCase{32, 31}));

TEST_F(FilterBank, TrackedBandsFollowTheBaseFrequencyLaw) {
    // Additive with keyboard control: 55 Hz x 2^(5 x 0.5) x 2^((0.5 pos + 0.5)(5 x 0.25 + 1)).
    configure(4);
    fx->setParameter(TAG_VOCODER_MODE, option(1, 9.99f));
    fx->setOn(TAG_ADDITIVE_KEYBOARD);
    // The tones fall at 311, 880 and 1480 Hz. Under the plain law of bandFrequency() the first
    // would lie nearest to band 1 and the last nearest to band 2, so bands 0 and 3 tell the two
    // laws apart.
    for (int k : {0, 2, 3}) {
        const double pos = 2.0 * k / 3.0 - 1.0;
        const double f = 55.0 * std::exp2(2.5) * std::exp2((0.5 * pos + 0.5) * 2.25);
        // The engine is not rebuilt between tones: half a second is enough for the previous tone's
        // follower to fall below the new one.
        run(sa::sine(SECOND / 2, f, RATE, 0.3), sa::whiteNoise(SECOND / 2, 0.02));
        EXPECT_EQ(sa::argMax(followers(0)), size_t(k)) << f << " Hz";
    }
}

TEST_F(FilterBank, CarrierBandAboveTheLimitIsSilentWhileItsFollowerRuns) {
    // Unlocked carrier centre 1.0, spread 0.25: the top carrier band sits at 20480 Hz, above 0.4 x 44100.
    configure(4);
    // With the carrier centre moved up, the lower three carrier bands sit near 1280, 3225 and 8127
    // Hz, all under the 17640 Hz limit, and would be heard if they were not muted.
    for (int k = 0; k < 3; ++k)
        fx->setParameter(TAG_BAND_VOLUME + k, 0.0f); // only the top band sounds
    // While the lock is on the carrier bands share the modulator's placement, so it must go off
    // for the two carrier settings below to count.
    fx->setOff(TAG_LOCK_CARRIER);
    fx->setParameter(TAG_CARRIER_CENTER, 1.0f);
    fx->setParameter(TAG_CARRIER_SPREAD, 0.25f);
    const Stereo out =
        run(sa::sine(SECOND / 2, bandFrequency(3), RATE, 0.3), sa::whiteNoise(SECOND / 2, 0.02));
    EXPECT_LT(sa::peakAbs(out.left, SECOND / 4), 1e-6f);
    EXPECT_LT(sa::peakAbs(out.right, SECOND / 4), 1e-6f);
    EXPECT_EQ(sa::argMax(followers(0)), 3u);
    // Without this floor, followers that all stood at zero could still satisfy the argMax check.
    EXPECT_GT(followers(0)[3], 1e-3);
}

// --- Silence ---------------------------------------------------------------------------------------

TEST_F(FilterBank, SilentModulatorGivesSilenceAndATonesEndFallsSilent) {
    // The two seconds are half a second of silence, half a second of tone and one second of
    // silence. The carrier noise runs all the way through, so any leak past a closed band would be
    // heard.
    const int n = 2 * SECOND;
    std::vector<float> modulator(size_t(n), 0.0f);
    const auto tone = sa::sine(SECOND / 2, bandFrequency(6), RATE, 0.3);
    std::copy(tone.begin(), tone.end(), modulator.begin() + SECOND / 2);
    const Stereo out = run(modulator, sa::whiteNoise(n, 0.02));

    for (const auto* channel : {&out.left, &out.right}) {
        EXPECT_LT(sa::peakAbs(*channel, 0, SECOND / 2), 1e-6f) << "before the tone";
        // Measured from 0.625 s, an eighth of a second into the tone, to leave out the attack.
        EXPECT_GT(sa::rms(*channel, SECOND / 2 + SECOND / 8, SECOND), 1e-3) << "during the tone";
        EXPECT_LT(sa::peakAbs(*channel, SECOND + SECOND / 2), 1e-6f) << "half a second after it";
    }
}

// --- Band table: volume and pan --------------------------------------------------------------------

struct VolumeCase {
    float volume;
    double ratio; // band power relative to volume 0.5 (0 dB)
};

class BandVolume : public FilterBank, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(BandVolume, VolumeScalesOnlyItsBand) {
    // Only band 1 sounds at volume 0.5.
    const auto setUpBands = [this] {
        configure(4);
        for (int k : {0, 2, 3})
            fx->setParameter(TAG_BAND_VOLUME + k, 0.0f);
    };
    // The same lambda prepares both renders, so the volume of band 1 is the one setting that
    // differs between them.
    setUpBands();
    const auto modulator = sa::whiteNoise(SECOND, 0.1, 777);
    const auto carrier = sa::whiteNoise(SECOND, 0.05);
    const Stereo reference = run(modulator, carrier);

    // The second render starts from a new engine; otherwise the ringing filters and followers of
    // the first would colour its beginning.
    build();
    setUpBands();
    fx->setParameter(TAG_BAND_VOLUME + 1, GetParam().volume);
    const Stereo changed = run(modulator, carrier);
    // At volume 0.75 the amplitude grows about 5.6 times. Saturation would flatten that and spoil
    // the decibel comparison.
    ASSERT_LT(sa::peakAbs(changed.left), 0.5f) << "no clipping";

    const double before = sa::meanSquare(reference.left, SECOND / 4);
    ASSERT_GT(before, 1e-8);
    // Zero has no decibel value, so a muted band is checked by its peak instead, over the whole
    // render including the start.
    if (GetParam().ratio == 0.0)
        EXPECT_LT(sa::peakAbs(changed.left), 1e-6f);
    else
        EXPECT_NEAR(10.0 * std::log10(sa::meanSquare(changed.left, SECOND / 4) / before),
                    10.0 * std::log10(GetParam().ratio), 0.1);
}

// The law is 60 dB per unit of the knob: 0.25 lies a quarter below the middle and gives -15 dB,
// 0.75 gives +15 dB. At 0 the band is fully muted and not merely at the -30 dB the line would
// reach.
INSTANTIATE_TEST_SUITE_P(Law, BandVolume,
                         ::testing::Values(VolumeCase{0.0f, 0.0}, VolumeCase{0.25f, std::pow(10.0, -1.5)},
                                           VolumeCase{0.75f, std::pow(10.0, 1.5)}));

struct PanCase {
    float pan;
    double left, right; // amplitude factors
};

class BandPanning : public FilterBank, public ::testing::WithParamInterface<PanCase> {};

TEST_P(BandPanning, PanMovesTheBandBetweenOutputs) {
    const PanCase c = GetParam();
    configure(4);
    // Muting the neighbours of band 2 keeps their skirts out of its energy, and band 0 stays
    // centred as the reference for the last check.
    fx->setParameter(TAG_BAND_VOLUME + 1, 0.0f); // only bands 0 and 2 sound
    fx->setParameter(TAG_BAND_VOLUME + 3, 0.0f);
    fx->setParameter(TAG_BAND_PAN + 2, c.pan);
    const Stereo out = run(sa::whiteNoise(SECOND, 0.1, 777), sa::whiteNoise(SECOND, 0.01));
    ASSERT_LT(sa::peakAbs(out.left), 0.5f) << "no clipping";

    const auto left = bandEnergies(out.left, SECOND / 4);
    const auto right = bandEnergies(out.right, SECOND / 4);
    // Energy goes with the square of the amplitude: pan 0.75 has factors 1 and 0.5 and so expects
    // 0.25, pan 0.25 expects 4. A left factor of 0 makes this infinite, so the first branch below
    // does not use it.
    const double expected = (c.right * c.right) / (c.left * c.left);
    if (c.left == 0.0)
        EXPECT_LT(left[2] / right[2], 1e-3);
    else if (c.right == 0.0)
        EXPECT_LT(right[2] / left[2], 1e-3);
    else
        EXPECT_NEAR(right[2] / left[2], expected, 0.05 * expected);
    EXPECT_NEAR(right[0] / left[0], 1.0, 0.01) << "a centred band stays centred";
}

// Tag 1.0 is fully left, 0.0 fully right.
INSTANTIATE_TEST_SUITE_P(Law, BandPanning,
                         ::testing::Values(PanCase{0.5f, 1.0, 1.0}, PanCase{0.75f, 1.0, 0.5},
                                           PanCase{0.25f, 0.5, 1.0}, PanCase{1.0f, 1.0, 0.0},
                                           PanCase{0.0f, 0.0, 1.0}));

TEST_F(FilterBank, MonoTakesBothSidesFromTheLeftInputs) {
    const auto modulator = sa::sine(SECOND / 2, bandFrequency(5), RATE, 0.3);
    const std::vector<float> silence(modulator.size(), 0.0f);
    const auto carrier = sa::whiteNoise(SECOND / 2, 0.02);

    // Only the modulator is one-sided here. The right carrier still sounds, so silence on the
    // right proves that the sides have separate followers when Mono is off.
    Stereo out = run(modulator, silence, carrier, carrier);
    EXPECT_GT(sa::rms(out.left, SECOND / 4), 1e-3);
    EXPECT_LT(sa::peakAbs(out.right, SECOND / 4), 1e-6f) << "Mono off: the right side has no modulator";

    build();
    configure(16);
    fx->setOn(TAG_MONO);
    // Now both right inputs are silent, so whatever the right output carries must come from the
    // left pair.
    out = run(modulator, silence, carrier, silence);
    EXPECT_GT(sa::rms(out.left, SECOND / 4), 1e-3);
    // Exact equality, not a tolerance: in Mono both outputs must hold the same values.
    EXPECT_EQ(out.left, out.right);
}

// --- Followers -------------------------------------------------------------------------------------

class Followers : public FilterBank {
  protected:
    static constexpr int ON = SECOND / 5;   // tone from 0.2 s
    static constexpr int OFF = ON + SECOND; // to 1.2 s
    // 220 samples are 4.99 ms at 44100 Hz. Windows count from sample 0, so they are not aligned
    // with ON or OFF.
    static constexpr size_t WINDOW = 220;   // 5 ms level windows

    // Output level in 5 ms windows for a tone burst in the top band of 4 (2560 Hz, wide modulator band)
    // over a steady carrier tone there.
    std::vector<double> burstLevels(float attack, float hold, float decay) {
        configure(4);
        // A wide band-pass settles quickly, so the rise and fall seen in the output come from the
        // follower times and not from the filter.
        fx->setParameter(TAG_MODULATOR_WIDTH, 1.0f);
        fx->setParameter(TAG_FOLLOWER_ATTACK, attack);
        fx->setParameter(TAG_FOLLOWER_HOLD, hold);
        fx->setParameter(TAG_FOLLOWER_DECAY, decay);
        const int n = OFF + SECOND;
        // Must come after configure(4), because the frequency depends on the stored band count.
        const double f = bandFrequency(3);
        std::vector<float> modulator(size_t(n), 0.0f);
        const auto tone = sa::sine(OFF - ON, f, RATE, 0.3);
        std::copy(tone.begin(), tone.end(), modulator.begin() + ON);
        // A steady tone as carrier gives a level without the fluctuation of noise, so the output
        // envelope traces the follower.
        const Stereo out = run(modulator, sa::sine(n, f, RATE, 0.003));
        EXPECT_LT(sa::peakAbs(out.left), 0.5f) << "no clipping";
        return sa::envelope(out.left, WINDOW);
    }

    // Level of the window that starts `ms` milliseconds after sample `at`.
    static double at(const std::vector<double>& levels, int start, double ms) {
        // The division picks the window that contains the sample: 200 ms after OFF is sample
        // 61740, in window 280. Negative times look back, as -50 ms does for the level before the
        // tone's end. The result must lie inside the render.
        return levels[size_t((start + int(ms * RATE / 1000.0)) / int(WINDOW))];
    }
};

TEST_F(Followers, AttackTimeSetsTheRise) {
    const auto slow = burstLevels(followerTime(100.0), 0.0f, followerTime(50.0));
    const double full = at(slow, ON, 900.0);
    ASSERT_GT(full, 1e-3);
    // An exponential rise with a 100 ms time constant stands at 0.18 after 20 ms and at 0.63 after
    // 100 ms; these three bounds bracket that curve and reject a rise that is much faster or
    // slower.
    EXPECT_LT(at(slow, ON, 20.0), 0.35 * full);
    EXPECT_GT(at(slow, ON, 100.0), 0.4 * full);
    EXPECT_LT(at(slow, ON, 100.0), 0.9 * full);

    build();
    const auto fast = burstLevels(0.0f, 0.0f, followerTime(50.0));
    EXPECT_GT(at(fast, ON, 20.0), 0.85 * at(fast, ON, 900.0));
}

TEST_F(Followers, DecayTimeSetsTheFall) {
    const auto levels = burstLevels(0.0f, 0.0f, followerTime(200.0));
    const double before = at(levels, OFF, -50.0);
    ASSERT_GT(before, 1e-3);
    // After one time constant the level should be 1/e, about 0.37. After three, at 600 ms, it
    // should be about 0.05, under the 0.08 below.
    EXPECT_NEAR(at(levels, OFF, 200.0) / before, std::exp(-1.0), 0.1);
    EXPECT_LT(at(levels, OFF, 600.0) / before, 0.08);
}

TEST_F(Followers, HoldKeepsTheLevelBeforeTheDecay) {
    // The hold is 1 ms shorter than the knob law says, so that a knob at 0 means no hold at all.
    // This is why 201 is asked for to get 200.
    const auto held = burstLevels(0.0f, followerTime(201.0), 0.0f); // 200 ms hold, 1 ms decay
    const double before = at(held, OFF, -50.0);
    ASSERT_GT(before, 1e-3);
    EXPECT_GT(at(held, OFF, 100.0), 0.8 * before);
    // 300 ms is 100 ms past the end of the hold, which is ample for a 1 ms decay.
    EXPECT_LT(at(held, OFF, 300.0), 0.01 * before);

    build();
    const auto unheld = burstLevels(0.0f, 0.0f, 0.0f);
    EXPECT_LT(at(unheld, OFF, 50.0), 0.01 * at(unheld, OFF, -50.0)) << "no hold: the level falls at once";
}

// --- Resets ----------------------------------------------------------------------------------------

struct ResetCase {
    const char* what;
    int tag;
    float value;
    // Whether the change also lets go of the keyboard latch, besides clearing the bank.
    bool releasesLatch;
};

class Resets : public FilterBank, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(Resets, ModeBandCountMonoAndLockClearTheBank) {
    const ResetCase c = GetParam();
    configure(4);
    renderSilence(128); // takes the new band count
    // Set only after the render above: a change of band count releases the latch, so a count still
    // waiting to be taken would switch it off and spoil the last check.
    fx->setOn(TAG_KEYBOARD_LATCH);
    // Together with the 128 samples of silence this makes 172 whole blocks, so the next sample
    // rendered opens a new block and takes the changed parameter.
    const int n = 171 * 128; // ends on a 128-sample block
    run(sa::sine(n, bandFrequency(2), RATE, 0.3), sa::whiteNoise(n, 0.02));
    const double before = followers(0)[2];
    ASSERT_GT(before, 1e-3);

    fx->setParameter(c.tag, c.value);
    // One sample is enough, since the change is taken at the start of the block. It is also too
    // short for a normal decay to explain the drop.
    run(sa::sine(1, bandFrequency(2), RATE, 0.3), sa::whiteNoise(1, 0.02));
    EXPECT_LT(fx->bandFollowers[2], 0.05 * before) << c.what;
    EXPECT_EQ(fx->getOnOff(TAG_KEYBOARD_LATCH), !c.releasesLatch) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Changes, Resets,
                         ::testing::Values(ResetCase{"band count", TAG_VOCODER_BANDS, option(1, 9.99f), true},
                                           ResetCase{"mode", TAG_VOCODER_MODE, option(3, 9.99f), true},
                                           ResetCase{"Mono", TAG_MONO, 1.0f, false},
                                           ResetCase{"lock", TAG_LOCK_CARRIER, 0.0f, false}));

// The counterpart of the reset cases: the same 172 blocks and the same single sample afterwards,
// but a spread moved by 0.01 must not clear the followers.
TEST_F(FilterBank, OtherEditsLetTheBankRingOn) {
    configure(4);
    const int n = 172 * 128;
    run(sa::sine(n, bandFrequency(2), RATE, 0.3), sa::whiteNoise(n, 0.02));
    const double before = followers(0)[2];
    fx->setParameter(TAG_MODULATOR_SPREAD, 0.26f);
    run(sa::sine(1, bandFrequency(2), RATE, 0.3), sa::whiteNoise(1, 0.02));
    EXPECT_GT(fx->bandFollowers[2], 0.5 * before);
}

// A change of the band table alone (a band's volume, pan or shifts, a group's membership) reaches the
// band's coefficients and gains within the 128-sample follow-up, whatever else stays.
TEST_F(FilterBank, ABandTableChangeAloneReachesTheBand) {
    configure(16);
    // Slot 0: the constant "Offset" at amount -1 silences group 0's volume (dest 67).
    fx->setParameter(320, option(51, MOD_SOURCE_SCALE));
    fx->setParameter(330, option(67, MOD_DESTINATION_SCALE));
    // Amount tag 0 means -1, and the constant source is 1, so the gain factor becomes 1 - 1 = 0
    // for the bands in the group.
    fx->setParameter(113, 0.0f);
    const int band = 2;
    // The band begins outside the silenced group, so its gains are audible and can change. The
    // last case puts it in.
    fx->setParameter(GROUP_TAG_START[0] + band, 0.0f);
    renderSilence(512);
    const auto lane = [&](const float* a, int l) { return a[APlugin::bankIndex(band, l)]; };
    struct Case {
        const char* what;
        int tag;
        float value;
    };
    // The tags lie in runs of 32: volumes from 0, pans from 32, modulator shifts from 64, carrier
    // shifts from 96. The group case must stay last, because once the band is silenced a volume or
    // pan edit would no longer show in its gains.
    const Case cases[] = {
        {"volume", BAND_VAR_TAG[size_t(band)], 0.3f},
        {"pan", BAND_VAR_TAG[size_t(32 + band)], 1.0f},
        {"modulator shift", BAND_VAR_TAG[size_t(64 + band)], 0.8f},
        {"carrier shift", BAND_VAR_TAG[size_t(96 + band)], 0.2f},
        {"group", GROUP_TAG_START[0] + band, 1.0f},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, as the edits add up and are not undone.
        const float left = fx->panGainLeft[band], right = fx->panGainRight[band];
        const float modulator = lane(fx->bank.coefficient, APlugin::LANE_MODULATOR_LEFT);
        const float carrier = lane(fx->bank.coefficient, APlugin::LANE_CARRIER_LEFT);
        fx->setParameter(c.tag, c.value);
        renderSilence(256);
        // Each edit reaches only some of these four values, so a change in one of them is enough.
        EXPECT_TRUE(fx->panGainLeft[band] != left || fx->panGainRight[band] != right ||
                    lane(fx->bank.coefficient, APlugin::LANE_MODULATOR_LEFT) != modulator ||
                    lane(fx->bank.coefficient, APlugin::LANE_CARRIER_LEFT) != carrier)
            << c.what;
    }
    EXPECT_EQ(fx->panGainLeft[band], 0.0f) << "in the silenced group";
}

// --- Kernels ----------------------------------------------------------------------------------------

// Every instruction set renders the same bits, also where the saturation bites (loud input), for band
// counts that fill the widest kernel's blocks and for those that leave narrower ones.
TEST_F(FilterBank, EveryKernelRendersTheSameBits) {
    if (!instructionSetAvailable(TInstructionSet::Avx2)) GTEST_SKIP() << "this CPU lacks AVX2";
    auto modulator = sa::sine(SECOND / 2, 440.0, RATE, 0.3);
    // The amplitude rises from 0.3 to 90 for 2000 samples, which drives the saturation. The normal
    // signal around it covers the quiet path and the recovery.
    for (size_t i = SECOND / 4; i < SECOND / 4 + 2000; ++i)
        modulator[i] *= 300.0f;
    const auto carrier = sa::whiteNoise(SECOND / 2, 0.5);
    // An AVX2 register holds eight floats: 16 and 32 bands fill whole registers, while 12 and 28
    // leave four over.
    for (int bands : {12, 16, 28, 32}) {
        Stereo out[std::size(ALL_INSTRUCTION_SETS)];
        for (TInstructionSet set : ALL_INSTRUCTION_SETS) {
            // The result for a set the CPU lacks stays empty, and the comparison loop skips it by
            // the same test.
            if (!instructionSetAvailable(set)) continue;
            build();
            configure(bands);
            // Chosen after build(), which makes a new engine, and before the first sample, so that
            // the whole render uses one kernel.
            fx->useInstructionSet(set);
            out[int(set)] = run(modulator, carrier);
        }
        // Guards the comparison: silent renders would match each other without proving anything.
        EXPECT_GT(sa::rms(out[0].left), 1e-4) << bands << " bands sound";
        for (TInstructionSet set : ALL_INSTRUCTION_SETS) {
            if (set == TInstructionSet::Sse2 || !instructionSetAvailable(set)) continue;
            const Stereo& o = out[int(set)];
            // A byte comparison is stricter than == on floats: it tells +0 from -0.
            EXPECT_EQ(0, std::memcmp(out[0].left.data(), o.left.data(), o.left.size() * sizeof(float)))
                << bands << " bands, left, set " << int(set);
            EXPECT_EQ(0, std::memcmp(out[0].right.data(), o.right.data(), o.right.size() * sizeof(float)))
                << bands << " bands, right, set " << int(set);
        }
    }
}

// --- Extreme modulation ----------------------------------------------------------------------------

TEST_F(FilterBank, ExtremeModulationKeepsIndicesAndStepsInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    configure(32);
    fx->setParameter(TAG_VOCODER_MODE, option(2, 9.99f)); // computes the additive steps too
    renderSilence(128);
    // NaN needs its own case, because every ordered comparison with it is false and a limit
    // written as a comparison may let it through.
    for (float extreme : {1e30f, -1e30f, 40.0f, inf, -inf, nan}) {
        for (int d = 7; d <= 18; ++d)
            fx->modDestinationValues[d] = extreme;
        for (int d = 67; d <= 82; ++d)
            fx->modDestinationValues[d] = extreme;
        // Band 5 joins group 0 so that the extreme group values, from destination 67 on, reach a
        // band too.
        fx->setOn(GROUP_TAG_START[0] + 5);
        renderSilence(128);
        fx->updateBandCoefficients();
        for (int i = 0; i < 32; ++i) {
            for (int l = 0; l < 4; ++l) {
                // A recursive filter feeds its output back, so a single non-finite coefficient
                // would stay in its state for good.
                EXPECT_TRUE(std::isfinite(fx->bank.coefficient[APlugin::bankIndex(i, l)]))
                    << extreme << " band " << i;
                EXPECT_TRUE(std::isfinite(fx->bank.gain[APlugin::bankIndex(i, l)]))
                    << extreme << " band " << i;
            }
            // The comparison is false for NaN too, so it rejects that as well as a negative step.
            EXPECT_GE(fx->additiveIncrement[i], 0) << extreme << " band " << i;
        }
    }
}

} // namespace
