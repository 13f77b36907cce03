#pragma once

// The vocoder's band-pass filters as one vector kernel: the state of every band and lane is kept as
// structure of arrays (entry band * 4 + lane), and many bands advance in lockstep. Each lane takes the
// same operations in the same order whichever instruction set runs them, so every kernel renders the
// same bits.

#include "engine/dsp/uInstructionSet.h"

inline constexpr int BANK_BANDS = 32;
inline constexpr int BANK_LANES = 4;
inline constexpr int BANK_SIZE = BANK_BANDS * BANK_LANES;

struct alignas(32) TBankState {
    float coefficient[BANK_SIZE];
    float gain[BANK_SIZE];
    float band[BANK_SIZE];
    float low[BANK_SIZE];
    float high[BANK_SIZE];
};

// Runs both sub-samples x1 then x2 (one value per lane) through the first `bands` bands (a multiple of
// 4) with damping q per lane, and writes each lane's summed output to out[lane * BANK_BANDS + band].
using TBankKernelFunction = void (*)(int bands, TBankState& state, const float* q, const float* x1,
                                     const float* x2, float* out);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TBankKernelFunction bankKernelFunction(TInstructionSet set);
