// The back (settings) side: its views and their places, what it shows from the preferences, the
// return to the front and the screen size stored for the next opening.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "framed_editor.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"
#include "gui/crecordingcontext.h"

using namespace VSTGUI;

namespace {
// The order is that of the scale index, so SIZE_KEYS[k] belongs to scaleIndex k.
const char* const SIZE_KEYS[4] = {"Big100", "Big125", "Big150", "Big200"};
}

// The back side of a second editor, in a frame the test owns.
class BackSideTest : public EditorTest {
  protected:
    // The second editor was made from fx.get(), so it has to go before the base class takes down
    // the fixture.
    void TearDown() override {
        drop();
        EditorTest::TearDown();
    }
    // Can be called repeatedly in one test, as the loops over the four sizes do. Each call drops
    // the editor before it, so a reference or view pointer from an earlier call must not be used
    // again.
    FramedEditor& make(int scaleIndex = 0) {
        drop();
        ed = std::make_unique<FramedEditor>(fx.get(), scaleIndex);
        ed->attach();
        ed->createBackControls();
        return *ed;
    }
    void drop() {
        // Makes a second call harmless, and also a TearDown after a test that never called make().
        if (!ed) return;
        // The frame only borrows the views; the editor's handles release them as it goes.
        if (ed->getFrame()) ed->getFrame()->removeAll(false);
        ed.reset();
    }
    // Null until make() and again after drop().
    std::unique_ptr<FramedEditor> ed;
};

TEST_F(BackSideTest, VersionReadoutTextAndPlace) {
    // Origin and size are scaled and cut to whole pixels separately, then added. At 150 % the top
    // is 133 * 1.5 = 199 and the height 25 * 1.5 = 37, so the bottom is 236, although 158 * 1.5
    // would be 237.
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
        // The text stands clear of the box's left edge and ends inside it.
        CRecordingContext context;
        // Drawing into a recording context gives the position the text is really drawn at; its
        // first value is the x of the string.
        ed->versionReadout->draw(&context);
        const CRecordedCall* text = context.find("drawString");
        ASSERT_NE(text, nullptr);
        const CRect& box = places[size_t(s)];
        EXPECT_GE(text->values[0], box.left + 2);
        EXPECT_LE(text->values[0] + context.getStringWidth(text->text.c_str()), box.right - 2);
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
    // Views are drawn in the order they were added and the last one is offered a click first. A
    // button as large as the frame must therefore be view 0, or it would cover the other controls.
    EXPECT_EQ(f->getView(0), ed->backLogoButton);
    EXPECT_EQ(f->getView(1), ed->versionReadout);
    EXPECT_EQ(f->getBackground(), ed->getEditorBitmap(10001));
}

TEST_F(BackSideTest, ShowingDetachesTheFrontWithoutReleasingIt) {
    make();
    auto* front = new CView(CRect(0, 0, 10, 10));
    // The extra reference lets the test read the view after it has left the frame. The count is
    // then 2: the one from new, which the frame took over, and this one. Had the removal released
    // the view, it would be 1.
    front->remember();
    ed->getFrame()->addView(front);
    ed->showBackControls();
    EXPECT_FALSE(front->isAttached());
    EXPECT_EQ(front->getNbReference(), 2);
    // Two releases, one for each reference; the second deletes the view.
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
    // side stays 0, so without an engine the editor does not count as showing the back.
    EXPECT_EQ(alone.side, 0);
    EXPECT_EQ(other->getNbReference(), 2);
    other->forget();
    other->forget();
}

TEST_F(BackSideTest, HidingReturnsToTheFront) {
    make();
    ed->showBackControls();
    // Clears what the earlier steps may have counted, so that the 1 expected below comes from
    // hideBackside() alone.
    ed->resumes = 0;
    ed->hideBackside();
    EXPECT_EQ(ed->side, 0);
    EXPECT_EQ(ed->getFrame()->getBackground(), ed->getEditorBitmap(10000));
    // Both handles are still used here, so hiding must detach the back views without deleting
    // them.
    EXPECT_FALSE(ed->backLogoButton->isAttached());
    EXPECT_FALSE(ed->versionReadout->isAttached());
    EXPECT_EQ(ed->resumes, 1);
}

// The size for the next opening: all four keys "N" first, then the chosen one "Y", with a message.
TEST_F(BackSideTest, ScreenSizeKeysAndMessage) {
    make();
    // -1 and 4 lie just outside the four sizes. For them k == index is never true, so all four
    // keys must end as "N" and no message appears.
    for (int index : {0, 1, 2, 3, -1, 4}) {
        SCOPED_TRACE(index);
        // Starting from "Y" everywhere proves that each "N" found later was written by the call.
        for (const char* key : SIZE_KEYS)
            saveStringToPrefs(key, "Y");
        // A new object for each index, so shown holds just the messages of this round. It must
        // exist before setScreenSize() opens one.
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
    // The choice goes to the preferences only; the open editor keeps its own scale.
    EXPECT_EQ(ed->scaleIndex, 0);
}

// --- Through the real editor ---------------------------------------------------------------------

class OpenBackSideTest : public EditorTest {};

TEST_F(OpenBackSideTest, OpensOnTheBackSideWithItsViewsInOrder) {
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        buildAtScale(s);
        ASSERT_TRUE(openEditor());
        uEditor* e = editor();
        EXPECT_EQ(e->side, 2);
        ASSERT_NE(frame()->getBackground(), nullptr);
        // The four sizes have their own bitmaps, 1000 apart: 10001 at 100 % and 13001 at 200 %.
        EXPECT_EQ(frame()->getBackground()->getResourceId(), 10001 + 1000 * s);
        const std::vector<CView*> order = {e->backLogoButton,    e->versionReadout, e->keyboardSwitch,
                                           e->midiPresetSwitch,  e->midiBankSwitch, e->captureSwitch,
                                           e->midiChannelMenu,   e->screenSizeMenu, e->barRespondMenu,
                                           e->resetTuningButton, e->tuningButton,   e->a4Button};
        // The exact count also catches an extra view, which the comparison one by one would miss.
        ASSERT_EQ(frame()->getNbViews(), int(order.size()));
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_NE(order[i], nullptr) << i;
            EXPECT_EQ(frame()->getView(int(i)), order[i]) << i;
        }
        // The return button covers the whole back background.
        EXPECT_EQ(e->backLogoButton->getViewSize(), frame()->getViewSize());
        editor()->close();
    }
}

TEST_F(OpenBackSideTest, PlacesAtEverySize) {
    struct Place {
        const char* name;
        std::array<CRect, 2> at; // 100 % and 150 %
    };
    // The rows follow the order of controls[] below, and the name only labels a failure. The 150 %
    // places are written out because plain scaling does not give them all: the channel menu has
    // its top at 385, while 256 * 1.5 is 384.
    const Place places[] = {
        {"channel", {CRect(754, 256, 944, 269), CRect(1131, 385, 1416, 404)}},
        {"key", {CRect(620, 295, 636, 311), CRect(930, 442, 954, 466)}},
        {"capture", {CRect(620, 415, 636, 431), CRect(930, 622, 954, 646)}},
        {"bar", {CRect(754, 456, 944, 469), CRect(1131, 685, 1416, 704)}},
        {"size", {CRect(754, 496, 944, 509), CRect(1131, 745, 1416, 764)}},
        {"a4", {CRect(754, 532, 944, 553), CRect(1131, 798, 1416, 829)}},
        {"tuning", {CRect(754, 572, 944, 593), CRect(1131, 858, 1416, 889)}},
        {"reset", {CRect(1008, 574, 1024, 590), CRect(1512, 861, 1536, 885)}},
    };
    for (int i = 0; i < 2; ++i) {
        // i * 2 turns the column into a scale index: 0 is 100 % and 2 is 150 %.
        buildAtScale(i * 2);
        ASSERT_TRUE(openEditor());
        uEditor* e = editor();
        const CControl* controls[] = {e->midiChannelMenu, e->keyboardSwitch,   e->captureSwitch,
                                      e->barRespondMenu,  e->screenSizeMenu,   e->a4Button,
                                      e->tuningButton,    e->resetTuningButton};
        for (size_t k = 0; k < std::size(places); ++k) {
            SCOPED_TRACE(places[k].name);
            ASSERT_NE(controls[k], nullptr);
            EXPECT_EQ(controls[k]->getViewSize(), places[k].at[size_t(i)]);
            // These controls share one tag, so they can be told apart by pointer but not by tag.
            EXPECT_EQ(controls[k]->getTag(), 9999);
        }
        e->close();
    }
}

TEST_F(OpenBackSideTest, MenusOpenTheirPopUpAnywhereInTheirBox) {
    ASSERT_TRUE(openEditor());
    TOptionMenu* menus[3] = {editor()->midiChannelMenu, editor()->barRespondMenu, editor()->screenSizeMenu};
    for (TOptionMenu* menu : menus) {
        ASSERT_NE(menu, nullptr);
        const CRect r = menu->getViewSize();
        for (double x : {r.left + 2, r.right - 2}) { // where a step zone would be
            // Closes the pop-up of the previous click, so that each click starts with none open.
            chooser.dismiss();
            // shown() keeps growing over the clicks, so the test looks at the increase and not at
            // the total.
            const size_t before = chooser.shown().size();
            click(x, (r.top + r.bottom) / 2);
            EXPECT_EQ(chooser.shown().size(), before + 1);
        }
    }
}

// What the back side shows for stored preferences.
TEST_F(OpenBackSideTest, ShowsTheStoredSettings) {
    // text and ints are what is stored before the editor opens; the other members are what its
    // controls must then show.
    struct Case {
        std::vector<std::pair<const char*, const char*>> text;
        std::vector<std::pair<const char*, int>> ints;
        const char* channel;
        const char* bar;
        const char* size;
        const char* a4;
        float key, midiPreset, midiBank, capture;
    };
    // The cases probe the limits. Channel 20 is held at 16 and -3 becomes Omni; bar values of 5
    // and -1 end at Slow and Fast. An A4 of 9 or 10001 falls back to 440, while 432 and 10000 are
    // kept. With two sizes marked "Y" the larger one shows. Letter case counts: "y" does not
    // select a size, and "n" does not turn a switch off.
    const Case cases[] = {
        {{}, {}, "Omni", "Fast", "100% Screen Size", "440hz", 1, 1, 1, 1},
        {{},
         {{"Midi Channel", 20}, {"Bar Respond", 5}, {"A4", 9}},
         "CH 16",
         "Slow",
         "100% Screen Size",
         "440hz",
         1,
         1,
         1,
         1},
        {{},
         {{"Midi Channel", -3}, {"Bar Respond", -1}, {"A4", 10000}},
         "Omni",
         "Fast",
         "100% Screen Size",
         "10000hz",
         1,
         1,
         1,
         1},
        {{},
         {{"Midi Channel", 7}, {"Bar Respond", 1}, {"A4", 432}},
         "CH 07",
         "Mid",
         "100% Screen Size",
         "432hz",
         1,
         1,
         1,
         1},
        {{{"Big125", "Y"}, {"Big200", "Y"}}, {}, "Omni", "Fast", "200% Screen Size", "440hz", 1, 1, 1, 1},
        {{{"Big150", "Y"}, {"Big200", "y"}},
         {{"A4", 10001}},
         "Omni",
         "Fast",
         "150% Screen Size",
         "440hz",
         1,
         1,
         1,
         1},
        {{{"Key", "N"}, {"MidiPreset", "N"}, {"MidiBank", "n"}, {"Capture", "N"}},
         {},
         "Omni",
         "Fast",
         "100% Screen Size",
         "440hz",
         0,
         0,
         1,
         0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // The preferences outlive a round, so the keys are overwritten here; otherwise a case
        // would also see what the one before it stored.
        for (const char* key :
             {"Big100", "Big125", "Big150", "Big200", "Key", "MidiPreset", "MidiBank", "Capture"})
            saveStringToPrefs(key, "");
        for (const char* key : {"Midi Channel", "Bar Respond", "A4"})
            saveStringToPrefs(key, "");
        for (const auto& [key, value] : c.text)
            saveStringToPrefs(key, value);
        for (const auto& [key, value] : c.ints)
            saveIntToPrefs(key, value);
        // Comes after the preferences are written, so that the new engine and editor start with
        // this case's values.
        build();
        ASSERT_TRUE(openEditor());
        uEditor* e = editor();
        EXPECT_EQ(e->midiChannelMenu->getString(), c.channel);
        EXPECT_EQ(e->barRespondMenu->getString(), c.bar);
        EXPECT_EQ(e->screenSizeMenu->getString(), c.size);
        EXPECT_EQ(e->a4Button->getString(), c.a4);
        EXPECT_EQ(e->tuningButton->getString(), "Default Tuning");
        EXPECT_EQ(e->keyboardSwitch->getValue(), c.key);
        EXPECT_EQ(e->midiPresetSwitch->getValue(), c.midiPreset);
        EXPECT_EQ(e->midiBankSwitch->getValue(), c.midiBank);
        EXPECT_EQ(e->captureSwitch->getValue(), c.capture);
        e->close();
    }
}

TEST_F(OpenBackSideTest, CloseReleasesBothSidesWhicheverIsShown) {
    // The baseline for each round. After close() a higher count means a leaked view or bitmap, and
    // a lower one something released twice.
    const int64_t before = liveKitObjects();
    // Back, front, back: whichever side is hidden at close() is detached from the frame, so the
    // frame alone would not release its views.
    for (bool front : {false, true, false}) {
        ASSERT_TRUE(openEditor());
        // The preset menu and its submenus must exist, or the test would say nothing about their
        // release.
        if (!editor()->presetMenu) editor()->createPresetMenu();
        ASSERT_NE(editor()->presetSubMenus[7], nullptr);
        if (front) editor()->hideBackside();
        EXPECT_EQ(editor()->side, front ? 0 : 2);
        editor()->close();
        EXPECT_EQ(liveKitObjects(), before);
        // The editor object outlives close() and is opened again in the next round, so a handle
        // left set would point to a deleted view.
        EXPECT_EQ(editor()->backLogoButton, nullptr);
        EXPECT_EQ(editor()->presetMenu, nullptr);
        for (TOptionMenu* sub : editor()->presetSubMenus)
            EXPECT_EQ(sub, nullptr);
    }
}

// Pictures of the back side at 100 % and 200 %.
TEST_F(OpenBackSideTest, WritesPictures) {
    for (int s : {0, 3}) {
        buildAtScale(s);
        ASSERT_TRUE(openEditor());
        tick(50);
        // The name carries the scale index, not the percentage: 0 for 100 % and 3 for 200 %.
        const std::string path =
            std::string(EDITOR_TEST_OUTPUT) + "/back_side_scale" + std::to_string(s) + ".png";
        // Checks only that the file could be written; the picture itself is for the eye.
        EXPECT_TRUE(frame()->writePNG(path)) << path;
        editor()->close();
    }
}
