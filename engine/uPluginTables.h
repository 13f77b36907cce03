#pragma once

// Read-only tables the engine builds once at construction: sine, filter coefficients,
// band-limited oscillator waves, note ranges and the modulation routing constants.

#include <array>
#include <cstdint>
#include <span>

#include "engine/uPluginParameterTable.h"

inline constexpr int SINE_TABLE_SIZE = 65536;
inline constexpr int SVF_COEFFICIENT_TABLE_SIZE = 262144;
inline constexpr int WAVE_TABLE_SIZE = 4096;
inline constexpr int WAVE_RANGE_COUNT = 23;
inline constexpr int FFT_MAX_SIZE = 4096;

// Number of partials of each note range; range 0 is the naive wave and does not use its entry.
inline constexpr int32_t WAVE_PARTIAL_COUNTS[WAVE_RANGE_COUNT] = {
    2048, 141, 118, 99, 83, 70, 59, 49, 41, 35, 29, 24, 20, 17, 14, 12, 10, 8, 7, 6, 5, 4, 3,
};

// Note number to wave range: below 60 the naive wave, then one range per three notes.
inline constexpr std::array<int32_t, 128> NOTE_TO_RANGE = [] {
    std::array<int32_t, 128> map{};
    for (int note = 0; note < 128; ++note)
        map[note] = note < 60 ? 0 : note >= 126 ? 22 : (note - 60) / 3 + 1;
    return map;
}();

namespace wave_detail {
// Rounds a positive value to five decimal places, as the partial tables are stored.
constexpr double round5(double v) {
    return static_cast<double>(static_cast<int64_t>(v * 1e5 + 0.5)) / 1e5;
}

// Partial k of the saw family at entry k, of the square family at entry 2048 + k.
constexpr std::array<float, 4096> makePartials(bool phases) {
    std::array<float, 4096> t{};
    for (int k = 1; k <= 255; ++k) {
        const double amplitude = round5(1.0 / k);
        const double phase = round5(0.25 - k / 8192.0);
        t[k] = static_cast<float>(phases ? phase : amplitude);
        const bool odd = (k & 1) != 0;
        t[2048 + k] = static_cast<float>(phases ? (odd ? phase : 0.5) : (odd ? amplitude : 0.0));
    }
    return t;
}
} // namespace wave_detail

// Stored partial amplitudes and phases (fractions of a cycle) of the two wave families.
inline constexpr std::array<float, 4096> adda_wave = wave_detail::makePartials(false);
inline constexpr std::array<float, 4096> addp_wave = wave_detail::makePartials(true);

// Offset of the square family's partials in adda_wave and addp_wave.
inline constexpr int SQUARE_PARTIAL_OFFSET = 2048;

// Work arrays of the transform, in the engine's order.
struct FourierWorkArrays {
    float inputReal[FFT_MAX_SIZE];
    float outputReal[FFT_MAX_SIZE];
    float inputImaginary[FFT_MAX_SIZE];
    float outputImaginary[FFT_MAX_SIZE];
};

// One family of waves: a 4096-sample single cycle per note range.
using WaveTableSet = float[WAVE_RANGE_COUNT][WAVE_TABLE_SIZE];

// log2 of a power of two (the bits an index of n points needs).
int numberOfBitsNeeded(int n);
// The low `bits` bits of index in reverse order.
int reverseBits(int index, int bits);
// Radix-2 transform of the input arrays into the output arrays; angle is +2pi or -2pi, n a power of
// two from 2 to 4096 (anything else leaves the outputs untouched).
void fourierTransform(FourierWorkArrays& work, double angle, int n);
// fourierTransform with angle +2pi.
void fft(FourierWorkArrays& work, int n);
// fourierTransform with angle -2pi, both outputs divided by n.
void ifft(FourierWorkArrays& work, int n);

// sin(2 pi i / 65536) and its unipolar copy 0.5 sin + 0.5.
void buildSineTables(std::span<float, SINE_TABLE_SIZE> sineTable,
                     std::span<float, SINE_TABLE_SIZE> unipolarSineTable);
// 2 sin(pi i / 262144) + 1e-15, indexed by a normalised frequency times 262143.98.
void buildSvfCoefficientTable(std::span<float, SVF_COEFFICIENT_TABLE_SIZE> svfCoefficientTable);
// One band-limited wave from the given partials (amplitudes and phases from index 1), spanning -1..1.
void buildBandLimitedWave(std::span<float, WAVE_TABLE_SIZE> wave, int partials, const float* amplitudes,
                          const float* phases, FourierWorkArrays& work);
// Both families: range 0 naive (square -1/+1, saw a rising ramp), ranges 1..22 band-limited,
// the saw family first.
void buildWaveTables(WaveTableSet& squareWaves, WaveTableSet& sawWaves, FourierWorkArrays& work);

// The read-only tables the audio path indexes every sample, built once per process and shared by every
// engine (they are the same for all).
struct TEngineTables {
    float sineTable[SINE_TABLE_SIZE];
    float unipolarSineTable[SINE_TABLE_SIZE];
    float svfCoefficientTable[SVF_COEFFICIENT_TABLE_SIZE];
    WaveTableSet squareWaves;
    WaveTableSet sawWaves;
    // Every wave sample of both families is finite and none is -0: a family weighted by exactly 0 then adds
    // nothing to the other's sample (x 0 + y is y), so that one family may sound alone.
    bool wavesPlain;
};
// The shared tables, built by the first call (from any thread; later calls wait for it).
const TEngineTables& engineTables();

// Modulation routing constants.
inline constexpr int MOD_TABLE_TAG_COUNT = NUM_PARAMETERS;
inline constexpr int MOD_TABLE_SOURCE_COUNT = NUM_MOD_SOURCES;
inline constexpr int MOD_TABLE_DESTINATION_COUNT = NUM_MOD_DESTINATIONS;
inline constexpr int MOD_SOURCE_OFFSET = SOURCE_OFFSET; // a constant 1.0
inline constexpr float MOD_SOURCE_OFFSET_VALUE = 1.0f;

// Destination kinds: 1 additive, 2 gain factor (multiplied), 3 pitch offset, 4 rate factor.
inline constexpr int MOD_KIND_ADDITIVE = 1;
inline constexpr int MOD_KIND_GAIN = 2;
inline constexpr int MOD_KIND_PITCH = 3;
inline constexpr int MOD_KIND_RATE = 4;

namespace mod_detail {
inline constexpr int GAIN_DESTINATIONS[] = {D_GLOBAL_VOLUME,    D_DRY_VOLUME,       D_WET_VOLUME,
                                            D_OSC_MAIN_VOLUME,  D_OSC_VOLUME,       D_OSC_NOISE_VOLUME,
                                            D_SUB_OSC_VOLUME,   D_GROUP_VOLUME,     D_GROUP_VOLUME + 1,
                                            D_GROUP_VOLUME + 2, D_GROUP_VOLUME + 3, D_VOLUME_FOLLOWER_BOOST};
inline constexpr int PITCH_DESTINATIONS[] = {D_VOCODER_SHIFT,        D_ADDITIVE_SHIFT, D_TUNED_NOISE_SHIFT,
                                             D_TUNED_BANDPASS_SHIFT, D_COMB_SHIFT,     D_OSC_SEMITONE,
                                             D_SUB_OSC_TUNE};
inline constexpr int RATE_DESTINATIONS[] = {
    D_FOLLOWER_SPEED, D_AMP_SPEED,    D_PITCH_ENV_SPEED, D_AMP_LFO_SPEED, D_PITCH_LFO_SPEED, D_CHORUS_SPEED,
    D_FLANGER_SPEED,  D_PHASER_SPEED, D_DELAY_LENGTH,    D_XY_SPEED,      D_XY_MULTI};

struct TagRun {
    int firstTag, lastTag, firstDestination;
};
// Tag runs mapped one to one onto destination runs.
inline constexpr TagRun TAG_DESTINATION_RUNS[] = {
    {TAG_DRY_VOLUME, TAG_WET_VOLUME, D_DRY_VOLUME},
    {TAG_MODULATOR_CENTER, TAG_MODULATOR_WIDTH, D_MODULATOR_CENTER},
    {TAG_FOLLOWER_ATTACK, TAG_CARRIER_WIDTH, D_FOLLOWER_ATTACK},
    {TAG_TUNED_BANDPASS_SHIFT, TAG_TUNED_BANDPASS_WIDTH, D_TUNED_BANDPASS_SHIFT},
    {TAG_TUNED_NOISE_SHIFT, TAG_NOISE_COLOR, D_TUNED_NOISE_SHIFT},
    {TAG_ADDITIVE_MIX, TAG_ADDITIVE_MIX, D_ADDITIVE_MIX},
    {TAG_COMB_SHIFT, TAG_COMB_AMOUNT, D_COMB_SHIFT},
    {TAG_HP_FILTER_FREQUENCY, TAG_HP_FILTER_Q, D_HP_FILTER_FREQUENCY},
    {TAG_LP_FILTER_FREQUENCY, TAG_OSC_MAIN_VOLUME, D_LP_FILTER_FREQUENCY},
    {TAG_PORTAMENTO_AMOUNT, TAG_PORTAMENTO_AMOUNT, D_PORTAMENTO_AMOUNT},
    {TAG_OSC_VOLUME, TAG_OSC_SEMITONE, D_OSC_VOLUME},
    {TAG_OSC_SPREAD, TAG_OSC_SPREAD, D_OSC_SPREAD},
    {TAG_OSC_NOISE_VOLUME, TAG_OSC_NOISE_HP, D_OSC_NOISE_VOLUME},
    {TAG_SUB_OSC_VOLUME, TAG_SUB_OSC_VOLUME, D_SUB_OSC_VOLUME},
    {TAG_AMP_ATTACK, TAG_AMP_RELEASE, D_AMP_ATTACK},
    {TAG_PITCH_ENV_AMOUNT, TAG_PITCH_ENV_SUSTAIN, D_PITCH_ENV_AMOUNT},
    {TAG_AMP_LFO_AMOUNT, TAG_AMP_LFO_AMOUNT, D_AMP_LFO_AMOUNT},
    {TAG_AMP_LFO_SPEED, TAG_AMP_LFO_SPEED, D_AMP_LFO_SPEED},
    {TAG_AMP_LFO_CONTROL_AMOUNT, TAG_AMP_LFO_CONTROL_AMOUNT, D_AMP_LFO_CONTROL_AMOUNT},
    {TAG_PITCH_LFO_AMOUNT, TAG_PITCH_LFO_AMOUNT, D_PITCH_LFO_AMOUNT},
    {TAG_PITCH_LFO_SPEED, TAG_PITCH_LFO_SPEED, D_PITCH_LFO_SPEED},
    {TAG_PITCH_LFO_CONTROL_AMOUNT, TAG_PITCH_LFO_CONTROL_AMOUNT, D_PITCH_LFO_CONTROL_AMOUNT},
    {TAG_CHORUS_LENGTH, TAG_CHORUS_MIX, D_CHORUS_LENGTH},
    {TAG_FLANGER_LENGTH, TAG_FLANGER_MIX, D_FLANGER_LENGTH},
    {TAG_PHASER_PITCH, TAG_PHASER_MIX, D_PHASER_PITCH},
    {TAG_DELAY_LEFT_LENGTH, TAG_DELAY_RIGHT_LENGTH, D_DELAY_LEFT_LENGTH},
    {TAG_DELAY_FEEDBACK, TAG_DELAY_MIX, D_DELAY_FEEDBACK},
    {TAG_REVERB_PRE_DELAY, TAG_XY_SPEED_MOD_AMOUNT, D_REVERB_PRE_DELAY},
    {TAG_XY_X_MOD_AMOUNT, TAG_XY_Y_MOD_AMOUNT + NUM_XY_AXIS_SLOTS - 1, D_XY_X_MOD_AMOUNT},
    {TAG_VOLUME_FOLLOWER_BOOST, TAG_VOLUME_FOLLOWER_HOLD, D_VOLUME_FOLLOWER_BOOST},
    {TAG_MOD_DESTINATION, TAG_MOD_DESTINATION + NUM_MATRIX_SLOTS - 1, D_MOD_AMOUNT},
};
} // namespace mod_detail

// Kind of each destination.
inline constexpr std::array<int32_t, MOD_TABLE_DESTINATION_COUNT> DESTINATION_KIND = [] {
    std::array<int32_t, MOD_TABLE_DESTINATION_COUNT> kind{};
    kind.fill(MOD_KIND_ADDITIVE);
    for (int d : mod_detail::GAIN_DESTINATIONS)
        kind[d] = MOD_KIND_GAIN;
    for (int d : mod_detail::PITCH_DESTINATIONS)
        kind[d] = MOD_KIND_PITCH;
    for (int d : mod_detail::RATE_DESTINATIONS)
        kind[d] = MOD_KIND_RATE;
    return kind;
}();

// Destination that modulates each tag, -1 for none.
inline constexpr std::array<int32_t, MOD_TABLE_TAG_COUNT> DESTINATION_FOR_TAG = [] {
    std::array<int32_t, MOD_TABLE_TAG_COUNT> map{};
    map.fill(-1);
    for (const auto& run : mod_detail::TAG_DESTINATION_RUNS)
        for (int tag = run.firstTag; tag <= run.lastTag; ++tag)
            map[tag] = run.firstDestination + (tag - run.firstTag);
    return map;
}();

// Neutral destination values: 1.0 for gain factors, 0 for all others.
inline constexpr std::array<float, MOD_TABLE_DESTINATION_COUNT> MOD_DESTINATION_BASE = [] {
    std::array<float, MOD_TABLE_DESTINATION_COUNT> base{};
    for (int d = 0; d < MOD_TABLE_DESTINATION_COUNT; ++d)
        base[d] = DESTINATION_KIND[d] == MOD_KIND_GAIN ? 1.0f : 0.0f;
    return base;
}();

// 1 for the sources that act as gains on gain destinations: XY position, envelope, LFOs,
// follower and audio levels.
inline constexpr std::array<uint8_t, MOD_TABLE_SOURCE_COUNT> MOD_SOURCE_FLAGS = [] {
    std::array<uint8_t, MOD_TABLE_SOURCE_COUNT> flags{};
    for (int s = SOURCE_XY_X; s <= SOURCE_OUTPUT; ++s)
        flags[s] = s == SOURCE_XY_DISTANCE ? 0 : 1;
    return flags;
}();

// Sources that each voice holds apart from the global set: the pressure sources, the note values, the XY
// position and the envelope and LFO outputs. Every other source has one value that all voices share.
inline constexpr std::array<bool, MOD_TABLE_SOURCE_COUNT> MOD_SOURCE_PER_VOICE = [] {
    std::array<bool, MOD_TABLE_SOURCE_COUNT> perVoice{};
    for (int s : {SOURCE_MOD_WHEEL_AFTERTOUCH, SOURCE_POLY_AFTERTOUCH})
        perVoice[s] = true;
    for (int s = SOURCE_NOTE; s <= SOURCE_NOTE_UNIPOLAR_RANDOM_2; ++s)
        perVoice[s] = true;
    for (int s = SOURCE_XY_X; s <= SOURCE_PITCH_UNIPOLAR_LFO; ++s)
        perVoice[s] = true;
    return perVoice;
}();

// Copies the routing constants into the engine's tables.
void buildModulationTables(std::span<int32_t, MOD_TABLE_DESTINATION_COUNT> destinationKind,
                           std::span<int32_t, MOD_TABLE_TAG_COUNT> destinationForTag,
                           std::span<float, MOD_TABLE_DESTINATION_COUNT> globalDestinationBase,
                           std::span<float, MOD_TABLE_DESTINATION_COUNT> voiceDestinationBase,
                           std::span<uint8_t, MOD_TABLE_SOURCE_COUNT> sourceFlags);
// Copies the partial counts and the note-to-range map into the engine's tables.
void buildNoteRanges(std::span<int32_t, WAVE_RANGE_COUNT> partialCounts, std::span<int32_t, 128> noteToRange);
