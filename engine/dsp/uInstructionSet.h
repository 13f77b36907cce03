#pragma once

// The instruction sets the audio kernels are built for: SSE2, the x86-64 baseline, and AVX2 (which
// brings SSE4.1's rounding with it), chosen at run time by what the CPU offers. Every kernel takes the
// same operations in the same order in each set, so they all render the same bits.
enum class TInstructionSet { Sse2, Avx2 };

// Whether this CPU runs code of that instruction set.
inline bool instructionSetAvailable(TInstructionSet set) {
    return set == TInstructionSet::Sse2 || __builtin_cpu_supports("avx2");
}

// The widest instruction set this CPU runs.
inline TInstructionSet bestInstructionSet() {
    return instructionSetAvailable(TInstructionSet::Avx2) ? TInstructionSet::Avx2 : TInstructionSet::Sse2;
}
