// Typed value entry and stepping of parameters.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/uNumberText.h"
#include "engine/uPlugin.h"
#include "platform/uDialogs.h"
#include "platform/uFileSelect.h"

namespace {

enum class EntryGroup { none, decibel, onOff, percent, semitone, bipolar, filterFrequency, velocity };

struct TagRange {
    int first, last;
    EntryGroup group;
};

// Switch tags are found through isSwitchTag; every other tag with a typed entry is listed here.
constexpr TagRange ENTRY_GROUPS[] = {
    {1, 2, EntryGroup::decibel},           {30, 30, EntryGroup::decibel},
    {34, 34, EntryGroup::decibel},         {39, 39, EntryGroup::decibel},
    {43, 43, EntryGroup::decibel},         {109, 109, EntryGroup::decibel},
    {111, 111, EntryGroup::decibel},

    {6, 14, EntryGroup::percent},          {16, 16, EntryGroup::percent},
    {18, 19, EntryGroup::percent},         {23, 23, EntryGroup::percent},
    {26, 26, EntryGroup::percent},         {29, 29, EntryGroup::percent},
    {31, 32, EntryGroup::percent},         {35, 35, EntryGroup::percent},
    {37, 37, EntryGroup::percent},         {40, 40, EntryGroup::percent},
    {44, 47, EntryGroup::percent},         {49, 53, EntryGroup::percent},
    {56, 56, EntryGroup::percent},         {60, 62, EntryGroup::percent},
    {67, 71, EntryGroup::percent},         {75, 78, EntryGroup::percent},
    {81, 82, EntryGroup::percent},         {89, 92, EntryGroup::percent},
    {110, 110, EntryGroup::percent},       {112, 112, EntryGroup::percent},
    {126, 126, EntryGroup::percent},

    {15, 15, EntryGroup::semitone},        {17, 17, EntryGroup::semitone},
    {22, 22, EntryGroup::semitone},        {36, 36, EntryGroup::semitone},

    {21, 21, EntryGroup::bipolar},         {48, 48, EntryGroup::bipolar},
    {54, 55, EntryGroup::bipolar},         {57, 57, EntryGroup::bipolar},
    {65, 65, EntryGroup::bipolar},         {72, 72, EntryGroup::bipolar},
    {79, 79, EntryGroup::bipolar},         {84, 84, EntryGroup::bipolar},
    {87, 87, EntryGroup::bipolar},         {94, 108, EntryGroup::bipolar},
    {113, 122, EntryGroup::bipolar},       {288, 288, EntryGroup::bipolar},

    {25, 25, EntryGroup::filterFrequency}, {28, 28, EntryGroup::filterFrequency},
    {41, 41, EntryGroup::filterFrequency}, {63, 64, EntryGroup::filterFrequency},
    {74, 74, EntryGroup::filterFrequency}, {85, 86, EntryGroup::filterFrequency},
    {93, 93, EntryGroup::filterFrequency},

    {127, 127, EntryGroup::velocity},
};

constexpr int LAST_ENTRY_TAG = 342;

// Decibel entry: value = (x + offset) / scale.
struct DecibelEntry {
    int tag;
    const char* hint;
    float scale, offset;
};
constexpr DecibelEntry DECIBEL_ENTRIES[] = {
    {1, "-40 to 0 dB", 60, 40},    {2, "-40 to 10 dB", 60, 40},  {30, "-40 to 10 dB", 50, 40},
    {34, "-40 to 10 dB", 50, 40},  {39, "-40 to 10 dB", 50, 40}, {43, "-40 to 10 dB", 50, 40},
    {109, "-20 to 20 dB", 40, 20}, {111, "-40 to 0 dB", 40, 40},
};

constexpr char ON_OFF_HINT[] = "0 for Off, 1 for On";
constexpr char PERCENT_HINT[] = "0 to 100%";
constexpr char SEMITONE_HINT[] = "-36 to 36 Semi";
constexpr char BIPOLAR_HINT[] = "-100 to 100%";
constexpr char FILTER_FREQUENCY_HINT[] = "20hz to 20000 hz";
constexpr char VELOCITY_HINT[] = "0 to 127";

constexpr double LN_1024 = 6.931472; // ln(20480 / 20): the filter range in natural-log units

// Option tags stepped by whole options.
struct OptionStep {
    int first, last;
    float scale;
    int count;
};
constexpr OptionStep OPTION_STEPS[] = {
    {259, 259, 9.99f, 7},   {260, 260, 9.99f, 8},   {261, 261, 3.99f, 4},   {270, 270, 9.99f, 3},
    {271, 271, 5.99f, 5},   {272, 272, 19.99f, 11}, {276, 276, 99.99f, 52}, {279, 279, 99.99f, 52},
    {288, 288, 99.99f, 52}, {281, 281, 2.0f, 3},    {282, 282, 3.0f, 4},    {283, 283, 30.0f, 31},
    {285, 285, 30.0f, 31},  {284, 284, 6.0f, 7},    {286, 286, 4.0f, 5},    {290, 297, 199.99f, 143},
    {309, 309, 9.99f, 6},   {340, 341, 15.99f, 16}, {343, 343, 8.99f, 9},
};

constexpr float STEP_FRACTION = 0.01f; // one step of a continuous parameter

float clamp01(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v < 0.0) return 0.0f;
    if (v > 1.0) return 1.0f;
    return float(v);
}

// Integer part truncated toward zero, saturating.
int truncated(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return int(x);
}

void writeInt(char* buffer, int n) {
    std::snprintf(buffer, APlugin::ENTRY_BUFFER_SIZE, "%d", n);
}

// The typed-entry kind of a tag; none for a tag without one.
EntryGroup entryGroupOf(int tag, const uint8_t* isSwitchTag) {
    if (tag < 1 || tag > LAST_ENTRY_TAG) return EntryGroup::none;
    EntryGroup group = isSwitchTag[tag] ? EntryGroup::onOff : EntryGroup::none;
    for (const TagRange& r : ENTRY_GROUPS)
        if (tag >= r.first && tag <= r.last) group = r.group;
    return group;
}

const DecibelEntry* decibelEntryOf(int tag) {
    for (const DecibelEntry& d : DECIBEL_ENTRIES)
        if (d.tag == tag) return &d;
    return nullptr;
}

} // namespace

bool APlugin::valueFromEntry(int tag, const char* text, float& value) {
    const EntryGroup group = entryGroupOf(tag, isSwitchTag);
    if (group == EntryGroup::none || text == nullptr) return false;
    char buffer[ENTRY_BUFFER_SIZE] = {};
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    if (buffer[0] == 0) return false;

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
        v = std::log(x / 20.0) / LN_1024;
        break;
    }
    case EntryGroup::velocity:
        v = x / 127.99;
        break;
    case EntryGroup::none:
        return false;
    }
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
        std::snprintf(buffer, sizeof(buffer), "%s", v >= 0.5f ? "On" : "Off");
        break;
    case EntryGroup::percent:
        hint = PERCENT_HINT;
        writeCFixed(buffer, sizeof(buffer), 100.0f * v, 1);
        break;
    case EntryGroup::semitone:
        hint = SEMITONE_HINT;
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
        writeInt(buffer, truncated(127.99f * v));
        break;
    case EntryGroup::none:
        return;
    }

    inputBox(hint, name, buffer);
    buffer[ENTRY_BUFFER_SIZE - 1] = 0;
    float value = 0.0f;
    if (valueFromEntry(tag, buffer, value)) setParameter(tag, value);
}

void APlugin::changeDelta(int tag, int delta, bool toEnd) {
    if (!isValidTag(tag)) return;
    for (const OptionStep& o : OPTION_STEPS) {
        if (tag < o.first || tag > o.last) continue;
        long long k = (long long)getSteppedValue(tag, o.scale, o.count) + delta;
        if (k < 0) k = 0;
        if (k >= o.count) k = o.count - 1;
        if (toEnd) k = delta < 0 ? 0 : o.count - 1;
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
    if (!isValidTag(tag) || names == nullptr || count < 1 || !(scale > 0.0f)) return;
    char title[128];
    getParameterName(tag, title);
    char buffer[ENTRY_BUFFER_SIZE] = {};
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
    setParameter(tag, clamp01((x - 1.0 + 0.1) / scale));
}
