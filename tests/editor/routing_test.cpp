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

} // namespace
