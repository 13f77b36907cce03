// MIDI input: events at their sample positions, malformed ones skipped, channels, controllers, learning.
#include <cmath>
#include <string>
#include <vector>

#include "midi_fixture.h"
#include "platform/uPrefs.h"
#include "scripted_dialogs.h"

namespace {

// Feeds MIDI through the fixture and checks which parameters are written, with what value and at
// which sample. Events are queued by processEvents and take effect only while the next buffer
// renders, so play sends first and renders second, recording the writes. Where a bound controller
// has to move a parameter, the capture setting matters, and the engine reads it from the
// preferences in its first buffer: tests call captureOff for direct control or render one sample
// to keep the default. Binding tests look at the engine's map and, where it matters, at the stored
// copy.
constexpr float CC_STEP = 1.0f / 128.0f;

class MidiInput : public MidiEngineTest {
  protected:
    // Soft takeover off, as read by the first buffer's preference poll.
    void captureOff() {
        // The preference has to be written before the engine's first buffer, since the poll comes
        // again only after 65536 samples. After an earlier render the old value would still be in
        // force and the ASSERT would fail.
        saveStringToPrefs("Capture", "N");
        render(1);
        ASSERT_EQ(fx->captureOn, 0);
    }
};

TEST_F(MidiInput, EventsAreDispatchedAtTheirSamplePositionsInsideOneBuffer) {
    struct Case {
        VstInt32 delta;
        uint32_t sample;
    };
    // Delta d plays at the d-th sample (0 and 1 both at the first); offsets outside the buffer are
    // clamped into it.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {10, 9}, {37, 36}, {63, 62}, {700, 62}, {-5, 0}, {-99, 0}};
    std::vector<VstMidiEvent> events;
    // Each event carries its own value, 10 to 90, so its write can be found whatever order the
    // queue plays them in.
    for (size_t k = 0; k < std::size(cases); ++k)
        events.push_back(midiEvent(cases[k].delta, 0xB0, 1, int(k + 1) * 10));
    play(events, 64);

    const auto writes = fx->writesOf(TAG_KEYBOARD_MOD_WHEEL);
    ASSERT_EQ(writes.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const float v = float((k + 1) * 10) * CC_STEP;
        bool found = false;
        for (const auto& w : writes)
            if (w.value == v) {
                found = true;
                // Delta 700 in 64 frames is clamped to 63 and plays at sample 62, the same place
                // as delta 63.
                EXPECT_EQ(w.sample - bufferStart, cases[k].sample) << "delta " << cases[k].delta;
            }
        EXPECT_TRUE(found) << "delta " << cases[k].delta;
    }
    EXPECT_EQ(fx->queuedMidiCount, 0) << "nothing is left waiting after the buffer";
}

TEST_F(MidiInput, OffsetsAreClampedToTheBufferThatPlaysThem) {
    // A zero-frame buffer processes nothing; the next real buffer still keeps the event inside it.
    bufferStart = fx->sampleCounter;
    fx->recording = true;
    send({midiEvent(5000, 0xB0, 1, 40)});
    render(0);
    EXPECT_TRUE(fx->writesOf(TAG_KEYBOARD_MOD_WHEEL).empty());
    render(16);
    const auto writes = fx->writesOf(TAG_KEYBOARD_MOD_WHEEL);
    ASSERT_EQ(writes.size(), 1u);
    // 5000 is clamped to 15, the last index of the 16-frame buffer, and delta 15 plays at sample
    // 14.
    EXPECT_EQ(writes[0].sample - bufferStart, 14u);
    EXPECT_EQ(fx->queuedMidiCount, 0);
}

TEST_F(MidiInput, AFullQueueDropsTheRestAndTakesEventsAgainOnceEmptied) {
    std::vector<VstMidiEvent> events;
    // k % 128 keeps the data byte valid; the queue holds 250, so 50 of these are lost.
    for (int k = 0; k < 300; ++k)
        events.push_back(midiEvent(0, 0xE0, 0, k % 128));
    fx->recording = true;
    send(events);
    EXPECT_EQ(fx->queuedMidiCount, 250);
    render(4);
    EXPECT_EQ(fx->writesOf(TAG_KEYBOARD_PITCH_BEND).size(), 250u);
    EXPECT_EQ(fx->queuedMidiCount, 0);

    fx->writes.clear();
    play({midiEvent(0, 0xB0, 1, 77)}, 4);
    ASSERT_EQ(fx->writesOf(TAG_KEYBOARD_MOD_WHEEL).size(), 1u);
    EXPECT_FLOAT_EQ(value(TAG_KEYBOARD_MOD_WHEEL), 77 * CC_STEP);
}

TEST_F(MidiInput, MalformedBlocksAndEventsAreSkipped) {
    EXPECT_EQ(fx->processEvents(nullptr), 1);

    EventBlock negative({midiEvent(0, 0xB0, 1, 10)});
    // A count below zero queues nothing, even though the list holds a real event.
    negative.get()->numEvents = -3;
    EXPECT_EQ(fx->processEvents(negative.get()), 1);
    EXPECT_EQ(fx->queuedMidiCount, 0);

    VstMidiEvent sysex = midiEvent(0, 0xF0, 1, 2);
    sysex.type = kVstSysExType;
    EventBlock mixed({sysex, midiEvent(0, 0xB0, 1, 90), midiEvent(0, 0xB0, 1, 91)});
    // Removes only the pointer; the block still owns the event. Of the three entries the middle
    // one alone may be queued, which the value 90 rather than 91 confirms.
    mixed.list()[2] = nullptr;
    EXPECT_EQ(fx->processEvents(mixed.get()), 1);
    EXPECT_EQ(fx->queuedMidiCount, 1);
    render(1);
    EXPECT_FLOAT_EQ(value(TAG_KEYBOARD_MOD_WHEEL), 90 * CC_STEP);
}

TEST_F(MidiInput, StatusBytesWithoutAChannelMessageDoNothing) {
    captureOff();
    // With controller 7 bound to tag 1, a status misread as a controller message would show up as
    // a write to tag 1.
    fx->midiControllerMap[7] = 1;
    fx->setParameter(1, 0.25f);
    // Data bytes where a status belongs, a program change, system messages.
    play({midiEvent(0, 0x07, 7, 100), midiEvent(0, 0x40, 1, 100), midiEvent(0, 0xC0, 7, 100),
          midiEvent(0, 0xF8, 0, 0), midiEvent(0, 0xFF, 7, 127)},
         4);
    for (int tag :
         std::initializer_list<int>{1, TAG_KEYBOARD_PITCH_BEND, TAG_KEYBOARD_MOD_WHEEL, TAG_KEYBOARD_LATCH})
        EXPECT_TRUE(fx->writesOf(tag).empty()) << tag;
    EXPECT_EQ(fx->queuedMidiCount, 0);
}

TEST_F(MidiInput, ChannelFilterFollowsTheMidiChannelPreference) {
    struct Case {
        int preference; // "Midi Channel": 0 omni, 1..16 a channel
        int channel;    // low four bits of the status byte
        bool heard;
    };
    const Case cases[] = {
        {0, 0, true},   {0, 9, true},  {1, 0, true},   {1, 1, false}, {16, 15, true},
        {16, 0, false}, {17, 4, true}, {17, 15, true}, {-3, 5, true}, {40, 2, true},
    };
    for (const Case& c : cases) {
        // The engine reads the channel when it is built, so the preference comes first and build
        // second. Preference 1..16 stands for status bits 0..15: 16 hears 0xEF and not 0xE0.
        // Values outside that range act like 0, all channels.
        TempPrefs::setUserInt("Midi Channel", c.preference);
        build();
        play({midiEvent(0, 0xE0 | c.channel, 0, 100)}, 2);
        EXPECT_EQ(fx->writesOf(TAG_KEYBOARD_PITCH_BEND).size(), c.heard ? 1u : 0u)
            << "preference " << c.preference << ", channel " << c.channel;
    }
}

TEST_F(MidiInput, AChannelNumberNoMessageCarriesMeansAllChannels) {
    for (int channel : {16, 99, -7}) {
        // Set directly, past the preference read, to reach values that no four-bit channel can
        // equal. The bend on channel bits 5 must still be heard.
        fx->midiChannel = channel;
        fx->writes.clear();
        play({midiEvent(0, 0xE5, 0, 10)}, 1);
        EXPECT_EQ(fx->writesOf(TAG_KEYBOARD_PITCH_BEND).size(), 1u) << channel;
    }
}

TEST_F(MidiInput, NoteOnWithVelocityZeroReleasesTheNote) {
    fx->noteDown(60, 100);
    render(1); // from a thread that is not rendering, the note plays at the next slice
    ASSERT_TRUE(fx->getStoredNoteOn(60)) << "noteDown stores the note";
    fx->doAllVoicesOff();

    // The events are not in time order: the release at delta 5 stands before another key's start
    // at delta 0. 0xBE loses its top bit, 190 - 128 = 62, so the 0x80 for key 62 ends that note.
    play({midiEvent(0, 0x90, 60, 100), midiEvent(5, 0x90, 60, 0), midiEvent(0, 0x90, 0xBE, 90),
          midiEvent(8, 0x80, 62, 64)},
         16);
    const auto note60 = fx->writesOf(TAG_STORED_NOTE + 60);
    ASSERT_EQ(note60.size(), 2u);
    EXPECT_EQ(note60[0].value, 1.0f);
    EXPECT_EQ(note60[1].value, 0.0f);
    EXPECT_EQ(note60[1].sample - bufferStart, 4u);
    EXPECT_FALSE(fx->getStoredNoteOn(60));
    EXPECT_FALSE(fx->getStoredNoteOn(62)) << "key 0xBE reads as note 62 and is released by 0x80";
}

TEST_F(MidiInput, BoundControllerScalesByOneOver128) {
    captureOff();
    fx->midiControllerMap[7] = 1;
    for (int v : {0, 1, 64, 100, 127, 255}) {
        controller(7, v);
        EXPECT_EQ(value(1), float(v & 127) * 0.0078125f) << v;
    }
    EXPECT_EQ(value(1), 0.9921875f) << "255 reads as 127";
}

TEST_F(MidiInput, UnboundControllerChangesNothing) {
    captureOff();
    controller(7, 100);
    // Compares values instead of demanding no writes, so a write for another reason does not fail
    // the test unless it carries 0.78125.
    for (const auto& w : fx->writes)
        EXPECT_NE(w.value, 100 * CC_STEP) << "tag " << w.tag;
}

TEST_F(MidiInput, PitchBendSetsTheKeyboardPitchBend) {
    struct Case {
        int lsb, msb;
        float expected;
    };
    // The result is (lsb / 127.99 + msb) / 127.99. For 64, 32 that is (0.50004 + 32) / 127.99 =
    // 0.25393; for 127, 127 it is about 1.00002 and is cut to 1.
    const Case cases[] = {
        {0, 64, 64.0f / 127.99f}, // centre 0x2000: 0.50004
        {0, 0, 0.0f},
        {127, 127, 1.0f}, // a hair above 1, limited by the setter
        {64, 32, (64.0f / 127.99f + 32.0f) / 127.99f},
    };
    for (const Case& c : cases) {
        play({midiEvent(0, 0xE0, c.lsb, c.msb)}, 1);
        EXPECT_FLOAT_EQ(value(TAG_KEYBOARD_PITCH_BEND), c.expected) << c.lsb << " " << c.msb;
    }
    EXPECT_NEAR(64.0f / 127.99f, 0.50004f, 1e-5f);
}

TEST_F(MidiInput, FixedControllersDriveTheirModulationSources) {
    struct Case {
        int controller, source;
    };
    const Case cases[] = {{2, 13},  {4, 14},  {11, 15}, {16, 16}, {18, 18},  {21, 21},
                          {74, 22}, {84, 23}, {87, 26}, {90, 29}, {113, 30}, {114, 31}};
    for (const Case& c : cases) {
        // A controller value cannot produce -1, so a source that is not written stays
        // recognisable.
        fx->modSourceValues[c.source] = -1.0f;
        controller(c.controller, 100);
        EXPECT_EQ(float(fx->modSourceValues[c.source]), 100 * CC_STEP) << "controller " << c.controller;
    }

    controller(1, 96);
    EXPECT_EQ(value(TAG_KEYBOARD_MOD_WHEEL), 0.75f);

    // Controllers without a fixed meaning leave the controller sources alone.
    for (int s = 13; s <= 31; ++s)
        fx->modSourceValues[s] = -1.0f;
    // These numbers lie beside the ones in the table, such as 3 between 2 and 4 or 12 after 11, so
    // a range that is one too wide is caught.
    for (int c : {3, 12, 22, 73, 91, 112, 115})
        controller(c, 100);
    for (int s = 13; s <= 31; ++s)
        EXPECT_EQ(float(fx->modSourceValues[s]), -1.0f) << "source " << s;
}

TEST_F(MidiInput, ChannelPressureDrivesAftertouchSources) {
    // Dispatched away from a 4-sample block, where the keyboard wheel rewrites source 2 (an event
    // with delta d >= 1 is dispatched at the buffer's d-th sample).
    const int k = int((5 - fx->sampleCounter % 4) % 4);
    // k moves the event to a sample whose counter is 1 modulo 4. With the counter at 2, k = (5 -
    // 2) % 4 = 3 and 2 + 3 = 5. Delta k + 1 plays at offset k, and k + 2 frames end the buffer
    // before the next multiple of 4 could rewrite source 2.
    play({midiEvent(k == 0 ? 0 : k + 1, 0xD0, 64, 0)}, k + 2);
    EXPECT_EQ(float(fx->modSourceValues[3]), 64.0f / 127.99f);
    EXPECT_EQ(float(fx->modSourceValues[2]), 64.0f / 127.99f);
}

// The example of soft takeover: tag 1 at 0.5; a bound controller sends 30, 63, 70.
TEST_F(MidiInput, CaptureTakesOverOnlyNearTheCurrentValue) {
    render(1);
    ASSERT_EQ(fx->captureOn, 1) << "capture is on by default";
    fx->setParameter(1, 0.5f);
    // Takes the present 0.5 as the value to meet. 30 / 128 = 0.234 is too far and is ignored, 63 /
    // 128 = 0.492 is near enough to take over, and after that 70 is followed directly.
    fx->resetMidiCapture();
    fx->midiControllerMap[7] = 1;

    controller(7, 30);
    EXPECT_EQ(value(1), 0.5f);
    controller(7, 63);
    EXPECT_EQ(value(1), 0.4921875f);
    controller(7, 70);
    EXPECT_EQ(value(1), 0.546875f);
}

TEST_F(MidiInput, ProgramChangeRestartsTheCapture) {
    render(1);
    fx->midiControllerMap[7] = 1;
    // Written to the record, not the engine; setProgram applies it and restarts the capture at
    // 0.5. Controller value 64 meets that exactly, so the later jump to 100 is followed.
    fx->getProgramRecord().values[1] = 0.5f;
    fx->setProgram(0);
    controller(7, 20);
    EXPECT_EQ(value(1), 0.5f);
    controller(7, 64);
    controller(7, 100);
    EXPECT_EQ(value(1), 100 * CC_STEP) << "taken over";
    fx->setProgram(0);
    controller(7, 20);
    EXPECT_EQ(value(1), 100 * CC_STEP) << "a program change puts the controller back under capture";
}

TEST_F(MidiInput, LearningBindsTheNextControllerAndStoresTheBinding) {
    captureOff();
    fx->setMidiLatch(2, true);
    controller(120, 100);
    controller(121, 100);
    controller(123, 100);
    EXPECT_EQ(fx->midiLearnArmed, 1) << "the all-voices-off controllers are never learned";

    controller(20, 100);
    EXPECT_EQ(fx->midiLearnArmed, 0);
    EXPECT_EQ(fx->midiControllerMap[20], 2);
    EXPECT_EQ(getMidiCC(20), 2);
    EXPECT_EQ(value(2), 100 * CC_STEP) << "capture off: the learning message moves the parameter";
    controller(21, 10);
    EXPECT_EQ(fx->midiControllerMap[21], 0) << "learning binds one controller";

    build();
    EXPECT_EQ(fx->midiControllerMap[20], 2) << "a new engine reads the binding";
    {
        ScriptedDialogs dialogs;
        fx->setMidiCCNum(0);
        fx->setMidiCCNum(2048);
        EXPECT_TRUE(dialogs.shown.empty()) << "no entry for a tag that does not exist";
    }
    // A second controller for the same tag, to show that switching the latch off frees both
    // controllers bound to tag 2, not only the learned one.
    fx->midiControllerMap[30] = 2;
    fx->setMidiLatch(2, false);
    EXPECT_EQ(fx->midiControllerMap[20], 0);
    EXPECT_EQ(fx->midiControllerMap[30], 0);
    EXPECT_EQ(getMidiCC(20), 0);
}

TEST_F(MidiInput, ALearnedBindingCapturesItsValueAtOnce) {
    render(1);
    const float start = value(2);
    fx->setMidiLatch(2, true);
    controller(20, 100);
    EXPECT_EQ(fx->midiControllerMap[20], 2);
    EXPECT_EQ(value(2), start) << "far from the captured value";
    // The step nearest the start value is at most 1/256 away, close enough to take over without
    // any reset in between.
    const int near = int(std::lround(start * 128));
    controller(20, near);
    EXPECT_EQ(value(2), float(near) * CC_STEP);
}

TEST_F(MidiInput, ATypedBindingAfterClearingWaitsForTheNextCapture) {
    render(1);
    fx->midiControllerMap[5] = 1;
    fx->clearMidi();
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ(fx->midiControllerMap[n], 0);
    EXPECT_EQ(getMidiCC(5), 0);

    ScriptedDialogs dialogs;
    dialogs.ok("21");
    fx->setMidiCCNum(2);
    ASSERT_EQ(fx->midiControllerMap[21], 2);
    const int near = int(std::lround(value(2) * 128));
    const float start = value(2);
    // Even the step nearest the current value is ignored, because clearing leaves a captured value
    // of -1 that no controller reaches. Typing a binding does not refresh it as learning does;
    // resetMidiCapture does, and the same message then works.
    controller(21, near);
    EXPECT_EQ(value(2), start) << "captured value is -1 after clearing";
    fx->resetMidiCapture();
    controller(21, near);
    EXPECT_EQ(value(2), float(near) * CC_STEP);
}

TEST_F(MidiInput, LearningWithATagOutsideTheParametersBindsNothing) {
    for (int tag : {0, -4, 2048, 5000}) {
        fx->setMidiLatch(tag, true);
        controller(20, 50);
        // The attempt uses up the latch even though nothing is bound, so each tag in the loop
        // starts from a disarmed state.
        EXPECT_EQ(fx->midiLearnArmed, 0) << tag;
        EXPECT_EQ(fx->midiControllerMap[20], 0) << tag;
        EXPECT_EQ(getMidiCC(20), 0) << tag;
    }
}

TEST_F(MidiInput, StoredBindingsOutsideTheParametersAreNotUsed) {
    TempPrefs::setUserInt("20", 5000);
    TempPrefs::setUserInt("21", -3);
    TempPrefs::setUserInt("22", 1);
    // The tag is valid here, so if tag 1 stays at 0 it is the controller number that is not used.
    TempPrefs::setUserInt("120", 1);
    build();
    captureOff();
    EXPECT_EQ(fx->midiControllerMap[20], 0);
    EXPECT_EQ(fx->midiControllerMap[21], 0);
    EXPECT_EQ(fx->midiControllerMap[22], 1);
    for (int c : {20, 21, 120}) {
        controller(c, 64);
        EXPECT_EQ(value(1), 0.0f) << "controller " << c;
    }
    controller(22, 64);
    EXPECT_EQ(value(1), 0.5f);
}

TEST_F(MidiInput, TypedControllerNumberIsClampedAndBound) {
    struct Case {
        bool pressOk;
        const char* typed;
        int controller; // -1: nothing bound
    };
    // Leading digits count and the result is clamped to 0..127: 9x gives 9, 300 gives 127. Text
    // without digits reads as 0 and binds controller 0, while empty text or a cancel binds
    // nothing.
    const Case cases[] = {
        {true, "74", 74}, {true, "300", 127}, {true, "-5", 0},   {true, "abc", 0},
        {true, " 9x", 9}, {true, "", -1},     {false, "12", -1}, {true, "99999999999999999999", 127},
    };
    for (const Case& c : cases) {
        fx->clearMidi();
        // An existing binding of the same tag has to survive, so typing adds a controller instead
        // of moving the binding.
        fx->midiControllerMap[5] = 1;
        ScriptedDialogs dialogs;
        if (c.pressOk)
            dialogs.ok(c.typed);
        else
            dialogs.cancel(c.typed);
        fx->setMidiCCNum(1);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, "MIDI CC : Dry Volume");
        EXPECT_EQ(dialogs.shown[0].title, "MIDI CC (0 - 127)");
        EXPECT_EQ(dialogs.shown[0].initialText, "");
        for (int n = 0; n < 128; ++n) {
            const int expected = (n == c.controller || n == 5) ? 1 : 0;
            ASSERT_EQ(fx->midiControllerMap[n], expected) << "typed \"" << c.typed << "\", controller " << n;
        }
        if (c.controller >= 0) {
            EXPECT_EQ(getMidiCC(c.controller), 1) << c.typed;
        }
    }
}

TEST_F(MidiInput, HoldPedalLatchesTheKeyboard) {
    // Lowered by hand, so that a 1 afterwards comes from the pedal message. 100 after 127 is still
    // down and raises nothing; 63 releases.
    fx->editorRefreshPending = 0;
    controller(64, 127);
    EXPECT_EQ(value(TAG_KEYBOARD_LATCH), 1.0f);
    EXPECT_EQ(fx->editorRefreshPending, 1);

    fx->editorRefreshPending = 0;
    controller(64, 100);
    EXPECT_EQ(fx->editorRefreshPending, 0) << "the same state again does nothing";
    EXPECT_TRUE(fx->writesOf(TAG_KEYBOARD_LATCH).empty());

    controller(64, 63);
    EXPECT_EQ(value(TAG_KEYBOARD_LATCH), 0.0f);
    EXPECT_EQ(fx->editorRefreshPending, 1);
}

TEST_F(MidiInput, PreferencePollReadsDialAnimationAndCapture) {
    saveStringToPrefs("DialAnimation", "N");
    saveStringToPrefs("Capture", "N");
    render(1);
    EXPECT_EQ(fx->dialAnimationOn, 0);
    EXPECT_EQ(fx->captureOn, 0);

    saveStringToPrefs("DialAnimation", "Y");
    saveStringToPrefs("Capture", "maybe");
    // The first poll came with the single sample above. These 65535 bring the total to 65536
    // without another poll, and the next sample makes it.
    render(65535);
    EXPECT_EQ(fx->captureOn, 0) << "read every 65536 samples only";
    render(1);
    EXPECT_EQ(fx->dialAnimationOn, 1);
    EXPECT_EQ(fx->captureOn, 1) << "anything but Y or N is the default, on";
}

} // namespace
