#include "engine/dsp/uOscillatorKernel.h"

#include <immintrin.h>

namespace {

constexpr float INDEX_SCALE = 4095.99f;
constexpr int32_t LAST_INDEX = 4095;

// floor without SSE4.1, without branches and with the same result as std::floor for every input:
// truncation, one down for a negative fraction, the sign of -0 kept; |x| >= 2^23 and NaN pass unchanged.
inline __m128 floorSse2(__m128 x) {
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)));
    __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    t = _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, x), _mm_set1_ps(1.0f)));
    t = _mm_or_ps(t, _mm_and_ps(x, sign));
    const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(sign, x), _mm_set1_ps(8388608.0f));
    return _mm_or_ps(_mm_and_ps(small, t), _mm_andnot_ps(small, x));
}

// The fraction in [0, 1); anything else (a non-finite phase) restarts at 0.
inline __m128 fracSse2(__m128 x) {
    const __m128 f = _mm_sub_ps(x, floorSse2(x));
    return _mm_and_ps(f, _mm_and_ps(_mm_cmpge_ps(f, _mm_setzero_ps()), _mm_cmplt_ps(f, _mm_set1_ps(1.0f))));
}

inline __m128 warpSse2(__m128 q, const TOscillatorWarp& w) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 point = _mm_set1_ps(w.point);
    const __m128 rise = _mm_mul_ps(_mm_mul_ps(q, half), _mm_set1_ps(w.riseSlope));
    const __m128 fall =
        _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(q, point), half), _mm_set1_ps(w.fallSlope)), half);
    const __m128 first = _mm_cmple_ps(q, point);
    return _mm_or_ps(_mm_and_ps(first, rise), _mm_andnot_ps(first, fall));
}

// Table index of a warped phase: 0 below or at 0 (and for NaN), the last sample from 1 on.
inline __m128i indexSse2(__m128 w) {
    const __m128i scaled = _mm_cvttps_epi32(_mm_mul_ps(w, _mm_set1_ps(INDEX_SCALE)));
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(w, _mm_set1_ps(1.0f)));
    const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(w, _mm_setzero_ps()));
    const __m128i inRange =
        _mm_or_si128(_mm_and_si128(below, scaled), _mm_andnot_si128(below, _mm_set1_epi32(LAST_INDEX)));
    return _mm_and_si128(above, inRange);
}

// Table indices of every oscillator, per sample and sub-sample; the samples past the run read entry 0.
using TIndices = int32_t[OSCILLATOR_RUN][2][OSCILLATOR_LANES];

// The oscillators' samples in order for both sub-samples of each sample: the run's samples and
// sub-samples are independent sums, taken side by side.
inline void sumInOrder(const TOscillatorRun& r, const TIndices& index, float* s1, float* s2) {
    float acc[OSCILLATOR_RUN][2] = {};
    if (r.saw) {
        float m[OSCILLATOR_RUN] = {}, rest[OSCILLATOR_RUN] = {};
        for (int s = 0; s < r.length; ++s) {
            m[s] = r.mix[s];
            rest[s] = 1.0f - r.mix[s];
        }
        for (int o = 0; o < r.count; ++o) {
#pragma GCC unroll 4
            for (int s = 0; s < OSCILLATOR_RUN; ++s)
#pragma GCC unroll 2
                for (int h = 0; h < 2; ++h) {
                    const int32_t i = index[s][h][o];
                    acc[s][h] += r.square[i] * m[s] + r.saw[i] * rest[s];
                }
        }
    } else {
        for (int o = 0; o < r.count; ++o) {
#pragma GCC unroll 4
            for (int s = 0; s < OSCILLATOR_RUN; ++s)
#pragma GCC unroll 2
                for (int h = 0; h < 2; ++h) acc[s][h] += r.square[index[s][h][o]];
        }
    }
    for (int s = 0; s < r.length; ++s) {
        s1[s] = acc[s][0];
        s2[s] = acc[s][1];
    }
}

// The samples past the run read the first table entry.
inline void clearUnusedIndices(const TOscillatorRun& r, TIndices& index) {
    for (int s = r.length; s < OSCILLATOR_RUN; ++s)
        for (int h = 0; h < 2; ++h)
            for (int o = 0; o < r.count; ++o) index[s][h][o] = 0;
}

void runSse2(const TOscillatorRun& r, float* s1, float* s2) {
    alignas(16) TIndices index;
    for (int o = 0; o < r.count; o += 4) {
        __m128 p = _mm_loadu_ps(r.phase + o);
        for (int s = 0; s < r.length; ++s) {
            const __m128 st = _mm_loadu_ps(r.step[s] + o);
            const __m128 p1 = fracSse2(_mm_add_ps(p, st));
            const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.tableStart[s] + o));
            _mm_store_si128(reinterpret_cast<__m128i*>(index[s][0] + o),
                            _mm_add_epi32(base, indexSse2(warpSse2(p, r.warp))));
            _mm_store_si128(reinterpret_cast<__m128i*>(index[s][1] + o),
                            _mm_add_epi32(base, indexSse2(warpSse2(p1, r.warp))));
            p = fracSse2(_mm_add_ps(p1, st));
        }
        if (o + 4 <= r.count) {
            _mm_storeu_ps(r.phase + o, p);
        } else { // the phases past the count belong to sub-voices that do not sound
            alignas(16) float next[4];
            _mm_store_ps(next, p);
            for (int k = 0; o + k < r.count; ++k)
                r.phase[o + k] = next[k];
        }
    }
    clearUnusedIndices(r, index);
    sumInOrder(r, index, s1, s2);
}

__attribute__((target("avx2"))) inline __m256 fracAvx2(__m256 x) {
    const __m256 f = _mm256_sub_ps(x, _mm256_round_ps(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    return _mm256_and_ps(f, _mm256_and_ps(_mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_GE_OQ),
                                          _mm256_cmp_ps(f, _mm256_set1_ps(1.0f), _CMP_LT_OQ)));
}

__attribute__((target("avx2"))) inline __m256 warpAvx2(__m256 q, const TOscillatorWarp& w) {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 point = _mm256_set1_ps(w.point);
    const __m256 rise = _mm256_mul_ps(_mm256_mul_ps(q, half), _mm256_set1_ps(w.riseSlope));
    const __m256 fall = _mm256_add_ps(
        _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(q, point), half), _mm256_set1_ps(w.fallSlope)), half);
    return _mm256_blendv_ps(fall, rise, _mm256_cmp_ps(q, point, _CMP_LE_OQ));
}

__attribute__((target("avx2"))) inline __m256i indexAvx2(__m256 w) {
    const __m256i scaled = _mm256_cvttps_epi32(_mm256_mul_ps(w, _mm256_set1_ps(INDEX_SCALE)));
    const __m256i below = _mm256_castps_si256(_mm256_cmp_ps(w, _mm256_set1_ps(1.0f), _CMP_LT_OQ));
    const __m256i above = _mm256_castps_si256(_mm256_cmp_ps(w, _mm256_setzero_ps(), _CMP_GT_OQ));
    return _mm256_and_si256(above, _mm256_blendv_epi8(_mm256_set1_epi32(LAST_INDEX), scaled, below));
}

__attribute__((target("avx2"))) void runAvx2(const TOscillatorRun& r, float* s1, float* s2) {
    alignas(32) TIndices index;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int o = 0; o < r.count; o += 8) {
        __m256 p = _mm256_loadu_ps(r.phase + o);
        for (int s = 0; s < r.length; ++s) {
            const __m256 st = _mm256_loadu_ps(r.step[s] + o);
            const __m256 p1 = fracAvx2(_mm256_add_ps(p, st));
            const __m256i base = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.tableStart[s] + o));
            _mm256_store_si256(reinterpret_cast<__m256i*>(index[s][0] + o),
                               _mm256_add_epi32(base, indexAvx2(warpAvx2(p, r.warp))));
            _mm256_store_si256(reinterpret_cast<__m256i*>(index[s][1] + o),
                               _mm256_add_epi32(base, indexAvx2(warpAvx2(p1, r.warp))));
            p = fracAvx2(_mm256_add_ps(p1, st));
        }
        // The phases past the count belong to sub-voices that do not sound.
        const __m256i sounding = _mm256_cmpgt_epi32(_mm256_set1_epi32(r.count - o), lane);
        _mm256_maskstore_ps(r.phase + o, sounding, p);
    }
    clearUnusedIndices(r, index);
    // The samples by plain loads, which outrun the gather instruction here.
    sumInOrder(r, index, s1, s2);
}

} // namespace

TOscillatorKernelFunction oscillatorKernelFunction(TInstructionSet set) {
    return set == TInstructionSet::Avx2 && instructionSetAvailable(set) ? runAvx2 : runSse2;
}
