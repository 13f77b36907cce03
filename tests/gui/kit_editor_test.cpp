// The editor base: ticks from an injected clock, the idle redraw, knob mode, edit forwarding and
// tooltips.
#include <gtest/gtest.h>

#include "test_views.h"

using namespace VSTGUI;
using guitest::EventLog;
using guitest::ProbeView;

namespace {
// The tick clock is one setting shared by the whole process, so the destructor puts an empty
// function back for the tests that follow. The installed lambda reads this object through its
// pointer: declare the clock before the editor so that it outlives it, and don't copy it.
struct FakeClock {
    uint32_t now = 1000;
    FakeClock() {
        setTickClock([this] { return now; });
    }
    ~FakeClock() { setTickClock({}); }
};

class TestEditor : public AEffGUIEditor {
  public:
    explicit TestEditor(AudioEffect* effect) : AEffGUIEditor(effect) {
        // Set here and not in open(), because getRect() is asked for the size of an editor that
        // has not been opened yet.
        rect.right = 1132;
        rect.bottom = 723;
    }
    // The frame is given the editor itself, which is how edits made on the frame come back to the
    // edit handlers. It takes its size from rect, so rect must be set before.
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), this);
        frame->open(parent);
        return true;
    }
    // Undoes open() in reverse. frame->close() lets go of the frame and its views, so the pointer
    // is cleared at once and getFrame() can't hand out a dead frame.
    void close() override {
        frame->close();
        frame = nullptr;
        AEffGUIEditor::close();
    }
};
} // namespace

TEST(KitEditor, TicksComeFromTheInjectedClock) {
    FakeClock clock;
    TestEditor editor(nullptr);
    EXPECT_EQ(editor.getTicks(), 1000u);
    clock.now = 1049;
    EXPECT_EQ(editor.getTicks(), 1049u);
    clock.now = 5; // a wrapped counter is passed on as it is
    EXPECT_EQ(editor.getTicks(), 5u);
}

TEST(KitEditor, SystemTicksAreMillisecondsOfSixtiethsOfASecond) {
    setTickClock({});
    uint32_t t = getTickMilliseconds();
    // A multiple of 1000 / 60 milliseconds, truncated.
    uint32_t ticks = static_cast<uint32_t>((static_cast<uint64_t>(t) * 60 + 999) / 1000);
    EXPECT_LE(ticks * 1000 / 60 - t, 1u);
}

TEST(KitEditor, HoldsTheEffectAndReportsItsRect) {
    AudioEffect* effect = reinterpret_cast<AudioEffect*>(0x1000); // held, never called
    TestEditor editor(effect);
    EXPECT_EQ(editor.getEffect(), effect);
    ERect* r = nullptr;
    ASSERT_TRUE(editor.getRect(&r));
    EXPECT_EQ(r->right, 1132);
    EXPECT_EQ(r->bottom, 723);
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.getFrame(), nullptr);
    editor.idle(); // nothing to do without a frame
}

TEST(KitEditor, IdleRedrawsDirtyViews) {
    TestEditor editor(nullptr);
    // The parent is passed through as an opaque pointer and compared by address, so a plain int is
    // enough.
    int parent = 0;
    ASSERT_TRUE(editor.open(&parent));
    EXPECT_TRUE(editor.isOpen());
    EXPECT_EQ(editor.getFrame()->getPlatformParent(), &parent);
    EventLog log;
    auto* probe = new ProbeView(CRect(10, 10, 20, 20), "p", &log);
    probe->fill = CColor(0, 128, 255);
    editor.getFrame()->addView(probe);
    // A new view starts dirty, so the first idle() draws it. The second finds nothing to draw and
    // the log stays at one line, until invalid() marks the view again.
    editor.idle();
    EXPECT_EQ(log.joined(), "p.draw");
    EXPECT_EQ(editor.getFrame()->getBackBuffer()->getPixel(15, 15), CColor(0, 128, 255));
    editor.idle();
    EXPECT_EQ(log.lines.size(), 1u);
    probe->invalid();
    editor.idle();
    EXPECT_EQ(log.lines.size(), 2u);
    editor.close();
    EXPECT_FALSE(editor.isOpen());
}

TEST(KitEditor, KnobModeIsKitWide) {
    TestEditor a(nullptr), b(nullptr);
    EXPECT_EQ(a.getKnobMode(), kCircularMode);
    a.setKnobMode(kLinearMode);
    EXPECT_EQ(b.getKnobMode(), 2);
    EXPECT_EQ(AEffGUIEditor::getDefaultKnobMode(), 2);
    // The mode outlives both editors, so it is put back for later tests.
    a.setKnobMode(kCircularMode);
}

TEST(KitEditor, EditGesturesReachTheInstalledHandlers) {
    TestEditor editor(nullptr);
    std::vector<std::string> log;
    editor.setEditHandlers(
        [&](int32_t i) {
            log.push_back("begin " + std::to_string(i));
            return true;
        },
        [&](int32_t i) {
            log.push_back("end " + std::to_string(i));
            return true;
        });
    editor.open(nullptr);
    // The control has no listener; its tag 105 is what the handlers receive. The gesture travels
    // from the control through the frame to the editor, while beginEdit(106) enters at the frame
    // directly.
    auto* control = new CControl(CRect(0, 0, 10, 10), nullptr, 105);
    editor.getFrame()->addView(control);
    control->beginEdit();
    editor.getFrame()->beginEdit(106);
    editor.getFrame()->endEdit(106);
    control->endEdit();
    EXPECT_EQ(log, (std::vector<std::string>{"begin 105", "begin 106", "end 106", "end 105"}));
    editor.close();
    TestEditor silent(nullptr);
    EXPECT_FALSE(silent.beginEdit(1)) << "no handler: nothing happens";
}

TEST(KitEditor, KeysAndWheelFromTheHostReachTheFrame) {
    TestEditor editor(nullptr);
    editor.open(nullptr);
    EventLog log;
    auto* probe = new ProbeView(CRect(0, 0, 100, 100), "p", &log);
    editor.getFrame()->addView(probe);
    editor.getFrame()->setFocusView(probe);
    CKeyCode key;
    key.virt = kVKeyDown;
    EXPECT_TRUE(editor.onKeyDown(key));
    CPoint where(5, 5);
    // The editor's onWheel() takes a distance but no position. The frame uses the last mouse
    // position it saw, so this move must come first; it is why the wheel arrives at 5,5.
    editor.getFrame()->onMouseMoved(where, 0);
    EXPECT_TRUE(editor.onWheel(1.f));
    EXPECT_EQ(log.joined(), "p.key(14) p.moved(5,5) p.wheel(5,5,1)");
    editor.close();
}

TEST(KitEditor, TooltipAppearsAfterTheDelayAndGoesWhenTheMouseMoves) {
    FakeClock clock;
    TestEditor editor(nullptr);
    editor.open(nullptr);
    CFrame* frame = editor.getFrame();
    frame->setBackgroundColor(CColor(27, 29, 34));
    auto* knob = new CControl(CRect(100, 100, 136, 136), nullptr, 1);
    knob->setTooltipText("Dry Volume: 0.0 dB");
    frame->addView(knob);
    frame->enableTooltips(true, 299);
    EXPECT_TRUE(frame->areTooltipsEnabled());
    EXPECT_EQ(frame->getTooltipDelay(), 299u);
    CPoint p(110, 110);
    // The wait starts with this move at tick 1000. At 1298 the delay of 299 has not passed, at
    // 1299 it has: reaching the delay is enough.
    frame->onMouseMoved(p, 0);
    clock.now += 298;
    editor.idle();
    EXPECT_EQ(frame->getShownTooltip(), "");
    clock.now += 1;
    editor.idle();
    EXPECT_EQ(frame->getShownTooltip(), "Dry Volume: 0.0 dB");
    // Kept because the last check reads the same pixel, two in from the corner, once the tooltip
    // is gone.
    CRect box = frame->getTooltipRect();
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(frame->writePNG(std::string(GUI_TEST_OUTPUT) + "/tooltip.png"));
    CColor inside =
        frame->getBackBuffer()->getPixel(static_cast<int>(box.left) + 2, static_cast<int>(box.top) + 2);
    EXPECT_NE(inside, CColor(27, 29, 34)) << "the box is drawn over the frame";
    // Rewriting the text while shown updates it.
    knob->setTooltipText("Dry Volume: -3.0 dB");
    editor.idle();
    EXPECT_EQ(frame->getShownTooltip(), "Dry Volume: -3.0 dB");
    CPoint q(300, 300);
    frame->onMouseMoved(q, 0);
    // The move itself clears the text; the image is checked after the next idle(), which does the
    // repainting.
    EXPECT_EQ(frame->getShownTooltip(), "");
    editor.idle();
    EXPECT_EQ(frame->getBackBuffer()->getPixel(static_cast<int>(box.left) + 2, static_cast<int>(box.top) + 2),
              CColor(27, 29, 34))
        << "the box is gone from the image";
    editor.close();
}
