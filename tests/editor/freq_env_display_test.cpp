// The band frequency display and the follower envelope display over the real engine.
#include "display_fixture.h"

using namespace VSTGUI;

namespace {

// At 100 %: the frequency display spans x 66..1110 and y 336..368, its halves meet at 352; ten
// octaves from 20 Hz over 1044 pixels. The envelope display spans x 214..290 and y 35..69.
constexpr double LEFT = 66, TOP = 336, CENTRE = 352, WIDTH = 1044;

// The offset is cut to a whole pixel before the left edge is added, and the expected rectangles
// are compared exactly, so the cut matters. For 320 Hz, log2(16) = 4 octaves gives 417.6, cut to
// 417, so x is 483; 640 Hz falls exactly on the middle, 66 + 522 = 588.
double xOf(double f) {
    return LEFT + int(std::log2(f / 20.0) * WIDTH / 10.0);
}

// Keeps only filled rectangles, in drawing order, so index 0 is the modulator's range and index 1,
// when present, the carrier's. The four recorded values are left, top, right and bottom.
std::vector<CRect> filledRects(const Calls& calls) {
    std::vector<CRect> out;
    for (const CRecordedCall& call : callsOf(calls, "drawRect"))
        if (call.style == kDrawFilled)
            out.push_back(CRect(call.values[0], call.values[1], call.values[2], call.values[3]));
    return out;
}

} // namespace

// Starts each test unlocked with two different banks. In these tests a centre value v stands for
// 640 × 2^(6v − 3) Hz and a spread value w for 1 + 4w octaves each way: 0.25 gives 640 × 2^-1.5 =
// 226 Hz, and 0.5 gives three octaves.
class FreqDisplayTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        setMode(0);
        fx->setParameter(TAG_LOCK_CARRIER, 0.0f);
        fx->setParameter(6, 0.5f); // modulator: 640 Hz, one octave each way
        fx->setParameter(7, 0.0f);
        fx->setParameter(12, 0.25f); // carrier: 226 Hz, three octaves each way
        fx->setParameter(13, 0.5f);
        // Clearing the record last keeps the writes above out of the counts the tests make.
        host.calls.clear();
    }
};

TEST_F(FreqDisplayTest, RangesMarkersAndTextsOfBothBanks) {
    const auto calls = recordDraw(freq);
    const auto rects = filledRects(calls);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], CRect(xOf(320), TOP, xOf(1280), TOP + 15));
    // The carrier's three octaves each way around 2^-1.5 end at exponents -4.5 and 1.5, about 28
    // Hz and 1810 Hz.
    EXPECT_EQ(rects[1], CRect(xOf(640 * std::exp2(-4.5)), CENTRE, xOf(640 * std::exp2(1.5)), CENTRE + 15));
    EXPECT_EQ(callsOf(calls, "drawRect")[0].color, BAR_COLOR);

    const auto lines = callsOf(calls, "drawLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(rectOf(lines[0]), CRect(xOf(640), TOP, xOf(640), CENTRE - 2));
    EXPECT_EQ(rectOf(lines[1]),
              CRect(xOf(640 * std::exp2(-1.5)), CENTRE, xOf(640 * std::exp2(-1.5)), TOP + 30));
    for (const auto& line : lines)
        EXPECT_EQ(line.frameColor, BAR_LINE_COLOR);

    const auto strings = callsOf(calls, "drawString");
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_EQ(strings[0].text, "320 Hz");
    EXPECT_EQ(strings[0].align, kLeftText);
    EXPECT_EQ(rectOf(strings[0]), CRect(xOf(320), TOP, xOf(320) + 50, CENTRE));
    // 1280 Hz reads 1.2 and not 1.3, because the text cuts the digits instead of rounding them.
    EXPECT_EQ(strings[1].text, "1.2 KHz");
    EXPECT_EQ(strings[1].align, kRightText);
    EXPECT_EQ(rectOf(strings[1]), CRect(xOf(1280) - 50, TOP, xOf(1280), CENTRE));
    EXPECT_EQ(strings[2].text, "28 Hz");
    EXPECT_EQ(strings[3].text, "1.8 KHz");
    EXPECT_EQ(strings[3].values[1], CENTRE);
    for (const auto& s : strings)
        EXPECT_EQ(s.color, BAR_TEXT_COLOR);

    // Ends beyond the axis keep their texts inside the view.
    fx->setParameter(7, 1.0f); // 20 Hz .. 20480 Hz
    const auto wide = callsOf(recordDraw(freq), "drawString");
    EXPECT_EQ(wide[0].values[0], LEFT);
    // 20480 Hz is ten octaves above 20 Hz, so the range ends on the right edge at x 1110. The 50
    // pixel text is held 5 pixels inside that edge and starts at 1055.
    EXPECT_EQ(wide[1].values[0], LEFT + 1044 - 50 - 5);

    // Locked: the carrier half shows the modulator's bank.
    fx->setParameter(7, 0.0f);
    fx->setParameter(TAG_LOCK_CARRIER, 1.0f);
    // Parameters 12 and 13 still hold the carrier's own values here; the lock only changes which
    // bank the lower half draws.
    const auto locked = filledRects(recordDraw(freq));
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[1], CRect(xOf(320), CENTRE, xOf(1280), CENTRE + 15));
}

// The unit changes only above 1000 Hz, so exactly 1000 stays in Hz. Digits are cut in both units:
// 999.9 gives 999 and 1099.9 gives 1.0.
TEST_F(FreqDisplayTest, RangeTextsAroundOneKilohertz) {
    const struct {
        double f;
        const char* text;
    } cases[] = {{1000.0, "1000 Hz"}, {1000.5, "1.0 KHz"}, {999.9, "999 Hz"},    {1099.9, "1.0 KHz"},
                 {1100.0, "1.1 KHz"}, {20.0, "20 Hz"},     {20480.0, "20.4 KHz"}};
    for (const auto& c : cases)
        EXPECT_EQ(TBandFreqDisplay::frequencyText(c.f), c.text) << c.f;
}

TEST_F(FreqDisplayTest, TunedModesDrawDimmedAndIgnoreTheMouse) {
    for (int mode : {4, 5}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        const auto calls = recordDraw(freq);
        for (const auto& r : callsOf(calls, "drawRect"))
            EXPECT_EQ(r.color, BAR_COLOR_BYPASS);
        for (const auto& l : callsOf(calls, "drawLine"))
            EXPECT_EQ(l.frameColor, BAR_LINE_COLOR_TRANS);
        for (const auto& s : callsOf(calls, "drawString"))
            EXPECT_EQ(s.color, BAR_TEXT_COLOR_BYPASS);

        host.calls.clear();
        // This result tells the frame to send no moves or release for the press, so the drag that
        // follows must leave parameter 6 alone. An accepted press this far left would have pulled
        // it down to 0.
        EXPECT_EQ(press(LEFT + 100, TOP + 5), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        move(LEFT + 300, TOP + 5);
        release(LEFT + 300, TOP + 5);
        EXPECT_FALSE(wheel(LEFT + 100, TOP + 5, 3.0f));
        EXPECT_TRUE(host.calls.empty());
        EXPECT_FLOAT_EQ(fx->getParameter(6), 0.5f);
    }
}

TEST_F(FreqDisplayTest, AdditiveWithTrackingShowsOnlyTheModulator) {
    fx->setParameter(TAG_ADDITIVE_KEYBOARD, 1.0f);
    setMode(1);
    ASSERT_TRUE(fx->getAdditiveTracked());
    fx->setParameter(6, 0.4f); // tracked: from 55 × 2^2 = 220 Hz up 2^(5w + 1), one octave
    const auto calls = recordDraw(freq);
    const auto rects = filledRects(calls);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], CRect(xOf(220), TOP, xOf(440), TOP + 15));
    const auto lines = callsOf(calls, "drawLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].frameColor, BAR_COLOR); // the marker keeps the range colour
    // The marker is placed by the centre law, 640 × 2^(6 × 0.4 − 3), about 422 Hz, while the range
    // ends come from the tracked law.
    EXPECT_EQ(lines[0].values[0], xOf(640 * std::exp2(-0.6)));
    EXPECT_EQ(callsOf(calls, "drawString").size(), 2u);

    // Tracked values follow the tracked law: 440 Hz is log2(8) / 5.
    press(xOf(440) + 1, TOP + 5);
    release(xOf(440) + 1, TOP + 5);
    // 440 / 55 = 8 is three octaves, and 3 / 5 = 0.6. One pixel is 10 / 1044 octave, about 0.0019
    // of the value, so the tolerance covers the whole-pixel position.
    EXPECT_NEAR(fx->getParameter(6), 0.6f, 0.002f);
}

// The half under the press picks the parameter, and the drag keeps it after crossing the centre
// line. With the lock on, the lower half edits the modulator too.
TEST_F(FreqDisplayTest, PressTargetsByHalfAndLockAndKeepsItAcrossTheCentre) {
    const struct {
        bool locked;
        double pressY, dragY;
        int target, untouched;
    } cases[] = {{false, TOP + 5, TOP + 25, 6, 12},
                 {false, TOP + 25, TOP + 5, 12, 6},
                 {true, TOP + 25, TOP + 25, 6, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        fx->setParameter(6, 0.5f);
        fx->setParameter(12, 0.25f);
        fx->setParameter(TAG_LOCK_CARRIER, c.locked ? 1.0f : 0.0f);
        clearCalls();
        const float before = fx->getParameter(c.untouched);
        // The middle of the axis is 640 Hz, the centre value 0.5 unshifted.
        EXPECT_EQ(press(LEFT + 522, c.pressY), kMouseEventHandled);
        EXPECT_EQ(freq->getTargetTag(), c.target);
        EXPECT_FLOAT_EQ(fx->getParameter(c.target), 0.5f);
        // 842 pixels from the left edge is about 8.07 octaves above 20 Hz, or 3.07 above 640 Hz.
        // The value covers only three octaves each way, so it stops at 1.
        move(LEFT + 522 + 320, c.dragY); // over three octaves up
        EXPECT_FLOAT_EQ(fx->getParameter(c.target), 1.0f);
        move(LEFT, c.dragY); // the left edge is 20 Hz, below the range: 0
        EXPECT_FLOAT_EQ(fx->getParameter(c.target), 0.0f);
        release(LEFT, c.dragY);
        EXPECT_FLOAT_EQ(fx->getParameter(c.untouched), before);
        ASSERT_EQ(editsBegun(), 1u);
        EXPECT_EQ(editsEnded(), 1u);
        EXPECT_EQ(begins() + ends(), 0u) << "the host hears no gesture of the display's own tag";
        const auto writes = automated();
        // One write for the press and one for each of the two moves; the release adds none.
        ASSERT_EQ(writes.size(), 3u);
        for (const auto& w : writes)
            EXPECT_EQ(w.index, c.target);
    }
}

TEST_F(FreqDisplayTest, DefaultGestureResetsWithoutAGestureAndRightPressEdits) {
    fx->setParameter(12, 0.9f);
    click(LEFT + 100, TOP + 25, kLButton | kDoubleClick);
    EXPECT_FLOAT_EQ(fx->getParameter(12), fx->defaultValues[12]);
    // The counts run on through the test, so the single edit expected after the right press also
    // shows that the reset opened none.
    EXPECT_EQ(editsBegun(), 0u);
    EXPECT_EQ(editsEnded(), 0u);
    EXPECT_TRUE(automated().empty());

    // A right press is an edit like a left one.
    click(LEFT + 522, TOP + 5, kRButton);
    EXPECT_FLOAT_EQ(fx->getParameter(6), 0.5f);
    EXPECT_EQ(editsBegun(), 1u);
    EXPECT_EQ(editsEnded(), 1u);
}

// A wheel unit is worth 0.01 of spread, and the result stops at 0. The steps build on each other:
// the last one adds 0.02 to the 0.05 left by the first, because the lock sends the lower half to
// tag 7.
TEST_F(FreqDisplayTest, WheelChangesTheSpreadOfTheHalfUnderIt) {
    EXPECT_TRUE(wheel(LEFT + 100, TOP + 5, 5.0f));
    EXPECT_FLOAT_EQ(fx->getParameter(7), 0.05f);
    EXPECT_TRUE(wheel(LEFT + 100, TOP + 25, -10.0f));
    EXPECT_FLOAT_EQ(fx->getParameter(13), 0.4f);
    wheel(LEFT + 100, TOP + 25, -100.0f);
    EXPECT_FLOAT_EQ(automated().back().opt, 0.0f);
    fx->setParameter(TAG_LOCK_CARRIER, 1.0f);
    wheel(LEFT + 100, TOP + 25, 2.0f);
    EXPECT_EQ(automated().back().index, 7);
    EXPECT_FLOAT_EQ(fx->getParameter(7), 0.07f);
}

TEST_F(DisplayTest, EnvelopeDrawsThreeSegmentsOfTheFollower) {
    const struct {
        float value;
        std::vector<double> xs;
    } cases[] = {{0.0f, {214, 216, 219, 221}}, {1.0f, {214, 239, 264, 290}}};
    for (const auto& c : cases) {
        for (int tag : {9, 10, 11})
            fx->setParameter(tag, c.value);
        const auto calls = recordDraw(env);
        const auto moves = callsOf(calls, "moveTo");
        const auto lines = callsOf(calls, "lineTo");
        ASSERT_EQ(moves.size(), 1u);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(moves[0].values, (std::vector<CCoord>{214, 67}));
        // The line rises, runs level and falls, staying 2 pixels inside the view's top at 35 and
        // bottom at 69.
        const double ys[3] = {37, 37, 67};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(lines[size_t(k)].values, (std::vector<CCoord>{c.xs[size_t(k) + 1], ys[k]}));
            EXPECT_EQ(lines[size_t(k)].lineWidth, 2);
            EXPECT_EQ(lines[size_t(k)].frameColor, ENV_LINE_COLOR);
        }
        // The width goes back to 1 as the last call, so later drawing in the same context does not
        // inherit the thick line.
        EXPECT_EQ(calls.back().op, "setLineWidth");
        EXPECT_EQ(calls.back().values, (std::vector<CCoord>{1}));
    }
}

// A press and its release open and close one edit, but no value is written in between. The wheel
// is left unhandled, and a middle press is turned away without opening a second edit.
TEST_F(DisplayTest, EnvelopeOnlyBracketsAGesture) {
    EXPECT_EQ(press(250, 50), kMouseEventHandled);
    EXPECT_EQ(editsBegun(), 1u);
    move(260, 60);
    EXPECT_FALSE(wheel(250, 50, 3.0f));
    release(260, 60);
    EXPECT_EQ(editsEnded(), 1u);
    EXPECT_EQ(begins() + ends(), 0u) << "the host hears no gesture of the display's own tag";
    EXPECT_TRUE(automated().empty());
    EXPECT_EQ(press(250, 50, kMButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(editsBegun(), 1u);
}
