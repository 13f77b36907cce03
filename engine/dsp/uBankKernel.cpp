#include "engine/dsp/uBankKernel.h"

#include <immintrin.h>

namespace {

constexpr float SATURATION = 0.001f;
constexpr float OFFSET = 1e-15f; // keeps the recursion out of denormal ranges

// Bands (SSE2) or band pairs (AVX2) that run side by side: enough independent recursions to cover the
// latency of one, few enough to keep their states in registers.
constexpr int GROUPS = 8;

// One pass of G bands, each step taken for every band before the next step, so that the recursions'
// independent operations sit side by side.
template <int G>
inline void passesSse2(__m128* band, __m128* low, __m128* high, __m128 x, const __m128* coefficient, __m128 q,
                       __m128 k, __m128 eps) {
    __m128 t[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = _mm_add_ps(_mm_mul_ps(band[g], band[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = _mm_mul_ps(_mm_mul_ps(t[g], band[g]), k);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = _mm_add_ps(_mm_sub_ps(band[g], t[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        high[g] = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(x, low[g]), _mm_mul_ps(q, band[g])), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(high[g], coefficient[g]), band[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        low[g] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(coefficient[g], band[g]), low[g]), eps);
}

// G bands from `first` over the run: both sub-samples of every sample, the summed output of each
// (gain x band + offset, twice) stored lane by lane with the samples side by side.
template <int G>
inline void blockSse2(TBankState& st, int first, int length, __m128 q, const float* x1, const float* x2,
                      float* out, float* out0) {
    const __m128 k = _mm_set1_ps(SATURATION);
    const __m128 eps = _mm_set1_ps(OFFSET);
    __m128 band[G], low[G], high[G], coefficient[G], gain[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + g) * BANK_LANES;
        coefficient[g] = _mm_load_ps(st.coefficient + i);
        gain[g] = _mm_load_ps(st.gain + i);
        band[g] = _mm_load_ps(st.band + i);
        high[g] = _mm_load_ps(st.high + i);
        low[g] = _mm_load_ps(st.low + i);
    }
    alignas(16) float y[G][BANK_RUN][BANK_LANES];
    for (int s = 0; s < length; ++s) {
        const __m128 a = _mm_loadu_ps(x1 + s * BANK_LANES);
        const __m128 b = _mm_loadu_ps(x2 + s * BANK_LANES);
        __m128 first1[G];
        passesSse2<G>(band, low, high, a, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            first1[g] = _mm_add_ps(_mm_mul_ps(gain[g], band[g]), eps);
        passesSse2<G>(band, low, high, b, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            const __m128 second = _mm_add_ps(_mm_mul_ps(gain[g], band[g]), eps);
            _mm_store_ps(y[g][s], _mm_add_ps(first1[g], second));
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + g) * BANK_LANES;
        _mm_store_ps(st.band + i, band[g]);
        _mm_store_ps(st.low + i, low[g]);
        _mm_store_ps(st.high + i, high[g]);
        for (int s = length; s < BANK_RUN; ++s)
            _mm_store_ps(y[g][s], _mm_setzero_ps());
        _mm_store_ps(out0 + i, _mm_load_ps(y[g][0]));
        __m128 r0 = _mm_load_ps(y[g][0]), r1 = _mm_load_ps(y[g][1]), r2 = _mm_load_ps(y[g][2]),
               r3 = _mm_load_ps(y[g][3]);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        float* o = out + i * BANK_RUN;
        _mm_storeu_ps(o, r0);
        _mm_storeu_ps(o + 4, r1);
        _mm_storeu_ps(o + 8, r2);
        _mm_storeu_ps(o + 12, r3);
    }
}

void runSse2(int bands, int length, TBankState& s, const float* q4, const float* x1, const float* x2,
             float* out, float* out0) {
    const __m128 q = _mm_loadu_ps(q4);
    int b = 0;
    for (; b + GROUPS <= bands; b += GROUPS)
        blockSse2<GROUPS>(s, b, length, q, x1, x2, out, out0);
    for (; b < bands; b += 4)
        blockSse2<4>(s, b, length, q, x1, x2, out, out0);
}

// Two bands per register.
// One pass of G band pairs, each step taken for every pair before the next step, so that the
// recursions' independent operations sit side by side.
template <int G>
__attribute__((target("avx2"))) inline void passesAvx2(__m256* band, __m256* low, __m256* high, __m256 x,
                                                       const __m256* coefficient, __m256 q, __m256 k,
                                                       __m256 eps) {
    __m256 t[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = _mm256_add_ps(_mm256_mul_ps(band[g], band[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = _mm256_mul_ps(_mm256_mul_ps(t[g], band[g]), k);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = _mm256_add_ps(_mm256_sub_ps(band[g], t[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        high[g] = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(x, low[g]), _mm256_mul_ps(q, band[g])), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(high[g], coefficient[g]), band[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        low[g] = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(coefficient[g], band[g]), low[g]), eps);
}

// G band pairs from `first` over the run.
template <int G>
__attribute__((target("avx2"))) inline void blockAvx2(TBankState& st, int first, int length, __m256 q,
                                                      const float* x1, const float* x2, float* out,
                                                      float* out0) {
    const __m256 k = _mm256_set1_ps(SATURATION);
    const __m256 eps = _mm256_set1_ps(OFFSET);
    __m256 band[G], low[G], high[G], coefficient[G], gain[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + 2 * g) * BANK_LANES;
        coefficient[g] = _mm256_load_ps(st.coefficient + i);
        gain[g] = _mm256_load_ps(st.gain + i);
        band[g] = _mm256_load_ps(st.band + i);
        high[g] = _mm256_load_ps(st.high + i);
        low[g] = _mm256_load_ps(st.low + i);
    }
    alignas(32) float y[G][BANK_RUN][2 * BANK_LANES];
    for (int s = 0; s < length; ++s) {
        const __m256 a = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x1 + s * BANK_LANES));
        const __m256 b = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x2 + s * BANK_LANES));
        __m256 first1[G];
        passesAvx2<G>(band, low, high, a, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            first1[g] = _mm256_add_ps(_mm256_mul_ps(gain[g], band[g]), eps);
        passesAvx2<G>(band, low, high, b, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            const __m256 second = _mm256_add_ps(_mm256_mul_ps(gain[g], band[g]), eps);
            _mm256_store_ps(y[g][s], _mm256_add_ps(first1[g], second));
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + 2 * g) * BANK_LANES;
        _mm256_store_ps(st.band + i, band[g]);
        _mm256_store_ps(st.low + i, low[g]);
        _mm256_store_ps(st.high + i, high[g]);
        for (int s = length; s < BANK_RUN; ++s)
            _mm256_store_ps(y[g][s], _mm256_setzero_ps());
        _mm256_store_ps(out0 + i, _mm256_load_ps(y[g][0]));
        // Each half holds one band: transposed within the halves, lane rows of the four samples.
        const __m256 r0 = _mm256_load_ps(y[g][0]), r1 = _mm256_load_ps(y[g][1]), r2 = _mm256_load_ps(y[g][2]),
                     r3 = _mm256_load_ps(y[g][3]);
        const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
        const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
        const __m256 lane0 = _mm256_shuffle_ps(t0, t1, 0x44), lane1 = _mm256_shuffle_ps(t0, t1, 0xEE);
        const __m256 lane2 = _mm256_shuffle_ps(t2, t3, 0x44), lane3 = _mm256_shuffle_ps(t2, t3, 0xEE);
        float* o = out + i * BANK_RUN;
        _mm256_storeu_ps(o, _mm256_permute2f128_ps(lane0, lane1, 0x20));
        _mm256_storeu_ps(o + 8, _mm256_permute2f128_ps(lane2, lane3, 0x20));
        _mm256_storeu_ps(o + 16, _mm256_permute2f128_ps(lane0, lane1, 0x31));
        _mm256_storeu_ps(o + 24, _mm256_permute2f128_ps(lane2, lane3, 0x31));
    }
}

__attribute__((target("avx2"))) void runAvx2(int bands, int length, TBankState& s, const float* q4,
                                             const float* x1, const float* x2, float* out, float* out0) {
    const __m128 q128 = _mm_loadu_ps(q4);
    const __m256 q = _mm256_set_m128(q128, q128);
    int b = 0;
    for (; b + 2 * GROUPS <= bands; b += 2 * GROUPS)
        blockAvx2<GROUPS>(s, b, length, q, x1, x2, out, out0);
    if constexpr (GROUPS > 8)
        for (; b + 16 <= bands; b += 16)
            blockAvx2<8>(s, b, length, q, x1, x2, out, out0);
    for (; b + 8 <= bands; b += 8)
        blockAvx2<4>(s, b, length, q, x1, x2, out, out0);
    for (; b < bands; b += 4)
        blockAvx2<2>(s, b, length, q, x1, x2, out, out0); // four bands
}

} // namespace

TBankKernelFunction bankKernelFunction(TInstructionSet set) {
    return set == TInstructionSet::Avx2 && instructionSetAvailable(set) ? runAvx2 : runSse2;
}
