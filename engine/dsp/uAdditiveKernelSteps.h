// The additive kernel's steps, written once over one instruction set's registers. uAdditiveKernel.cpp
// includes this file once per set, inside that set's namespace and under its target, so that every
// function here is compiled for that set alone (hence no include guard). The set's operations come in its
// struct TOps: its registers of floats TReg, of doubles TDoubles and of phases TPhases (unsigned 32-bit
// lanes, so that + and >> act lane by lane), unaligned loads and stores, set1 (a value in every lane),
// increments (a register's worth of band increments as two registers of doubles), truncated and wrapped
// (the phase steps from their doubles: converted directly, or each through the wrap) and sines (the table
// at each lane's phase >> 8).
// The arithmetic is written with the registers' own operators, which are what the sets' add, multiply,
// and and shift intrinsics are: one instruction each, never fused (the build does not contract).

using TReg = TOps::TReg;
using TDoubles = TOps::TDoubles;
using TPhases = TOps::TPhases;

// Bands in a register.
constexpr int WIDTH = int(sizeof(TReg) / sizeof(float));

// The steps of a register's worth of bands at a frequency factor.
inline TPhases steps(TDoubles incLo, TDoubles incHi, double factor, bool converts) {
    const TDoubles f = TOps::set1(factor);
    const TDoubles lo = incLo * f;
    const TDoubles hi = incHi * f;
    return converts ? TOps::truncated(lo, hi) : TOps::wrapped(lo, hi);
}

// Bands from..bands-1 a register at a time while a register's worth is left, with the increments'
// largest and smallest, top and bottom; returns the first band left.
inline int additiveFrom(int from, int bands, int length, const TAdditiveVoice* voices, int count,
                        const int32_t* increment, const float* sineTable, const bool* sound,
                        const float* weightLeft, const float* weightRight, float (*sumLeft)[ADDITIVE_BANDS],
                        float (*sumRight)[ADDITIVE_BANDS], int32_t top, int32_t bottom) {
    const TPhases mask = TOps::set1(PHASE_MASK);
    int i = from;
    for (; i + WIDTH <= bands; i += WIDTH) {
        TDoubles incLo, incHi;
        TOps::increments(increment + i, incLo, incHi);
        const TReg wL = TOps::loadu(weightLeft + i), wR = TOps::loadu(weightRight + i);
        TReg sL[ADDITIVE_RUN], sR[ADDITIVE_RUN];
        for (int s = 0; s < length; ++s) {
            sL[s] = TOps::loadu(sumLeft[s] + i);
            sR[s] = TOps::loadu(sumRight[s] + i);
        }
        for (int v = 0; v < count; ++v) {
            const TAdditiveVoice& voice = voices[v];
            int32_t* phase = voice.phase + i;
            TPhases p = TOps::loadu(phase) & mask;
            const bool steady = steadyFactor(voice);
            TPhases step{};
            for (int s = 0; s < voice.samples; ++s) {
                if (sound[s]) {
                    const TReg value = TOps::sines(p, sineTable) * TOps::set1(voice.amplitude[s]);
                    sL[s] = sL[s] + wL * value;
                    sR[s] = sR[s] + wR * value;
                }
                if (s == 0 || !steady)
                    step = steps(incLo, incHi, voice.factor[s], converting(voice.factor[s], top, bottom));
                p = (p + step) & mask;
            }
            TOps::storeu(phase, p);
        }
        for (int s = 0; s < length; ++s) {
            TOps::storeu(sumLeft[s] + i, sL[s]);
            TOps::storeu(sumRight[s] + i, sR[s]);
        }
    }
    return i;
}
