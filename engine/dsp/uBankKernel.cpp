// The band-pass bank and band follower kernels in SSE2, AVX2 and AVX-512.
#include "engine/dsp/uBankKernel.h"

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"

namespace {

constexpr float SATURATION = 0.001f;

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
    const __m128 eps = _mm_set1_ps(DENORMAL_OFFSET);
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
    const __m256 eps = _mm256_set1_ps(DENORMAL_OFFSET);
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

// Four lanes in each quarter of a register.
__attribute__((target("avx512f"))) inline __m512 broadcastLanes(const float* x) {
    // The zero-masked form: the plain one reads an undefined source, which GCC 12 warns of.
    return _mm512_maskz_broadcast_f32x4(0xFFFF, _mm_loadu_ps(x));
}

// Four bands per register.
// One pass of G band quads, each step taken for every quad before the next step.
template <int G>
__attribute__((target("avx512f"))) inline void passesAvx512(__m512* band, __m512* low, __m512* high, __m512 x,
                                                            const __m512* coefficient, __m512 q, __m512 k,
                                                            __m512 eps) {
    __m512 t[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = _mm512_add_ps(_mm512_mul_ps(band[g], band[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = _mm512_mul_ps(_mm512_mul_ps(t[g], band[g]), k);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = _mm512_add_ps(_mm512_sub_ps(band[g], t[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        high[g] = _mm512_add_ps(_mm512_sub_ps(_mm512_sub_ps(x, low[g]), _mm512_mul_ps(q, band[g])), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(high[g], coefficient[g]), band[g]), eps);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        low[g] = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(coefficient[g], band[g]), low[g]), eps);
}

// G band quads from `first` over the run.
template <int G>
__attribute__((target("avx512f"))) inline void blockAvx512(TBankState& st, int first, int length, __m512 q,
                                                           const float* x1, const float* x2, float* out,
                                                           float* out0) {
    const __m512 k = _mm512_set1_ps(SATURATION);
    const __m512 eps = _mm512_set1_ps(DENORMAL_OFFSET);
    __m512 band[G], low[G], high[G], coefficient[G], gain[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + 4 * g) * BANK_LANES;
        coefficient[g] = _mm512_load_ps(st.coefficient + i);
        gain[g] = _mm512_load_ps(st.gain + i);
        band[g] = _mm512_load_ps(st.band + i);
        high[g] = _mm512_load_ps(st.high + i);
        low[g] = _mm512_load_ps(st.low + i);
    }
    alignas(64) float y[G][BANK_RUN][4 * BANK_LANES];
    for (int s = 0; s < length; ++s) {
        const __m512 a = broadcastLanes(x1 + s * BANK_LANES);
        const __m512 b = broadcastLanes(x2 + s * BANK_LANES);
        __m512 first1[G];
        passesAvx512<G>(band, low, high, a, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            first1[g] = _mm512_add_ps(_mm512_mul_ps(gain[g], band[g]), eps);
        passesAvx512<G>(band, low, high, b, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            const __m512 second = _mm512_add_ps(_mm512_mul_ps(gain[g], band[g]), eps);
            _mm512_store_ps(y[g][s], _mm512_add_ps(first1[g], second));
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + 4 * g) * BANK_LANES;
        _mm512_store_ps(st.band + i, band[g]);
        _mm512_store_ps(st.low + i, low[g]);
        _mm512_store_ps(st.high + i, high[g]);
        for (int s = length; s < BANK_RUN; ++s)
            _mm512_store_ps(y[g][s], _mm512_setzero_ps());
        _mm512_storeu_ps(out0 + i, _mm512_load_ps(y[g][0]));
        // Each quarter holds one band: its lanes' rows of the four samples.
        for (int b = 0; b < 4; ++b) {
            __m128 r0 = _mm_load_ps(y[g][0] + 4 * b), r1 = _mm_load_ps(y[g][1] + 4 * b),
                   r2 = _mm_load_ps(y[g][2] + 4 * b), r3 = _mm_load_ps(y[g][3] + 4 * b);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            float* o = out + (i + 4 * b) * BANK_RUN;
            _mm_storeu_ps(o, r0);
            _mm_storeu_ps(o + 4, r1);
            _mm_storeu_ps(o + 8, r2);
            _mm_storeu_ps(o + 12, r3);
        }
    }
}

__attribute__((target("avx512f,avx2"))) void runAvx512(int bands, int length, TBankState& s, const float* q4,
                                                       const float* x1, const float* x2, float* out,
                                                       float* out0) {
    const __m512 q = broadcastLanes(q4);
    int b = 0;
    for (; b + 32 <= bands; b += 32)
        blockAvx512<8>(s, b, length, q, x1, x2, out, out0);
    for (; b + 16 <= bands; b += 16)
        blockAvx512<4>(s, b, length, q, x1, x2, out, out0);
    for (; b + 8 <= bands; b += 8)
        blockAvx512<2>(s, b, length, q, x1, x2, out, out0);
    if (b < bands) {
        const __m256 q256 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(q4));
        blockAvx2<2>(s, b, length, q256, x1, x2, out, out0); // four bands
    }
}

// --- Followers ---------------------------------------------------------------------------------------

// |x| + offset > e: rise to x (1 - attack) + e attack + offset, hold 0; else the hold counts up, and at 1
// or more it becomes 2 and the envelope falls to x (1 - decay) + e decay + offset.
void followersSse2(int bands, const float* first, float* envelope, float* hold, const TFollowerSettings& f) {
    const __m128 eps = _mm_set1_ps(DENORMAL_OFFSET);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 attack = _mm_set1_ps(f.attack), attackRest = _mm_set1_ps(f.attackRest);
    const __m128 decay = _mm_set1_ps(f.decay), decayRest = _mm_set1_ps(f.decayRest);
    const __m128 holdStep = _mm_set1_ps(f.holdStep);
    const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
    const auto select = [](__m128 mask, __m128 a, __m128 b) {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    };
    for (int i = 0; i < bands; i += 4) {
        // Lanes 2 and 3 of four bands, then one vector per lane.
        const float* b = first + i * BANK_LANES;
        const __m128 t0 = _mm_shuffle_ps(_mm_load_ps(b), _mm_load_ps(b + 4), _MM_SHUFFLE(3, 2, 3, 2));
        const __m128 t1 = _mm_shuffle_ps(_mm_load_ps(b + 8), _mm_load_ps(b + 12), _MM_SHUFFLE(3, 2, 3, 2));
        const __m128 lanes[2] = {_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)),
                                 _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0))};
        for (int side = 0; side < 2; ++side) {
            float* env = envelope + side * BANK_BANDS + i;
            float* h = hold + side * BANK_BANDS + i;
            const __m128 x = _mm_add_ps(_mm_and_ps(lanes[side], absMask), eps);
            const __m128 e = _mm_loadu_ps(env);
            const __m128 counted = _mm_add_ps(_mm_loadu_ps(h), holdStep);
            const __m128 rise = _mm_cmpgt_ps(x, e);
            const __m128 fall = _mm_andnot_ps(rise, _mm_cmpge_ps(counted, one));
            const __m128 risen =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, attackRest), _mm_mul_ps(e, attack)), eps);
            const __m128 fallen = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, decayRest), _mm_mul_ps(e, decay)), eps);
            _mm_storeu_ps(env, select(rise, risen, select(fall, fallen, e)));
            _mm_storeu_ps(h, select(rise, _mm_setzero_ps(), select(fall, two, counted)));
        }
    }
}

__attribute__((target("avx2"))) void followersAvx2(int bands, const float* first, float* envelope,
                                                   float* hold, const TFollowerSettings& f) {
    const __m256 eps = _mm256_set1_ps(DENORMAL_OFFSET);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 attack = _mm256_set1_ps(f.attack), attackRest = _mm256_set1_ps(f.attackRest);
    const __m256 decay = _mm256_set1_ps(f.decay), decayRest = _mm256_set1_ps(f.decayRest);
    const __m256 holdStep = _mm256_set1_ps(f.holdStep);
    const __m256 one = _mm256_set1_ps(1.0f), two = _mm256_set1_ps(2.0f);
    // Band order from the halves' interleave below.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 8 <= bands; i += 8) {
        const float* b = first + i * BANK_LANES;
        const __m256 t0 =
            _mm256_shuffle_ps(_mm256_loadu_ps(b), _mm256_loadu_ps(b + 8), _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 t1 =
            _mm256_shuffle_ps(_mm256_loadu_ps(b + 16), _mm256_loadu_ps(b + 24), _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 lanes[2] = {
            _mm256_permutevar8x32_ps(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)), order),
            _mm256_permutevar8x32_ps(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)), order)};
        for (int side = 0; side < 2; ++side) {
            float* env = envelope + side * BANK_BANDS + i;
            float* h = hold + side * BANK_BANDS + i;
            const __m256 x = _mm256_add_ps(_mm256_and_ps(lanes[side], absMask), eps);
            const __m256 e = _mm256_loadu_ps(env);
            const __m256 counted = _mm256_add_ps(_mm256_loadu_ps(h), holdStep);
            const __m256 rise = _mm256_cmp_ps(x, e, _CMP_GT_OS);
            const __m256 fall = _mm256_andnot_ps(rise, _mm256_cmp_ps(counted, one, _CMP_GE_OS));
            const __m256 risen =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, attackRest), _mm256_mul_ps(e, attack)), eps);
            const __m256 fallen =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, decayRest), _mm256_mul_ps(e, decay)), eps);
            _mm256_storeu_ps(env, _mm256_blendv_ps(_mm256_blendv_ps(e, fallen, fall), risen, rise));
            _mm256_storeu_ps(
                h, _mm256_blendv_ps(_mm256_blendv_ps(counted, two, fall), _mm256_setzero_ps(), rise));
        }
    }
    if (i < bands) {
        // The last four bands, four wide; the sides' arrays from band i on.
        followersSse2(bands - i, first + i * BANK_LANES, envelope + i, hold + i, f);
    }
}

__attribute__((target("avx512f,avx2"))) void followersAvx512(int bands, const float* first, float* envelope,
                                                             float* hold, const TFollowerSettings& f) {
    const __m512 eps = _mm512_set1_ps(DENORMAL_OFFSET);
    const __m512 attack = _mm512_set1_ps(f.attack), attackRest = _mm512_set1_ps(f.attackRest);
    const __m512 decay = _mm512_set1_ps(f.decay), decayRest = _mm512_set1_ps(f.decayRest);
    const __m512 holdStep = _mm512_set1_ps(f.holdStep);
    const __m512 one = _mm512_set1_ps(1.0f), two = _mm512_set1_ps(2.0f);
    // Lane 3 of eight bands, then lane 2 of the same, from two registers of four bands each.
    const __m512i pick = _mm512_setr_epi32(3, 7, 11, 15, 19, 23, 27, 31, 2, 6, 10, 14, 18, 22, 26, 30);
    const __m512i lower = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const __m512i upper = _mm512_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m512i absMask = _mm512_set1_epi32(0x7FFFFFFF);
    int i = 0;
    for (; i + 16 <= bands; i += 16) {
        const float* b = first + i * BANK_LANES;
        const __m512 r0 = _mm512_permutex2var_ps(_mm512_loadu_ps(b), pick, _mm512_loadu_ps(b + 16));
        const __m512 r1 = _mm512_permutex2var_ps(_mm512_loadu_ps(b + 32), pick, _mm512_loadu_ps(b + 48));
        const __m512 lanes[2] = {_mm512_permutex2var_ps(r0, lower, r1),
                                 _mm512_permutex2var_ps(r0, upper, r1)};
        for (int side = 0; side < 2; ++side) {
            float* env = envelope + side * BANK_BANDS + i;
            float* h = hold + side * BANK_BANDS + i;
            const __m512 x = _mm512_add_ps(
                _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(lanes[side]), absMask)), eps);
            const __m512 e = _mm512_loadu_ps(env);
            const __m512 counted = _mm512_add_ps(_mm512_loadu_ps(h), holdStep);
            const __mmask16 rise = _mm512_cmp_ps_mask(x, e, _CMP_GT_OS);
            const __mmask16 fall = __mmask16(~rise & _mm512_cmp_ps_mask(counted, one, _CMP_GE_OS));
            const __m512 risen =
                _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(x, attackRest), _mm512_mul_ps(e, attack)), eps);
            const __m512 fallen =
                _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(x, decayRest), _mm512_mul_ps(e, decay)), eps);
            _mm512_storeu_ps(env, _mm512_mask_blend_ps(rise, _mm512_mask_blend_ps(fall, e, fallen), risen));
            _mm512_storeu_ps(
                h, _mm512_mask_blend_ps(rise, _mm512_mask_blend_ps(fall, counted, two), _mm512_setzero_ps()));
        }
    }
    if (i < bands) followersAvx2(bands - i, first + i * BANK_LANES, envelope + i, hold + i, f);
}

} // namespace

TFollowerKernelFunction followerKernelFunction(TInstructionSet set) {
    return kernelFor(set, followersSse2, followersAvx2, followersAvx512);
}

TBankKernelFunction bankKernelFunction(TInstructionSet set) {
    return kernelFor(set, runSse2, runAvx2, runAvx512);
}
