#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/uEditor.h"
#include "engine/uPlugin.h"

namespace {

constexpr float CHANGE_EPSILON = 0.00001f;

constexpr int SWITCH_TAGS[] = {3,   4,   5,   20,  24,  27,  33,  38,  42,  58,  59,  66,  73,
                               80,  83,  88,  124, 262, 263, 273, 274, 275, 277, 278, 287, 342};
constexpr int SWITCH_RANGES[][2] = {{298, 305}, {310, 319}, {500, 627}};

struct TagDefault {
    int first, last;
    float value;
};
constexpr TagDefault DEFAULTS[] = {
    {2, 2, 0.67f},      {6, 6, 0.57f},      {7, 7, 1.0f},       {8, 8, 0.1f},       {11, 11, 0.34f},
    {12, 12, 0.59f},    {13, 13, 0.75f},    {14, 14, 0.09f},    {15, 15, 0.5f},     {16, 16, 0.1f},
    {17, 17, 0.5f},     {18, 18, 0.1f},     {19, 19, 1.0f},     {22, 22, 0.5f},     {23, 23, 0.5028f},
    {28, 28, 1.0f},     {30, 30, 0.7f},     {33, 33, 1.0f},     {34, 34, 0.7f},     {36, 36, 0.5f},
    {39, 39, 0.7f},     {45, 45, 0.525f},   {46, 46, 1.0f},     {47, 47, 0.34f},    {48, 48, 0.5f},
    {50, 50, 0.53f},    {53, 53, 0.83f},    {54, 54, 0.5f},     {56, 56, 0.815f},   {57, 57, 0.5f},
    {59, 59, 1.0f},     {60, 60, 0.426f},   {61, 61, 0.445f},   {62, 62, 0.56f},    {63, 63, 0.955f},
    {64, 64, 0.12f},    {65, 65, 0.25f},    {67, 67, 0.07f},    {68, 68, 1.0f},     {69, 69, 0.335f},
    {70, 70, 0.82f},    {71, 71, 0.765f},   {72, 72, 1.0f},     {74, 74, 0.78f},    {75, 75, 0.88f},
    {76, 76, 0.44f},    {77, 77, 0.33f},    {78, 78, 0.905f},   {79, 79, 1.0f},     {81, 81, 0.67f},
    {82, 82, 0.585f},   {83, 83, 1.0f},     {84, 84, 0.69f},    {85, 85, 0.935f},   {86, 86, 0.185f},
    {87, 87, 0.1527f},  {89, 89, 0.61f},    {90, 90, 0.645f},   {91, 91, 0.815f},   {92, 92, 0.285f},
    {93, 93, 0.1f},     {94, 94, 0.15f},    {95, 109, 0.5f},    {110, 110, 0.3f},   {111, 111, 0.75f},
    {112, 112, 0.33f},  {113, 122, 0.5f},   {125, 125, 0.5f},   {127, 127, 1.0f},   {260, 260, 1.0f},
    {263, 263, 1.0f},   {281, 281, 0.5f},   {283, 283, 0.58333f}, {288, 288, 0.05506f}, {343, 343, 0.5f},
    {350, 477, 0.5f},
};

// Names of tags 1..343 that have one; the rest are "~~~".
struct TagName {
    int tag;
    const char* name;
};
constexpr TagName NAMES[] = {
    {1, "Dry Volume"},
    {2, "Wet Volume"},
    {3, "Bypass Off/On"},
    {4, "Mute Dry Off/On"},
    {5, "Mute Wet Off/On"},
    {6, "Modulator Center Frequency"},
    {7, "Modulator Frequency Spread"},
    {8, "Modulator Band-Width"},
    {9, "Modulator Follower Attack"},
    {10, "Modulator Follower Hold"},
    {11, "Modulator Follower Decay"},
    {12, "Carrier Center Frequency"},
    {13, "Carrier Frequency Spread"},
    {14, "Carrier Band-Width"},
    {15, "Tuned Band-Pass Frequency Shift"},
    {16, "Tuned Band-Pass Band-Width"},
    {17, "Tuned Band-Pass Frequency Shift"},
    {18, "Tuned Band-Pass Band-Width"},
    {19, "Noise Pink/White Color"},
    {20, "Additive Keyboard Control"},
    {21, "Vocoder/Additive Mix"},
    {22, "Tuned Comb Frequency Shift"},
    {23, "Tuned Comb Amount"},
    {24, "HP Filter Off/On"},
    {25, "HP Filter Frequency"},
    {26, "HP Filter Q"},
    {27, "LP Filter Off/On"},
    {28, "LP Filter Frequency"},
    {29, "LP Filter Q"},
    {30, "Oscillator Volume"},
    {31, "Velocity > Osc Volume"},
    {32, "Portamento Amount"},
    {33, "Oscillator Off/On"},
    {34, "Oscillator Volume"},
    {35, "Oscillator Saw/Square Mix"},
    {36, "Oscillator Semi-tone"},
    {37, "Oscillator Spread Detune"},
    {38, "Oscillator Noise Off/On"},
    {39, "Oscillator Noise Volume"},
    {40, "Oscillator Noise Pink/White Mix"},
    {41, "Oscillator Noise HP Filter"},
    {42, "Oscillator Sub-Osc Off/On"},
    {43, "Oscillator Sub-Osc Volume"},
    {44, "Amp Attack"},
    {45, "Amp Decay"},
    {46, "Amp Sustain"},
    {47, "Amp Release"},
    {48, "Pitch Env Amount"},
    {49, "Pitch Env Attack"},
    {50, "Pitch Env Decay"},
    {51, "Pitch Env Sustain"},
    {52, "Amp LFO Amount"},
    {53, "Amp LFO Speed"},
    {54, "Amp LFO Control Amount"},
    {55, "Pitch LFO Amount"},
    {56, "Pitch LFO Speed"},
    {57, "Pitch LFO Control Amount"},
    {58, "All FX Bypass Off/On"},
    {59, "Chorus Off/On"},
    {60, "Chorus Length"},
    {61, "Chorus Width"},
    {62, "Chorus Speed"},
    {63, "Chorus LP"},
    {64, "Chorus HP"},
    {65, "Chorus Mix"},
    {66, "Flanger Off/On"},
    {67, "Flanger Length"},
    {68, "Flanger Width"},
    {69, "Flanger Speed"},
    {70, "Flanger Feedback"},
    {71, "Flanger Pan Mod"},
    {72, "Flanger Mix"},
    {73, "Phaser Off/On"},
    {74, "Phaser Pitch"},
    {75, "Phaser Feedback"},
    {76, "Phaser Width"},
    {77, "Phaser Speed"},
    {78, "Phaser Pan Mod"},
    {79, "Phaser Mix"},
    {80, "Delay Off/On"},
    {81, "Delay Left Length"},
    {82, "Delay Right Length"},
    {83, "Delay Tempo Sync"},
    {84, "Delay Feedback"},
    {85, "Delay LP"},
    {86, "Delay HP"},
    {87, "Delay Mix"},
    {88, "Reverb Off/On"},
    {89, "Reverb Pre-Delay"},
    {90, "Reverb Size"},
    {91, "Reverb Length"},
    {92, "Reverb Damp"},
    {93, "Reverb HighPass"},
    {94, "Reverb Mix"},
    {95, "XY Speed"},
    {96, "XY Speed Mod Amount"},
    {105, "XY Last X"},
    {106, "XY Last Y"},
    {107, "XY MIDI X"},
    {108, "XY MIDI Y"},
    {109, "Follower Boost"},
    {110, "Follower Smooth"},
    {111, "Follower Threshold"},
    {112, "Follower Hold"},
    {124, "Keyboard Latch Off/On"},
    {125, "Keyboard Pitch-Bend"},
    {126, "Keyboard Mod-Wheel"},
    {127, "Keyboard Velocity"},
    {259, "Vocoder Mode"},
    {260, "Vocoder Bands"},
    {261, "Band Variable"},
    {262, "Mono Vocoder Off/On"},
    {263, "Lock Carrier to Mod Bands Off/On"},
    {264, "Comb Filter Type"},
    {270, "Play Mode"},
    {271, "Portamento Mode"},
    {272, "Chord Mode"},
    {273, "Pitch Env Sync Off/On"},
    {274, "Amp LFO Sync Off/On"},
    {275, "Amp LFO Free Off/On"},
    {276, "Amp LFO Control Source"},
    {277, "Pitch LFO Sync Off/On"},
    {278, "Pitch LFO Free Off/On"},
    {279, "Pitch LFO Control Source"},
    {280, "XY Record Mode"},
    {281, "XY Loop"},
    {282, "XY Play Mode"},
    {283, "XY Sync"},
    {284, "XY Point Quantization"},
    {285, "XY Time Quantization"},
    {286, "XY Space Quantization"},
    {287, "XY Edit"},
    {288, "XY Speed Mod Source"},
    {307, "XY Len Sec"},
    {308, "XY Len Ms"},
    {309, "Follower Source"},
    {340, "Keyboard Pitch-Bend Up"},
    {341, "Keyboard Pitch-Bend Down"},
    {342, "Mouse > Keyboard Velocity Off/On"},
    {343, "Keyboard Octave"},
};

// Numbered families: tags first..first+count-1 read prefix + (index + 1) + suffix.
struct NumberedName {
    int first, count;
    const char* prefix;
    const char* suffix;
};
constexpr NumberedName NUMBERED_NAMES[] = {
    {97, 4, "XY X Mod Amount ", ""},
    {101, 4, "XY Y Mod Amount ", ""},
    {113, 10, "Mod ", " Amount"},
    {290, 4, "XY X Mod Destination ", ""},
    {294, 4, "XY Y Mod Destination ", ""},
    {298, 4, "XY X Mod Bypass ", ""},
    {302, 4, "XY Y Mod Bypass ", ""},
    {310, 10, "Mod ", " Bypass Off/On"},
    {320, 10, "Mod ", " Source"},
    {330, 10, "Mod ", " Destination"},
    {350, 32, "Band ", " Volume"},
    {382, 32, "Band ", " Pan"},
    {414, 32, "Band ", " Modulator Frequency Shift"},
    {446, 32, "Band ", " Carrier Frequency Shift"},
    {500, 32, "Group 1 - Band ", ""},
    {532, 32, "Group 2 - Band ", ""},
    {564, 32, "Group 3 - Band ", ""},
    {596, 32, "Group 4 - Band ", ""},
    {900, 128, "Stored Keyboard Note ", ""},
    {1028, 128, "Stored Keyboard Velocity ", ""},
};

constexpr int PARAMETER_NAME_SIZE = 34;

}  // namespace

// --- Setter and readers ----------------------------------------------------------------------------------

void APlugin::setParameter(VstInt32 tag, float value) {
    if (tag < 0 || tag > MAX_TAG) return;
    if (!std::isfinite(value)) value = 0.0f;
    if (value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;

    if (tag == TAG_REPLAY_STORED_NOTES) replayStoredNotes = currentValues[TAG_KEYBOARD_LATCH] >= 0.5f ? 1 : 0;

    if (isSwitchTag[tag]) value = value < 0.5f ? 0.0f : 1.0f;

    currentValues[tag] = value;
    storeRecordValue(programRecord, tag, value);
    editedValues[tag] = value;

    if (std::fabs(value - lastSetValues[tag]) > CHANGE_EPSILON) {
        lastSetValues[tag] = value;
        const float original = originalValues[tag];
        if (original > -0.5f && std::fabs(value - original) > CHANGE_EPSILON) editChanged = 1;
    }

    if (isEditorOpen()) pluginEditor->setParameter(tag, value);
}

float APlugin::getParameter(VstInt32 tag) {
    if (tag < 0 || tag > MAX_TAG) return 0.0f;
    return currentValues[tag];
}

float APlugin::getParamMod(int tag, int destination) {
    if (!isValidTag(tag)) return 0.0f;
    const float v = currentValues[tag];
    if (destination < 0 || destination >= NUM_MOD_DESTINATIONS) return v;
    const float m = v + modDestinationValues[destination];
    if (!(m >= 0.0f)) return 0.0f;  // NaN counts as 0
    return m > 1.0f ? 1.0f : m;
}

// --- Typed accessors -------------------------------------------------------------------------------------


void APlugin::setOnOff(int tag, bool on) {
    if (isValidTag(tag)) setParameter(tag, on ? 1.0f : 0.0f);
}

void APlugin::setOn(int tag) { setOnOff(tag, true); }

void APlugin::setOff(int tag) { setOnOff(tag, false); }

void APlugin::toggleOnOff(int tag) {
    if (isValidTag(tag)) setParameter(tag, currentValues[tag] < 0.5f ? 1.0f : 0.0f);
}

int APlugin::getSteppedValue(float value, float scale, int count) {
    const float x = value * scale + 0.1f;
    if (!(x >= 0.0f)) return 0;  // negative or NaN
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

void APlugin::swapParameter(int a, int b) {
    if (!isValidTag(a) || !isValidTag(b)) return;
    const float va = getParameter(a);
    const float vb = getParameter(b);
    setParameter(a, vb);
    setParameter(b, va);
}

float APlugin::getDefaultValue(int tag) { return isValidTag(tag) ? defaultValues[tag] : 0.0f; }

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
        const float code = v * TEXT_CHAR_SCALE + 0.1f;
        if (!(code >= 32.0f && code < 127.0f)) break;  // 0 ends the text; so does any non-printable code
        text.push_back(char(int(code)));
    }
    return text;
}

void APlugin::setStringFromParam(const std::string& text, int start, int count, bool toTemp) {
    ProgramRecord& record = toTemp ? tempProgramRecord : programRecord;
    if (start < 0) return;
    if (start + count > NUM_PARAMETERS) count = NUM_PARAMETERS - start;
    if (count < 1) return;
    for (int i = 0; i < count; ++i) storeRecordValue(record, start + i, 0.0f);
    const int n = int(text.size()) < count ? int(text.size()) : count - 1;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[size_t(i)]);
        storeRecordValue(record, start + i,
                         (c < 32 || c >= 128) ? 0.0f : (float(c) + 0.5f) / TEXT_CHAR_SCALE);
    }
}

// --- Typed getters of engine settings --------------------------------------------------------------------

int APlugin::getVocoderMode() { return getSteppedValue(TAG_VOCODER_MODE, VOCODER_MODE_SCALE, VOCODER_MODE_COUNT); }
int APlugin::getVocoderBands() { return getSteppedValue(TAG_VOCODER_BANDS, 9.99f, 8); }
int APlugin::getNumberOfVocoderBands() { return VOCODER_BANDS[size_t(getVocoderBands())]; }
int APlugin::getBandVar() { return getSteppedValue(TAG_BAND_VAR, 3.99f, 4); }
int APlugin::getCombFilterType() { return getSteppedValue(TAG_COMB_TYPE, 9.99f, 2); }
int APlugin::getFollowerSource() { return getSteppedValue(TAG_FOLLOWER_SOURCE, 9.99f, 6); }
int APlugin::getKeyboardOctave() { return getSteppedValue(TAG_KEYBOARD_OCTAVE, 8.99f, 9); }
int APlugin::getPitchBend(int tag) { return getSteppedValue(tag, 15.99f, 16); }
int APlugin::getLFOSyncedSpeed(int tag) { return getSteppedValue(tag, 30.99f, 31); }
int APlugin::getPlayMode() { return getSteppedValue(TAG_PLAY_MODE, 9.99f, 3); }
int APlugin::getPortamentoMode() { return getSteppedValue(TAG_PORTAMENTO_MODE, 5.99f, 5); }
int APlugin::getChordMode() { return getSteppedValue(TAG_CHORD_MODE, 19.99f, 11); }
bool APlugin::getLockedVocoder() { return getOnOff(TAG_LOCK_CARRIER); }
bool APlugin::getLockedVocoderBand() { return appliedVocoderMode == 1 || getOnOff(TAG_LOCK_CARRIER); }
bool APlugin::getAdditiveTracked() { return appliedVocoderMode == 1 && getOnOff(TAG_ADDITIVE_KEYBOARD); }

bool APlugin::getStoredNoteOn(int note) { return getOnOff(TAG_STORED_NOTE + note); }

int APlugin::getStoredNoteVelocity(int note) {
    return int(getParameter(TAG_STORED_VELOCITY + note) * 127.99f);
}

// --- Names, labels and defaults --------------------------------------------------------------------------

void APlugin::getParameterName(VstInt32 tag, char* text) {
    char name[PARAMETER_NAME_SIZE] = "~~~";
    if (tag == 6 && getAdditiveTracked()) {
        std::snprintf(name, sizeof(name), "%s", "Modulator Base Frequency");
    } else if (tag == 12 && getAdditiveTracked()) {
        std::snprintf(name, sizeof(name), "%s", "Carrier BaseFrequency");
    } else {
        for (const TagName& n : NAMES)
            if (n.tag == tag) std::snprintf(name, sizeof(name), "%s", n.name);
        for (const NumberedName& n : NUMBERED_NAMES)
            if (tag >= n.first && tag < n.first + n.count)
                std::snprintf(name, sizeof(name), "%s%d%s", n.prefix, int(tag - n.first + 1), n.suffix);
    }
    std::memcpy(text, name, std::strlen(name) + 1);
}

void APlugin::getParameterLabel(VstInt32 tag, char* label) {
    (void)tag;
    label[0] = ' ';
    label[1] = 0;
}

void APlugin::setDefaultSettings() {
    for (float& v : defaultValues) v = 0.0f;
    for (const TagDefault& d : DEFAULTS)
        for (int tag = d.first; tag <= d.last; ++tag) defaultValues[tag] = d.value;

    std::memset(isSwitchTag, 0, sizeof(isSwitchTag));
    for (int tag : SWITCH_TAGS) isSwitchTag[tag] = 1;
    for (const auto& r : SWITCH_RANGES)
        for (int tag = r[0]; tag <= r[1]; ++tag) isSwitchTag[tag] = 1;
}
