#pragma once

// The instruction sets the audio kernels are built for: SSE2, the x86-64 baseline, AVX2 (which brings
// SSE4.1's rounding with it) and AVX-512 (its foundation set, with AVX2), chosen at run time by what the
// CPU offers. Every kernel takes the same operations in the same order in each set, so they all render
// the same bits; a kernel without a version of its own for a set runs that of the next narrower one.
enum class TInstructionSet { Sse2, Avx2, Avx512 };

// Every instruction set, narrowest first.
inline constexpr TInstructionSet ALL_INSTRUCTION_SETS[] = {TInstructionSet::Sse2, TInstructionSet::Avx2,
                                                           TInstructionSet::Avx512};

// Whether this CPU runs code of that instruction set.
inline bool instructionSetAvailable(TInstructionSet set) {
    switch (set) {
    case TInstructionSet::Sse2:
        return true;
    case TInstructionSet::Avx2:
        return __builtin_cpu_supports("avx2");
    case TInstructionSet::Avx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
    }
    return false;
}

// The widest instruction set this CPU runs.
inline TInstructionSet bestInstructionSet() {
    if (instructionSetAvailable(TInstructionSet::Avx512)) return TInstructionSet::Avx512;
    return instructionSetAvailable(TInstructionSet::Avx2) ? TInstructionSet::Avx2 : TInstructionSet::Sse2;
}

// The widest of the sets up to `set` that this CPU runs.
inline TInstructionSet usableInstructionSet(TInstructionSet set) {
    while (set != TInstructionSet::Sse2 && !instructionSetAvailable(set))
        set = TInstructionSet(int(set) - 1);
    return set;
}

// Of a kernel's versions for each set, the one for the widest set up to `set` that this CPU runs.
template <class F> F kernelFor(TInstructionSet set, F sse2, F avx2, F avx512) {
    switch (usableInstructionSet(set)) {
    case TInstructionSet::Avx512:
        return avx512;
    case TInstructionSet::Avx2:
        return avx2;
    default:
        return sse2;
    }
}
