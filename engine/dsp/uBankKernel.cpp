#include "engine/dsp/uBankKernel.h"

#include <immintrin.h>

namespace {

constexpr float SATURATION = 0.001f;
constexpr float OFFSET = 1e-15f; // keeps the recursion out of denormal ranges

// One band-pass pass of four lanes, in the laws' order: soft saturation, high, band, low.
inline void passSse2(__m128& band, __m128& low, __m128& high, __m128 x, __m128 coefficient, __m128 q,
                     __m128 k, __m128 eps) {
    band = _mm_add_ps(
        _mm_sub_ps(band, _mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(band, band), eps), band), k)), eps);
    high = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(x, low), _mm_mul_ps(q, band)), eps);
    band = _mm_add_ps(_mm_add_ps(_mm_mul_ps(high, coefficient), band), eps);
    low = _mm_add_ps(_mm_add_ps(_mm_mul_ps(coefficient, band), low), eps);
}

void runSse2(int bands, TBankState& s, const float* q4, const float* x1v, const float* x2v, float* out) {
    const __m128 q = _mm_loadu_ps(q4);
    const __m128 x1 = _mm_loadu_ps(x1v);
    const __m128 x2 = _mm_loadu_ps(x2v);
    const __m128 k = _mm_set1_ps(SATURATION);
    const __m128 eps = _mm_set1_ps(OFFSET);
    const int n = bands * BANK_LANES;
    for (int i = 0; i < n; i += 4) {
        const __m128 coefficient = _mm_load_ps(s.coefficient + i);
        const __m128 gain = _mm_load_ps(s.gain + i);
        __m128 band = _mm_load_ps(s.band + i);
        __m128 low = _mm_load_ps(s.low + i);
        __m128 high;
        passSse2(band, low, high, x1, coefficient, q, k, eps);
        const __m128 y1 = _mm_add_ps(_mm_mul_ps(gain, band), eps);
        passSse2(band, low, high, x2, coefficient, q, k, eps);
        const __m128 y2 = _mm_add_ps(_mm_mul_ps(gain, band), eps);
        _mm_store_ps(s.band + i, band);
        _mm_store_ps(s.low + i, low);
        _mm_store_ps(s.high + i, high);
        _mm_storeu_ps(out + i, _mm_add_ps(y1, y2));
    }
}

// Two bands per register.
__attribute__((target("avx2"))) inline void passAvx2(__m256& band, __m256& low, __m256& high, __m256 x,
                                                     __m256 coefficient, __m256 q, __m256 k, __m256 eps) {
    band = _mm256_add_ps(
        _mm256_sub_ps(band,
                      _mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(band, band), eps), band), k)),
        eps);
    high = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(x, low), _mm256_mul_ps(q, band)), eps);
    band = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(high, coefficient), band), eps);
    low = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(coefficient, band), low), eps);
}

__attribute__((target("avx2"))) void runAvx2(int bands, TBankState& s, const float* q4, const float* x1v,
                                             const float* x2v, float* out) {
    const __m128 q128 = _mm_loadu_ps(q4);
    const __m128 x1128 = _mm_loadu_ps(x1v);
    const __m128 x2128 = _mm_loadu_ps(x2v);
    const __m256 q = _mm256_set_m128(q128, q128);
    const __m256 x1 = _mm256_set_m128(x1128, x1128);
    const __m256 x2 = _mm256_set_m128(x2128, x2128);
    const __m256 k = _mm256_set1_ps(SATURATION);
    const __m256 eps = _mm256_set1_ps(OFFSET);
    const int n = bands * BANK_LANES;
    for (int i = 0; i < n; i += 8) {
        const __m256 coefficient = _mm256_load_ps(s.coefficient + i);
        const __m256 gain = _mm256_load_ps(s.gain + i);
        __m256 band = _mm256_load_ps(s.band + i);
        __m256 low = _mm256_load_ps(s.low + i);
        __m256 high;
        passAvx2(band, low, high, x1, coefficient, q, k, eps);
        const __m256 y1 = _mm256_add_ps(_mm256_mul_ps(gain, band), eps);
        passAvx2(band, low, high, x2, coefficient, q, k, eps);
        const __m256 y2 = _mm256_add_ps(_mm256_mul_ps(gain, band), eps);
        _mm256_store_ps(s.band + i, band);
        _mm256_store_ps(s.low + i, low);
        _mm256_store_ps(s.high + i, high);
        _mm256_storeu_ps(out + i, _mm256_add_ps(y1, y2));
    }
}

} // namespace

TBankKernelFunction bankKernelFunction(TInstructionSet set) {
    return set == TInstructionSet::Avx2 && instructionSetAvailable(set) ? runAvx2 : runSse2;
}
