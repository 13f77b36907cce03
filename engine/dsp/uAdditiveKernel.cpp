#include "engine/dsp/uAdditiveKernel.h"

#include <immintrin.h>

#include <cmath>

namespace {

constexpr uint32_t PHASE_MASK = 0xFFFFFF;
constexpr double PHASE_RANGE = 16777216.0; // 2^24
constexpr double INT_RANGE = 2147483648.0; // 2^31: steps below it convert in the vector registers

void runSse2(int bands, int32_t* phase, const int32_t* increment, double factor, float amplitude,
             const float* sineTable, const float* weightLeft, const float* weightRight, float* sumLeft,
             float* sumRight) {
    const __m128 amp = _mm_set1_ps(amplitude);
    const __m128d f = _mm_set1_pd(factor);
    const __m128d zero = _mm_setzero_pd();
    const __m128d limit = _mm_set1_pd(INT_RANGE);
    const __m128i mask = _mm_set1_epi32(int32_t(PHASE_MASK));
    for (int i = 0; i < bands; i += 4) {
        const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(phase + i)), mask);
        alignas(16) int32_t index[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_srli_epi32(p, 8));
        const __m128 sine =
            _mm_set_ps(sineTable[index[3]], sineTable[index[2]], sineTable[index[1]], sineTable[index[0]]);
        const __m128 value = _mm_mul_ps(sine, amp);

        const __m128i inc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(increment + i));
        const __m128d lo = _mm_mul_pd(_mm_cvtepi32_pd(inc), f);
        const __m128d hi = _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(inc, 0xEE)), f);
        const int inRange = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(lo, zero), _mm_cmplt_pd(lo, limit))) &
                            _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(hi, zero), _mm_cmplt_pd(hi, limit)));
        __m128i step;
        if (inRange == 3) {
            step = _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
        } else {
            alignas(16) double d[4];
            _mm_store_pd(d, lo);
            _mm_store_pd(d + 2, hi);
            step = _mm_set_epi32(int32_t(wrappedPhaseStep(d[3])), int32_t(wrappedPhaseStep(d[2])),
                                 int32_t(wrappedPhaseStep(d[1])), int32_t(wrappedPhaseStep(d[0])));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(phase + i), _mm_and_si128(_mm_add_epi32(p, step), mask));

        _mm_storeu_ps(sumLeft + i,
                      _mm_add_ps(_mm_loadu_ps(sumLeft + i), _mm_mul_ps(_mm_loadu_ps(weightLeft + i), value)));
        _mm_storeu_ps(sumRight + i, _mm_add_ps(_mm_loadu_ps(sumRight + i),
                                               _mm_mul_ps(_mm_loadu_ps(weightRight + i), value)));
    }
}

__attribute__((target("avx2"))) void runAvx2(int bands, int32_t* phase, const int32_t* increment,
                                             double factor, float amplitude, const float* sineTable,
                                             const float* weightLeft, const float* weightRight,
                                             float* sumLeft, float* sumRight) {
    const __m256 amp = _mm256_set1_ps(amplitude);
    const __m256d f = _mm256_set1_pd(factor);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d limit = _mm256_set1_pd(INT_RANGE);
    const __m256i mask = _mm256_set1_epi32(int32_t(PHASE_MASK));
    int i = 0;
    for (; i + 8 <= bands; i += 8) {
        const __m256i p =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(phase + i)), mask);
        const __m256 value = _mm256_mul_ps(_mm256_i32gather_ps(sineTable, _mm256_srli_epi32(p, 8), 4), amp);

        const __m256i inc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(increment + i));
        const __m256d lo = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(inc)), f);
        const __m256d hi = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(inc, 1)), f);
        const int inRange = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(lo, zero, _CMP_GE_OQ),
                                                             _mm256_cmp_pd(lo, limit, _CMP_LT_OQ))) &
                            _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(hi, zero, _CMP_GE_OQ),
                                                             _mm256_cmp_pd(hi, limit, _CMP_LT_OQ)));
        __m256i step;
        if (inRange == 15) {
            step = _mm256_set_m128i(_mm256_cvttpd_epi32(hi), _mm256_cvttpd_epi32(lo));
        } else {
            alignas(32) double d[8];
            _mm256_store_pd(d, lo);
            _mm256_store_pd(d + 4, hi);
            alignas(32) int32_t s[8];
            for (int k = 0; k < 8; ++k)
                s[k] = int32_t(wrappedPhaseStep(d[k]));
            step = _mm256_load_si256(reinterpret_cast<const __m256i*>(s));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(phase + i),
                            _mm256_and_si256(_mm256_add_epi32(p, step), mask));

        _mm256_storeu_ps(sumLeft + i, _mm256_add_ps(_mm256_loadu_ps(sumLeft + i),
                                                    _mm256_mul_ps(_mm256_loadu_ps(weightLeft + i), value)));
        _mm256_storeu_ps(sumRight + i, _mm256_add_ps(_mm256_loadu_ps(sumRight + i),
                                                     _mm256_mul_ps(_mm256_loadu_ps(weightRight + i), value)));
    }
    if (i < bands)
        runSse2(bands - i, phase + i, increment + i, factor, amplitude, sineTable, weightLeft + i,
                weightRight + i, sumLeft + i, sumRight + i);
}

} // namespace

uint32_t wrappedPhaseStep(double step) {
    // The common case: the conversion keeps the low 24 bits exactly as the remainder would.
    if (step >= 0.0 && step < 4294967296.0) return uint32_t(step) & PHASE_MASK;
    if (!std::isfinite(step)) return 0;
    const double wrapped = std::fmod(step, PHASE_RANGE);
    return uint32_t(wrapped < 0.0 ? wrapped + PHASE_RANGE : wrapped) & PHASE_MASK;
}

TAdditiveKernelFunction additiveKernelFunction(TInstructionSet set) {
    return set == TInstructionSet::Avx2 && instructionSetAvailable(set) ? runAvx2 : runSse2;
}
