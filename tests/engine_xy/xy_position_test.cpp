// The XY pad's position, recording and undo: sources and tags written, scaling, quantization, MIDI.
#include <cmath>
#include <cstdint>

#include "xy_fixture.h"

namespace {

// Drives the XY pad through its setters, tags and rendered blocks, then checks the modulation
// sources 32 to 36, the position tags 105 and 106 and the path points from tags 640 (X) and 768
// (Y). Tags hold 0 to 1 while the pad's inner state is bipolar, so a bipolar b is stored as (b +
// 1) / 2. A new record mode is acted on in the next block, hence the block() after such a change.
// A recording runs from start through positions to end with the sample counter as its clock, and
// an undo brings back the tags of an earlier snapshot.
class XYPosition : public XYTest {};

TEST_F(XYPosition, SetXYAtCentreAndCornersWritesSourcesAndTags) {
    const float r2 = std::sqrt(2.0f);
    // Sources 32 and 34 are bipolar X and Y, 33 and 35 the same in 0 to 1, and 36 is the distance
    // from the centre divided by sqrt(2), so that a corner gives 1. For (0, 0.75) the bipolar
    // position is (-1, 0.5) and the distance sqrt(1 + 0.25) / sqrt(2), about 0.79.
    const struct {
        float x, y;
        float s32, s33, s34, s35, s36;
    } cases[] = {
        {0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, -1.0f, 0.0f, -1.0f, 0.0f, 1.0f},
        {1.0f, 0.0f, 1.0f, 1.0f, -1.0f, 0.0f, 1.0f},
        {0.0f, 0.75f, -1.0f, 0.0f, 0.5f, 0.75f, std::sqrt(1.25f) / r2},
    };
    for (const auto& c : cases) {
        // Clearing the flag first makes the last check of the pass prove that this setXY raised
        // it.
        fx->setChangedXY(false);
        fx->setXY(c.x, c.y);
        SCOPED_TRACE(testing::Message() << "setXY(" << c.x << ", " << c.y << ")");
        EXPECT_FLOAT_EQ(source(32), c.s32);
        EXPECT_FLOAT_EQ(source(33), c.s33);
        EXPECT_FLOAT_EQ(source(34), c.s34);
        EXPECT_FLOAT_EQ(source(35), c.s35);
        EXPECT_NEAR(source(36), c.s36, 1e-6);
        EXPECT_FLOAT_EQ(fx->getParameter(105), c.x);
        EXPECT_FLOAT_EQ(fx->getParameter(106), c.y);
        EXPECT_TRUE(fx->getChangedXY());
    }
}

TEST_F(XYPosition, MultiScalesThePositionBeforeTheAmountsAndTheDistanceWithoutLimit) {
    // Bipolar X becomes 1 * 2 = 2. The position sources are limited to 1, but the distance keeps
    // the 2 and reads 2 / sqrt(2), about 1.41.
    fx->modDestinationValues[118] = 0.25f; // m = 2
    fx->setXY(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(source(33), 1.0f) << "limited";
    EXPECT_FLOAT_EQ(source(32), 1.0f);
    EXPECT_FLOAT_EQ(source(35), 0.5f);
    EXPECT_NEAR(source(36), 2.0f / std::sqrt(2.0f), 1e-6);

    fx->modDestinationValues[118] = 0.0f;
    // The amounts are added to the bipolar position: X goes from 0 to 0.5, which is 0.75 in 0 to
    // 1, and Y from 0 to -0.5, which is 0.25.
    fx->modDestinationValues[119] = 0.5f;  // X amount
    fx->modDestinationValues[120] = -0.5f; // Y amount
    fx->setXY(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(source(33), 0.75f);
    EXPECT_FLOAT_EQ(source(35), 0.25f);
    EXPECT_FLOAT_EQ(source(36), 0.0f) << "the distance ignores the amounts";
}

TEST_F(XYPosition, SpaceQuantizationSnapsSourcesAndTheRecordedTags) {
    spaceQuantization(4); // 4 levels
    for (float x : {0.0f, 0.1f, 0.3f, 0.49f, 0.5f, 0.62f, 0.8f, 0.99f, 1.0f}) {
        fx->setXY(x, 0.5f);
        const float u = source(33);
        // Snapping rounds down to a quarter: 0.62 gives floor(2.48) / 4 = 0.5 and 0.99 gives 0.75.
        // Only an input of exactly 1 reaches 1.
        EXPECT_FLOAT_EQ(u * 4.0f, std::floor(x * 4.0f)) << "x " << x;
    }
    fx->setXYRecord(0.6f, 0.9f);
    EXPECT_FLOAT_EQ(fx->getParameter(105), 0.5f);
    EXPECT_FLOAT_EQ(fx->getParameter(106), 0.75f);

    spaceQuantization(0);
    // With quantization off the value still passes through the limiter, which cuts 1.7 to 1 and
    // turns NaN into 0.
    EXPECT_FLOAT_EQ(fx->snapXYValue(0.37f), 0.37f);
    EXPECT_FLOAT_EQ(fx->snapXYValue(1.7f), 1.0f);
    EXPECT_FLOAT_EQ(fx->snapXYValue(std::nanf("")), 0.0f);
}

TEST_F(XYPosition, PathPointWritersClampAndIgnoreIndicesOffThePath) {
    // Point writers take bipolar values, so 0.5 is stored as 0.75, and -3 is limited to -1 and
    // stored as 0.
    fx->setXY(3, 0.5f, -3.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(643), 0.75f);
    EXPECT_FLOAT_EQ(fx->getParameter(771), 0.0f);
    fx->setXYPoint(127, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(767), 1.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(895), 0.5f);
    // Tags 639 and 896 border the two path arrays, 640 to 767 for X and 768 to 895 for Y. Index -1
    // would reach 639 through X, and 128 would reach 896 through Y.
    const float before = fx->getParameter(896);
    fx->setXY(128, 1.0f, 1.0f);
    fx->setXYPoint(-1, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(896), before);
    EXPECT_FLOAT_EQ(fx->getParameter(639), 0.0f);
}

TEST_F(XYPosition, MidiInputsMoveThePadOnlyWhileTheEditorIsOpen) {
    // The open case has to come last, because the checks after the loop go on with its engine and
    // its X of 0.2.
    for (bool open : {false, true}) {
        build();
        if (open) openEditor();
        block(); // the first open block takes the centred MIDI inputs
        // Reading the changed flags clears them, so these two calls drop whatever the first block
        // raised.
        fx->getXChanged();
        fx->getYChanged();
        fx->setParameter(107, 0.6f);
        block();
        SCOPED_TRACE(open ? "editor open" : "editor closed");
        if (open) {
            EXPECT_NEAR(fx->xyGlobal.smoothedX, 0.2f, 1e-6);
            EXPECT_FLOAT_EQ(fx->getParameter(105), 0.6f);
            EXPECT_NEAR(source(32), 0.2f, 1e-6);
            EXPECT_TRUE(fx->getXChanged());
            EXPECT_FALSE(fx->getXChanged()) << "cleared by reading";
            EXPECT_FALSE(fx->getYChanged());
        } else {
            EXPECT_FLOAT_EQ(fx->xyGlobal.smoothedX, 0.0f);
            EXPECT_FLOAT_EQ(fx->getParameter(105), 0.5f);
            EXPECT_FALSE(fx->getXChanged());
        }
    }
    // Y keeps the X that MIDI gave.
    fx->setParameter(108, 1.0f);
    block();
    EXPECT_NEAR(fx->xyGlobal.smoothedX, 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(fx->xyGlobal.smoothedY, 1.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(106), 1.0f);
    EXPECT_TRUE(fx->getYChanged());
}

TEST_F(XYPosition, LeavingReplayPutsThePadWhereTheTagsSayAndRecentresMidi) {
    linearPath();
    recordMode(2);
    block(10);
    fx->setParameter(105, 0.9f);
    fx->setParameter(106, 0.1f);
    fx->setParameter(107, 0.3f);
    // Cleared so that the check in the loop shows that leaving replay requests the display update.
    // It is cleared again at the end of the pass for the second mode.
    fx->setUpdateXY(false);
    for (int mode : {0, 1}) {
        // The second pass has to enter replay again, since the first one ended in record mode 0.
        recordMode(2);
        block();
        recordMode(mode);
        block();
        SCOPED_TRACE(testing::Message() << "to record mode " << mode);
        EXPECT_FLOAT_EQ(fx->xyGlobal.smoothedX, 0.8f);
        EXPECT_FLOAT_EQ(fx->xyGlobal.rawY, -0.8f);
        EXPECT_NEAR(source(32), 0.8f, 1e-6);
        EXPECT_FLOAT_EQ(fx->getParameter(107), 0.5f);
        EXPECT_FLOAT_EQ(fx->getParameter(108), 0.5f);
        EXPECT_TRUE(fx->getUpdateXY());
        fx->setUpdateXY(false);
    }
}

// Recordings at 16 kHz, where one 16-sample block is one millisecond.
class XYRecording : public XYTest {
  protected:
    void SetUp() override {
        XYTest::SetUp();
        fx->setSampleRate(16000.0f);
        recordMode(1);
        block();
    }
    // Records one position per millisecond through the display's calls.
    template <class F> void record(int ms, F position) {
        // The position is set before its block is rendered, so position t lands in the entry for
        // millisecond t, and the clock stands at ms milliseconds when the recording ends.
        fx->startXYRecord();
        for (int t = 0; t < ms; ++t) {
            const auto [x, y] = position(t);
            fx->setXYRecord(x, y);
            block();
        }
        fx->endXYRecord();
    }
};

TEST_F(XYRecording, TheRecordingIsResampledTo128PointsAndItsLengthStored) {
    // 257 entries, x rising to 1 at the last one, y falling.
    record(257, [](int t) { return std::pair{float(t) / 256.0f, 1.0f - float(t) / 256.0f}; });
    // The last block began at 256 ms, which is the newest entry, while the stored length counts
    // that block too and is 257 ms.
    EXPECT_EQ(fx->xyRecordTime.load(), 256);
    EXPECT_FLOAT_EQ(fx->getParameter(307), 0.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(308), 0.257f);
    // Point i reads entry 2 * i, whose X is 2i / 256 = i / 128. Point 127 therefore takes entry
    // 254, about 0.992.
    for (int i : {0, 1, 64, 100, 127}) {
        EXPECT_NEAR(fx->getParameter(640 + i), float(i) / 128.0f, 1e-4) << "point " << i;
        EXPECT_NEAR(fx->getParameter(768 + i), 1.0f - float(i) / 128.0f, 1e-4) << "point " << i;
    }
    EXPECT_LT(fx->getParameter(767), 0.995f) << "the last entry is not reached";
    EXPECT_TRUE(fx->getHasXYPath());
}

TEST_F(XYRecording, ARecordingShorterThanAMillisecondFillsThePathWithItsFirstPosition) {
    record(1, [](int) { return std::pair{0.3f, 0.7f}; });
    for (int i : {0, 63, 127}) {
        EXPECT_FLOAT_EQ(fx->getParameter(640 + i), 0.3f);
        EXPECT_FLOAT_EQ(fx->getParameter(768 + i), 0.7f);
    }
    EXPECT_FLOAT_EQ(fx->getParameter(308), 0.001f);
    // At 44100 Hz a block lasts about 0.36 ms, so the length rounds down to 0 ms, yet the path is
    // still filled.
    fx->setSampleRate(44100.0f);
    recordMode(1);
    block();
    record(1, [](int) { return std::pair{0.2f, 0.4f}; });
    EXPECT_FLOAT_EQ(fx->getParameter(640), 0.2f);
    EXPECT_FLOAT_EQ(fx->getParameter(307), 0.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(308), 0.0f);
    sync(0);
    EXPECT_FALSE(fx->getHasXYPath()) << "no length and no sync";
    // Gives a path without a length 4 s, stored as 0.004 in the seconds tag, which makes it
    // playable without sync.
    fx->setXYZeroTime();
    EXPECT_FLOAT_EQ(fx->getParameter(307), 0.004f);
    EXPECT_TRUE(fx->getHasXYPath());
}

TEST_F(XYRecording, AWrapOfTheSampleCounterKeepsTheRecordingInsideItsBuffer) {
    // The counter ends at 32, and the unsigned difference 32 - 0xFFFFFFE0 is 64 samples, or 4 ms.
    // Entry 2 is the first one written after the wrap.
    fx->sampleCounter = 0xFFFFFFE0u; // two blocks before the wrap
    record(4, [](int t) { return std::pair{0.25f * float(t), 0.5f}; });
    EXPECT_EQ(fx->xyRecordTime.load(), 3);
    EXPECT_FLOAT_EQ(fx->xyRecordX[2], 0.5f);
    EXPECT_FLOAT_EQ(fx->getParameter(308), 0.004f);
}

TEST_F(XYRecording, LengthTagsHoldSecondsAndMillisecondsSeparately) {
    fx->startXYRecord();
    fx->setXYRecord(0.5f, 0.5f);
    // Moving the counter by hand stands for elapsed time without rendering it. 84000 / 16 = 5250
    // ms splits into 5 s and 250 ms, each stored divided by 1000.
    fx->sampleCounter = fx->sampleCounter + 84000u; // 5250 ms
    fx->endXYRecord();
    EXPECT_FLOAT_EQ(fx->getParameter(307), 0.005f);
    EXPECT_FLOAT_EQ(fx->getParameter(308), 0.25f);
}

TEST_F(XYRecording, LengthsInWholeMillisecondsAreNotRoundedDown) {
    struct Row {
        float rate;
        uint32_t samples;
        float seconds, milliseconds;
    };
    // The sample counts are exact milliseconds: 12048 * 1000 / 48000 = 251 and 1418256 * 1000 /
    // 44100 = 32160. A quotient that came out slightly below the whole number would lose a
    // millisecond when cut to an integer.
    for (const Row& r : {Row{48000.0f, 12048u, 0.0f, 0.251f}, Row{44100.0f, 1418256u, 0.032f, 0.16f},
                         Row{96000.0f, 24096u, 0.0f, 0.251f}}) {
        fx->setSampleRate(r.rate);
        fx->startXYRecord();
        fx->setXYRecord(0.5f, 0.5f);
        fx->sampleCounter = fx->sampleCounter + r.samples;
        // No block is rendered here, so the record time has to be refreshed by hand before it is
        // read.
        fx->updateXYRecord();
        EXPECT_EQ(fx->xyRecordTime.load(), int64_t(r.samples) * 1000 / int64_t(r.rate)) << r.rate;
        fx->endXYRecord();
        EXPECT_FLOAT_EQ(fx->getParameter(307), r.seconds) << r.rate;
        EXPECT_FLOAT_EQ(fx->getParameter(308), r.milliseconds) << r.rate;
    }
}

TEST_F(XYRecording, ALongRecordingKeepsOverwritingItsLastEntry) {
    fx->startXYRecord();
    fx->setXYRecord(0.1f, 0.1f);
    block();
    fx->sampleCounter = fx->sampleCounter + 16000u * 600u; // 600 s later
    fx->setXYRecord(0.9f, 0.8f);
    block();
    // The entry index stops at 499999, about 500 s, so later positions land in that entry while
    // the length goes on counting.
    EXPECT_EQ(fx->xyRecordTime.load(), 499999);
    EXPECT_FLOAT_EQ(fx->xyRecordX[499999], 0.9f);
    fx->endXYRecord();
    EXPECT_FLOAT_EQ(fx->getParameter(307), 0.6f) << "the length keeps the full time";
}

class XYUndo : public XYTest {};

TEST_F(XYUndo, ThreeUndosRestoreTheOldestStateAndAFourthSetsItAgain) {
    const float values[] = {0.2f, 0.4f, 0.6f, 0.8f};
    // Starts the undo history. The three later calls with false each save the state before an
    // edit, so the levels end up holding values 2, 1 and 0, newest first.
    fx->setXYUndo(true);
    fx->setParameter(95, values[0]);
    // Tag 700 is X of path point 60, which shows that the snapshot covers the path as well as the
    // knobs.
    fx->setParameter(700, values[0]);
    for (int e = 1; e < 4; ++e) {
        fx->setXYUndo(false);
        fx->setParameter(95, values[e]);
        fx->setParameter(700, values[e]);
    }
    fx->setParameter(100, 0.9f); // X4 amount: not part of the section
    for (int u = 2; u >= 0; --u) {
        fx->doUndoXY();
        EXPECT_FLOAT_EQ(fx->getParameter(95), values[u]) << "undo to edit " << u;
        EXPECT_FLOAT_EQ(fx->getParameter(700), values[u]);
    }
    fx->doUndoXY();
    EXPECT_FLOAT_EQ(fx->getParameter(95), values[0]) << "the oldest level again";
    EXPECT_FLOAT_EQ(fx->getParameter(100), 0.9f);
}

TEST_F(XYUndo, EnteringReplayTakesTheSnapshot) {
    fx->setParameter(640, 0.3f);
    recordMode(2);
    block();
    fx->setParameter(640, 0.9f);
    fx->doUndoXY();
    EXPECT_FLOAT_EQ(fx->getParameter(640), 0.3f);
    EXPECT_EQ(fx->getXYRecordMode(), 2) << "the undo leaves the record mode as it was on entering";
}

TEST_F(XYUndo, AProgramChangeLeavesRecordingAndCentresMidi) {
    recordMode(1);
    fx->setParameter(107, 0.9f);
    fx->getProgramRecord().values[95] = 0.3f;
    // Reads as record mode 1, since 0.5 * 2 = 1. Loading has to clear it in the program record as
    // well as in the live value, or the program would keep a recording mode.
    fx->getProgramRecord().values[280] = 0.5f;
    fx->setProgram(0);
    EXPECT_EQ(fx->getXYRecordMode(), 0);
    EXPECT_FLOAT_EQ(fx->getProgramRecord().values[280], 0.0f);
    EXPECT_FLOAT_EQ(fx->originalValues[280], 0.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(107), 0.5f);
    fx->setParameter(95, 0.7f);
    // No snapshot was taken after the program change, so getting 0.3 back shows that loading
    // refilled the undo levels.
    fx->doUndoXY();
    EXPECT_FLOAT_EQ(fx->getParameter(95), 0.3f) << "all levels hold the new program";
}

} // namespace
