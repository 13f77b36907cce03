// The band-pass bank and band follower kernels in SSE2, AVX2 and AVX-512: the steps of uBankKernelSteps.h
// compiled once per set, over that set's operations.
#include "engine/dsp/uBankKernel.h"

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"

namespace {

constexpr float SATURATION = 0.001f;

// Registers of bands that run side by side: enough independent recursions to cover the latency of one,
// few enough to keep their states in registers.
constexpr int GROUPS = 8;

// Always inlined: the operations are single instructions of the set they are compiled for.
#define KERNEL_OP [[gnu::always_inline]] static

namespace sse2 {

// One band per register.
struct TOps {
    using TReg = __m128;
    using TMask = __m128;
    KERNEL_OP TReg load(const float* p) { return _mm_load_ps(p); }
    KERNEL_OP void store(float* p, TReg x) { _mm_store_ps(p, x); }
    KERNEL_OP TReg loadu(const float* p) { return _mm_loadu_ps(p); }
    KERNEL_OP void storeu(float* p, TReg x) { _mm_storeu_ps(p, x); }
    KERNEL_OP TReg set1(float x) { return _mm_set1_ps(x); }
    KERNEL_OP TReg lanes(const float* x) { return _mm_loadu_ps(x); }

    // One band's sums: the rows of its four lanes for the four samples, `row` floats apart, transposed
    // into each lane's samples side by side.
    KERNEL_OP void storeBandSums(const float* y, int row, float* out) {
        __m128 r0 = _mm_load_ps(y), r1 = _mm_load_ps(y + row), r2 = _mm_load_ps(y + 2 * row),
               r3 = _mm_load_ps(y + 3 * row);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(out, r0);
        _mm_storeu_ps(out + 4, r1);
        _mm_storeu_ps(out + 8, r2);
        _mm_storeu_ps(out + 12, r3);
    }
    KERNEL_OP void storeSums(const float* y, float* first, float* out) {
        _mm_store_ps(first, _mm_load_ps(y));
        storeBandSums(y, 4, out);
    }

    KERNEL_OP TReg magnitude(TReg x) { return _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }
    KERNEL_OP TMask greater(TReg a, TReg b) { return _mm_cmpgt_ps(a, b); }
    KERNEL_OP TMask notBelow(TReg a, TReg b) { return _mm_cmpge_ps(a, b); }
    KERNEL_OP TMask andNot(TMask m, TMask n) { return _mm_andnot_ps(m, n); }
    KERNEL_OP TReg select(TMask m, TReg a, TReg b) {
        return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
    }
    // Lanes 2 and 3 of four bands, then one vector per lane.
    KERNEL_OP void sides(const float* b, TReg* side) {
        const __m128 t0 = _mm_shuffle_ps(_mm_load_ps(b), _mm_load_ps(b + 4), _MM_SHUFFLE(3, 2, 3, 2));
        const __m128 t1 = _mm_shuffle_ps(_mm_load_ps(b + 8), _mm_load_ps(b + 12), _MM_SHUFFLE(3, 2, 3, 2));
        side[0] = _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1));
        side[1] = _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0));
    }
};

#include "engine/dsp/uBankKernelSteps.h"

void bank(int bands, int length, TBankState& s, const float* q, const float* x1, const float* x2, float* out,
          float* out0) {
    bankFrom(0, bands, length, s, q, x1, x2, out, out0);
}

void followers(int bands, const float* first, float* envelope, float* hold, const TFollowerSettings& f) {
    followersFrom(bands, first, envelope, hold, f);
}

} // namespace sse2

#pragma GCC push_options
#pragma GCC target("avx2")

namespace avx2 {

// Two bands per register.
struct TOps {
    using TReg = __m256;
    using TMask = __m256;
    KERNEL_OP TReg load(const float* p) { return _mm256_load_ps(p); }
    KERNEL_OP void store(float* p, TReg x) { _mm256_store_ps(p, x); }
    KERNEL_OP TReg loadu(const float* p) { return _mm256_loadu_ps(p); }
    KERNEL_OP void storeu(float* p, TReg x) { _mm256_storeu_ps(p, x); }
    KERNEL_OP TReg set1(float x) { return _mm256_set1_ps(x); }
    KERNEL_OP TReg lanes(const float* x) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x)); }

    // Each half holds one band: transposed within the halves, lane rows of the four samples.
    KERNEL_OP void storeSums(const float* y, float* first, float* out) {
        _mm256_store_ps(first, _mm256_load_ps(y));
        const __m256 r0 = _mm256_load_ps(y), r1 = _mm256_load_ps(y + 8), r2 = _mm256_load_ps(y + 16),
                     r3 = _mm256_load_ps(y + 24);
        const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
        const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
        const __m256 lane0 = _mm256_shuffle_ps(t0, t1, 0x44), lane1 = _mm256_shuffle_ps(t0, t1, 0xEE);
        const __m256 lane2 = _mm256_shuffle_ps(t2, t3, 0x44), lane3 = _mm256_shuffle_ps(t2, t3, 0xEE);
        _mm256_storeu_ps(out, _mm256_permute2f128_ps(lane0, lane1, 0x20));
        _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(lane2, lane3, 0x20));
        _mm256_storeu_ps(out + 16, _mm256_permute2f128_ps(lane0, lane1, 0x31));
        _mm256_storeu_ps(out + 24, _mm256_permute2f128_ps(lane2, lane3, 0x31));
    }

    KERNEL_OP TReg magnitude(TReg x) {
        return _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
    }
    KERNEL_OP TMask greater(TReg a, TReg b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
    KERNEL_OP TMask notBelow(TReg a, TReg b) { return _mm256_cmp_ps(a, b, _CMP_GE_OS); }
    KERNEL_OP TMask andNot(TMask m, TMask n) { return _mm256_andnot_ps(m, n); }
    KERNEL_OP TReg select(TMask m, TReg a, TReg b) { return _mm256_blendv_ps(b, a, m); }
    // Lanes 2 and 3 of eight bands, then one vector per lane in band order (from the halves' interleave).
    KERNEL_OP void sides(const float* b, TReg* side) {
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        const __m256 t0 =
            _mm256_shuffle_ps(_mm256_loadu_ps(b), _mm256_loadu_ps(b + 8), _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 t1 =
            _mm256_shuffle_ps(_mm256_loadu_ps(b + 16), _mm256_loadu_ps(b + 24), _MM_SHUFFLE(3, 2, 3, 2));
        side[0] = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)), order);
        side[1] = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)), order);
    }
};

#include "engine/dsp/uBankKernelSteps.h"

void bank(int bands, int length, TBankState& s, const float* q, const float* x1, const float* x2, float* out,
          float* out0) {
    bankFrom(0, bands, length, s, q, x1, x2, out, out0);
}

// The last four bands four wide; the sides' arrays from band i on.
void followers(int bands, const float* first, float* envelope, float* hold, const TFollowerSettings& f) {
    const int i = followersFrom(bands, first, envelope, hold, f);
    if (i < bands) sse2::followers(bands - i, first + i * BANK_LANES, envelope + i, hold + i, f);
}

} // namespace avx2

#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,avx2")

namespace avx512 {

// Four bands per register, four lanes in each quarter.
struct TOps {
    using TReg = __m512;
    using TMask = __mmask16;
    KERNEL_OP TReg load(const float* p) { return _mm512_load_ps(p); }
    KERNEL_OP void store(float* p, TReg x) { _mm512_store_ps(p, x); }
    KERNEL_OP TReg loadu(const float* p) { return _mm512_loadu_ps(p); }
    KERNEL_OP void storeu(float* p, TReg x) { _mm512_storeu_ps(p, x); }
    KERNEL_OP TReg set1(float x) { return _mm512_set1_ps(x); }
    // The zero-masked form: the plain one reads an undefined source, which GCC 12 warns of.
    KERNEL_OP TReg lanes(const float* x) { return _mm512_maskz_broadcast_f32x4(0xFFFF, _mm_loadu_ps(x)); }

    // Each quarter holds one band: its lanes' rows of the four samples.
    KERNEL_OP void storeSums(const float* y, float* first, float* out) {
        _mm512_storeu_ps(first, _mm512_load_ps(y));
        for (int b = 0; b < 4; ++b)
            sse2::TOps::storeBandSums(y + 4 * b, 16, out + 4 * b * BANK_RUN);
    }

    KERNEL_OP TReg magnitude(TReg x) {
        return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(0x7FFFFFFF)));
    }
    KERNEL_OP TMask greater(TReg a, TReg b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OS); }
    KERNEL_OP TMask notBelow(TReg a, TReg b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OS); }
    KERNEL_OP TMask andNot(TMask m, TMask n) { return __mmask16(~m & n); }
    KERNEL_OP TReg select(TMask m, TReg a, TReg b) { return _mm512_mask_blend_ps(m, b, a); }
    // Lane 3 of eight bands, then lane 2 of the same, from two registers of four bands each; then the
    // sides of all sixteen.
    KERNEL_OP void sides(const float* b, TReg* side) {
        const __m512i pick = _mm512_setr_epi32(3, 7, 11, 15, 19, 23, 27, 31, 2, 6, 10, 14, 18, 22, 26, 30);
        const __m512i lower = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
        const __m512i upper = _mm512_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
        const __m512 r0 = _mm512_permutex2var_ps(_mm512_loadu_ps(b), pick, _mm512_loadu_ps(b + 16));
        const __m512 r1 = _mm512_permutex2var_ps(_mm512_loadu_ps(b + 32), pick, _mm512_loadu_ps(b + 48));
        side[0] = _mm512_permutex2var_ps(r0, lower, r1);
        side[1] = _mm512_permutex2var_ps(r0, upper, r1);
    }
};

#include "engine/dsp/uBankKernelSteps.h"

// The last four bands in AVX2's two pairs.
void bank(int bands, int length, TBankState& s, const float* q, const float* x1, const float* x2, float* out,
          float* out0) {
    const int b = bankFrom(0, bands, length, s, q, x1, x2, out, out0);
    if (b < bands) avx2::bankFrom(b, bands, length, s, q, x1, x2, out, out0);
}

void followers(int bands, const float* first, float* envelope, float* hold, const TFollowerSettings& f) {
    const int i = followersFrom(bands, first, envelope, hold, f);
    if (i < bands) avx2::followers(bands - i, first + i * BANK_LANES, envelope + i, hold + i, f);
}

} // namespace avx512

#pragma GCC pop_options

#undef KERNEL_OP

} // namespace

TFollowerKernelFunction followerKernelFunction(TInstructionSet set) {
    return kernelFor(set, sse2::followers, avx2::followers, avx512::followers);
}

TBankKernelFunction bankKernelFunction(TInstructionSet set) {
    return kernelFor(set, sse2::bank, avx2::bank, avx512::bank);
}
