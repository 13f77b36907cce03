// The filmstrip knob: frames and ring from the value, drags with and without Shift, the default
// gesture, the parameter menu, the bypassed look, and the gestures the host sees.
#include <cmath>
#include <limits>

#include "widget_fixture.h"

using namespace VSTGUI;

namespace {
// Drives a knob with tag 25 through the frame and checks its value, the reports, the editor calls
// and the host's gestures. A drag is measured from the press point: the upward distance times a
// speed is added to a start value, at 1/200 per pixel or 1/10000 with Shift. Drawing tests turn
// values into filmstrip frames, counted from 0 to 148, and frames into source rows of 36 pixels.
// SetUp adds the knob once the fixture's frame exists; further knobs serve the tests that need
// another tag, no ring or no editor.
constexpr int kFrames = 149;
constexpr int kSize = 36; // one frame of the big knob at 100 %

// Reads the knob's drag state and filmstrips.
class TOpenKnob : public TKnob {
  public:
    using TKnob::TKnob;
    // Value change per pixel of vertical movement.
    float zoom() const { return zoomFactor; }
    // The value at the point where the drag distance is zero. It is moved when the speed changes
    // during a drag.
    float start() const { return startValue; }
    CPoint first() const { return firstPoint; }
    CBitmap* knobStrip() const { return knobBitmap; }
    CBitmap* ringStrip() const { return ringBitmap; }
};
} // namespace

class WidgetKnob : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        knob = addKnob(25);
    }
    TKnob* addKnob(int32_t tag) {
        // Each knob made here gets the same rectangle, so a test that clicks a second one must
        // move it first.
        auto* k = new TKnob(CRect(50, 50, 50 + kSize, 50 + kSize), rec.get(), tag, bitmap(10020),
                            bitmap(10021), CPoint(0, 0), kFrames, true);
        // The value that the restoring clicks return to.
        k->setDefaultValue(0.5f);
        return add(k);
    }
    // Source rows of the knob and ring filmstrips as drawn now.
    std::pair<double, double> drawnRows() {
        auto bitmaps = callsOf(knob, "drawBitmap");
        // EXPECT lets the function go on, since ASSERT cannot be used where a value is returned.
        // The pair of -1 below matches no real row.
        EXPECT_EQ(bitmaps.size(), 2u);
        if (bitmaps.size() != 2) return {-1, -1};
        EXPECT_EQ(bitmaps[0].bitmapId, 10020);
        EXPECT_EQ(bitmaps[1].bitmapId, 10021);
        return {bitmaps[0].source.y, bitmaps[1].source.y};
    }
    CPoint centre() const { return centreOf(knob); }

    TKnob* knob = nullptr;
};

TEST_F(WidgetKnob, FrameFollowsTheValueAndTheRingTheModulatedValue) {
    // A frame is the value times 148 without its fraction: 0.5 gives 74 and 0.3 gives 44.4, so 44.
    // Inverted, 0.25 gives 148 - 37 = 111. Outer values beyond the range stop at 0 or 148, and NaN
    // counts as 0, which matters because it has no defined integer conversion.
    struct Case {
        float value;
        bool inverse;
        float outer;
        int frame, ring;
    } cases[] = {
        {0.0f, false, 0.0f, 0, 0},
        {0.5f, false, 0.3f, 74, 44},
        {1.0f, false, 1.0f, 148, 148},
        {0.25f, true, 0.5f, 111, 74},
        {0.5f, false, -3.f, 74, 0},
        {0.5f, false, 7.f, 74, 148},
        {0.5f, false, std::numeric_limits<float>::quiet_NaN(), 74, 0},
    };
    for (const Case& c : cases) {
        // Set in every pass because the knob is shared and would otherwise stay inverted after the
        // fourth case.
        knob->setInverseBitmap(c.inverse);
        knob->setValue(c.value);
        knob->setOuterValue(c.outer);
        EXPECT_EQ(knob->getRingFrame(), c.ring) << "outer " << c.outer;
        auto [knobRow, ringRow] = drawnRows();
        EXPECT_EQ(knobRow, c.frame * kSize) << "value " << c.value;
        EXPECT_EQ(ringRow, c.ring * kSize) << "outer " << c.outer;
    }
}

TEST_F(WidgetKnob, RingMarksTheKnobDirtyOnlyWhenItsFrameChanges) {
    knob->setOuterValue(0.3f);
    knob->setDirty(false);
    knob->setOuterValue(0.3f);
    // 0.301 * 148 is 44.5, which stays 44 because the fraction is cut off, not rounded. 0.31 gives
    // 45.9, so frame 45, and needs a redraw.
    knob->setOuterValue(0.301f); // still frame 44
    EXPECT_FALSE(knob->isDirty());
    knob->setOuterValue(0.31f);
    EXPECT_TRUE(knob->isDirty());
}

TEST_F(WidgetKnob, HundredPixelDragMovesHalfTheRangeOrAHundredthWithShift) {
    // From 0.2, 100 pixels add 100 / 200 = 0.5, or 100 / 10000 = 0.01 with Shift.
    struct Case {
        int32_t modifiers;
        float expected;
    } cases[] = {{0, 0.7f}, {kShift, 0.21f}};
    for (const Case& c : cases) {
        knob->setValue(0.2f);
        host.calls.clear();
        rec->calls.clear();
        const CPoint p = centre();
        EXPECT_EQ(press(p.x, p.y, kLButton | c.modifiers), kMouseEventHandled);
        move(p.x, p.y - 40, kLButton | c.modifiers);
        // The distance counts from the press, not from the last move: 100 pixels in all, not 140.
        move(p.x + 7, p.y - 100, kLButton | c.modifiers); // sideways movement does not count
        release(p.x + 7, p.y - 100, c.modifiers);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-5f);
        ASSERT_FALSE(rec->reports.empty());
        EXPECT_NEAR(rec->reports.back().value, c.expected, 1e-5f);
        EXPECT_EQ(rec->reports.back().tag, 25);
        EXPECT_EQ(begins(), 1u);
        EXPECT_EQ(ends(), 1u);
        // The drop tag is set and released once per drag, however many moves lie between.
        EXPECT_EQ(rec->calls, (std::vector<std::string>{"setDropTag 25", "releasedDropDial"}));
    }
}

TEST_F(WidgetKnob, ShiftPressedOrReleasedMidDragChangesSpeedWithoutAJump) {
    knob->setValue(0.2f);
    const CPoint p = centre();
    press(p.x, p.y);
    // 50 / 200 adds 0.25 to the 0.2 at the start.
    move(p.x, p.y - 50);
    EXPECT_NEAR(knob->getValue(), 0.45f, 1e-5f);
    // The new modifier is not taken over either. If it were, the next step would run at the fine
    // speed and give 0.451 instead of 0.5.
    move(p.x, p.y - 50, kLButton | kShift); // the same point: nothing
    EXPECT_NEAR(knob->getValue(), 0.45f, 1e-5f);
    // The step on which Shift changes still runs at the old speed; the speed changes from there.
    move(p.x, p.y - 60, kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5f);
    // Now fine: 10 pixels add 0.001.
    move(p.x, p.y - 70, kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.501f, 1e-5f);
    // Shift is up again, but this step still adds only 0.001; the next one adds 10 / 200 = 0.05.
    move(p.x, p.y - 80);
    EXPECT_NEAR(knob->getValue(), 0.502f, 1e-5f);
    move(p.x, p.y - 90);
    EXPECT_NEAR(knob->getValue(), 0.552f, 1e-5f);
    // A pull far below the start stops at 0.
    move(p.x, p.y + 300);
    EXPECT_EQ(knob->getValue(), 0.0f);
    release(p.x, p.y + 300);
}

TEST_F(WidgetKnob, DragStateIsKeptInTheKnobsOwnFields) {
    auto* k = add(new TOpenKnob(CRect(150, 50, 150 + kSize, 50 + kSize), rec.get(), 26, bitmap(10023),
                                bitmap(10024), CPoint(0, 0), kFrames, true));
    EXPECT_EQ(k->knobStrip(), bitmap(10023));
    EXPECT_EQ(k->ringStrip(), bitmap(10024));
    // The start point before any press.
    EXPECT_EQ(k->first(), CPoint(-1, -1));
    k->setValue(0.4f);
    const CPoint p = centreOf(k);
    press(p.x, p.y, kLButton | kShift);
    EXPECT_EQ(k->first(), p);
    EXPECT_EQ(k->start(), 0.4f);
    EXPECT_FLOAT_EQ(k->zoom(), 1.f / 10000.f);
    move(p.x, p.y - 10);
    EXPECT_FLOAT_EQ(k->zoom(), 1.f / 200.f) << "the speed follows Shift";
    // At 10 pixels the value is 0.4 + 10 / 10000 = 0.401. The start value drops to 0.351, so that
    // with the new speed 0.351 + 10 / 200 is again 0.401 and the knob does not jump.
    EXPECT_NEAR(k->start(), 0.4f + (1.f / 10000.f - 1.f / 200.f) * 10.f, 1e-6f);
    release(p.x, p.y - 10);
}

TEST_F(WidgetKnob, CommandClickRestoresTheDefaultWhileCommandShiftStartsAFineDrag) {
    // A double click restores the default even with Shift held, whereas Command with Shift is a
    // fine drag.
    struct Case {
        int32_t buttons;
    } restoring[] = {{kLButton | kApple}, {kLButton | kDoubleClick}, {kLButton | kShift | kDoubleClick}};
    for (const Case& c : restoring) {
        knob->setValue(0.9f);
        host.calls.clear();
        rec->calls.clear();
        rec->reports.clear();
        const CPoint p = centre();
        // The press does the whole job and starts no drag, which is why the moves below have no
        // effect.
        EXPECT_EQ(press(p.x, p.y, c.buttons), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        EXPECT_EQ(knob->getValue(), 0.5f);
        // The click is over: a move and a release that follow change nothing.
        move(p.x, p.y - 80);
        release(p.x, p.y - 80);
        EXPECT_EQ(knob->getValue(), 0.5f);
        ASSERT_EQ(rec->reports.size(), 1u);
        EXPECT_EQ(rec->reports[0].value, 0.5f);
        EXPECT_EQ(rec->calls, (std::vector<std::string>{"setDropTag 25", "releasedDropDial"}));
        EXPECT_EQ(begins(), 1u);
        EXPECT_EQ(ends(), 1u);
    }

    knob->setValue(0.5f);
    rec->reports.clear();
    const CPoint p = centre();
    press(p.x, p.y, kLButton | kApple); // already at the default: nothing to report
    EXPECT_TRUE(rec->reports.empty());

    knob->setValue(0.2f);
    // 100 pixels at the fine speed add 0.01 to 0.2.
    EXPECT_EQ(press(p.x, p.y, kLButton | kApple | kShift), kMouseEventHandled);
    move(p.x, p.y - 100, kLButton | kApple | kShift);
    release(p.x, p.y - 100);
    EXPECT_NEAR(knob->getValue(), 0.21f, 1e-5f);
}

TEST_F(WidgetKnob, RightOrControlClickOpensTheParameterMenuWithOneGesture) {
    // The casts give the list one element type, since a sum of flags is an int.
    for (int32_t buttons : {int32_t(kRButton), kLButton | kControl}) {
        knob->setValue(0.3f);
        host.calls.clear();
        rec->calls.clear();
        const CPoint p = centre();
        EXPECT_EQ(press(p.x, p.y, buttons), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        move(p.x, p.y - 60);
        release(p.x, p.y - 60);
        EXPECT_EQ(rec->calls, (std::vector<std::string>{"midiLearnMenu 25"}));
        ASSERT_EQ(begins(), 1u);
        ASSERT_EQ(ends(), 1u);
        // The host gets the parameter's number in the index field.
        EXPECT_EQ(host.callsOf(audioMasterBeginEdit)[0].index, 25);
        EXPECT_EQ(host.callsOf(audioMasterEndEdit)[0].index, 25);
        // The gesture around the menu must be closed again, or the following move could act as a
        // drag.
        EXPECT_FALSE(knob->isEditing());
        EXPECT_EQ(knob->getValue(), 0.3f) << "a move after the menu is no drag";
        EXPECT_TRUE(rec->reports.empty());
    }
}

TEST_F(WidgetKnob, BypassedKnobIgnoresTheMouseAndDrawsAtAQuarter) {
    knob->setValue(0.4f);
    knob->setDirty(false);
    knob->setBypassed(true);
    EXPECT_TRUE(knob->isDirty());
    knob->setDirty(false);
    knob->setBypassed(true);
    EXPECT_FALSE(knob->isDirty()) << "no change, no redraw";

    const CPoint p = centre();
    for (int32_t buttons : {int32_t(kLButton), int32_t(kRButton), kLButton | kApple}) {
        press(p.x, p.y, buttons);
        move(p.x, p.y - 50);
        release(p.x, p.y - 50);
    }
    EXPECT_FALSE(wheel(p.x, p.y, 1.0f));
    EXPECT_EQ(knob->getValue(), 0.4f);
    // Both logs have been empty since set-up, so this covers the three clicks and the wheel
    // together.
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_TRUE(host.calls.empty());

    for (const auto& c : callsOf(knob, "drawBitmap"))
        EXPECT_NEAR(c.alpha, 64.f / 255.f, 1e-6f);

    knob->setBypassed(false);
    // The same wheel turn is now handled, which shows that the bypass alone had stopped it.
    EXPECT_TRUE(wheel(p.x, p.y, 1.0f));
    EXPECT_GT(knob->getValue(), 0.4f);
    for (const auto& c : callsOf(knob, "drawBitmap"))
        EXPECT_EQ(c.alpha, 1.f);
}

TEST_F(WidgetKnob, MovesOutsideADragItBeganSetNothing) {
    knob->setValue(0.3f);
    const CPoint p = centre();
    // A drag that began elsewhere passes over the knob.
    move(p.x, p.y, kLButton);
    // Taken as a drag, these 30 pixels would add 0.15.
    move(p.x, p.y - 30, kLButton);
    // An editor-only knob takes no click at all.
    TKnob* editorOnly = addKnob(EDITOR_ONLY_TAG);
    // Moved off the first knob, whose rectangle it shares. Its centre has to be worked out after
    // this.
    editorOnly->setViewSize(CRect(150, 50, 150 + kSize, 50 + kSize));
    const CPoint q = centreOf(editorOnly);
    press(q.x, q.y);
    move(q.x, q.y - 30);
    EXPECT_EQ(knob->getValue(), 0.3f);
    EXPECT_TRUE(rec->reports.empty());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WidgetKnob, DrawsNothingWithoutEditorRingOrFrameHeight) {
    auto* noRing = add(new TKnob(CRect(100, 0, 136, 36), rec.get(), 26, bitmap(10020), nullptr, CPoint(0, 0),
                                 kFrames, true));
    // Top and bottom are both 0, so the view has no height from which to work out a source row.
    auto* flat = add(new TKnob(CRect(140, 0, 176, 0), rec.get(), 27, bitmap(10020), bitmap(10021),
                               CPoint(0, 0), kFrames, true));
    flat->setValue(1.0f);
    flat->setOuterValue(1.0f);
    EXPECT_TRUE(drawCalls(noRing).empty());
    EXPECT_TRUE(drawCalls(flat).empty());

    // Outside an editor's frame the knob draws nothing and takes clicks quietly.
    auto* loose = new TKnob(CRect(0, 0, 36, 36), nullptr, 25, bitmap(10020), bitmap(10021), CPoint(0, 0),
                            kFrames, true);
    EXPECT_TRUE(drawCalls(loose).empty());
    CPoint where(18, 18);
    // Called on the knob itself, as there is no frame to pass the click on. Without an editor it
    // begins no edit.
    EXPECT_EQ(loose->onMouseDown(where, CButtonState(kLButton)),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_FALSE(loose->isEditing());
    // No frame took over this reference, so the test gives it back.
    loose->forget();
}

TEST_F(WidgetKnob, KnobAndItsCopyKeepTheRingAfterTheEditorReleasesItsImages) {
    // Set before copying: the copy must carry the outer value too, or its ring would not show the
    // last frame.
    knob->setOuterValue(1.0f);
    auto* copy = add(static_cast<TKnob*>(knob->newCopy()));
    copy->setViewSize(CRect(150, 50, 150 + kSize, 50 + kSize));
    releaseBitmaps();
    for (TKnob* k : {knob, copy}) {
        auto bitmaps = callsOf(k, "drawBitmap");
        ASSERT_EQ(bitmaps.size(), 2u);
        EXPECT_EQ(bitmaps[1].bitmapId, 10021);
        // The last frame starts at row 148 * 36 = 5328.
        EXPECT_EQ(bitmaps[1].source.y, 148 * kSize);
    }
}
