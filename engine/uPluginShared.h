// Tag tables shared by the engine, the widgets and the editor, and the program record; the tags
// themselves are named in engine/uPluginParameterTable.h.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/uPluginParameterTable.h"

constexpr int NUM_MOD_SLOTS =
    NUM_MATRIX_SLOTS + 2 * NUM_XY_AXIS_SLOTS; // matrix slots, then XY X1..X4, Y1..Y4

// Text in parameters: one character per tag.
constexpr float TEXT_CHAR_SCALE = 255.99f;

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

// Band table tag of variable v (0 volume, 1 pan, 2 modulator shift, 3 carrier shift), band b: the
// four band blocks lie one after the other.
static_assert(TAG_BAND_PAN == TAG_BAND_VOLUME + NUM_BANDS_MAX &&
              TAG_BAND_MODULATOR_SHIFT == TAG_BAND_PAN + NUM_BANDS_MAX &&
              TAG_BAND_CARRIER_SHIFT == TAG_BAND_MODULATOR_SHIFT + NUM_BANDS_MAX);
constexpr std::array<int32_t, 4 * NUM_BANDS_MAX> BAND_VAR_TAG = [] {
    std::array<int32_t, 4 * NUM_BANDS_MAX> t{};
    for (int i = 0; i < 4 * NUM_BANDS_MAX; ++i)
        t[i] = TAG_BAND_VOLUME + i;
    return t;
}();

// First of group g's band-membership switches.
constexpr std::array<int32_t, NUM_BAND_GROUPS> GROUP_TAG_START = [] {
    std::array<int32_t, NUM_BAND_GROUPS> t{};
    for (int g = 0; g < NUM_BAND_GROUPS; ++g)
        t[g] = TAG_GROUP_BANDS + g * NUM_BANDS_MAX;
    return t;
}();

// Per slot: matrix slots 0..9, then XY slots 10..17 (X1..X4, Y1..Y4); -1 where the slot has no such tag.
// The slots' destinations follow the same order.
constexpr std::array<int32_t, NUM_MOD_SLOTS> modSlotTags(int matrix, int xyX, int xyY) {
    std::array<int32_t, NUM_MOD_SLOTS> t{};
    for (int k = 0; k < NUM_MATRIX_SLOTS; ++k)
        t[k] = matrix + k;
    for (int k = 0; k < NUM_XY_AXIS_SLOTS; ++k) {
        t[NUM_MATRIX_SLOTS + k] = xyX < 0 ? -1 : xyX + k;
        t[NUM_MATRIX_SLOTS + NUM_XY_AXIS_SLOTS + k] = xyY < 0 ? -1 : xyY + k;
    }
    return t;
}
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_AMOUNT_TAG =
    modSlotTags(TAG_MOD_AMOUNT, TAG_XY_X_MOD_AMOUNT, TAG_XY_Y_MOD_AMOUNT);
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_BYPASS_TAG =
    modSlotTags(TAG_MOD_BYPASS, TAG_XY_X_MOD_BYPASS, TAG_XY_Y_MOD_BYPASS);
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_SOURCE_TAG = modSlotTags(TAG_MOD_SOURCE, -1, -1);
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_DESTINATION_TAG =
    modSlotTags(TAG_MOD_DESTINATION, TAG_XY_X_MOD_DESTINATION, TAG_XY_Y_MOD_DESTINATION);
// The destinations that modulate each slot's amount.
constexpr std::array<int32_t, NUM_MOD_SLOTS> MOD_DESTINATION_MOD_AMOUNT =
    modSlotTags(D_MOD_AMOUNT, D_XY_X_MOD_AMOUNT, D_XY_Y_MOD_AMOUNT);

// Per matrix slot: bypass, source, destination, amount.
constexpr std::array<int32_t, 4 * NUM_MATRIX_SLOTS> MOD_COMMANDS_TAGS = [] {
    std::array<int32_t, 4 * NUM_MATRIX_SLOTS> t{};
    for (int k = 0; k < NUM_MATRIX_SLOTS; ++k) {
        t[4 * k + 0] = TAG_MOD_BYPASS + k;
        t[4 * k + 1] = TAG_MOD_SOURCE + k;
        t[4 * k + 2] = TAG_MOD_DESTINATION + k;
        t[4 * k + 3] = TAG_MOD_AMOUNT + k;
    }
    return t;
}();
constexpr std::array<int32_t, 4 * NUM_MATRIX_SLOTS> MOD_ROW_TAGS = MOD_COMMANDS_TAGS;

constexpr std::array<int32_t, 38> OSC_COMMANDS_TAGS = {TAG_OSC_MAIN_VOLUME,
                                                       TAG_VELOCITY_TO_OSC_VOLUME,
                                                       TAG_PORTAMENTO_AMOUNT,
                                                       TAG_OSC_ON,
                                                       TAG_OSC_VOLUME,
                                                       TAG_OSC_SAW_SQUARE_MIX,
                                                       TAG_OSC_SEMITONE,
                                                       TAG_OSC_SPREAD,
                                                       TAG_OSC_NOISE_ON,
                                                       TAG_OSC_NOISE_VOLUME,
                                                       TAG_OSC_NOISE_MIX,
                                                       TAG_OSC_NOISE_HP,
                                                       TAG_SUB_OSC_ON,
                                                       TAG_SUB_OSC_VOLUME,
                                                       TAG_AMP_ATTACK,
                                                       TAG_AMP_DECAY,
                                                       TAG_AMP_SUSTAIN,
                                                       TAG_AMP_RELEASE,
                                                       TAG_AMP_LFO_AMOUNT,
                                                       TAG_AMP_LFO_SPEED,
                                                       TAG_AMP_LFO_CONTROL_AMOUNT,
                                                       TAG_PITCH_ENV_AMOUNT,
                                                       TAG_PITCH_ENV_ATTACK,
                                                       TAG_PITCH_ENV_DECAY,
                                                       TAG_PITCH_ENV_SUSTAIN,
                                                       TAG_PITCH_LFO_AMOUNT,
                                                       TAG_PITCH_LFO_SPEED,
                                                       TAG_PITCH_LFO_CONTROL_AMOUNT,
                                                       TAG_PLAY_MODE,
                                                       TAG_PORTAMENTO_MODE,
                                                       TAG_CHORD_MODE,
                                                       TAG_PITCH_ENV_SYNC,
                                                       TAG_AMP_LFO_SYNC,
                                                       TAG_AMP_LFO_FREE,
                                                       TAG_AMP_LFO_CONTROL_SOURCE,
                                                       TAG_PITCH_LFO_SYNC,
                                                       TAG_PITCH_LFO_FREE,
                                                       TAG_PITCH_LFO_CONTROL_SOURCE};

// The XY section: 17 settings, four route groups of six, then the 256 path points. The fourth group
// shares the third group's X route and Y destination and bypass; only its Y amount is its own.
constexpr std::array<int32_t, 17 + 24 + 2 * NUM_XY_PATH_POINTS> XY_COMMANDS_TAGS = [] {
    std::array<int32_t, 17 + 24 + 2 * NUM_XY_PATH_POINTS> t{};
    constexpr int32_t settings[17] = {TAG_XY_SPEED,
                                      TAG_XY_SPEED_MOD_AMOUNT,
                                      TAG_XY_SYNC,
                                      TAG_XY_PLAY_MODE,
                                      TAG_XY_LOOP,
                                      TAG_XY_TIME_QUANTIZATION,
                                      TAG_XY_POINT_QUANTIZATION,
                                      TAG_XY_SPACE_QUANTIZATION,
                                      TAG_XY_SPEED_MOD_SOURCE,
                                      TAG_XY_LAST_X,
                                      TAG_XY_LAST_Y,
                                      TAG_XY_MIDI_X,
                                      TAG_XY_MIDI_Y,
                                      TAG_XY_EDIT,
                                      TAG_XY_RECORD_MODE,
                                      TAG_XY_LEN_SEC,
                                      TAG_XY_LEN_MS};
    int n = 0;
    for (int32_t s : settings)
        t[n++] = s;
    for (int g = 0; g < 4; ++g) {
        const int route = g < 3 ? g : 2; // the fourth group's X route, Y destination and bypass
        t[n++] = TAG_XY_X_MOD_AMOUNT + route;
        t[n++] = TAG_XY_X_MOD_DESTINATION + route;
        t[n++] = TAG_XY_X_MOD_BYPASS + route;
        t[n++] = TAG_XY_Y_MOD_AMOUNT + g;
        t[n++] = TAG_XY_Y_MOD_DESTINATION + route;
        t[n++] = TAG_XY_Y_MOD_BYPASS + route;
    }
    for (int32_t tag = TAG_XY_PATH_X; tag < TAG_XY_PATH_Y + NUM_XY_PATH_POINTS; ++tag)
        t[n++] = tag;
    return t;
}();

// Tags stepped by the five octave button pairs.
constexpr std::array<int32_t, 5> OCTAVE_TAGS = {TAG_OSC_SEMITONE, TAG_TUNED_BANDPASS_SHIFT,
                                                TAG_TUNED_NOISE_SHIFT, TAG_TUNED_BANDPASS_SHIFT,
                                                TAG_COMB_SHIFT};

constexpr std::array<int32_t, 2 * NUM_XY_AXIS_SLOTS> XY_MOD_DESTINATION_TAG = [] {
    std::array<int32_t, 2 * NUM_XY_AXIS_SLOTS> t{};
    for (int k = 0; k < 2 * NUM_XY_AXIS_SLOTS; ++k)
        t[k] = TAG_XY_X_MOD_DESTINATION + k;
    return t;
}();
constexpr std::array<int32_t, NUM_XY_AXIS_SLOTS> XY_X_MOD_DESTINATION_TAG = {
    TAG_XY_X_MOD_DESTINATION, TAG_XY_X_MOD_DESTINATION + 1, TAG_XY_X_MOD_DESTINATION + 2,
    TAG_XY_X_MOD_DESTINATION + 3};
constexpr std::array<int32_t, NUM_XY_AXIS_SLOTS> XY_Y_MOD_DESTINATION_TAG = {
    TAG_XY_Y_MOD_DESTINATION, TAG_XY_Y_MOD_DESTINATION + 1, TAG_XY_Y_MOD_DESTINATION + 2,
    TAG_XY_Y_MOD_DESTINATION + 3};
constexpr std::array<int32_t, 2 * NUM_XY_AXIS_SLOTS> XY_MOD_AMOUNT_TAG = [] {
    std::array<int32_t, 2 * NUM_XY_AXIS_SLOTS> t{};
    for (int k = 0; k < 2 * NUM_XY_AXIS_SLOTS; ++k)
        t[k] = TAG_XY_X_MOD_AMOUNT + k;
    return t;
}();
