// Parameter access: setting and reading tags, switches, stepped values, defaults, names and option readers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "engine/uPluginParameterFills.h"

namespace {

// Stores and reads the plugin's parameters, held as values from 0 to 1 in arrays indexed by tag.
// The switch setters, copy, swap and reset to default end in setParameter, which brings the value
// into range and writes it to the live values, the program record and the edited copy before it
// tells an open editor. Text is packed into a record directly, without the setter. The readers
// turn a value back into a switch, a step number or a character. setDefaultSettings fills the
// defaults and switch flags that the setter and the resets rely on, so it has to run before them.
constexpr float CHANGE_EPSILON = 0.00001f;

// Names, defaults and switch tags, filled from the descriptor rows.
using parameter_table::DEFAULTS;
using parameter_table::NAMES;
using parameter_table::NUMBERED_NAMES;
using parameter_table::NumberedName;
using parameter_table::SWITCH_TAGS;
using parameter_table::TagName;

constexpr int PARAMETER_NAME_SIZE = 34;

} // namespace

// --- Setter and readers ----------------------------------------------------------------------------------

void APlugin::setParameter(VstInt32 tag, float value) {
    if (tag < 0 || tag > MAX_TAG) return;
    value = clamp01(finiteOrZero(value));

    // The flag takes the latch's live value at this moment; a later change of the latch alone does
    // not update it here.
    if (tag == TAG_REPLAY_STORED_NOTES) replayStoredNotes = currentValues[TAG_KEYBOARD_LATCH] >= 0.5f ? 1 : 0;

    // Snapped before the stores, so the copies agree: 0.49 becomes 0 and 0.5 becomes 1.
    if (isSwitchTag[tag]) value = value < 0.5f ? 0.0f : 1.0f;

    currentValues[tag] = value;
    storeRecordValue(programRecord, tag, value);
    editedValues[tag] = value;

    // Compared with the last value that counted as a change, which stays put on tiny steps, so a
    // slow drift still registers once it adds up to more than the threshold.
    if (std::fabs(value - lastSetValues[tag]) > CHANGE_EPSILON) {
        lastSetValues[tag] = value;
        const float original = originalValues[tag];
        // A stored original of -0.5 or less turns edit detection off for its tag. Going back to
        // the original value does not clear editChanged.
        if (original > -0.5f && std::fabs(value - original) > CHANGE_EPSILON) editChanged = 1;
    }

    if (isEditorOpen()) pluginEditor->setParameter(tag, value);
}

float APlugin::getParameter(VstInt32 tag) {
    if (tag < 0 || tag > MAX_TAG) return 0.0f;
    return currentValues[tag];
}

// Live value plus the destination's modulation offset, so 0.8 with an offset of 0.5 gives 1. A
// destination outside the table gives the plain value.
float APlugin::getParamMod(int tag, int destination) {
    if (!isValidTag(tag)) return 0.0f;
    const float v = currentValues[tag];
    if (destination < 0 || destination >= NUM_MOD_DESTINATIONS) return v;
    return clamp01(v + modDestinationValues[destination]);
}

// --- Typed accessors -------------------------------------------------------------------------------------

void APlugin::setOnOff(int tag, bool on) {
    if (isValidTag(tag)) setParameter(tag, on ? 1.0f : 0.0f);
}

void APlugin::setOn(int tag) {
    setOnOff(tag, true);
}

void APlugin::setOff(int tag) {
    setOnOff(tag, false);
}

void APlugin::toggleOnOff(int tag) {
    if (isValidTag(tag)) setParameter(tag, currentValues[tag] < 0.5f ? 1.0f : 0.0f);
}

// The added 0.1 keeps a value that rounding left just under a step from falling to the one below:
// 0.5 with scale 4 gives 2.1, so step 2. The top end is held at the last step: 1.0 with scale 4
// and count 4 gives 4.1, so step 3.
int APlugin::getSteppedValue(float value, float scale, int count) {
    const float x = value * scale + 0.1f;
    if (!(x >= 0.0f)) return 0; // negative or NaN
    if (x >= float(count)) return count > 0 ? count - 1 : 0;
    return int(x);
}

int APlugin::getSteppedValue(int tag, float scale, int count) {
    if (!isValidTag(tag)) return 0;
    return getSteppedValue(float(currentValues[tag]), scale, count);
}

void APlugin::copyParameter(int from, int to) {
    if (isValidTag(from) && isValidTag(to)) setParameter(to, getParameter(from));
}

// Both values are read before either is written; otherwise b would get its own value back.
void APlugin::swapParameter(int a, int b) {
    if (!isValidTag(a) || !isValidTag(b)) return;
    const float va = getParameter(a);
    const float vb = getParameter(b);
    setParameter(a, vb);
    setParameter(b, va);
}

float APlugin::getDefaultValue(int tag) {
    return isValidTag(tag) ? defaultValues[tag] : 0.0f;
}

void APlugin::setToDefaultValue(int tag) {
    if (isValidTag(tag)) setParameter(tag, defaultValues[tag]);
}

std::string APlugin::getStringFromParamStr(int start, int count, bool fromLive, bool fromTemp) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int tag = start + i;
        if (tag < 0 || tag > MAX_TAG) break;
        const float v = fromTemp
                            ? loadRecordValue(tempProgramRecord, tag)
                            : (fromLive ? float(currentValues[tag]) : loadRecordValue(programRecord, tag));
        // Undoes the packing in setStringFromParam: 'A' is 65, stored as 65.5 / TEXT_CHAR_SCALE,
        // read as 65.6 and cut to 65.
        const float code = v * TEXT_CHAR_SCALE + 0.1f;
        if (!(code >= 32.0f && code < 127.0f)) break; // 0 ends the text; so does any non-printable code
        text.push_back(char(int(code)));
    }
    return text;
}

// Writes the record without the setter, so live values and editChanged stay as they were.
void APlugin::setStringFromParam(const std::string& text, int start, int count, bool toTemp) {
    ProgramRecord& record = toTemp ? tempProgramRecord : programRecord;
    if (start < 0) return;
    if (start + count > NUM_PARAMETERS) count = NUM_PARAMETERS - start;
    if (count < 1) return;
    for (int i = 0; i < count; ++i)
        storeRecordValue(record, start + i, 0.0f);
    // Leaves at least one zero slot as the end mark: 20 characters into 16 slots store 15.
    const int n = int(text.size()) < count ? int(text.size()) : count - 1;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[size_t(i)]);
        storeRecordValue(record, start + i,
                         (c < 32 || c >= 128) ? 0.0f : (float(c) + 0.5f) / TEXT_CHAR_SCALE);
    }
}

// --- Typed getters of engine settings --------------------------------------------------------------------

int APlugin::getVocoderMode() {
    return getOption<TAG_VOCODER_MODE>();
}
int APlugin::getVocoderBands() {
    return getOption<TAG_VOCODER_BANDS>();
}
int APlugin::getNumberOfVocoderBands() {
    return VOCODER_BANDS[size_t(getVocoderBands())];
}
int APlugin::getBandVar() {
    return getOption<TAG_BAND_VAR>();
}
int APlugin::getCombFilterType() {
    return getOption<TAG_COMB_TYPE>();
}
int APlugin::getFollowerSource() {
    return getOption<TAG_VOLUME_FOLLOWER_SOURCE>();
}
int APlugin::getKeyboardOctave() {
    return getOption<TAG_KEYBOARD_OCTAVE>();
}
int APlugin::getPitchBend(int tag) {
    constexpr parameter_table::TOptionSteps o = parameter_table::PITCH_BEND_OPTION.steps;
    return getSteppedValue(tag, o.scale, o.count);
}
int APlugin::getLFOSyncedSpeed(int tag) {
    return getSteppedValue(tag, LFO_SYNCED_STEPS.scale, LFO_SYNCED_STEPS.count);
}
int APlugin::getPlayMode() {
    return getOption<TAG_PLAY_MODE>();
}
int APlugin::getPortamentoMode() {
    return getOption<TAG_PORTAMENTO_MODE>();
}
int APlugin::getChordMode() {
    return getOption<TAG_CHORD_MODE>();
}
bool APlugin::getLockedVocoder() {
    return getOnOff(TAG_LOCK_CARRIER);
}
// Tests the mode the audio path has applied, which can lag behind the value of TAG_VOCODER_MODE.
bool APlugin::getLockedVocoderBand() {
    return appliedVocoderMode == modes::ADDITIVE || getOnOff(TAG_LOCK_CARRIER);
}
bool APlugin::getAdditiveTracked() {
    return appliedVocoderMode == modes::ADDITIVE && getOnOff(TAG_ADDITIVE_KEYBOARD);
}

bool APlugin::getStoredNoteOn(int note) {
    return getOnOff(TAG_STORED_NOTE + note);
}

int APlugin::getStoredNoteVelocity(int note) {
    return int(getParameter(TAG_STORED_VELOCITY + note) * VELOCITY_SCALE);
}

// --- Names, labels and defaults --------------------------------------------------------------------------

void APlugin::getParameterName(VstInt32 tag, char* text) {
    char name[PARAMETER_NAME_SIZE] = "~~~";
    if (tag == TAG_MODULATOR_CENTER && getAdditiveTracked()) {
        std::snprintf(name, sizeof(name), "%s", "Modulator Base Frequency");
    } else if (tag == TAG_CARRIER_CENTER && getAdditiveTracked()) {
        std::snprintf(name, sizeof(name), "%s", "Carrier BaseFrequency");
    } else {
        for (const TagName& n : NAMES)
            if (n.tag == tag) std::snprintf(name, sizeof(name), "%s", n.name);
        // Numbers count from 1: with first 40, tag 42 gets a 3. This loop runs second, so a range
        // that covers a tag overrides its single name.
        for (const NumberedName& n : NUMBERED_NAMES)
            if (tag >= n.first && tag < n.first + n.count)
                std::snprintf(name, sizeof(name), "%s%d%s", n.prefix, int(tag - n.first + 1), n.suffix);
    }
    // The caller's buffer must have room for PARAMETER_NAME_SIZE characters, terminator included.
    std::memcpy(text, name, std::strlen(name) + 1);
}

void APlugin::getParameterLabel(VstInt32 tag, char* label) {
    (void)tag;
    label[0] = ' ';
    label[1] = 0;
}

void APlugin::setDefaultSettings() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        defaultValues[tag] = DEFAULTS[size_t(tag)];

    // Flags are rebuilt from zero, so only tags listed in SWITCH_TAGS get snapped by the setter.
    std::memset(isSwitchTag, 0, sizeof(isSwitchTag));
    for (int tag : SWITCH_TAGS)
        isSwitchTag[tag] = 1;
}
