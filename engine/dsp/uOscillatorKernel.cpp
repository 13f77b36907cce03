// The oscillator kernel in SSE2 and AVX2: phase steps, warps and table indices per lane, and voice sums.
#include "engine/dsp/uOscillatorKernel.h"

#include <immintrin.h>

namespace {

// Just under 4096, so truncation spreads the cycle almost evenly over all 4096 cells, and a phase
// just below 1 still lands on 4095.
constexpr float INDEX_SCALE = 4095.99f;
constexpr int32_t LAST_INDEX = 4095;

// floor without SSE4.1, without branches and with the same result as std::floor for every input:
// truncation, one down for a negative fraction, the sign of -0 kept; |x| >= 2^23 and NaN pass unchanged.
inline __m128 floorSse2(__m128 x) {
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)));
    // Truncation moves negative values up, which the next line takes back: -1.25 becomes -1, and
    // as -1 is greater than -1.25, 1 is subtracted to give -2.
    __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    t = _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, x), _mm_set1_ps(1.0f)));
    t = _mm_or_ps(t, _mm_and_ps(x, sign));
    // Floats from 2^23 on have no fraction, and the integer conversion fails for very large ones,
    // so those lanes keep x. NaN fails the comparison and takes the same path.
    const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(sign, x), _mm_set1_ps(8388608.0f));
    return _mm_or_ps(_mm_and_ps(small, t), _mm_andnot_ps(small, x));
}

// The fraction in [0, 1); anything else (a non-finite phase) restarts at 0.
inline __m128 fracSse2(__m128 x) {
    const __m128 f = _mm_sub_ps(x, floorSse2(x));
    // A tiny negative x can round to a fraction of exactly 1, which also becomes 0 here, so a
    // stored phase stays below 1.
    return _mm_and_ps(f, _mm_and_ps(_mm_cmpge_ps(f, _mm_setzero_ps()), _mm_cmplt_ps(f, _mm_set1_ps(1.0f))));
}

// Both branches are computed and the mask picks one per lane. With point 0.25 and slopes 4 and
// 4/3, q = 0.125 gives 0.25 and q = 0.625 gives 0.75. A NaN fails the comparison, takes the fall
// branch and ends up at index 0.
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

constexpr int ROW = OSCILLATOR_SET + OSCILLATOR_SLACK;

// Table indices of every lane, per sample and sub-sample.
using TIndices = int32_t[OSCILLATOR_RUN][2][ROW];

// Each voice's oscillators' samples in lane order for both sub-samples of each sample; the voices' and
// samples' sums are independent and overlap.
inline void sumVoices(const TOscillatorSet& r, const TIndices& index, float (*s1)[OSCILLATOR_RUN],
                      float (*s2)[OSCILLATOR_RUN]) {
    for (int v = 0; v < r.voices; ++v) {
        const int from = r.firstLane[v], to = r.firstLane[v + 1];
        for (int s = 0; s < r.length; ++s) {
            const int32_t* first = index[s][0];
            const int32_t* second = index[s][1];
            float a = 0.0f, c = 0.0f;
            const float m = r.saw ? r.mix[v][s] : 1.0f, rest = 1.0f - m;
            // With plain tables a weight of exactly 0 adds a signed zero that never changes the other
            // family's sample, and the other's weight is exactly 1: that family alone, the same bits.
            const float* alone = !r.saw ? r.square : nullptr;
            if (r.saw && r.plainTables) alone = m == 0.0f ? r.saw : (rest == 0.0f ? r.square : nullptr);
            if (!alone) {
                for (int o = from; o < to; ++o) {
                    a += r.square[first[o]] * m + r.saw[first[o]] * rest;
                    c += r.square[second[o]] * m + r.saw[second[o]] * rest;
                }
            } else {
                for (int o = from; o < to; ++o) {
                    a += alone[first[o]];
                    c += alone[second[o]];
                }
            }
            s1[v][s] = a;
            s2[v][s] = c;
        }
    }
}

// Sample by sample, every lane's two steps and indices, the lanes' vectors side by side so that their
// phase recursions overlap; then the voices' sums.
void runSse2(const TOscillatorSet& r, float (*s1)[OSCILLATOR_RUN], float (*s2)[OSCILLATOR_RUN]) {
    alignas(16) TIndices index;
    alignas(16) float phase[ROW] = {};
    for (int o = 0; o < r.lanes; ++o)
        phase[o] = r.phase[o];
    const int width = (r.lanes + 3) & ~3;
    for (int s = 0; s < r.length; ++s) {
        for (int o = 0; o < width; o += 4) {
            const __m128 p = _mm_load_ps(phase + o);
            const __m128 st = _mm_loadu_ps(r.step[s] + o);
            const __m128 p1 = fracSse2(_mm_add_ps(p, st));
            const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.tableStart[s] + o));
            _mm_store_si128(reinterpret_cast<__m128i*>(index[s][0] + o),
                            _mm_add_epi32(base, indexSse2(warpSse2(p, r.warp))));
            _mm_store_si128(reinterpret_cast<__m128i*>(index[s][1] + o),
                            _mm_add_epi32(base, indexSse2(warpSse2(p1, r.warp))));
            _mm_store_ps(phase + o, fracSse2(_mm_add_ps(p1, st)));
        }
    }
    for (int o = 0; o < r.lanes; ++o)
        r.phase[o] = phase[o];
    sumVoices(r, index, s1, s2);
}

// The target attribute adds AVX2 to this function alone, so the rest of the file still runs on a
// baseline CPU. It does not ask for FMA, which would round a multiply and add once instead of
// twice.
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

__attribute__((target("avx2"))) void runAvx2(const TOscillatorSet& r, float (*s1)[OSCILLATOR_RUN],
                                             float (*s2)[OSCILLATOR_RUN]) {
    alignas(32) TIndices index;
    alignas(32) float phase[ROW] = {};
    for (int o = 0; o < r.lanes; ++o)
        phase[o] = r.phase[o];
    const int width = (r.lanes + 7) & ~7;
    for (int s = 0; s < r.length; ++s) {
        for (int o = 0; o < width; o += 8) {
            const __m256 p = _mm256_load_ps(phase + o);
            const __m256 st = _mm256_loadu_ps(r.step[s] + o);
            const __m256 p1 = fracAvx2(_mm256_add_ps(p, st));
            const __m256i base = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.tableStart[s] + o));
            _mm256_store_si256(reinterpret_cast<__m256i*>(index[s][0] + o),
                               _mm256_add_epi32(base, indexAvx2(warpAvx2(p, r.warp))));
            _mm256_store_si256(reinterpret_cast<__m256i*>(index[s][1] + o),
                               _mm256_add_epi32(base, indexAvx2(warpAvx2(p1, r.warp))));
            _mm256_store_ps(phase + o, fracAvx2(_mm256_add_ps(p1, st)));
        }
    }
    for (int o = 0; o < r.lanes; ++o)
        r.phase[o] = phase[o];
    // The samples by plain loads, which outrun the gather instruction here.
    sumVoices(r, index, s1, s2);
}

} // namespace

TOscillatorKernelFunction oscillatorKernelFunction(TInstructionSet set) {
    return kernelFor(set, runSse2, runAvx2, runAvx2);
}
