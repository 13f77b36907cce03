#pragma once

#include <cstdint>

#include "engine/dsp/uInstructionSet.h"

// The wave-table oscillators of one voice for one output sample, side by side. Each oscillator's phase
// (0 <= p < 1) advances twice by its step, keeping the fraction after each step; the first sub-sample
// reads at the warped phase p, the second at the warped once-advanced phase. A warp with symmetry
// point s maps [0, s] onto the first half of the cycle and [s, 1) onto the second.
struct TOscillatorWarp {
    float point, riseSlope, fallSlope;
};

// The arrays are read in whole vectors of 8 (past the count too); only the count phases are written.
struct TOscillatorBank {
    int count;                 // oscillators in use, at most OSCILLATOR_LANES
    float* phase;              // count phases, advanced in place
    const float* step;         // count steps
    const int32_t* tableStart; // first sample of each oscillator's wave in the tables
    const float* square;       // the square-family tables
    const float* saw;          // the saw-family tables; null when only the square family sounds
    float mix;                 // weight of the square family (the saw family takes 1 - mix)
    TOscillatorWarp warp;
};

inline constexpr int OSCILLATOR_LANES = 16;

// Runs the oscillators and returns the sum of their samples in order, for each sub-sample.
using TOscillatorKernelFunction = void (*)(const TOscillatorBank& bank, float& first, float& second);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TOscillatorKernelFunction oscillatorKernelFunction(TInstructionSet set);
