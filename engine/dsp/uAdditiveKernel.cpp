/*
 * Moves a set of 24-bit phases, one per band and sub-voice, on by one step per call and, when
 * given a sine table, adds the weighted sines to a left and a right sum. The caller gets a
 * function from additiveKernelFunction and passes it the arrays; a null table selects the variant
 * that only moves the phases. Before the loops, each sub-voice is sorted into those whose steps
 * fit a direct vector conversion and those that go through wrappedPhaseStep. The phases are the
 * state kept between calls, and the eight-wide loop hands its remaining bands to the four-wide
 * one.
 */
#include "engine/dsp/uAdditiveKernel.h"

#include <immintrin.h>

#include <cmath>

namespace {

// A full cycle is 2^24, so masking after an addition is the wrap: 0xFFFFF0 + 0x20 = 0x1000010
// becomes 0x10.
constexpr uint32_t PHASE_MASK = 0xFFFFFF;
constexpr double PHASE_RANGE = 16777216.0; // 2^24
// The vector conversion is signed; from 2^31 up it returns 0x80000000, whose low 24 bits are zero,
// and the phase would stand still.
constexpr double INT_RANGE = 2147483648.0; // 2^31: steps below it convert in the vector registers

// Which sub-voices' steps all convert directly: the largest step is the largest increment's when no
// increment is negative and the factor is not.
void findConverting(const TAdditiveVoice* voices, int count, const int32_t* increment, int bands,
                    bool* converts) {
    // Both start at 0, so bottom goes below zero only when a negative increment exists.
    int32_t top = 0, bottom = 0;
    for (int i = 0; i < bands; ++i) {
        top = increment[i] > top ? increment[i] : top;
        bottom = increment[i] < bottom ? increment[i] : bottom;
    }
    const double largest = double(top);
    // With a largest increment of 8000000, a factor of 200 gives 1.6e9 and converts directly,
    // while 300 gives 2.4e9 and takes the wrap. A NaN factor fails the comparison and takes the
    // wrap too.
    for (int v = 0; v < count; ++v)
        converts[v] = bottom >= 0 && voices[v].factor >= 0.0 && largest * voices[v].factor < INT_RANGE;
}

// The steps of four bands one by one, through the wrap.
__attribute__((noinline)) __m128i wrappedStepsSse2(__m128d lo, __m128d hi) {
    alignas(16) double d[4];
    _mm_store_pd(d, lo);
    _mm_store_pd(d + 2, hi);
    // The arguments run from the highest lane to the lowest, hence d[3] first. Each wrapped step
    // is below 2^24, so the cast to signed keeps its value.
    return _mm_set_epi32(int32_t(wrappedPhaseStep(d[3])), int32_t(wrappedPhaseStep(d[2])),
                         int32_t(wrappedPhaseStep(d[1])), int32_t(wrappedPhaseStep(d[0])));
}

// Size of the flag arrays on the stack. Both loops cut count to it, so sub-voices beyond the 256th
// neither sound nor move on.
constexpr int MOST_VOICES = 256;

// Bands from..bands-1, four at a time; without Sound only the phases move on.
template <bool Sound>
void runSse2From(int from, int bands, const TAdditiveVoice* voices, int count, const int32_t* increment,
                 const float* sineTable, const float* weightLeft, const float* weightRight, float* sumLeft,
                 float* sumRight) {
    const __m128i mask = _mm_set1_epi32(int32_t(PHASE_MASK));
    if (count > MOST_VOICES) count = MOST_VOICES;
    bool converts[MOST_VOICES];
    findConverting(voices, count, increment, bands, converts);
    // Each pass reads and writes four whole lanes. When bands is not a multiple of four, the
    // arrays need room up to the next multiple.
    for (int i = from; i < bands; i += 4) {
        const __m128i inc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(increment + i));
        const __m128d incLo = _mm_cvtepi32_pd(inc);
        // The conversion to double reads only the two low lanes, so 0xEE first copies the upper
        // pair down.
        const __m128d incHi = _mm_cvtepi32_pd(_mm_shuffle_epi32(inc, 0xEE));
        // Without Sound these zeros stay unused and the weight and sum pointers are never read, so
        // they may be null.
        __m128 wL = _mm_setzero_ps(), wR = wL, sL = wL, sR = wL;
        if constexpr (Sound) {
            wL = _mm_loadu_ps(weightLeft + i);
            wR = _mm_loadu_ps(weightRight + i);
            // The sums start from what the arrays already hold, so the caller must clear them when
            // it wants a fresh result.
            sL = _mm_loadu_ps(sumLeft + i);
            sR = _mm_loadu_ps(sumRight + i);
        }
        for (int v = 0; v < count; ++v) {
            const TAdditiveVoice& voice = voices[v];
            int32_t* phase = voice.phase + i;
            // The sine is read at the phase before this call's step. Masking here also keeps the
            // table index in range if a stored phase has higher bits set.
            const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(phase)), mask);
            __m128 value = _mm_setzero_ps();
            if constexpr (Sound) {
                alignas(16) int32_t index[4];
                // Dropping 8 of the 24 bits leaves an index of 0 to 65535, so the table needs
                // 65536 entries; phase 0x800000 reads entry 32768.
                _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_srli_epi32(p, 8));
                const __m128 sine = _mm_set_ps(sineTable[index[3]], sineTable[index[2]], sineTable[index[1]],
                                               sineTable[index[0]]);
                value = _mm_mul_ps(sine, _mm_set1_ps(voice.amplitude));
            }
            // A double holds every 32-bit increment exactly, where a float would round those
            // needing more than 24 bits.
            const __m128d f = _mm_set1_pd(voice.factor);
            const __m128d lo = _mm_mul_pd(incLo, f);
            const __m128d hi = _mm_mul_pd(incHi, f);
            // Each conversion leaves its two results in the low half; the unpack joins them in
            // band order.
            const __m128i step = converts[v] ? _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi))
                                             : wrappedStepsSse2(lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(phase), _mm_and_si128(_mm_add_epi32(p, step), mask));
            if constexpr (Sound) {
                sL = _mm_add_ps(sL, _mm_mul_ps(wL, value));
                sR = _mm_add_ps(sR, _mm_mul_ps(wR, value));
            }
        }
        if constexpr (Sound) {
            _mm_storeu_ps(sumLeft + i, sL);
            _mm_storeu_ps(sumRight + i, sR);
        }
    }
}

void runSse2(int bands, const TAdditiveVoice* voices, int count, const int32_t* increment,
             const float* sineTable, const float* weightLeft, const float* weightRight, float* sumLeft,
             float* sumRight) {
    if (sineTable)
        runSse2From<true>(0, bands, voices, count, increment, sineTable, weightLeft, weightRight, sumLeft,
                          sumRight);
    else
        runSse2From<false>(0, bands, voices, count, increment, sineTable, weightLeft, weightRight, sumLeft,
                           sumRight);
}

// Only this function and its caller are built for AVX2, so neither may run before the CPU has been
// checked.
template <bool Sound>
__attribute__((target("avx2"))) void runAvx2Body(int bands, const TAdditiveVoice* voices, int count,
                                                 const int32_t* increment, const float* sineTable,
                                                 const float* weightLeft, const float* weightRight,
                                                 float* sumLeft, float* sumRight) {
    const __m256i mask = _mm256_set1_epi32(int32_t(PHASE_MASK));
    const int counted = count < MOST_VOICES ? count : MOST_VOICES;
    bool converts[MOST_VOICES];
    findConverting(voices, counted, increment, bands, converts);
    int i = 0;
    // Takes whole groups of eight only: 20 bands make two passes here, and bands 16 to 19 go to
    // the four-wide loop.
    for (; i + 8 <= bands; i += 8) {
        const __m256i inc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(increment + i));
        const __m256d incLo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(inc));
        const __m256d incHi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(inc, 1));
        __m256 wL = _mm256_setzero_ps(), wR = wL, sL = wL, sR = wL;
        if constexpr (Sound) {
            wL = _mm256_loadu_ps(weightLeft + i);
            wR = _mm256_loadu_ps(weightRight + i);
            sL = _mm256_loadu_ps(sumLeft + i);
            sR = _mm256_loadu_ps(sumRight + i);
        }
        for (int v = 0; v < counted; ++v) {
            const TAdditiveVoice& voice = voices[v];
            int32_t* phase = voice.phase + i;
            const __m256i p =
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(phase)), mask);
            __m256 value = _mm256_setzero_ps();
            if constexpr (Sound) {
                // Eight loads by hand: they outrun the gather instruction on the CPUs this runs on.
                alignas(32) int32_t index[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_srli_epi32(p, 8));
                // Unlike the set call in the four-wide loop, setr takes the lowest lane first.
                const __m256 sine = _mm256_setr_ps(
                    sineTable[index[0]], sineTable[index[1]], sineTable[index[2]], sineTable[index[3]],
                    sineTable[index[4]], sineTable[index[5]], sineTable[index[6]], sineTable[index[7]]);
                value = _mm256_mul_ps(sine, _mm256_set1_ps(voice.amplitude));
            }
            const __m256d f = _mm256_set1_pd(voice.factor);
            const __m256d lo = _mm256_mul_pd(incLo, f);
            const __m256d hi = _mm256_mul_pd(incHi, f);
            // The high half is the first argument here, so hi comes before lo in both branches.
            const __m256i step =
                converts[v] ? _mm256_set_m128i(_mm256_cvttpd_epi32(hi), _mm256_cvttpd_epi32(lo))
                            : _mm256_set_m128i(
                                  wrappedStepsSse2(_mm256_castpd256_pd128(hi), _mm256_extractf128_pd(hi, 1)),
                                  wrappedStepsSse2(_mm256_castpd256_pd128(lo), _mm256_extractf128_pd(lo, 1)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(phase),
                                _mm256_and_si256(_mm256_add_epi32(p, step), mask));
            if constexpr (Sound) {
                sL = _mm256_add_ps(sL, _mm256_mul_ps(wL, value));
                sR = _mm256_add_ps(sR, _mm256_mul_ps(wR, value));
            }
        }
        if constexpr (Sound) {
            _mm256_storeu_ps(sumLeft + i, sL);
            _mm256_storeu_ps(sumRight + i, sR);
        }
    }
    // The last four bands: the same steps four wide.
    if (i < bands)
        runSse2From<Sound>(i, bands, voices, counted, increment, sineTable, weightLeft, weightRight, sumLeft,
                           sumRight);
}

__attribute__((target("avx2"))) void runAvx2(int bands, const TAdditiveVoice* voices, int count,
                                             const int32_t* increment, const float* sineTable,
                                             const float* weightLeft, const float* weightRight,
                                             float* sumLeft, float* sumRight) {
    if (sineTable)
        runAvx2Body<true>(bands, voices, count, increment, sineTable, weightLeft, weightRight, sumLeft,
                          sumRight);
    else
        runAvx2Body<false>(bands, voices, count, increment, sineTable, weightLeft, weightRight, sumLeft,
                           sumRight);
}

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

// Anything but an available Avx2 gets the four-wide kernel, so asking for Avx2 on a CPU without it
// is harmless.
TAdditiveKernelFunction additiveKernelFunction(TInstructionSet set) {
    return set == TInstructionSet::Avx2 && instructionSetAvailable(set) ? runAvx2 : runSse2;
}
