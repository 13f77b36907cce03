// Building the read-only tables: sine, filter coefficients, band-limited waves by FFT, note ranges.
#include "engine/uPluginTables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

// Returns the smallest count whose power of two reaches n: 4096 gives 12, 5 gives 3, and 1 or less
// gives 0. The stop at 30 keeps the shift inside a signed int.
int numberOfBitsNeeded(int n) {
    int bits = 0;
    while (bits < 30 && (1 << bits) < n)
        ++bits;
    return bits;
}

// Moves the lowest bit of index into the low end of the result on each pass, so index 3 with 4
// bits (0011) becomes 12 (1100).
int reverseBits(int index, int bits) {
    int reversed = 0;
    for (int i = 0; i < bits; ++i) {
        reversed = (reversed << 1) | (index & 1);
        index >>= 1;
    }
    return reversed;
}

void fourierTransform(FourierWorkArrays& work, double angle, int n) {
    // Only powers of two that fit the work arrays.
    if (n < 2 || n > FFT_MAX_SIZE || (n & (n - 1)) != 0) return;
    const int bits = numberOfBitsNeeded(n);
    // The inputs are scattered in bit-reversed order (for n = 8, input 1 lands at 4), which lets
    // the passes below work in place on the outputs and leaves the inputs unchanged.
    for (int i = 0; i < n; ++i) {
        const int j = reverseBits(i, bits);
        work.outputReal[j] = work.inputReal[i];
        work.outputImaginary[j] = work.inputImaginary[i];
    }
    float* re = work.outputReal;
    float* im = work.outputImaginary;
    int half = 1;
    // Each pass joins neighbouring transforms of length half into one of length block, so 4096
    // points take 12 passes.
    for (int block = 2; block <= n; block <<= 1) {
        const double x = angle / block;
        const double s = std::sin(0.5 * x);
        // This equals 1 - cos(x), but the half-angle form keeps its precision when x is small and
        // cos(x) is close to 1.
        const double alpha = 2.0 * s * s;
        const double beta = std::sin(x);
        for (int start = 0; start < n; start += block) {
            double wr = 1.0;
            double wi = 0.0;
            for (int j = start; j < start + half; ++j) {
                const int k = j + half;
                const double tr = wr * re[k] - wi * im[k];
                const double ti = wr * im[k] + wi * re[k];
                // Entry k is written first because both results need the old value of entry j.
                re[k] = static_cast<float>(re[j] - tr);
                im[k] = static_cast<float>(im[j] - ti);
                re[j] = static_cast<float>(re[j] + tr);
                im[j] = static_cast<float>(im[j] + ti);
                // w <- w - (alpha w - i beta w), a rotation by x without calling sin and cos
                const double dr = alpha * wr + beta * wi;
                const double di = alpha * wi - beta * wr;
                // Both differences come from the old wr and wi, so neither may be applied before
                // the other is computed.
                wr -= dr;
                wi -= di;
            }
        }
        half = block;
    }
}

void fft(FourierWorkArrays& work, int n) {
    fourierTransform(work, 2.0 * std::numbers::pi, n);
}

void ifft(FourierWorkArrays& work, int n) {
    // Repeats the size check because a rejected transform leaves the outputs untouched, and the
    // scaling below would then alter old values or, for a large n, run past the arrays.
    if (n < 2 || n > FFT_MAX_SIZE || (n & (n - 1)) != 0) return;
    fourierTransform(work, -2.0 * std::numbers::pi, n);
    const float scale = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        work.outputReal[i] /= scale;
        work.outputImaginary[i] /= scale;
    }
}

void buildSineTables(std::span<float, SINE_TABLE_SIZE> sineTable,
                     std::span<float, SINE_TABLE_SIZE> unipolarSineTable) {
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (int i = 0; i < SINE_TABLE_SIZE; ++i) {
        // Entry 16384 is the quarter cycle, value 1. The last entry lies one step before the full
        // cycle, with no repeated first sample at the end.
        const float s = std::sin(twoPi * static_cast<float>(i) / static_cast<float>(SINE_TABLE_SIZE));
        sineTable[i] = s;
        unipolarSineTable[i] = 0.5f * s + 0.5f;
    }
}

void buildSvfCoefficientTable(std::span<float, SVF_COEFFICIENT_TABLE_SIZE> svfCoefficientTable) {
    // The sine spans half a cycle and peaks at 2 at index 131072. The tiny addend keeps entry 0
    // above zero and is lost to float rounding in the others.
    for (int i = 0; i < SVF_COEFFICIENT_TABLE_SIZE; ++i)
        svfCoefficientTable[i] =
            static_cast<float>(2.0 * std::sin(std::numbers::pi * i / SVF_COEFFICIENT_TABLE_SIZE) + 1e-15);
}

void buildBandLimitedWave(std::span<float, WAVE_TABLE_SIZE> wave, int partials, const float* amplitudes,
                          const float* phases, FourierWorkArrays& work) {
    // Each family stores partials 1..2047.
    const int n = std::clamp(partials, 0, SQUARE_PARTIAL_OFFSET - 1);
    // The work arrays are reused between waves: after a wave of 141 partials, one of 118 would
    // otherwise keep bins 119 to 141.
    std::fill_n(work.inputReal, WAVE_TABLE_SIZE, 0.0f);
    std::fill_n(work.inputImaginary, WAVE_TABLE_SIZE, 0.0f);
    for (int k = 1; k <= n; ++k) {
        const double a = amplitudes[k];
        // A stored phase of 0.5 means angle zero. The saw's first partial, 0.24988, becomes about
        // minus a quarter cycle, a negative sine, so the wave rises like the naive ramp.
        const double phi = 2.0 * std::numbers::pi * (static_cast<double>(phases[k]) - 0.5);
        work.inputReal[k] = static_cast<float>(a * std::cos(phi));
        work.inputImaginary[k] = static_cast<float>(a * std::sin(phi));
    }
    ifft(work, WAVE_TABLE_SIZE);

    // Starting at zero gives lo <= 0 <= hi, so the span below equals hi - lo. It is 0 for a silent
    // wave, which then yields zeros instead of a division by zero.
    float lo = 0.0f;
    float hi = 0.0f;
    for (int j = 0; j < WAVE_TABLE_SIZE; ++j) {
        lo = std::min(lo, work.outputReal[j]);
        hi = std::max(hi, work.outputReal[j]);
    }
    const float span = std::fabs(lo) + std::fabs(hi);
    for (int j = 0; j < WAVE_TABLE_SIZE; ++j)
        wave[j] = span > 0.0f ? 2.0f * (work.outputReal[j] - lo) / span - 1.0f : 0.0f;
}

void buildWaveTables(WaveTableSet& squareWaves, WaveTableSet& sawWaves, FourierWorkArrays& work) {
    for (int j = 0; j < WAVE_TABLE_SIZE; ++j) {
        // The ramp runs from -1 to just under 1. Both naive waves start their cycle low, as the
        // band-limited ones do.
        sawWaves[0][j] = 2.0f * static_cast<float>(j) / WAVE_TABLE_SIZE - 1.0f;
        squareWaves[0][j] = j < WAVE_TABLE_SIZE / 2 ? -1.0f : 1.0f;
    }
    for (int r = 1; r < WAVE_RANGE_COUNT; ++r)
        buildBandLimitedWave(sawWaves[r], WAVE_PARTIAL_COUNTS[r], adda_wave.data(), addp_wave.data(), work);
    // The shifted pointers make index k read entry 2048 + k; the clamp to 2047 partials keeps that
    // within the 4096 entries.
    for (int r = 1; r < WAVE_RANGE_COUNT; ++r)
        buildBandLimitedWave(squareWaves[r], WAVE_PARTIAL_COUNTS[r], adda_wave.data() + SQUARE_PARTIAL_OFFSET,
                             addp_wave.data() + SQUARE_PARTIAL_OFFSET, work);
}

void buildModulationTables(std::span<int32_t, MOD_TABLE_DESTINATION_COUNT> destinationKind,
                           std::span<int32_t, MOD_TABLE_TAG_COUNT> destinationForTag,
                           std::span<float, MOD_TABLE_DESTINATION_COUNT> globalDestinationBase,
                           std::span<float, MOD_TABLE_DESTINATION_COUNT> voiceDestinationBase,
                           std::span<uint8_t, MOD_TABLE_SOURCE_COUNT> sourceFlags) {
    std::copy(DESTINATION_KIND.begin(), DESTINATION_KIND.end(), destinationKind.begin());
    std::copy(DESTINATION_FOR_TAG.begin(), DESTINATION_FOR_TAG.end(), destinationForTag.begin());
    // Global and voice bases start from the same neutral values but fill separate arrays.
    std::copy(MOD_DESTINATION_BASE.begin(), MOD_DESTINATION_BASE.end(), globalDestinationBase.begin());
    std::copy(MOD_DESTINATION_BASE.begin(), MOD_DESTINATION_BASE.end(), voiceDestinationBase.begin());
    std::copy(MOD_SOURCE_FLAGS.begin(), MOD_SOURCE_FLAGS.end(), sourceFlags.begin());
}

void buildNoteRanges(std::span<int32_t, WAVE_RANGE_COUNT> partialCounts,
                     std::span<int32_t, 128> noteToRange) {
    std::copy(std::begin(WAVE_PARTIAL_COUNTS), std::end(WAVE_PARTIAL_COUNTS), partialCounts.begin());
    // The two tables are used in turn: note 100 maps to range 14, whose count is 14 partials.
    std::copy(NOTE_TO_RANGE.begin(), NOTE_TO_RANGE.end(), noteToRange.begin());
}

const TEngineTables& engineTables() {
    static const TEngineTables* const tables = [] {
        // Static storage keeps these tables, over 2 MB, off the stack and valid after the lambda
        // returns.
        static TEngineTables built;
        const auto work = std::make_unique<FourierWorkArrays>();
        buildSineTables(built.sineTable, built.unipolarSineTable);
        buildSvfCoefficientTable(built.svfCoefficientTable);
        buildWaveTables(built.squareWaves, built.sawWaves, *work);
        // Must follow the wave building. One unsuitable sample in either family clears the flag;
        // signbit is needed because -0 compares equal to 0.
        built.wavesPlain = true;
        for (const WaveTableSet* set : {&built.squareWaves, &built.sawWaves})
            for (const auto& wave : *set)
                for (float x : wave)
                    if (!std::isfinite(x) || (x == 0.0f && std::signbit(x))) built.wavesPlain = false;
        return &built;
    }();
    return *tables;
}
