// The Control menu: what it shows at each opening, what each entry does, and what every opening
// writes back, through the scripted chooser and dialogs.
#include <optional>
#include <string>
#include <vector>

#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "framed_editor.h"

using namespace VSTGUI;

// Runs the Control menu against an editor on the shared engine, with a scripted chooser standing
// in for the user. An answer is queued first, because the chooser consumes it while
// showControlMenu is still running; open() then drives one opening and hands back its titles, and
// choose() does both steps. Effects are checked in three places: the lines of a later opening, the
// stored preferences and the engine's own fields. A second fixture further down repeats key checks
// on an editor built and opened through the base fixture, including a real click on the menu's
// button.
class ControlMenuTest : public EditorTest {
  protected:
    // The base set-up has to come first, since make() passes fx to the new editor.
    void SetUp() override {
        EditorTest::SetUp();
        make(0);
    }
    // The editor was built on a raw pointer to the engine, so it is destroyed before the base
    // tear-down can release that engine.
    void TearDown() override {
        ed.reset();
        EditorTest::TearDown();
    }
    // May be called again within a test: the new editor replaces the previous one. The three flags
    // are set after attach(), so each test starts with them at 1 whatever construction read from
    // the preferences.
    void make(int scaleIndex) {
        ed = std::make_unique<FramedEditor>(fx.get(), scaleIndex);
        ed->attach();
        ed->showDialAnimation = 1;
        ed->showToolTips = 1;
        ed->computerKeyboardOn = 1;
    }
    // Opens the menu with the mouse at (300, 200) and returns what it showed.
    std::vector<std::string> open() {
        // The menu takes its position from the frame's mouse location, not from the argument;
        // passing (0, 0) makes the replacement visible.
        CPoint mouse(300, 200);
        ed->getFrame()->setCurrentMouseLocation(mouse);
        CPoint where(0, 0);
        // Exactly one more menu must have been shown. Otherwise the result is an empty vector, so
        // a caller that indexes into it needs the opening to have worked.
        const size_t before = chooser.shown().size();
        ed->showControlMenu(where);
        EXPECT_EQ(where, mouse); // the point is replaced by the mouse position
        if (chooser.shown().size() != before + 1) return {};
        return shownTitles(chooser.shown().back());
    }
    // The returned titles belong to the opening in which the entry was picked, so they show the
    // state before the entry took effect. A test that wants the new state has to open the menu
    // again.
    std::vector<std::string> choose(const std::string& entry) {
        chooser.pick(entry);
        auto shown = open();
        EXPECT_EQ(chooser.misses(), 0) << entry;
        return shown;
    }
    // An absent preference comes back as an empty optional, which equals neither yes() nor no(),
    // so a key that was not written fails the comparison.
    static std::optional<std::string> text(const char* key) { return TempPrefs::userText(key); }
    static std::optional<std::string> yes() { return std::string("Y"); }
    static std::optional<std::string> no() { return std::string("N"); }

    std::unique_ptr<FramedEditor> ed;
};

TEST_F(ControlMenuTest, EntriesAtDefaults) {
    // Order matters here, because other tests index into this list: 2 is the size line, 8 the
    // response time, 14 the dial animation state and 20 the keyboard state. The ending "(off)" is
    // distinct from a switch's ": Off"; "Dial Animation (off)" stands above "Dial Animation: On"
    // while the animation is on.
    const std::vector<std::string> expected = {"Control Menu (off)",
                                               "-",
                                               "Screen Size: 100% (off)",
                                               "Set to 100% Screen Size",
                                               "Set to 125% Screen Size",
                                               "Set to 150% Screen Size",
                                               "Set to 200% Screen Size",
                                               "-",
                                               "Bar Response Time: Fast (off)",
                                               "Set to Fast Bar Response Time",
                                               "Set to Mid Bar Response Time",
                                               "Set to Slow Bar Response Time",
                                               "-",
                                               "Dial Animation (off)",
                                               "Dial Animation: On",
                                               "-",
                                               "Tool-Tips (off)",
                                               "Tool-Tips: On",
                                               "-",
                                               "Computer Keyboard (off)",
                                               "Computer Keyboard: On",
                                               "-",
                                               "MIDI Preset Change (off)",
                                               "MIDI Preset Change: On",
                                               "-",
                                               "MIDI Bank Change (off)",
                                               "MIDI Bank Change: On",
                                               "-",
                                               "MIDI External Capture Mode (off)",
                                               "MIDI External Capture Mode: On",
                                               "-",
                                               "MIDI Input Channel: Omni (off)",
                                               "Set MIDI Input channel",
                                               "-",
                                               "Reset Everything",
                                               "About Merivox"};
    chooser.dismiss();
    EXPECT_EQ(open(), expected);
    const CShownMenu& menu = chooser.shown().back();
    EXPECT_EQ(menu.tag, 9999);
    EXPECT_EQ(menu.style, 0x110);
    // The box is centred on the mouse, so half of 16 comes off each coordinate: 300 - 8 = 292 and
    // 200 - 8 = 192.
    EXPECT_EQ(menu.where, CPoint(292, 192)); // the list opens at the top of the 16 x 16 box
    // The menu is gone from the frame afterwards.
    EXPECT_EQ(ed->getFrame()->getNbViews(), 0);
}

// The state lines follow the preferences and the editor's flags at each opening.
TEST_F(ControlMenuTest, StateLinesAtEachOpening) {
    // Both numbers lie above their ranges and are shown as the nearest valid choice: 7 becomes
    // index 2, Slow, and 20 becomes channel 16.
    saveIntToPrefs("Bar Respond", 7);
    saveIntToPrefs("Midi Channel", 20);
    saveStringToPrefs("ToolTip", "N");
    saveStringToPrefs("MidiPreset", "N");
    saveStringToPrefs("MidiBank", "n"); // only "N" is off
    saveStringToPrefs("Capture", "N");
    // These two lines are steered through the editor's flags; the test writes neither
    // "DialAnimation" nor "Key".
    ed->showDialAnimation = 0;
    ed->computerKeyboardOn = 0;
    ed->showToolTips = 1; // the line follows the preference, not the flag
    chooser.dismiss();
    const auto shown = open();
    for (const char* line :
         {"Bar Response Time: Slow (off)", "MIDI Input Channel: CH 16 (off)", "Tool-Tips: Off",
          "MIDI Preset Change: Off", "MIDI Bank Change: On", "MIDI External Capture Mode: Off",
          "Dial Animation: Off", "Computer Keyboard: Off"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line;

    // The lower ends clamp too: -3 shows as channel 0, which is Omni, and -1 as index 0, Fast.
    saveIntToPrefs("Midi Channel", -3);
    saveIntToPrefs("Bar Respond", -1);
    chooser.dismiss();
    const auto again = open();
    EXPECT_NE(std::find(again.begin(), again.end(), "MIDI Input Channel: Omni (off)"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "Bar Response Time: Fast (off)"), again.end());
}

TEST_F(ControlMenuTest, SizeLineShowsTheOpenEditorsSize) {
    for (int s = 0; s < 4; ++s) {
        make(s);
        chooser.dismiss();
        const auto shown = open();
        // Stops before shown[2] is read if open() came back empty.
        ASSERT_GT(shown.size(), 2u);
        EXPECT_EQ(shown[2], "Screen Size: " + std::string(SHORT_SCREEN_SIZE_STRING[size_t(s)]) + " (off)");
    }
}

// Whatever happens in the menu, every opening writes "ToolTip" and "Key" from the flags and the
// engine re-reads the bar response.
TEST_F(ControlMenuTest, ClosedMenuStillWritesTheFlags) {
    // Both stored texts disagree with what the flags will write: "maybe" is neither "Y" nor "N",
    // and "Y" is the opposite of a keyboard flag of 0. The later checks therefore can't pass on
    // leftovers.
    saveStringToPrefs("ToolTip", "maybe");
    saveStringToPrefs("Key", "Y");
    // Saved to the preferences only, so finding 2 in the engine afterwards shows that the opening
    // re-read it, even though nothing was chosen.
    saveIntToPrefs("Bar Respond", 2);
    ed->showToolTips = 1;
    ed->computerKeyboardOn = 0;
    chooser.dismiss();
    open();
    EXPECT_EQ(text("ToolTip"), yes());
    EXPECT_EQ(text("Key"), no());
    EXPECT_EQ(fx->barRespond.load(), 2);
}

TEST_F(ControlMenuTest, SwitchesToggleAndShowTheirNewState) {
    struct Case {
        const char* entry;
        const char* key; // preference written, or null
        std::optional<std::string> stored;
        const char* nextLine; // what the next opening shows instead
    };
    // An entry's title carries its current state, so "Tool-Tips: Off" can be picked only after the
    // row before it has switched the tips off. Reordering the rows would make the chooser miss.
    const Case cases[] = {
        {"Dial Animation: On", "DialAnimation", no(), "Dial Animation: Off"},
        {"Dial Animation: Off", "DialAnimation", yes(), "Dial Animation: On"},
        {"Tool-Tips: On", "ToolTip", no(), "Tool-Tips: Off"},
        {"Tool-Tips: Off", "ToolTip", yes(), "Tool-Tips: On"},
        {"Computer Keyboard: On", "Key", no(), "Computer Keyboard: Off"},
        {"Computer Keyboard: Off", "Key", yes(), "Computer Keyboard: On"},
        {"MIDI Preset Change: On", "MidiPreset", no(), "MIDI Preset Change: Off"},
        {"MIDI Preset Change: Off", "MidiPreset", yes(), "MIDI Preset Change: On"},
        {"MIDI Bank Change: On", "MidiBank", no(), "MIDI Bank Change: Off"},
        {"MIDI Bank Change: Off", "MidiBank", yes(), "MIDI Bank Change: On"},
        {"MIDI External Capture Mode: On", "Capture", no(), "MIDI External Capture Mode: Off"},
        {"MIDI External Capture Mode: Off", "Capture", yes(), "MIDI External Capture Mode: On"},
    };
    // Each pair runs in order: the first entry switches off, the second back on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        choose(c.entry);
        EXPECT_EQ(text(c.key), c.stored);
        // A second opening is needed because the one inside choose() still listed the old state;
        // dismissing it leaves the switch as it is.
        chooser.dismiss();
        const auto shown = open();
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.nextLine), shown.end());
    }
    // Two toggles per switch bring each flag back to the 1 that make() gave it.
    EXPECT_EQ(ed->showDialAnimation, 1);
    EXPECT_EQ(ed->showToolTips, 1);
    EXPECT_EQ(ed->computerKeyboardOn, 1);
}

TEST_F(ControlMenuTest, CaptureSwitchResetsTheCapture) {
    // Index 25 gets a raised flag and a parameter value of 0.4. Switching the mode must clear the
    // flag and leave the parameter's current value in midiCaptureValues.
    fx->midiCaptureFlags[25] = 1;
    fx->setParameter(25, 0.4f);
    choose("MIDI External Capture Mode: On");
    EXPECT_EQ(fx->midiCaptureFlags[25].load(), 0);
    EXPECT_FLOAT_EQ(fx->midiCaptureValues[25], 0.4f);
}

TEST_F(ControlMenuTest, SizesAndResponseTimes) {
    ScriptedDialogs dialogs;
    choose("Set to 150% Screen Size");
    // The four size keys act as one choice: picking a size stores "Y" under its own key and "N"
    // under the other three.
    EXPECT_EQ(text("Big100"), no());
    EXPECT_EQ(text("Big125"), no());
    EXPECT_EQ(text("Big150"), yes());
    EXPECT_EQ(text("Big200"), no());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].label, "When you next open Merivox, it'll open in 150% Screen Mode");
    EXPECT_FALSE(dialogs.shown[0].hasCancelButton);
    EXPECT_EQ(ed->scaleIndex, 0); // the open editor keeps its size

    // The loop index is both the position in the name table and the number stored, so Fast, Mid
    // and Slow are 0, 1 and 2 in the preference and in the engine.
    for (int i = 0; i < 3; ++i) {
        const std::string name = BAR_RESPOND_TIME_STRING[size_t(i)];
        choose("Set to " + name + " Bar Response Time");
        EXPECT_EQ(loadIntFromPrefs("Bar Respond"), i);
        EXPECT_EQ(fx->barRespond.load(), i);
        chooser.dismiss();
        const auto shown = open();
        // Index 8 follows the title, a separator, the size line, four sizes and another separator:
        // 1 + 1 + 1 + 4 + 1 = 8.
        EXPECT_EQ(shown[8], "Bar Response Time: " + name + " (off)");
    }
}

// The channel answer: 0..16 is stored and applied at once; anything else changes nothing; Cancel
// and text without digits read as 0.
TEST_F(ControlMenuTest, MidiChannelAnswers) {
    // The engine's channel is the stored number minus one, so 16 gives 15 and 0 gives -1, all
    // channels. Rejected answers keep the starting pair 5 and 4. In " 7th" the leading space and
    // trailing letters are ignored, leaving 7; the 23-digit number doesn't fit even 64 bits and
    // must be refused, not cut down to something valid.
    const struct {
        const char* typed;
        bool cancel;
        int stored;  // "Midi Channel" afterwards (it starts at 5)
        int channel; // the engine's zero-based channel, -1 for all
    } cases[] = {
        {"16", false, 16, 15},       {"17", false, 5, 4},
        {"-1", false, 5, 4},         {"99999999999999999999999", false, 5, 4},
        {"4294967297", false, 5, 4}, // wraps to 1 in a 32-bit conversion
        {" 7th", false, 7, 6},       {"abc", false, 0, -1},
        {"", true, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row starts again from 5, and the engine is brought into line at channel 4, so a row
        // that expects no change doesn't depend on what the row before it left.
        saveIntToPrefs("Midi Channel", 5);
        fx->updateMidiChannel(false);
        ScriptedDialogs dialogs;
        if (c.cancel)
            dialogs.cancel();
        else
            dialogs.ok(std::string(c.typed));
        choose("Set MIDI Input channel");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, "Set MIDI Input Channel (0 for Omni)");
        EXPECT_EQ(dialogs.shown[0].title, "MIDI Input Channel");
        EXPECT_EQ(dialogs.shown[0].initialText, "5");
        EXPECT_TRUE(dialogs.shown[0].hasEntry);
        EXPECT_EQ(loadIntFromPrefs("Midi Channel"), c.stored);
        EXPECT_EQ(fx->midiChannel.load(), c.channel);
    }
}

TEST_F(ControlMenuTest, ResetEverythingAndAbout) {
    // Written straight into the engine, 0.77 has to give way to the base value of the same index
    // once the reset runs.
    fx->modDestinationValues[1] = 0.77f;
    choose("Reset Everything");
    EXPECT_FLOAT_EQ(fx->modDestinationValues[1], fx->modDestinationBase[1]);

    // Created after the reset, so the count of one dialog below belongs to the About entry.
    ScriptedDialogs dialogs;
    choose("About Merivox");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string about = dialogs.shown[0].label;
    EXPECT_NE(about.find("\nVST2.4 Plugin Version 1.0.0. for PC.\n"), std::string::npos) << about;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(about.rfind("Merivox", 0), 0u);
    EXPECT_FALSE(dialogs.shown[0].hasCancelButton);
}

TEST_F(ControlMenuTest, NothingWithoutAFrame) {
    // With no frame there is no mouse position or place for a menu, so the call must return
    // without asking the chooser or changing the caller's point.
    ed->detach();
    CPoint where(1, 2);
    ed->showControlMenu(where);
    EXPECT_TRUE(chooser.shown().empty());
    EXPECT_EQ(where, CPoint(1, 2));
}

// The real editor, opened at 125 %, with its settings read at construction.
class OpenControlMenuTest : public EditorTest {};

TEST_F(OpenControlMenuTest, ShowsTheOpenSizeAndTheFlagsReadAtConstruction) {
    // Both preferences must be stored before buildAtScale(), because the editor reads its flags
    // while being constructed.
    saveStringToPrefs("Key", "N");
    saveStringToPrefs("DialAnimation", "N");
    buildAtScale(1);
    ASSERT_TRUE(openEditor());
    frame()->setCurrentMouseLocation(CPoint(700, 400));
    // The stored "N" makes the entry read "Off". Picking it turns the flag to 1 and "Key" to "Y",
    // yet the titles checked below still say "Off" because they were captured before the choice
    // acted.
    chooser.pick("Computer Keyboard: Off");
    CPoint where;
    editor()->showControlMenu(where);
    ASSERT_EQ(chooser.shown().size(), 1u);
    const auto shown = shownTitles(chooser.shown()[0]);
    EXPECT_EQ(shown[2], "Screen Size: 125% (off)");
    EXPECT_EQ(shown[14], "Dial Animation: Off");
    EXPECT_EQ(shown[20], "Computer Keyboard: Off");
    EXPECT_EQ(chooser.shown()[0].where, CPoint(692, 392));
    EXPECT_EQ(editor()->computerKeyboardOn, 1);
    EXPECT_EQ(TempPrefs::userText("Key"), std::optional<std::string>("Y"));
    EXPECT_EQ(frame()->getNbViews(), 12) << "the menu is gone; the back side stays";
}

TEST_F(OpenControlMenuTest, OpensFromItsHotSpotOnTheFront) {
    ASSERT_TRUE(openEditor());
    // The back side is showing once the editor opens, so it is hidden to bring up the front, where
    // the menu's button can be clicked.
    editor()->hideBackside();
    ASSERT_NE(editor()->controlMenuButton, nullptr);
    const CPoint c = centreOf(editor()->controlMenuButton);
    // Queued before the click, since the menu opens and is answered while the click is being
    // handled.
    chooser.pick("Set to Slow Bar Response Time");
    click(c.x, c.y);
    ASSERT_EQ(chooser.shown().size(), 1u);
    // The click lands on the button's centre, and the menu again opens 8 up and 8 left of the
    // mouse.
    EXPECT_EQ(chooser.shown()[0].where, CPoint(c.x - 8, c.y - 8));
    EXPECT_EQ(loadIntFromPrefs("Bar Respond"), 2);
    EXPECT_EQ(fx->barRespond.load(), 2);
}
