#pragma once

// The wave-table oscillators of many voices as one kernel per instruction set.

#include <cstdint>

#include "engine/dsp/uInstructionSet.h"

// The wave-table oscillators of many voices over a run of output samples, side by side. In each sample
// every oscillator's phase (0 <= p < 1) advances twice by that sample's step, keeping the fraction after
// each step; the first sub-sample reads at the warped phase p, the second at the warped once-advanced
// phase. A warp with symmetry point s maps [0, s] onto the first half of the cycle and [s, 1) onto the
// second.
struct TOscillatorWarp {
    float point, riseSlope, fallSlope;
};

inline constexpr int OSCILLATOR_RUN = 4;     // most samples of one call
inline constexpr int OSCILLATOR_SET = 96;    // most oscillators of one call
inline constexpr int OSCILLATOR_VOICES = 32; // most voices of one call
inline constexpr int OSCILLATOR_SLACK = 16;  // the per-sample arrays hold this many entries more

// The oscillators of `voices` voices, each voice's in consecutive lanes (voice v owns lanes
// firstLane[v] .. firstLane[v + 1] - 1). The per-sample arrays are read in whole vectors of 8 (past the
// last lane too, into the slack); only the lanes' phases are written. A lane whose voice does not sound in
// a sample has step 0 there, which leaves its phase as it is.
struct TOscillatorSet {
    int lanes;                                                      // oscillators, at most OSCILLATOR_SET
    int length;                                                     // samples, 1..OSCILLATOR_RUN
    float* phase;                                                   // the lanes' phases, advanced in place
    const float (*step)[OSCILLATOR_SET + OSCILLATOR_SLACK];         // each sample's steps
    const int32_t (*tableStart)[OSCILLATOR_SET + OSCILLATOR_SLACK]; // each sample's first table entry
    const float* square;                                            // the square-family tables
    const float* saw;                   // the saw-family tables; null when only the square family sounds
    int voices;                         // at most OSCILLATOR_VOICES
    const int* firstLane;               // voices + 1 entries
    const float (*mix)[OSCILLATOR_RUN]; // per voice and sample: the square family's weight (saw: 1 - mix)
    TOscillatorWarp warp;
    // The tables are finite and hold no -0, so that a family of weight exactly 0 may be left out.
    bool plainTables = false;
};

// Runs the oscillators and writes, for each voice v and sample s, the sum of its oscillators' samples in
// lane order for each sub-sample to first[v][s] and second[v][s].
using TOscillatorKernelFunction = void (*)(const TOscillatorSet& set, float (*first)[OSCILLATOR_RUN],
                                           float (*second)[OSCILLATOR_RUN]);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TOscillatorKernelFunction oscillatorKernelFunction(TInstructionSet set);
