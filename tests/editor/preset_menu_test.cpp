// The preset menu: its place at every size, its entries and sub-menus, and the choice road of its
// commands into the engine's value arrays.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "framed_editor.h"

using namespace VSTGUI;

// Checks the preset menu along two paths. PresetMenuTest builds it alone on a FramedEditor and
// hands command texts straight to presetMenuChosen, so each command's effect on the engine values,
// the preferences and the dialogs can be read without a click. OpenPresetMenuTest opens the real
// editor and checks that the same menu is built, named and attached there. The editor works on the
// engine in fx, so a test prepares the program record or the value arrays first, then acts, then
// reads them back. Rounds that build a new engine drop or close the old editor first.
class PresetMenuTest : public EditorTest {
  protected:
    void TearDown() override {
        // Runs before the base teardown because the editor was constructed over fx.get() and
        // should not outlive what the base fixture tears down.
        ed.reset(); // its handles release the menu, whose entries release the sub-menus
        EditorTest::TearDown();
    }
    // A second call replaces the editor: the new one is constructed first, the assignment then
    // destroys the old one with its menu, and the new menu is built last. Pointers taken from an
    // earlier ed->presetMenu are dead after it.
    FramedEditor& make(int scaleIndex = 0) {
        ed = std::make_unique<FramedEditor>(fx.get(), scaleIndex);
        ed->createPresetMenu();
        return *ed;
    }
    std::unique_ptr<FramedEditor> ed;
};

TEST_F(PresetMenuTest, PlacedByScaleWithItsYCorrection) {
    // Left edge and size follow the factors 1, 1.25, 1.5 and 2 with truncation: left 76 gives 95,
    // 114, 152, and 143 by 15 gives 178 by 18, 214 by 22, 286 by 30. The tops do not: 27 would
    // give 33, 40 and 54, but 34, 42 and 56 are expected, a correction of 1, 2 and 2 pixels.
    const std::array<CRect, 4> expected = {CRect(76, 27, 219, 42), CRect(95, 34, 273, 52),
                                           CRect(114, 42, 328, 64), CRect(152, 56, 438, 86)};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        make(s);
        ASSERT_NE(ed->presetMenu, nullptr);
        EXPECT_EQ(ed->presetMenu->getViewSize(), expected[size_t(s)]);
    }
}

TEST_F(PresetMenuTest, EntriesInOrderWithEightSubMenusOfTheCurrentFolder) {
    make();
    TOptionMenu* menu = ed->presetMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTag(), 9999);
    EXPECT_EQ(menu->getListener(), ed.get());
    EXPECT_EQ(menu->getStyle(), 0x100);
    EXPECT_TRUE(menu->isPresetMenu());

    // As the user sees it when it opens.
    chooser.dismiss();
    menu->popup();
    ASSERT_EQ(chooser.shown().size(), 1u);
    // Order, separators and spelling are compared as one list of 18 rows. The spelling matters
    // beyond display, because the chosen text itself is what presetMenuChosen matches.
    const std::vector<std::string> expected = {"Preset 1-32",
                                               "Preset 33-64",
                                               "Preset 65-96",
                                               "Preset 97-128",
                                               "Preset 129-160",
                                               "Preset 161-192",
                                               "Preset 193-224",
                                               "Preset 225-256",
                                               "-",
                                               "Default Preset",
                                               "-",
                                               "Revert to Original Preset",
                                               "Revert to Edited Preset",
                                               "-",
                                               "Set To 100% Screen",
                                               "Set To 125% Screen",
                                               "Set To 150% Screen",
                                               "Set To 200% Screen"};
    EXPECT_EQ(shownTitles(chooser.shown()[0]), expected);

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        TOptionMenu* sub = ed->presetSubMenus[i];
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(menu->getSubMenu(i), sub); // the entry holds the sub-menu
        EXPECT_EQ(sub->getTag(), 9999);
        EXPECT_EQ(sub->getListener(), ed.get());
        EXPECT_EQ(sub->getStyle(), 0x118);
        // Each sub-menu lists its 32 sounds of the current folder, the later ones left empty.
        const TSoundFolder* folder = ed->soundBank.getFolder();
        const int sounds = folder ? int(folder->sounds.size()) : 0;
        // With 40 sounds, for example, sub-menu 0 holds 32, sub-menu 1 holds 8 and the rest hold
        // 0. Without the lower bound of 0 the later ones would be expected to hold negative
        // counts.
        EXPECT_EQ(sub->getNbEntries(), std::clamp(sounds - 32 * i, 0, 32));
        EXPECT_EQ(PRESET_END[size_t(i)] - PRESET_START[size_t(i)], ed->getPresetsInColumns());
        // The start is a zero-based index while the titles count from 1: sub-menu 2 starts at 64
        // and is titled "Preset 65-96".
        EXPECT_EQ(PRESET_START[size_t(i)], 32 * i);
    }
}

TEST_F(PresetMenuTest, NothingWithoutAnEngine) {
    FramedEditor alone(nullptr);
    alone.createPresetMenu();
    EXPECT_EQ(alone.presetMenu, nullptr);
    // The refresh has to cope with the menu that was not created: it runs here with a null
    // presetMenu and a null engine.
    alone.updatePresetMenu();
    EXPECT_EQ(alone.presetSubMenus[0], nullptr);
}

TEST_F(PresetMenuTest, ShowsTheProgramName) {
    make();
    // Writing into the record tells the editor nothing, so the refresh is called by hand below.
    // The size bound keeps a name terminated inside the record's array.
    std::snprintf(fx->getProgramRecord().name, sizeof(ProgramRecord::name), "%s", "Robot Choir");
    ed->updatePresetMenu();
    EXPECT_EQ(ed->presetMenu->getString(), "Robot Choir");
    EXPECT_TRUE(ed->presetMenu->isDirty());
    // A program never named (or named with blanks only) is shown as "Default", never as an entry.
    for (const char* unnamed : {"", "   "}) {
        std::snprintf(fx->getProgramRecord().name, sizeof(ProgramRecord::name), "%s", unnamed);
        ed->updatePresetMenu();
        EXPECT_EQ(ed->presetMenu->getString(), "Default") << "'" << unnamed << "'";
    }
}

// Each compare command copies its array over the live values; every choice ends in a refresh, also
// one that is no command (commands match by exact text).
TEST_F(PresetMenuTest, CommandsCopyTheirArrayThenRefresh) {
    constexpr int TAG = 25; // a knob of the front side
    const struct {
        const char* text;
        // Each array gets a value of its own, so the result names its source: 0.31 edited, 0.62
        // original, 0.93 default. A result of 0.11 is the live value left alone, expected for
        // wrong case, a range title and an empty text.
        float expected;
    } cases[] = {{"Revert to Edited Preset", 0.31f},
                 {"Revert to Original Preset", 0.62f},
                 {"Default Preset", 0.93f},
                 {"Revert to edited preset", 0.11f},
                 {"Preset 1-32", 0.11f},
                 {"", 0.11f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        build();
        make();
        fx->setParameter(TAG, 0.11f);
        fx->editedValues[TAG] = 0.31f;
        fx->originalValues[TAG] = 0.62f;
        fx->defaultValues[TAG] = 0.93f;
        ed->presetMenuChosen(c.text);
        EXPECT_FLOAT_EQ(fx->getParameter(TAG), c.expected);
        EXPECT_EQ(ed->resumes, 1);
        // Dropped here so that no editor over this round's engine is left when build() runs for
        // the next case.
        ed.reset();
    }
}

TEST_F(PresetMenuTest, DefaultPresetKeepsTheMiddleTags) {
    make();
    fx->setParameter(200, 0.4f);
    fx->setParameter(300, 0.4f);
    ed->presetMenuChosen("Default Preset");
    EXPECT_FLOAT_EQ(fx->getParameter(200), 0.4f);
    // Together with tag 25 above, this shows that the default copy reaches tags on both sides of a
    // range it leaves alone. Tag 200 is a sample from that range; its exact ends are not pinned
    // here.
    EXPECT_FLOAT_EQ(fx->getParameter(300), fx->defaultValues[300]);
}

TEST_F(PresetMenuTest, ScreenCommandsStoreTheNextSize) {
    const char* keys[4] = {"Big100", "Big125", "Big150", "Big200"};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        make();
        ScriptedDialogs dialogs;
        const std::string command = "Set To " + std::string(SHORT_SCREEN_SIZE_STRING[size_t(s)]) + " Screen";
        ed->presetMenuChosen(command);
        // All four keys are read because choosing one size must also clear the one chosen before:
        // in round 2 "Big150" becomes "Y" and "Big125", set in round 1, must go back to "N".
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(TempPrefs::userText(keys[k]), std::optional<std::string>(k == s ? "Y" : "N"))
                << keys[k];
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, "When you next open Merivox, it'll open in " +
                                              std::string(SHORT_SCREEN_SIZE_STRING[size_t(s)]) +
                                              " Screen Mode");
        EXPECT_EQ(ed->resumes, 1);
        ed.reset();
    }
    // The lower-case spelling of the Control menu is no command here.
    make();
    ScriptedDialogs dialogs;
    // Planted because the loop ended with "Big200" chosen. Were the text taken for the 100%
    // command, this "Y" would turn into "N".
    saveStringToPrefs("Big150", "Y");
    ed->presetMenuChosen("Set to 100% Screen");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(TempPrefs::userText("Big150"), std::optional<std::string>("Y"));
}

// --- Through the real editor ---------------------------------------------------------------------

class OpenPresetMenuTest : public EditorTest {};

TEST_F(OpenPresetMenuTest, BuiltAtOpenInItsPlaceAndShownWithTheFront) {
    const std::array<CRect, 4> expected = {CRect(76, 27, 219, 42), CRect(95, 34, 273, 52),
                                           CRect(114, 42, 328, 64), CRect(152, 56, 438, 86)};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        buildAtScale(s);
        // Set before the editor opens, since the refresh during opening is what reads it.
        std::snprintf(fx->getProgramRecord().name, sizeof(ProgramRecord::name), "%s", "Glass Choir");
        ASSERT_TRUE(openEditor());
        TOptionMenu* menu = editor()->presetMenu;
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getViewSize(), expected[size_t(s)]);
        EXPECT_EQ(menu->getNbEntries(), 18);
        EXPECT_EQ(menu->getString(), "Glass Choir") << "the refresh at open shows the program's name";
        EXPECT_FALSE(menu->isAttached()) << "the editor opens on the back side";
        editor()->hideBackside();
        // The menu existed while the back side was shown but had no parent; turning to the front
        // is what puts it into the frame.
        EXPECT_EQ(menu->getParentView(), frame());
        editor()->close();
    }
}

TEST_F(OpenPresetMenuTest, AProgramChangeShowsTheNewNameAtTheNextTick) {
    ASSERT_TRUE(openEditor());
    editor()->hideBackside();
    tick(50);
    std::snprintf(fx->getProgramRecord().name, sizeof(ProgramRecord::name), "%s", "Steel Voices");
    // The flag is the signal: the renamed record is picked up when the next tick finds it set, not
    // at the moment of the write.
    editor()->programChanged = 1;
    tick(50);
    EXPECT_EQ(editor()->presetMenu->getString(), "Steel Voices");
}
