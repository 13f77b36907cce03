// The command menus of the band table, band groups, modulation matrix, oscillator and XY pad: the
// entries they show and what their choices make the engine do.
#include <cstring>
#include <functional>

#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "routing_fixture.h"

using namespace VSTGUI;

namespace {

using Texts = std::vector<std::string>;

// Opens the five section menus directly, by hot spot and by right-click, then compares the entries
// shown and the engine values that a choice leaves. The lists below are whole menus in order, with
// "-" for a separator and "-G" before the title. Choices are queued by text and answered while the
// menu is up, so a renamed entry fails both here and in the test that picks it. Band, group,
// modulation and oscillator commands go to the engine, while the XY grouping lines stay in the
// editor.
const Texts BAND = {"-GBand Menu",
                    "-",
                    "Clear Volume",
                    "Clear Pan",
                    "Clear Modulation Frequency Shift",
                    "Clear Carrier Frequency Shift",
                    "Clear All",
                    "Copy",
                    "Paste",
                    "Set All to First",
                    "Interpolate First to Last",
                    "-",
                    "Load Preset",
                    "Save Preset",
                    "-",
                    "Undo"};
const Texts GROUP = {"-GGroup Menu",
                     "-",
                     "Select All In Group",
                     "Unselect All In Group",
                     "Unselect All Groups",
                     "Copy To",
                     "Copy To All",
                     "Swap With",
                     "-",
                     "Undo"};
const Texts MOD = {"-GMod Matrix Menu",
                   "-",
                   "Clear",
                   "Copy",
                   "Paste",
                   "Reset Mod Amount",
                   "Bypass All",
                   "UnBypass All",
                   "-",
                   "Copy Slot",
                   "Paste Slot",
                   "Clear Slot",
                   "Swap Slot With Next",
                   "Swap Slot With Previous",
                   "Reset Slot Amount",
                   "Enter Amount",
                   "Bypass Slot",
                   "UnBypass Slot",
                   "-",
                   "Load Preset",
                   "Save Preset",
                   "-",
                   "Undo"};
const Texts OSC = {"-GOsc Menu", "-",           "Reset",       "Copy", "Paste",
                   "-",          "Load Preset", "Save Preset", "-",    "Undo"};

// Builds the XY menu's expected lines. The five parameters are the lines that change with state:
// the three groupings, one of which carries the <<< mark, and the two latch lines, which name a
// bound controller.
Texts xyTexts(const std::string& single, const std::string& narrow, const std::string& wide,
              const std::string& latchX, const std::string& latchY) {
    return {"-GXY Menu",
            "-",
            "Set Edit On",
            "Set Edit Off",
            single,
            narrow,
            wide,
            "-",
            "Reset Position",
            "Reset All",
            "Reset Modulation",
            "Clear Modulation",
            "Copy",
            "Paste",
            "-",
            "Set to Circle",
            "Set to Square",
            "Set to Horizontal Line",
            "Set to Vertical Line",
            "Set to Diagonal Line",
            "Set to Spiral In",
            "Set to Spiral Out",
            "Reverse",
            "Flip Horizontally",
            "Flip Vertically",
            "Rotate",
            "Snap to grid",
            "Smooth",
            "Scale X & Y",
            "-",
            "Undo",
            "-",
            latchX,
            latchY,
            "Set XY X CC",
            "Set XY Y CC",
            "Unlatch XY",
            "-",
            "Load XY Preset",
            "Save XY Preset"};
}

class SectionMenuTest : public RoutedEditorTest {
  protected:
    enum Menu { kBand, kGroup, kMod, kOsc, kXY };
    // Opens a menu, answering with a pick queued before (none: the menu is dismissed).
    void open(Menu m, int arg = 0) {
        // The argument is the group or the matrix slot the menu is for; the other three menus
        // ignore it.
        CPoint where(5, 5);
        switch (m) {
        case kBand:
            editor()->showBandMenu(where);
            break;
        case kGroup:
            editor()->showGroupMenu(where, arg);
            break;
        case kMod:
            editor()->showModMenu(where, arg);
            break;
        case kOsc:
            editor()->showOscMenu(where);
            break;
        case kXY:
            editor()->showXYMenu(where);
            break;
        }
    }
    void choose(Menu m, const std::string& text, int arg = 0) {
        // Queued first because opening the menu returns only after it has been answered and its
        // command has run.
        chooser.pick(text);
        open(m, arg);
    }
    // The added 0.1 keeps the row from truncating to the one below: row 1 is stored as 1.1 / 3.99
    // and read back as 1.
    void setBandVar(int v) { fx->setParameter(TAG_BAND_VAR, (float(v) + 0.1f) / 3.99f); }
    // Rows follow each other in blocks of 32 from tag 350, so row 1, band 7 is 350 + 32 + 7 = 389
    // and the last band of row 3 is 477.
    int bandTag(int row, int band) const { return 350 + 32 * row + band; }
};

TEST_F(SectionMenuTest, EachMenuShowsItsEntries) {
    const std::pair<Menu, const Texts*> menus[] = {
        {kBand, &BAND}, {kGroup, &GROUP}, {kMod, &MOD}, {kOsc, &OSC}};
    for (const auto& [m, expected] : menus) {
        // Answers the menu with a dismissal, so that looking at the entries runs no command.
        chooser.dismiss();
        open(m, 1);
        EXPECT_EQ(lastShown(), *expected) << m;
        EXPECT_EQ(chooser.shown().back().style, 0x110);
        EXPECT_EQ(chooser.shown().back().tag, EDITOR_ONLY_TAG);
    }
    open(kXY);
    // The editor starts with single grouping and no bound controller, so the mark is on the first
    // grouping line and the latch lines are plain.
    EXPECT_EQ(lastShown(), xyTexts("Edit Grouping Single <<<", "Edit Grouping Narrow", "Edit Grouping Wide",
                                   "Latch XY X", "Latch XY Y"));
}

TEST_F(SectionMenuTest, TheBandMenuActsOnTheRowTheDisplayShows) {
    for (int b = 0; b < 32; ++b) {
        // Volume rises and pan falls from band to band, so the two rows differ and no band already
        // equals its neighbour. Setting the pan row to its first band must give 0.6 throughout and
        // leave volume alone.
        fx->setParameter(bandTag(0, b), 0.3f + 0.01f * float(b));
        fx->setParameter(bandTag(1, b), 0.6f - 0.01f * float(b));
    }
    setBandVar(1); // pan
    choose(kBand, "Set All to First");
    for (int b = 0; b < 32; ++b) {
        EXPECT_FLOAT_EQ(value(bandTag(1, b)), 0.6f) << b;
        EXPECT_FLOAT_EQ(value(bandTag(0, b)), 0.3f + 0.01f * float(b)) << b;
    }
}

// The title line cannot be chosen, so it cannot replace the undo point that "Clear All" left.
TEST_F(SectionMenuTest, UndoAfterClearAllSurvivesATryAtTheTitle) {
    // The third row gets different values for its bands, so an undo that brings back a single
    // value for the whole row cannot pass.
    for (int b = 0; b < 32; ++b)
        fx->setParameter(bandTag(2, b), 0.01f * float(b));
    const std::vector<float> before = allValues();
    choose(kBand, "Clear All");
    EXPECT_FLOAT_EQ(value(bandTag(2, 20)), fx->defaultValues[bandTag(2, 20)]);
    const int misses = chooser.misses();
    choose(kBand, "Band Menu");
    // The chooser counts a text it cannot choose as a miss. This proves that the title was
    // refused, not chosen and then ignored by the command code.
    EXPECT_EQ(chooser.misses(), misses + 1);
    choose(kBand, "Undo");
    EXPECT_EQ(allValues(), before);

    // The group and oscillator menus' titles cannot be chosen either.
    choose(kGroup, "Group Menu");
    choose(kOsc, "Osc Menu");
    EXPECT_EQ(chooser.misses(), misses + 3);
    choose(kBand, "Undo");
    // Undo a second time gives the same state again; it does not swap the cleared values back in.
    EXPECT_EQ(allValues(), before);
}

TEST_F(SectionMenuTest, GroupModulationAndOscillatorCommandsGoToTheirSection) {
    choose(kGroup, "Select All In Group", 2);
    for (int b = 0; b < 32; ++b) {
        EXPECT_FLOAT_EQ(value(GROUP_TAG_START[2] + b), 1.0f);
        // Group 1 is checked for its defaults because the group number passed to the menu must
        // pick the block of tags, not just the first or the nearest one.
        EXPECT_FLOAT_EQ(value(GROUP_TAG_START[1] + b), fx->defaultValues[GROUP_TAG_START[1] + b]);
    }

    // "Enter Amount" on slot 4: the amount is typed in the engine's input box.
    showPage(3);
    TModDisplay* display = editor()->modDisplay;
    display->setDirty(false);
    frame()->setDirty(false);
    // Puts the slot's amount at 0.5, the middle, so that the amount typed below is a visible
    // change.
    fx->setModVariables(4, false, 0.5f, 0, 0);
    ScriptedDialogs dialogs;
    dialogs.ok(std::string("50"));
    choose(kMod, "Enter Amount", 4);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    char name[64] = {};
    fx->getParameterName(MOD_AMOUNT_TAG[4], name);
    // The box is titled with the engine's own name for the slot's amount, which shows that the
    // slot number came through the menu unchanged.
    EXPECT_EQ(dialogs.shown[0].title, name);
    // The amount has two sides with its zero at 0.5: a typed 50 lands halfway between there and 1,
    // at 0.75.
    EXPECT_FLOAT_EQ(value(MOD_AMOUNT_TAG[4]), 0.75f);
    EXPECT_TRUE(display->isDirty());
    EXPECT_TRUE(frame()->isDirty());

    // The value 0.77 marks the oscillator's tags, so that a tag the reset leaves out shows up by
    // number.
    for (int tag : OSC_COMMANDS_TAGS)
        fx->setParameter(tag, 0.77f);
    choose(kOsc, "Reset");
    for (int tag : OSC_COMMANDS_TAGS)
        EXPECT_FLOAT_EQ(value(tag), fx->defaultValues[tag]) << tag;
}

TEST_F(SectionMenuTest, XYEntriesSendTheirCommandNumbers) {
    choose(kXY, "Set Edit On");
    EXPECT_FLOAT_EQ(value(287), 1.0f);
    choose(kXY, "Set Edit Off");
    EXPECT_FLOAT_EQ(value(287), 0.0f);

    choose(kXY, "Set to Horizontal Line");
    // The path has 128 points, X from tag 640 and Y from tag 768. Across the line, X runs from 0
    // to 127 / 128 = 0.9921875 and Y stays at 0.5; tag 800 is the Y of point 32.
    EXPECT_FLOAT_EQ(value(640), 0.0f);
    EXPECT_FLOAT_EQ(value(767), 0.9921875f);
    EXPECT_FLOAT_EQ(value(800), 0.5f);
    choose(kXY, "Reverse");
    // Reversed, the path starts at what was its last point, so the first X now holds 127 / 128;
    // the undo after it brings back 0.
    EXPECT_FLOAT_EQ(value(640), 0.9921875f);
    choose(kXY, "Undo");
    EXPECT_FLOAT_EQ(value(640), 0.0f);
    choose(kXY, "Set to Vertical Line");
    EXPECT_FLOAT_EQ(value(640), 0.5f);
    EXPECT_FLOAT_EQ(value(768), 0.0f);
    choose(kXY, "Set to Circle");
    EXPECT_NEAR(value(641), 0.5f, 1e-6);
    // Point 1 of the circle is at the top middle. After the vertical line its X was already 0.5,
    // so it is this Y, which stood near 0, that shows the new shape.
    EXPECT_NEAR(value(769), 1.0f, 1e-6);

    choose(kXY, "Latch XY X");
    // A latch command does not bind a controller; it arms MIDI learn for the X tag 107 or the Y
    // tag 108, and the later command replaces the earlier one's tag.
    EXPECT_EQ(fx->midiLearnTag, 107);
    choose(kXY, "Latch XY Y");
    EXPECT_EQ(fx->midiLearnTag, 108);
    EXPECT_EQ(fx->midiLearnArmed, 1);

    ScriptedDialogs dialogs;
    // Two answers, used in the order the commands ask: controller 30 for X, then 31 for Y.
    dialogs.ok(std::string("30")).ok(std::string("31"));
    choose(kXY, "Set XY X CC");
    choose(kXY, "Set XY Y CC");
    EXPECT_EQ(getMidiCC(30), 107);
    EXPECT_EQ(getMidiCC(31), 108);
    choose(kXY, "Unlatch XY");
    EXPECT_EQ(getMidiCC(30), 0);
    EXPECT_EQ(getMidiCC(31), 0);

    ScriptedFileChooser files;
    choose(kXY, "Load XY Preset");
    choose(kXY, "Save XY Preset");
    ASSERT_EQ(files.seen.size(), 2u);
    EXPECT_EQ(files.seen[0].title, "Load XY Preset");
    EXPECT_EQ(files.seen[1].title, "Save XY Preset");

    fx->setParameter(95, 0.9f);
    choose(kXY, "Reset All");
    EXPECT_FLOAT_EQ(value(95), fx->defaultValues[95]);
}

TEST_F(SectionMenuTest, XYLatchLinesNameTheHighestBoundController) {
    // Two controllers are bound to X and one to Y. The line for X has to name 21 and not 20, the
    // higher of its two.
    setMidiCC(20, 107);
    setMidiCC(21, 107);
    setMidiCC(5, 108);
    // The text of the line changes with the binding but its command does not: choosing it still
    // arms learning for tag 107.
    chooser.pick("Latch XY X - Currently Latched to CC 21");
    open(kXY);
    EXPECT_EQ(lastShown(),
              xyTexts("Edit Grouping Single <<<", "Edit Grouping Narrow", "Edit Grouping Wide",
                      "Latch XY X - Currently Latched to CC 21", "Latch XY Y - Currently Latched to CC 5"));
    EXPECT_EQ(fx->midiLearnTag, 107);
    EXPECT_EQ(fx->midiLearnArmed, 1);
}

// The grouping lines change the editor's grouping and send nothing; the marked one is a no-op.
TEST_F(SectionMenuTest, XYGroupingIsKeptByTheEditor) {
    TXYDisplay* display = editor()->xyDisplay;
    editor()->xyEditGrouping = 1;
    fx->setParameter(640, 0.3f); // a command would push this into the undo levels
    const float undoBefore = fx->xyUndo[0][640];
    // Without a difference between the saved and the current value, a command pushing its undo
    // level could not be seen and the last check would prove nothing.
    ASSERT_NE(undoBefore, 0.3f);

    // Choosing the line that carries the mark leaves the grouping at 1. The mark is part of the
    // text, so it has to be part of the pick.
    choose(kXY, "Edit Grouping Narrow <<<");
    EXPECT_EQ(lastShown(), xyTexts("Edit Grouping Single", "Edit Grouping Narrow <<<", "Edit Grouping Wide",
                                   "Latch XY X", "Latch XY Y"));
    EXPECT_EQ(editor()->xyEditGrouping, 1);
    choose(kXY, "Edit Grouping Wide");
    EXPECT_EQ(editor()->xyEditGrouping, 2);
    // The editor's field and the display must change together: the field outlives the display, and
    // the display works with its own copy.
    EXPECT_EQ(display->getGrouping(), 2);
    choose(kXY, "Edit Grouping Single");
    EXPECT_EQ(editor()->xyEditGrouping, 0);
    EXPECT_EQ(display->getGrouping(), 0);
    EXPECT_FLOAT_EQ(fx->xyUndo[0][640], undoBefore);
}

TEST_F(SectionMenuTest, ADismissedMenuSendsNothingAndNoKitObjectOutlivesAMenu) {
    // Baselines taken before a menu is opened, so an object or a view that a menu leaves behind
    // shows as a difference at the end.
    const int64_t live = CBaseObject::getLiveObjectCount();
    const int32_t views = frame()->getNbViews();
    const std::vector<float> values = allValues();
    // Copies, not pointers: the engine's undo arrays would otherwise be compared with themselves.
    const std::vector<float> bandUndo(fx->bandUndo, fx->bandUndo + NUM_PARAMETERS);
    const std::vector<float> groupUndo(fx->groupUndo, fx->groupUndo + NUM_PARAMETERS);
    const std::vector<float> modUndo(fx->modUndo, fx->modUndo + NUM_PARAMETERS);
    const std::vector<float> oscUndo(fx->oscUndo, fx->oscUndo + NUM_PARAMETERS);
    const float xyUndo = fx->xyUndo[1][700];
    // Makes the current value differ from the stored XY undo, so that a command run by mistake
    // would leave a trace there. It is put back before the whole set of values is compared.
    fx->setParameter(700, 0.123f);
    for (Menu m : {kBand, kGroup, kMod, kOsc, kXY}) {
        chooser.dismiss();
        open(m, 0);
    }
    fx->setParameter(700, values[700]);
    EXPECT_EQ(allValues(), values);
    EXPECT_EQ(std::vector<float>(fx->bandUndo, fx->bandUndo + NUM_PARAMETERS), bandUndo);
    EXPECT_EQ(std::vector<float>(fx->groupUndo, fx->groupUndo + NUM_PARAMETERS), groupUndo);
    EXPECT_EQ(std::vector<float>(fx->modUndo, fx->modUndo + NUM_PARAMETERS), modUndo);
    EXPECT_EQ(std::vector<float>(fx->oscUndo, fx->oscUndo + NUM_PARAMETERS), oscUndo);
    EXPECT_FLOAT_EQ(fx->xyUndo[1][700], xyUndo);

    // Menus whose entry was chosen must free their objects too, not just dismissed ones; Copy is
    // used because it changes no parameter.
    choose(kBand, "Copy");
    choose(kMod, "Copy", 3);
    choose(kXY, "Copy");
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), live);
    EXPECT_EQ(frame()->getNbViews(), views);
}

TEST_F(SectionMenuTest, TheEditorClosedWhileAMenuIsUp) {
    // Runs a callback while the menu counts as shown and then lets a scripted chooser answer. The
    // editor is thus already closed when the choice comes back, as when a host closes the window
    // under an open menu.
    struct ClosingChooser final : IPopupChooser {
        CPopupResult choose(COptionMenu* menu, const CPoint& where) override {
            whileShown();
            return inner.choose(menu, where);
        }
        CScriptedPopupChooser inner;
        std::function<void()> whileShown;
    } closing;
    // Takes the place of the fixture's chooser until the test ends, which is why the picks go to
    // closing.inner here. The chooser is declared first and so outlives the scope that points to
    // it.
    CPopupChooserScope scope(&closing);
    closing.whileShown = [&] { hostClosesEditor(); };

    showPage(3);
    fx->setModVariables(2, true, 0.5f, 1, 1);
    closing.inner.pick("UnBypass All");
    open(kMod, 2);
    // The command must still reach the engine: the slot was set bypassed and is now off, though no
    // display is left to redraw.
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[2]), 0.0f);

    // The menu just answered has closed the editor, so it has to be opened again before a page can
    // be shown.
    openRouted();
    showPage(1);
    closing.inner.pick("Edit Grouping Wide");
    open(kXY);
    // The grouping is kept by the editor object, so the choice counts even with the XY display
    // already gone.
    EXPECT_EQ(editor()->xyEditGrouping, 2);

    openRouted();
    closing.inner.pick("Set Edit On");
    open(kXY);
    EXPECT_FLOAT_EQ(value(287), 1.0f);
    EXPECT_FALSE(editor()->isOpen());
}

TEST_F(SectionMenuTest, TheHotSpotsOpenTheOscillatorAndXYMenusAtTheClick) {
    showPage(2);
    TMenuButton* osc = editor()->oscMenuButton;
    for (int tag : OSC_COMMANDS_TAGS)
        fx->setParameter(tag, 0.77f);
    chooser.pick("Reset");
    CPoint p = centreOf(osc);
    click(p.x, p.y);
    EXPECT_EQ(lastShown(), OSC);
    // The menu opens 8 pixels to the left of the click and 8 above it, in the frame's coordinates.
    EXPECT_EQ(chooser.shown().back().where, CPoint(p.x - 8, p.y - 8));
    EXPECT_FLOAT_EQ(value(OSC_COMMANDS_TAGS[0]), fx->defaultValues[OSC_COMMANDS_TAGS[0]]);

    showPage(1);
    chooser.pick("Set Edit On");
    // The point is worked out again because the XY button sits on another page at another place.
    p = centreOf(editor()->xyMenuButton);
    click(p.x, p.y);
    EXPECT_FLOAT_EQ(value(287), 1.0f);
}

// The displays open their section's menu on a right-click, for what they show.
TEST_F(SectionMenuTest, TheDisplaysOpenTheirMenusOnARightClick) {
    // With a negative dy the click goes one pixel below the view's top edge, whatever the number;
    // otherwise it goes to the centre. The matrix needs this, since its height decides the slot.
    auto rightClick = [&](CView* view, double dy = 0) {
        const CRect r = view->getViewSize();
        CPoint p = centreOf(view);
        if (dy < 0) p.y = p.y - r.getHeight() / 2 + 1;
        press(p.x, p.y, kRButton);
        release(p.x, p.y, kRButton);
    };
    // The band display showing pan: its menu clears pan.
    setBandVar(1);
    // Lets the display take up the new row before the click, because its menu must act on the row
    // that is on screen.
    tick();
    for (int b = 0; b < 32; ++b) {
        fx->setParameter(bandTag(0, b), 0.9f);
        fx->setParameter(bandTag(1, b), 0.9f);
    }
    chooser.pick("Clear Pan");
    rightClick(editor()->bandDisplay);
    EXPECT_EQ(lastShown(), BAND);
    EXPECT_FLOAT_EQ(value(bandTag(1, 7)), fx->defaultValues[bandTag(1, 7)]);
    // Volume had the same 0.9 as pan, so finding it unchanged shows that the command kept to pan.
    EXPECT_FLOAT_EQ(value(bandTag(0, 7)), 0.9f);

    // The third group display: its group.
    showPage(4);
    chooser.pick("Select All In Group");
    rightClick(editor()->groupDisplays[2]);
    EXPECT_EQ(lastShown(), GROUP);
    EXPECT_FLOAT_EQ(value(GROUP_TAG_START[2] + 5), 1.0f);
    EXPECT_FLOAT_EQ(value(GROUP_TAG_START[0] + 5), fx->defaultValues[GROUP_TAG_START[0] + 5]);

    // The matrix, at its first slot.
    showPage(3);
    // Clears the bypass of the whole matrix first, so the final loop can show that slot 0 alone
    // was changed by the click at the top.
    for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
        fx->setParameter(MOD_BYPASS_TAG[size_t(s)], 0.0f);
    chooser.pick("Bypass Slot");
    rightClick(editor()->modDisplay, -1);
    EXPECT_EQ(lastShown(), MOD);
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[0]), 1.0f);
    for (int s = 1; s < NUM_MATRIX_SLOTS; ++s)
        EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[size_t(s)]), 0.0f) << s;
}

} // namespace
