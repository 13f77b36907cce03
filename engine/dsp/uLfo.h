#pragma once

// The low-frequency oscillator (`TLfo`) and its tempo-synced periods.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/dsp/uDspMath.h"

// Tempo-synced LFO periods in units of two bars, longest first; index 0 is "Off".
inline constexpr int LFO_SYNCED_PERIOD_COUNT = 31;
// A tempo-synced speed knob's value times this scale, plus 0.1, is its period's index.
inline constexpr float LFO_SYNCED_SCALE = 30.99f;
inline constexpr float LFO_SYNCED_PERIOD_ARRAY[LFO_SYNCED_PERIOD_COUNT] = {
    0.0f,                              // Off
    24.0f,     16.0f,    32.0f / 3.0f, // 32/1* 32/1 32/1T
    12.0f,     8.0f,     16.0f / 3.0f, // 16/1* 16/1 16/1T
    6.0f,      4.0f,     8.0f / 3.0f,  // 8/1*  8/1  8/1T
    3.0f,      2.0f,     4.0f / 3.0f,  // 4/1*  4/1  4/1T
    1.5f,      1.0f,     2.0f / 3.0f,  // 2/1*  2/1  2/1T
    0.75f,     0.5f,     1.0f / 3.0f,  // 1/1*  1/1  1/1T
    0.375f,    0.25f,    1.0f / 6.0f,  // 1/2*  1/2  1/2T
    0.1875f,   0.125f,   1.0f / 12.0f, // 1/4*  1/4  1/4T
    0.09375f,  0.0625f,  1.0f / 24.0f, // 1/8*  1/8  1/8T
    0.046875f, 0.03125f, 1.0f / 48.0f, // 1/16* 1/16 1/16T
};

// Low-frequency phase generator with a movable half-period point; its output indexes a
// 65536-entry sine table owned by the caller.
class TLfo {
  public:
    bool on;
    bool tempoSynced;
    float sampleRate;
    float increment;
    float phaseOffset;
    float phase;
    float breakpoint;
    float riseSlope;
    float fallSlope;
    // The arguments of the last rate computed; the same arguments give the same rate.
    bool rateKnown;
    bool rateSynced;
    float rateSpeed, rateTempo, rateMod;

    // Stops the LFO and clears rate, phase and shape for the given sample rate.
    void init(float sampleRate);
    // Starts the LFO from phase 0 unless it is already running.
    void setOn();
    // Returns the phase to the start of the cycle.
    void reset() { phase = 0.0f; }
    // Chooses the tempo-synced rate table when the switch value is 0.5 or more.
    void setTemoSynced(float value) { tempoSynced = value >= 0.5f; }
    // Sets the phase offset (cycles) and the symmetry point (0..1, 0.5 = plain sine).
    void setProperties(float phaseOffset, float symmetry);
    // Sets the rate from the speed knob, the tempo in beats per minute and a speed modulation.
    void setSpeed(float speed, float tempo, float speedMod);
    // Advances by the given number of samples; returns the shaped phase as a sine-table index.
    int update(float samples) {
        if (!on) return 0;
        float x = samples * increment + phase;
        if (x >= 1.0f || x < 0.0f) // a negative step count wraps as well
            x -= floorExact(x);
        phase = finiteOrZero(x);
        const float sum = phase + phaseOffset;
        const float p = sum - floorExact(sum);
        const float w = p <= breakpoint ? 0.5f * p * riseSlope : 0.5f + 0.5f * (p - breakpoint) * fallSlope;
        const int i = static_cast<int>(w * 65535.99f);
        return std::clamp(i, 0, 65535);
    }

  private:
    // std::floor without a library call (the baseline has no rounding instruction), the same result for
    // every input: truncation, one down for a negative fraction, the sign of -0 kept; |x| >= 2^23,
    // infinities and NaN pass unchanged.
    static float floorExact(float x) {
        if (!(std::fabs(x) < 8388608.0f)) return x;
        float t = float(int32_t(x));
        if (t > x) t -= 1.0f;
        return std::copysign(t, x);
    }
};
