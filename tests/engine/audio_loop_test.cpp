// The audio loop: the same output whatever the buffers, bad input as silence, and the block-start work.
#include <cmath>
#include <limits>
#include <vector>

#include "engine_fixture.h"

namespace {

// Runs buffers of chosen lengths through the engine and then checks the output samples, the calls
// the host received and the engine's pending flags. Periodic work hangs on the running sample
// counter, not on buffer starts, so many tests pick lengths that stop just before or just after a
// tick. Calling build() in mid-test gives a fresh engine, so that two renders start from the same
// state.
class AudioLoop : public EngineTest {
  protected:
    // A test signal with some high-frequency content and a slow sweep.
    static std::vector<float> signal(int n, float phase) {
        std::vector<float> s(static_cast<size_t>(n));
        // The i * i term makes the frequency climb slowly, and the phase argument keeps left and
        // right different, so swapped channels would show up.
        for (int i = 0; i < n; ++i)
            s[size_t(i)] = 0.5f * std::sin(0.031f * i * i * 0.001f + phase + 0.2f * i);
        return s;
    }
};

TEST_F(AudioLoop, OutputDoesNotDependOnBufferBoundaries) {
    const int n = 5000;
    const auto left = signal(n, 0.0f), right = signal(n, 1.0f);
    std::vector<float> oneL(n), oneR(n);
    render(left.data(), right.data(), oneL.data(), oneR.data(), n);

    build();
    std::vector<float> manyL(n), manyR(n);
    // One round adds up to 3703 samples, so the list is used again and the last buffer is cut from
    // 1024 to 762 to end at 5000. The zero entry moves no samples, but k still advances, so the
    // loop ends.
    const int sizes[] = {1, 7, 13, 0, 511, 3, 1024, 97, 2047};
    int pos = 0;
    for (size_t k = 0; pos < n; ++k) {
        int len = sizes[k % std::size(sizes)];
        if (pos + len > n) len = n - pos;
        render(left.data() + pos, right.data() + pos, manyL.data() + pos, manyR.data() + pos, len);
        pos += len;
    }
    for (int i = 0; i < n; ++i) {
        // Exact equality is intended: both runs must do the same arithmetic in the same order,
        // whatever the split.
        ASSERT_EQ(oneL[size_t(i)], manyL[size_t(i)]) << "sample " << i;
        ASSERT_EQ(oneR[size_t(i)], manyR[size_t(i)]) << "sample " << i;
    }
    EXPECT_EQ(fx->sampleCounter, uint32_t(n));
}

TEST_F(AudioLoop, InPlaceProcessingMatchesSeparateBuffers) {
    const int n = 3000;
    const auto left = signal(n, 0.3f), right = signal(n, 2.0f);
    std::vector<float> outL(n), outR(n);
    render(left.data(), right.data(), outL.data(), outR.data(), n);

    build();
    std::vector<float> l = left, r = right, sl = left, sr = right;
    float* in[4] = {l.data(), r.data(), sl.data(), sr.data()};
    // The outputs share memory with the main inputs, so each input sample has to be read before
    // its output is written. The side chain has its own copies and stays intact.
    float* out[2] = {l.data(), r.data()};
    fx->processReplacing(in, out, n);
    EXPECT_EQ(l, outL);
    EXPECT_EQ(r, outR);
}

TEST_F(AudioLoop, NonFiniteInputIsReadAsSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each frame has a bad value in at least one channel. Checking all four outputs also shows
    // that an early NaN does not linger in the engine's state.
    std::vector<float> left = {nan, inf, -inf, 0.25f}, right = {0.5f, nan, nan, inf};
    std::vector<float> outL(4), outR(4);
    render(left.data(), right.data(), outL.data(), outR.data(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(outL[size_t(i)])) << i;
        EXPECT_TRUE(std::isfinite(outR[size_t(i)])) << i;
    }
    EXPECT_NEAR(outL[0], 0.0f, 1e-9f) << "silence, up to the denormal offsets";
}

TEST_F(AudioLoop, ZeroFrameBufferStillDoesTheBlockStartWork) {
    fx->setParameter(TAG_KEYBOARD_PITCH_BEND, 0.9f);
    fx->pitchBendSpringBack = 1;
    fx->setParameter(TAG_KEYBOARD_LATCH, 1.0f);
    fx->setParameter(TAG_REPLAY_STORED_NOTES, 1.0f);
    // Construction leaves this flag raised, so it is cleared here to show that the spring-back
    // raises it again.
    fx->editorRefreshPending = 0;
    host.calls.clear();

    renderSilence(0);

    EXPECT_EQ(host.count(audioMasterGetTime), 1u);
    EXPECT_EQ(host.callsOf(audioMasterGetTime)[0].value, 0x603);
    EXPECT_EQ(fx->getParameter(TAG_KEYBOARD_PITCH_BEND), 0.5f);
    auto automate = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automate.size(), 1u) << "the host hears of the spring-back";
    EXPECT_EQ(automate[0].index, TAG_KEYBOARD_PITCH_BEND);
    EXPECT_FALSE(fx->pitchBendSpringBack);
    EXPECT_TRUE(fx->editorRefreshPending);
    EXPECT_FALSE(fx->replayStoredNotes);
    // No frames were processed, so the counter must not move, or later ticks would shift.
    EXPECT_EQ(fx->sampleCounter, 0u);
}

TEST_F(AudioLoop, MissingTimeInformationIsNoFault) {
    host.answerTime = false;
    renderSilence(64);
    EXPECT_EQ(fx->hostTimeInfo, nullptr);
}

TEST_F(AudioLoop, PendingRefreshWaitsForTheOpenEditor) {
    ASSERT_TRUE(fx->editorRefreshPending) << "raised by the program change at construction";
    renderSilence(8000); // passes the ticks at 0 and 4096
    EXPECT_TRUE(fx->editorRefreshPending) << "the editor is closed";
    int parent = 0;
    fx->dispatcher(effEditOpen, 0, 0, &parent, 0);
    // The counter goes from 8000 to 8192, but sample 8192 itself is not yet processed; the next
    // single sample is the tick.
    renderSilence(192);
    EXPECT_TRUE(fx->editorRefreshPending) << "no 4096-sample tick yet";
    renderSilence(1);
    EXPECT_FALSE(fx->editorRefreshPending);
}

TEST_F(AudioLoop, TuningFileLoadsOncePerProgramWhileSwitchedOn) {
    fx->setOn(TAG_TUNING_ON);
    renderSilence(1); // counter 0 is a 4096-sample tick
    EXPECT_TRUE(fx->tuningFileLoaded);
    fx->setProgram(0);
    EXPECT_FALSE(fx->tuningFileLoaded);
    fx->setOn(TAG_TUNING_ON);
    // Samples 1 to 4095 lie between two ticks, so the load has to wait for sample 4096.
    renderSilence(4095);
    EXPECT_FALSE(fx->tuningFileLoaded);
    renderSilence(1);
    EXPECT_TRUE(fx->tuningFileLoaded);
    fx->setOff(TAG_TUNING_ON);
    renderSilence(4096);
    EXPECT_FALSE(fx->tuningFileLoaded) << "a tick with 1199 off clears it";
}

TEST_F(AudioLoop, ProgramChangeResetIsKeptUntilTheEffectsTakeIt) {
    fx->setProgram(0);
    ASSERT_TRUE(fx->fxResetPending);
    renderSilence(1); // sample 0 runs the effects set-up
    EXPECT_FALSE(fx->fxResetPending);
    renderSilence(3);
    fx->setProgram(0);
    // These are samples 4 to 8. The next 20 run from 9 to 28 and include sample 16, where the
    // effects take the reset.
    renderSilence(5); // no 16-sample block between samples 4 and 8
    EXPECT_TRUE(fx->fxResetPending);
    renderSilence(20);
    EXPECT_FALSE(fx->fxResetPending);
}

TEST_F(AudioLoop, LegacyEntryCopiesTheSideChain) {
    std::vector<float> a = {1, 2, 3}, b = {4, 5, 6}, c = {7, 8, 9}, d = {10, 11, 12}, l(3), r(3);
    float* in[4] = {a.data(), b.data(), c.data(), d.data()};
    float* out[2] = {l.data(), r.data()};
    fx->__processDeprecated(in, out, 3);
    // The output equals inputs three and four; the main pair in a and b leaves no trace.
    EXPECT_EQ(l, c);
    EXPECT_EQ(r, d);
}

TEST_F(AudioLoop, VoiceModeChangeReleasesTheKeyboardLatch) {
    fx->setOn(TAG_KEYBOARD_LATCH);
    renderSilence(128);
    // The latch outlasts a render with no mode change, so its release below comes from the new
    // play mode.
    EXPECT_TRUE(fx->getOnOff(TAG_KEYBOARD_LATCH));
    fx->setParameter(TAG_PLAY_MODE, (1 + 0.1f) / 9.99f);
    renderSilence(128);
    EXPECT_FALSE(fx->getOnOff(TAG_KEYBOARD_LATCH));
}

} // namespace
