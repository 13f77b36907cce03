#pragma once

// The reverb: the comb bank (`TComb`), the stereo reverb around it (`TBasicReverb`) and their tunings.

#include <cstdint>
#include <memory>

// Comb tunings in samples at 44.1 kHz; the spread set is the base + 23.
inline constexpr int REVERB_TUNINGS = 10;
inline constexpr int32_t COMB_TUNING[REVERB_TUNINGS] = {1116, 1188, 1277, 1356, 1422,
                                                        1491, 1557, 1617, 1680, 1046};
inline constexpr int32_t COMB_TUNING_SPREAD[REVERB_TUNINGS] = {1139, 1211, 1300, 1379, 1445,
                                                               1514, 1580, 1640, 1703, 1069};
// All-pass tunings of the first four records; the last four add 23.
inline constexpr int32_t ALLPASS_TUNING[4] = {556, 441, 341, 225};
inline constexpr int32_t ALLPASS_SPREAD = 23;

// Bank of 40 damped feedback combs: 10 tunings x 4 lanes, one ring row of 40 floats per sample.
// Column tuning * 4 + lane holds the comb of that tuning in that lane.
class TComb {
  public:
    static constexpr int32_t ROWS = 16384;
    static constexpr int32_t ROW_MASK = ROWS - 1;
    static constexpr int LANES = 4;
    static constexpr int COLUMNS = REVERB_TUNINGS * LANES;

    int32_t row = 0;                 // write row
    int32_t offset[COLUMNS] = {};    // read offset: ROWS - length
    int32_t readIndex[COLUMNS] = {}; // current read row
    alignas(16) float ring[ROWS][COLUMNS] = {};
    alignas(16) float store[COLUMNS] = {}; // damping filter stores
    float damp[LANES] = {};                // damping
    float damp2[LANES] = {};               // 1 - damping
    float roomSize[LANES] = {};            // feedback
    float sum[LANES] = {};                 // lane sums of the comb outputs
    float filterState1[LANES] = {};
    float filterState2[LANES] = {};
    // Output high-pass: state1 = c0 * sum + c1 * state1; state2 = c2 * state2 + c3 * state1.
    float filterCoef[LANES][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};

    // Stores the 40 read offsets.
    void setSize(const int32_t offsets[COLUMNS]);
    // Runs every comb for one sample on its column input and sums each lane's outputs.
    void update(const float input[COLUMNS]);
    // High-passes the four lane sums into out.
    void filter(float out[LANES]);
    // Silences the ring and the damping stores.
    void clear();
};

// Stereo reverb: four moving taps on a pre-delay line feed the comb bank, each lane's sum is high-passed
// and diffused by four all-passes; o1, o3 are left signals and o2, o4 right.
class TBasicReverb {
  public:
    static constexpr int32_t TAP_SIZE = 16384;
    static constexpr int32_t TAP_MASK = TAP_SIZE - 1;
    // Longest all-pass ring; sizes beyond it (sample rates above about 1.2 MHz) are limited.
    static constexpr int32_t ALLPASS_MAX = 16384;

    struct Allpass {
        int32_t size = 1;
        int32_t pos[2] = {0, 0};
        float feedback = 0.5f;
        float* ring[2] = {nullptr, nullptr};
    };

    int32_t tapPos = 0;
    int32_t tapOffset[4] = {}; // TAP_MASK - distance
    float roomSize = 0.0f;     // comb feedback
    float damp = 0.0f;         // comb damping
    float sampleRate = 44100.0f;
    float tapLine[2][TAP_SIZE] = {};
    float combMultA[REVERB_TUNINGS] = {}; // length multipliers of the size-1 lanes
    float combMultB[REVERB_TUNINGS] = {}; // and of the size-2 lanes
    TComb comb;
    Allpass allpass[8];

    // Clears everything and sets up at 44.1 kHz.
    TBasicReverb();
    TBasicReverb(const TBasicReverb&) = delete;
    TBasicReverb& operator=(const TBasicReverb&) = delete;

    // Default room, damping and lengths at 44.1 kHz, silent lines.
    void create();
    // Comb lengths at size 1, all-pass lengths and cleared filters for the current rate; silences all.
    void init();
    // Re-runs init for a new rate; ignored below 1 Hz or when unchanged.
    void setSampleRate(float rate);
    // Silences the combs, all-passes and tap lines.
    void mute();
    // Sets the comb feedback from a knob value 0..1 (0.65..0.98).
    void setRoomSize(float v);
    // Sets the comb damping from a knob value 0..1 (0..0.55).
    void setDamp(float v);
    // Copies damping and feedback to the comb lanes.
    void update();
    // Sets the output high-pass from a knob value 0..1 (20 Hz up); the first argument is unused.
    void setFilter(float ignored, float v);
    // Sets the comb lengths of the size-1 lanes (s1) and size-2 lanes (s2) with the current multipliers.
    void setSize(float s1, float s2);
    // Sets the per-tuning length multipliers, alternating a, b (size-1 lanes) and c, d (size-2 lanes).
    void setMod(float a, float b, float c, float d);
    // Sets the four tap distances in samples.
    void setWiden(int d0, int d1, int d2, int d3);
    // Reverberates one stereo sample into four outputs.
    void process(float inL, float inR, float& o1, float& o2, float& o3, float& o4);

  private:
    std::unique_ptr<float[]> allpassBuffer; // the 16 rings one after another
    size_t allpassCells = 0;
};
