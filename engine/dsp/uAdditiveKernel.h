#pragma once

#include <cstdint>

#include "engine/dsp/uInstructionSet.h"

// One sub-voice of the additive sines: its 24-bit phase per band, its frequency factor and amplitude.
struct TAdditiveVoice {
    int32_t* phase;
    double factor;
    float amplitude;
};

// The additive sines of `count` sub-voices over the first `bands` bands (a multiple of 4): band i of a
// sub-voice sounds sine[phase_i >> 8] x amplitude and its phase advances by the band's increment times
// the factor (the step taken in double precision); the value, weighted by the band's left and right
// weights, is added to the band's own left and right partial sums, sub-voice after sub-voice. Without a
// sine table only the phases move on.
using TAdditiveKernelFunction = void (*)(int bands, const TAdditiveVoice* voices, int count,
                                         const int32_t* increment, const float* sineTable,
                                         const float* weightLeft, const float* weightRight, float* sumLeft,
                                         float* sumRight);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TAdditiveKernelFunction additiveKernelFunction(TInstructionSet set);

// A phase step wrapped into 24 bits, so that any finite step keeps its pitch; 0 for a non-finite one.
uint32_t wrappedPhaseStep(double step);
