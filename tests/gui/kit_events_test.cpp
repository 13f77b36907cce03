// Event routing through frames and nested containers: hit testing, coordinates, capture, hover,
// the three results of a press, the wheel, keys and focus.
#include <gtest/gtest.h>

#include "test_views.h"

using namespace VSTGUI;
using guitest::EventLog;
using guitest::ProbeView;

namespace {
// In frame coordinates outer starts at (100, 50), inner at (120, 80) and deep at (130, 90); the
// numbers in the tests follow from these. The destructor body runs before the members go, so the
// frame closes while editor and log still exist.
struct Tree {
    guitest::RecordingEditor editor;
    EventLog log;
    CFrame* frame = nullptr;
    CViewContainer* outer = nullptr;
    CViewContainer* inner = nullptr;
    ProbeView* deep = nullptr;
    ProbeView* top = nullptr;

    Tree() {
        frame = new CFrame(CRect(0, 0, 400, 300), &editor);
        frame->open(nullptr);
        outer = new CViewContainer(CRect(100, 50, 300, 250));      // frame coordinates
        inner = new CViewContainer(CRect(20, 30, 120, 130));       // outer's coordinates
        deep = new ProbeView(CRect(10, 10, 50, 50), "deep", &log); // inner's coordinates
        top = new ProbeView(CRect(0, 0, 40, 40), "top", &log);     // frame coordinates
        // addView() hands the view over: closing the frame releases the whole tree, so the tests
        // don't forget() these views. A view added later lies in front of earlier ones.
        frame->addView(outer);
        outer->addView(inner);
        inner->addView(deep);
        frame->addView(top);
    }
    ~Tree() { frame->close(); }
};
} // namespace

TEST(KitEvents, HitTestingGoesThroughNestedContainers) {
    Tree t;
    // deep lies at frame (100 + 20 + 10, 50 + 30 + 10) = (130, 90) .. (170, 130).
    EXPECT_EQ(t.frame->getViewAt(CPoint(130, 90), true), t.deep);
    EXPECT_EQ(t.frame->getViewAt(CPoint(169, 129), true), t.deep);
    EXPECT_EQ(t.frame->getViewAt(CPoint(170, 130), true), t.inner) << "right and bottom edges are outside";
    EXPECT_EQ(t.frame->getViewAt(CPoint(130, 90), false), t.outer);
    // (105, 55) is inside outer but left of inner, which starts at x 120, so the container itself
    // is the answer.
    EXPECT_EQ(t.frame->getViewAt(CPoint(105, 55), true), t.outer);
    EXPECT_EQ(t.frame->getViewAt(CPoint(5, 5), true), t.top);
    EXPECT_EQ(t.frame->getViewAt(CPoint(390, 290), true), nullptr);
    EXPECT_EQ(t.frame->getViewAt(CPoint(130, 90), GetViewOptions().deep()), t.deep);
    t.deep->setMouseEnabled(false);
    // A view the options filter out doesn't block the search, which falls back to the container
    // around it.
    EXPECT_EQ(t.frame->getViewAt(CPoint(130, 90), GetViewOptions().deep().mouseEnabled()), t.inner);
}

TEST(KitEvents, FrameToLocalAndBack) {
    Tree t;
    CPoint p(150, 100);
    // inner starts at (120, 80) in the frame, so 150 - 120 = 30 and 100 - 80 = 20.
    t.inner->frameToLocal(p);
    EXPECT_EQ(p, CPoint(30, 20)) << "inner's children's coordinates";
    t.inner->localToFrame(p);
    EXPECT_EQ(p, CPoint(150, 100));
    CPoint q(150, 100);
    t.deep->frameToLocal(q);
    EXPECT_EQ(q, CPoint(30, 20)) << "a plain view converts into its parent's coordinates";
    CPoint r(150, 100);
    t.outer->frameToLocal(r);
    EXPECT_EQ(r, CPoint(50, 50));
    // The view under a frame point, found inside a container with its local coordinates.
    CPoint local(150, 100);
    t.outer->frameToLocal(local);
    // getViewAt() expects a point in the coordinates of the view's parent. local is (50, 50) in
    // outer; inner takes off its own (20, 30) and finds deep at (30, 20).
    EXPECT_EQ(t.inner->getViewAt(local, true), t.deep);
}

TEST(KitEvents, PressCapturesMovesAndReleaseInParentCoordinates) {
    Tree t;
    // The mouse methods take the point by reference, so each event gets a point of its own. deep
    // sees the points less (120, 80): the press at (140, 95) becomes (20, 15), and the move to
    // (380, 280) becomes (260, 200) although that is far outside it.
    CPoint down(140, 95), move(380, 280), up(390, 290);
    EXPECT_EQ(t.frame->onMouseDown(down, kLButton), kMouseEventHandled);
    EXPECT_EQ(t.frame->onMouseMoved(move, kLButton), kMouseEventHandled);
    t.frame->onMouseUp(up, kLButton);
    EXPECT_EQ(t.log.joined(), "deep.down(20,15,2) deep.moved(260,200,L) deep.up(270,210)");
    // After the release, moves go to whatever is under the mouse again.
    t.log.lines.clear();
    CPoint hover(10, 10);
    t.frame->onMouseMoved(hover, 0);
    EXPECT_EQ(t.log.joined(), "top.moved(10,10)");
}

TEST(KitEvents, HoverMovesGoToTheViewUnderTheMouse) {
    Tree t;
    CPoint a(150, 100), b(20, 20), c(390, 290);
    t.frame->onMouseMoved(a, 0);
    t.frame->onMouseMoved(b, 0);
    // No view lies there, yet the frame still records the position, which
    // getCurrentMouseLocation() returns below.
    EXPECT_EQ(t.frame->onMouseMoved(c, 0), kMouseEventNotHandled);
    EXPECT_EQ(t.log.joined(), "deep.moved(30,20) top.moved(20,20)");
    CPoint where;
    ASSERT_TRUE(t.frame->getCurrentMouseLocation(where));
    EXPECT_EQ(where, c);
}

TEST(KitEvents, PressHandledWithoutFurtherEventsDoesNotCapture) {
    Tree t;
    t.deep->downAnswer = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    CPoint down(140, 95), move(10, 10), up(10, 10);
    EXPECT_EQ(t.frame->onMouseDown(down, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    // Without a capture the move goes to the view under the mouse even though the button is down,
    // and the release finds no view waiting for it.
    t.frame->onMouseMoved(move, kLButton);
    EXPECT_EQ(t.frame->onMouseUp(up, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(t.log.joined(), "deep.down(20,15,2) top.moved(10,10,L)");
}

TEST(KitEvents, DeclinedPressStopsAtAnOpaqueViewAndPassesThroughATransparentOne) {
    Tree t;
    auto* cover = new ProbeView(CRect(130, 90, 170, 130), "cover", &t.log, kMouseEventNotHandled);
    t.frame->addView(cover); // over deep
    CPoint p(140, 95);
    EXPECT_EQ(t.frame->onMouseDown(p, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(t.log.joined(), "cover.down(140,95,2)");
    t.log.lines.clear();
    // The same refusal now lets the press go on to the view behind. cover logs (140, 95) because
    // it is a direct child of the frame, deep logs (20, 15).
    cover->setTransparency(true);
    CPoint q(140, 95);
    EXPECT_EQ(t.frame->onMouseDown(q, kLButton), kMouseEventHandled);
    EXPECT_EQ(t.log.joined(), "cover.down(140,95,2) deep.down(20,15,2)");
    CPoint u(140, 95);
    t.frame->onMouseUp(u, kLButton);
}

TEST(KitEvents, MouseDisabledAndHiddenViewsAreSkipped) {
    Tree t;
    t.top->setMouseEnabled(false);
    CPoint p(5, 5);
    EXPECT_EQ(t.frame->onMouseDown(p, kLButton), kMouseEventNotHandled);
    EXPECT_TRUE(t.log.lines.empty());
    t.deep->setVisible(false);
    EXPECT_EQ(t.frame->getViewAt(CPoint(140, 95), true), t.inner);
}

TEST(KitEvents, MoveCanEndTheCapture) {
    Tree t;
    t.deep->moveAnswer = kMouseMoveEventHandledButDontNeedMoreEvents;
    CPoint down(140, 95), m1(141, 96), m2(10, 10), up(10, 10);
    t.frame->onMouseDown(down, kLButton);
    // deep's answer to this move ends the capture. The next move goes to top, and the release is
    // delivered to neither, so the log has no up.
    t.frame->onMouseMoved(m1, kLButton);
    t.frame->onMouseMoved(m2, kLButton);
    t.frame->onMouseUp(up, kLButton);
    EXPECT_EQ(t.log.joined(), "deep.down(20,15,2) deep.moved(21,16,L) top.moved(10,10,L)");
}

TEST(KitEvents, RemovingThePressedViewEndsTheCapture) {
    Tree t;
    CPoint down(140, 95), move(141, 96);
    t.frame->onMouseDown(down, kLButton);
    // removeView() without a second argument gives up the view as well, so t.deep must not be used
    // after this line.
    t.inner->removeView(t.deep);
    t.frame->onMouseMoved(move, kLButton);
    CPoint up(141, 96);
    t.frame->onMouseUp(up, kLButton);
    EXPECT_EQ(t.log.joined(), "deep.down(20,15,2)");
}

TEST(KitEvents, WheelGoesToTheViewUnderTheMouseWithItsSignedDistance) {
    Tree t;
    EXPECT_TRUE(t.frame->onWheel(CPoint(140, 95), -1.f, 0));
    // The frame's result is the view's own answer. Where no view lies it is false and nothing is
    // logged.
    t.deep->wheelTaken = false;
    EXPECT_FALSE(t.frame->onWheel(CPoint(140, 95), 2.f, 0));
    EXPECT_FALSE(t.frame->onWheel(CPoint(390, 290), 1.f, 0));
    EXPECT_EQ(t.log.joined(), "deep.wheel(20,15,-1) deep.wheel(20,15,2)");
}

namespace {
// An answer of 1 takes the key, -1 passes it on to the focus view.
struct Hook : IKeyboardHook {
    int32_t answer = 1;
    std::vector<int> keys;
    int32_t onKeyDown(const CKeyCode& code, CFrame*) override {
        keys.push_back(code.virt);
        return answer;
    }
    int32_t onKeyUp(const CKeyCode&, CFrame*) override { return -1; }
};
} // namespace

TEST(KitEvents, KeysGoToTheHooksFirstThenToTheFocusView) {
    Tree t;
    Hook hook;
    t.frame->registerKeyboardHook(&hook);
    CKeyCode up;
    up.virt = kVKeyUp;
    EXPECT_EQ(t.frame->onKeyDown(up), 1);
    EXPECT_EQ(hook.keys, std::vector<int>{kVKeyUp});
    hook.answer = -1;
    CKeyCode pageDown;
    pageDown.virt = kVKeyPageDown;
    EXPECT_EQ(t.frame->onKeyDown(pageDown), -1) << "no focus view";
    t.frame->setFocusView(t.deep);
    EXPECT_EQ(t.frame->onKeyDown(pageDown), 1);
    EXPECT_EQ(t.log.joined(), "deep.key(16)");
    t.frame->loseFocus();
    EXPECT_EQ(t.frame->getFocusView(), nullptr);
    // The hook is destroyed before t, whose destructor closes the frame, so it is unregistered
    // while it still exists. Its count stays at 3: one up key and two page downs.
    t.frame->unregisterKeyboardHook(&hook);
    CKeyCode left;
    left.virt = kVKeyLeft;
    EXPECT_EQ(t.frame->onKeyDown(left), -1);
    EXPECT_EQ(hook.keys.size(), 3u) << "the hook saw every key while registered";
    EXPECT_EQ(t.frame->onKeyUp(left), -1);
}

TEST(KitEvents, RemovedFocusViewLosesTheFocus) {
    Tree t;
    t.frame->setFocusView(t.deep);
    // deep sits inside the removed container, not directly under outer. The focus has to go for
    // such a view too, or the frame would keep a pointer to a view that is gone.
    t.outer->removeView(t.inner);
    EXPECT_EQ(t.frame->getFocusView(), nullptr);
}

TEST(KitEvents, ViewsFindTheirFrameAndEditor) {
    Tree t;
    EXPECT_EQ(t.deep->getFrame(), t.frame);
    EXPECT_EQ(t.deep->getEditor(), &t.editor);
    auto* loose = new CView(CRect(0, 0, 1, 1));
    EXPECT_EQ(loose->getFrame(), nullptr);
    EXPECT_EQ(loose->getEditor(), nullptr);
    loose->forget();
    // A detached area's views have no frame.
    t.frame->removeView(t.outer, false);
    EXPECT_EQ(t.deep->getFrame(), nullptr);
    t.outer->forget();
}

TEST(KitEvents, ModifierAndDoubleClickBitsArriveUnchanged) {
    Tree t;
    CPoint p(140, 95);
    t.frame->onMouseDown(p, kLButton | kApple);
    CPoint u(140, 95);
    t.frame->onMouseUp(u, 0);
    CPoint q(140, 95);
    t.frame->onMouseDown(q, kLButton | kDoubleClick);
    // The bits add up: 0x02 for the left button plus 0x20 for kApple is 34, and 0x02 plus 0x400
    // for the double click is 1026. Entry 1 of the log is the release between the two presses.
    EXPECT_EQ(t.log.lines[0], "deep.down(20,15,34)");
    EXPECT_EQ(t.log.lines[2], "deep.down(20,15,1026)");
    CPoint u2(140, 95);
    t.frame->onMouseUp(u2, 0);
    EXPECT_EQ(int(CButtonState(kLButton | kShift | kAlt | kControl | kRButton)),
              0x02 | 0x10 | 0x40 | 0x80 | 0x08);
    EXPECT_EQ(kModifierKeys, 0xF0);
}

namespace {
// A view and a keyboard hook that close their frame from inside an event, as an editor does when
// the host closes it while a menu or panel of the event is up.
struct ClosingView : CView {
    explicit ClosingView(const CRect& r) : CView(r) {}
    CFrame* closes = nullptr;
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override { return kMouseEventHandled; }
    CMouseEventResult onMouseMoved(CPoint&, const CButtonState&) override {
        // The member is cleared before close() and the frame kept in a local, so a further event
        // can't close the frame twice. The view still has to return its answer after close().
        if (CFrame* f = closes) {
            closes = nullptr;
            f->close();
        }
        return kMouseMoveEventHandledButDontNeedMoreEvents;
    }
};
struct ClosingHook : IKeyboardHook {
    CFrame* closes = nullptr;
    int32_t onKeyDown(const CKeyCode&, CFrame* frame) override {
        if (frame == closes) {
            closes = nullptr;
            frame->close();
        }
        return -1;
    }
    int32_t onKeyUp(const CKeyCode&, CFrame*) override { return -1; }
};
} // namespace

TEST(KitEvents, AFrameClosedInsideItsOwnEventFinishesTheEventFirst) {
    // Taken before either frame exists, so an equal count at the end shows that the frames and
    // their views were released. Neither pointer may be used once the event call that closes the
    // frame has returned.
    const int64_t before = CBaseObject::getLiveObjectCount();
    {
        auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr);
        auto* v = new ClosingView(CRect(10, 10, 50, 50));
        frame->addView(v);
        CPoint p(20, 20);
        frame->onMouseDown(p, kLButton);
        v->closes = frame;
        CPoint q(25, 25);
        EXPECT_EQ(frame->onMouseMoved(q, kLButton), kMouseMoveEventHandledButDontNeedMoreEvents);
    }
    {
        auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr);
        auto* v = new ProbeView(CRect(10, 10, 50, 50), "v", nullptr);
        frame->addView(v);
        frame->setFocusView(v);
        ClosingHook hook;
        hook.closes = frame;
        frame->registerKeyboardHook(&hook);
        CKeyCode key;
        key.character = 'a';
        // The hook's -1 would normally send the key on to the focus view, so the frame has to
        // notice after the hook returns that it was closed.
        EXPECT_EQ(frame->onKeyDown(key), -1) << "a closed frame sends the key nowhere";
    }
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}
