// The parameter context menu: what it shows for the engine's state, what each choice does to the
// engine, and that it leaves nothing behind, also when the editor closes while it is up.
#include <cmath>
#include <functional>

#include "routing_fixture.h"

using namespace VSTGUI;

namespace {

// A queued answer stands in for the user while a right click travels through the frame into the
// parameter menu, and the checks read the menu that was shown, the engine's parameters and the
// host's calls. The pick has to be queued before the press, because the menu is answered while the
// press is still being handled. One engine, editor and chooser serve a whole test, so later
// choices act on what earlier ones left. The last tests swap in a chooser or a dialog that closes
// the editor in the middle of a choice, and count the live kit objects afterwards.
constexpr int KNOB_TAG = 25;  // a filter frequency: a modulation destination
constexpr int SWITCH_TAG = 3; // a switch without a destination

class ContextMenuTest : public RoutedEditorTest {
  protected:
    // Frees all matrix slots and the eight XY destinations, so the routes a menu lists are just
    // those the test itself makes.
    void SetUp() override {
        RoutedEditorTest::SetUp();
        for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
            fx->setModVariables(s, false, 0.5f, 0, 0);
        for (int k = 0; k < 8; ++k)
            fx->setModDestinationByTag(XY_MOD_DESTINATION_TAG[size_t(k)], 0);
        // Destination 0 stands for "no route" throughout, so a knob that mapped to 0 would make
        // the routing checks meaningless.
        d = fx->getDestinationForTag(KNOB_TAG);
        ASSERT_GT(d, 0);
        // The front side's filter frequency knob and bypass switch.
        dial = editor()->frontKnobs[2];
        button = editor()->frontSwitches[2];
        // The front controls are picked by position; these two checks tie the positions to the
        // tags that the tests read and write.
        ASSERT_EQ(dial->getTag(), KNOB_TAG);
        ASSERT_EQ(button->getTag(), SWITCH_TAG);
    }
    // Right-clicks a control in the frame, answering its menu with a pick queued before.
    void openOn(CControl* control) {
        // The point is taken before the press: the menu runs inside the press and may close the
        // editor, after which the control can't be asked for its position. For the same reason the
        // release is sent only if there is still a frame.
        const CPoint p = centreOf(control);
        press(p.x, p.y, kRButton);
        if (frame()) release(p.x, p.y, kRButton);
    }
    // A single title picks an entry of the menu itself; a longer path goes through a sub-menu, as
    // in "Modulate by XY Y", then "XY Y 2".
    void chooseOn(CControl* control, const std::vector<std::string>& path) {
        if (path.size() == 1)
            chooser.pick(path[0]);
        else
            chooser.pickPath(path);
        openOn(control);
    }
    std::string nameOf(int tag) {
        char text[256] = {};
        fx->getParameterName(tag, text);
        return text;
    }
    std::string displayOf(int tag) {
        char text[256] = {};
        fx->getParameterDisplay(tag, text);
        return text;
    }
    // Puts source before destination, and amount and bypass last, unlike the engine call. The
    // defaults are those of a slot left free by SetUp.
    void route(int slot, int source, int destination, float amount = 0.5f, bool bypass = false) {
        fx->setModVariables(slot, bypass, amount, source, destination);
    }

    // The destination of the knob under test. Tests use d + 1 as a different destination that the
    // menu's commands must leave alone.
    int d = 0;
    // Both controls belong to the editor opened for SetUp. A test that closes it must fetch the
    // control from the new editor instead.
    TKnob* dial = nullptr;
    TOnOff* button = nullptr;
};

// The block that follows the MIDI binding lines for a knob and a switch alike. The 14 entries
// include both separators, and an index in a later test is computed from that size.
const std::vector<std::string> COMMANDS = {"-",
                                           "Set to Default",
                                           "Set to Minimum",
                                           "Set to Maximum",
                                           "Set to Mid",
                                           "Set to Value",
                                           "Set to Random",
                                           "Increase",
                                           "Decrease",
                                           "-",
                                           "Latch to MIDI",
                                           "Unlatch MIDI",
                                           "Set MIDI CC",
                                           "Clear All MIDI"};

TEST_F(ContextMenuTest, AModulatedKnobShowsItsBindingsRoutesAndCommands) {
    // Bound as 74, then 7, but expected as 7, then 74: the menu lists controllers in ascending
    // order, not in the order of binding.
    setMidiCC(74, KNOB_TAG);
    setMidiCC(7, KNOB_TAG);
    route(2, 5, d);
    fx->setModDestinationByTag(296, d); // XY Y3
    fx->setParameter(KNOB_TAG, 0.4f);
    move(300, 200, 0);
    chooser.dismiss();
    // A deliberately wrong start value: the call has to overwrite it with the mouse position,
    // (300, 200).
    CPoint where(1, 1);
    // The same menu is opened twice, by this direct call and by a right click, and both must show
    // the same entries.
    editor()->midiLearnMenu(dial, where);
    EXPECT_EQ(where, CPoint(300, 200));
    openOn(dial);

    ASSERT_EQ(chooser.shown().size(), 2u);
    const CShownMenu& shown = chooser.shown()[1];
    EXPECT_EQ(texts(shown.entries), texts(chooser.shown()[0].entries));
    std::vector<std::string> expected = {"-G" + nameOf(KNOB_TAG), "-G" + displayOf(KNOB_TAG), "-",
                                         "-GMidi CC :7", "-GMidi CC :74"};
    expected.insert(expected.end(), COMMANDS.begin(), COMMANDS.end());
    // Slots are numbered from 1 in the menu, so slot index 2 reads "Slot 3". The ">" marks an
    // entry with a sub-menu and isn't part of its title.
    const std::vector<std::string> modulation = {"-",
                                                 "-GModulated By :",
                                                 "-",
                                                 std::string("-GSlot 3 ") + MOD_SOURCE_STRING[5],
                                                 "-GXY Y 3",
                                                 "-",
                                                 ">Set Modulation Matrix To MIDI Source",
                                                 ">Set Modulation Matrix To Mod Source",
                                                 "-",
                                                 ">Modulate by XY X",
                                                 ">Modulate by XY Y",
                                                 "-",
                                                 "Default Modulations Slot Amount",
                                                 "Bypass Modulations Slot",
                                                 "UnBypass Modulations Slot",
                                                 "Clear Modulation Slot"};
    expected.insert(expected.end(), modulation.begin(), modulation.end());
    EXPECT_EQ(texts(shown.entries), expected);

    // The four sub-menus.
    auto sub = [&](const std::string& title) {
        // Looks up the title without its ">" mark. An absent sub-menu gives an empty list, which
        // fails the comparisons below.
        for (const auto& e : shown.entries)
            if (e.isSubmenu && e.title == title) return texts(e.submenu);
        return std::vector<std::string>{};
    };
    // The source table is split at index 32: entries 1 to 31 here, 32 to the end in the next
    // sub-menu. Source 0 is offered in neither.
    EXPECT_EQ(sub("Set Modulation Matrix To MIDI Source"),
              std::vector<std::string>(MOD_SOURCE_STRING.begin() + 1, MOD_SOURCE_STRING.begin() + 32));
    EXPECT_EQ(sub("Set Modulation Matrix To Mod Source"),
              std::vector<std::string>(MOD_SOURCE_STRING.begin() + 32, MOD_SOURCE_STRING.end()));
    EXPECT_EQ(sub("Modulate by XY X"), (std::vector<std::string>{"XY X 1", "XY X 2", "XY X 3", "XY X 4"}));
    EXPECT_EQ(sub("Modulate by XY Y"), (std::vector<std::string>{"XY Y 1", "XY Y 2", "XY Y 3", "XY Y 4"}));

    // A pop-up of its own at the mouse: 16 by 16 around it, opening at its top edge.
    const CPoint centre = centreOf(dial);
    // Half of the 16 pixels is taken off each coordinate of the mouse: (300 - 8, 200 - 8) = (292,
    // 192).
    EXPECT_EQ(chooser.shown()[0].where, CPoint(292, 192));
    EXPECT_EQ(shown.where, CPoint(centre.x - 8, centre.y - 8));
    EXPECT_EQ(shown.style, 0x110);
    EXPECT_EQ(shown.tag, EDITOR_ONLY_TAG);
}

TEST_F(ContextMenuTest, WithoutBindingsOrRoutesTheMenuIsShorter) {
    openOn(dial);
    std::vector<std::string> shown = lastShown();
    ASSERT_GT(shown.size(), 7u);
    // With no controller bound, one line takes the place of the "Midi CC" lines, so the commands
    // start at index 4.
    EXPECT_EQ(shown[3], "-GNot Latched");
    // No route lines and no separator after "Modulated By :" but the one under it.
    EXPECT_EQ(shown[3 + 1 + COMMANDS.size() + 3], ">Set Modulation Matrix To MIDI Source");

    // A switch without a destination ends after the MIDI commands.
    openOn(button);
    std::vector<std::string> expected = {"-G" + nameOf(SWITCH_TAG), "-G" + displayOf(SWITCH_TAG), "-",
                                         "-GNot Latched"};
    expected.insert(expected.end(), COMMANDS.begin(), COMMANDS.end());
    EXPECT_EQ(lastShown(), expected);
}

TEST_F(ContextMenuTest, OnlyParameterTagsOpenAMenu) {
    // Each tag is tried both ways, by a direct call on a knob and by a right click on a switch,
    // since either could let a bad tag through.
    for (int tag : {0, 2048, EDITOR_ONLY_TAG, ECS_MENU_TAG, -1}) {
        CPoint where;
        editor()->midiLearnMenu(place(knob(2, tag)), where);
        openOn(place(onOff(3, tag)));
    }
    EXPECT_TRUE(chooser.shown().empty());
    CPoint where;
    editor()->midiLearnMenu(nullptr, where);
    EXPECT_TRUE(chooser.shown().empty());
}

TEST_F(ContextMenuTest, ValueCommandsSetTheParameter) {
    struct Case {
        const char* text;
        float expected;
        bool hostTold;
    };
    // The last field tells whether the host hears of the change. The four "Set to" commands here
    // report it once; the two steps of 0.01 change the engine without a report.
    const Case cases[] = {
        {"Set to Default", fx->defaultValues[KNOB_TAG], true},
        {"Set to Minimum", 0.0f, true},
        {"Set to Maximum", 1.0f, true},
        {"Set to Mid", 0.5f, true},
        {"Increase", 0.41f, false},
        {"Decrease", 0.39f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The start value goes in before the host's record is emptied, so the count below covers
        // only the menu's choice.
        fx->setParameter(KNOB_TAG, 0.4f);
        host.calls.clear();
        chooseOn(dial, {c.text});
        EXPECT_NEAR(value(KNOB_TAG), c.expected, 1e-6);
        EXPECT_EQ(automated(KNOB_TAG), c.hostTold ? 1u : 0u);
    }
    for (int i = 0; i < 20; ++i) {
        chooseOn(dial, {"Set to Random"});
        // A random value has to be a whole number of steps of 1/32767. The tolerance absorbs float
        // rounding but lets about one in fifty off-grid values pass, hence twenty draws.
        const double k = double(value(KNOB_TAG)) * 32767.0;
        EXPECT_NEAR(k, std::round(k), 1e-2);
    }

    // "Set to Value" asks in the engine's input box: -6 dB on oscillator volume 30.
    TKnob* level = place(knob(2, 30));
    // The scripted answer must be in place before the command is chosen, because the box opens and
    // is answered within that call.
    ScriptedDialogs dialogs;
    dialogs.ok(std::string("-6"));
    chooseOn(level, {"Set to Value"});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, nameOf(30));
    EXPECT_NEAR(value(30), 0.68f, 1e-6);
}

TEST_F(ContextMenuTest, MidiCommandsBindAndUnbind) {
    chooseOn(dial, {"Latch to MIDI"});
    EXPECT_EQ(fx->midiLearnArmed, 1);
    EXPECT_EQ(fx->midiLearnTag, KNOB_TAG);

    ScriptedDialogs dialogs;
    // The answers are used in order: 20 goes to the knob and 21 to the switch.
    dialogs.ok(std::string("20")).ok(std::string("21"));
    chooseOn(dial, {"Set MIDI CC"});
    chooseOn(button, {"Set MIDI CC"});
    EXPECT_EQ(getMidiCC(20), KNOB_TAG);
    EXPECT_EQ(getMidiCC(21), SWITCH_TAG);

    // Unlatching frees only the controllers of the clicked parameter, so 21 stays with the switch.
    // "Clear All MIDI", chosen on the same knob, removes that one too.
    chooseOn(dial, {"Unlatch MIDI"});
    EXPECT_EQ(getMidiCC(20), 0);
    EXPECT_EQ(getMidiCC(21), SWITCH_TAG);
    chooseOn(dial, {"Clear All MIDI"});
    EXPECT_EQ(getMidiCC(21), 0);
}

TEST_F(ContextMenuTest, AnXYAxisIsRoutedKeepingItsAmountAndBypass) {
    // Axis Y2 owns three tags: amount 102, bypass 303 and destination 295. Both values are set off
    // their usual state so that a reset by the routing would show.
    fx->setParameter(102, 0.3f);
    fx->setParameter(303, 1.0f);
    // Cleared after the direct writes, so the page flag checked below can only come from the
    // menu's choice.
    clearFlags();
    chooseOn(dial, {"Modulate by XY Y", "XY Y 2"});
    EXPECT_EQ(fx->getModDestinationFromTag(295), d);
    EXPECT_FLOAT_EQ(value(102), 0.3f);
    EXPECT_FLOAT_EQ(value(303), 1.0f);
    EXPECT_EQ(editor()->midPageDirty, 1);
    chooseOn(dial, {"Modulate by XY X", "XY X 4"});
    EXPECT_EQ(fx->getModDestinationFromTag(293), d);
}

TEST_F(ContextMenuTest, ASourceFillsTheFirstFreeSlot) {
    // Slots 0 to 3 are taken, which makes index 4 the first free one. Their 0.9 and bypass must
    // not carry over: the new route starts at 0.5, not bypassed.
    for (int s = 0; s < 4; ++s)
        route(s, 2, 40 + s, 0.9f, true);
    chooseOn(dial, {"Set Modulation Matrix To MIDI Source", MOD_SOURCE_STRING[1]});
    EXPECT_EQ(fx->getModSource(4), 1);
    EXPECT_EQ(fx->getModDestination(4), d);
    EXPECT_FLOAT_EQ(value(MOD_AMOUNT_TAG[4]), 0.5f);
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[4]), 0.0f);
    chooseOn(dial, {"Set Modulation Matrix To Mod Source", MOD_SOURCE_STRING[40]});
    // The first choice now occupies slot 4, so the second moves on to slot 5.
    EXPECT_EQ(fx->getModSource(5), 40);

    // Ten slots in use: nothing.
    for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
        route(s, 2, 40 + s);
    // Taken after the slots are filled, so it holds the full matrix. With no free slot the choice
    // must not overwrite a route.
    const std::vector<float> before = allValues();
    chooseOn(dial, {"Set Modulation Matrix To MIDI Source", MOD_SOURCE_STRING[3]});
    EXPECT_EQ(allValues(), before);
}

// The slot commands act on exactly the slots and XY routes that reach the parameter.
TEST_F(ContextMenuTest, SlotCommandsActOnTheRoutesThatReachTheParameter) {
    // Slots 1 and 7 and axis Y3 reach the knob; slot 3 and axis X1 go elsewhere and show whether a
    // command reaches too far. It is run again before each reset, since that command wipes the
    // values the next check starts from.
    auto setUpRoutes = [&] {
        route(1, 4, d, 0.2f, true);
        route(3, 4, d + 1, 0.2f, true);
        route(7, 6, d, 0.9f, false);
        fx->setModDestinationByTag(296, d); // Y3: amount 103, bypass 304
        fx->setParameter(103, 0.1f);
        fx->setParameter(304, 1.0f);
        fx->setModDestinationByTag(290, d + 1); // X1 elsewhere
        fx->setParameter(97, 0.1f);
    };
    // XY tags return to their parameter defaults, while matrix slots return to the fixed 0.5 and
    // 0.
    const float def103 = fx->defaultValues[103], def304 = fx->defaultValues[304];

    setUpRoutes();
    chooseOn(dial, {"Clear Modulation Slot"});
    // Clearing empties the whole slot: source, destination, amount and bypass. An XY axis has no
    // source to clear, so its three tags are reset.
    for (int s : {1, 7}) {
        EXPECT_EQ(fx->getModDestination(s), 0) << s;
        EXPECT_EQ(fx->getModSource(s), 0) << s;
        EXPECT_FLOAT_EQ(value(MOD_AMOUNT_TAG[size_t(s)]), 0.5f) << s;
        EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[size_t(s)]), 0.0f) << s;
    }
    EXPECT_EQ(fx->getModDestination(3), d + 1);
    EXPECT_FLOAT_EQ(value(296), fx->defaultValues[296]);
    EXPECT_FLOAT_EQ(value(103), def103);
    EXPECT_FLOAT_EQ(value(304), def304);
    EXPECT_EQ(fx->getModDestinationFromTag(290), d + 1);
    EXPECT_FLOAT_EQ(value(97), 0.1f);

    setUpRoutes();
    chooseOn(dial, {"Default Modulations Slot Amount"});
    // This command also lifts the bypass: slot 1 goes from 0.2 and bypassed to 0.5 and active, but
    // keeps its destination.
    EXPECT_FLOAT_EQ(value(MOD_AMOUNT_TAG[1]), 0.5f);
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[1]), 0.0f);
    EXPECT_EQ(fx->getModDestination(1), d);
    EXPECT_FLOAT_EQ(value(MOD_AMOUNT_TAG[3]), 0.2f);
    EXPECT_FLOAT_EQ(value(103), def103);
    EXPECT_FLOAT_EQ(value(304), def304);
    EXPECT_EQ(fx->getModDestinationFromTag(296), d);

    setUpRoutes();
    chooseOn(dial, {"UnBypass Modulations Slot"});
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[1]), 0.0f);
    EXPECT_FLOAT_EQ(value(304), 0.0f);
    // Slot 3 was bypassed from the start and leads elsewhere, so it has to stay bypassed.
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[3]), 1.0f);
    // Runs on the state just left, where all three routes are active, so each 1 below is this
    // command's work.
    chooseOn(dial, {"Bypass Modulations Slot"});
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[1]), 1.0f);
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[7]), 1.0f);
    EXPECT_FLOAT_EQ(value(304), 1.0f);
    EXPECT_FLOAT_EQ(value(298), 0.0f);
}

TEST_F(ContextMenuTest, ADismissedMenuChangesNothingAndNoKitObjectOutlivesAMenu) {
    route(2, 5, d);
    // The counts are taken with the editor open and no menu up, so a menu or sub-menu that isn't
    // released shows as a higher number.
    const int64_t live = CBaseObject::getLiveObjectCount();
    const int32_t views = frame()->getNbViews();
    const std::vector<float> before = allValues();
    host.calls.clear();
    chooser.dismiss();
    openOn(dial);
    // A pick that matches no entry has to end like a dismissal, with nothing written.
    chooser.pick("no such entry");
    openOn(dial);
    EXPECT_EQ(allValues(), before);
    EXPECT_EQ(host.count(audioMasterAutomate), 0u);
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), live);

    // A choice inside a sub-menu and one in the main menu are both tried, as each must release the
    // whole tree of menus.
    chooseOn(dial, {"Set Modulation Matrix To Mod Source", MOD_SOURCE_STRING[33]});
    chooseOn(dial, {"Set to Mid"});
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), live);
    EXPECT_EQ(frame()->getNbViews(), views); // no menu left in the frame
}

// The host closes the editor while the menu is up: the choice still reaches the engine, nothing
// is released twice and the control the menu was opened on is not touched afterwards.
class ClosingChooser final : public IPopupChooser {
  public:
    // The callback runs first, then the menu is read for the pick. Closing the editor drops the
    // frame's hold on the menu, so the code that opened it must keep its own reference until this
    // returns.
    CPopupResult choose(COptionMenu* menu, const CPoint& where) override {
        if (whileShown) whileShown();
        return inner.choose(menu, where);
    }
    CScriptedPopupChooser inner;
    std::function<void()> whileShown;
};

TEST_F(ContextMenuTest, TheEditorClosedWhileTheMenuIsUp) {
    hostClosesEditor();
    // Counted with no editor open, so the later checks require that everything an editor and its
    // menu created is gone.
    const int64_t live = CBaseObject::getLiveObjectCount();
    ClosingChooser closing;
    CPopupChooserScope scope(&closing);

    // Closed: the frame lets go of its views, the pop-up among them.
    openRouted();
    closing.inner.pick("Set to Maximum");
    // The editor closes before the pick is returned, so the command has to work from the engine
    // and the tag, not from the knob.
    closing.whileShown = [&] { hostClosesEditor(); };
    openOn(editor()->frontKnobs[2]); // the knob goes with the editor
    EXPECT_FLOAT_EQ(value(KNOB_TAG), 1.0f);
    EXPECT_FALSE(editor()->isOpen());
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), live);

    // Closed and opened again while the menu is up: the new frame is left alone.
    openRouted();
    TKnob* focus = nullptr;
    int32_t views = 0;
    closing.inner.pick("Set to Minimum");
    // Focus and view count are recorded inside the callback, as the new frame exists only from
    // there on. The checks below then tell whether the tail of the old menu call changed that
    // frame.
    closing.whileShown = [&] {
        hostClosesEditor();
        openRouted();
        focus = place(knob(1, 26));
        frame()->setFocusView(focus);
        views = frame()->getNbViews();
    };
    // A frame exists again when the press returns, so the release is sent too, and lands in the
    // new frame.
    openOn(editor()->frontKnobs[2]);
    EXPECT_FLOAT_EQ(value(KNOB_TAG), 0.0f);
    ASSERT_NE(frame(), nullptr);
    EXPECT_EQ(frame()->getFocusView(), focus);
    EXPECT_EQ(frame()->getNbViews(), views);
    hostClosesEditor();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), live);
}

// A command's modal window outlives the editor: the entry still lands, nothing else is touched.
TEST_F(ContextMenuTest, TheEditorClosedWhileACommandAsksForAValue) {
    hostClosesEditor();
    const int64_t live = CBaseObject::getLiveObjectCount();
    openRouted();
    // The box closes the editor before it answers "-6", so the knob placed for this choice is gone
    // by the time the value is written.
    ClosingDialogs dialogs([&] { hostClosesEditor(); }, "-6");
    chooseOn(place(knob(0, 30)), {"Set to Value"});
    // The same result as with the editor left open: the conversion of the entry doesn't depend on
    // the control.
    EXPECT_NEAR(value(30), 0.68f, 1e-6);
    EXPECT_FALSE(editor()->isOpen());
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), live);
}

} // namespace
