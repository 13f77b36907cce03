// The additive kernel in SSE2, AVX2 and AVX-512: the bands' phase steps and sines into the partial sums, the
// steps of uAdditiveKernelSteps.h compiled once per set, over that set's operations.
#include "engine/dsp/uAdditiveKernel.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

namespace {

// A full cycle is 2^24, so masking after an addition is the wrap: 0xFFFFF0 + 0x20 = 0x1000010
// becomes 0x10.
constexpr uint32_t PHASE_MASK = 0xFFFFFF;
constexpr double PHASE_RANGE = 16777216.0; // 2^24
// The vector conversion is signed; from 2^31 up it returns 0x80000000, whose low 24 bits are zero,
// and the phase would stand still.
constexpr double INT_RANGE = 2147483648.0; // 2^31: steps below it convert in the vector registers

// The largest and smallest band increment.
void incrementRange(const int32_t* increment, int bands, int32_t& top, int32_t& bottom) {
    top = 0;
    bottom = 0;
    for (int i = 0; i < bands; ++i) {
        top = increment[i] > top ? increment[i] : top;
        bottom = increment[i] < bottom ? increment[i] : bottom;
    }
}

// Whether a factor's steps all convert directly: the largest step is the largest increment's when no
// increment is negative and the factor is not.
inline bool converting(double factor, int32_t top, int32_t bottom) {
    return bottom >= 0 && factor >= 0.0 && double(top) * factor < INT_RANGE;
}

// Whether a sub-voice keeps one factor over its samples (bit for bit), so that its steps are the same.
inline bool steadyFactor(const TAdditiveVoice& voice) {
    for (int s = 1; s < voice.samples; ++s)
        if (std::memcmp(&voice.factor[s], &voice.factor[0], sizeof(double)) != 0) return false;
    return true;
}

// Always inlined: the operations are single instructions of the set they are compiled for, or a few.
#define KERNEL_OP [[gnu::always_inline]] static

namespace sse2 {

// The steps of four bands one by one, through the wrap.
__attribute__((noinline)) __m128i wrappedSteps(__m128d lo, __m128d hi) {
    alignas(16) double d[4];
    _mm_store_pd(d, lo);
    _mm_store_pd(d + 2, hi);
    return _mm_set_epi32(int32_t(wrappedPhaseStep(d[3])), int32_t(wrappedPhaseStep(d[2])),
                         int32_t(wrappedPhaseStep(d[1])), int32_t(wrappedPhaseStep(d[0])));
}

// Four bands per register.
struct TOps {
    using TReg = __m128;
    using TDoubles = __m128d;
    typedef uint32_t TPhases __attribute__((vector_size(16)));
    KERNEL_OP TReg loadu(const float* p) { return _mm_loadu_ps(p); }
    KERNEL_OP void storeu(float* p, TReg x) { _mm_storeu_ps(p, x); }
    KERNEL_OP TPhases loadu(const int32_t* p) {
        return TPhases(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    KERNEL_OP void storeu(int32_t* p, TPhases x) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), __m128i(x));
    }
    KERNEL_OP TReg set1(float x) { return _mm_set1_ps(x); }
    KERNEL_OP TDoubles set1(double x) { return _mm_set1_pd(x); }
    KERNEL_OP TPhases set1(uint32_t x) { return TPhases(_mm_set1_epi32(int32_t(x))); }
    KERNEL_OP void increments(const int32_t* p, TDoubles& lo, TDoubles& hi) {
        const __m128i inc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        lo = _mm_cvtepi32_pd(inc);
        hi = _mm_cvtepi32_pd(_mm_shuffle_epi32(inc, 0xEE));
    }
    KERNEL_OP TPhases truncated(TDoubles lo, TDoubles hi) {
        return TPhases(_mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi)));
    }
    KERNEL_OP TPhases wrapped(TDoubles lo, TDoubles hi) { return TPhases(wrappedSteps(lo, hi)); }
    KERNEL_OP TReg sines(TPhases p, const float* table) {
        alignas(16) int32_t index[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), __m128i(p >> 8));
        return _mm_set_ps(table[index[3]], table[index[2]], table[index[1]], table[index[0]]);
    }
};

#include "engine/dsp/uAdditiveKernelSteps.h"

void additive(int bands, int length, const TAdditiveVoice* voices, int count, const int32_t* increment,
              const float* sineTable, const bool* sound, const float* weightLeft, const float* weightRight,
              float (*sumLeft)[ADDITIVE_BANDS], float (*sumRight)[ADDITIVE_BANDS]) {
    int32_t top, bottom;
    incrementRange(increment, bands, top, bottom);
    additiveFrom(0, bands, length, voices, count, increment, sineTable, sound, weightLeft, weightRight,
                 sumLeft, sumRight, top, bottom);
}

} // namespace sse2

#pragma GCC push_options
#pragma GCC target("avx2")

namespace avx2 {

// Eight bands per register.
struct TOps {
    using TReg = __m256;
    using TDoubles = __m256d;
    typedef uint32_t TPhases __attribute__((vector_size(32)));
    KERNEL_OP TReg loadu(const float* p) { return _mm256_loadu_ps(p); }
    KERNEL_OP void storeu(float* p, TReg x) { _mm256_storeu_ps(p, x); }
    KERNEL_OP TPhases loadu(const int32_t* p) {
        return TPhases(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    KERNEL_OP void storeu(int32_t* p, TPhases x) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), __m256i(x));
    }
    KERNEL_OP TReg set1(float x) { return _mm256_set1_ps(x); }
    KERNEL_OP TDoubles set1(double x) { return _mm256_set1_pd(x); }
    KERNEL_OP TPhases set1(uint32_t x) { return TPhases(_mm256_set1_epi32(int32_t(x))); }
    KERNEL_OP void increments(const int32_t* p, TDoubles& lo, TDoubles& hi) {
        const __m256i inc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        lo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(inc));
        hi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(inc, 1));
    }
    KERNEL_OP TPhases truncated(TDoubles lo, TDoubles hi) {
        return TPhases(_mm256_set_m128i(_mm256_cvttpd_epi32(hi), _mm256_cvttpd_epi32(lo)));
    }
    KERNEL_OP TPhases wrapped(TDoubles lo, TDoubles hi) {
        return TPhases(
            _mm256_set_m128i(sse2::wrappedSteps(_mm256_castpd256_pd128(hi), _mm256_extractf128_pd(hi, 1)),
                             sse2::wrappedSteps(_mm256_castpd256_pd128(lo), _mm256_extractf128_pd(lo, 1))));
    }
    // Eight loads by hand: they outrun the gather instruction on the CPUs this runs on.
    KERNEL_OP TReg sines(TPhases p, const float* table) {
        alignas(32) int32_t index[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(index), __m256i(p >> 8));
        return _mm256_setr_ps(table[index[0]], table[index[1]], table[index[2]], table[index[3]],
                              table[index[4]], table[index[5]], table[index[6]], table[index[7]]);
    }
};

#include "engine/dsp/uAdditiveKernelSteps.h"

// The bands from `from` on: eight at a time, the last four four wide.
void additiveRest(int from, int bands, int length, const TAdditiveVoice* voices, int count,
                  const int32_t* increment, const float* sineTable, const bool* sound,
                  const float* weightLeft, const float* weightRight, float (*sumLeft)[ADDITIVE_BANDS],
                  float (*sumRight)[ADDITIVE_BANDS], int32_t top, int32_t bottom) {
    const int i = additiveFrom(from, bands, length, voices, count, increment, sineTable, sound, weightLeft,
                               weightRight, sumLeft, sumRight, top, bottom);
    if (i < bands)
        sse2::additiveFrom(i, bands, length, voices, count, increment, sineTable, sound, weightLeft,
                           weightRight, sumLeft, sumRight, top, bottom);
}

void additive(int bands, int length, const TAdditiveVoice* voices, int count, const int32_t* increment,
              const float* sineTable, const bool* sound, const float* weightLeft, const float* weightRight,
              float (*sumLeft)[ADDITIVE_BANDS], float (*sumRight)[ADDITIVE_BANDS]) {
    int32_t top, bottom;
    incrementRange(increment, bands, top, bottom);
    additiveRest(0, bands, length, voices, count, increment, sineTable, sound, weightLeft, weightRight,
                 sumLeft, sumRight, top, bottom);
}

} // namespace avx2

#pragma GCC pop_options

// GCC 12's AVX-512 intrinsics start from an undefined register value, which it then warns of (its bug
// 105593); the results never depend on it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC push_options
#pragma GCC target("avx512f,avx2")

namespace avx512 {

// Sixteen bands per register, the sines gathered.
struct TOps {
    using TReg = __m512;
    using TDoubles = __m512d;
    typedef uint32_t TPhases __attribute__((vector_size(64)));
    KERNEL_OP TReg loadu(const float* p) { return _mm512_loadu_ps(p); }
    KERNEL_OP void storeu(float* p, TReg x) { _mm512_storeu_ps(p, x); }
    KERNEL_OP TPhases loadu(const int32_t* p) { return TPhases(_mm512_loadu_si512(p)); }
    KERNEL_OP void storeu(int32_t* p, TPhases x) { _mm512_storeu_si512(p, __m512i(x)); }
    KERNEL_OP TReg set1(float x) { return _mm512_set1_ps(x); }
    KERNEL_OP TDoubles set1(double x) { return _mm512_set1_pd(x); }
    KERNEL_OP TPhases set1(uint32_t x) { return TPhases(_mm512_set1_epi32(int32_t(x))); }
    KERNEL_OP void increments(const int32_t* p, TDoubles& lo, TDoubles& hi) {
        const __m512i inc = _mm512_loadu_si512(p);
        lo = _mm512_cvtepi32_pd(_mm512_castsi512_si256(inc));
        hi = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(inc, 1));
    }
    KERNEL_OP TPhases truncated(TDoubles lo, TDoubles hi) {
        return TPhases(
            _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(lo)), _mm512_cvttpd_epi32(hi), 1));
    }
    KERNEL_OP TPhases wrapped(TDoubles lo, TDoubles hi) {
        alignas(64) double d[16];
        _mm512_store_pd(d, lo);
        _mm512_store_pd(d + 8, hi);
        alignas(64) int32_t w[16];
        for (int k = 0; k < 16; ++k)
            w[k] = int32_t(wrappedPhaseStep(d[k]));
        return TPhases(_mm512_load_si512(w));
    }
    KERNEL_OP TReg sines(TPhases p, const float* table) {
        return _mm512_i32gather_ps(__m512i(p >> 8), table, 4);
    }
};

#include "engine/dsp/uAdditiveKernelSteps.h"

// No sample sounds: the phases of the blocks of sixteen bands from band 0 only move on, voice after voice,
// each voice's steps found once for all its blocks; the mask once at the end keeps the same low 24 bits.
// Returns the first band left.
int advance(int bands, const TAdditiveVoice* voices, int count, const int32_t* increment, int32_t top,
            int32_t bottom) {
    constexpr int MOST = ADDITIVE_BANDS / WIDTH;
    const int blocks = bands / WIDTH < MOST ? bands / WIDTH : MOST;
    const TPhases mask = TOps::set1(PHASE_MASK);
    TDoubles incLo[MOST], incHi[MOST];
    for (int b = 0; b < blocks; ++b)
        TOps::increments(increment + WIDTH * b, incLo[b], incHi[b]);
    for (int v = 0; v < count; ++v) {
        const TAdditiveVoice& voice = voices[v];
        const bool steady = steadyFactor(voice);
        for (int b = 0; b < blocks; ++b) {
            int32_t* phase = voice.phase + WIDTH * b;
            TPhases p = TOps::loadu(phase);
            TPhases step{};
            for (int s = 0; s < voice.samples; ++s) {
                if (s == 0 || !steady)
                    step =
                        steps(incLo[b], incHi[b], voice.factor[s], converting(voice.factor[s], top, bottom));
                p = p + step;
            }
            TOps::storeu(phase, p & mask);
        }
    }
    return WIDTH * blocks;
}

void additive(int bands, int length, const TAdditiveVoice* voices, int count, const int32_t* increment,
              const float* sineTable, const bool* sound, const float* weightLeft, const float* weightRight,
              float (*sumLeft)[ADDITIVE_BANDS], float (*sumRight)[ADDITIVE_BANDS]) {
    int32_t top, bottom;
    incrementRange(increment, bands, top, bottom);
    bool sounding = false;
    for (int s = 0; s < length; ++s)
        sounding |= sound[s];
    const int from = sounding ? 0 : advance(bands, voices, count, increment, top, bottom);
    const int i = additiveFrom(from, bands, length, voices, count, increment, sineTable, sound, weightLeft,
                               weightRight, sumLeft, sumRight, top, bottom);
    if (i < bands)
        avx2::additiveRest(i, bands, length, voices, count, increment, sineTable, sound, weightLeft,
                           weightRight, sumLeft, sumRight, top, bottom);
}

} // namespace avx512

#pragma GCC pop_options
#pragma GCC diagnostic pop

#undef KERNEL_OP

} // namespace

// Brings any step into 0 to 2^24 - 1. Negative steps count back from a full cycle: -1.5 becomes
// 16777214.5 and then 16777214. Direct truncation would give -1, that is 16777215, which is why
// findConverting keeps negative steps off the fast path.
uint32_t wrappedPhaseStep(double step) {
    // The common case: the conversion keeps the low 24 bits exactly as the remainder would.
    if (step >= 0.0 && step < 4294967296.0) return uint32_t(step) & PHASE_MASK;
    // An infinite or NaN step leaves the phase where it is; fmod would return NaN for it, and
    // converting that to an integer is undefined.
    if (!std::isfinite(step)) return 0;
    const double wrapped = std::fmod(step, PHASE_RANGE);
    // The mask still matters after the addition: a tiny negative remainder plus 2^24 rounds to
    // exactly 2^24, which must become 0.
    return uint32_t(wrapped < 0.0 ? wrapped + PHASE_RANGE : wrapped) & PHASE_MASK;
}

TAdditiveKernelFunction additiveKernelFunction(TInstructionSet set) {
    return kernelFor(set, sse2::additive, avx2::additive, avx512::additive);
}
