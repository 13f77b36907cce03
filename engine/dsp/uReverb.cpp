// The reverb's comb bank, pre-delay taps, all-passes and settings.
#include "engine/dsp/uReverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"

namespace {

// Runs each stereo sample through pre-delay taps, a bank of damped feedback combs, a high-pass per
// lane and chains of four all-passes, giving four outputs. The comb ring stores one row per
// sample, so changing a comb's length only changes its read offset and leaves the stored sound in
// place. The setters turn knob values into coefficients that process reads sample by sample.
// setMod and setWiden only store values: the multipliers wait for the next setSize, while the tap
// offsets count from the next sample.
constexpr float OUTPUT_GAIN = 0.025f;

// Lanes 3 and 1 take the base tunings, 2 and 0 the spread ones.
constexpr bool laneIsSpread(int lane) {
    return lane == 2 || lane == 0;
}
// Lanes 3 and 2 follow size 1 and combMultA, 1 and 0 size 2 and combMultB.
constexpr bool laneIsSize1(int lane) {
    return lane >= 2;
}

// Read offset of a comb of n rows, n rounded from x and kept within 0..ROWS - 1 (0 reads one row back).
int32_t combOffset(float x) {
    // The negated test also catches NaN, which would otherwise reach the integer conversion.
    if (!(x >= 0.0f)) x = 0.0f;
    const int32_t n = x >= float(TComb::ROW_MASK) ? TComb::ROW_MASK : int32_t(x);
    // Adding ROWS - n and masking steps n rows back: n = 1116 gives 15268, and from row 100 that
    // reads row 15368, which is 100 - 1116 modulo 16384. Offset 0 would hit the row being written,
    // which still holds the oldest sample, so n = 0 reads one row back instead.
    return n == 0 ? TComb::ROW_MASK : TComb::ROWS - n;
}

} // namespace

void TComb::setSize(const int32_t offsets[COLUMNS]) {
    std::memcpy(offset, offsets, sizeof(offset));
}

void TComb::update(const float input[COLUMNS]) {
    row = (row + 1) & ROW_MASK;
    float* w = ring[row];
    // The four lanes of a tuning side by side, each in the laws' order.
    const __m128i rows = _mm_set1_epi32(row), mask = _mm_set1_epi32(ROW_MASK);
    const __m128 damping = _mm_loadu_ps(damp), rest = _mm_loadu_ps(damp2), feedback = _mm_loadu_ps(roomSize);
    __m128 sums = _mm_setzero_ps();
    for (int c = 0; c < COLUMNS; c += LANES) {
        const __m128i read = _mm_and_si128(
            _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(offset + c)), rows), mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(readIndex + c), read);
        // Reads come before this row's store, and offsets from combOffset never point at the row
        // itself, so the order of the columns does not matter.
        const __m128 out = _mm_setr_ps(ring[readIndex[c]][c], ring[readIndex[c + 1]][c + 1],
                                       ring[readIndex[c + 2]][c + 2], ring[readIndex[c + 3]][c + 3]);
        // The two weights add up to 1, so damping does not raise the loop gain and the feedback
        // alone decides how long a comb rings.
        const __m128 kept = _mm_add_ps(_mm_mul_ps(_mm_load_ps(store + c), damping), _mm_mul_ps(out, rest));
        _mm_store_ps(store + c, kept);
        _mm_store_ps(w + c, _mm_add_ps(_mm_mul_ps(kept, feedback), _mm_loadu_ps(input + c)));
        sums = _mm_add_ps(sums, out);
    }
    _mm_storeu_ps(sum, sums);
}

void TComb::filter(float out[LANES]) {
    for (int l = 0; l < LANES; ++l) {
        const float* k = filterCoef[l];
        // state1 is updated first because state2 and the output use its new value. With the
        // coefficients of setFilter, state1 is the lane sum itself and state2 its low-passed copy;
        // the difference is the high-passed signal.
        filterState1[l] = k[0] * sum[l] + k[1] * filterState1[l];
        filterState2[l] = k[2] * filterState2[l] + k[3] * filterState1[l];
        out[l] = filterState1[l] - filterState2[l];
    }
}

void TComb::clear() {
    std::memset(ring, 0, sizeof(ring));
    std::memset(store, 0, sizeof(store));
}

TBasicReverb::TBasicReverb() {
    create();
}

void TBasicReverb::create() {
    // The rate is set directly because setSampleRate would return early for an unchanged 44.1 kHz,
    // and init would not run. The room and damping values match setRoomSize(0.5) and setDamp(0.5).
    sampleRate = 44100.0f;
    roomSize = 0.9099097f;
    damp = 0.275f;
    update();
    init();
    std::memset(tapLine, 0, sizeof(tapLine));
}

void TBasicReverb::init() {
    for (int t = 0; t < REVERB_TUNINGS; ++t)
        combMultA[t] = combMultB[t] = 1.0f;
    int32_t offsets[TComb::COLUMNS];
    for (int t = 0; t < REVERB_TUNINGS; ++t)
        for (int l = 0; l < TComb::LANES; ++l) {
            const float tuning = float(laneIsSpread(l) ? COMB_TUNING_SPREAD[t] : COMB_TUNING[t]);
            offsets[t * TComb::LANES + l] = combOffset(tuning * sampleRate / 44100.0f + 0.5f);
        }
    comb.setSize(offsets);
    for (int l = 0; l < TComb::LANES; ++l)
        comb.filterState1[l] = comb.filterState2[l] = 0.0f;

    // Counts two rings per record; at 44.1 kHz the sizes add up to 3218, which makes 6436 cells.
    size_t cells = 0;
    for (int r = 0; r < 8; ++r) {
        const float tuning = float(ALLPASS_TUNING[r & 3] + (r >= 4 ? ALLPASS_SPREAD : 0));
        const float n = tuning * sampleRate / 44100.0f + 0.5f;
        // At least one sample, so the ring index always has a cell to wrap onto.
        allpass[r].size = n >= float(ALLPASS_MAX) ? ALLPASS_MAX : std::max<int32_t>(1, int32_t(n));
        allpass[r].pos[0] = allpass[r].pos[1] = 0;
        allpass[r].feedback = 0.5f;
        cells += 2 * size_t(allpass[r].size);
    }
    // Each ring as long as its own size at this rate.
    if (cells != allpassCells) {
        // Sizes never shrink as the rate rises, so an equal total means equal sizes and the old
        // buffer still fits. A new buffer invalidates the ring pointers, which are dealt out again
        // below.
        allpassBuffer = std::make_unique<float[]>(cells);
        allpassCells = cells;
    }
    float* next = allpassBuffer.get();
    for (Allpass& ap : allpass)
        for (float*& ring : ap.ring) {
            ring = next;
            next += ap.size;
        }
    mute();
}

void TBasicReverb::setSampleRate(float rate) {
    // NaN fails the first test too. A real change runs init, which puts multipliers and comb
    // lengths back to size 1, so setMod and then setSize must follow; setFilter also depends on
    // the rate.
    if (!(rate >= 1.0f) || std::fabs(rate - sampleRate) < 0.0001f) return;
    sampleRate = rate;
    init();
}

void TBasicReverb::mute() {
    comb.clear();
    std::memset(allpassBuffer.get(), 0, sizeof(float) * allpassCells);
    std::memset(tapLine, 0, sizeof(tapLine));
    tapPos = 0;
}

void TBasicReverb::update() {
    for (int l = 0; l < TComb::LANES; ++l) {
        comb.damp[l] = damp;
        comb.damp2[l] = 1.0f - damp;
        comb.roomSize[l] = roomSize;
    }
}

void TBasicReverb::setRoomSize(float v) {
    // Goes from 0.65 at 0 to 0.98 at 1; staying below 1 makes every comb die away.
    roomSize = 0.65f + 0.249579f * std::log10(20.0f * clamp01(v) + 1.0f);
    update();
}

void TBasicReverb::setDamp(float v) {
    damp = 0.55f * clamp01(v);
    update();
}

void TBasicReverb::setFilter(float, float v) {
    // At 44.1 kHz, v = 0.5 gives 640 Hz and a = 0.029, while v = 1 is capped at a = 0.6. Low
    // settings, up to about v = 0.35, fall under 0.01 and switch the high-pass off.
    float a = 2.0f * std::min(0.3f, 20.0f * std::exp2(10.0f * clamp01(v)) / sampleRate);
    if (a < 0.01f) a = 0.0f;
    for (int l = 0; l < TComb::LANES; ++l) {
        float* k = comb.filterCoef[l];
        k[0] = 1.0f;
        k[1] = 0.0f;
        k[2] = 1.0f - a;
        k[3] = a;
        // Without the high-pass a held state would leave a constant offset on the output.
        if (a == 0.0f) comb.filterState2[l] = 0.0f;
    }
}

void TBasicReverb::setSize(float s1, float s2) {
    int32_t offsets[TComb::COLUMNS];
    for (int t = 0; t < REVERB_TUNINGS; ++t)
        for (int l = 0; l < TComb::LANES; ++l) {
            const bool size1 = laneIsSize1(l);
            const float s = size1 ? s1 : s2;
            const float mult = size1 ? combMultA[t] : combMultB[t];
            const float tuning = float(laneIsSpread(l) ? COMB_TUNING_SPREAD[t] : COMB_TUNING[t]);
            offsets[t * TComb::LANES + l] = combOffset(s * sampleRate / 44100.0f * tuning * mult + 0.5f);
        }
    comb.setSize(offsets);
}

void TBasicReverb::setMod(float a, float b, float c, float d) {
    for (int t = 0; t < REVERB_TUNINGS; ++t) {
        combMultA[t] = (t & 1) ? b : a;
        combMultB[t] = (t & 1) ? d : c;
    }
}

void TBasicReverb::setWiden(int d0, int d1, int d2, int d3) {
    const int d[4] = {d0, d1, d2, d3};
    // A distance d below TAP_MASK is read d + 1 samples back: d = 100 at position 5000 reads cell
    // 4899.
    for (int k = 0; k < 4; ++k)
        tapOffset[k] = TAP_MASK - std::clamp(d[k], 0, TAP_MASK);
}

void TBasicReverb::process(float inL, float inR, float& o1, float& o2, float& o3, float& o4) {
    tapPos = (tapPos + 1) & TAP_MASK;
    tapLine[0][tapPos] = inL;
    tapLine[1][tapPos] = inR;
    float tap[4];
    for (int k = 0; k < 4; ++k)
        tap[k] = tapLine[k & 1][(tapPos + tapOffset[k]) & TAP_MASK];

    // Even tunings take the dry input of the lane's side, odd ones its tap (lane 2 and 0 the other way).
    float input[TComb::COLUMNS];
    for (int t = 0; t < REVERB_TUNINGS; ++t) {
        const bool even = (t & 1) == 0;
        float* in = input + t * TComb::LANES;
        in[3] = even ? inL : tap[0];
        in[2] = even ? tap[1] : inR;
        in[1] = even ? inL : tap[2];
        in[0] = even ? tap[3] : inR;
    }
    comb.update(input);
    float lane[TComb::LANES];
    comb.filter(lane);

    // Lanes 3 and 1 run through the first and second rings of records 0-3, lanes 2 and 0 through those of
    // 4-7.
    auto diffuse = [this](float x, int first, int ringIndex) {
        for (int r = first; r < first + 4; ++r) {
            Allpass& ap = allpass[r];
            int32_t& i = ap.pos[ringIndex];
            if (++i >= ap.size) i = 0;
            float* buf = ap.ring[ringIndex];
            const float b = buf[i];
            // Each stage returns the delayed value minus its input. The tiny constant makes a ring
            // with silent input settle near 2e-8 instead of decaying into slow denormal numbers.
            buf[i] = ap.feedback * b + x + 1e-8f;
            x = b - x;
        }
        return x;
    };
    o1 = diffuse(lane[3], 0, 0) * OUTPUT_GAIN;
    o2 = diffuse(lane[2], 4, 0) * OUTPUT_GAIN;
    o3 = diffuse(lane[1], 0, 1) * OUTPUT_GAIN;
    o4 = diffuse(lane[0], 4, 1) * OUTPUT_GAIN;
}
