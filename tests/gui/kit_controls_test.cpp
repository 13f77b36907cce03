// Controls: value limits, the edit-gesture counter, the buttons and the filmstrip knob.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_views.h"

using namespace VSTGUI;
using guitest::RecordingEditor;
using guitest::RecordingListener;

// A new control runs from 0 to 1, and setValue() clamps into that range: 1.5 is stored as 1, -2 as
// 0. NaN compares false with both limits, so a plain pair of comparisons would let it through; the
// value must still read 0 after it.
TEST(KitControls, ValueStaysWithinMinAndMax) {
    auto* c = new CControl(CRect(0, 0, 10, 10));
    EXPECT_EQ(c->getMin(), 0.f);
    EXPECT_EQ(c->getMax(), 1.f);
    c->setValue(1.5f);
    EXPECT_EQ(c->getValue(), 1.f);
    c->setValue(-2.f);
    EXPECT_EQ(c->getValue(), 0.f);
    c->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(c->getValue(), 0.f);
    // The normalized value is measured against the current range: (7 - 0) / (10 - 0) = 0.7.
    c->setMax(10.f);
    c->setValue(7.f);
    EXPECT_EQ(c->getValueNormalized(), 0.7f);
    // With the maximum lowered to 5, the 7 set before lies outside the range; after bounceValue()
    // the value reads 5.
    c->setMax(5.f);
    c->bounceValue();
    EXPECT_EQ(c->getValue(), 5.f);
    c->setDefaultValue(0.25f);
    EXPECT_EQ(c->getDefaultValue(), 0.25f);
    EXPECT_FLOAT_EQ(c->getWheelInc(), 0.1f);
    c->forget();
}

// Clearing the flag by hand stands in for the redraw pass, which clears it after drawing. Starting
// from a cleared flag means the later true can come only from setValue().
TEST(KitControls, ValueChangeMakesTheControlDirtyUntilDrawn) {
    auto* c = new CControl(CRect(0, 0, 10, 10));
    c->setDirty(false);
    EXPECT_FALSE(c->isDirty());
    c->setValue(0.5f);
    EXPECT_TRUE(c->isDirty());
    c->setDirty(false);
    EXPECT_FALSE(c->isDirty());
    c->setValue(0.5f);
    EXPECT_FALSE(c->isDirty()) << "the same value is no change";
    c->forget();
}

// Begin and end calls nest: the count goes 0, 1, 2, 1, 0, and only the steps from 0 to 1 and from
// 1 to 0 are reported. An end at 0 must leave the count at 0; at -1 the next begin would merely
// bring it back to 0 and go unreported.
TEST(KitControls, BeginEndCounterPassesOnlyTheOuterPairAndIgnoresAnUnmatchedEnd) {
    RecordingEditor editor;
    RecordingListener listener;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), &editor);
    auto* c = new CControl(CRect(0, 0, 10, 10), &listener, 42);
    // The editor hears gestures through the frame, so the control must be in it before the first
    // begin that counts. addView() takes over the reference from new, so the test calls close() on
    // the frame and no forget() on the control.
    frame->addView(c);
    c->endEdit(); // without a begin: nothing
    EXPECT_TRUE(editor.log.empty());
    c->beginEdit();
    c->beginEdit();
    EXPECT_TRUE(c->isEditing());
    c->endEdit();
    EXPECT_TRUE(c->isEditing());
    c->endEdit();
    EXPECT_FALSE(c->isEditing());
    c->endEdit();
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 42", "end 42"}));
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 1);
    frame->close();
}

// The value shown and the value reported differ during a drag. Leaving the button shows 0 and
// coming back shows it pressed again, but neither reaches the listener; otherwise the changes
// would read 1, 0, 1, 0 instead of 1, 0. The whole press is one gesture.
TEST(KitControls, KickButtonReportsOneOnPressAndZeroOnRelease) {
    RecordingEditor editor;
    RecordingListener listener;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), &editor);
    auto* kick = new CKickButton(CRect(10, 10, 26, 26), &listener, 9999, nullptr);
    frame->addView(kick);
    CPoint p(12, 12);
    EXPECT_EQ(frame->onMouseDown(p, kLButton), kMouseEventHandled);
    EXPECT_EQ(kick->getValue(), 1.f);
    // This point lies outside the button's 10 to 26 square, yet the move still reaches the button
    // because it holds the press.
    CPoint outside(80, 80);
    frame->onMouseMoved(outside, kLButton);
    EXPECT_EQ(kick->getValue(), 0.f) << "shown released while the pointer is away";
    CPoint back(12, 12);
    frame->onMouseMoved(back, kLButton);
    frame->onMouseUp(back, kLButton);
    EXPECT_EQ(listener.changes, (std::vector<float>{1.f, 0.f}));
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 9999", "end 9999"}));
    // A right click is not a press.
    CPoint r(12, 12);
    EXPECT_EQ(frame->onMouseDown(r, kRButton), kMouseEventNotHandled);
    frame->close();
}

// The 16 x 32 bitmap stacks two 16 x 16 states: value 0 is drawn from row 0, value 1 from row 16.
// The destination stays the view's own rectangle in both cases.
TEST(KitControls, KickButtonDrawsItsTwoStatesOrNothingWithoutABitmap) {
    auto* bitmap = new CBitmap(16.0, 32.0);
    auto* kick = new CKickButton(CRect(5, 5, 21, 21), nullptr, 1, bitmap);
    CRecordingContext rec;
    kick->draw(&rec);
    kick->setValue(1);
    kick->draw(&rec);
    ASSERT_EQ(rec.drawingLines().size(), 2u);
    EXPECT_EQ(rec.drawingLines()[0], "drawBitmap(5,5,21,21) bitmap=-1 from=0,0 alpha=255");
    EXPECT_EQ(rec.drawingLines()[1], "drawBitmap(5,5,21,21) bitmap=-1 from=0,16 alpha=255");
    // A button without a bitmap is an invisible hot spot: it takes clicks but must add no call at
    // all to the recording, not even a clip or a state change.
    auto* hotSpot = new CKickButton(CRect(0, 0, 16, 11), nullptr, 9999, nullptr);
    rec.clear();
    hotSpot->draw(&rec);
    EXPECT_TRUE(rec.getCalls().empty());
    kick->forget();
    hotSpot->forget();
    // The button took a reference of its own to the bitmap, so the test still has to drop the one
    // it got from new.
    bitmap->forget();
}

// The toggle is complete on the press, which is what the returned code says: no move or release
// has to follow. That is why two presses in a row, with no release between them, give 1 and then
// 0.
TEST(KitControls, OnOffButtonTogglesAndShowsTheLowerHalfWhenOn) {
    RecordingListener listener;
    auto* bitmap = new CBitmap(16.0, 32.0);
    auto* button = new COnOffButton(CRect(0, 0, 16, 16), &listener, 3, bitmap);
    CPoint p(2, 2);
    EXPECT_EQ(button->onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(button->getValue(), 1.f);
    button->onMouseDown(p, kLButton);
    EXPECT_EQ(listener.changes, (std::vector<float>{1.f, 0.f}));
    CRecordingContext rec;
    button->setValue(1);
    button->draw(&rec);
    EXPECT_EQ(rec.find("drawBitmap")->source, CPoint(0, 16));
    button->forget();
    bitmap->forget();
}

// The frame index is the value times the last index, 148, and the source row is that index times
// 36. So 1.0 gives 148, 0.5 gives 74 and 0 gives 0. The inverse flag counts from the other end, so
// 1.0 lands on frame 0.
TEST(KitControls, AnimKnobPicksTheFilmstripFrameOfItsValue) {
    auto* strip = new CBitmap(36.0, 36.0 * 149);
    auto* knob = new CAnimKnob(CRect(0, 0, 36, 36), nullptr, 1, 149, 36, strip);
    CRecordingContext rec;
    auto offsetFor = [&](float v, bool inverse) {
        knob->setInverseBitmap(inverse);
        knob->setValue(v);
        // The recording is emptied before each draw, so find() can only return the call made for
        // this value.
        rec.clear();
        knob->draw(&rec);
        return rec.find("drawBitmap")->source.y;
    };
    EXPECT_EQ(offsetFor(1.0f, false), 148 * 36);
    EXPECT_EQ(offsetFor(0.5f, false), 74 * 36);
    EXPECT_EQ(offsetFor(0.0f, false), 0);
    EXPECT_EQ(offsetFor(1.0f, true), 0);
    // The frame count follows the bitmap when not given.
    auto* knob2 = new CAnimKnob(CRect(0, 0, 36, 36), nullptr, 1, strip);
    // The strip is 36 * 149 = 5364 rows high; split into frames of 36 rows, it gives 149 of them.
    EXPECT_EQ(knob2->getNumSubPixmaps(), 149);
    EXPECT_EQ(knob2->getHeightOfOneImage(), 36);
    knob2->forget();
    knob->forget();
    strip->forget();
}

// A wheel step moves the value by the wheel increment of 0.1, and with Shift by a tenth of that:
// 0.5 + 0.1 = 0.6, then 0.6 - 0.01 = 0.59. Each step logs its own begin and end, hence four
// entries.
TEST(KitControls, AnimKnobWheelAndLinearDrag) {
    RecordingEditor editor;
    RecordingListener listener;
    auto* frame = new CFrame(CRect(0, 0, 100, 300), &editor);
    auto* knob = new CAnimKnob(CRect(0, 100, 36, 136), &listener, 8, 149, 36, nullptr);
    frame->addView(knob);
    knob->setValue(0.5f);
    EXPECT_TRUE(frame->onWheel(CPoint(10, 110), 1.f, 0));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.6f);
    EXPECT_TRUE(frame->onWheel(CPoint(10, 110), -1.f, kShift));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.59f);
    EXPECT_EQ(editor.log.size(), 4u) << "each wheel step is one gesture";

    ASSERT_EQ(editor.getKnobMode(), -1) << "this editor leaves the mode to the kit";
    AEffGUIEditor modeSetter(nullptr);
    // The knob mode is shared by the whole kit: setting it through an editor with no tie to this
    // frame still changes how this knob drags. It is put back to circular below, so that later
    // tests do not inherit linear mode.
    modeSetter.setKnobMode(kLinearMode);
    knob->setValue(0.2f);
    // Moving up raises the value, and 200 pixels cover the full range: 100 pixels up from 0.2 add
    // 0.5 and give 0.7. The end point lies above the knob's rectangle, so the drag also has to
    // follow the pointer outside the view.
    CPoint down(10, 120), up100(10, 20);
    frame->onMouseDown(down, kLButton);
    frame->onMouseMoved(up100, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.7f, 1e-5);
    frame->onMouseUp(up100, kLButton);
    modeSetter.setKnobMode(kCircularMode);
    frame->close();
}

// newCopy() carries over tag, value, rectangle and tooltip, but the reference count starts afresh
// at 1. The copy therefore has its own lifetime and is released apart from the original.
TEST(KitControls, CopiesAreMemberWiseAndAttachedNowhere) {
    auto* bitmap = new CBitmap(16.0, 32.0);
    auto* button = new COnOffButton(CRect(1, 2, 17, 18), nullptr, 77, bitmap);
    button->setValue(1);
    button->setTooltipText("Dry Volume: 0.0 dB");
    CView* copy = button->newCopy();
    ASSERT_NE(copy, nullptr);
    auto* c = dynamic_cast<COnOffButton*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTag(), 77);
    EXPECT_EQ(c->getValue(), 1.f);
    EXPECT_EQ(c->getViewSize(), CRect(1, 2, 17, 18));
    EXPECT_EQ(c->getTooltipText(), "Dry Volume: 0.0 dB");
    EXPECT_EQ(c->getNbReference(), 1);
    // One reference is the test's, one the button's and one the copy's. If the copy shared the
    // pointer without counting itself, the last forget() calls would release the bitmap once too
    // often.
    EXPECT_EQ(bitmap->getNbReference(), 3);
    copy->forget();
    button->forget();
    bitmap->forget();
}

// sizeof counts the terminating zero, so the 19 characters are stored as 20 bytes. The zero has to
// be stored too, because the text is later read back as a C string from a buffer that was not
// cleared.
TEST(KitControls, TooltipAttributeHoldsTheTextWithItsZero) {
    auto* v = new CView(CRect(0, 0, 1, 1));
    const char text[] = "Dry Volume: -6.0 dB";
    v->setAttribute(kCViewTooltipAttribute, sizeof(text), text);
    uint32_t size = 0;
    ASSERT_TRUE(v->getAttributeSize(kCViewTooltipAttribute, size));
    EXPECT_EQ(size, sizeof(text));
    char out[64];
    uint32_t outSize = 0;
    ASSERT_TRUE(v->getAttribute(kCViewTooltipAttribute, sizeof(out), out, outSize));
    EXPECT_STREQ(out, text);
    // The call gets a limit of 4 bytes for a 20-byte attribute and must refuse rather than cut the
    // text short.
    EXPECT_FALSE(v->getAttribute(kCViewTooltipAttribute, 4, out, outSize)) << "too small a buffer";
    EXPECT_EQ(v->getTooltipText(), text);
    EXPECT_TRUE(v->removeAttribute(kCViewTooltipAttribute));
    EXPECT_EQ(v->getTooltipText(), "");
    v->forget();
}

namespace {
// A listener that takes the pressed button out of the frame, as a button that switches screens does.
struct Detacher : IControlListener {
    // Not owned, and it must be set before the first press, because valueChanged() uses it without
    // a check.
    CFrame* frame = nullptr;
    std::vector<float> changes;
    void valueChanged(CControl* c) override {
        changes.push_back(c->getValue());
        // Passing false takes the control out without releasing it. The control is still inside
        // its own mouse handling when this runs, so releasing it here would destroy it under its
        // running method. Only the pressed value detaches; a 0 leaves the view in place.
        if (c->getValue() > 0.5f) frame->removeView(c, false);
    }
};
} // namespace

// The press reports 1, and the listener removes the button before the press has returned. The
// release then finds no button in the frame, so leaving the frame must itself end the gesture and
// reset the value to 0, without reporting that 0 to the listener.
TEST(KitControls, KickButtonDetachedByItsOwnPressEndsItsGesture) {
    RecordingEditor editor;
    Detacher listener;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), &editor);
    listener.frame = frame;
    auto* logo = new CKickButton(CRect(0, 0, 100, 100), &listener, 9999, nullptr);
    frame->addView(logo);
    CPoint p(50, 50);
    frame->onMouseDown(p, kLButton);
    frame->onMouseUp(p, kLButton);
    EXPECT_EQ(listener.changes, std::vector<float>{1.f}) << "the release never reached it";
    EXPECT_EQ(logo->getValue(), 0.f) << "shown released when it comes back";
    EXPECT_FALSE(logo->isEditing());
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 9999", "end 9999"}));
    // The second round shows that no gesture state was left over: a count stuck above 0 would
    // swallow this begin, and the log would stay at two entries.
    frame->addView(logo);
    frame->onMouseDown(p, kLButton);
    EXPECT_EQ(editor.log.size(), 4u) << "the next press is a gesture of its own";
    EXPECT_FALSE(logo->isAttached());
    frame->close();
    // The second press detached the button again, so close() does not release it and its reference
    // is the test's to drop.
    logo->forget();
}

// A container taken out of its frame tells its children while the frame is still reachable, so a
// gesture open inside it ends there; the children stay in it. An end goes to the frame that heard
// the begin, with the begin's tag, and a begin no frame heard has no end.
TEST(KitControls, AGestureEndsOnceWhenItsContainerLeavesTheFrame) {
    RecordingEditor editor;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), &editor);
    // Two levels of nesting, so the news of the removal has to travel through the outer container
    // and the inner one to reach the control.
    auto* outer = new CViewContainer(CRect(10, 10, 90, 90));
    auto* inner = new CViewContainer(CRect(5, 5, 60, 60));
    auto* c = new CControl(CRect(0, 0, 10, 10), nullptr, 7);
    inner->addView(c);
    outer->addView(inner);
    frame->addView(outer);

    c->beginEdit();
    // The false keeps the detached tree alive, so it can be examined and added again below.
    frame->removeView(outer, false);
    EXPECT_FALSE(c->isEditing());
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 7", "end 7"}));
    EXPECT_EQ(c->getParentView(), inner) << "still a child of its container";
    EXPECT_EQ(inner->getParentView(), outer);
    // The count is already back at 0, so this end has no begin to match and must add nothing to
    // the log.
    c->endEdit();
    EXPECT_EQ(editor.log.size(), 2u) << "ended once";

    // Begun out of the frame: nothing to end once it is back.
    c->beginEdit();
    // The control comes back with its count at 1. The end that follows takes it to 0 but stays
    // silent, because the editor never heard the begin.
    frame->addView(outer);
    c->endEdit();
    EXPECT_EQ(editor.log.size(), 2u);

    // A tag changed during the gesture: the end names the tag that began.
    c->beginEdit();
    c->setTag(8);
    c->endEdit();
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 7", "end 7", "begin 7", "end 7"}));
    frame->close();
}

// A press while the last one is still held (its release was lost on the way) releases the held
// view first: its gesture ends before the next begins.
TEST(KitControls, APressWithoutTheLastReleaseReleasesTheHeldViewFirst) {
    // The kick button sits inside a container, so the frame has to release a view that is not its
    // direct child. The second press, at (80, 80), hits neither the container nor the button, and
    // the release must happen even though nothing new is pressed.
    RecordingEditor editor;
    RecordingListener listener;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), &editor);
    auto* area = new CViewContainer(CRect(0, 0, 100, 50));
    auto* kick = new CKickButton(CRect(10, 10, 26, 26), &listener, 5, nullptr);
    area->addView(kick);
    frame->addView(area);
    CPoint p(12, 12);
    frame->onMouseDown(p, kLButton);
    EXPECT_TRUE(kick->isEditing());
    CPoint elsewhere(80, 80);
    frame->onMouseDown(elsewhere, kLButton);
    EXPECT_FALSE(kick->isEditing());
    EXPECT_EQ(kick->getValue(), 0.f);
    // A normal press and release afterwards form a second, complete pair. A leftover count would
    // have hidden this begin.
    frame->onMouseDown(p, kLButton);
    frame->onMouseUp(p, kLButton);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 5", "end 5", "begin 5", "end 5"}));
    frame->close();
}
