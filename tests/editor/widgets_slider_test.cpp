// The pitch-bend and modulation wheels: the press jumps to the click, the drag is relative, the
// pitch bend springs back on release, and the filmstrip frame follows the value.
#include "widget_fixture.h"

using namespace VSTGUI;

namespace {
// Drives vertical sliders with presses, moves, releases and wheel turns, and checks the value, the
// reports to the listener and the begin and end edits seen by the host. A press first jumps to the
// clicked height, and a drag then works relative to that point. The remaining tests cover the
// default gesture, the pitch-bend flag raised on release and the choice of the filmstrip frame.
constexpr int kTagModWheel = 126;
constexpr int kFrames = 55;
} // namespace

class WidgetSlider : public WidgetTest {
  protected:
    // The slider's corner is always at (50, 50), so with the default width a press at x = 60 hits
    // it. A second slider covers the first until it is moved. The default value of 0.5 is what the
    // default gesture restores.
    TVerticalSlider* addSlider(int32_t tag, double height, double width = 20) {
        auto* s = new TVerticalSlider(CRect(50, 50, 50 + width, 50 + height), rec.get(), tag, bitmap(10113),
                                      CPoint(0, 0), kFrames);
        s->setDefaultValue(0.5f);
        return add(s);
    }
};

TEST_F(WidgetSlider, ClickJumpsToThePointAndReportsTheJump) {
    // The value is 1 - y / 60, as the top stands for 1: y = 15 gives 0.75 and y = 59 gives about
    // 0.017. At y = 30 the wheel already stands at 0.5, so nothing is reported.
    struct Case {
        float before;
        double y; // from the slider's top, on a 60-pixel wheel
        float after;
        bool reported;
    } cases[] = {
        {0.0f, 15, 0.75f, true}, // the top quarter of the modulation wheel
        {0.5f, 0, 1.0f, true},
        {0.5f, 59, 1.f - 59.f / 60.f, true},
        {0.5f, 30, 0.5f, false}, // already there
    };
    TVerticalSlider* wheel = addSlider(kTagModWheel, 60);
    for (const Case& c : cases) {
        wheel->setValue(c.before);
        rec->reports.clear();
        host.calls.clear();
        EXPECT_EQ(press(60, 50 + c.y), kMouseEventHandled);
        release(60, 50 + c.y);
        EXPECT_FLOAT_EQ(wheel->getValue(), c.after) << "y " << c.y;
        ASSERT_EQ(rec->reports.size(), c.reported ? 1u : 0u) << "y " << c.y;
        if (c.reported) {
            EXPECT_EQ(rec->reports[0].tag, kTagModWheel);
            EXPECT_FLOAT_EQ(rec->reports[0].value, c.after);
        }
        // A click opens and closes a gesture even when the value did not change, as in the last
        // case.
        EXPECT_EQ(begins(), 1u);
        EXPECT_EQ(ends(), 1u);
        EXPECT_EQ(host.callsOf(audioMasterBeginEdit)[0].index, kTagModWheel);
    }
}

TEST_F(WidgetSlider, DragMovesWithTheMouseAndTwentyTimesSlowerWithShift) {
    // On 100 pixels, 20 down is 0.2, so 0.5 becomes 0.3. With Shift it is 0.2 / 20 = 0.01, giving
    // 0.49. A drag of 400 down stops at 0, while 400 up with Shift adds only 4 / 20 = 0.2.
    struct Case {
        int32_t modifiers;
        double down;
        float expected;
    } cases[] = {{0, 20, 0.3f}, {kShift, 20, 0.49f}, {0, -20, 0.7f}, {0, 400, 0.0f}, {kShift, -400, 0.7f}};
    TVerticalSlider* slider = addSlider(kTagModWheel, 100);
    for (const Case& c : cases) {
        // The press itself puts the value back to 0.5, so each case starts afresh whatever the
        // previous one left.
        press(60, 100, kLButton | c.modifiers); // the middle: value 0.5
        EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
        // The way is split into two moves to show that the result depends on the total distance
        // from the press, not on the number of moves.
        move(60, 100 + c.down / 2, kLButton | c.modifiers);
        move(60, 100 + c.down, kLButton | c.modifiers);
        release(60, 100 + c.down, c.modifiers);
        EXPECT_NEAR(slider->getValue(), c.expected, 1e-5f) << "down " << c.down << " shift " << c.modifiers;
        EXPECT_NEAR(rec->reports.back().value, c.expected, 1e-5f);
    }
    // Out of a drag, moves do nothing.
    slider->setValue(0.5f);
    move(60, 130);
    EXPECT_EQ(slider->getValue(), 0.5f);
}

TEST_F(WidgetSlider, DefaultGestureRestoresTheDefaultAndEndsTheClick) {
    TVerticalSlider* slider = addSlider(kTagModWheel, 60);
    slider->setValue(0.9f);
    // An ordinary press here would jump to 1 - 5 / 60, about 0.92. This result ends the click at
    // once, so the move that follows must leave the default in place.
    EXPECT_EQ(press(60, 55, kLButton | kApple), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    move(60, 100);
    EXPECT_EQ(slider->getValue(), 0.5f);
    ASSERT_EQ(rec->reports.size(), 1u);
    EXPECT_EQ(begins(), 1u);
    EXPECT_EQ(ends(), 1u);
}

TEST_F(WidgetSlider, ReleasingThePitchBendRaisesTheSpringBackOnly) {
    TVerticalSlider* bend = addSlider(TAG_KEYBOARD_PITCH_BEND, 60);
    TVerticalSlider* modWheel = addSlider(kTagModWheel, 60);
    // Both sliders start at the same place, so this one is moved aside to let each be pressed
    // alone.
    modWheel->setViewSize(CRect(100, 50, 120, 110));
    fx->pitchBendSpringBack = 0;
    press(110, 60);
    move(110, 70);
    release(110, 70);
    EXPECT_EQ(fx->pitchBendSpringBack.load(), 0);
    press(60, 60);
    move(60, 70);
    EXPECT_EQ(fx->pitchBendSpringBack.load(), 0) << "only on release";
    release(60, 70);
    EXPECT_EQ(fx->pitchBendSpringBack.load(), 1);
    // The slider does not return to the middle by itself. It keeps the dragged value, 1 - 10 / 60
    // - 10 / 60 or about 0.67, and only raises the flag.
    EXPECT_NE(bend->getValue(), 0.5f);
}

TEST_F(WidgetSlider, FilmstripFrameFollowsTheValueSideBySide) {
    TVerticalSlider* slider = addSlider(kTagModWheel, 60);
    // The frame index is the value times 54, truncated, and each frame is 20 wide. Inverted, 0.25
    // becomes 0.75 × 54 = 40.5, so frame 40 is shown.
    struct Case {
        float value;
        bool inverse;
        double x;
    } cases[] = {{0.0f, false, 0}, {0.5f, false, 27 * 20}, {1.0f, false, 54 * 20}, {0.25f, true, 40 * 20}};
    for (const Case& c : cases) {
        slider->setInverseBitmap(c.inverse);
        slider->setValue(c.value);
        auto bitmaps = callsOf(slider, "drawBitmap");
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].bitmapId, 10113);
        EXPECT_EQ(bitmaps[0].source.x, c.x) << "value " << c.value;
        EXPECT_EQ(bitmaps[0].source.y, 0);
    }
    // A slider whose filmstrip had no width to give draws nothing.
    TVerticalSlider* narrow = addSlider(kTagModWheel, 60, 0);
    narrow->setValue(1.0f);
    EXPECT_TRUE(drawCalls(narrow).empty());
}

TEST_F(WidgetSlider, WheelStepsByATenthOfTheWheelIncrementWithItsOwnGesture) {
    TVerticalSlider* slider = addSlider(kTagModWheel, 60);
    slider->setValue(0.5f);
    // One notch is 0.01, so three down from 0.51 give 0.48. Each turn that changes the value has
    // its own begin and end.
    EXPECT_TRUE(wheel(60, 80, 1.f));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.51f);
    EXPECT_TRUE(wheel(60, 80, -3.f));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.48f);
    EXPECT_EQ(rec->reports.size(), 2u);
    EXPECT_EQ(begins(), 2u);
    EXPECT_EQ(ends(), 2u);
    slider->setValue(1.0f);
    // At the top the turn is still taken as handled, but unlike a click without a change it opens
    // no gesture.
    EXPECT_TRUE(wheel(60, 80, 1.f));
    EXPECT_EQ(rec->reports.size(), 2u) << "no change at the top, no report";
    EXPECT_EQ(begins(), 2u);
}
