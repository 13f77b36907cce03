// The engine's parameter tables, filled at compile time from the descriptor rows: names, defaults,
// switch tags, typed-entry groups, decibel entries, option steps and display laws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/uPluginParameterTable.h"

namespace parameter_table {

// A list built at compile time into a fixed capacity, then cut to its length by `trimmed`.
template <class T, std::size_t CAPACITY> struct TList {
    std::array<T, CAPACITY> items{};
    std::size_t size = 0;
    constexpr void add(const T& item) {
        if (size == CAPACITY) throw "list capacity";
        items[size++] = item;
    }
};
template <auto MAKE> constexpr auto trimmed() {
    constexpr auto list = MAKE();
    std::array<typename decltype(list.items)::value_type, list.size> out{};
    for (std::size_t i = 0; i < list.size; ++i)
        out[i] = list.items[i];
    return out;
}

// --- Names: single tags, then numbered blocks (prefix, index + 1, suffix) ------------------------
struct TagName {
    int tag;
    const char* name;
};
struct NumberedName {
    int first, count;
    const char* prefix;
    const char* suffix;
};
constexpr auto singleNames() {
    TList<TagName, std::size(PARAMETER_ROWS)> list;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.name && !r.suffix) list.add({r.tag, r.name});
    return list;
}
constexpr auto numberedNames() {
    TList<NumberedName, std::size(PARAMETER_ROWS)> list;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.name && r.suffix) list.add({r.tag, r.count, r.name, r.suffix});
    return list;
}
inline constexpr auto NAMES = trimmed<singleNames>();
inline constexpr auto NUMBERED_NAMES = trimmed<numberedNames>();

// --- Defaults and switches, by tag ---------------------------------------------------------------
inline constexpr std::array<float, NUM_PARAMETERS> DEFAULTS = [] {
    std::array<float, NUM_PARAMETERS> values{};
    for (const TParameterRow& r : PARAMETER_ROWS)
        for (int32_t tag = r.tag; tag <= r.last(); ++tag)
            values[std::size_t(tag)] = r.defaultValue;
    return values;
}();

constexpr auto switchTags() {
    TList<int, NUM_PARAMETERS> list;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.kind.kind == TKind::onOff)
            for (int32_t tag = r.tag; tag <= r.last(); ++tag)
                list.add(tag);
    return list;
}
inline constexpr auto SWITCH_TAGS = trimmed<switchTags>();

// --- Typed entry ---------------------------------------------------------------------------------
// Every tag with a typed entry up to the last one; switches are found through the switch table, every
// other tag with an entry is listed in ENTRY_GROUPS.
inline constexpr int LAST_ENTRY_TAG = [] {
    int last = 0;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.kind.entry != EntryGroup::none && r.last() > last) last = r.last();
    return last;
}();
// The entry takes every switch up to LAST_ENTRY_TAG as on/off, so a switch without an entry lies above it.
static_assert([] {
    for (const TParameterRow& r : PARAMETER_ROWS) {
        if (r.kind.kind != TKind::onOff || r.kind.entry == EntryGroup::onOff) continue;
        if (r.kind.entry != EntryGroup::none || r.tag <= LAST_ENTRY_TAG) return false;
    }
    return true;
}());

struct TagRange {
    int first, last;
    EntryGroup group;
};
constexpr auto entryGroups() {
    TList<TagRange, std::size(PARAMETER_ROWS)> list;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.kind.entry != EntryGroup::none && r.kind.entry != EntryGroup::onOff)
            list.add({r.tag, r.last(), r.kind.entry});
    return list;
}
inline constexpr auto ENTRY_GROUPS = trimmed<entryGroups>();

// Decibel entry: value = (x + offset) / scale, the scale and offset of the tag's decibel law.
struct DecibelEntry {
    int tag;
    const char* hint;
    float scale, offset;
};
constexpr auto decibelEntries() {
    TList<DecibelEntry, std::size(PARAMETER_ROWS)> list;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.kind.entry == EntryGroup::decibel)
            for (int32_t tag = r.tag; tag <= r.last(); ++tag)
                list.add(
                    {tag, r.kind.entryHint, decibelLaw(r.kind.law).scale, decibelLaw(r.kind.law).offset});
    return list;
}
inline constexpr auto DECIBEL_ENTRIES = trimmed<decibelEntries>();

// Option tags stepped by whole options.
struct OptionStep {
    int first, last;
    float scale;
    int count;
};
constexpr auto optionStepList() {
    TList<OptionStep, std::size(PARAMETER_ROWS)> list;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.kind.kind == TKind::option && r.kind.stepped)
            list.add({r.tag, r.last(), r.kind.steps.scale, r.kind.steps.count});
    return list;
}
inline constexpr auto OPTION_STEPS = trimmed<optionStepList>();

// --- Display laws --------------------------------------------------------------------------------
struct LawRange {
    int first, last;
    Law law;
};
constexpr auto lawRanges() {
    TList<LawRange, std::size(PARAMETER_ROWS)> list;
    for (const TParameterRow& r : PARAMETER_ROWS)
        if (r.kind.law != NO_LAW && r.kind.kind != TKind::onOff) list.add({r.tag, r.last(), r.kind.law});
    return list;
}
inline constexpr auto LAW_RANGES = trimmed<lawRanges>();

} // namespace parameter_table
