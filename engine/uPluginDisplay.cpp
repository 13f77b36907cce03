// Value texts of the parameters: the unit travels inside the text.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"

namespace {

// The first snprintf writes nothing and returns the length, which leaves out the terminator. Hence
// the extra byte for the second pass and the resize that drops it again. An encoding error and an
// empty result both give an empty string.
template <class... Args> std::string format(const char* pattern, Args... args) {
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    if (n <= 0) return {};
    std::string text(size_t(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(size_t(n));
    return text;
}

// int(x), truncating toward zero; NaN gives 0 and values beyond int's range saturate.
int truncated(float x) {
    // NaN has to be caught here: it fails both comparisons below and would reach the int cast,
    // which is undefined for it.
    if (std::isnan(x)) return 0;
    // 2147483520 is the largest float below 2^31. INT32_MAX itself has no float form and would
    // round up to 2^31.
    if (x >= 2147483520.0f) return INT32_MAX;
    if (x <= -2147483520.0f) return INT32_MIN;
    return int(x);
}

std::string number(float x) {
    return std::to_string(truncated(x));
}

// Entry `index` of a table, the index held inside it.
template <size_t N> const char* entry(const std::array<const char*, N>& table, int index) {
    if (index < 0) index = 0;
    if (index >= int(N)) index = int(N) - 1;
    return table[size_t(index)];
}

// Gives the mix and pan texts a small zone around the centre: 0.495 counts as equal, 0.52 doesn't.
bool isEqualZone(float v) {
    return std::fabs(v - 0.5f) < 0.01f;
}

// Hz below 1000, else KHz with one decimal.
std::string hertzOrKilohertz(float f) {
    if (f < 1000.0f) return APlugin::getFloatString(f, 0) + "Hz";
    return APlugin::getFloatString(f / 1000.0f, 1) + "KHz";
}

// Each law is one way of turning a 0..1 value into text and has its case in
// getParameterDisplayForValue. NO_LAW has to stay first: LAW_BY_TAG starts zero-filled, and zero
// must mean that no law was given.
enum Law : uint8_t {
    NO_LAW,
    DB_60_40,
    DB_50_40,
    DB_40_20,
    DB_40_40,
    BAND_VOLUME,
    PERCENT,
    BIPOLAR_PERCENT,
    REVERB_LENGTH,
    XY_SPEED,
    SEMITONES_36,
    SEMITONES_24,
    LFO_AMOUNT_SEMI,
    CENTER_FREQUENCY,
    FREQUENCY_SPREAD,
    FILTER_FREQUENCY,
    CHORUS_SPEED,
    AMP_LFO_SPEED,
    PITCH_LFO_SPEED,
    ENVELOPE_TIME,
    PITCH_ENVELOPE_TIME,
    FX_LENGTH,
    DELAY_LENGTH,
    PRE_DELAY,
    FOLLOWER_HOLD,
    REVERB_SIZE,
    FX_SPEED,
    VELOCITY,
    ADDITIVE_MIX,
    EFFECT_MIX,
    BAND_PAN,
    SAW_SQUARE_MIX,
    PINK_WHITE_MIX,
    VOCODER_MODE,
    BAND_COUNT,
    BAND_VARIABLE,
    COMB_TYPE,
    PLAY_MODE,
    PORTAMENTO_MODE,
    CHORD_MODE,
    MOD_SOURCE,
    MOD_DESTINATION,
    XY_RECORD_MODE,
    XY_LOOP_MODE,
    XY_PLAY_MODE,
    XY_TIME_QUANTIZATION,
    XY_POINT_QUANTIZATION,
    XY_SPACE_QUANTIZATION,
    FOLLOWER_SOURCE,
    PITCH_BEND,
    KEYBOARD_OCTAVE,
    STORED_NOTE,
    STORED_VELOCITY,
};

struct LawRange {
    int first, last;
    Law law;
};

// Display law of every tag that is not a switch tag; switch tags read "On"/"Off".
constexpr LawRange LAW_RANGES[] = {
    {1, 2, DB_60_40},
    {30, 30, DB_50_40},
    {34, 34, DB_50_40},
    {39, 39, DB_50_40},
    {43, 43, DB_50_40},
    {109, 109, DB_40_20},
    {111, 111, DB_40_40},
    {350, 381, BAND_VOLUME},
    {8, 8, PERCENT},
    {14, 14, PERCENT},
    {16, 16, PERCENT},
    {18, 19, PERCENT},
    {23, 23, PERCENT},
    {26, 26, PERCENT},
    {29, 29, PERCENT},
    {31, 32, PERCENT},
    {37, 37, PERCENT},
    {46, 46, PERCENT},
    {51, 52, PERCENT},
    {61, 61, PERCENT},
    {68, 68, PERCENT},
    {70, 71, PERCENT},
    {75, 76, PERCENT},
    {78, 78, PERCENT},
    {92, 92, PERCENT},
    {110, 110, PERCENT},
    {126, 126, PERCENT},
    {54, 54, BIPOLAR_PERCENT},
    {57, 57, BIPOLAR_PERCENT},
    {84, 84, BIPOLAR_PERCENT},
    {96, 108, BIPOLAR_PERCENT},
    {113, 122, BIPOLAR_PERCENT},
    {125, 125, BIPOLAR_PERCENT},
    {91, 91, REVERB_LENGTH},
    {95, 95, XY_SPEED},
    {15, 15, SEMITONES_36},
    {17, 17, SEMITONES_36},
    {22, 22, SEMITONES_36},
    {36, 36, SEMITONES_36},
    {414, 477, SEMITONES_36},
    {48, 48, SEMITONES_24},
    {55, 55, LFO_AMOUNT_SEMI},
    {6, 6, CENTER_FREQUENCY},
    {12, 12, CENTER_FREQUENCY},
    {7, 7, FREQUENCY_SPREAD},
    {13, 13, FREQUENCY_SPREAD},
    {25, 25, FILTER_FREQUENCY},
    {28, 28, FILTER_FREQUENCY},
    {41, 41, FILTER_FREQUENCY},
    {63, 64, FILTER_FREQUENCY},
    {74, 74, FILTER_FREQUENCY},
    {85, 86, FILTER_FREQUENCY},
    {93, 93, FILTER_FREQUENCY},
    {62, 62, CHORUS_SPEED},
    {53, 53, AMP_LFO_SPEED},
    {56, 56, PITCH_LFO_SPEED},
    {9, 11, ENVELOPE_TIME},
    {44, 45, ENVELOPE_TIME},
    {47, 47, ENVELOPE_TIME},
    {49, 50, PITCH_ENVELOPE_TIME},
    {60, 60, FX_LENGTH},
    {67, 67, FX_LENGTH},
    {81, 82, DELAY_LENGTH},
    {89, 89, PRE_DELAY},
    {112, 112, FOLLOWER_HOLD},
    {90, 90, REVERB_SIZE},
    {69, 69, FX_SPEED},
    {77, 77, FX_SPEED},
    {127, 127, VELOCITY},
    {21, 21, ADDITIVE_MIX},
    {65, 65, EFFECT_MIX},
    {72, 72, EFFECT_MIX},
    {79, 79, EFFECT_MIX},
    {87, 87, EFFECT_MIX},
    {94, 94, EFFECT_MIX},
    {382, 413, BAND_PAN},
    {35, 35, SAW_SQUARE_MIX},
    {40, 40, PINK_WHITE_MIX},
    {259, 259, VOCODER_MODE},
    {260, 260, BAND_COUNT},
    {261, 261, BAND_VARIABLE},
    {264, 264, COMB_TYPE},
    {270, 270, PLAY_MODE},
    {271, 271, PORTAMENTO_MODE},
    {272, 272, CHORD_MODE},
    {276, 276, MOD_SOURCE},
    {279, 279, MOD_SOURCE},
    {288, 288, MOD_SOURCE},
    {320, 329, MOD_SOURCE},
    {290, 297, MOD_DESTINATION},
    {330, 339, MOD_DESTINATION},
    {280, 280, XY_RECORD_MODE},
    {281, 281, XY_LOOP_MODE},
    {282, 282, XY_PLAY_MODE},
    {283, 283, XY_TIME_QUANTIZATION},
    {285, 285, XY_TIME_QUANTIZATION},
    {284, 284, XY_POINT_QUANTIZATION},
    {286, 286, XY_SPACE_QUANTIZATION},
    {309, 309, FOLLOWER_SOURCE},
    {340, 341, PITCH_BEND},
    {343, 343, KEYBOARD_OCTAVE},
    {900, 1027, STORED_NOTE},
    {1028, 1155, STORED_VELOCITY},
};

// Spreads the ranges into one law per tag at compile time, so a display request is a plain index.
// A row with a tag at or beyond NUM_PARAMETERS would index outside the array, which a constant
// expression doesn't allow, so it stops the build.
constexpr std::array<Law, NUM_PARAMETERS> LAW_BY_TAG = [] {
    std::array<Law, NUM_PARAMETERS> laws{};
    for (const LawRange& r : LAW_RANGES)
        for (int tag = r.first; tag <= r.last; ++tag) {
            // Reaching a throw during constant evaluation is a compile error, so overlapping
            // ranges fail the build instead of the later row winning silently.
            if (laws[size_t(tag)] != NO_LAW) throw "tag with two display laws";
            laws[size_t(tag)] = r.law;
        }
    return laws;
}();

// These tags change how another parameter reads: the text of a speed or length depends on its own
// value and on the current state of its sync tag, so it can change while its own value stands
// still.
constexpr int TAG_PITCH_ENV_SYNC = 273;
constexpr int TAG_AMP_LFO_SYNC = 274;
constexpr int TAG_PITCH_LFO_SYNC = 277;
constexpr int TAG_DELAY_SYNC = 83;

// The range covers ten octaves from 20 Hz: v = 0 gives 20, 0.5 gives 640 and 1 gives 20480. With
// alwaysHz the top reads "20480Hz", otherwise "20.5KHz".
std::string filterFrequencyText(float v, bool alwaysHz) {
    const float f = 20.0f * std::exp2(10.0f * v);
    if (alwaysHz) return APlugin::getFloatString(f, 0) + "Hz";
    return hertzOrKilohertz(f);
}

// The speed is 55 / divisor Hz at v = 0 and doubles `exponent` times up to v = 1. With 2048 and
// 10, v = 0.5 gives 32 * 55 / 2048, read as "0.86Hz", and v = 1 gives 27.5 Hz.
std::string lfoSpeedText(float v, float divisor, float exponent, bool allowOff) {
    if (allowOff && v < 0.00001f) return "Off";
    const float f = std::exp2(exponent * v) * 55.0f / divisor;
    if (f < 1000.0f) return APlugin::getFloatString(f, f > 99.99f ? 1 : 2) + "Hz";
    return APlugin::getFloatString(f / 1000.0f, 1) + "KHz";
}

// Takes the value as an argument instead of reading the tag, so a value that isn't stored can be
// shown too. When synced, the value picks a period name and the "Off" test is skipped.
std::string syncedLfoSpeedText(float v, float syncValue) {
    if (syncValue >= 0.5f) return entry(LFO_TEMPO_SYNCED_PERIOD_STRING, APlugin::getSteppedValue(v, 30.99f, 31));
    return lfoSpeedText(v, 2048.0f, 10.0f, true);
}

std::string frequencyText(float v, float divisor, float exponent) {
    const float f = std::exp2(exponent * v) * 55.0f / divisor;
    return APlugin::getFloatString(f, 0) + " Hz";
}

} // namespace

// --- Number formatters -----------------------------------------------------------------------------------

std::string APlugin::getFloatString(float x, int decimals) {
    // The `*` takes its precision from an int argument. The value is rounded to it, whereas
    // number() cuts the fraction off. The decimal separator follows the C locale in force.
    return format("%.*f", decimals, double(x));
}

// The level is value * scale - offset: with scale 60 and offset 40, 0.5 reads "-10dB" and 1 reads
// "20dB". The fraction is cut toward zero, so a level of -0.5 reads "0dB". With allowOff the
// bottom of the range reads "Off" instead of its lowest level.
std::string APlugin::getDBString(float value, float offset, float scale, bool allowOff) {
    if (allowOff && value < 0.0001f) return "Off";
    return number(value * scale - offset) + "dB";
}

std::string APlugin::getFilterFrequencyString(int tag, bool alwaysHz) {
    return filterFrequencyText(getParameter(tag), alwaysHz);
}

// Unsynced, the length is 2^(14 * value) - 1 ms, cut to whole milliseconds: 0 gives 0 and reads
// "Off", 0.5 gives 127, and 1 gives 16383, read as "16.4 Sec" or, without withSeconds, "16383 MS".
std::string APlugin::getEnvLenString(float value, bool synced, bool withSeconds) {
    if (synced) return entry(ENVELOPE_SYNCED_LENGTH_STRING, getSteppedValue(value, 29.99f, 30));
    const float ms = std::floor(std::exp2(14.0f * value) - 1.0f);
    if (ms < 0.5f) return "Off";
    if (!withSeconds || ms < 1000.0f) return getFloatString(ms, 0) + " MS";
    return getFloatString(ms / 1000.0f, 1) + " Sec";
}

std::string APlugin::getLfoSpeedString(int tag, float divisor, float exponent, bool allowOff) {
    return lfoSpeedText(getParameter(tag), divisor, exponent, allowOff);
}

std::string APlugin::getLfoSpeedString(int tag, float syncValue) {
    if (syncValue >= 0.5f) return entry(LFO_TEMPO_SYNCED_PERIOD_STRING, getLFOSyncedSpeed(tag));
    return lfoSpeedText(getParameter(tag), 2048.0f, 10.0f, true);
}

std::string APlugin::toFreqString(int tag, float divisor, float exponent) {
    return frequencyText(getParameter(tag), divisor, exponent);
}

// --- The display request ---------------------------------------------------------------------------------

void APlugin::getParameterDisplay(VstInt32 tag, char* text) {
    getParameterDisplayForValue(tag, getParameter(tag), text);
}

// The buffer must hold DISPLAY_TEXT_SIZE bytes. A null buffer is left alone, and a tag out of
// range gives an empty text. Otherwise switch tags are handled first, then the law from
// LAW_BY_TAG. The text is built from `value`, but the sync and tracking states it depends on are
// the plugin's current ones.
void APlugin::getParameterDisplayForValue(VstInt32 tag, float value, char* text) {
    if (!text) return;
    // Cleared before the tag check, so a caller that passes a bad tag doesn't read stale text.
    text[0] = 0;
    if (tag < 0 || tag > MAX_TAG) return;

    // The value as the setter would store it.
    const float v = !std::isfinite(value) ? 0.0f : value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;

    std::string s;
    if (isSwitchTag[tag]) {
        s = getOnOff(v) ? "On" : "Off";
    } else {
        switch (LAW_BY_TAG[size_t(tag)]) {
        case NO_LAW:
            break;
        case DB_60_40:
            // The law's name gives scale then offset, while getDBString takes the offset first.
            // This one runs from "Off" up to 20 dB.
            s = getDBString(v, 40.0f, 60.0f, true);
            break;
        case DB_50_40:
            s = getDBString(v, 40.0f, 50.0f, true);
            break;
        case DB_40_20:
            s = getDBString(v, 20.0f, 40.0f, true);
            break;
        case DB_40_40:
            s = getDBString(v, 40.0f, 40.0f, true);
            break;
        case BAND_VOLUME:
            // No "Off" here: zero reads "-30dB", and the centre is 0 dB.
            s = getDBString(v, 30.0f, 60.0f, false);
            break;
        case PERCENT:
            s = number(100.0f * v) + "%";
            break;
        case BIPOLAR_PERCENT:
            s = number(200.0f * v - 100.0f) + "%";
            break;
        case REVERB_LENGTH:
            // Exponential, with 100% at v = 0.75. The ends are 1.5625, cut to "1%", and "400%".
            s = number(100.0f * std::exp2(8.0f * v - 6.0f)) + "%";
            break;
        case XY_SPEED:
            s = number(100.0f * std::exp2(8.0f * v - 4.0f)) + "%";
            break;
        case SEMITONES_36:
            // The cut comes before subtracting 36, so values just below the centre don't fall into
            // zero: v = 0.49 gives 35.28, then 35, then -1. Subtracting first would leave -0.72,
            // which cuts to 0.
            s = std::to_string(truncated(72.0f * v) - 36) + " Semi";
            break;
        case SEMITONES_24:
            // The product stays below 49, so the top is 24, and it is reached from about v = 0.98
            // instead of at v = 1 alone.
            s = std::to_string(truncated(48.99f * v) - 24) + " Semi";
            break;
        case LFO_AMOUNT_SEMI:
            s = getFloatString(7.0f * v * v, 1) + "Semi";
            break;
        case CENTER_FREQUENCY: {
            // Tracking changes the range: 55 to 1760 Hz when on, 80 to 5120 Hz when off, with 640
            // at the centre.
            const bool tracked = getAdditiveTracked();
            const float f =
                tracked ? 55.0f * std::exp2(5.0f * v) : 640.0f * std::exp2(3.0f * (2.0f * v - 1.0f));
            s = hertzOrKilohertz(f);
            // 220 Hz is MIDI note 57 and each octave adds 12, so 55 Hz gives 33.01 and 1760 Hz
            // gives 93.01. The extra 0.01 keeps a rounding error from dropping an exact note to
            // the one below. A frequency between two notes shows the lower.
            if (tracked)
                s += std::string(" - ") +
                     entry(MIDI_NOTE_STR, truncated(12.0f * std::log2(f / 220.0f) + 57.01f));
            break;
        }
        case FREQUENCY_SPREAD:
            s = "-/+ " + getFloatString(getAdditiveTracked() ? 5.0f * v + 1.0f : 4.0f * v + 1.0f, 1) +
                " Octaves";
            break;
        case FILTER_FREQUENCY:
            s = filterFrequencyText(v, false);
            break;
        case CHORUS_SPEED:
            s = frequencyText(v, 4096.0f, 10.0f);
            break;
        case AMP_LFO_SPEED:
            s = syncedLfoSpeedText(v, getParameter(TAG_AMP_LFO_SYNC));
            break;
        case PITCH_LFO_SPEED:
            s = syncedLfoSpeedText(v, getParameter(TAG_PITCH_LFO_SYNC));
            break;
        case ENVELOPE_TIME:
            s = getEnvLenString(v, false, true);
            break;
        case PITCH_ENVELOPE_TIME:
            s = getEnvLenString(v, getOnOff(TAG_PITCH_ENV_SYNC), true);
            break;
        case FX_LENGTH:
            s = getFloatString(50.0f * v, 1) + " ms";
            break;
        case DELAY_LENGTH:
            // When synced, v picks a named length. Otherwise the time doubles twelve times, from
            // 1.0 to 4096.0 Ms, so it doesn't reach zero.
            if (getOnOff(TAG_DELAY_SYNC))
                s = entry(DELAY_LEN_STRING, getSteppedValue(v, 14.99f, 15));
            else
                s = getFloatString(std::exp2(12.0f * v), 1) + " Ms";
            break;
        case PRE_DELAY:
            // Subtracting 1 makes v = 0 read 0; the top is 1023 / 2 = 511.5, rounded to 512.
            s = getFloatString((std::exp2(10.0f * v) - 1.0f) / 2.0f, 0) + " Ms";
            break;
        case FOLLOWER_HOLD:
            s = number(std::exp2(14.0f * v)) + "ms";
            break;
        case REVERB_SIZE:
            // Moves in quarter steps: v = 0 gives 1 / 4 = 0.25, 0.5 gives floor(16.375) / 4 =
            // 4.00, and 1 gives 31 / 4 = 7.75.
            s = getFloatString(std::floor(30.75f * v + 1.0f) / 4.0f, 2) + " M";
            break;
        case FX_SPEED:
            s = entry(FX_PERIOD_STRING, truncated(30.99f * v + 0.01f));
            break;
        case VELOCITY:
            s = number(127.99f * v);
            break;
        case ADDITIVE_MIX:
            // One side stays at 100% while the other fades: 0.75 gives "50% Add/100% Noise" and
            // 0.25 gives "100% Add/50% Noise". The equal zone is tested first, or values near the
            // centre would take one of these forms.
            if (isEqualZone(v))
                s = "Equal";
            else if (v >= 0.5f)
                s = number(200.0f - 200.0f * v) + "% Add/100% Noise";
            else
                s = "100% Add/" + number(200.0f * v) + "% Noise";
            break;
        case EFFECT_MIX:
            if (isEqualZone(v))
                s = "Equal";
            else if (v >= 0.5f)
                s = number(200.0f - 200.0f * v) + "% Dry";
            else
                s = number(200.0f * v) + "% Wet";
            break;
        case BAND_PAN:
            if (isEqualZone(v))
                s = "Equal";
            else if (v < 0.5f)
                s = number(200.0f * v) + "% L / 100% R";
            else
                s = "100%L / " + number(200.0f - 200.0f * v) + "% R";
            break;
        case SAW_SQUARE_MIX:
            // Both shares are cut on their own, so they can add up to 99: v = 0.333 gives 66 and
            // 33.
            s = number(100.0f - 100.0f * v) + "% Saw/" + number(100.0f * v) + "% Sqr";
            break;
        case PINK_WHITE_MIX:
            s = number(100.0f - 100.0f * v) + "% Pink/" + number(100.0f * v) + "% White";
            break;
        case VOCODER_MODE:
            // From here on most laws pick a name through getSteppedValue with a scale and a count.
            // Where a tag also has a row in OPTION_STEPS of the entry code, both places need the
            // same pair, or stepping and the shown name would drift apart.
            s = entry(VOCODER_MODE_STRING, getSteppedValue(v, VOCODER_MODE_SCALE, 7));
            break;
        case BAND_COUNT:
            s = entry(VOCODER_BANDS_STRING, getSteppedValue(v, 9.99f, 8));
            break;
        case BAND_VARIABLE:
            s = entry(BAND_VAR_STRING, getSteppedValue(v, 3.99f, 4));
            break;
        case COMB_TYPE:
            s = entry(COMB_FILTER_TYPE_STRING, getSteppedValue(v, 9.99f, 2));
            break;
        case PLAY_MODE:
            s = entry(PLAY_MODE_STRING, getSteppedValue(v, 9.99f, 3));
            break;
        case PORTAMENTO_MODE:
            s = entry(PORTAMENTO_MODE_STRING, getSteppedValue(v, 5.99f, 5));
            break;
        case CHORD_MODE:
            s = entry(CHORD_MODE_STRING, getSteppedValue(v, 19.99f, 11));
            break;
        case MOD_SOURCE:
            s = entry(MOD_SOURCE_STRING, getSteppedValue(v, MOD_SOURCE_SCALE, NUM_MOD_SOURCES));
            break;
        case MOD_DESTINATION:
            s = entry(MOD_DESTINATION_STRING,
                      getSteppedValue(v, MOD_DESTINATION_SCALE, NUM_MOD_DESTINATIONS));
            break;
        case XY_RECORD_MODE:
            s = entry(XY_RECORD_MODE_STRING, getSteppedValue(v, 2.0f, 3));
            break;
        case XY_LOOP_MODE:
            s = entry(XY_LOOP_MODE_STRING, getSteppedValue(v, 2.0f, 3));
            break;
        case XY_PLAY_MODE:
            s = entry(XY_PLAY_MODE_STRING, getSteppedValue(v, 3.0f, 4));
            break;
        case XY_TIME_QUANTIZATION:
            s = entry(XY_TIME_QUANTIZATION_STRING, getSteppedValue(v, 30.0f, 31));
            break;
        case XY_POINT_QUANTIZATION:
            s = entry(XY_POINT_QUANTIZATION_STRING, getSteppedValue(v, 6.0f, 7));
            break;
        case XY_SPACE_QUANTIZATION:
            s = entry(XY_SPACE_QUANTIZATION_STRING, getSteppedValue(v, 4.0f, 5));
            break;
        case FOLLOWER_SOURCE:
            s = entry(FOLLOWER_SOURCE_STRING, getSteppedValue(v, 9.99f, 6));
            break;
        case PITCH_BEND:
            s = entry(PITCH_BEND_STRING, getSteppedValue(v, 15.99f, 16));
            break;
        case KEYBOARD_OCTAVE:
            s = entry(KEYBOARD_OCTAVE_STRING, getSteppedValue(v, 8.99f, 9));
            break;
        case STORED_NOTE:
            s = getOnOff(v) ? "Stored" : "Not Stored";
            break;
        case STORED_VELOCITY:
            // v is within 0..1 here, so the product stays below 128 and the plain cast needs no
            // saturation.
            s = std::to_string(int(v * 127.99f));
            break;
        }
    }
    // The "%s" matters: many texts hold a percent sign, which would be read as a conversion if s
    // were the pattern. Longer texts are cut to DISPLAY_TEXT_SIZE, terminator included.
    std::snprintf(text, DISPLAY_TEXT_SIZE, "%s", s.c_str());
}
