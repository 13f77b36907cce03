#pragma once

#include <cstdint>

#include "engine/dsp/uInstructionSet.h"

// The wave-table oscillators of one voice over a run of output samples, side by side. In each sample
// every oscillator's phase (0 <= p < 1) advances twice by that sample's step, keeping the fraction after
// each step; the first sub-sample reads at the warped phase p, the second at the warped once-advanced
// phase. A warp with symmetry point s maps [0, s] onto the first half of the cycle and [s, 1) onto the
// second.
struct TOscillatorWarp {
    float point, riseSlope, fallSlope;
};

inline constexpr int OSCILLATOR_LANES = 16;
inline constexpr int OSCILLATOR_RUN = 4; // most samples of one call

// The per-sample arrays are read in whole vectors of 8 (past the count too); only the count phases are
// written.
struct TOscillatorRun {
    int count;                                     // oscillators in use, at most OSCILLATOR_LANES
    int length;                                    // samples, 1..OSCILLATOR_RUN
    float* phase;                                  // count phases, advanced in place
    const float (*step)[OSCILLATOR_LANES];         // each sample's steps
    const int32_t (*tableStart)[OSCILLATOR_LANES]; // each sample's first table entry of each wave
    const float* square;                           // the square-family tables
    const float* saw;                              // the saw-family tables; null when only the square family sounds
    const float* mix;                              // each sample's weight of the square family (the saw family takes 1 - mix)
    TOscillatorWarp warp;
};

// Runs the oscillators and writes, for each sample s, the sum of their samples in order for each
// sub-sample to first[s] and second[s].
using TOscillatorKernelFunction = void (*)(const TOscillatorRun& run, float* first, float* second);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TOscillatorKernelFunction oscillatorKernelFunction(TInstructionSet set);
