#pragma once

#include <cstdint>

#include "engine/dsp/uInstructionSet.h"

// The additive sines of one sub-voice over the first `bands` bands (a multiple of 4): band i sounds
// sine[phase_i >> 8] x amplitude and its 24-bit phase advances by its increment times the factor (the
// step taken in double precision); the value, weighted by the band's left and right weights, is added
// to the band's own left and right partial sums.
using TAdditiveKernelFunction = void (*)(int bands, int32_t* phase, const int32_t* increment, double factor,
                                         float amplitude, const float* sineTable, const float* weightLeft,
                                         const float* weightRight, float* sumLeft, float* sumRight);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TAdditiveKernelFunction additiveKernelFunction(TInstructionSet set);

// A phase step wrapped into 24 bits, so that any finite step keeps its pitch; 0 for a non-finite one.
uint32_t wrappedPhaseStep(double step);
