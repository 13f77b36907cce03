// Host gestures through the real editor: every begin the host hears gets exactly one end, on
// release, when a pop-up or a panel returns, and when the editor closes in the middle of any of
// them, for controls in the frame, on the vocoder screen and on the middle pages.
#include <functional>
#include <map>

#include "appkit/modal.h"
#include "controls/uEditorXYDisplay.h"
#include "controls/vantorControls.h"
#include "editor_fixture.h"

using namespace VSTGUI;

namespace {

// A pop-up user who does something (close the editor) while the menu is up, then takes an entry.
struct ActingChooser : IPopupChooser {
    std::function<void()> during;
    std::string pick; // empty: the menu closes without a choice
    CPopupResult choose(COptionMenu* menu, const CPoint&) override {
        if (during) during();
        if (pick.empty() || !menu) return {};
        for (int32_t i = 0; i < menu->getNbEntries(); ++i)
            if (CMenuItem* item = menu->getEntry(i); item && item->getTitle() == pick) return {menu, i};
        return {};
    }
};

// A panel user who does something while the panel is up, then cancels.
struct ActingDialogs final : appkit::DialogResponder {
    ActingDialogs() : previous(appkit::setDialogResponder(this)) {}
    ~ActingDialogs() override { appkit::setDialogResponder(previous); }
    appkit::DialogAnswer answer(appkit::Panel&) override {
        ++shown;
        if (during) during();
        return appkit::DialogAnswer::cancel;
    }
    std::function<void()> during;
    int shown = 0;
    appkit::DialogResponder* previous;
};

enum class Area { frame, vocScreen, midPage };

} // namespace

class GestureTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(openEditor());
        click(4, 4); // the back's return to the front
        ASSERT_EQ(editor()->side, 0);
    }

    // The shown control of a tag, turning the vocoder mode and the middle page until one is found.
    CControl* shownControl(int32_t tag) {
        for (int mode = -1; mode < 7; ++mode) {
            if (mode >= 0) {
                fx->setParameter(259, (float(mode) + 0.1f) / 9.99f);
                tick();
            }
            for (int page = -1; page < 6; ++page) {
                if (page >= 0) {
                    editor()->midPage = page;
                    editor()->showMidScreen();
                }
                for (int i = 0; i < editor()->nControls; ++i) {
                    CControl* c = editor()->controls[i];
                    if (c && c->getTag() == tag && c->getFrame() && c->isVisible() && c->getMouseEnabled())
                        return c;
                }
            }
        }
        return nullptr;
    }
    Area areaOf(const CView* v) const {
        for (const CView* p = v->getParentView(); p; p = p->getParentView()) {
            if (p == editor()->vocScreenContainer) return Area::vocScreen;
            if (p == editor()->midPageContainer) return Area::midPage;
        }
        return Area::frame;
    }

    std::map<VstInt32, int> count(VstInt32 opcode) const {
        std::map<VstInt32, int> n;
        for (const auto& c : host.callsOf(opcode))
            ++n[c.index];
        return n;
    }
    // Every tag's begins and ends pair up; the tag under test had exactly one gesture.
    void expectOneBalancedGesture(int32_t tag) {
        EXPECT_EQ(count(audioMasterBeginEdit), count(audioMasterEndEdit)) << "tag " << tag;
        EXPECT_EQ(count(audioMasterBeginEdit)[tag], 1) << "tag " << tag;
    }
};

// A knob in each area and option menus of both areas (tags of knobs, then menus).
constexpr int32_t KNOB_TAGS[] = {1, 9, 65, 23, 102};
constexpr int32_t MENU_TAGS[] = {272, 285};

TEST_F(GestureTest, TheControlsUnderTestLieInEachArea) {
    std::map<Area, int> areas;
    for (int32_t tag : KNOB_TAGS) {
        CControl* c = shownControl(tag);
        ASSERT_NE(c, nullptr) << tag;
        EXPECT_NE(dynamic_cast<TKnob*>(c), nullptr) << tag;
        ++areas[areaOf(c)];
    }
    for (int32_t tag : MENU_TAGS) {
        CControl* c = shownControl(tag);
        ASSERT_NE(c, nullptr) << tag;
        EXPECT_NE(dynamic_cast<TOptionMenu*>(c), nullptr) << tag;
        ++areas[areaOf(c)];
    }
    EXPECT_GE(areas[Area::frame], 1);
    EXPECT_GE(areas[Area::vocScreen], 2);
    EXPECT_GE(areas[Area::midPage], 2);
}

TEST_F(GestureTest, ADragEndsOnReleaseAndWhenTheEditorClosesDuringIt) {
    for (bool closeDuring : {false, true})
        for (int32_t tag : KNOB_TAGS) {
            SCOPED_TRACE(testing::Message() << "tag " << tag << (closeDuring ? " closed" : " released"));
            if (!editor()->isOpen()) SetUp();
            CControl* knob = shownControl(tag);
            ASSERT_NE(knob, nullptr);
            const CPoint p = centreOf(knob);
            host.calls.clear();
            press(p.x, p.y);
            move(p.x, p.y - 12);
            if (closeDuring)
                closeEditor();
            else
                release(p.x, p.y - 12);
            expectOneBalancedGesture(tag);
        }
}

TEST_F(GestureTest, APopUpEndsTheGestureOnItsReturnAndWhenTheEditorClosesInsideIt) {
    ActingChooser user;
    CPopupChooserScope scope(&user);
    struct Case {
        int32_t tag;
        int32_t buttons;
    };
    std::vector<Case> cases;
    for (int32_t tag : KNOB_TAGS)
        cases.push_back({tag, kRButton}); // the knob's parameter menu
    for (int32_t tag : MENU_TAGS)
        cases.push_back({tag, kLButton});
    for (bool closeInside : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "tag " << c.tag << (closeInside ? " closed inside" : " returned"));
            if (!editor()->isOpen()) SetUp();
            CControl* control = shownControl(c.tag);
            ASSERT_NE(control, nullptr);
            const CPoint p = centreOf(control);
            user.during = closeInside ? std::function<void()>([this] { closeEditor(); }) : nullptr;
            host.calls.clear();
            press(p.x, p.y, c.buttons);
            if (editor()->isOpen()) release(p.x, p.y, c.buttons);
            expectOneBalancedGesture(c.tag);
            EXPECT_EQ(editor()->isOpen(), !closeInside);
        }
}

TEST_F(GestureTest, APanelOpenedFromAKnobsMenuEndsTheGestureWhenTheEditorClosesInsideIt) {
    ActingChooser user;
    user.pick = "Set to Value";
    CPopupChooserScope scope(&user);
    ActingDialogs panel;
    for (int32_t tag : KNOB_TAGS) {
        SCOPED_TRACE(testing::Message() << "tag " << tag);
        if (!editor()->isOpen()) SetUp();
        CControl* knob = shownControl(tag);
        ASSERT_NE(knob, nullptr);
        const CPoint p = centreOf(knob);
        const float before = fx->getParameter(tag);
        const int panels = panel.shown;
        panel.during = [this] { closeEditor(); };
        host.calls.clear();
        press(p.x, p.y, kRButton);
        EXPECT_EQ(panel.shown, panels + 1);
        EXPECT_FALSE(editor()->isOpen());
        expectOneBalancedGesture(tag);
        EXPECT_EQ(fx->getParameter(tag), before) << "the cancelled panel changes nothing";
    }
}

// The knob's own end after its menu: when the screen it is on leaves the frame meanwhile (the
// editor turns to its back side), the gesture still ends once.
TEST_F(GestureTest, AKnobWhoseScreenLeavesTheFrameDuringItsMenuEndsItsGestureOnce) {
    ActingChooser user;
    CPopupChooserScope scope(&user);
    user.during = [this] { editor()->showBackControls(); };
    for (int32_t tag : KNOB_TAGS) {
        SCOPED_TRACE(testing::Message() << "tag " << tag);
        if (editor()->side != 0) click(4, 4);
        CControl* knob = shownControl(tag);
        ASSERT_NE(knob, nullptr);
        const CPoint p = centreOf(knob);
        host.calls.clear();
        press(p.x, p.y, kRButton);
        release(p.x, p.y, kRButton);
        EXPECT_EQ(editor()->side, 2);
        expectOneBalancedGesture(tag);
    }
}

// A press whose release never came (lost on its way) is released by the next press: the pad's two
// gestures and a knob's end before the next press begins its own.
TEST_F(GestureTest, APressWithoutItsReleaseIsEndedByTheNextPress) {
    CControl* knob = shownControl(1);
    ASSERT_NE(knob, nullptr);
    editor()->midPage = 0;
    editor()->showMidScreen();
    ASSERT_NE(editor()->xyDisplay, nullptr);
    ASSERT_NE(editor()->xyDisplay->getFrame(), nullptr);
    const CPoint pad = centreOf(editor()->xyDisplay), k = centreOf(knob);
    host.calls.clear();
    for (int i = 0; i < 3; ++i)
        press(pad.x + i, pad.y + i);
    press(k.x, k.y);
    press(k.x, k.y);
    release(k.x, k.y);
    EXPECT_EQ(count(audioMasterBeginEdit), count(audioMasterEndEdit));
    EXPECT_EQ(count(audioMasterBeginEdit)[105], 3);
    EXPECT_EQ(count(audioMasterBeginEdit)[1], 2);
}

// The host hears nothing of the gestures of the editor's own buttons (tag 9999); a parameter's
// gesture still reaches it.
TEST_F(GestureTest, TheEditorsOwnControlsKeepTheirGesturesFromTheHost) {
    host.calls.clear();
    for (CKickButton* button : {editor()->showBackButton.get(), editor()->backLogoButton.get()}) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getFrame(), nullptr);
        ASSERT_EQ(button->getTag(), EDITOR_ONLY_TAG);
        click(centreOf(button).x, centreOf(button).y);
        EXPECT_EQ(editor()->getEditTag(), -1);
    }
    EXPECT_EQ(editor()->side, 0) << "to the back and to the front again";
    EXPECT_TRUE(host.callsOf(audioMasterBeginEdit).empty());
    EXPECT_TRUE(host.callsOf(audioMasterEndEdit).empty());

    CControl* knob = shownControl(1);
    ASSERT_NE(knob, nullptr);
    const CPoint k = centreOf(knob);
    press(k.x, k.y);
    move(k.x, k.y - 12);
    release(k.x, k.y - 12);
    expectOneBalancedGesture(1);
}
