// Controls used in the editor reach the engine and the host, and the engine's echo moves the
// controls back; the editor-only controls do their editor work and nothing else.
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "controls/uEditorBarDisplay.h"
#include "framed_editor.h"
#include "routing_fixture.h"
#include "signal_analysis.h"

using namespace VSTGUI;

namespace {

// Follows a control's report from the editor to the engine and the host, and the engine's echo
// back to the controls and the dirty flags. RoutingTest does this in an opened editor, mostly with
// real clicks, so the flags it sees come from the handler and the echo together. RoutingRowsTest
// builds single controls into a RowEditor that the engine does not echo to, which isolates what
// the routing itself marks and calls. In both, the recorded host calls and the flags are cleared
// after the setup and before the action, because setup steps write parameters too. Screens are
// rebuilt on a later tick or by an explicit show call, so page controls are fetched from their
// members after that.
class RoutingTest : public RoutedEditorTest {
  protected:
    void clickOn(CView* view) {
        const CPoint p = centreOf(view);
        click(p.x, p.y);
    }
    // Opens an option menu with a click and takes the entry at an index (separators counted).
    void chooseIndex(CControl* menu, int index) {
        chooser.pickIndex(index);
        clickOn(menu);
    }
    // A dry sine through the engine; the RMS of the left output's second half.
    double renderLevel() {
        const int n = 8192;
        std::vector<float> in = signal_analysis::sine(n, 440.0, 44100.0, 0.5), outL(n), outR(n);
        // The engine reads four input channels, and all four point at the same sine buffer. The
        // two outputs need buffers of their own.
        float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        fx->processReplacing(inputs, outputs, n);
        // Skipping the first 4096 samples keeps the start of the block, where a level may still be
        // settling, out of the measurement.
        return signal_analysis::rms(outL, size_t(n / 2));
    }
};

// The dry volume knob of the front side, dragged up: heard in the output, seen by the host.
TEST_F(RoutingTest, ADraggedKnobIsHeardAndSeenByTheHost) {
    TKnob* dry = editor()->frontKnobs[0];
    ASSERT_NE(dry, nullptr);
    ASSERT_EQ(dry->getTag(), 1);
    fx->setParameter(1, 0.0f); // dry volume off
    // The wet path is silenced as well, so whatever is measured later comes from the dry knob
    // alone.
    fx->setParameter(2, 0.0f); // wet volume off
    // The knob was not touched; it stands at 0 because setParameter echoed the value to it. The
    // drag below counts from this position.
    EXPECT_FLOAT_EQ(dry->getValue(), 0.0f);
    EXPECT_LT(renderLevel(), 1e-4);
    host.calls.clear();

    const CPoint p = centreOf(dry);
    press(p.x, p.y);
    // The drag is split into two moves of 67 pixels, 0.335 each, so that the number of host
    // notifications can be told from the number of gestures.
    move(p.x, p.y - 67);
    move(p.x, p.y - 134); // 134 steps of 1/200: 0.67, about 0 dB
    release(p.x, p.y - 134);
    // Copied before the checks go on to render audio, so the list holds the calls of the drag and
    // nothing later.
    const std::vector<RecordingHost::Call> gesture = host.calls;

    EXPECT_NEAR(value(1), 0.67f, 1e-4);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, so this expects the input
    // back at about its own level.
    EXPECT_NEAR(renderLevel(), 0.5 / std::sqrt(2.0), 0.05);
    ASSERT_GE(gesture.size(), 4u);
    EXPECT_EQ(gesture.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(gesture.front().index, 1);
    EXPECT_EQ(gesture.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(gesture.back().index, 1);
    // One notification for each of the two moves; the press and the release add a begin and an end
    // but no value.
    EXPECT_EQ(automated(1), 2u);
    EXPECT_FLOAT_EQ(host.callsOf(audioMasterAutomate).back().opt, value(1));
}

TEST_F(RoutingTest, AMovedKnobSetsItsParameterTellsTheHostAndMovesEveryControlOfItsTag) {
    TKnob* front = editor()->frontKnobs[2];
    ASSERT_EQ(front->getTag(), 25);
    TKnob* twin = place(knob(0, 25));
    TKnob* other = place(knob(1, 26));
    // Being in the frame is not enough to receive the echo: the registry is what finds a control
    // by its tag. The twin shares tag 25, while the other has tag 26 and shows that the echo stays
    // with its own tag.
    registerControl(twin);
    registerControl(other);
    const float otherBefore = other->getValue();
    // Cleared so that the dirty mark found afterwards can only come from the echo and not from
    // placing the control.
    twin->setDirty(false);
    host.calls.clear();

    report(front, 0.3f);

    EXPECT_FLOAT_EQ(value(25), 0.3f);
    const auto automate = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automate.size(), 1u);
    EXPECT_EQ(automate[0].index, 25);
    EXPECT_FLOAT_EQ(automate[0].opt, 0.3f);
    EXPECT_FLOAT_EQ(twin->getValue(), 0.3f);
    EXPECT_TRUE(twin->isDirty());
    EXPECT_FLOAT_EQ(other->getValue(), otherBefore);
    EXPECT_TRUE(fx->getEditChanged());
}

TEST_F(RoutingTest, EditorOnlyControlsAndReleasedButtonsSendNothing) {
    uEditor* e = editor();
    CKickButton* plain = place(kick(0));
    // Tag 36 belongs to octave pair 0 and tag 280 to the record buttons. Known values away from
    // what a press would store show that a release writes nothing.
    fx->setParameterAutomated(36, 0.25f);
    fx->setParameter(280, 0.0f);
    clearFlags();
    host.calls.clear();
    const int pageBefore = e->midPage;

    for (CControl* c :
         std::initializer_list<CControl*>{plain, e->octaveUpButtons[0], e->octaveDownButtons[3],
                                          e->goToOriginalButton, e->goToEditedButton, e->helpButton,
                                          e->showBackButton, e->pageButtons[2], e->xyRecordButtons[2]}) {
        ASSERT_NE(c, nullptr);
        report(c, 0.0f);
    }
    // A press this time: with an editor-only tag and no member of its own, the button belongs to
    // no handler and no parameter.
    report(plain, 1.0f);
    report(e->showManagerButton, 1.0f);

    EXPECT_TRUE(host.calls.empty());
    EXPECT_FLOAT_EQ(value(36), 0.25f);
    EXPECT_FLOAT_EQ(value(280), 0.0f);
    EXPECT_EQ(e->midPage, pageBefore);
    EXPECT_EQ(e->midPageDirty, 0);
    EXPECT_EQ(e->vocScreenDirty, 0);
}

// The octave pairs step their tag by 12 of 72 steps, truncating and clamping.
TEST_F(RoutingTest, OctaveButtonsStepTheirTagAndTellTheHost) {
    struct Case {
        int pair;
        bool up;
        float before;
        // The step count is truncated, moved by 12, given 0.1 and divided by 72: 0.5 is step 36,
        // so up gives 48.1 / 72 and down 24.1 / 72. The 0.1 keeps a later truncation on the same
        // step. The clamp comes last: 0.1 is step 7, minus 12 is -5, and the result is exactly 0,
        // not 0.1 / 72.
        float after;
        int mode; // the vocoder mode that shows the pair (-1: the oscillator page)
    };
    const Case cases[] = {
        {0, true, 0.5f, 48.1f / 72.0f, -1}, // tag 36
        {1, false, 0.5f, 24.1f / 72.0f, 4}, // tag 15
        {2, true, 0.4f, 40.1f / 72.0f, 4},  // tag 17: int(28.8) = 28
        {3, true, 1.0f, 1.0f, 5},           // tag 15, top
        {4, false, 0.1f, 0.0f, 5},          // tag 22, bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        // The pair has to be on screen before it can be clicked, and its buttons are built by the
        // page or the mode that shows it. The start value is written after that.
        if (c.mode < 0)
            showPage(2);
        else
            showMode(c.mode);
        const int tag = OCTAVE_TAGS[size_t(c.pair)];
        fx->setParameter(tag, c.before);
        clearFlags();
        host.calls.clear();
        clickOn(c.up ? editor()->octaveUpButtons[c.pair] : editor()->octaveDownButtons[c.pair]);
        EXPECT_NEAR(value(tag), c.after, 1e-6);
        EXPECT_EQ(automated(tag), 1u);
        // Both screens are marked whichever of them shows the pair.
        EXPECT_EQ(editor()->vocScreenDirty, 1);
        EXPECT_EQ(editor()->midPageDirty, 1);
    }
}

TEST_F(RoutingTest, PageAndRecordModeButtonsWhenPressed) {
    clearFlags();
    clickOn(editor()->pageButtons[4]);
    EXPECT_EQ(editor()->midPage, 4);
    EXPECT_EQ(editor()->midPageDirty, 1);

    // Live, Record and Replay go to tag 280 without telling the host; the setter clamps 1.05. The
    // page is rebuilt after each, so the button shown on is the stored mode's.
    fx->setParameter(280, 0.0f);
    showPage(1);
    // Button n sends n * 0.5 + 0.05: 0.05, 0.55 and 1.05. The order 1, 2, 0 makes every press
    // change the stored mode.
    const std::pair<int, float> presses[] = {{1, 0.55f}, {2, 1.0f}, {0, 0.05f}};
    for (const auto& [button, stored] : presses) {
        SCOPED_TRACE(button);
        host.calls.clear();
        clearFlags();
        clickOn(editor()->xyRecordButtons[button]);
        EXPECT_FLOAT_EQ(value(280), stored);
        EXPECT_EQ(editor()->midPageDirty, 1);
        EXPECT_EQ(host.count(audioMasterAutomate), 0u);
        // Carries out the rebuild that the press asked for. The next round reads xyRecordButtons
        // again instead of keeping a pointer across the rebuild.
        tick();
    }
}

TEST_F(RoutingTest, GoToButtonsRestoreTheOriginalAndTheEditedProgram) {
    const float loaded = value(1);
    // Made through the automated setter so that it counts as an edit: it sets the edited program
    // apart from the loaded one.
    fx->setParameterAutomated(1, 0.9f);
    host.calls.clear();

    clickOn(editor()->goToOriginalButton);
    EXPECT_FLOAT_EQ(value(1), loaded);
    EXPECT_FLOAT_EQ(editor()->frontKnobs[0]->getValue(), loaded);
    EXPECT_FALSE(fx->getEditChanged());
    EXPECT_TRUE(frame()->isDirty());
    // Returning to 0.9 shows that going to the original leaves the edited values stored, so the
    // user can switch between the two.
    clickOn(editor()->goToEditedButton);
    EXPECT_FLOAT_EQ(value(1), 0.9f);
    EXPECT_FLOAT_EQ(editor()->frontKnobs[0]->getValue(), 0.9f);
    EXPECT_EQ(host.count(audioMasterAutomate), 0u);
}

TEST_F(RoutingTest, ControllerAssignmentMenuRunsItsThreeCommands) {
    TOptionMenu* ecs = editor()->ecsMenu;
    ScriptedFileChooser files;
    setMidiCC(7, 25);
    // Brings the engine's own controller map in line with the stored assignment, so both places
    // hold something for the clear command to remove.
    fx->setAllMidiControls();

    chooseIndex(ecs, 0);
    chooseIndex(ecs, 1);
    ASSERT_EQ(files.seen.size(), 2u);
    EXPECT_EQ(files.seen[0].title, "ECS Load");
    EXPECT_EQ(files.seen[1].title, "ECS Save");
    // Opening the load and save dialogs has left the assignment of controller 7 to tag 25 as it
    // was.
    EXPECT_EQ(getMidiCC(7), 25);

    // A text that is no command does nothing.
    ecs->addEntry("Other");
    chooser.pick("Other");
    clickOn(ecs);
    EXPECT_EQ(files.seen.size(), 2u);
    EXPECT_EQ(getMidiCC(7), 25);

    chooser.pick("Clear MIDI");
    clickOn(ecs);
    EXPECT_EQ(getMidiCC(7), 0);
    // Clearing must reach both the stored assignment and the map in the engine; either one left
    // behind would keep the controller working in part.
    EXPECT_EQ(fx->midiControllerMap[7], 0);
}

// An option menu sends its entry through its tag's scale; the host is told and the echo re-selects
// the entry and marks the screens that show it.
TEST_F(RoutingTest, OptionMenusSendTheirEntryAndMarkTheirScreens) {
    uEditor* e = editor();
    struct Row {
        TViewRef<TOptionMenu> uEditor::*member;
        int tag;
        // The scale is set per tag and is not the number of entries: tag 270 has 3 entries on a
        // scale of 9.99, tag 283 has 31 on a scale of 30.
        float scale;
        int count;
        int pick;
        int page, mode; // what shows the menu: a middle page, a vocoder mode, or the front (-1, -1)
        // The flags expected from handler and echo together. Tag 272 appears with three different
        // menus and marks the same screens for each, since the echo goes by tag.
        bool voc, mid, band, keyboard;
    };
    const Row rows[] = {
        {&uEditor::pitchBendUpMenu, 340, 15.99f, 16, 3, -1, -1, 0, 0, 0, 0},
        {&uEditor::pitchBendDownMenu, 341, 15.99f, 16, 15, -1, -1, 0, 0, 0, 0},
        {&uEditor::keyboardOctaveMenu, 343, 8.99f, 9, 6, -1, -1, 0, 0, 0, 1},
        {&uEditor::vocoderModeMenu, 259, 9.99f, 7, 3, -1, -1, 1, 1, 1, 0},
        {&uEditor::bandVarMenu, 261, 3.99f, 4, 2, -1, -1, 1, 1, 1, 0},
        {&uEditor::xyPlayModeMenu, 282, 3.0f, 4, 1, 1, -1, 0, 1, 0, 0},
        {&uEditor::xyLoopMenu, 281, 2.0f, 3, 2, 1, -1, 0, 1, 0, 0},
        {&uEditor::xySyncMenu, 283, 30.0f, 31, 30, 1, -1, 0, 1, 0, 0},
        {&uEditor::xyTimeQuantMenu, 285, 30.0f, 31, 7, 1, -1, 0, 1, 0, 0},
        {&uEditor::xyPointQuantMenu, 284, 6.0f, 7, 5, 1, -1, 0, 1, 0, 0},
        {&uEditor::xySpaceQuantMenu, 286, 4.0f, 5, 4, 1, -1, 0, 1, 0, 0},
        {&uEditor::playModeMenu, 270, 9.99f, 3, 2, 2, -1, 0, 1, 0, 0},
        {&uEditor::portamentoMenu, 271, 5.99f, 5, 4, 2, -1, 0, 1, 0, 0},
        {&uEditor::oscChordMenu, 272, 19.99f, 11, 10, 2, -1, 1, 1, 0, 0},
        {&uEditor::followerSourceMenu, 309, 9.99f, 6, 5, 3, -1, 0, 1, 0, 0},
        {&uEditor::tunedNoiseChordMenu, 272, 19.99f, 11, 4, -1, 4, 1, 1, 0, 0},
        {&uEditor::tunedCombChordMenu, 272, 19.99f, 11, 1, -1, 5, 1, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        // Starts each row from the same mode, so that neither the last row's screen nor its mode
        // carries over and the row for the mode menu itself is a real change.
        fx->setParameter(TAG_VOCODER_MODE, 0.0f);
        if (row.page >= 0) showPage(row.page);
        if (row.mode >= 0) showMode(row.mode);
        // Read after the page or mode has been shown, because showing it builds the menu into this
        // member.
        TOptionMenu* m = e->*row.member;
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->getTag(), row.tag);
        EXPECT_FLOAT_EQ(e->menuMax[row.tag], row.scale);
        EXPECT_EQ(e->menuCount[row.tag], row.count);
        clearFlags();
        host.calls.clear();
        chooseIndex(m, row.pick);
        // The half step puts the value in the middle of its entry: pick 3 on 15.99 sends 3.5 /
        // 15.99, and multiplying back gives 3.5, truncated to 3. On whole-number scales the last
        // entry passes the end: pick 30 on 30 gives 30.5 / 30, limited to 1.
        EXPECT_FLOAT_EQ(value(row.tag), std::min(1.0f, (float(row.pick) + 0.5f) / row.scale));
        EXPECT_EQ(automated(row.tag), 1u);
        EXPECT_EQ(m->getCurrentIndex(), row.pick);
        EXPECT_EQ(e->vocScreenDirty, row.voc);
        EXPECT_EQ(e->midPageDirty, row.mid);
        EXPECT_EQ(e->bandDisplayDirty, row.band);
        EXPECT_EQ(e->keyboardDirty, row.keyboard);
    }
}

TEST_F(RoutingTest, AChosenBandCountFirstResetsTheBandTable) {
    // Fills all 128 values with one that is unlikely to be a default, so that a value the reset
    // skips shows up by its tag.
    for (int t = 350; t <= 477; ++t)
        fx->setParameter(t, 0.123f);
    host.calls.clear();
    clearFlags();
    chooseIndex(editor()->bandCountMenu, 5);
    for (int t = 350; t <= 477; ++t)
        ASSERT_FLOAT_EQ(value(t), fx->defaultValues[t]) << t;
    EXPECT_FLOAT_EQ(value(260), 5.5f / 9.99f);
    // Entry 5 stands for 24 bands: the parameter holds the position in the menu, and the engine
    // turns it into a count.
    EXPECT_EQ(fx->getNumberOfVocoderBands(), 24);
    EXPECT_EQ(host.count(audioMasterAutomate), 1u); // the count only: the reset is no edit of the host's
    EXPECT_EQ(editor()->bandDisplayDirty, 1);
}

// The source and XY destination menus keep their entries in sub-menus and send by the chosen name.
TEST_F(RoutingTest, SourceAndDestinationMenusSendTheNameChosenInASubMenu) {
    uEditor* e = editor();
    const std::pair<TMenuViews<TOptionMenu, 2>*, int> sources[] = {
        {&e->xySpeedSourceMenu, 288}, {&e->ampLfoSourceMenu, 276}, {&e->pitchLfoSourceMenu, 279}};
    for (const auto& [members, tag] : sources) {
        SCOPED_TRACE(tag);
        showPage(tag == 288 ? 1 : 2);
        // Index 0 is the main menu, 1 its MIDI sub-menu and 2 its modulation sub-menu. The titles
        // are read from the entries below so that the path does not depend on their wording.
        TOptionMenu* main = (*members)[0];
        ASSERT_NE(main, nullptr);
        const std::string midiTitle = main->getEntry(1)->getTitle();
        const std::string modTitle = main->getEntry(2)->getTitle();
        clearFlags();
        chooser.pickPath({modTitle, MOD_SOURCE_STRING[40]});
        clickOn(main);
        // 40 is the position in the whole source list, not in the sub-menu: the name is looked up
        // there, and its index goes out over a scale of 99.99.
        EXPECT_FLOAT_EQ(value(tag), 40.5f / 99.99f);
        EXPECT_EQ(fx->getModSourceFromTag(tag), 40);
        EXPECT_EQ(e->midPageDirty, 1);
        chooser.pickPath({midiTitle, MOD_SOURCE_STRING[2]});
        clickOn(main);
        EXPECT_EQ(fx->getModSourceFromTag(tag), 2);
        // "None" sits in the main menu itself, so one pick is enough, and the main menu has to
        // handle a choice as well as its sub-menus.
        chooser.pick(MOD_SOURCE_STRING[0]);
        clickOn(main);
        EXPECT_EQ(fx->getModSourceFromTag(tag), 0);

        // A name that is no source writes nothing.
        (*members)[2]->addEntry("Not a source");
        host.calls.clear();
        chooser.pickPath({modTitle, "Not a source"});
        clickOn(main);
        EXPECT_EQ(fx->getModSourceFromTag(tag), 0);
        EXPECT_EQ(host.count(audioMasterAutomate), 0u);
    }

    // XY destination menu 6 (tag 296) with its nine destination groups.
    showPage(1);
    TOptionMenu* main = e->xyDestinationMenus[6];
    ASSERT_EQ(main->getTag(), 296);
    clearFlags();
    chooser.pickPath({main->getEntry(8)->getTitle(), MOD_DESTINATION_STRING[100]});
    clickOn(main);
    EXPECT_EQ(fx->getModDestinationFromTag(296), 100);
    EXPECT_FLOAT_EQ(value(296), 100.5f / 199.99f);
    EXPECT_EQ(e->midPageDirty, 1);
    chooser.pickPath({main->getEntry(1)->getTitle(), MOD_DESTINATION_STRING[1]});
    clickOn(main);
    EXPECT_EQ(fx->getModDestinationFromTag(296), 1);
    // The neighbouring tag is untouched, which shows that the slot of the menu decides the tag
    // that is written.
    EXPECT_EQ(fx->getModDestinationFromTag(295), 0);
}

TEST_F(RoutingTest, SettingsSwitchesAreStoredAndFollowed) {
    uEditor* e = editor();
    const std::pair<TViewRef<TOnOff> uEditor::*, const char*> switches[] = {
        {&uEditor::keyboardSwitch, "Key"},
        {&uEditor::midiPresetSwitch, "MidiPreset"},
        {&uEditor::midiBankSwitch, "MidiBank"},
        {&uEditor::captureSwitch, "Capture"}};
    int i = 0;
    for (const auto& [member, key] : switches) {
        SCOPED_TRACE(key);
        // Uses the switch the editor has built, or builds one into the same member. The counter
        // moves on only when one is built, so such switches do not share a place.
        TOnOff* s = ensure(e->*member, [&] { return onOff(i++, EDITOR_ONLY_TAG); });
        char text[16] = {};
        // Off first, then on, so both texts are seen being written whatever the preference held
        // before.
        report(s, 0.0f);
        loadStringFromPrefs(key, text, sizeof(text));
        EXPECT_STREQ(text, "N");
        report(s, 1.0f);
        loadStringFromPrefs(key, text, sizeof(text));
        EXPECT_STREQ(text, "Y");
    }

    report(e->keyboardSwitch, 0.0f);
    EXPECT_EQ(e->computerKeyboardOn, 0);
    report(e->keyboardSwitch, 1.0f);
    EXPECT_EQ(e->computerKeyboardOn, 1);

    // Switching capture takes a fresh capture of every value.
    fx->setParameter(25, 0.42f);
    // A stale value and a raised flag are planted. Turning the switch off must replace them with
    // the live 0.42 and a lowered flag, without telling the host.
    fx->midiCaptureValues[25] = -1.0f;
    fx->midiCaptureFlags[25] = 1;
    host.calls.clear();
    report(e->captureSwitch, 0.0f);
    EXPECT_FLOAT_EQ(fx->midiCaptureValues[25], 0.42f);
    EXPECT_EQ(fx->midiCaptureFlags[25], 0);
    EXPECT_EQ(host.count(audioMasterAutomate), 0u);
}

TEST_F(RoutingTest, MidiChannelAndBarResponseMenusStoreShowAndApply) {
    std::vector<std::string> channels(MIDI_CHANNEL_STRING.begin(), MIDI_CHANNEL_STRING.end());
    TOptionMenu* channel =
        ensure(editor()->midiChannelMenu, [&] { return menu(0, EDITOR_ONLY_TAG, -1.f, channels); });
    TOptionMenu* bars = ensure(editor()->barRespondMenu, [&] {
        return menu(1, EDITOR_ONLY_TAG, -1.f, {"Fast", "Mid", "Slow"});
    });

    report(channel, 5.0f);
    EXPECT_EQ(loadIntFromPrefs("Midi Channel"), 5);
    EXPECT_EQ(channel->getString(), "CH 05");
    // The engine counts channels from 0 and the menu from 1, with "Omni" in front: entry 5 is
    // channel 4, and entry 0 becomes -1 for all channels. The preference keeps the menu's entry
    // number.
    EXPECT_EQ(fx->midiChannel, 4);
    report(channel, 0.0f);
    EXPECT_EQ(loadIntFromPrefs("Midi Channel"), 0);
    EXPECT_EQ(channel->getString(), "Omni");
    EXPECT_EQ(fx->midiChannel, -1);

    report(bars, 2.0f);
    EXPECT_EQ(loadIntFromPrefs("Bar Respond"), 2);
    EXPECT_EQ(bars->getString(), "Slow");
    // Unlike the channel, the response goes to the engine as the entry number itself, with no
    // offset.
    EXPECT_EQ(fx->barRespond, 2);
}

// "A4" typed in: a number in 10..10000 is stored and applied; anything else, Cancel included, 440.
TEST_F(RoutingTest, A4EntryStoresAndAppliesTheFrequency) {
    TTextButton* a4 = ensure(editor()->a4Button, [&] { return textButton(0, "440hz"); });
    struct Case {
        bool ok;
        const char* typed;
        int stored;
    };
    // The limits 10 and 10000 are accepted and 9 is not. Leading blanks and text after the number
    // are allowed, so "  432hz" gives 432, while "-440" is out of range and the 20-digit number
    // must fall back to 440 rather than wrap.
    const Case cases[] = {
        {true, "442", 442},
        {true, "9", 440},
        {true, "abc", 440},
        {false, "", 440},
        {true, "10", 10},
        {true, "10000", 10000},
        {true, "99999999999999999999", 440},
        {true, "  432hz", 432},
        {true, "-440", 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Neither a default nor one of the expected results: finding 440 afterwards proves that it
        // was written, also on Cancel.
        saveIntToPrefs("A4", 1234);
        ScriptedDialogs dialogs;
        if (c.ok)
            dialogs.ok(std::string(c.typed));
        else
            dialogs.cancel();
        report(a4, 1.0f);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, "A4 Tuning");
        EXPECT_EQ(dialogs.shown[0].title, "HZ");
        // The prompt starts from 440 although 1234 is stored, so it does not show the current
        // setting.
        EXPECT_EQ(dialogs.shown[0].initialText, "440");
        EXPECT_EQ(loadIntFromPrefs("A4"), c.stored);
        EXPECT_EQ(a4->getString(), std::to_string(c.stored) + "hz");
        // The engine keeps the tuning as a ratio to 440: 442 gives about 1.0045, and 440 gives
        // exactly 1.
        EXPECT_FLOAT_EQ(fx->a4Ratio, float(c.stored) / 440.0f);
    }
    // Released, the button asks nothing.
    ScriptedDialogs dialogs;
    report(a4, 0.0f);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RoutingTest, TheEditorClosedWhileTheA4EntryIsUp) {
    TTextButton* a4 = ensure(editor()->a4Button, [&] { return textButton(0, "440hz"); });
    ClosingDialogs dialogs([&] { hostClosesEditor(); }, "415");
    // The editor and its views are gone when the dialog returns, so the handler must not touch the
    // button or the readouts any more. The typed frequency still has to reach the preferences and
    // the engine. The local pointer a4 is not to be used after this line either.
    report(a4, 1.0f); // the button goes with the editor
    EXPECT_EQ(loadIntFromPrefs("A4"), 415);
    EXPECT_FLOAT_EQ(fx->a4Ratio, 415.0f / 440.0f);
    EXPECT_FALSE(editor()->isOpen());
}

TEST_F(RoutingTest, TuningButtonsResetLoadAndShowTheTuningName) {
    CKickButton* reset = ensure(editor()->resetTuningButton, [&] { return kick(0); });
    TTextButton* name = ensure(editor()->tuningButton, [&] { return textButton(1, "?"); });
    fx->setStringFromParam("Just", TAG_TUNING_NAME, TUNING_NAME_LENGTH, false);
    for (int i = 0; i < TUNING_NAME_LENGTH; ++i)
        fx->setParameter(TAG_TUNING_NAME + i, fx->getProgramRecord().values[TAG_TUNING_NAME + i]);
    fx->setParameter(TAG_TUNING_ON, 1.0f);

    // Released, the reset button only shows the name.
    report(reset, 0.0f);
    EXPECT_EQ(name->getString(), "Just");
    report(reset, 1.0f);
    EXPECT_FLOAT_EQ(value(TAG_TUNING_ON), 0.0f);
    EXPECT_EQ(name->getString(), "Default Tuning");

    ScriptedFileChooser files;
    files.cancel();
    // A placeholder, so that "Default Tuning" afterwards proves that the name was written again
    // even though the file dialog was cancelled.
    name->setString("?");
    report(name, 1.0f);
    ASSERT_EQ(files.seen.size(), 1u);
    EXPECT_EQ(files.seen[0].title, "Tuning Files");
    EXPECT_EQ(name->getString(), "Default Tuning");
}

TEST_F(RoutingTest, KeyboardHookTakesTheArrowAndPageKeysOnlyWhileSwitchedOn) {
    // Sends a key through the frame and returns its answer: 1 means the editor took the key, -1
    // leaves it to the host.
    auto key = [&](uint8_t virt, int32_t character = 0) {
        CKeyCode code;
        code.virt = virt;
        code.character = character;
        return frame()->onKeyDown(code);
    };
    editor()->computerKeyboardOn = 1;
    EXPECT_EQ(key(kVKeyUp), 1);
    EXPECT_EQ(key(kVKeyDown), 1);
    EXPECT_EQ(key(kVKeyPageUp), 1);
    EXPECT_EQ(key(kVKeyPageDown), 1);
    // The left arrow and letters are passed on even while the switch is on; only the four keys
    // above are taken.
    EXPECT_EQ(key(kVKeyLeft), -1);
    EXPECT_EQ(key(0, 'a'), -1);
    CKeyCode up;
    up.virt = kVKeyUp;
    EXPECT_EQ(frame()->onKeyUp(up), -1);

    editor()->computerKeyboardOn = 0;
    for (uint8_t virt : {kVKeyUp, kVKeyDown, kVKeyPageUp, kVKeyPageDown, kVKeyLeft})
        EXPECT_EQ(key(virt), -1);
}

// Over the band display the readouts show the band under the mouse in the row the display shows.
TEST_F(RoutingTest, TheBandReadoutFollowsTheBandUnderTheMouse) {
    uEditor* e = editor();
    // 1.1 / 3.99 is read back as 1.1 and truncated to row 1.
    fx->setParameter(TAG_BAND_VAR, 1.1f / 3.99f); // pan
    const CRect r = e->bandDisplay->getViewSize();
    const double x = r.left + 2, y = (r.top + r.bottom) / 2; // the first band
    // The table holds 32 tags per row, so row 1, band 0 is at index 32.
    const int tag = BAND_VAR_TAG[32 + 0];
    fx->setParameter(tag, 0.2f);
    char name[256] = {}, display[256] = {};
    fx->getParameterName(tag, name);
    fx->getParameterDisplay(tag, display);

    // No button is held: moving over the display is enough. The readouts are written by the tick
    // that follows, not by the move.
    move(x, y, 0);
    tick();
    EXPECT_EQ(e->nameReadout->getString(), name);
    EXPECT_EQ(e->valueReadout->getString(), display);
    EXPECT_EQ(e->lastHoverText, std::string(name) + display);

    // The same band and value again: the readouts are not rewritten.
    e->nameReadout->setString("unchanged");
    tick();
    EXPECT_EQ(e->nameReadout->getString(), "unchanged");
    // A new value is.
    fx->setParameter(tag, 0.9f);
    fx->getParameterDisplay(tag, display);
    tick();
    EXPECT_EQ(e->nameReadout->getString(), name);
    EXPECT_EQ(e->valueReadout->getString(), display);
}

// --- The routing rows ---------------------------------------------------------------------------

// A second editor over the engine in a frame of its own, which records the preset and folder steps
// its rows ask for. The engine's own editor stays closed, so no echo marks this one's screens.
class RowEditor : public FramedEditor {
  public:
    using FramedEditor::FramedEditor;
    // Records the request instead of carrying it out, so no program is loaded and the engine
    // values stay as the case left them.
    void changePresetDelta(int delta) override { steps.push_back("preset " + std::to_string(delta)); }
    void changeFolderDelta(int delta) override { steps.push_back("folder " + std::to_string(delta)); }
    void selectPreset(int subMenu, int index) override {
        steps.push_back("select " + std::to_string(subMenu) + " " + std::to_string(index));
    }
    std::vector<std::string> steps;
};

// Drives one control at a time by setting its value and calling valueChanged, with no clicks. The
// box is the same for all controls, since their place plays no part.
class RoutingRowsTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ed = std::make_unique<RowEditor>(fx.get());
        ed->attach();
    }
    void TearDown() override {
        // The editor goes first: it still links to the controls in owned, which are released only
        // after it has let go of them.
        ed.reset(); // its handles release the controls built into its members
        for (CView* v : owned)
            v->forget();
        EditorTest::TearDown();
    }

    static CRect box() { return CRect(0, 0, 40, 20); }
    CKickButton* kick(int tag = EDITOR_ONLY_TAG) { return new CKickButton(box(), ed.get(), tag, nullptr); }
    TRadioButton* radio(int tag = EDITOR_ONLY_TAG) {
        auto* r = new TRadioButton(box(), ed.get(), nullptr);
        r->setTag(tag);
        return r;
    }
    TOptionMenu* menu(int tag, float scale, int count) {
        auto* m = new TOptionMenu(box(), ed.get(), tag, nullptr, nullptr, 0x100, 0, true, false);
        for (int i = 0; i < count; ++i)
            m->addEntry("Entry " + std::to_string(i));
        // Enters the scale and the count that the handler needs to turn an entry index into a
        // parameter value.
        ed->menuMax[tag] = scale;
        ed->menuCount[tag] = count;
        return m;
    }
    // Reports a value (an option menu's entry index) as the control does when the user moves it.
    static void report(CControl* control, float value) {
        control->setValue(value);
        control->valueChanged();
    }
    size_t automated(int tag) const {
        size_t n = 0;
        for (const auto& c : host.callsOf(audioMasterAutomate))
            n += c.index == tag;
        return n;
    }
    // The screens a report marked, as "voc mid band keyboard" flags.
    std::string marks() const {
        return std::string(ed->vocScreenDirty ? "v" : "-") + (ed->midPageDirty ? "m" : "-") +
               (ed->bandDisplayDirty ? "b" : "-") + (ed->keyboardDirty ? "k" : "-");
    }
    void clear() {
        ed->vocScreenDirty = ed->midPageDirty = ed->bandDisplayDirty = ed->keyboardDirty = 0;
        ed->steps.clear();
        host.calls.clear();
    }

    std::unique_ptr<RowEditor> ed;
    std::vector<CView*> owned; // sub-menus the editor only links to
};

// Each row takes the reports of its own controls, tells them apart by their slot, and hands them to
// its handler; a control of no row is a parameter.
TEST_F(RoutingRowsTest, EachRowHandsItsControlsToItsHandlerBySlot) {
    const float VOCODER_MODE_SCALE = 9.99f, CHORD_SCALE = 19.99f;
    struct Case {
        const char* row;
        // Called inside the loop, after the earlier cases have run, so a case can also prepare
        // parameters here. What that marks or sends is cleared before the report.
        std::function<CControl*()> build; // builds the control into its member
        float value;
        std::vector<std::string> steps; // the recorded preset and folder steps
        // What the row itself marks, without the echo. The vocoder mode menu gives "v" here, while
        // in the open editor the page and the band display are marked as well.
        std::string marks;
        std::function<void()> expect; // the handler's work on the engine and the preferences
    };
    const auto none = [] {};
    const Case cases[] = {
        {"preset sub-menu 6",
         [&] {
             TOptionMenu* sub = menu(EDITOR_ONLY_TAG, 1.f, 4);
             // The editor's sub-menu member is a link without ownership, so the fixture keeps the
             // menu to release it in TearDown.
             owned.push_back(sub);
             ed->presetSubMenus[6] = sub;
             return sub;
         },
         2,
         {"select 6 2"},
         "----",
         none},
        {"previous preset",
         [&]() -> CControl* { return ed->prevPresetButton = kick(); },
         1,
         {"preset -1"},
         "----",
         none},
        {"next preset, released",
         [&]() -> CControl* { return ed->nextPresetButton = kick(); },
         0,
         {},
         "----",
         none},
        {"next folder",
         [&]() -> CControl* { return ed->nextFolderButton = kick(); },
         1,
         {"folder 1"},
         "----",
         none},
        {"keyboard octave menu",
         [&]() -> CControl* { return ed->keyboardOctaveMenu = menu(343, 8.99f, 9); },
         2,
         {},
         "----",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(343), 2.5f / 8.99f); }},
        {"vocoder mode menu",
         [&]() -> CControl* { return ed->vocoderModeMenu = menu(TAG_VOCODER_MODE, VOCODER_MODE_SCALE, 7); },
         3,
         {},
         "v---",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(TAG_VOCODER_MODE), 3.5f / VOCODER_MODE_SCALE); }},
        {"band variable menu",
         [&]() -> CControl* { return ed->bandVarMenu = menu(TAG_BAND_VAR, 3.99f, 4); },
         1,
         {},
         "--b-",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(TAG_BAND_VAR), 1.5f / 3.99f); }},
        {"octave down 4",
         [&]() -> CControl* {
             // Step 36 of 72; the press takes it down 12 to 24, stored as 24.1 / 72.
             fx->setParameter(OCTAVE_TAGS[4], 0.5f);
             return ed->octaveDownButtons[4] = kick();
         },
         1,
         {},
         "vm--",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(OCTAVE_TAGS[4]), 24.1f / 72.0f); }},
        {"page 4",
         [&]() -> CControl* { return ed->pageButtons[4] = radio(); },
         1,
         {},
         "-m--",
         [&] { EXPECT_EQ(ed->midPage, 4); }},
        {"record mode 1",
         [&]() -> CControl* { return ed->xyRecordButtons[1] = radio(); },
         1,
         {},
         "-m--",
         [&] {
             EXPECT_FLOAT_EQ(fx->getParameter(TAG_XY_RECORD_MODE), 0.55f);
             EXPECT_EQ(automated(TAG_XY_RECORD_MODE), 0u);
         }},
        {"XY loop menu",
         [&]() -> CControl* { return ed->xyLoopMenu = menu(281, 2.99f, 3); },
         1,
         {},
         "-m--",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(281), 1.5f / 2.99f); }},
        {"XY speed source, modulation sub-menu",
         [&] {
             // Builds the main menu and both sub-menus into the three members. Entry 8 of the
             // modulation sub-menu is source 40 of the whole list, hence 40.5 / 99.99.
             ed->createSourceMenu(ed->xySpeedSourceMenu[0], ed->xySpeedSourceMenu[1],
                                  ed->xySpeedSourceMenu[2], TAG_XY_SPEED_MOD_SOURCE, 0, 0, 100, 0, 0, 0, 0, 0,
                                  0);
             return ed->xySpeedSourceMenu[2];
         },
         8,
         {},
         "-m--",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(TAG_XY_SPEED_MOD_SOURCE), 40.5f / 99.99f); }},
        {"XY destination 5, sub-menu 2",
         [&]() -> CControl* {
             // Entry 1 of sub-menu 2 is destination 21, stored as 21.5 / 199.99. The group comes
             // first in the member's indices, the menu's slot second.
             ed->createXYDestinationMenu(5, 0, 0, 100, 0, 0, 0, 0, 0, 0);
             return ed->xyDestinationSubMenus[2][5];
         },
         1,
         {},
         "-m--",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(XY_MOD_DESTINATION_TAG[5]), 21.5f / 199.99f); }},
        {"pitch LFO source, main menu",
         [&] {
             ed->createSourceMenu(ed->pitchLfoSourceMenu[0], ed->pitchLfoSourceMenu[1],
                                  ed->pitchLfoSourceMenu[2], TAG_PITCH_LFO_CONTROL_SOURCE, 0, 0, 100, 0, 0, 0,
                                  0, 0, 0);
             // Starts far from "None", so that the choice of entry 0 is a visible change down to
             // 0.5 / 99.99.
             fx->setParameter(TAG_PITCH_LFO_CONTROL_SOURCE, 0.9f);
             return ed->pitchLfoSourceMenu[0];
         },
         0,
         {},
         "-m--",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(TAG_PITCH_LFO_CONTROL_SOURCE), 0.5f / 99.99f); }},
        // Two rows for menus of one tag: the oscillator page's marks the page, the vocoder screen's not.
        {"oscillator chord menu",
         [&]() -> CControl* { return ed->oscChordMenu = menu(TAG_CHORD_MODE, CHORD_SCALE, 20); },
         4,
         {},
         "-m--",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(TAG_CHORD_MODE), 4.5f / CHORD_SCALE); }},
        {"tuned comb chord menu",
         [&]() -> CControl* { return ed->tunedCombChordMenu = menu(TAG_CHORD_MODE, CHORD_SCALE, 20); },
         5,
         {},
         "----",
         [&] { EXPECT_FLOAT_EQ(fx->getParameter(TAG_CHORD_MODE), 5.5f / CHORD_SCALE); }},
        {"MIDI bank switch",
         [&]() -> CControl* {
             return ed->midiBankSwitch = new TOnOff(box(), ed.get(), EDITOR_ONLY_TAG, nullptr, true, 0);
         },
         1,
         {},
         "----",
         [&] { EXPECT_EQ(TempPrefs::userText("MidiBank"), std::optional<std::string>("Y")); }},
        {"a plain knob",
         [&] {
             auto* knob = new TKnob(box(), ed.get(), 25, nullptr, nullptr, CPoint(0, 0), 149, true);
             // No editor member holds this knob, so the fixture releases it. Having no member is
             // also what makes it a plain parameter control.
             owned.push_back(knob);
             return knob;
         },
         0.3f,
         {},
         "----",
         [&] {
             const auto calls = host.callsOf(audioMasterAutomate);
             ASSERT_EQ(calls.size(), 1u);
             EXPECT_EQ(calls[0].index, 25);
             EXPECT_FLOAT_EQ(calls[0].opt, 0.3f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CControl* control = c.build();
        ASSERT_NE(control, nullptr);
        // Must come between building and reporting: the menu builders and the prepared parameters
        // may already have left marks or host calls.
        clear();
        report(control, c.value);
        EXPECT_EQ(ed->steps, c.steps);
        EXPECT_EQ(marks(), c.marks);
        c.expect();
    }
}

// The first row that takes a report ends it, also for a control with a parameter tag; a released
// button passes its press-only row by and ends as what its tag makes it.
TEST_F(RoutingRowsTest, TheFirstRowEndsTheReportAndAReleasedButtonPassesOn) {
    const int TAG = 36;
    fx->setParameter(TAG, 0.25f);
    ed->folderMenu = menu(EDITOR_ONLY_TAG, 1.f, 2);
    // The tag is changed after building, because menu() would otherwise enter a scale and a count
    // for parameter 36.
    ed->folderMenu->setTag(TAG);
    ed->showManagerButton = kick(TAG);
    ed->pageButtons[2] = radio(TAG);
    clear();

    report(ed->folderMenu, 1);
    report(ed->showManagerButton, 1);
    // Both controls carry parameter tag 36, yet the host hears nothing: their slots are recognised
    // before the tag is looked at.
    EXPECT_EQ(automated(TAG), 0u);
    EXPECT_EQ(marks(), "----");

    const int page = ed->midPage;
    report(ed->pageButtons[2], 0);
    EXPECT_EQ(ed->midPage, page);
    ASSERT_EQ(automated(TAG), 1u) << "released: a parameter control";
    // The release of 0 went out as the value of tag 36 and replaced 0.25, while the page stayed as
    // it was.
    EXPECT_FLOAT_EQ(fx->getParameter(TAG), 0.0f);
    report(ed->pageButtons[2], 1);
    EXPECT_EQ(ed->midPage, 2);
    EXPECT_EQ(automated(TAG), 1u) << "pressed: the page button's row alone";

    // Without a frame the editor takes no report at all.
    ed->detach();
    report(ed->pageButtons[2], 0);
    // The count stands at 1 from the release above: without a frame this second release is dropped
    // before it reaches the parameter.
    EXPECT_EQ(automated(TAG), 1u);
}

} // namespace
