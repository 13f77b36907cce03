// The descriptor rows: the tables filled from them equal the tables as they stood, tag by tag (checked at
// compile time), and the blocks expand to the right tags through the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/uPluginParameterFills.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine_texts/frozen_parameter_tables.h"

namespace {

namespace pt = parameter_table;

// --- Compile-time comparison with the frozen tables ----------------------------------------------

// Two texts, neither null, of the same characters.
constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

using Name = option_text::TText<64>;

// A tag's name as getParameterName builds it from a single-name and a numbered-name table.
template <class Single, class Numbered>
constexpr Name nameOf(int tag, const Single& names, const Numbered& numbered) {
    Name text;
    text << "~~~";
    for (const auto& n : names)
        if (n.tag == tag) {
            text = Name{};
            text << n.name;
        }
    for (const auto& n : numbered)
        if (tag >= n.first && tag < n.first + n.count) {
            text = Name{};
            text << n.prefix << (tag - n.first + 1) << n.suffix;
        }
    return text;
}

constexpr float frozenDefault(int tag) {
    float v = 0.0f;
    for (const auto& d : frozen::DEFAULTS)
        if (tag >= d.first && tag <= d.last) v = d.value;
    return v;
}

constexpr bool frozenSwitch(int tag) {
    for (int t : frozen::SWITCH_TAGS)
        if (t == tag) return true;
    for (const auto& r : frozen::SWITCH_RANGES)
        if (tag >= r[0] && tag <= r[1]) return true;
    return false;
}
constexpr bool filledSwitch(int tag) {
    for (int t : pt::SWITCH_TAGS)
        if (t == tag) return true;
    return false;
}

// The entry group setNumValue finds, as a number of the shared enumerator order.
template <class Ranges>
constexpr int entryOf(int tag, bool isSwitch, int last, const Ranges& ranges, int onOff) {
    if (tag < 1 || tag > last) return 0;
    int group = isSwitch ? onOff : 0;
    for (const auto& r : ranges)
        if (tag >= r.first && tag <= r.last) group = int(r.group);
    return group;
}

// The index of the (last) decibel entry of a tag, or -1.
template <class Entries> constexpr int decibelOf(int tag, const Entries& entries) {
    int found = -1;
    for (std::size_t i = 0; i < std::size(entries); ++i)
        if (entries[i].tag == tag) found = int(i);
    return found;
}

// The index of the first option step covering a tag, or -1.
template <class Steps> constexpr int stepOf(int tag, const Steps& steps) {
    for (std::size_t i = 0; i < std::size(steps); ++i)
        if (tag >= steps[i].first && tag <= steps[i].last) return int(i);
    return -1;
}

template <class Ranges, class L> constexpr L lawOf(int tag, const Ranges& ranges, L none) {
    for (const auto& r : ranges)
        if (tag >= r.first && tag <= r.last) return r.law;
    return none;
}

// What the display did with each frozen law: the option laws read a name table with a scale and a
// count; the rest map onto the law of the same name.
struct TOptionLaw {
    frozen::Law law;
    const char* const* names;
    std::size_t size;
    float scale;
    int count;
};
template <std::size_t N>
constexpr TOptionLaw optionLaw(frozen::Law law, const std::array<const char*, N>& names, float scale,
                               int count) {
    return {law, names.data(), N, scale, count};
}
constexpr TOptionLaw FROZEN_OPTION_LAWS[] = {
    optionLaw(frozen::VOCODER_MODE, VOCODER_MODE_STRING, 9.99f, 7),
    optionLaw(frozen::BAND_COUNT, VOCODER_BANDS_STRING, 9.99f, 8),
    optionLaw(frozen::BAND_VARIABLE, BAND_VAR_STRING, 3.99f, 4),
    optionLaw(frozen::COMB_TYPE, COMB_FILTER_TYPE_STRING, 9.99f, 2),
    optionLaw(frozen::PLAY_MODE, PLAY_MODE_STRING, 9.99f, 3),
    optionLaw(frozen::PORTAMENTO_MODE, PORTAMENTO_MODE_STRING, 5.99f, 5),
    optionLaw(frozen::CHORD_MODE, CHORD_MODE_STRING, 19.99f, 11),
    optionLaw(frozen::MOD_SOURCE, MOD_SOURCE_STRING, 99.99f, 52),
    optionLaw(frozen::MOD_DESTINATION, MOD_DESTINATION_STRING, 199.99f, 143),
    optionLaw(frozen::XY_RECORD_MODE, XY_RECORD_MODE_STRING, 2.0f, 3),
    optionLaw(frozen::XY_LOOP_MODE, XY_LOOP_MODE_STRING, 2.0f, 3),
    optionLaw(frozen::XY_PLAY_MODE, XY_PLAY_MODE_STRING, 3.0f, 4),
    optionLaw(frozen::XY_TIME_QUANTIZATION, XY_TIME_QUANTIZATION_STRING, 30.0f, 31),
    optionLaw(frozen::XY_POINT_QUANTIZATION, XY_POINT_QUANTIZATION_STRING, 6.0f, 7),
    optionLaw(frozen::XY_SPACE_QUANTIZATION, XY_SPACE_QUANTIZATION_STRING, 4.0f, 5),
    optionLaw(frozen::FOLLOWER_SOURCE, FOLLOWER_SOURCE_STRING, 9.99f, 6),
    optionLaw(frozen::PITCH_BEND, PITCH_BEND_STRING, 15.99f, 16),
    optionLaw(frozen::KEYBOARD_OCTAVE, KEYBOARD_OCTAVE_STRING, 8.99f, 9),
};
// The decibel laws' constants as the display wrote them: offset, scale, "Off" near 0.
struct TFrozenDecibel {
    frozen::Law law;
    float offset, scale;
    bool allowOff;
};
constexpr TFrozenDecibel FROZEN_DECIBEL_LAWS[] = {
    {frozen::DB_60_40, 40.0f, 60.0f, true},     {frozen::DB_50_40, 40.0f, 50.0f, true},
    {frozen::DB_40_20, 20.0f, 40.0f, true},     {frozen::DB_40_40, 40.0f, 40.0f, true},
    {frozen::BAND_VOLUME, 30.0f, 60.0f, false},
};

constexpr bool sameLaw(frozen::Law old, pt::Law now, int row) {
    for (const TOptionLaw& o : FROZEN_OPTION_LAWS)
        if (o.law == old) {
            if (now != pt::OPTION || row < 0) return false;
            const pt::TParameterKind& k = pt::PARAMETER_ROWS[std::size_t(row)].kind;
            if (k.kind != pt::TKind::option) return false;
            if (k.steps.scale != o.scale || k.steps.count != o.count || std::size_t(k.steps.count) != o.size)
                return false;
            for (std::size_t i = 0; i < o.size; ++i)
                if (!sameText(k.optionNames[i], o.names[i])) return false;
            return true;
        }
    for (const TFrozenDecibel& d : FROZEN_DECIBEL_LAWS)
        if (d.law == old) {
            const pt::TDecibelLaw n = pt::decibelLaw(now);
            if (n.law == pt::NO_LAW || n.scale != d.scale || n.offset != d.offset || n.allowOff != d.allowOff)
                return false;
        }
    // The enumerators that stay carry the same names in the same order before the option laws.
    constexpr std::pair<frozen::Law, pt::Law> SAME[] = {
        {frozen::NO_LAW, pt::NO_LAW},
        {frozen::DB_60_40, pt::DB_60_40},
        {frozen::DB_50_40, pt::DB_50_40},
        {frozen::DB_40_20, pt::DB_40_20},
        {frozen::DB_40_40, pt::DB_40_40},
        {frozen::BAND_VOLUME, pt::BAND_VOLUME},
        {frozen::PERCENT, pt::PERCENT},
        {frozen::BIPOLAR_PERCENT, pt::BIPOLAR_PERCENT},
        {frozen::REVERB_LENGTH, pt::REVERB_LENGTH},
        {frozen::XY_SPEED, pt::XY_SPEED},
        {frozen::SEMITONES_36, pt::SEMITONES_36},
        {frozen::SEMITONES_24, pt::SEMITONES_24},
        {frozen::LFO_AMOUNT_SEMI, pt::LFO_AMOUNT_SEMI},
        {frozen::CENTER_FREQUENCY, pt::CENTER_FREQUENCY},
        {frozen::FREQUENCY_SPREAD, pt::FREQUENCY_SPREAD},
        {frozen::FILTER_FREQUENCY, pt::FILTER_FREQUENCY},
        {frozen::CHORUS_SPEED, pt::CHORUS_SPEED},
        {frozen::AMP_LFO_SPEED, pt::AMP_LFO_SPEED},
        {frozen::PITCH_LFO_SPEED, pt::PITCH_LFO_SPEED},
        {frozen::ENVELOPE_TIME, pt::ENVELOPE_TIME},
        {frozen::PITCH_ENVELOPE_TIME, pt::PITCH_ENVELOPE_TIME},
        {frozen::FX_LENGTH, pt::FX_LENGTH},
        {frozen::DELAY_LENGTH, pt::DELAY_LENGTH},
        {frozen::PRE_DELAY, pt::PRE_DELAY},
        {frozen::FOLLOWER_HOLD, pt::FOLLOWER_HOLD},
        {frozen::REVERB_SIZE, pt::REVERB_SIZE},
        {frozen::FX_SPEED, pt::FX_SPEED},
        {frozen::VELOCITY, pt::VELOCITY},
        {frozen::ADDITIVE_MIX, pt::ADDITIVE_MIX},
        {frozen::EFFECT_MIX, pt::EFFECT_MIX},
        {frozen::BAND_PAN, pt::BAND_PAN},
        {frozen::SAW_SQUARE_MIX, pt::SAW_SQUARE_MIX},
        {frozen::PINK_WHITE_MIX, pt::PINK_WHITE_MIX},
        {frozen::STORED_NOTE, pt::STORED_NOTE},
        {frozen::STORED_VELOCITY, pt::STORED_VELOCITY},
    };
    for (const auto& [o, n] : SAME)
        if (o == old) return n == now;
    return false;
}

// A tag the frozen tables give anything: a name, a default, a switch, an entry, a step or a law. The
// others were free; a row added later may take them.
constexpr bool frozenUsed(int tag) {
    return !sameText(nameOf(tag, frozen::NAMES, frozen::NUMBERED_NAMES).text, "~~~") ||
           frozenDefault(tag) != 0.0f || frozenSwitch(tag) ||
           entryOf(tag, frozenSwitch(tag), frozen::LAST_ENTRY_TAG, frozen::ENTRY_GROUPS,
                   int(frozen::EntryGroup::onOff)) != 0 ||
           decibelOf(tag, frozen::DECIBEL_ENTRIES) >= 0 || stepOf(tag, frozen::OPTION_STEPS) >= 0 ||
           lawOf(tag, frozen::LAW_RANGES, frozen::NO_LAW) != frozen::NO_LAW;
}

// The first tag whose filled entry differs from the frozen tables, -1 when every tag agrees. Every check
// covers all 2048 tags: a tag in use keeps what it had; a free tag is checked by firstFreeTagMismatch.
constexpr int firstNameMismatch() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        if (frozenUsed(tag) && !sameText(nameOf(tag, frozen::NAMES, frozen::NUMBERED_NAMES).text,
                                         nameOf(tag, pt::NAMES, pt::NUMBERED_NAMES).text))
            return tag;
    return -1;
}
constexpr int firstDefaultMismatch() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        if (frozenUsed(tag) && frozenDefault(tag) != pt::DEFAULTS[std::size_t(tag)]) return tag;
    return -1;
}
constexpr int firstSwitchMismatch() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        if (frozenUsed(tag) && frozenSwitch(tag) != filledSwitch(tag)) return tag;
    return -1;
}
constexpr int firstEntryMismatch() {
    static_assert(int(frozen::EntryGroup::velocity) == int(pt::EntryGroup::velocity));
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        if (!frozenUsed(tag)) continue;
        const int before = entryOf(tag, frozenSwitch(tag), frozen::LAST_ENTRY_TAG, frozen::ENTRY_GROUPS,
                                   int(frozen::EntryGroup::onOff));
        const int now =
            entryOf(tag, filledSwitch(tag), pt::LAST_ENTRY_TAG, pt::ENTRY_GROUPS, int(pt::EntryGroup::onOff));
        if (before != now) return tag;
        const int a = decibelOf(tag, frozen::DECIBEL_ENTRIES);
        const int b = decibelOf(tag, pt::DECIBEL_ENTRIES);
        if ((a < 0) != (b < 0)) return tag;
        if (a < 0) continue;
        const auto& before_ = frozen::DECIBEL_ENTRIES[a];
        const auto& now_ = pt::DECIBEL_ENTRIES[std::size_t(b)];
        if (!sameText(before_.hint, now_.hint) || before_.scale != now_.scale ||
            before_.offset != now_.offset)
            return tag;
    }
    return -1;
}
constexpr int firstStepMismatch() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        if (!frozenUsed(tag)) continue;
        const int a = stepOf(tag, frozen::OPTION_STEPS);
        const int b = stepOf(tag, pt::OPTION_STEPS);
        if ((a < 0) != (b < 0)) return tag;
        if (a >= 0 && (frozen::OPTION_STEPS[a].scale != pt::OPTION_STEPS[std::size_t(b)].scale ||
                       frozen::OPTION_STEPS[a].count != pt::OPTION_STEPS[std::size_t(b)].count))
            return tag;
    }
    return -1;
}
constexpr int firstLawMismatch() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        if (frozenUsed(tag) && !sameLaw(lawOf(tag, frozen::LAW_RANGES, frozen::NO_LAW),
                                        lawOf(tag, pt::LAW_RANGES, pt::NO_LAW), pt::rowIndex(tag)))
            return tag;
    return -1;
}

// A free tag is either still free or lies in a row whose every tag was free: no row of a parameter in use
// reaches into the free tags.
constexpr int firstFreeTagMismatch() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        if (frozenUsed(tag) || pt::rowIndex(tag) < 0) continue;
        const pt::TParameterRow& row = pt::PARAMETER_ROWS[std::size_t(pt::rowIndex(tag))];
        for (int t = row.tag; t <= row.last(); ++t)
            if (frozenUsed(t)) return tag;
    }
    return -1;
}

static_assert(firstNameMismatch() == -1);
static_assert(firstDefaultMismatch() == -1);
static_assert(firstSwitchMismatch() == -1);
static_assert(firstEntryMismatch() == -1);
static_assert(firstStepMismatch() == -1);
static_assert(firstLawMismatch() == -1);
static_assert(firstFreeTagMismatch() == -1);

// The option scales the code named as literals.
static_assert(VOCODER_MODE_SCALE == 9.99f && VOCODER_MODE_COUNT == 7);
static_assert(MOD_SOURCE_SCALE == 99.99f && MOD_DESTINATION_SCALE == 199.99f);
static_assert(NUM_MOD_SOURCES == 52 && NUM_MOD_DESTINATIONS == 143);
static_assert(LFO_SYNCED_STEPS.scale == 30.99f && LFO_SYNCED_STEPS.count == 31);
static_assert(ENVELOPE_SYNCED_STEPS.scale == 29.99f && ENVELOPE_SYNCED_STEPS.count == 30);
static_assert(DELAY_SYNCED_STEPS.scale == 14.99f && DELAY_SYNCED_STEPS.count == 15);
static_assert(XY_QUANTIZATION == std::array<int32_t, 7>{128, 64, 32, 16, 8, 4, 2});

// --- Through the engine --------------------------------------------------------------------------

class ParameterTable : public EngineTest {
  protected:
    std::string name(int tag) {
        char text[64] = {};
        fx->getParameterName(tag, text);
        return text;
    }
};

// Each block's first and last tag carry the block's first and last number; the tags just outside
// belong to the neighbouring rows.
TEST_F(ParameterTable, BlocksExpandToTheirTags) {
    struct Case {
        int tag;
        const char* name;
    };
    const Case cases[] = {
        {TAG_XY_X_MOD_AMOUNT, "XY X Mod Amount 1"},
        {TAG_XY_X_MOD_AMOUNT + NUM_XY_AXIS_SLOTS - 1, "XY X Mod Amount 4"},
        {TAG_XY_Y_MOD_AMOUNT, "XY Y Mod Amount 1"},
        {TAG_MOD_AMOUNT + NUM_MATRIX_SLOTS - 1, "Mod 10 Amount"},
        {TAG_MOD_AMOUNT + NUM_MATRIX_SLOTS, "~~~"},
        {TAG_MOD_BYPASS + NUM_MATRIX_SLOTS - 1, "Mod 10 Bypass Off/On"},
        {TAG_MOD_SOURCE, "Mod 1 Source"},
        {TAG_MOD_DESTINATION + NUM_MATRIX_SLOTS - 1, "Mod 10 Destination"},
        {TAG_BAND_VOLUME + NUM_BANDS_MAX - 1, "Band 32 Volume"},
        {TAG_BAND_PAN, "Band 1 Pan"},
        {TAG_BAND_CARRIER_SHIFT + NUM_BANDS_MAX - 1, "Band 32 Carrier Frequency Shift"},
        {TAG_BAND_CARRIER_SHIFT + NUM_BANDS_MAX, "~~~"},
        {TAG_GROUP_BANDS + NUM_BANDS_MAX - 1, "Group 1 - Band 32"},
        {TAG_GROUP_BANDS + NUM_BANDS_MAX, "Group 2 - Band 1"},
        {TAG_GROUP_BANDS + NUM_BAND_GROUPS * NUM_BANDS_MAX - 1, "Group 4 - Band 32"},
        {TAG_GROUP_BANDS + NUM_BAND_GROUPS * NUM_BANDS_MAX, "~~~"},
        {TAG_XY_PATH_X, "~~~"},
        {TAG_STORED_NOTE + NUM_STORED_NOTES - 1, "Stored Keyboard Note 128"},
        {TAG_STORED_VELOCITY, "Stored Keyboard Velocity 1"},
        {TAG_STORED_VELOCITY + NUM_STORED_NOTES - 1, "Stored Keyboard Velocity 128"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name(c.tag), c.name) << "tag " << c.tag;
}

// A block's every tag takes the row's default and kind: switch blocks snap, others keep the value.
TEST_F(ParameterTable, BlockTagsShareTheirRowsDefaultAndKind) {
    for (int b = 0; b < NUM_BANDS_MAX; ++b) {
        EXPECT_EQ(fx->getDefaultValue(TAG_BAND_VOLUME + b), 0.5f);
        EXPECT_EQ(fx->getDefaultValue(TAG_BAND_CARRIER_SHIFT + b), 0.5f);
    }
    EXPECT_EQ(fx->getDefaultValue(TAG_BAND_CARRIER_SHIFT + NUM_BANDS_MAX), 0.0f);
    const int switches[] = {TAG_GROUP_BANDS, TAG_GROUP_BANDS + NUM_BAND_GROUPS * NUM_BANDS_MAX - 1,
                            TAG_MOD_BYPASS + NUM_MATRIX_SLOTS - 1,
                            TAG_XY_Y_MOD_BYPASS + NUM_XY_AXIS_SLOTS - 1};
    for (int tag : switches) {
        fx->setParameter(tag, 0.7f);
        EXPECT_EQ(fx->getParameter(tag), 1.0f) << "tag " << tag;
    }
    const int others[] = {TAG_XY_PATH_Y + NUM_XY_PATH_POINTS - 1, TAG_STORED_VELOCITY + NUM_STORED_NOTES - 1,
                          TAG_GROUP_BANDS + NUM_BAND_GROUPS * NUM_BANDS_MAX};
    for (int tag : others) {
        fx->setParameter(tag, 0.7f);
        EXPECT_EQ(fx->getParameter(tag), 0.7f) << "tag " << tag;
    }
}

// The rows' lookup finds a block's row from each of its tags and no row for a tag between rows.
TEST(ParameterRows, LookupCoversEachBlockAndNothingElse) {
    for (const pt::TParameterRow& r : pt::PARAMETER_ROWS) {
        EXPECT_EQ(pt::parameterRow(r.tag), &r);
        EXPECT_EQ(pt::parameterRow(r.last()), &r);
    }
    EXPECT_EQ(pt::parameterRow(0), nullptr);
    EXPECT_EQ(pt::parameterRow(123), nullptr);
    EXPECT_EQ(pt::parameterRow(TAG_TUNING_NAME + TUNING_NAME_LENGTH), nullptr);
    EXPECT_EQ(pt::parameterRow(-1), nullptr);
    EXPECT_EQ(pt::parameterRow(NUM_PARAMETERS), nullptr);
    EXPECT_EQ(pt::parameterRow(TAG_PITCH_BEND_DOWN)->kind.optionNames, PITCH_BEND_STRING.data());
}

} // namespace
