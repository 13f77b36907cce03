// Tag constants and tag tables shared by the engine, the widgets and the editor.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int NUM_PARAMETERS = 2048;
constexpr int MAX_TAG = NUM_PARAMETERS - 1;
constexpr int NUM_BANDS_MAX = 32;
constexpr int NUM_MOD_SOURCES = 52;
constexpr int NUM_MOD_DESTINATIONS = 143;
constexpr int NUM_MOD_SLOTS = 18;  // 10 matrix slots, then 8 XY slots
constexpr int NUM_MATRIX_SLOTS = 10;

// Option scales and counts (value v is option int(v * scale + 0.1), clamped to the count).
constexpr float VOCODER_MODE_SCALE = 9.99f;
constexpr int VOCODER_MODE_COUNT = 7;
constexpr float MOD_SOURCE_SCALE = 99.99f;
constexpr float MOD_DESTINATION_SCALE = 199.99f;
// Text in parameters: one character per tag.
constexpr float TEXT_CHAR_SCALE = 255.99f;

// Tags other code names directly.
enum : int {
    TAG_BYPASS = 3,
    TAG_ADDITIVE_KEYBOARD = 20,
    TAG_KEYBOARD_LATCH = 124,
    TAG_KEYBOARD_PITCH_BEND = 125,
    TAG_VOCODER_MODE = 259,
    TAG_VOCODER_BANDS = 260,
    TAG_BAND_VAR = 261,
    TAG_LOCK_CARRIER = 263,
    TAG_COMB_TYPE = 264,
    TAG_PLAY_MODE = 270,
    TAG_PORTAMENTO_MODE = 271,
    TAG_CHORD_MODE = 272,
    TAG_FOLLOWER_SOURCE = 309,
    TAG_KEYBOARD_OCTAVE = 343,
    TAG_KEYBOARD_REDRAW = 344,
    TAG_STORED_NOTE = 900,
    TAG_STORED_VELOCITY = 1028,
    TAG_TUNING_ON = 1199,
    TAG_TUNING_NAME = 1200,
    TUNING_NAME_LENGTH = 40,
    TAG_REPLAY_STORED_NOTES = 2046,
};

// The engine's one program, and the chunk record layout.
struct ProgramRecord {
    float values[NUM_PARAMETERS];
    char name[32];
};
static_assert(sizeof(ProgramRecord) == 8224, "ProgramRecord is 2048 floats and a 32-byte name");

// The live program record's values cross threads (the setter runs on the render thread too, the host's
// state calls on the main thread), so they are read and written as relaxed atomics in place: the record
// stays the plain chunk layout.
static_assert(std::atomic_ref<float>::required_alignment <= alignof(float));
inline float loadRecordValue(const ProgramRecord& record, int tag) {
    return std::atomic_ref<float>(const_cast<float&>(record.values[tag])).load(std::memory_order_relaxed);
}
inline void storeRecordValue(ProgramRecord& record, int tag, float value) {
    std::atomic_ref<float>(record.values[tag]).store(value, std::memory_order_relaxed);
}

// The live program name is written by a MIDI program change on the render thread too, so its bytes are
// relaxed atomics as well; a name is 31 characters and a zero.
inline void loadRecordName(const ProgramRecord& record, char* out) {
    for (size_t i = 0; i + 1 < sizeof(record.name); ++i)
        out[i] = std::atomic_ref<char>(const_cast<char&>(record.name[i])).load(std::memory_order_relaxed);
    out[sizeof(record.name) - 1] = 0;
}
// Copies `length` bytes of a name (at most 31) and zeros the rest.
inline void storeRecordName(ProgramRecord& record, const char* name, size_t length) {
    for (size_t i = 0; i < sizeof(record.name); ++i) {
        const char c = i < length && i + 1 < sizeof(record.name) ? name[i] : 0;
        std::atomic_ref<char>(record.name[i]).store(c, std::memory_order_relaxed);
    }
}

constexpr std::array<int32_t, 8> VOCODER_BANDS = {4, 8, 12, 16, 20, 24, 28, 32};

// Band table tag of variable v (0 volume, 1 pan, 2 modulator shift, 3 carrier shift), band b: 350 + 32v + b.
constexpr std::array<int32_t, 128> BAND_VAR_TAG = [] {
    std::array<int32_t, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = 350 + i;
    return t;
}();

// First of group g's 32 band-membership switches.
constexpr std::array<int32_t, 4> GROUP_TAG_START = {500, 532, 564, 596};

// Matrix slots 0..9, then XY slots 10..17 (X1..X4, Y1..Y4).
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_AMOUNT_TAG = {113, 114, 115, 116, 117, 118, 119, 120, 121,
                                                               122, 97,  98,  99,  100, 101, 102, 103, 104};
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_BYPASS_TAG = {310, 311, 312, 313, 314, 315, 316, 317, 318,
                                                               319, 298, 299, 300, 301, 302, 303, 304, 305};
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_SOURCE_TAG = {320, 321, 322, 323, 324, 325, 326, 327, 328,
                                                               329, -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1};
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_DESTINATION_TAG = {330, 331, 332, 333, 334, 335, 336, 337, 338,
                                                                    339, 290, 291, 292, 293, 294, 295, 296, 297};
// Destination indices (not tags) that modulate each slot's amount.
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_DESTINATION_MOD_AMOUNT = {
    129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 121, 122, 123, 124, 125, 126, 127, 128};

// Per matrix slot: bypass, source, destination, amount.
constexpr std::array<int32_t, 40> MOD_COMMANDS_TAGS = [] {
    std::array<int32_t, 40> t{};
    for (int k = 0; k < 10; ++k) {
        t[4 * k + 0] = 310 + k;
        t[4 * k + 1] = 320 + k;
        t[4 * k + 2] = 330 + k;
        t[4 * k + 3] = 113 + k;
    }
    return t;
}();
constexpr std::array<int32_t, 40> MOD_ROW_TAGS = MOD_COMMANDS_TAGS;

constexpr std::array<int32_t, 38> OSC_COMMANDS_TAGS = {30,  31,  32,  33,  34,  35,  36,  37,  38,  39,
                                                       40,  41,  42,  43,  44,  45,  46,  47,  52,  53,
                                                       54,  48,  49,  50,  51,  55,  56,  57,  270, 271,
                                                       272, 273, 274, 275, 276, 277, 278, 279};

// The XY section: 17 settings, four route groups of six, then the 256 path points. The fourth group
// shares the third group's X route and Y destination and bypass; only its Y amount (104) is its own.
constexpr std::array<int32_t, 297> XY_COMMANDS_TAGS = [] {
    std::array<int32_t, 297> t{};
    constexpr int32_t settings[17] = {95, 96, 283, 282, 281, 285, 284, 286, 288,
                                      105, 106, 107, 108, 287, 280, 307, 308};
    constexpr int32_t groups[24] = {97, 290, 298, 101, 294, 302, 98, 291, 299, 102, 295, 303,
                                    99, 292, 300, 103, 296, 304, 99, 292, 300, 104, 296, 304};
    int n = 0;
    for (int32_t s : settings) t[n++] = s;
    for (int32_t g : groups) t[n++] = g;
    for (int32_t tag = 640; tag <= 895; ++tag) t[n++] = tag;
    return t;
}();

// Tags stepped by the five octave button pairs.
constexpr std::array<int32_t, 5> OCTAVE_TAGS = {36, 15, 17, 15, 22};

constexpr std::array<int32_t, 8> XY_MOD_DESTINATION_TAG = {290, 291, 292, 293, 294, 295, 296, 297};
constexpr std::array<int32_t, 4> XY_X_MOD_DESTINATION_TAG = {290, 291, 292, 293};
constexpr std::array<int32_t, 4> XY_Y_MOD_DESTINATION_TAG = {294, 295, 296, 297};
constexpr std::array<int32_t, 8> XY_MOD_AMOUNT_TAG = {97, 98, 99, 100, 101, 102, 103, 104};
