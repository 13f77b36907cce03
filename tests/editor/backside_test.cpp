// The back (settings) side: its views and their places, what it shows from the preferences, the
// return to the front and the screen size stored for the next opening.
#include <array>
#include <optional>
#include <string>

#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "framed_editor.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"

using namespace VSTGUI;

namespace {
const char* const SIZE_KEYS[4] = {"Big100", "Big125", "Big150", "Big200"};
}

// The back side of a second editor, in a frame the test owns.
class BackSideTest : public EditorTest {
  protected:
    void TearDown() override {
        drop();
        EditorTest::TearDown();
    }
    FramedEditor& make(int scaleIndex = 0) {
        drop();
        ed = std::make_unique<FramedEditor>(fx.get(), scaleIndex);
        ed->attach();
        ed->createBackControls();
        return *ed;
    }
    void drop() {
        if (!ed) return;
        if (ed->getFrame()) ed->getFrame()->removeAll(false);
        CView* views[] = {ed->backLogoButton, ed->versionReadout, ed->keyboardSwitch,  ed->midiPresetSwitch,
                          ed->midiBankSwitch, ed->captureSwitch,  ed->midiChannelMenu, ed->barRespondMenu,
                          ed->screenSizeMenu, ed->a4Button,       ed->tuningButton,    ed->resetTuningButton};
        for (CView* v : views)
            if (v) v->forget();
        ed.reset();
    }
    std::unique_ptr<FramedEditor> ed;
};

TEST_F(BackSideTest, VersionReadoutTextAndPlace) {
    const std::array<CRect, 4> places = {CRect(129, 133, 379, 158), CRect(161, 166, 473, 197),
                                         CRect(193, 199, 568, 236), CRect(258, 266, 758, 316)};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        make(s);
        ASSERT_NE(ed->versionReadout, nullptr);
        // The engine's version 0x10000, after the three fixed pieces ("64Bits" without a blank).
        EXPECT_EQ(ed->versionReadout->getString(), "Mac AU Intel 64Bits : 1.0.0");
        EXPECT_EQ(ed->versionReadout->getViewSize(), places[size_t(s)]);
        EXPECT_EQ(ed->versionReadout->getTag(), 9999);
    }
}

TEST_F(BackSideTest, ReturnButtonCoversTheFrameWithoutItsBackground) {
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        make(s);
        ASSERT_NE(ed->backLogoButton, nullptr);
        EXPECT_EQ(ed->backLogoButton->getViewSize(), ed->getFrame()->getViewSize());
        EXPECT_EQ(ed->backLogoButton->getTag(), 9999);
        EXPECT_EQ(ed->backLogoButton->getBackground(), nullptr);
    }
}

TEST_F(BackSideTest, ShownFirstUnderEverythingAndSideTwo) {
    make();
    ed->showBackControls();
    EXPECT_EQ(ed->side, 2);
    CFrame* f = ed->getFrame();
    ASSERT_GE(f->getNbViews(), 2);
    EXPECT_EQ(f->getView(0), ed->backLogoButton);
    EXPECT_EQ(f->getView(1), ed->versionReadout);
    EXPECT_EQ(f->getBackground(), ed->getEditorBitmap(10001));
}

TEST_F(BackSideTest, ShowingDetachesTheFrontWithoutReleasingIt) {
    make();
    auto* front = new CView(CRect(0, 0, 10, 10));
    front->remember();
    ed->getFrame()->addView(front);
    ed->showBackControls();
    EXPECT_FALSE(front->isAttached());
    EXPECT_EQ(front->getNbReference(), 2);
    front->forget();
    front->forget();

    // Without an engine only the front goes.
    FramedEditor alone(nullptr);
    alone.attach();
    auto* other = new CView(CRect(0, 0, 10, 10));
    alone.getFrame()->addView(other);
    other->remember();
    alone.showBackControls();
    EXPECT_FALSE(other->isAttached());
    EXPECT_EQ(alone.side, 0);
    EXPECT_EQ(other->getNbReference(), 2);
    other->forget();
    other->forget();
}

TEST_F(BackSideTest, HidingReturnsToTheFront) {
    make();
    ed->showBackControls();
    ed->resumes = 0;
    ed->hideBackside();
    EXPECT_EQ(ed->side, 0);
    EXPECT_EQ(ed->getFrame()->getBackground(), ed->getEditorBitmap(10000));
    EXPECT_FALSE(ed->backLogoButton->isAttached());
    EXPECT_FALSE(ed->versionReadout->isAttached());
    EXPECT_EQ(ed->resumes, 1);
}

// The size for the next opening: all four keys "N" first, then the chosen one "Y", with a message.
TEST_F(BackSideTest, ScreenSizeKeysAndMessage) {
    make();
    for (int index : {0, 1, 2, 3, -1, 4}) {
        SCOPED_TRACE(index);
        for (const char* key : SIZE_KEYS)
            saveStringToPrefs(key, "Y");
        ScriptedDialogs dialogs;
        ed->setScreenSize(index);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(TempPrefs::userText(SIZE_KEYS[k]), std::optional<std::string>(k == index ? "Y" : "N"));
        if (index < 0 || index > 3) {
            EXPECT_TRUE(dialogs.shown.empty());
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, "When you next open Merivox, it'll open in " +
                                              std::string(SHORT_SCREEN_SIZE_STRING[size_t(index)]) +
                                              " Screen Mode");
        EXPECT_FALSE(dialogs.shown[0].hasCancelButton);
        EXPECT_FALSE(dialogs.shown[0].hasEntry);
    }
    EXPECT_EQ(ed->scaleIndex, 0);
}
