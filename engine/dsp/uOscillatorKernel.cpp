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

// The oscillators' samples in order for both sub-samples of one sample, from their table indices.
inline void sumInOrder(const TOscillatorRun& r, int s, const int32_t* first, const int32_t* second, float* s1,
                       float* s2) {
    float a = 0.0f, c = 0.0f;
    if (r.saw) {
        const float m = r.mix[s], rest = 1.0f - r.mix[s];
        for (int o = 0; o < r.count; ++o) {
            a += r.square[first[o]] * m + r.saw[first[o]] * rest;
            c += r.square[second[o]] * m + r.saw[second[o]] * rest;
        }
    } else {
        for (int o = 0; o < r.count; ++o) {
            a += r.square[first[o]];
            c += r.square[second[o]];
        }
    }
    s1[s] = a;
    s2[s] = c;
}

// Sample by sample: the phases (in registers over the run) give each sub-sample's table indices, whose
// samples are then added in order; one sample's sums overlap the next sample's steps.
void runSse2(const TOscillatorRun& r, float* s1, float* s2) {
    constexpr int CHUNKS = OSCILLATOR_LANES / 4;
    const int chunks = (r.count + 3) / 4;
    __m128 p[CHUNKS];
    for (int j = 0; j < chunks; ++j) p[j] = _mm_loadu_ps(r.phase + 4 * j);
    for (int s = 0; s < r.length; ++s) {
        alignas(16) int32_t first[OSCILLATOR_LANES], second[OSCILLATOR_LANES];
        for (int j = 0; j < chunks; ++j) {
            const __m128 st = _mm_loadu_ps(r.step[s] + 4 * j);
            const __m128 p1 = fracSse2(_mm_add_ps(p[j], st));
            const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.tableStart[s] + 4 * j));
            _mm_store_si128(reinterpret_cast<__m128i*>(first + 4 * j),
                            _mm_add_epi32(base, indexSse2(warpSse2(p[j], r.warp))));
            _mm_store_si128(reinterpret_cast<__m128i*>(second + 4 * j),
                            _mm_add_epi32(base, indexSse2(warpSse2(p1, r.warp))));
            p[j] = fracSse2(_mm_add_ps(p1, st));
        }
        sumInOrder(r, s, first, second, s1, s2);
    }
    for (int j = 0; j < chunks; ++j) {
        const int o = 4 * j;
        if (o + 4 <= r.count) {
            _mm_storeu_ps(r.phase + o, p[j]);
        } else { // the phases past the count belong to sub-voices that do not sound
            alignas(16) float next[4];
            _mm_store_ps(next, p[j]);
            for (int k = 0; o + k < r.count; ++k)
                r.phase[o + k] = next[k];
        }
    }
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
    constexpr int CHUNKS = OSCILLATOR_LANES / 8;
    const int chunks = (r.count + 7) / 8;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256 p[CHUNKS];
    for (int j = 0; j < chunks; ++j) p[j] = _mm256_loadu_ps(r.phase + 8 * j);
    for (int s = 0; s < r.length; ++s) {
        alignas(32) int32_t first[OSCILLATOR_LANES], second[OSCILLATOR_LANES];
        for (int j = 0; j < chunks; ++j) {
            const __m256 st = _mm256_loadu_ps(r.step[s] + 8 * j);
            const __m256 p1 = fracAvx2(_mm256_add_ps(p[j], st));
            const __m256i base = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.tableStart[s] + 8 * j));
            _mm256_store_si256(reinterpret_cast<__m256i*>(first + 8 * j),
                               _mm256_add_epi32(base, indexAvx2(warpAvx2(p[j], r.warp))));
            _mm256_store_si256(reinterpret_cast<__m256i*>(second + 8 * j),
                               _mm256_add_epi32(base, indexAvx2(warpAvx2(p1, r.warp))));
            p[j] = fracAvx2(_mm256_add_ps(p1, st));
        }
        // The samples by plain loads, which outrun the gather instruction here.
        sumInOrder(r, s, first, second, s1, s2);
    }
    // The phases past the count belong to sub-voices that do not sound.
    for (int j = 0; j < chunks; ++j)
        _mm256_maskstore_ps(r.phase + 8 * j, _mm256_cmpgt_epi32(_mm256_set1_epi32(r.count - 8 * j), lane), p[j]);
}

} // namespace

TOscillatorKernelFunction oscillatorKernelFunction(TInstructionSet set) {
    return set == TInstructionSet::Avx2 && instructionSetAvailable(set) ? runAvx2 : runSse2;
}
