// Following the host: sample rate, tempo, transport, and what a start or stop does to LFOs and voices.
#include <cmath>

#include "engine_fixture.h"

namespace {

// Each test writes the time information the host will hand out, renders a short block so the
// engine reads it, then checks the engine's fields. Changes of transport count as events only
// against the state of the previous block, so the tests render once before a start or stop. The
// sample rate is the exception: it is set by a direct call and needs no render.
class HostFollow : public EngineTest {};

TEST_F(HostFollow, SampleRateGuardAndFloor) {
    ASSERT_EQ(fx->getSampleRate(), 44100.0f);
    // The nearest float to 44100.005 is 44100.00390625, a different number from 44100, so it is
    // the engine's tolerance that drops the change and not rounding.
    fx->setSampleRate(44100.005f);
    EXPECT_EQ(fx->getSampleRate(), 44100.0f);
    fx->setSampleRate(500.0f);
    EXPECT_EQ(fx->getSampleRate(), 1000.0f);
    EXPECT_FLOAT_EQ(fx->doubleRate, 2000.0f);
    EXPECT_FLOAT_EQ(fx->inverseDoubleRate, 1.0f / 2000.0f);
    // The derived values must come from the floored rate and not from the 500 asked for: 0.4 *
    // 1000 = 400, and the double rate is 2 * 1000.
    EXPECT_FLOAT_EQ(fx->bandUpperLimit, 400.0f);
    EXPECT_FLOAT_EQ(fx->coefficientScale, 262143.984375f / 2000.0f);
    fx->setSampleRate(std::nanf(""));
    EXPECT_EQ(fx->getSampleRate(), 1000.0f);
    fx->setSampleRate(96000.0f);
    EXPECT_EQ(fx->getSampleRate(), 96000.0f);
    EXPECT_FLOAT_EQ(fx->samplesPerBar, 96000.0f * 2.0f) << "two seconds a bar at 120 BPM";
}

TEST_F(HostFollow, TempoFollowsTheHost) {
    const struct {
        double tempo;
        VstInt32 flags;
        float expected;
    } cases[] = {{140.0, kVstTempoValid, 140.0f},
                 {0.0, kVstTempoValid, 1.0f},
                 {90.0, 0, 120.0f},
                 {0.5, kVstTempoValid, 1.0f}};
    // One engine runs through all cases, so order matters: the third follows a tempo of 1, which
    // shows that a missing tempo flag brings 120 back and does not keep the last value. A bar is
    // four beats, 240 / tempo seconds: at 140 BPM, 44100 * 240 / 140 = 75600 samples.
    for (const auto& c : cases) {
        host.timeInfo.tempo = c.tempo;
        host.timeInfo.flags = c.flags;
        renderSilence(16);
        EXPECT_EQ(fx->tempo, c.expected) << "host tempo " << c.tempo;
        EXPECT_FLOAT_EQ(fx->samplesPerBar, 44100.0f * 240.0f / c.expected);
    }
    host.timeInfo.tempo = 100.0;
    host.timeInfo.flags = kVstTempoValid;
    renderSilence(16);
    host.answerTime = false;
    renderSilence(16);
    EXPECT_EQ(fx->tempo, 100.0f) << "without time information the tempo keeps its value";
}

TEST_F(HostFollow, TransportStateFollowsTheHost) {
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
    renderSilence(16);
    EXPECT_EQ(fx->transportPlaying, 1);
    host.timeInfo.flags = kVstTempoValid;
    renderSilence(16);
    EXPECT_EQ(fx->transportPlaying, 0);
}

TEST_F(HostFollow, KeyboardLatchIsFollowed) {
    fx->setOn(TAG_KEYBOARD_LATCH);
    renderSilence(16);
    EXPECT_TRUE(fx->keyboardLatched);
    fx->setOff(TAG_KEYBOARD_LATCH);
    renderSilence(16);
    EXPECT_FALSE(fx->keyboardLatched);
}

} // namespace

namespace {

TEST_F(HostFollow, TransportStartRestartsTheGlobalLfosUnlessLatched) {
    // A block with the transport stopped comes first, so that the next one is a start.
    host.timeInfo.flags = kVstTempoValid;
    renderSilence(16);
    fx->globalAmpLfo.phase = 0.5f;
    fx->globalPitchLfo.phase = 0.25f;
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
    renderSilence(16);
    // The phase is compared with a small bound and not with 0, because the LFO may already have
    // advanced during the block that restarted it.
    EXPECT_LT(fx->globalAmpLfo.phase, 0.01f);
    EXPECT_LT(fx->globalPitchLfo.phase, 0.01f);
    EXPECT_TRUE(fx->globalAmpLfo.on);

    // The transport has to stop again before a second start can be seen.
    host.timeInfo.flags = kVstTempoValid;
    fx->setOn(TAG_KEYBOARD_LATCH);
    renderSilence(16);
    fx->globalAmpLfo.phase = 0.5f;
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
    renderSilence(16);
    EXPECT_NEAR(fx->globalAmpLfo.phase, 0.5f, 0.01f) << "a latched keyboard keeps the LFOs running";
}

} // namespace

namespace {

// A held note through a transport stop or a latch release, with and without the keyboard latch.
TEST_F(HostFollow, TransportStopAndLatchReleaseStopTheVoicesOnlyWhenUnlatched) {
    const struct {
        const char* name;
        bool latched;      // tag 124 while the transport stops
        bool playing;      // transport running before the stop
        bool releaseLatch; // tag 124 switched off afterwards
        bool soundingAfter;
    } cases[] = {
        {"stop, unlatched", false, true, false, false},
        {"stop, latched", true, true, false, true},
        {"latch released, transport stopped", true, false, true, false},
        {"stop latched, then latch released", true, true, true, false},
    };
    // A new engine per case keeps voices and latch from leaking over. The host object is kept, so
    // its flags are set again before the first render.
    for (const auto& c : cases) {
        build();
        host.timeInfo.flags = kVstTempoValid | (c.playing ? kVstTransportPlaying : 0);
        renderSilence(16);
        if (c.latched) fx->setOn(TAG_KEYBOARD_LATCH);
        fx->noteDown(60, 100);
        renderSilence(32);
        ASSERT_TRUE(fx->getIsAnyVoiceOn()) << c.name;
        // Where the transport never ran, this block brings no stop, and the latch release alone
        // has to end the note.
        host.timeInfo.flags = kVstTempoValid;
        renderSilence(16);
        if (c.releaseLatch) fx->setOff(TAG_KEYBOARD_LATCH);
        // 2048 samples, about 46 ms at 44100 Hz, give stopped voices time to end before they are
        // checked.
        renderSilence(2048);
        EXPECT_EQ(fx->getIsAnyVoiceOn(), c.soundingAfter) << c.name;
    }
}

} // namespace
