// Value texts of the parameters: the unit travels inside the text.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "engine/uPluginParameterFills.h"
#include "engine/uPluginStrings.h"

namespace {

// Turns a parameter tag and a value in 0..1 into the text shown for it, unit included. A request
// for a tag's display reads the stored value and joins the path for arbitrary values, which cleans
// the value, handles switch tags, then picks a display law from a table built at compile time.
// Helper functions apply the curves and format the numbers. Some laws also read the current state
// of another parameter, such as a sync switch, so the same value can read differently once that
// parameter changes.
template <class... Args> std::string format(const char* pattern, Args... args) {
    // The first call only measures. The length excludes the terminator, so the buffer gets one
    // more byte for the second call and is then trimmed. An encoding error gives an empty string.
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    if (n <= 0) return {};
    std::string text(size_t(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(size_t(n));
    return text;
}

// int(x), truncating toward zero; NaN gives 0 and values beyond int's range saturate.
int truncated(float x) {
    if (std::isnan(x)) return 0;
    // 2147483520 is the largest float below 2^31. Casting a float beyond int's range is undefined,
    // so both ends are caught before the cast.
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

// The band around the centre that the mix and pan laws show as "Equal". They test it before
// choosing a half, so 0.495 reads "Equal" rather than 99%.
bool isEqualZone(float v) {
    return std::fabs(v - 0.5f) < 0.01f;
}

// Hz below 1000, else KHz with one decimal.
std::string hertzOrKilohertz(float f) {
    if (f < 1000.0f) return APlugin::getFloatString(f, 0) + "Hz";
    return APlugin::getFloatString(f / 1000.0f, 1) + "KHz";
}

// Display law of every tag that is not a switch tag (switch tags read "On"/"Off"), filled from the
// descriptor rows.
using namespace parameter_table;

constexpr std::array<Law, NUM_PARAMETERS> LAW_BY_TAG = [] {
    std::array<Law, NUM_PARAMETERS> laws{};
    for (const LawRange& r : LAW_RANGES)
        for (int tag = r.first; tag <= r.last; ++tag) {
            // A throw reached during constant evaluation is a compile error, so overlapping ranges
            // stop the build. Tags in no range keep NO_LAW and show an empty text.
            if (laws[size_t(tag)] != NO_LAW) throw "tag with two display laws";
            laws[size_t(tag)] = r.law;
        }
    return laws;
}();

// Ten octaves up from 20 Hz: 0.5 gives 640Hz, and 1 gives "20.5KHz", or "20480Hz" with alwaysHz.
std::string filterFrequencyText(float v, bool alwaysHz) {
    const float f = 20.0f * std::exp2(10.0f * v);
    if (alwaysHz) return APlugin::getFloatString(f, 0) + "Hz";
    return hertzOrKilohertz(f);
}

// With divisor 2048 and exponent 10, the range runs from about 0.03Hz to 27.50Hz. Two decimals
// keep slow speeds distinguishable.
std::string lfoSpeedText(float v, float divisor, float exponent, bool allowOff) {
    if (allowOff && v < 0.00001f) return "Off";
    const float f = std::exp2(exponent * v) * 55.0f / divisor;
    if (f < 1000.0f) return APlugin::getFloatString(f, f > 99.99f ? 1 : 2) + "Hz";
    return APlugin::getFloatString(f / 1000.0f, 1) + "KHz";
}

std::string syncedLfoSpeedText(float v, float syncValue) {
    if (syncValue >= 0.5f)
        return entry(LFO_TEMPO_SYNCED_PERIOD_STRING,
                     APlugin::getSteppedValue(v, LFO_SYNCED_STEPS.scale, LFO_SYNCED_STEPS.count));
    return lfoSpeedText(v, 2048.0f, 10.0f, true);
}

std::string frequencyText(float v, float divisor, float exponent) {
    const float f = std::exp2(exponent * v) * 55.0f / divisor;
    return APlugin::getFloatString(f, 0) + " Hz";
}

} // namespace

// --- Number formatters -----------------------------------------------------------------------------------

std::string APlugin::getFloatString(float x, int decimals) {
    // Rounds to the nearest digit, whereas number() truncates: 1.96 gives "2.0" here with one
    // decimal, but "1" there.
    return format("%.*f", decimals, double(x));
}

std::string APlugin::getDBString(float value, float offset, float scale, bool allowOff) {
    if (allowOff && value < 0.0001f) return "Off";
    return number(value * scale - offset) + "dB";
}

std::string APlugin::getFilterFrequencyString(int tag, bool alwaysHz) {
    return filterFrequencyText(getParameter(tag), alwaysHz);
}

std::string APlugin::getEnvLenString(float value, bool synced, bool withSeconds) {
    if (synced)
        return entry(ENVELOPE_SYNCED_LENGTH_STRING,
                     getSteppedValue(value, ENVELOPE_SYNCED_STEPS.scale, ENVELOPE_SYNCED_STEPS.count));
    // Whole milliseconds on an exponential curve: 0.5 gives 127 MS and 1 gives 16383, shown as
    // "16.4 Sec" when seconds are allowed. Because of the floor, values below about 1/14 come to 0
    // and read "Off".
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

// The caller's buffer must have room for DISPLAY_TEXT_SIZE bytes. The value need not be the stored
// one, but sync and tracking switches are still read from their current state.
void APlugin::getParameterDisplayForValue(VstInt32 tag, float value, char* text) {
    if (!text) return;
    // Cleared before the tag check, so an invalid tag yields an empty text instead of leftover
    // contents.
    text[0] = 0;
    if (tag < 0 || tag > MAX_TAG) return;

    // The value as the setter would store it.
    const float v = clamp01(finiteOrZero(value));

    std::string s;
    if (isSwitchTag[tag]) {
        s = getOnOff(v) ? "On" : "Off";
    } else {
        switch (LAW_BY_TAG[size_t(tag)]) {
        case NO_LAW:
            break;
        case DB_60_40:
        case DB_50_40:
        case DB_40_20:
        case DB_40_40:
        case BAND_VOLUME: {
            const TDecibelLaw d = decibelLaw(LAW_BY_TAG[size_t(tag)]);
            s = getDBString(v, d.offset, d.scale, d.allowOff);
            break;
        }
        case PERCENT:
            s = number(100.0f * v) + "%";
            break;
        case BIPOLAR_PERCENT:
            s = number(200.0f * v - 100.0f) + "%";
            break;
        case REVERB_LENGTH:
            // 100% lies at 0.75; the ends read 1% and 400%.
            s = number(100.0f * std::exp2(8.0f * v - 6.0f)) + "%";
            break;
        case XY_SPEED:
            s = number(100.0f * std::exp2(8.0f * v - 4.0f)) + "%";
            break;
        case SEMITONES_36:
            // Truncating before the subtraction keeps the steps even around zero: 0.49 gives 35 -
            // 36 = -1, where truncating afterwards would give 0.
            s = std::to_string(truncated(72.0f * v) - 36) + " Semi";
            break;
        case SEMITONES_24:
            // The factor just under 49 gives all 49 steps nearly equal width; with 48, +24 would
            // appear only at exactly 1.
            s = std::to_string(truncated(48.99f * v) - 24) + " Semi";
            break;
        case LFO_AMOUNT_SEMI:
            s = getFloatString(7.0f * v * v, 1) + "Semi";
            break;
        case CENTER_FREQUENCY: {
            // Tracked covers 55 to 1760 Hz, untracked 80 to 5120 Hz.
            const bool tracked = getAdditiveTracked();
            const float f =
                tracked ? 55.0f * std::exp2(5.0f * v) : 640.0f * std::exp2(3.0f * (2.0f * v - 1.0f));
            s = hertzOrKilohertz(f);
            // 220 Hz is entry 57. The extra 0.01 stops a result just below a whole note from
            // truncating to the note beneath.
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
            // Unsynced, the length runs from 1.0 to 4096.0 Ms and never reaches zero.
            if (getOnOff(TAG_DELAY_SYNC))
                s = entry(DELAY_LEN_STRING,
                          getSteppedValue(v, DELAY_SYNCED_STEPS.scale, DELAY_SYNCED_STEPS.count));
            else
                s = getFloatString(std::exp2(12.0f * v), 1) + " Ms";
            break;
        case PRE_DELAY:
            // Subtracting 1 makes the lowest value read "0 Ms".
            s = getFloatString((std::exp2(10.0f * v) - 1.0f) / 2.0f, 0) + " Ms";
            break;
        case FOLLOWER_HOLD:
            s = number(std::exp2(14.0f * v)) + "ms";
            break;
        case REVERB_SIZE:
            // Quarter steps from 0.25 to 7.75; 0.5 gives floor(16.375) / 4 = 4.00.
            s = getFloatString(std::floor(30.75f * v + 1.0f) / 4.0f, 2) + " M";
            break;
        case FX_SPEED:
            s = entry(FX_PERIOD_STRING, truncated(FX_SYNCED_STEPS.scale * v + 0.01f));
            break;
        case VELOCITY:
            s = number(VELOCITY_SCALE * v);
            break;
        case ADDITIVE_MIX:
            // One side stays at 100% while the other falls: 0.25 reads "100% Add/50% Noise", 0.75
            // reads "50% Add/100% Noise".
            if (isEqualZone(v))
                s = "Equal";
            else if (v >= 0.5f)
                s = number(200.0f - 200.0f * v) + "% Add/100% Noise";
            else
                s = "100% Add/" + number(200.0f * v) + "% Noise";
            break;
        case EFFECT_MIX:
            // Only the reduced side is named: 0.25 reads "50% Wet", 0.75 reads "50% Dry".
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
            s = number(100.0f - 100.0f * v) + "% Saw/" + number(100.0f * v) + "% Sqr";
            break;
        case PINK_WHITE_MIX:
            s = number(100.0f - 100.0f * v) + "% Pink/" + number(100.0f * v) + "% White";
            break;
        case OPTION: {
            const TParameterKind& k = parameterRow(tag)->kind;
            // Unlike entry(), this does not clamp the index, so optionNames must cover every step
            // getSteppedValue can return.
            s = k.optionNames[getSteppedValue(v, k.steps.scale, k.steps.count)];
            break;
        }
        case STORED_NOTE:
            s = getOnOff(v) ? "Stored" : "Not Stored";
            break;
        case STORED_VELOCITY:
            s = std::to_string(int(v * VELOCITY_SCALE));
            break;
        }
    }
    // Passed through "%s" because the text itself may contain percent signs. Longer texts are cut
    // to fit, terminator included.
    std::snprintf(text, DISPLAY_TEXT_SIZE, "%s", s.c_str());
}
