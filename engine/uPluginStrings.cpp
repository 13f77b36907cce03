// Compile-time checks of the option-name tables.
#include "engine/uPluginStrings.h"

namespace {

// Walks both texts while they agree, then compares the characters it stopped at. "Note" and "Note
// Velocity" differ there: a zero against a space.
constexpr bool equal(const char* a, const char* b) {
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// An array with fewer initializers than entries is filled up with null pointers, so this catches a
// name left out of a table as well as an empty one.
template <std::size_t N> constexpr bool complete(const std::array<const char*, N>& table) {
    for (const char* s : table)
        if (!s || !*s) return false;
    return true;
}

// Compares each pair once: the 143 destination names take 143 * 142 / 2 = 10153 comparisons, spent
// by the compiler and not at run time.
template <std::size_t N> constexpr bool unique(const std::array<const char*, N>& table) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (equal(table[i], table[j])) return false;
    return true;
}

static_assert(complete(VOCODER_MODE_STRING) && complete(BAND_VAR_STRING) &&
              complete(COMB_FILTER_TYPE_STRING));
static_assert(complete(PLAY_MODE_STRING) && complete(PORTAMENTO_MODE_STRING) && complete(CHORD_MODE_STRING));
static_assert(complete(XY_RECORD_MODE_STRING) && complete(XY_LOOP_MODE_STRING) &&
              complete(XY_PLAY_MODE_STRING));
static_assert(complete(XY_SPACE_QUANTIZATION_STRING) && complete(FOLLOWER_SOURCE_STRING));
static_assert(complete(BAR_RESPOND_TIME_STRING) && complete(SCREEN_SIZE_STRING) &&
              complete(SHORT_SCREEN_SIZE_STRING));
static_assert(complete(MOD_SOURCE_HEADER_STRING) && complete(MOD_DESTINATION_HEADER_STRING));
static_assert(complete(MOD_SOURCE_STRING) && complete(MOD_DESTINATION_STRING));
// Menus find an entry by its text.
static_assert(unique(MOD_SOURCE_STRING) && unique(MOD_DESTINATION_STRING));

} // namespace
