// Controls reported to the editor reach the engine and the host, and the engine's echo moves the
// controls back; the editor-only controls do their editor work and nothing else.
#include <cmath>
#include <cstring>

#include "routing_fixture.h"

using namespace VSTGUI;

namespace {

class RoutingTest : public RoutedEditorTest {};

TEST_F(RoutingTest, AMovedKnobSetsItsParameterTellsTheHostAndMovesEveryControlOfItsTag) {
    TKnob* knobA = place(knob(0, 25));
    TKnob* knobB = place(knob(1, 25));
    TKnob* other = place(knob(2, 26));
    registerControl(knobA);
    registerControl(knobB);
    registerControl(other);
    const float otherBefore = other->getValue();
    host.calls.clear();

    report(knobA, 0.3f);

    EXPECT_FLOAT_EQ(value(25), 0.3f);
    const auto automate = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automate.size(), 1u);
    EXPECT_EQ(automate[0].index, 25);
    EXPECT_FLOAT_EQ(automate[0].opt, 0.3f);
    EXPECT_FLOAT_EQ(knobB->getValue(), 0.3f);
    EXPECT_TRUE(knobB->isDirty());
    EXPECT_FLOAT_EQ(other->getValue(), otherBefore);
    EXPECT_TRUE(fx->getEditChanged());
}

TEST_F(RoutingTest, EditorOnlyControlsAndReleasedButtonsSendNothing) {
    CKickButton* plain = place(kick(0));
    CKickButton* octave = place(editor()->octaveUpButtons[0], kick(1));
    CKickButton* goTo = place(editor()->goToOriginalButton, kick(2));
    CKickButton* help = place(editor()->helpButton, kick(3));
    CKickButton* backLogo = place(editor()->showBackButton, kick(4));
    place(editor()->pageButtons[2], new TRadioButton(slot(5), editor(), nullptr));
    place(editor()->xyRecordButtons[2], new TRadioButton(slot(6), editor(), nullptr));
    fx->setParameterAutomated(36, 0.25f);
    fx->setParameter(280, 0.0f);
    clearFlags();
    host.calls.clear();
    const int pageBefore = editor()->midPage;

    for (CControl* c : std::initializer_list<CControl*>{
             plain, octave, goTo, help, backLogo, editor()->pageButtons[2], editor()->xyRecordButtons[2]})
        report(c, 0.0f);
    report(plain, 1.0f);

    EXPECT_TRUE(host.calls.empty());
    EXPECT_FLOAT_EQ(value(36), 0.25f);
    EXPECT_FLOAT_EQ(value(280), 0.0f);
    EXPECT_EQ(editor()->midPage, pageBefore);
    EXPECT_EQ(editor()->midPageDirty, 0);
    EXPECT_EQ(editor()->vocScreenDirty, 0);
}

// The octave pairs step their tag by 12 of 72 steps, truncating and clamping.
TEST_F(RoutingTest, OctaveButtonsStepTheirTagAndTellTheHost) {
    struct Case {
        int pair;
        bool up;
        float before;
        float after;
    };
    const Case cases[] = {
        {0, true, 0.5f, 48.1f / 72.0f},  // tag 36
        {1, false, 0.5f, 24.1f / 72.0f}, // tag 15
        {2, true, 0.4f, 40.1f / 72.0f},  // tag 17: int(28.8) = 28
        {3, true, 1.0f, 1.0f},           // tag 15, top
        {4, false, 0.1f, 0.0f},          // tag 22, bottom
    };
    for (int i = 0; i < 5; ++i) {
        place(editor()->octaveUpButtons[i], kick(2 * i));
        place(editor()->octaveDownButtons[i], kick(2 * i + 1));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        const int tag = OCTAVE_TAGS[size_t(c.pair)];
        fx->setParameter(tag, c.before);
        clearFlags();
        host.calls.clear();
        CControl* button = c.up ? editor()->octaveUpButtons[c.pair] : editor()->octaveDownButtons[c.pair];
        const CPoint p = centreOf(button);
        click(p.x, p.y);
        EXPECT_NEAR(value(tag), c.after, 1e-6);
        EXPECT_EQ(automated(tag), 1u);
        EXPECT_EQ(editor()->vocScreenDirty, 1);
        EXPECT_EQ(editor()->midPageDirty, 1);
    }
}

TEST_F(RoutingTest, PageAndRecordModeButtonsWhenPressed) {
    for (int i = 0; i < 6; ++i)
        place(editor()->pageButtons[i], new TRadioButton(slot(i), editor(), nullptr));
    for (int i = 0; i < 3; ++i)
        place(editor()->xyRecordButtons[i], new TRadioButton(slot(10 + i), editor(), nullptr));

    clearFlags();
    report(editor()->pageButtons[4], 1.0f);
    EXPECT_EQ(editor()->midPage, 4);
    EXPECT_EQ(editor()->midPageDirty, 1);

    // Live, Record and Replay go to tag 280 without telling the host; the setter clamps 1.05.
    const float stored[3] = {0.05f, 0.55f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        host.calls.clear();
        clearFlags();
        report(editor()->xyRecordButtons[i], 1.0f);
        EXPECT_FLOAT_EQ(value(280), stored[i]);
        EXPECT_EQ(editor()->midPageDirty, 1);
        EXPECT_EQ(host.count(audioMasterAutomate), 0u);
    }
}

TEST_F(RoutingTest, GoToButtonsRestoreTheOriginalAndTheEditedProgram) {
    CKickButton* original = place(editor()->goToOriginalButton, kick(0));
    CKickButton* edited = place(editor()->goToEditedButton, kick(1));
    const float loaded = value(1);
    fx->setParameterAutomated(1, 0.9f);
    host.calls.clear();

    CPoint p = centreOf(original);
    click(p.x, p.y);
    EXPECT_FLOAT_EQ(value(1), loaded);
    EXPECT_FALSE(fx->getEditChanged());
    p = centreOf(edited);
    click(p.x, p.y);
    EXPECT_FLOAT_EQ(value(1), 0.9f);
    EXPECT_EQ(host.count(audioMasterAutomate), 0u);
}

TEST_F(RoutingTest, ControllerAssignmentMenuRunsItsThreeCommands) {
    TOptionMenu* ecs = place(editor()->ecsMenu,
                             menu(0, ECS_MENU_TAG, -1.f, {"Load ECS", "Save ECS", "Clear MIDI", "Other"}));
    ScriptedFileChooser files;
    setMidiCC(7, 25);
    fx->setAllMidiControls();

    choose(ecs, "Other");
    EXPECT_TRUE(files.seen.empty());
    EXPECT_EQ(getMidiCC(7), 25);

    choose(ecs, "Load ECS");
    choose(ecs, "Save ECS");
    ASSERT_EQ(files.seen.size(), 2u);
    EXPECT_EQ(files.seen[0].title, "ECS Load");
    EXPECT_EQ(files.seen[1].title, "ECS Save");

    choose(ecs, "Clear MIDI");
    EXPECT_EQ(getMidiCC(7), 0);
    EXPECT_EQ(fx->midiControllerMap[7], 0);
}

TEST_F(RoutingTest, SettingsSwitchesFollowTheirValues) {
    TOnOff* keyboard = place(editor()->keyboardSwitch, onOff(0, EDITOR_ONLY_TAG));
    TOnOff* capture = place(editor()->captureSwitch, onOff(1, EDITOR_ONLY_TAG));
    editor()->computerKeyboardOn = 1;
    host.calls.clear();

    report(keyboard, 0.0f);
    EXPECT_EQ(editor()->computerKeyboardOn, 0);
    report(keyboard, 1.0f);
    EXPECT_EQ(editor()->computerKeyboardOn, 1);

    // Switching capture takes a fresh capture of every value.
    fx->setParameter(25, 0.42f);
    fx->midiCaptureValues[25] = -1.0f;
    fx->midiCaptureFlags[25] = 1;
    report(capture, 0.0f);
    EXPECT_FLOAT_EQ(fx->midiCaptureValues[25], 0.42f);
    EXPECT_EQ(fx->midiCaptureFlags[25], 0);
    EXPECT_EQ(host.count(audioMasterAutomate), 0u);
}

TEST_F(RoutingTest, MidiChannelAndBarResponseMenusStoreShowAndApply) {
    std::vector<std::string> channels(MIDI_CHANNEL_STRING.begin(), MIDI_CHANNEL_STRING.end());
    TOptionMenu* channel = place(editor()->midiChannelMenu, menu(0, EDITOR_ONLY_TAG, -1.f, channels));
    TOptionMenu* bars =
        place(editor()->barRespondMenu, menu(1, EDITOR_ONLY_TAG, -1.f, {"Fast", "Mid", "Slow"}));

    choose(channel, "CH 05");
    EXPECT_EQ(loadIntFromPrefs("Midi Channel"), 5);
    EXPECT_EQ(channel->getString(), "CH 05");
    EXPECT_EQ(fx->midiChannel, 4);
    choose(channel, "Omni");
    EXPECT_EQ(loadIntFromPrefs("Midi Channel"), 0);
    EXPECT_EQ(fx->midiChannel, -1);

    choose(bars, "Slow");
    EXPECT_EQ(loadIntFromPrefs("Bar Respond"), 2);
    EXPECT_EQ(bars->getString(), "Slow");
    EXPECT_EQ(fx->barRespond, 2);
}

// "A4" typed in: a number in 10..10000 is stored and applied; anything else, Cancel included, 440.
TEST_F(RoutingTest, A4EntryStoresAndAppliesTheFrequency) {
    TTextButton* a4 = place(editor()->a4Button, textButton(0, "440hz"));
    struct Case {
        bool ok;
        const char* typed;
        int stored;
    };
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
        EXPECT_EQ(dialogs.shown[0].initialText, "440");
        EXPECT_EQ(loadIntFromPrefs("A4"), c.stored);
        EXPECT_EQ(a4->getString(), std::to_string(c.stored) + "hz");
        EXPECT_FLOAT_EQ(fx->a4Ratio, float(c.stored) / 440.0f);
    }
    // Released, the button asks nothing.
    ScriptedDialogs dialogs;
    report(a4, 0.0f);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RoutingTest, TuningButtonsResetLoadAndShowTheTuningName) {
    CKickButton* reset = place(editor()->resetTuningButton, kick(0));
    TTextButton* name = place(editor()->tuningButton, textButton(1, "?"));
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
    name->setString("?");
    report(name, 1.0f);
    ASSERT_EQ(files.seen.size(), 1u);
    EXPECT_EQ(files.seen[0].title, "Tuning Files");
    EXPECT_EQ(name->getString(), "Default Tuning");
}

TEST_F(RoutingTest, KeyboardHookTakesTheArrowAndPageKeysOnlyWhileSwitchedOn) {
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
    EXPECT_EQ(key(kVKeyLeft), -1);
    EXPECT_EQ(key(0, 'a'), -1);
    CKeyCode up;
    up.virt = kVKeyUp;
    EXPECT_EQ(frame()->onKeyUp(up), -1);

    editor()->computerKeyboardOn = 0;
    for (uint8_t virt : {kVKeyUp, kVKeyDown, kVKeyPageUp, kVKeyPageDown, kVKeyLeft})
        EXPECT_EQ(key(virt), -1);
}

TEST_F(RoutingTest, TheEditorClosedWhileTheA4EntryIsUp) {
    TTextButton* a4 = place(editor()->a4Button, textButton(0, "440hz"));
    ClosingDialogs dialogs([&] { hostClosesEditor(); }, "415");
    report(a4, 1.0f); // the button goes with the frame
    EXPECT_EQ(loadIntFromPrefs("A4"), 415);
    EXPECT_FLOAT_EQ(fx->a4Ratio, 415.0f / 440.0f);
    EXPECT_FALSE(editor()->isOpen());
}

// An option menu sends its entry through its tag's scale; the host is told and the echo re-selects
// the entry and marks the screens that show it.
TEST_F(RoutingTest, OptionMenusSendTheirEntryAndMarkTheirScreens) {
    uEditor* e = editor();
    struct Row {
        TOptionMenu* uEditor::*member;
        int tag;
        float scale;
        int count;
        int pick;
        bool voc, mid, band, keyboard;
    };
    const Row rows[] = {
        {&uEditor::pitchBendUpMenu, 340, 15.99f, 16, 3, 0, 0, 0, 0},
        {&uEditor::pitchBendDownMenu, 341, 15.99f, 16, 15, 0, 0, 0, 0},
        {&uEditor::keyboardOctaveMenu, 343, 8.99f, 9, 6, 0, 0, 0, 1},
        {&uEditor::vocoderModeMenu, 259, 9.99f, 7, 3, 1, 1, 1, 0},
        {&uEditor::bandVarMenu, 261, 3.99f, 4, 2, 1, 1, 1, 0},
        {&uEditor::xyPlayModeMenu, 282, 3.0f, 4, 1, 0, 1, 0, 0},
        {&uEditor::xyLoopMenu, 281, 2.0f, 3, 2, 0, 1, 0, 0},
        {&uEditor::xySyncMenu, 283, 30.0f, 31, 30, 0, 1, 0, 0},
        {&uEditor::xyTimeQuantMenu, 285, 30.0f, 31, 7, 0, 1, 0, 0},
        {&uEditor::xyPointQuantMenu, 284, 6.0f, 7, 5, 0, 1, 0, 0},
        {&uEditor::xySpaceQuantMenu, 286, 4.0f, 5, 4, 0, 1, 0, 0},
        {&uEditor::playModeMenu, 270, 9.99f, 3, 2, 0, 1, 0, 0},
        {&uEditor::portamentoMenu, 271, 5.99f, 5, 4, 0, 1, 0, 0},
        {&uEditor::oscChordMenu, 272, 19.99f, 11, 10, 1, 1, 0, 0},
        {&uEditor::followerSourceMenu, 309, 9.99f, 6, 5, 0, 1, 0, 0},
        {&uEditor::tunedNoiseChordMenu, 272, 19.99f, 11, 4, 1, 1, 0, 0},
        {&uEditor::tunedCombChordMenu, 272, 19.99f, 11, 1, 1, 1, 0, 0},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        std::vector<std::string> entries;
        for (int k = 0; k < row.count; ++k)
            entries.push_back("Entry " + std::to_string(k));
        TOptionMenu* m = place(e->*row.member, menu(i++, row.tag, row.scale, entries));
        clearFlags();
        host.calls.clear();
        choose(m, entries[size_t(row.pick)]);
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
    std::vector<std::string> counts;
    for (int n : VOCODER_BANDS)
        counts.push_back(std::to_string(n));
    TOptionMenu* bands = place(editor()->bandCountMenu, menu(0, 260, 9.99f, counts));
    for (int t = 350; t <= 477; ++t)
        fx->setParameter(t, 0.123f);
    host.calls.clear();
    clearFlags();
    choose(bands, "24");
    for (int t = 350; t <= 477; ++t)
        ASSERT_FLOAT_EQ(value(t), fx->defaultValues[t]) << t;
    EXPECT_FLOAT_EQ(value(260), 5.5f / 9.99f);
    EXPECT_EQ(fx->getNumberOfVocoderBands(), 24);
    EXPECT_EQ(host.count(audioMasterAutomate), 1u); // the count only: the reset is no edit of the host's
    EXPECT_EQ(editor()->bandDisplayDirty, 1);
}

// The source and XY destination menus keep their entries in sub-menus and send by the chosen name.
TEST_F(RoutingTest, SourceAndDestinationMenusSendTheNameChosenInASubMenu) {
    uEditor* e = editor();
    auto sourceMenu = [&](TOptionMenu*(&members)[3], int i, int tag) {
        TOptionMenu* main = place(members[0], menu(i, tag, 99.99f, {MOD_SOURCE_STRING[0]}));
        std::vector<std::string> midi(MOD_SOURCE_STRING.begin() + 1, MOD_SOURCE_STRING.begin() + 32);
        std::vector<std::string> mod(MOD_SOURCE_STRING.begin() + 32, MOD_SOURCE_STRING.end());
        mod.push_back("Not a source");
        members[1] = menu(i, tag, 99.99f, midi);
        members[2] = menu(i, tag, 99.99f, mod);
        main->addEntry(members[1], "MIDI Source");
        main->addEntry(members[2], "Modulation Source");
        e->menuMax[tag] = 99.99f;
        e->menuCount[tag] = 52;
        return main;
    };
    const std::pair<TOptionMenu*(*)[3], int> sources[] = {
        {&e->xySpeedSourceMenu, 288}, {&e->ampLfoSourceMenu, 276}, {&e->pitchLfoSourceMenu, 279}};
    int i = 0;
    for (const auto& [members, tag] : sources) {
        SCOPED_TRACE(tag);
        TOptionMenu* main = sourceMenu(*members, i++, tag);
        clearFlags();
        choosePath(main, {"Modulation Source", MOD_SOURCE_STRING[40]});
        EXPECT_FLOAT_EQ(value(tag), 40.5f / 99.99f);
        EXPECT_EQ(fx->getModSourceFromTag(tag), 40);
        EXPECT_EQ(e->midPageDirty, 1);
        choosePath(main, {"MIDI Source", MOD_SOURCE_STRING[2]});
        EXPECT_EQ(fx->getModSourceFromTag(tag), 2);
        choose(main, MOD_SOURCE_STRING[0]);
        EXPECT_EQ(fx->getModSourceFromTag(tag), 0);
        host.calls.clear();
        choosePath(main, {"Modulation Source", "Not a source"});
        EXPECT_EQ(fx->getModSourceFromTag(tag), 0);
        EXPECT_EQ(host.count(audioMasterAutomate), 0u);
    }

    // XY destination menu 6 (tag 296) with its nine destination groups.
    TOptionMenu* main = place(e->xyDestinationMenus[6], menu(5, 296, 199.99f, {MOD_DESTINATION_STRING[0]}));
    for (int g = 0; g < 9; ++g) {
        std::vector<std::string> names(
            MOD_DESTINATION_STRING.begin() + MOD_DESTINATION_SUBMENU_START[size_t(g)],
            MOD_DESTINATION_STRING.begin() + MOD_DESTINATION_SUBMENU_START[size_t(g + 1)]);
        e->xyDestinationSubMenus[g][6] = menu(5, 296, 199.99f, names);
        main->addEntry(e->xyDestinationSubMenus[g][6], "Group " + std::to_string(g));
    }
    e->menuMax[296] = 199.99f;
    e->menuCount[296] = 143;
    clearFlags();
    choosePath(main, {"Group 7", MOD_DESTINATION_STRING[100]});
    EXPECT_EQ(fx->getModDestinationFromTag(296), 100);
    EXPECT_FLOAT_EQ(value(296), 100.5f / 199.99f);
    EXPECT_EQ(e->midPageDirty, 1);
    choosePath(main, {"Group 0", MOD_DESTINATION_STRING[1]});
    EXPECT_EQ(fx->getModDestinationFromTag(296), 1);
    EXPECT_EQ(fx->getModDestinationFromTag(295), 0);
}

TEST_F(RoutingTest, SettingsSwitchesAreStoredAsYesOrNo) {
    const std::pair<TOnOff * uEditor::*, const char*> switches[] = {
        {&uEditor::keyboardSwitch, "Key"},
        {&uEditor::midiPresetSwitch, "MidiPreset"},
        {&uEditor::midiBankSwitch, "MidiBank"},
        {&uEditor::captureSwitch, "Capture"}};
    int i = 0;
    for (const auto& [member, key] : switches) {
        SCOPED_TRACE(key);
        TOnOff* s = place(editor()->*member, onOff(i++, EDITOR_ONLY_TAG));
        const CPoint p = centreOf(s);
        s->setValue(1.0f);
        click(p.x, p.y); // off
        char text[16] = {};
        loadStringFromPrefs(key, text, sizeof(text));
        EXPECT_STREQ(text, "N");
        click(p.x, p.y); // on
        loadStringFromPrefs(key, text, sizeof(text));
        EXPECT_STREQ(text, "Y");
    }
}

// A knob dragged in the editor is heard in the output and seen by the host.
TEST_F(RoutingTest, ADraggedKnobIsHeardAndSeenByTheHost) {
    TKnob* dry = place(knob(0, 1));
    registerControl(dry);
    fx->setParameter(1, 0.0f); // dry volume off
    fx->setParameter(2, 0.0f); // wet volume off
    dry->setValue(0.0f);
    const int n = 8192;
    std::vector<float> in(n), outL(n), outR(n);
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
    auto level = [&] {
        float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        fx->processReplacing(inputs, outputs, n);
        double e = 0.0;
        for (int i = n / 2; i < n; ++i)
            e += double(outL[size_t(i)]) * outL[size_t(i)];
        return std::sqrt(e / (n / 2));
    };
    EXPECT_LT(level(), 1e-4);
    host.calls.clear();

    const CPoint p = centreOf(dry);
    press(p.x, p.y);
    move(p.x, p.y - 67);
    move(p.x, p.y - 134); // 134 steps of 1/200: 0.67, about 0 dB
    release(p.x, p.y - 134);

    const std::vector<RecordingHost::Call> gesture = host.calls;
    EXPECT_NEAR(value(1), 0.67f, 1e-4);
    EXPECT_NEAR(level(), 0.5 / std::sqrt(2.0), 0.05);
    ASSERT_GE(gesture.size(), 4u);
    EXPECT_EQ(gesture.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(gesture.front().index, 1);
    EXPECT_EQ(gesture.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(gesture.back().index, 1);
    EXPECT_EQ(automated(1), 2u);
    EXPECT_FLOAT_EQ(host.callsOf(audioMasterAutomate).back().opt, value(1));
}

} // namespace
