// Notes: slot allocation and stealing, mono and legato, latch, clamping, portamento, pitch-bend ranges.
#include <cmath>
#include <set>

#include "platform/uPrefs.h"
#include "temp_prefs.h"
#include "voice_fixture.h"

namespace {

// Drives the voice engine through note calls and reads its slots, envelopes and parameters
// straight back. A table row that changes modes starts with build(), sets its options and calls
// applyModes() before the first note, so that nothing carries over from the row before. Note calls
// choose slots at once, while envelopes, glides and bend smoothing advance as silence is rendered,
// so the number of samples between two calls is part of what is checked. current() gives the slot
// chosen last and links a note call to the per-slot arrays of fx.
class Notes : public VoiceTest {};

// --- Slot choice -------------------------------------------------------------------------------------------

struct ChordCase {
    int chord;
    int usable;
};
// The expected counts are 32 divided by 1, 2, 3, 4 or 5 and rounded down: chord 3 gives 32 / 3 =
// 10 and chord 10 gives 32 / 5 = 6.
constexpr ChordCase CHORDS[] = {{0, 32}, {1, 16}, {2, 16}, {3, 10}, {4, 16}, {5, 16},
                                {6, 10}, {7, 10}, {8, 10}, {9, 8},  {10, 6}};

TEST_F(Notes, FreeSlotsFillFromTheLowestThenBusySlotsAreStolenInTurn) {
    for (const ChordCase& c : CHORDS) {
        SCOPED_TRACE(c.chord);
        build();
        setChordMode(c.chord);
        applyModes();
        ASSERT_EQ(int(fx->usableVoices), c.usable);
        ASSERT_EQ(int(fx->subVoicesPerNote), int(UNISON_VOICES[c.chord]));
        // Nothing is released here, so note i must land in slot i until the usable slots run out.
        for (int i = 0; i < c.usable; ++i) {
            fx->noteDown(20 + i, 100);
            EXPECT_EQ(current(), i);
            EXPECT_EQ(int(fx->voiceNote[i]), 20 + i);
        }
        // One steal more than there are slots, so the last one must wrap to slot 0. The notes stay
        // within 90 to 119, above the 20 to 51 used for filling, so a slot that was not
        // overwritten shows. With 32 slots, i = 30 repeats note 90 while slot 0 still holds it,
        // and slot 30 is expected all the same.
        for (int i = 0; i <= c.usable; ++i) {
            const int note = 90 + i % 30;
            fx->noteDown(note, 100);
            const int expected = i % c.usable; // the slot after the last one chosen
            EXPECT_EQ(current(), expected) << "steal " << i;
            EXPECT_EQ(int(fx->voiceNote[expected]), note);
        }
        // Slots past the usable count must stay idle even when the others are full and being
        // stolen.
        for (int v = c.usable; v < APlugin::NUM_VOICES; ++v)
            EXPECT_FALSE(fx->getIsVoicePlaying(v));
    }
}

TEST_F(Notes, AReleasedSlotIsFreeAtOnceOnlyWhenVoicesAreNotHeard) {
    struct Case {
        int vocoderMode;
        // Slots 0 to 2 are taken by the three notes. 3 means that the released slot 1 is still
        // busy, and 1 means that it was free again at once.
        int slotOfNextNote;
    };
    for (const Case& c : {Case{0, 3}, Case{2, 3}, Case{3, 1}, Case{6, 1}}) {
        SCOPED_TRACE(c.vocoderMode);
        build();
        setVocoderMode(c.vocoderMode);
        applyModes();
        fx->noteDown(60, 100);
        fx->noteDown(62, 100);
        fx->noteDown(64, 100);
        renderSilence(64);
        // Releases the middle note, so a reused slot (1) can be told from the next untouched one
        // (3).
        fx->noteReleased(62);
        EXPECT_EQ(fx->getIsVoicePlaying(1), c.slotOfNextNote != 1) << "a fading voice keeps its slot";
        fx->noteDown(65, 100);
        EXPECT_EQ(current(), c.slotOfNextNote);
    }
}

TEST_F(Notes, AFadedVoiceFreesItsSlot) {
    fx->noteDown(60, 100);
    // Renders long enough for the voice to be under way before its release, so that the check
    // below sees a tail and not a voice that never started.
    renderSilence(256);
    fx->noteReleased(60);
    EXPECT_TRUE(fx->getIsVoicePlaying(0));
    renderSilence(44100); // the default release is a few tens of milliseconds
    EXPECT_FALSE(fx->getIsVoicePlaying(0));
    EXPECT_EQ(fx->getNotesPlaying(), 0);
}

// --- Mono and Legato ---------------------------------------------------------------------------------------

struct Step {
    bool press;
    int note;
    int velocity;
    // Expected afterwards, for the voice last allocated:
    int sounding;   // its note, or -1 when every slot is released
    // Before the first step current() is already 0 and the first note takes slot 0, so a first
    // step expects true here.
    bool sameSlot;  // the same slot as before the step
    bool newAttack; // its envelopes were triggered by this step
    // The velocity of the note that began the phrase. In the first Mono case note 64 is struck
    // with 50 but sounds with the 100 of note 60.
    int phraseVelocity;
    // Stays true when a release leaves one note held, and turns false when the last one goes.
    bool legato;
};

struct PlayCase {
    const char* name;
    int playMode;
    std::vector<Step> steps;
};

// Mono moves to another slot and attacks again whenever the sounding note changes, also when an
// older note returns. Legato keeps the slot and the running envelope and changes the pitch alone.
// In the Legato case, releasing 60 while 64 sounds removes a held note in the background, so the
// following release of 64 has nothing to return to.
const PlayCase PLAY_CASES[] = {
    {"Mono: the newest note sounds and the older one returns with the phrase velocity",
     1,
     {{true, 60, 100, 60, true, true, 100, false},
      {true, 64, 50, 64, false, true, 100, true},
      {false, 64, 0, 60, false, true, 100, true},
      {false, 60, 0, -1, true, false, 100, false}}},
    {"Mono: releasing a note that is not the newest changes nothing",
     1,
     {{true, 60, 90, 60, true, true, 90, false},
      {true, 64, 70, 64, false, true, 90, true},
      {false, 60, 0, 64, true, false, 90, true},
      {false, 64, 0, -1, true, false, 90, false}}},
    {"Legato: an overlapping note glides the sounding voice without a new attack",
     2,
     {{true, 60, 100, 60, true, true, 100, false},
      {true, 64, 30, 64, true, false, 100, true},
      {true, 67, 30, 67, true, false, 100, true},
      {false, 67, 0, 64, true, false, 100, true},
      {false, 60, 0, 64, true, false, 100, true},
      {false, 64, 0, -1, true, false, 100, false}}},
};

TEST_F(Notes, MonoAndLegatoFollowTheHeldNotes) {
    for (const PlayCase& c : PLAY_CASES) {
        SCOPED_TRACE(c.name);
        build();
        setPlayMode(c.playMode);
        applyModes();
        renderSilence(256);
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(step++);
            // Taken before the event, because sameSlot compares the slots on both sides of it.
            const int before = current();
            if (s.press)
                fx->noteDown(s.note, s.velocity);
            else
                fx->noteReleased(s.note);
            const int cv = current();
            const TEnvelope& amp = fx->voiceAmpEnvelope[cv];
            // With no note left, the whole pool is checked and not just the current slot. Slots
            // that never played must report the Release stage too, so that stage alone does not
            // mean that a slot was used.
            if (s.sounding < 0) {
                for (int v = 0; v < APlugin::NUM_VOICES; ++v)
                    EXPECT_TRUE(fx->voiceAmpEnvelope[v].stage == TEnvelope::Release) << v;
                EXPECT_EQ(int(fx->heldNoteTop), -1);
            } else {
                EXPECT_EQ(int(fx->voiceNote[cv]), s.sounding);
                // Pitch is kept in octaves from note 57: note 60 gives 3 / 12 = 0.25.
                EXPECT_FLOAT_EQ(float(fx->voicePitch[cv]), (float(s.sounding) - 57.0f) / 12.0f);
                EXPECT_NE(amp.stage, int(TEnvelope::Release));
                EXPECT_FLOAT_EQ(float(fx->voiceVelocity[cv]), float(s.phraseVelocity) / 127.99f);
            }
            EXPECT_EQ(cv == before, s.sameSlot);
            // Read before any rendering, when a fresh trigger is still in PreDelay at value 0. A
            // voice that was carried on has left that state.
            EXPECT_EQ(amp.stage == TEnvelope::PreDelay && amp.getValue() == 0.0f, s.newAttack);
            EXPECT_EQ(bool(fx->legatoActive), s.legato);
            // getNotesOn() follows the legato state here and not the number of held keys: it is 2
            // even after a release has left a single note, and 0 for a lone first note.
            EXPECT_EQ(fx->getNotesOn(), s.legato ? 2 : 0);
            // Moves the envelopes out of PreDelay. Without it, the next step could not tell a new
            // attack from the previous one.
            renderSilence(256);
        }
    }
}

TEST_F(Notes, RepeatedNoteOnsNeverOverflowTheHeldNotes) {
    setPlayMode(1);
    fx->setOn(TAG_KEYBOARD_LATCH);
    applyModes();
    // 7 and 128 have no common factor, so each 128 steps visit all 128 notes once. 1000 presses
    // therefore repeat notes many times while the latch keeps them held.
    for (int i = 0; i < 1000; ++i)
        fx->noteDown((i * 7) % 128, 64);
    // Repeats one note that is already held, which must move it to the top and not add entries.
    for (int i = 0; i < 300; ++i)
        fx->noteDown(127, 64);
    const int top = fx->heldNoteTop;
    // heldNoteTop is an index and -1 means empty, so 127 stands for 128 held notes. This is an
    // ASSERT because the loop below reads the stack up to top.
    ASSERT_LE(top, 127);
    std::set<int> held;
    for (int i = 0; i <= top; ++i)
        held.insert(fx->heldNoteStack[i]);
    EXPECT_EQ(int(held.size()), top + 1) << "each note is held once";
    EXPECT_EQ(int(fx->heldNoteStack[top]), 127);
    // The latch must be off before the releases, since a latched release leaves the note held.
    fx->setOff(TAG_KEYBOARD_LATCH);
    for (int n = 0; n < 128; ++n)
        fx->noteReleased(n);
    EXPECT_EQ(int(fx->heldNoteTop), -1);
    EXPECT_FALSE(fx->legatoActive);
}

// --- Latch, tags and bad input
// -------------------------------------------------------------------------------

TEST_F(Notes, NotesAreStoredInTheirTagsAndTheLatchHoldsThem) {
    fx->noteDown(60, 64);
    // The on state of note n is in tag 900 + n and its velocity in tag 1028 + n. The two blocks of
    // 128 adjoin, as 900 + 128 = 1028.
    EXPECT_EQ(fx->getParameter(900 + 60), 1.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(1028 + 60), 64.0f / 127.99f);

    fx->setOn(TAG_KEYBOARD_LATCH);
    renderSilence(256);
    fx->noteReleased(60);
    EXPECT_EQ(fx->getParameter(900 + 60), 1.0f);
    EXPECT_TRUE(fx->getIsVoicePlaying(0));
    // Playing alone would not prove the latch, because a fading voice counts as playing as well.
    // The stage shows that no release began.
    EXPECT_NE(fx->voiceAmpEnvelope[0].stage, int(TEnvelope::Release));

    fx->setOff(TAG_KEYBOARD_LATCH);
    // The release is sent again once the latch is off, and this time it clears the tag and starts
    // the fade.
    fx->noteReleased(60);
    EXPECT_EQ(fx->getParameter(900 + 60), 0.0f);
    EXPECT_EQ(fx->voiceAmpEnvelope[0].stage, int(TEnvelope::Release));
}

TEST_F(Notes, OutOfRangeNotesAndVelocitiesAreClamped) {
    // 900 + 300 = 1200, so an unclamped note 300 would write its on state into this tag.
    const float tuningName = fx->getParameter(1200);
    fx->noteDown(300, 500);
    EXPECT_EQ(int(fx->voiceNote[0]), 127);
    EXPECT_EQ(fx->getParameter(900 + 127), 1.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(1028 + 127), 127.0f / 127.99f);
    EXPECT_EQ(fx->getParameter(1200), tuningName) << "no tag beyond the stored notes is written";
    // Both values clamp to 0. A velocity of 0 still allocates the next slot here and is not taken
    // as a release.
    fx->noteDown(-4, -9);
    EXPECT_EQ(int(fx->voiceNote[1]), 0);
    EXPECT_EQ(float(fx->voiceVelocity[1]), 0.0f);
    // Release clamps as press does, so 400 reaches note 127 and ends the note started with 300.
    fx->noteReleased(400);
    EXPECT_EQ(fx->getParameter(900 + 127), 0.0f);
}

TEST_F(Notes, AllVoicesOffStopsEverythingAndClearsTheKeyboard) {
    setPlayMode(1);
    applyModes();
    fx->noteDown(60, 80);
    fx->noteDown(64, 80);
    renderSilence(64);
    // Cleared first, so that the 1 found afterwards must come from doAllVoicesOff().
    fx->setParameter(TAG_KEYBOARD_REDRAW, 0.0f);
    fx->doAllVoicesOff();
    EXPECT_FALSE(fx->getIsAnyVoiceOn());
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(int(fx->heldNoteTop), -1);
    // The entire stack is reset to -1, not just the index of its top.
    for (int i = 0; i < APlugin::HELD_NOTE_CAPACITY; ++i)
        EXPECT_EQ(int(fx->heldNoteStack[i]), -1);
    EXPECT_FALSE(fx->legatoActive);
    for (int n = 0; n < 128; ++n) {
        EXPECT_EQ(fx->getParameter(900 + n), 0.0f);
        EXPECT_EQ(fx->getParameter(1028 + n), fx->getDefaultValue(1028 + n));
    }
    EXPECT_EQ(fx->getParameter(TAG_KEYBOARD_REDRAW), 1.0f);
    for (int v = 0; v < APlugin::NUM_VOICES; ++v)
        EXPECT_TRUE(fx->voiceAmpEnvelope[v].quickRelease);
    renderSilence(1024);
    EXPECT_EQ(fx->getNotesPlaying(), 0) << "the quick release ends every voice";
}

// --- Portamento
// ----------------------------------------------------------------------------------------------

struct GlideCase {
    const char* name;
    int mode;
    bool holdFirst; // the first note is still held when the second starts
    int from, to;
    // A glide moves once per 16 samples, so 128 samples are 8 steps and 256 are 16.
    int samples;         // rendered after the second note
    float expectedPitch; // octaves from note 57
};

// Amount 1/3 gives r = 2^4 = 16: a rate of 1/16 octave per 16 samples, or a glide of 16 steps.
const GlideCase GLIDES[] = {
    {"off jumps", 0, true, 57, 69, 16, 1.0f},
    {"constant rate, half way", 1, true, 57, 69, 128, 0.5f},
    {"constant rate stops at the target", 1, true, 57, 69, 512, 1.0f},
    {"constant rate downwards", 1, true, 69, 57, 128, 0.5f},
    {"constant time, half way over two octaves", 2, true, 57, 81, 128, 1.0f},
    {"constant time ends after r steps", 2, true, 57, 81, 256, 2.0f},
    {"held rate with one voice on jumps", 3, false, 57, 69, 16, 1.0f},
    {"held rate with two voices on glides", 3, true, 57, 69, 128, 0.5f},
    {"held time with one voice on jumps", 4, false, 57, 81, 16, 2.0f},
    {"held time with two voices on glides", 4, true, 57, 81, 128, 1.0f},
};

TEST_F(Notes, PortamentoStepsAndTimes) {
    for (const GlideCase& c : GLIDES) {
        SCOPED_TRACE(c.name);
        build();
        setPortamentoMode(c.mode);
        fx->setParameter(32, 1.0f / 3.0f);
        applyModes();
        fx->noteDown(c.from, 100);
        EXPECT_FLOAT_EQ(float(fx->glidePos[0]), (float(c.from) - 57.0f) / 12.0f)
            << "the first note never glides";
        if (!c.holdFirst) {
            fx->noteReleased(c.from);
            // Half a second lets the first voice fade out fully. A remaining tail would count as a
            // voice that is on, so the ASSERT stops the row if one is left.
            renderSilence(22050);
            ASSERT_FALSE(fx->getIsAnyVoiceOn());
        } else {
            renderSilence(64);
        }
        fx->noteDown(c.to, 100);
        renderSilence(c.samples);
        EXPECT_NEAR(float(fx->glidePos[current()]), c.expectedPitch, 1e-4f);
    }
}

// --- Pitch bend
// ----------------------------------------------------------------------------------------------

TEST_F(Notes, PitchBendRangesInOctaves) {
    struct Case {
        int range;
        float octaves;
    };
    // Settings 0 to 12 are semitones, so 7 gives 7 / 12 octave. From 13 on they are whole octaves,
    // setting minus 11: 13 gives 2 and 15 gives 4.
    for (const Case& c :
         {Case{0, 0.0f}, Case{1, 1.0f / 12.0f}, Case{7, 7.0f / 12.0f}, Case{11, 11.0f / 12.0f},
          Case{12, 1.0f}, Case{13, 2.0f}, Case{14, 3.0f}, Case{15, 4.0f}}) {
        SCOPED_TRACE(c.range);
        for (const bool up : {true, false}) {
            build();
            setOption(up ? 340 : 341, c.range, 15.99f);
            // The two ends of the wheel parameter, 1 and 0, reach modulation source 5 as +1 and
            // -1. Tag 340 sets the upward range and tag 341 the downward one.
            fx->setParameter(TAG_KEYBOARD_PITCH_BEND, up ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(fx->getPitchBendValue(up ? 340 : 341, 1.0f), c.octaves);
            renderSilence(4096); // the bend is smoothed every 4 samples
            fx->noteDown(57, 100);
            renderSilence(16);
            // Note 57 is 220 Hz, and voiceFrequency counts cycles per sub-sample at twice the
            // output rate: 220 / 88200 equals 110 / 44100.
            const float ratio = fx->voiceFrequency[0] / (110.0f / 44100.0f);
            EXPECT_NEAR(std::log2(ratio), up ? c.octaves : -c.octaves, 1e-4f) << (up ? "up" : "down");
            EXPECT_EQ(float(fx->modSourceValues[5]), up ? 1.0f : -1.0f);
        }
    }
    // A tag that is neither of the two range tags gives no bend.
    EXPECT_EQ(fx->getPitchBendValue(2048, 1.0f), 0.0f);
}

// --- Preferences
// ---------------------------------------------------------------------------------------------

TEST(VoicePreferences, MidiChannelAndBarResponse) {
    struct Channel {
        int preference, channel;
    };
    // Preferences 1 to 17 map to one less, 0 to 16. Values on either side of that range give -1,
    // so 18 and -2 end up like 0.
    for (const Channel& c :
         {Channel{0, -1}, Channel{1, 0}, Channel{16, 15}, Channel{17, 16}, Channel{18, -1}, Channel{-2, -1}})
        EXPECT_EQ(APlugin::midiChannelFromPreference(c.preference), c.channel) << c.preference;

    // Declared before the host and the effect, so it is destroyed after both and the temporary
    // preferences last as long as the effect.
    TempPrefs prefs;
    RecordingHost host;
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback)));
    saveIntToPrefs("Midi Channel", 3);
    // A note is sounding when the channel changes, and the update must leave no voice on.
    fx->noteDown(60, 100);
    fx->updateMidiChannel(true);
    EXPECT_EQ(int(fx->midiChannel), 2);
    EXPECT_FALSE(fx->getIsAnyVoiceOn());

    struct Bar {
        int preference;
        float decay;
    };
    // 1 and 2 have decays of their own, 7 takes the same value as 2, and 0 gives no decay.
    for (const Bar& b : {Bar{1, 0.8f}, Bar{2, 0.95f}, Bar{7, 0.95f}, Bar{0, 0.0f}}) {
        saveIntToPrefs("Bar Respond", b.preference);
        fx->updateBarRespond();
        EXPECT_EQ(float(fx->barDecay), b.decay) << b.preference;
    }
}

} // namespace
