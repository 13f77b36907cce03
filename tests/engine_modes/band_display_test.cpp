// The band display's level queries: the rise-at-once, fall-slowly bars and their normalisation.
#include <cmath>

#include "modes_fixture.h"

namespace {

using namespace modes;

class BandDisplay : public ModesTest {
  protected:
    // Writes levels straight into the followers from band 0 up, so no audio has to be rendered;
    // bands past the end of the list keep their values.
    void setFollowers(std::initializer_list<float> levels) {
        int i = 0;
        for (float level : levels)
            fx->bandFollowers[i++] = level;
    }
};

TEST_F(BandDisplay, BarsRiseAtOnceAndFallByTheBarDecay) {
    struct Case {
        float decay;
        float afterDrop; // a bar at 1 after its level drops to 0
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.8f, 0.8f}, Case{0.95f, 0.95f}}) {
        // A bar remembers its last height between queries, so each decay starts on a new engine.
        build();
        fx->barDecay = c.decay;
        fx->bandFollowers[3] = 0.4f;
        EXPECT_FLOAT_EQ(fx->getVocoderVol(3), 0.4f) << "rises at once, decay " << c.decay;
        fx->bandFollowers[3] = 1.0f;
        EXPECT_FLOAT_EQ(fx->getVocoderVol(3), 1.0f);
        fx->bandFollowers[3] = 0.0f;
        EXPECT_FLOAT_EQ(fx->getVocoderVol(3), c.afterDrop) << "decay " << c.decay;
        // Each query is one step of the fall, so the same level asked twice gives two heights:
        // with decay 0.8 first 0.8, then 0.64. An extra call in between would break these numbers.
        EXPECT_FLOAT_EQ(fx->getVocoderVol(3), c.afterDrop * c.afterDrop) << "decay " << c.decay;
    }
}

TEST_F(BandDisplay, BarsAboveOneAreNormalisedByTheLoudest) {
    // With no decay a bar equals its current level, so earlier queries leave no trace in the
    // values below.
    fx->barDecay = 0.0f;
    ASSERT_EQ(fx->vocoderBandCount, 32);
    setFollowers({0.5f, 0.25f});
    EXPECT_FLOAT_EQ(fx->getVocoderVol(0), 0.5f) << "below 1 the level is shown undivided";
    EXPECT_FLOAT_EQ(fx->getVocoderVol(1), 0.25f);
    // The last band is now the loudest, so every bar is divided by 4: 0.5 becomes 0.125 and 0.25
    // becomes 0.0625.
    fx->bandFollowers[31] = 4.0f;
    EXPECT_FLOAT_EQ(fx->getVocoderVol(31), 1.0f);
    EXPECT_FLOAT_EQ(fx->getVocoderVol(0), 0.125f);
    EXPECT_FLOAT_EQ(fx->getVocoderVol(1), 0.0625f);
    EXPECT_EQ(fx->getVocoderVol(-1), 0.0f) << "a band outside 0..31 has no bar";
    EXPECT_EQ(fx->getVocoderVol(32), 0.0f);
}

TEST_F(BandDisplay, TunedPictureBinsTheHeldVoicesByPitch) {
    fx->barDecay = 0.0f;
    fx->wetGainL = 1.0f;
    float levels[32];
    fx->getBandVol(levels);
    for (float v : levels)
        EXPECT_EQ(v, 0.0f) << "no voice on";

    struct Case {
        float hz, follower;
        int bin;
        float shown;
    };
    // 440 Hz gives 0.446 x 31.99 = 14.27, so bin 14; 20000 Hz gives 31.88, so bin 31. A lone voice
    // of 0.05 or more is divided by itself and shows 1; 0.01 / 0.05 shows 0.2.
    const Case cases[] = {
        {440.0f, 0.1f, 14, 1.0f},  // int(ln(22) / ln(1024) x 31.99)
        {440.0f, 0.01f, 14, 0.2f}, // below 0.05 the picture is divided by 0.05
        {20000.0f, 0.3f, 31, 1.0f},
        {24.0f, 0.5f, 0, 0.0f}, // below about 24.8 Hz: bin 0, never shown
    };
    for (const Case& c : cases) {
        build();
        fx->barDecay = 0.0f;
        fx->wetGainL = 1.0f;
        fx->voiceOn[0] = 1;
        // The slot holds cycles per sample, not Hz.
        fx->tunedSlotFrequency[0] = c.hz / 44100.0f;
        // Here follower 0 is the level of voice 0, whose pitch alone picks the bin.
        fx->bandFollowers[0] = c.follower;
        fx->getBandVol(levels);
        for (int i = 0; i < 32; ++i)
            EXPECT_NEAR(levels[i], i == c.bin ? c.shown : 0.0f, 1e-6f) << c.hz << " Hz, bin " << i;
    }
}

// Through the audio path: a held A3 in "Tuned Noise" publishes its slot, and the picture shows one bin.
TEST_F(BandDisplay, HeldNoteInTunedNoiseShowsInItsBin) {
    fx->barDecay = 0.0f;
    setMode(4);
    settle();
    fx->noteDown(57, 100);
    run(sa::whiteNoise(SECOND / 2, 0.2));
    float levels[32];
    fx->getBandVol(levels);
    const float hz = fx->tunedSlotFrequency[0] * 44100.0f;
    const int bin = int(std::log(hz / 20.0f) / std::log(1024.0f) * 31.99f);
    // Bin 0 is never shown, so the next check needs a higher one.
    ASSERT_GT(bin, 0);
    EXPECT_GT(levels[bin], 0.0f);
    for (int i = 0; i < 32; ++i)
        if (i != bin) {
            EXPECT_EQ(levels[i], 0.0f) << "bin " << i;
        }
    // The band-pass sits two octaves above A3, at 880 Hz; the slot holds half of that, 440 Hz,
    // which lands in bin 14.
    EXPECT_NEAR(hz, 4.0f * 220.0f / 2.0f, 1.0f) << "the input band-pass of A3, in the display's scale";
}

} // namespace
