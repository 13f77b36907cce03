// Notes and voices: note on and off in each play mode, voice allocation and release, the held and stored
// notes, the pitch bend range and the keyboard's bar display.
#include <algorithm>
#include <cmath>

#include "engine/uPlugin.h"
#include "platform/uPrefs.h"

namespace {

constexpr float SOUNDING_LEVEL = 1e-5f;
constexpr int NO_GLIDE_SOURCE = -10;

using namespace modes;

float signOf(float x) {
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

int clampNote(int note) {
    return std::clamp(note, 0, 127);
}

} // namespace

// Idle voice state at engine start: free slots, no held notes, no glide yet; the MIDI channel and
// band-bar preferences.
void APlugin::initVoices() {
    for (int v = 0; v < NUM_VOICES; ++v) {
        voiceOn[v] = 0;
        voiceNote[v] = 0;
        voiceSampleCounter[v] = 0;
    }
    for (auto& entry : heldNoteStack)
        entry = -1;
    heldNoteTop = -1;
    glideSource = float(NO_GLIDE_SOURCE);
    currentVoice = 0;
    legatoActive = 0;
    firstNotePending = 0;
    updateMidiChannel(false);
    updateBarRespond();
}

// --- Slots -----------------------------------------------------------------------------------------------

// The chord layout from one read of each cached value, limited so that slots x sub-voices fit in 32.
APlugin::TVoiceLayout APlugin::getVoiceLayout() {
    int usable = usableVoices;
    int sub = subVoicesPerNote;
    sub = std::clamp(sub, 1, MAX_SUB_VOICES);
    usable = std::clamp(usable, 1, NUM_VOICES / sub);
    return {usable, sub};
}

// True when released voices keep sounding through their release (the synthesizer or tracked additive runs).
bool APlugin::getVoicesAudible() {
    const int mode = appliedVocoderMode;
    return mode == VOCODER || mode == VOCODER_ADDITIVE ||
           (mode == ADDITIVE && getOnOff(TAG_ADDITIVE_KEYBOARD));
}

// Marks a slot in use.
void APlugin::setVoiceOn(int slot) {
    if (unsigned(slot) < unsigned(NUM_VOICES)) voiceOn[slot] = 1;
}

// Releases a slot's envelopes, quickly or normally; without audible voices the slot is free at once.
void APlugin::setVoiceOff(int slot, bool quick) {
    if (unsigned(slot) >= unsigned(NUM_VOICES)) return;
    if (quick)
        voiceAmpEnvelope[slot].quickAmpEnvRelease();
    else
        voiceAmpEnvelope[slot].release();
    if (!getVoicesAudible()) voiceOn[slot] = 0;
    voicePitchEnvelope[slot].release();
}

// Picks the lowest free usable slot, else steals the next one after the last allocated.
int APlugin::getNextCurrentVoice() {
    const int usable = getVoiceLayout().usable;
    int slot = -1;
    for (int v = 0; v < usable; ++v)
        if (!voiceOn[v]) {
            slot = v;
            break;
        }
    if (slot < 0) slot = (std::clamp(int(currentVoice), 0, NUM_VOICES - 1) + 1) % usable;
    currentVoice = slot;
    return slot;
}

// --- Held-note stack (Mono and Legato) -------------------------------------------------------------------

namespace {

// Removes every entry of a note, keeping the order of the rest; returns the new top index.
int removeHeldNote(TRelaxed<int32_t>* stack, int top, int note) {
    int32_t kept[APlugin::HELD_NOTE_CAPACITY];
    int n = 0;
    for (int i = 0; i <= top && i < APlugin::HELD_NOTE_CAPACITY; ++i)
        if (stack[i] != note) kept[n++] = stack[i];
    for (int i = 0; i < APlugin::HELD_NOTE_CAPACITY; ++i)
        stack[i] = i < n ? kept[i] : -1;
    return n - 1;
}

// Puts a note on top after removing its earlier entries; returns the new top index.
int pushHeldNote(TRelaxed<int32_t>* stack, int top, int note) {
    top = std::min(removeHeldNote(stack, top, note), APlugin::HELD_NOTE_CAPACITY - 2) + 1;
    stack[top] = note;
    return top;
}

bool holdsNote(const TRelaxed<int32_t>* stack, int top, int note) {
    for (int i = 0; i <= top && i < APlugin::HELD_NOTE_CAPACITY; ++i)
        if (stack[i] == note) return true;
    return false;
}

} // namespace

// --- Note entries ----------------------------------------------------------------------------------------

// Note-on from any thread: played now on the render side, else at the start of the next slice.
void APlugin::noteDown(int note, int velocity) {
    TRenderSide side(*this);
    if (side.here())
        playNoteDown(note, velocity);
    else
        postCommand(
            {TEngineCommand::NOTE_DOWN, uint8_t(clampNote(note)), uint8_t(std::clamp(velocity, 0, 127))});
}

// Note-off from any thread; ignored while the keyboard is latched.
void APlugin::noteReleased(int note) {
    TRenderSide side(*this);
    if (side.here())
        playNoteReleased(note);
    else
        postCommand({TEngineCommand::NOTE_RELEASED, uint8_t(clampNote(note))});
}

// The on-screen keyboard lets one latched note go; the latch and the other held notes stay.
void APlugin::releaseLatchedNote(int note) {
    TRenderSide side(*this);
    if (side.here())
        releaseNote(note);
    else
        postCommand({TEngineCommand::LATCHED_NOTE_RELEASED, uint8_t(clampNote(note))});
}

// Note-on: stores the note in its tags and starts or re-targets a voice by play mode.
void APlugin::playNoteDown(int note, int velocity) {
    const int n = clampNote(note);
    const int vel = std::clamp(velocity, 0, 127);
    setOn(TAG_STORED_NOTE + n);
    setParameter(TAG_STORED_VELOCITY + n, float(vel) / VELOCITY_SCALE);
    updateKeyboard();

    if (getNotesPlaying() == 0) firstNotePending = 1;

    switch (getPlayMode()) {
    case POLY: {
        const int slot = getNextCurrentVoice();
        setVoiceOn(slot);
        setNotePressed(slot, n, vel, true);
        break;
    }
    case MONO: {
        const int top = pushHeldNote(heldNoteStack, heldNoteTop, n);
        heldNoteTop = top;
        setVoiceOff(currentVoice, true);
        const int slot = getNextCurrentVoice();
        if (top >= 1)
            legatoActive = 1;
        else
            phraseVelocity = vel;
        setVoiceOn(slot);
        setNotePressed(slot, n, phraseVelocity, true);
        break;
    }
    case LEGATO: {
        const bool heldBefore = heldNoteTop >= 0;
        heldNoteTop = pushHeldNote(heldNoteStack, heldNoteTop, n);
        if (heldBefore) {
            setNotePressed(currentVoice, n, phraseVelocity, false);
            legatoActive = 1;
        } else {
            setVoiceOff(currentVoice, true);
            phraseVelocity = vel;
            const int slot = getNextCurrentVoice();
            setVoiceOn(slot);
            setNotePressed(slot, n, vel, true);
        }
        break;
    }
    default:
        break;
    }
}

// Note-off: releases the note's voices, or returns Mono and Legato to the newest still-held note.
// Ignored while the keyboard is latched.
void APlugin::playNoteReleased(int note) {
    if (getOnOff(TAG_KEYBOARD_LATCH)) return;
    releaseNote(note);
}

void APlugin::releaseNote(int note) {
    const int n = clampNote(note);
    setOff(TAG_STORED_NOTE + n);
    updateKeyboard();

    const int mode = getPlayMode();
    if (mode == POLY) {
        const int usable = getVoiceLayout().usable;
        for (int v = 0; v < usable; ++v)
            if (voiceNote[v] == n) setVoiceOff(v, false);
    } else if (mode == MONO || mode == LEGATO) {
        const int top = heldNoteTop;
        if (top >= 0 && holdsNote(heldNoteStack, top, n)) {
            const bool wasTop = heldNoteStack[std::min(top, HELD_NOTE_CAPACITY - 1)] == n;
            const int newTop = removeHeldNote(heldNoteStack, top, n);
            if (newTop < 0) {
                for (int v = 0; v < NUM_VOICES; ++v)
                    setVoiceOff(v, false);
                heldNoteTop = -1;
                legatoActive = 0;
            } else {
                heldNoteTop = newTop;
                const int newNote = heldNoteStack[newTop];
                if (mode == LEGATO) {
                    setNotePressed(currentVoice, newNote, phraseVelocity, false);
                } else if (wasTop) {
                    setVoiceOff(currentVoice, true);
                    const int slot = getNextCurrentVoice();
                    setVoiceOn(slot);
                    setNotePressed(slot, newNote, phraseVelocity, true);
                }
            }
        }
    }

    if (!getIsAnyVoiceOn()) globalPitchEnvelope.release();
}

// Sets a slot's pitch, velocity and glide; with retrigger also restarts its noise, oscillators,
// envelopes, LFOs, XY replay and modulation.
void APlugin::setNotePressed(int slot, int note, int velocity, bool retrigger) {
    if (unsigned(slot) >= unsigned(NUM_VOICES)) return;
    const int n = clampNote(note);
    voiceNote[slot] = n;
    const float pitch = (getTuning(n) - 57.0f) / 12.0f;
    voicePitch[slot] = pitch;
    const float velocityFactor = float(velocity) / VELOCITY_SCALE;
    voiceVelocity[slot] = velocityFactor;
    const float t = getParameter(TAG_VELOCITY_TO_OSC_VOLUME);
    voiceVelocityGain[slot] = t * velocityFactor + (1.0f - t);

    if (int(glideSource) == NO_GLIDE_SOURCE) glideSource = pitch;

    const float r = std::exp2(12.0f * getParamMod(TAG_PORTAMENTO_AMOUNT, D_PORTAMENTO_AMOUNT));
    const float d = pitch - glideSource;
    float step = 0.0f;
    switch (getPortamentoMode()) {
    case CONSTANT_RATE:
    case HELD_RATE:
        step = signOf(d) / r;
        break;
    case CONSTANT_TIME:
    case HELD_TIME:
        step = d / r;
        break;
    default:
        break;
    }
    glideStep[slot] = step;
    glideDir[slot] = signOf(step);
    glidePos[slot] = float(glideSource);
    voiceFrequency[slot] = std::exp2(float(glideSource)) * bendBaseIncrement;
    glideSource = pitch;

    if (!retrigger) return;

    resetVoiceNoise(slot);
    phaseRestart[slot] = 1; // the oscillator phases start at 0 before the slot next sounds
    voiceSampleCounter[slot] = 0;

    voiceAmpEnvelope[slot].trigger();
    voicePitchEnvelope[slot].trigger();
    voiceAmpLfo[slot].reset();
    voicePitchLfo[slot].reset();

    initializeXY(XY_RESTART_VOICE, slot);
    xyPlayMode = getOption<TAG_XY_PLAY_MODE>();
    if (xyPlayMode == PLAY_MIDI_MONO) {
        initializeXY(XY_RESTART_GLOBAL, -1);
        xyRecordTime = 0;
    }

    for (int dest = 0; dest < NUM_MOD_DESTINATIONS; ++dest)
        voiceModDestinationValues[slot][dest] = voiceModDestinationBase[dest];

    TRelaxed<float>* sources = voiceModSourceValues[slot];
    sources[SOURCE_NOTE_VELOCITY] = voiceVelocity[slot];
    sources[SOURCE_NOTE] = float(n) / VELOCITY_SCALE;
    sources[SOURCE_CENTER_NOTE] = float(n - 57) / 12.0f;
    const float r1 = float(randomBits15()) / 32767.0f;
    const float r2 = float(randomBits15()) / 32767.0f;
    sources[SOURCE_NOTE_UNIPOLAR_RANDOM_1] = r1;
    sources[SOURCE_NOTE_RANDOM_1] = 2.0f * r1 - 1.0f;
    sources[SOURCE_NOTE_UNIPOLAR_RANDOM_2] = r2;
    sources[SOURCE_NOTE_RANDOM_2] = 2.0f * r2 - 1.0f;

    if (firstNotePending) {
        for (int s = SOURCE_NOTE; s <= SOURCE_NOTE_UNIPOLAR_RANDOM_2; ++s)
            modSourceValues[s] = float(sources[s]);
        globalPitchEnvelope.triggerMono();
    }
    firstNotePending = 0;

    const int mode = appliedVocoderMode;
    if (mode == TUNED_NOISE || mode == TUNED_COMB) {
        const TVoiceLayout layout = getVoiceLayout();
        for (int k = 0; k < layout.subVoices; ++k) {
            const int key = slot * layout.subVoices + k;
            if (key < NUM_VOICES) clearTunedKeyFilters(key);
        }
    }
}

// Stops every voice at once, empties the held notes and clears the stored-note tags. From another thread
// than the render side the tags clear at once and the voices stop at the start of the next slice.
void APlugin::doAllVoicesOff() {
    TRenderSide side(*this);
    if (side.here())
        stopAllVoices();
    else
        postCommand({TEngineCommand::ALL_VOICES_OFF});
    clearStoredNotes();
}

// Every voice's envelopes released at once, no slot in use, no held note.
void APlugin::stopAllVoices() {
    for (int v = 0; v < NUM_VOICES; ++v) {
        voiceOn[v] = 0;
        voiceAmpEnvelope[v].quickAmpEnvRelease();
        voicePitchEnvelope[v].release();
    }
    currentVoice = 0;
    for (auto& entry : heldNoteStack)
        entry = -1;
    heldNoteTop = -1;
    legatoActive = 0;
}

// Every stored-note tag off, its velocity at the default, and the keyboard redrawn.
void APlugin::clearStoredNotes() {
    // Clearing the keyboard tags is housekeeping, not an edit of the program.
    const unsigned char edited = editChanged;
    for (int n = 0; n < 128; ++n) {
        setOff(TAG_STORED_NOTE + n);
        setToDefaultValue(TAG_STORED_VELOCITY + n);
    }
    setParameter(TAG_KEYBOARD_REDRAW, 1.0f);
    editChanged = edited;
}

// --- Settings and queries --------------------------------------------------------------------------------

// The channel filter of a "Midi Channel" preference value: -1 for omni, else the channel index.
int APlugin::midiChannelFromPreference(int value) {
    return value >= 1 && value <= 17 ? value - 1 : -1;
}

// Reads the MIDI channel preference; optionally stops all voices.
void APlugin::updateMidiChannel(bool stopVoices) {
    midiChannel = midiChannelFromPreference(loadIntFromPrefs("Midi Channel"));
    if (stopVoices) doAllVoicesOff();
}

// Reads the band-bar response preference into the bars' fall coefficient.
void APlugin::updateBarRespond() {
    static constexpr float BAR_DECAY[3] = {0.0f, 0.8f, 0.95f};
    const int respond = loadIntFromPrefs("Bar Respond");
    barRespond = respond;
    if (respond >= 0 && respond <= 2) barDecay = BAR_DECAY[respond];
}

// Asks the open editor to redraw the on-screen keyboard.
void APlugin::updateKeyboard() {
    if (isEditorOpen()) pluginEditor->keyboardDirty = 1;
}

// Bend in octaves: (bend - 0.5) x twice the range chosen by the range tag.
float APlugin::getPitchBendValue(int rangeTag, float bend) {
    if (!isValidTag(rangeTag)) return 0.0f;
    const int range =
        std::clamp(int(paramValue(rangeTag) * PITCH_BEND_STEPS.scale), 0, PITCH_BEND_STEPS.count - 1);
    return (bend - 0.5f) * PITCH_BEND_RANGE_ARRAY[size_t(range)] * 2.0f;
}

bool APlugin::getIsVoicePlaying(int slot) {
    return unsigned(slot) < unsigned(NUM_VOICES) && voiceOn[slot];
}

bool APlugin::getIsAnyVoiceOn() {
    for (int v = 0; v < NUM_VOICES; ++v)
        if (voiceOn[v]) return true;
    return false;
}

// Slots in use or still sounding above -100 dB.
int APlugin::getNotesPlaying() {
    int count = 0;
    for (int v = 0; v < NUM_VOICES; ++v)
        if (voiceOn[v] || voiceAmpEnvelope[v].getValue() > SOUNDING_LEVEL) ++count;
    return count;
}

// Held notes for the "held" portamento modes: slots in use (Poly) or 2 while legato overlaps.
int APlugin::getNotesOn() {
    if (getPlayMode() != POLY) return legatoActive ? 2 : 0;
    const int usable = getVoiceLayout().usable;
    int count = 0;
    for (int v = 0; v < usable; ++v)
        if (voiceOn[v]) ++count;
    return count;
}

// The note's pitch in semitones: the tuning table while microtuning is on, else the note number.
float APlugin::getTuning(int note) {
    const int n = clampNote(note);
    return getOnOff(TAG_TUNING_ON) ? float(pitchTable[n]) : float(n);
}
