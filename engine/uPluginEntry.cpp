// Typed value entry and stepping of parameters.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dsp/uDspMath.h"
#include "engine/uNumberText.h"
#include "engine/uPlugin.h"
#include "engine/uPluginParameterFills.h"
#include "platform/uDialogs.h"
#include "platform/uFileSelect.h"

namespace {

// Entry groups, decibel entries and option steps, filled from the descriptor rows. Switch tags are found
// through isSwitchTag; every other tag with a typed entry is listed in ENTRY_GROUPS.
using parameter_table::DECIBEL_ENTRIES;
using parameter_table::DecibelEntry;
using parameter_table::ENTRY_GROUPS;
using parameter_table::EntryGroup;
using parameter_table::LAST_ENTRY_TAG;
using parameter_table::OPTION_STEPS;
using parameter_table::OptionStep;
using parameter_table::TagRange;

constexpr char ON_OFF_HINT[] = "0 for Off, 1 for On";
constexpr char PERCENT_HINT[] = "0 to 100%";
constexpr char SEMITONE_HINT[] = "-36 to 36 Semi";
constexpr char BIPOLAR_HINT[] = "-100 to 100%";
constexpr char FILTER_FREQUENCY_HINT[] = "20hz to 20000 hz";
constexpr char VELOCITY_HINT[] = "0 to 127";

constexpr double LN_1024 = 6.931472; // ln(20480 / 20): the filter range in natural-log units

constexpr float STEP_FRACTION = 0.01f; // one step of a continuous parameter

// Integer part truncated toward zero, saturating.
int truncated(double x) {
    // NaN fails both comparisons below and would reach the int conversion, which is undefined for
    // it, so it is caught first.
    if (std::isnan(x)) return 0;
    // Converting a double outside the int range is undefined, so both ends are cut off before the
    // cast.
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return int(x);
}

// The size is assumed, not passed: the buffer must hold at least ENTRY_BUFFER_SIZE bytes.
void writeInt(char* buffer, int n) {
    std::snprintf(buffer, APlugin::ENTRY_BUFFER_SIZE, "%d", n);
}

// The typed-entry kind of a tag; none for a tag without one.
EntryGroup entryGroupOf(int tag, const uint8_t* isSwitchTag) {
    // The range check has to come before isSwitchTag is indexed.
    if (tag < 1 || tag > LAST_ENTRY_TAG) return EntryGroup::none;
    EntryGroup group = isSwitchTag[tag] ? EntryGroup::onOff : EntryGroup::none;
    // There is no early exit, so a matching range overrides the switch default, and a later range
    // overrides an earlier one.
    for (const TagRange& r : ENTRY_GROUPS)
        if (tag >= r.first && tag <= r.last) group = r.group;
    return group;
}

// Both callers use the result without a null check, so each tag in a decibel range needs its own
// row in DECIBEL_ENTRIES.
const DecibelEntry* decibelEntryOf(int tag) {
    for (const DecibelEntry& d : DECIBEL_ENTRIES)
        if (d.tag == tag) return &d;
    return nullptr;
}

} // namespace

// Inverse of the text that setNumValue prefills. The value is written only on success; on false
// the caller's variable keeps what it had.
bool APlugin::valueFromEntry(int tag, const char* text, float& value) {
    const EntryGroup group = entryGroupOf(tag, isSwitchTag);
    if (group == EntryGroup::none || text == nullptr) return false;
    char buffer[ENTRY_BUFFER_SIZE] = {};
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    if (buffer[0] == 0) return false;

    // The filter entry keeps its full text because a K after the number is looked for below.
    if (group != EntryGroup::semitone && group != EntryGroup::filterFrequency) stripAllButNum(buffer);

    bool found = false;
    const char* end = buffer;
    double x = readCDouble(buffer, found, &end);
    // An entry without a number changes nothing; so does one that reads as NaN.
    if (!found || std::isnan(x)) return false;

    double v = 0.0;
    switch (group) {
    case EntryGroup::decibel: {
        const DecibelEntry* decibel = decibelEntryOf(tag);
        // Undoes v * scale - offset: for a row with scale 40 and offset 20, an entry of 0 gives
        // 0.5, which displays as 0 again.
        v = (x + decibel->offset) / decibel->scale;
        break;
    }
    case EntryGroup::onOff:
        v = x < 0.5 ? 0.0 : 1.0;
        break;
    case EntryGroup::percent:
        v = x / 100.0;
        break;
    case EntryGroup::semitone:
        // The 0.1 keeps the truncating readout from dropping a semitone: 7 gives 7.1 / 72 + 0.5,
        // which reads back as 43.1, cut to 43, minus 36 = 7.
        v = (x + 0.1) / 72.0 + 0.5;
        break;
    case EntryGroup::bipolar:
        v = x / 200.0 + 0.5;
        break;
    case EntryGroup::filterFrequency: {
        // A "K" after the number means kilohertz, as the frequency readouts write it.
        while (*end == ' ')
            ++end;
        if (*end == 'K' || *end == 'k') x *= 1000.0;
        // Logarithmic scale: 20 Hz gives 0, 640 Hz gives ln(32) / ln(1024) = 0.5, and 20480 Hz
        // gives 1.
        v = std::log(x / 20.0) / LN_1024;
        break;
    }
    case EntryGroup::velocity:
        v = x / 127.99;
        break;
    case EntryGroup::none:
        return false;
    }
    // Numbers beyond the hinted range are accepted and limited, not refused: 150 percent becomes
    // 1.
    value = clamp01(v);
    return true;
}

void APlugin::setNumValue(int tag) {
    const EntryGroup group = entryGroupOf(tag, isSwitchTag);
    if (group == EntryGroup::none) return;

    char name[128];
    getParameterName(tag, name);
    const float v = currentValues[tag];
    char buffer[ENTRY_BUFFER_SIZE] = {};

    const char* hint = "";
    switch (group) {
    case EntryGroup::decibel: {
        const DecibelEntry* decibel = decibelEntryOf(tag);
        hint = decibel->hint;
        writeCFixed(buffer, sizeof(buffer), v * decibel->scale - decibel->offset, 1);
        break;
    }
    case EntryGroup::onOff:
        hint = ON_OFF_HINT;
        // The words hold no number, so confirming them unchanged leaves the parameter alone.
        std::snprintf(buffer, sizeof(buffer), "%s", v >= 0.5f ? "On" : "Off");
        break;
    case EntryGroup::percent:
        hint = PERCENT_HINT;
        writeCFixed(buffer, sizeof(buffer), 100.0f * v, 1);
        break;
    case EntryGroup::semitone:
        hint = SEMITONE_HINT;
        // Truncating before the subtraction rounds the same way on both sides of zero: v = 0.4
        // gives 28 - 36 = -8, while truncating -7.2 would give -7.
        writeInt(buffer, truncated(72.0f * v) - 36);
        break;
    case EntryGroup::bipolar:
        hint = BIPOLAR_HINT;
        writeCFixed(buffer, sizeof(buffer), 200.0f * v - 100.0f, 1);
        break;
    case EntryGroup::filterFrequency:
        // In Hz, so that the prefilled text reads back as the same frequency.
        hint = FILTER_FREQUENCY_HINT;
        std::snprintf(buffer, sizeof(buffer), "%s", getFilterFrequencyString(tag, true).c_str());
        break;
    case EntryGroup::velocity:
        hint = VELOCITY_HINT;
        writeInt(buffer, truncated(VELOCITY_SCALE * v));
        break;
    case EntryGroup::none:
        return;
    }

    inputBox(hint, name, buffer);
    // inputBox is not told the buffer size, so the terminator is forced before the text is read as
    // a string.
    buffer[ENTRY_BUFFER_SIZE - 1] = 0;
    float value = 0.0f;
    if (valueFromEntry(tag, buffer, value)) setParameter(tag, value);
}

// Option lists move by whole entries, switches are set by the sign of delta, and the rest move by
// hundredths. Only option lists look at toEnd.
void APlugin::changeDelta(int tag, int delta, bool toEnd) {
    if (!isValidTag(tag)) return;
    for (const OptionStep& o : OPTION_STEPS) {
        if (tag < o.first || tag > o.last) continue;
        // The sum is widened so that a large delta cannot overflow before the limits are applied.
        long long k = (long long)getSteppedValue(tag, o.scale, o.count) + delta;
        if (k < 0) k = 0;
        if (k >= o.count) k = o.count - 1;
        if (toEnd) k = delta < 0 ? 0 : o.count - 1;
        // Aims slightly inside step k, so float rounding cannot land in the step below: k = 3 with
        // scale 4 stores 0.775, and 0.775 * 4 = 3.1.
        setParameter(tag, (float(k) + 0.1f) / o.scale);
        return;
    }
    if (isSwitchTag[tag]) {
        setParameter(tag, delta < 0 ? 0.0f : 1.0f);
        return;
    }
    setParameter(tag, clamp01(getParameter(tag) + STEP_FRACTION * float(delta)));
}

void APlugin::getLimitedValue(int tag, float scale, int count, const std::string* names) {
    // Written as !(scale > 0) so that a NaN scale is refused too; scale is the divisor at the end.
    if (!isValidTag(tag) || names == nullptr || count < 1 || !(scale > 0.0f)) return;
    char title[128];
    getParameterName(tag, title);
    char buffer[ENTRY_BUFFER_SIZE] = {};
    // List numbers are shown from 1, while the stored steps count from 0.
    writeInt(buffer, truncated(currentValues[tag] * scale + 0.1f) + 1);
    char hint[ENTRY_BUFFER_SIZE];
    std::snprintf(hint, sizeof(hint), "1 [%s] to %d [%s]", names[0].c_str(), count,
                  names[size_t(count - 1)].c_str());

    inputBox(hint, title, buffer);
    buffer[ENTRY_BUFFER_SIZE - 1] = 0;
    if (buffer[0] == 0) return;
    stripAllButNum(buffer);
    bool found = false;
    const double x = readCDouble(buffer, found);
    if (!found || std::isnan(x)) return;
    // Undoes the shift to 1-based numbers: with scale 4, typing 3 stores 2.1 / 4 = 0.525, which is
    // shown as 3 next time. Typing 0 goes negative and is clamped to the first entry.
    setParameter(tag, clamp01((x - 1.0 + 0.1) / scale));
}
