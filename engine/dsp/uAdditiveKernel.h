#pragma once

// The additive sines of many sub-voices as one kernel per instruction set, and the 24-bit phase step.

#include <cstdint>

#include "engine/dsp/uInstructionSet.h"

inline constexpr int ADDITIVE_RUN = 4;    // most samples of one call
inline constexpr int ADDITIVE_BANDS = 32; // the width of the partial sums

// One sub-voice of the additive sines over a run: its 24-bit phase per band, and for each sample it sounds
// (the first `samples` of the run) its frequency factor and amplitude.
struct TAdditiveVoice {
    int32_t* phase;
    int samples;
    double factor[ADDITIVE_RUN];
    float amplitude[ADDITIVE_RUN];
};

// The additive sines of `count` sub-voices over the first `bands` bands (a multiple of 4), for each of
// `length` samples: band i of a sub-voice sounds sine[phase_i >> 8] x amplitude and its phase advances by
// the band's increment times the factor (the step taken in double precision); the value, weighted by the
// band's left and right weights, is added to the band's own left and right partial sums of that sample,
// sub-voice after sub-voice. In a sample whose `sound` is false only the phases move on.
using TAdditiveKernelFunction = void (*)(int bands, int length, const TAdditiveVoice* voices, int count,
                                         const int32_t* increment, const float* sineTable, const bool* sound,
                                         const float* weightLeft, const float* weightRight,
                                         float (*sumLeft)[ADDITIVE_BANDS], float (*sumRight)[ADDITIVE_BANDS]);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TAdditiveKernelFunction additiveKernelFunction(TInstructionSet set);

// A phase step wrapped into 24 bits, so that any finite step keeps its pitch; 0 for a non-finite one.
uint32_t wrappedPhaseStep(double step);
