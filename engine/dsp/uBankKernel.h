#pragma once

// The vocoder's band-pass filters as one vector kernel: the state of every band and lane is kept as
// structure of arrays (entry band * 4 + lane), and many bands advance in lockstep. Each lane takes the
// same operations in the same order whichever instruction set runs them, so every kernel renders the
// same bits.

#include "engine/dsp/uInstructionSet.h"

inline constexpr int BANK_BANDS = 32;
inline constexpr int BANK_LANES = 4;
inline constexpr int BANK_SIZE = BANK_BANDS * BANK_LANES;
inline constexpr int BANK_RUN = 4; // most samples of one call

struct alignas(64) TBankState {
    float coefficient[BANK_SIZE];
    float gain[BANK_SIZE];
    float band[BANK_SIZE];
    float low[BANK_SIZE];
    float high[BANK_SIZE];
};

// Runs `length` samples (1..BANK_RUN) through the first `bands` bands (a multiple of 4) with damping q
// per lane: sample s takes its sub-samples x1 then x2, one value per lane at x[s * BANK_LANES + lane].
// Each lane's summed output of sample s goes to out[(band * BANK_LANES + lane) * BANK_RUN + s] (the
// entries past `length` are left undefined), and that of the first sample also to
// first[band * BANK_LANES + lane]. A band keeps its state in registers over the run, and several bands
// run side by side so that their recursions overlap.
using TBankKernelFunction = void (*)(int bands, int length, TBankState& state, const float* q,
                                     const float* x1, const float* x2, float* out, float* first);

// The kernel of an instruction set (the baseline when the CPU lacks it).
TBankKernelFunction bankKernelFunction(TInstructionSet set);

// The band followers' settings of one call: rise towards a louder input at the attack rate; otherwise
// count the hold up by holdStep and, once it reaches 1, fall at the decay rate.
struct TFollowerSettings {
    float attack, attackRest; // the envelope's weight and the input's (1 - attack)
    float decay, decayRest;
    float holdStep;
};

// One step of the followers of the first `bands` bands (a multiple of 4) from the first sample of a run,
// first[band * BANK_LANES + lane]: the left side follows lane 3, the right lane 2, into envelope[side *
// BANK_BANDS + band] and hold[side * BANK_BANDS + band]. Each band takes the same steps in every set.
using TFollowerKernelFunction = void (*)(int bands, const float* first, float* envelope, float* hold,
                                         const TFollowerSettings& settings);

TFollowerKernelFunction followerKernelFunction(TInstructionSet set);
