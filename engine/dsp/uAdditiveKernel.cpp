// The additive kernel in SSE2, AVX2 and AVX-512: the bands' phase steps and sines into the partial sums.
#include "engine/dsp/uAdditiveKernel.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t PHASE_MASK = 0xFFFFFF;
constexpr double PHASE_RANGE = 16777216.0; // 2^24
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

// The steps of four bands one by one, through the wrap.
__attribute__((noinline)) __m128i wrappedStepsSse2(__m128d lo, __m128d hi) {
    alignas(16) double d[4];
    _mm_store_pd(d, lo);
    _mm_store_pd(d + 2, hi);
    return _mm_set_epi32(int32_t(wrappedPhaseStep(d[3])), int32_t(wrappedPhaseStep(d[2])),
                         int32_t(wrappedPhaseStep(d[1])), int32_t(wrappedPhaseStep(d[0])));
}

inline __m128i stepsSse2(__m128d incLo, __m128d incHi, double factor, bool converts) {
    const __m128d f = _mm_set1_pd(factor);
    const __m128d lo = _mm_mul_pd(incLo, f);
    const __m128d hi = _mm_mul_pd(incHi, f);
    return converts ? _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi))
                    : wrappedStepsSse2(lo, hi);
}

// Whether a sub-voice keeps one factor over its samples (bit for bit), so that its steps are the same.
inline bool steadyFactor(const TAdditiveVoice& voice) {
    for (int s = 1; s < voice.samples; ++s)
        if (std::memcmp(&voice.factor[s], &voice.factor[0], sizeof(double)) != 0) return false;
    return true;
}

// Bands from..bands-1, four at a time.
void runSse2From(int from, int bands, int length, const TAdditiveVoice* voices, int count,
                 const int32_t* increment, const float* sineTable, const bool* sound, const float* weightLeft,
                 const float* weightRight, float (*sumLeft)[ADDITIVE_BANDS],
                 float (*sumRight)[ADDITIVE_BANDS]) {
    const __m128i mask = _mm_set1_epi32(int32_t(PHASE_MASK));
    int32_t top, bottom;
    incrementRange(increment, bands, top, bottom);
    for (int i = from; i < bands; i += 4) {
        const __m128i inc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(increment + i));
        const __m128d incLo = _mm_cvtepi32_pd(inc);
        const __m128d incHi = _mm_cvtepi32_pd(_mm_shuffle_epi32(inc, 0xEE));
        const __m128 wL = _mm_loadu_ps(weightLeft + i), wR = _mm_loadu_ps(weightRight + i);
        __m128 sL[ADDITIVE_RUN], sR[ADDITIVE_RUN];
        for (int s = 0; s < length; ++s) {
            sL[s] = _mm_loadu_ps(sumLeft[s] + i);
            sR[s] = _mm_loadu_ps(sumRight[s] + i);
        }
        for (int v = 0; v < count; ++v) {
            const TAdditiveVoice& voice = voices[v];
            int32_t* phase = voice.phase + i;
            __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(phase)), mask);
            const bool steady = steadyFactor(voice);
            __m128i step = _mm_setzero_si128();
            for (int s = 0; s < voice.samples; ++s) {
                if (sound[s]) {
                    alignas(16) int32_t index[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_srli_epi32(p, 8));
                    const __m128 sine = _mm_set_ps(sineTable[index[3]], sineTable[index[2]],
                                                   sineTable[index[1]], sineTable[index[0]]);
                    const __m128 value = _mm_mul_ps(sine, _mm_set1_ps(voice.amplitude[s]));
                    sL[s] = _mm_add_ps(sL[s], _mm_mul_ps(wL, value));
                    sR[s] = _mm_add_ps(sR[s], _mm_mul_ps(wR, value));
                }
                if (s == 0 || !steady)
                    step = stepsSse2(incLo, incHi, voice.factor[s], converting(voice.factor[s], top, bottom));
                p = _mm_and_si128(_mm_add_epi32(p, step), mask);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(phase), p);
        }
        for (int s = 0; s < length; ++s) {
            _mm_storeu_ps(sumLeft[s] + i, sL[s]);
            _mm_storeu_ps(sumRight[s] + i, sR[s]);
        }
    }
}

void runSse2(int bands, int length, const TAdditiveVoice* voices, int count, const int32_t* increment,
             const float* sineTable, const bool* sound, const float* weightLeft, const float* weightRight,
             float (*sumLeft)[ADDITIVE_BANDS], float (*sumRight)[ADDITIVE_BANDS]) {
    runSse2From(0, bands, length, voices, count, increment, sineTable, sound, weightLeft, weightRight,
                sumLeft, sumRight);
}

__attribute__((target("avx2"))) inline __m256i stepsAvx2(__m256d incLo, __m256d incHi, double factor,
                                                         bool converts) {
    const __m256d f = _mm256_set1_pd(factor);
    const __m256d lo = _mm256_mul_pd(incLo, f);
    const __m256d hi = _mm256_mul_pd(incHi, f);
    return converts
               ? _mm256_set_m128i(_mm256_cvttpd_epi32(hi), _mm256_cvttpd_epi32(lo))
               : _mm256_set_m128i(wrappedStepsSse2(_mm256_castpd256_pd128(hi), _mm256_extractf128_pd(hi, 1)),
                                  wrappedStepsSse2(_mm256_castpd256_pd128(lo), _mm256_extractf128_pd(lo, 1)));
}

// Bands from..bands-1, eight at a time.
__attribute__((target("avx2"))) void
runAvx2From(int from, int bands, int length, const TAdditiveVoice* voices, int count,
            const int32_t* increment, const float* sineTable, const bool* sound, const float* weightLeft,
            const float* weightRight, float (*sumLeft)[ADDITIVE_BANDS], float (*sumRight)[ADDITIVE_BANDS]) {
    const __m256i mask = _mm256_set1_epi32(int32_t(PHASE_MASK));
    int32_t top, bottom;
    incrementRange(increment, bands, top, bottom);
    int i = from;
    for (; i + 8 <= bands; i += 8) {
        const __m256i inc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(increment + i));
        const __m256d incLo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(inc));
        const __m256d incHi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(inc, 1));
        const __m256 wL = _mm256_loadu_ps(weightLeft + i), wR = _mm256_loadu_ps(weightRight + i);
        __m256 sL[ADDITIVE_RUN], sR[ADDITIVE_RUN];
        for (int s = 0; s < length; ++s) {
            sL[s] = _mm256_loadu_ps(sumLeft[s] + i);
            sR[s] = _mm256_loadu_ps(sumRight[s] + i);
        }
        for (int v = 0; v < count; ++v) {
            const TAdditiveVoice& voice = voices[v];
            int32_t* phase = voice.phase + i;
            __m256i p = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(phase)), mask);
            const bool steady = steadyFactor(voice);
            __m256i step = _mm256_setzero_si256();
            for (int s = 0; s < voice.samples; ++s) {
                if (sound[s]) {
                    // Eight loads by hand: they outrun the gather instruction on the CPUs this runs on.
                    alignas(32) int32_t index[8];
                    _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_srli_epi32(p, 8));
                    const __m256 sine = _mm256_setr_ps(
                        sineTable[index[0]], sineTable[index[1]], sineTable[index[2]], sineTable[index[3]],
                        sineTable[index[4]], sineTable[index[5]], sineTable[index[6]], sineTable[index[7]]);
                    const __m256 value = _mm256_mul_ps(sine, _mm256_set1_ps(voice.amplitude[s]));
                    sL[s] = _mm256_add_ps(sL[s], _mm256_mul_ps(wL, value));
                    sR[s] = _mm256_add_ps(sR[s], _mm256_mul_ps(wR, value));
                }
                if (s == 0 || !steady)
                    step = stepsAvx2(incLo, incHi, voice.factor[s], converting(voice.factor[s], top, bottom));
                p = _mm256_and_si256(_mm256_add_epi32(p, step), mask);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(phase), p);
        }
        for (int s = 0; s < length; ++s) {
            _mm256_storeu_ps(sumLeft[s] + i, sL[s]);
            _mm256_storeu_ps(sumRight[s] + i, sR[s]);
        }
    }
    // The last four bands: the same steps four wide.
    if (i < bands)
        runSse2From(i, bands, length, voices, count, increment, sineTable, sound, weightLeft, weightRight,
                    sumLeft, sumRight);
}

__attribute__((target("avx2"))) void runAvx2(int bands, int length, const TAdditiveVoice* voices, int count,
                                             const int32_t* increment, const float* sineTable,
                                             const bool* sound, const float* weightLeft,
                                             const float* weightRight, float (*sumLeft)[ADDITIVE_BANDS],
                                             float (*sumRight)[ADDITIVE_BANDS]) {
    runAvx2From(0, bands, length, voices, count, increment, sineTable, sound, weightLeft, weightRight,
                sumLeft, sumRight);
}

// GCC 12's AVX-512 intrinsics start from an undefined register value, which it then warns of (its bug
// 105593); the results never depend on it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

__attribute__((target("avx512f,avx2"))) inline __m512i stepsAvx512(__m512d incLo, __m512d incHi,
                                                                   double factor, bool converts) {
    const __m512d f = _mm512_set1_pd(factor);
    const __m512d lo = _mm512_mul_pd(incLo, f);
    const __m512d hi = _mm512_mul_pd(incHi, f);
    if (converts)
        return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(lo)), _mm512_cvttpd_epi32(hi),
                                  1);
    alignas(64) double d[16];
    _mm512_store_pd(d, lo);
    _mm512_store_pd(d + 8, hi);
    alignas(64) int32_t w[16];
    for (int k = 0; k < 16; ++k)
        w[k] = int32_t(wrappedPhaseStep(d[k]));
    return _mm512_load_si512(w);
}

// Sixteen bands at a time, the sines gathered.
// No sample sounds: the phases of the blocks of sixteen bands from `first` only move on, voice after voice,
// each voice's steps found once for all its blocks; the mask once at the end keeps the same low 24 bits.
__attribute__((target("avx512f,avx2"))) int advanceAvx512(int bands, const TAdditiveVoice* voices, int count,
                                                          const int32_t* increment, int32_t top,
                                                          int32_t bottom) {
    constexpr int MOST = ADDITIVE_BANDS / 16;
    const int blocks = bands / 16 < MOST ? bands / 16 : MOST;
    const __m512i mask = _mm512_set1_epi32(int32_t(PHASE_MASK));
    __m512d incLo[MOST], incHi[MOST];
    for (int b = 0; b < blocks; ++b) {
        const __m512i inc = _mm512_loadu_si512(increment + 16 * b);
        incLo[b] = _mm512_cvtepi32_pd(_mm512_castsi512_si256(inc));
        incHi[b] = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(inc, 1));
    }
    for (int v = 0; v < count; ++v) {
        const TAdditiveVoice& voice = voices[v];
        const bool steady = steadyFactor(voice);
        for (int b = 0; b < blocks; ++b) {
            int32_t* phase = voice.phase + 16 * b;
            __m512i p = _mm512_loadu_si512(phase);
            __m512i step = _mm512_setzero_si512();
            for (int s = 0; s < voice.samples; ++s) {
                if (s == 0 || !steady)
                    step = stepsAvx512(incLo[b], incHi[b], voice.factor[s],
                                       converting(voice.factor[s], top, bottom));
                p = _mm512_add_epi32(p, step);
            }
            _mm512_storeu_si512(phase, _mm512_and_si512(p, mask));
        }
    }
    return 16 * blocks;
}

__attribute__((target("avx512f,avx2"))) void
runAvx512(int bands, int length, const TAdditiveVoice* voices, int count, const int32_t* increment,
          const float* sineTable, const bool* sound, const float* weightLeft, const float* weightRight,
          float (*sumLeft)[ADDITIVE_BANDS], float (*sumRight)[ADDITIVE_BANDS]) {
    const __m512i mask = _mm512_set1_epi32(int32_t(PHASE_MASK));
    int32_t top, bottom;
    incrementRange(increment, bands, top, bottom);
    bool sounding = false;
    for (int s = 0; s < length; ++s)
        sounding |= sound[s];
    int i = sounding ? 0 : advanceAvx512(bands, voices, count, increment, top, bottom);
    for (; i + 16 <= bands; i += 16) {
        const __m512i inc = _mm512_loadu_si512(increment + i);
        const __m512d incLo = _mm512_cvtepi32_pd(_mm512_castsi512_si256(inc));
        const __m512d incHi = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(inc, 1));
        const __m512 wL = _mm512_loadu_ps(weightLeft + i), wR = _mm512_loadu_ps(weightRight + i);
        __m512 sL[ADDITIVE_RUN], sR[ADDITIVE_RUN];
        for (int s = 0; s < length; ++s) {
            sL[s] = _mm512_loadu_ps(sumLeft[s] + i);
            sR[s] = _mm512_loadu_ps(sumRight[s] + i);
        }
        for (int v = 0; v < count; ++v) {
            const TAdditiveVoice& voice = voices[v];
            int32_t* phase = voice.phase + i;
            __m512i p = _mm512_and_si512(_mm512_loadu_si512(phase), mask);
            const bool steady = steadyFactor(voice);
            __m512i step = _mm512_setzero_si512();
            for (int s = 0; s < voice.samples; ++s) {
                if (sound[s]) {
                    const __m512 sine = _mm512_i32gather_ps(_mm512_srli_epi32(p, 8), sineTable, 4);
                    const __m512 value = _mm512_mul_ps(sine, _mm512_set1_ps(voice.amplitude[s]));
                    sL[s] = _mm512_add_ps(sL[s], _mm512_mul_ps(wL, value));
                    sR[s] = _mm512_add_ps(sR[s], _mm512_mul_ps(wR, value));
                }
                if (s == 0 || !steady)
                    step =
                        stepsAvx512(incLo, incHi, voice.factor[s], converting(voice.factor[s], top, bottom));
                p = _mm512_and_si512(_mm512_add_epi32(p, step), mask);
            }
            _mm512_storeu_si512(phase, p);
        }
        for (int s = 0; s < length; ++s) {
            _mm512_storeu_ps(sumLeft[s] + i, sL[s]);
            _mm512_storeu_ps(sumRight[s] + i, sR[s]);
        }
    }
    if (i < bands)
        runAvx2From(i, bands, length, voices, count, increment, sineTable, sound, weightLeft, weightRight,
                    sumLeft, sumRight);
}

#pragma GCC diagnostic pop

} // namespace

uint32_t wrappedPhaseStep(double step) {
    // The common case: the conversion keeps the low 24 bits exactly as the remainder would.
    if (step >= 0.0 && step < 4294967296.0) return uint32_t(step) & PHASE_MASK;
    if (!std::isfinite(step)) return 0;
    const double wrapped = std::fmod(step, PHASE_RANGE);
    return uint32_t(wrapped < 0.0 ? wrapped + PHASE_RANGE : wrapped) & PHASE_MASK;
}

TAdditiveKernelFunction additiveKernelFunction(TInstructionSet set) {
    return kernelFor(set, runSse2, runAvx2, runAvx512);
}
