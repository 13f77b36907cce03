/*
 * Advances a bank of saturating band-pass filters by two sub-samples per call, four lanes per
 * band. Each kernel loads a group of bands from the shared TBankState, runs x1 and then x2 through
 * the same pass, stores the state back and transposes the summed outputs into one row per lane.
 * The SSE2 path holds one band in a register, the AVX2 path two neighbouring bands. Both must keep
 * the same order of additions and multiplications, because float rounding depends on it.
 */
#include "engine/dsp/uBankKernel.h"

#include <immintrin.h>

namespace {

constexpr float SATURATION = 0.001f;
constexpr float OFFSET = 1e-15f; // keeps the recursion out of denormal ranges

// One band-pass pass of four lanes, in the laws' order: soft saturation, high, band, low.
inline void passSse2(__m128& band, __m128& low, __m128& high, __m128 x, __m128 coefficient, __m128 q,
                     __m128 k, __m128 eps) {
    // Takes SATURATION times the cube of band away from it: a band of 2 becomes 2 - 0.001 x 8 =
    // 1.992, while small values pass almost unchanged.
    band = _mm_add_ps(
        _mm_sub_ps(band, _mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(band, band), eps), band), k)), eps);
    // The order matters from here on: high uses the low of the previous pass, band then uses this
    // new high, and low uses this new band.
    high = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(x, low), _mm_mul_ps(q, band)), eps);
    band = _mm_add_ps(_mm_add_ps(_mm_mul_ps(high, coefficient), band), eps);
    low = _mm_add_ps(_mm_add_ps(_mm_mul_ps(coefficient, band), low), eps);
}

// Both sub-samples of one band's four lanes; returns the summed output.
inline __m128 bandSse2(TBankState& s, int i, __m128 x1, __m128 x2, __m128 q, __m128 k, __m128 eps) {
    // Aligned loads work because the struct is 32-byte aligned, each array fills 512 bytes and i
    // is a multiple of 4.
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
    // Only the second sub-sample's high is kept; the kernels write it but never load it back.
    _mm_store_ps(s.high + i, high);
    return _mm_add_ps(y1, y2);
}

// Four bands' outputs (one register per band) stored lane by lane.
inline void storeLanes(float* out, int band, __m128 b0, __m128 b1, __m128 b2, __m128 b3) {
    // Before the transpose a register holds four lanes of one band, afterwards one lane of four
    // bands. With band 4, lane 2 goes to out[68] through out[71].
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    _mm_storeu_ps(out + 0 * BANK_BANDS + band, b0);
    _mm_storeu_ps(out + 1 * BANK_BANDS + band, b1);
    _mm_storeu_ps(out + 2 * BANK_BANDS + band, b2);
    _mm_storeu_ps(out + 3 * BANK_BANDS + band, b3);
}

void runSse2(int bands, TBankState& s, const float* q4, const float* x1v, const float* x2v, float* out) {
    const __m128 q = _mm_loadu_ps(q4);
    const __m128 x1 = _mm_loadu_ps(x1v);
    const __m128 x2 = _mm_loadu_ps(x2v);
    const __m128 k = _mm_set1_ps(SATURATION);
    const __m128 eps = _mm_set1_ps(OFFSET);
    // Four bands are done per turn, so a count of 6 would process 8.
    for (int b = 0; b < bands; b += 4) {
        const int i = b * BANK_LANES;
        const __m128 y0 = bandSse2(s, i, x1, x2, q, k, eps);
        const __m128 y1 = bandSse2(s, i + 4, x1, x2, q, k, eps);
        const __m128 y2 = bandSse2(s, i + 8, x1, x2, q, k, eps);
        const __m128 y3 = bandSse2(s, i + 12, x1, x2, q, k, eps);
        storeLanes(out, b, y0, y1, y2, y3);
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

// The target names avx2 and not fma: a fused multiply-add rounds once instead of twice and would
// no longer match runSse2.
__attribute__((target("avx2"))) void runAvx2(int bands, TBankState& s, const float* q4, const float* x1v,
                                             const float* x2v, float* out) {
    const __m128 q128 = _mm_loadu_ps(q4);
    const __m128 x1128 = _mm_loadu_ps(x1v);
    const __m128 x2128 = _mm_loadu_ps(x2v);
    // The four lane values are repeated in both halves, since each half is a different band with
    // the same lanes.
    const __m256 q = _mm256_set_m128(q128, q128);
    const __m256 x1 = _mm256_set_m128(x1128, x1128);
    const __m256 x2 = _mm256_set_m128(x2128, x2128);
    const __m256 k = _mm256_set1_ps(SATURATION);
    const __m256 eps = _mm256_set1_ps(OFFSET);
    for (int b = 0; b < bands; b += 4) {
        __m256 y[2];
        for (int h = 0; h < 2; ++h) {
            // With b = 4 and h = 1 this is entry 24, the start of bands 6 and 7.
            const int i = (b + 2 * h) * BANK_LANES;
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
            y[h] = _mm256_add_ps(y1, y2);
        }
        storeLanes(out, b, _mm256_castps256_ps128(y[0]), _mm256_extractf128_ps(y[0], 1),
                   _mm256_castps256_ps128(y[1]), _mm256_extractf128_ps(y[1], 1));
    }
}

} // namespace

TBankKernelFunction bankKernelFunction(TInstructionSet set) {
    // Availability is checked here, once, so that runAvx2 is never handed out to a CPU that would
    // fault on its instructions.
    return set == TInstructionSet::Avx2 && instructionSetAvailable(set) ? runAvx2 : runSse2;
}
