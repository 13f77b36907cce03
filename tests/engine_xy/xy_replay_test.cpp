// XY replay: rate, speed, loop modes, time quantization, smoothing, MIDI mono, MIDI poly and follower.
#include <cmath>

#include "xy_fixture.h"

namespace {

// Steps the replay of a 128-point path and compares its position with the rate, the number of
// points covered per 16-sample block at speed 1. A global state serves the whole pad and xyVoices
// holds one state per voice for MIDI Poly. Entering replay already takes one step, so a path that
// has just been entered or is held at its start stands at one rate, not at 0. Calls to
// updateXYReplay take single steps, while block() runs them through the audio loop. SPAN is the
// path length in points, a little under 128 so that a position below it has an index of at most
// 127.
constexpr double SPAN = double(127.9999f);

class XYReplay : public XYTest {
  protected:
    // Enters "Replay" with the given play and loop modes; the first replay step runs in that block.
    void enterReplay(int play = 0, int loop = 1) {
        // Play and loop mode are set before the record mode so that the first step already runs
        // under them.
        playMode(play);
        loopMode(loop);
        recordMode(2);
        block();
    }
    double position() { return fx->xyGlobal.position; }
    double rate() { return fx->xyGlobal.rate; }
    // X on the linear path at a possibly fractional index from 0 to 127. It does not hold on the
    // closing segment after point 127.
    float bipolarPoint(float i) { return 2.0f * i / 127.0f - 1.0f; }
};

TEST_F(XYReplay, RateFollowsTheSyncedPeriodAtTheHostTempoOrTheRecordedLength) {
    // At 120 BPM a bar lasts 2 s, or 88200 samples, and synced periods add one sample. Recorded
    // lengths ignore the tempo and add none: 1 s plus 500 ms is 1.5 * 44100 samples.
    const struct {
        float sampleRate;
        double tempo;
        int sync;
        float lenSec, lenMs;
        double period;
    } cases[] = {
        {44100.0f, 120.0, 17, 0.0f, 0.0f, 88201.0}, // "1/1": one bar plus one sample
        {44100.0f, 140.0, 17, 0.0f, 0.0f, 75601.0},
        {44100.0f, 120.0, 11, 0.0f, 0.0f, 22051.0},   // "1/4"
        {44100.0f, 120.0, 30, 0.0f, 0.0f, 1587601.0}, // "16/1*": 18 bars
        {44100.0f, 120.0, 1, 0.0f, 0.0f, 88200.0 / 48.0 + 1.0},
        {48000.0f, 120.0, 0, 0.004f, 0.0f, 192000.0}, // a recorded 4 s path
        {44100.0f, 90.0, 0, 0.001f, 0.5f, 1.5 * 44100.0},
    };
    for (const auto& c : cases) {
        build();
        fx->setSampleRate(c.sampleRate);
        host.timeInfo.tempo = c.tempo;
        sync(c.sync);
        fx->setParameter(307, c.lenSec);
        fx->setParameter(308, c.lenMs);
        linearPath();
        enterReplay();
        SCOPED_TRACE(testing::Message() << "sync " << c.sync << " at " << c.tempo << " BPM");
        EXPECT_NEAR(rate(), SPAN * 16.0 / c.period, 1e-6 * rate());
        // With the step taken on entering, this makes 100 steps.
        block(99);
        EXPECT_NEAR(position(), 100.0 * rate(), 1e-6) << "speed 1 without modulation";
    }
    EXPECT_NEAR(SPAN * 16.0 / 88201.0, 0.0232197, 1e-7);
}

TEST_F(XYReplay, SpeedKnobAndItsModulationSpanEightOctavesEachWay) {
    // The factor is 2 to the power of 4 * (2 * speed - 1 + speedDestination) + 8 * (2 * amount - 1
    // + amountDestination) * source. Speed 0 gives 2^-4 = 1/16, amount 1 gives 2^8 = 256, and a
    // speed destination of 0.25 gives 2^1 = 2.
    const struct {
        float speed, amount, speedDestination, amountDestination;
        double factor;
    } cases[] = {
        {0.5f, 0.5f, 0.0f, 0.0f, 1.0},         {0.0f, 0.5f, 0.0f, 0.0f, 1.0 / 16.0},
        {1.0f, 0.5f, 0.0f, 0.0f, 16.0},        {0.5f, 1.0f, 0.0f, 0.0f, 256.0},
        {0.5f, 0.0f, 0.0f, 0.0f, 1.0 / 256.0}, {0.5f, 0.5f, 0.25f, 0.0f, 2.0},
        {0.5f, 0.5f, 0.0f, 0.5f, 16.0},
    };
    linearPath();
    speedSource(51); // "Offset", always 1
    enterReplay();
    for (const auto& c : cases) {
        fx->setParameter(95, c.speed);
        fx->setParameter(96, c.amount);
        fx->modDestinationValues[115] = c.speedDestination;
        fx->modDestinationValues[116] = c.amountDestination;
        // Starting from 0 makes the position after one step equal to rate times factor. Even at
        // 256 that is about 6 points with a one-bar period, well before the end of the path.
        fx->xyGlobal.position = 0.0;
        fx->updateXYReplay();
        EXPECT_NEAR(position() / rate(), c.factor, 1e-4 * c.factor)
            << "speed " << c.speed << ", amount " << c.amount;
    }
}

TEST_F(XYReplay, EachLoopModeAtItsEnds) {
    // With "<>" the path runs out and back over twice the span, and past 128 the index is 255
    // minus the position: 128.5 reads 126.5. With 16 points the last one is 120, which is why 125
    // holds there.
    const struct {
        int loop, pointQuantization;
        double start;
        double position; // after one step at speed 1/16
        float x;         // bipolar X, from the path index
    } cases[] = {
        {0, 3, 125.0, SPAN - 8.0, 120.0f}, // "Off", 16 points: stops on point 120
        {0, 0, 127.5, SPAN - 1.0, 127.0f},
        {1, 0, 127.5, 127.5, 63.5f}, // "On": the last segment runs back to point 0
        {1, 0, SPAN, 0.0, 0.0f},
        {2, 0, 127.2, 127.2, 127.0f}, // "<>": holds the last point, then runs back
        {2, 0, 128.5, 128.5, 126.5f},
        {2, 0, 255.5, 255.5, 0.0f}, // holds point 0 until the wrap
        {2, 0, 2.0 * SPAN - 0.0003, 0.0, 0.0f},
        {2, 3, 125.0, 125.0, 120.0f},
    };
    for (const auto& c : cases) {
        build();
        linearPath();
        pointQuantization(c.pointQuantization);
        // Speed 1/16 keeps the single step small enough for the 0.005 tolerance, so the expected
        // positions can be written as the start or the end itself.
        fx->setParameter(95, 0.0f);
        enterReplay(2, c.loop); // "Free" would turn loop "Off" into "On"
        fx->xyGlobal.position = c.start;
        fx->updateXYReplay();
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " from " << c.start);
        EXPECT_NEAR(position(), c.position, 0.005);
        EXPECT_NEAR(fx->xyGlobal.rawX, bipolarPoint(c.x), 0.005);
        EXPECT_FLOAT_EQ(fx->xyGlobal.rawY, 0.0f);
    }
}

TEST_F(XYReplay, NoAdvanceHoweverLargeReadsPastThePath) {
    for (int loop : {0, 1, 2}) {
        build();
        linearPath();
        speedSource(51);
        fx->setParameter(95, 1.0f);
        fx->setParameter(96, 1.0f);
        enterReplay(2, loop);
        fx->modDestinationValues[115] = 1.0f; // with the knobs: about 1500 points a block
        for (int b = 0; b < 50; ++b) {
            fx->updateXYReplay();
            ASSERT_GE(position(), 0.0);
            // The position must stay strictly below its end even when one step spans many laps,
            // because the path index is derived from it.
            ASSERT_LT(position(), loop == 2 ? 2.0 * SPAN : SPAN) << "loop " << loop;
            ASSERT_GE(fx->xyGlobal.rawX, -1.0f);
            ASSERT_LE(fx->xyGlobal.rawX, 1.0f);
        }
        // Smoothing feeds its own last value back, so a NaN that got in would stay. The position
        // therefore restarts and the smoothed value has to remain finite.
        fx->modDestinationValues[115] = std::nanf("");
        fx->updateXYReplay();
        EXPECT_EQ(position(), 0.0) << "a speed that is not a number restarts the path";
        EXPECT_TRUE(std::isfinite(float(fx->xyGlobal.smoothedX)));
    }
}

TEST_F(XYReplay, TimeQuantizationHoldsThenStepsAndStepsAtOnceAfterARestart) {
    linearPath();
    timeQuantization(11); // "1/4": 22051 samples at 120 BPM and 44100 Hz
    enterReplay();
    const float first = fx->xyGlobal.heldX;
    EXPECT_FLOAT_EQ(first, fx->xyGlobal.smoothedX) << "held at once after the restart";
    // The held value is taken after the first step, so it lies slightly above point 0.
    EXPECT_GT(first, -1.0f);
    const float firstSource = source(32);
    int held = 0;
    while (held < 2000) {
        block();
        if (fx->xyGlobal.heldX != first) break;
        ASSERT_EQ(source(32), firstSource) << "the sources hold with the position";
        ++held;
    }
    // 22051 / 16 is about 1378.2, so the period first ends inside block 1379, and the 1378 blocks
    // before it keep the old value.
    EXPECT_EQ(held, 1378) << "the next instant is 1379 blocks (22064 samples) on";
    EXPECT_NE(source(32), firstSource);

    // This is well inside the second hold, so the new held value below can only come from the
    // transport restart.
    block(100);
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
    block();
    EXPECT_NEAR(fx->xyGlobal.heldX, bipolarPoint(float(rate())), 1e-4)
        << "a transport start restarts the path";
}

TEST_F(XYReplay, SmoothingFollowsAJumpWithATimeConstantOf1024Blocks) {
    // A smooth value s gives N = 1024^s blocks, so 0.5 gives 32, and values of 0 or less follow at
    // once. Each step closes 1/N of the gap, here 2 wide from -1 to 1, which leaves 1 - 2 * (1 -
    // 1/N)^N after N steps, about 0.26 for 1024.
    const struct {
        float smooth;
        int blocks;
        float expected;
    } cases[] = {{0.0f, 1, 1.0f},
                 {-0.5f, 1, 1.0f},
                 {1.0f, 1024, 1.0f - 2.0f * std::pow(1.0f - 1.0f / 1024.0f, 1024.0f)},
                 {0.5f, 32, 1.0f - 2.0f * std::pow(1.0f - 1.0f / 32.0f, 32.0f)}};
    for (const auto& c : cases) {
        build();
        // A path with the same X everywhere keeps the target at 1 while the position moves on.
        for (int i = 0; i < 128; ++i)
            fx->setParameter(640 + i, 1.0f);
        enterReplay();
        fx->xyGlobal.smoothedX = -1.0f;
        fx->modDestinationValues[117] = c.smooth;
        for (int b = 0; b < c.blocks; ++b)
            fx->updateXYReplay();
        EXPECT_NEAR(fx->xyGlobal.smoothedX, c.expected, 1e-3) << "smooth " << c.smooth;
    }
}

TEST_F(XYReplay, WithoutAPathTheReplayCentresThePadAndWritesNoSources) {
    // Without sync and without a recorded length there is no period to derive a rate from, so the
    // replay has no path to run.
    sync(0);
    fx->xyGlobal.smoothedX = 0.6f;
    fx->modSourceValues[32] = 0.77f;
    enterReplay();
    block(5);
    EXPECT_FLOAT_EQ(fx->xyGlobal.smoothedX, 0.0f);
    EXPECT_FLOAT_EQ(source(32), 0.77f);
    EXPECT_EQ(position(), 0.0);
}

TEST_F(XYReplay, FreeWithLoopOffTurnsTheLoopOnAndRestartsUnlessItWasOn) {
    // From "On" the forced loop mode equals the old one, and the position counts 1 + 10 + 1 = 12
    // steps. From "<>" the mode really changes, so the path restarts and stands at one step.
    for (int previous : {1, 2}) {
        build();
        linearPath();
        enterReplay(0, previous);
        block(10);
        // Drops earlier host calls so that the count below covers just the correction of the loop
        // tag.
        host.calls.clear();
        loopMode(0);
        block();
        SCOPED_TRACE(testing::Message() << "loop was " << previous);
        EXPECT_FLOAT_EQ(fx->getParameter(281), 0.55f);
        EXPECT_EQ(fx->xyLoopMode.load(), 1);
        EXPECT_EQ(host.count(audioMasterAutomate), 1u);
        if (previous == 2)
            EXPECT_NEAR(position(), rate(), 1e-9) << "restarted";
        else
            EXPECT_NEAR(position(), 12.0 * rate(), 1e-6) << "kept running";
    }
    // No block is rendered after this write, yet both the loop mode and the tag already read as
    // "On".
    loopMode(0);
    EXPECT_EQ(fx->getXYLoopMode(), 1);
    EXPECT_FLOAT_EQ(fx->getParameter(281), 0.55f);
}

TEST_F(XYReplay, RestartsOnPlayModeChangeSampleRateChangeAndReset) {
    linearPath();
    enterReplay();
    block(10);
    playMode(3);
    // A closed gate would hold the position at one step anyway, so the gate is opened to let the
    // check prove the restart.
    fx->volumeFollower.gateOpen = true;
    block();
    EXPECT_NEAR(position(), rate(), 1e-9) << "play mode change";
    block(10);
    fx->setSampleRate(48000.0f);
    // The sample-rate change leaves the position at 0 until the next step, whereas resetGlobalXY
    // below takes that step itself.
    EXPECT_EQ(position(), 0.0) << "sample-rate change";
    block(10);
    fx->resetGlobalXY();
    EXPECT_NEAR(position(), rate(), 1e-9) << "one step at once in replay";
}

TEST_F(XYReplay, MidiMonoHoldsTheStartWithoutNotesAndANoteRestartsThePath) {
    linearPath();
    enterReplay(1);
    fx->modSourceValues[32] = 0.77f;
    block(20);
    // The position stays at one step through 20 blocks instead of adding up.
    EXPECT_NEAR(position(), rate(), 1e-9) << "held at the start";
    EXPECT_FLOAT_EQ(source(32), 0.77f) << "no sources without a note";

    fx->voiceOn[0] = 1;
    fx->setNotePressed(0, 60, 100, true);
    // Checked before any block, which shows that setNotePressed itself rewinds the path. The 20
    // blocks after it then count from 0, without an extra step.
    EXPECT_EQ(position(), 0.0);
    block(20);
    EXPECT_NEAR(position(), 20.0 * rate(), 1e-6);
    EXPECT_NEAR(source(32), fx->xyGlobal.smoothedX, 1e-6);
}

TEST_F(XYReplay, FollowerHoldsTheStartWhileTheGateIsClosed) {
    linearPath();
    enterReplay(3);
    fx->volumeFollower.gateOpen = false;
    for (int b = 0; b < 10; ++b)
        fx->updateXYReplay();
    EXPECT_NEAR(position(), rate(), 1e-9);
    // Unlike MIDI Mono without a note, a closed gate still lets the sources be written.
    EXPECT_NEAR(source(32), fx->xyGlobal.smoothedX, 1e-6) << "the sources follow the start";
    fx->volumeFollower.gateOpen = true;
    for (int b = 0; b < 10; ++b)
        fx->updateXYReplay();
    // The hold left the position at one step, and the ten open steps add to it.
    EXPECT_NEAR(position(), 11.0 * rate(), 1e-6);
}

TEST_F(XYReplay, MidiPolyRunsOneReplayPerVoiceFromItsNoteStart) {
    linearPath();
    enterReplay(2);
    const float globalSource = source(32);
    fx->setNotePressed(0, 60, 100, true);
    // Voice 0 gets 40 steps alone and 60 together with voice 1, so the two positions end at 100
    // and 60 steps.
    for (int b = 0; b < 40; ++b)
        fx->updateXYReplay(0);
    fx->setNotePressed(1, 64, 100, true);
    for (int b = 0; b < 60; ++b) {
        fx->updateXYReplay(0);
        fx->updateXYReplay(1);
    }
    const APlugin::XYReplayState& v0 = fx->xyVoices[0];
    const APlugin::XYReplayState& v1 = fx->xyVoices[1];
    EXPECT_NEAR(v0.position, 100.0 * v0.rate, 1e-6);
    EXPECT_NEAR(v1.position, 60.0 * v1.rate, 1e-6);
    EXPECT_NEAR(v0.smoothedX, bipolarPoint(float(v0.position)), 1e-4);
    EXPECT_NEAR(v1.smoothedX, bipolarPoint(float(v1.position)), 1e-4);
    EXPECT_NEAR(fx->voiceModSourceValues[0][32], v0.smoothedX, 1e-6);
    EXPECT_NEAR(fx->voiceModSourceValues[1][32], v1.smoothedX, 1e-6);
    EXPECT_NEAR(fx->voiceModSourceValues[1][33], (v1.smoothedX + 1.0f) / 2.0f, 1e-6);
    EXPECT_NEAR(source(32), v1.smoothedX, 1e-6) << "the global set holds the voice updated last";
    EXPECT_FLOAT_EQ(fx->getXYCurrentX(0), v0.smoothedX);
    float x = 0, y = 0;
    fx->getXYEditor(1, x, y);
    // The editor coordinates are the voice's held position brought from bipolar to 0 to 1.
    EXPECT_FLOAT_EQ(x, (v1.heldX + 1.0f) / 2.0f);

    fx->modSourceValues[32] = globalSource;
    block(5);
    EXPECT_FLOAT_EQ(source(32), globalSource) << "the global replay writes no sources in MIDI Poly";

    fx->setNotePressed(0, 62, 100, true);
    EXPECT_EQ(double(fx->xyVoices[0].position), 0.0) << "a new note restarts its slot";
    EXPECT_GT(double(fx->xyVoices[1].position), 0.0);
}

TEST_F(XYReplay, VoiceWorkFollowsTheRecordModeTheLastUpdateSaw) {
    linearPath();
    enterReplay(2);
    fx->setParameter(105, 0.9f);
    // Voice work acts on the record mode stored by the last XY update rather than on the tag, so a
    // change between two updates cannot switch a voice halfway.
    recordMode(0); // not yet seen by the XY update
    fx->doVoiceRarer(0);
    EXPECT_GT(double(fx->xyVoices[0].position), 0.0) << "the voice replay still runs";
    EXPECT_NE(fx->xyGlobal.smoothedX, 0.8f);

    block(); // the update sees "Off"
    fx->xyVoices[0].position = 0.0;
    recordMode(2);
    fx->doVoiceRarer(0);
    EXPECT_EQ(double(fx->xyVoices[0].position), 0.0) << "no voice replay before the update sees it";
    EXPECT_FLOAT_EQ(fx->xyGlobal.smoothedX, 0.8f) << "the position follows tag 105";
}

TEST_F(XYReplay, QuantPosMapsSegmentEndsIntoThePath) {
    // The index is rounded down to the point step, and the offset then moves it by whole steps:
    // with step 8, 119 gives 112 and, one step on, 120. Past the end, loops 0 and 1 return to 0,
    // while loop 2 mirrors: 129 plus 1 gives 255 - 130 = 125. An index far off the path, such as
    // 5000, ends at 127.
    const struct {
        int pointQuantization, i, offset, loop, expected;
    } cases[] = {
        {0, 127, 1, 1, 0},   {0, 127, 1, 0, 0},   {0, 127, 1, 2, 127}, {0, 128, 0, 2, 127},
        {0, 129, 1, 2, 125}, {0, 255, 1, 2, 0},   {3, 119, 0, 0, 112}, {3, 119, 1, 0, 120},
        {3, 125, 1, 2, 120}, {3, 130, 0, 2, 120}, {6, 70, 1, 1, 0},    {0, 5000, 1, 1, 127},
    };
    for (const auto& c : cases) {
        pointQuantization(c.pointQuantization);
        // The point step is derived from its tag in a block, so it has to run before the lookup.
        block();
        EXPECT_EQ(fx->getXYQuantPos(c.i, c.offset, c.loop), c.expected)
            << "i " << c.i << ", offset " << c.offset << ", loop " << c.loop << ", step " << fx->xyPointStep;
    }
    pointQuantization(3);
    block();
    // The fraction within a segment of 8 points: 117 lies 5 past 112.
    EXPECT_FLOAT_EQ(fx->getXYQuantInter(117.0f), 5.0f / 8.0f);
}

} // namespace
