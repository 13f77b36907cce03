// The read-only tables: sine, filter coefficients, band-limited waves, note ranges, FFT, modulation tables.
#include "engine/uPluginTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Independent reference spectrum: plain recursive radix-2 DFT, forward, unnormalised.
void referenceDft(std::vector<Complex>& a) {
    // The length must be a power of two: the split into n / 2 even and n / 2 odd entries would
    // silently drop the last element of an odd length.
    const size_t n = a.size();
    if (n < 2) return;
    std::vector<Complex> even(n / 2), odd(n / 2);
    for (size_t i = 0; i < n / 2; ++i) {
        even[i] = a[2 * i];
        odd[i] = a[2 * i + 1];
    }
    referenceDft(even);
    referenceDft(odd);
    for (size_t k = 0; k < n / 2; ++k) {
        // The product runs left to right from a double, so k / n is never an integer division: for
        // n = 4 and k = 1 the angle is -pi/2 and the factor is -i.
        const Complex t = std::polar(1.0, -2.0 * std::numbers::pi * k / n) * odd[k];
        // even and odd are copies, so a can be overwritten in place. One product t serves both
        // halves, because the factor changes sign n / 2 bins further on.
        a[k] = even[k] + t;
        a[k + n / 2] = even[k] - t;
    }
}

// Magnitudes of harmonics 0..2048 of one single-cycle table.
std::vector<double> harmonics(const float* wave) {
    std::vector<Complex> a(wave, wave + WAVE_TABLE_SIZE);
    referenceDft(a);
    // The extra slot holds harmonic 2048, the highest one a table of 4096 points can carry.
    std::vector<double> mag(WAVE_TABLE_SIZE / 2 + 1);
    // A cosine of amplitude A puts A * N / 2 into bin k and as much into its mirror N - k, so the
    // factor 2 / N gives back A. Bins 0 and N / 2 have no mirror and come out doubled; the callers
    // start at harmonic 1, and for the last bin the doubling just makes the upper limit stricter.
    for (size_t k = 0; k < mag.size(); ++k)
        mag[k] = std::abs(a[k]) * 2.0 / WAVE_TABLE_SIZE;
    return mag;
}

// work is the scratch space that buildWaveTables needs next to its two results. It sits in the
// same heap block to keep such large arrays off the stack.
struct Tables {
    float sine[SINE_TABLE_SIZE];
    float unipolar[SINE_TABLE_SIZE];
    float svf[SVF_COEFFICIENT_TABLE_SIZE];
    WaveTableSet square;
    WaveTableSet saw;
    FourierWorkArrays work;
};

// Built once for all table tests (about 4 MB, so on the heap).
const Tables& tables() {
    // The lambda runs on the first call to tables() and the static pointer keeps the block for the
    // rest of the program. Tests get a const reference, so none of them can change what a later
    // one reads.
    static const std::unique_ptr<Tables> t = [] {
        auto p = std::make_unique<Tables>();
        buildSineTables(p->sine, p->unipolar);
        buildSvfCoefficientTable(p->svf);
        buildWaveTables(p->square, p->saw, p->work);
        return p;
    }();
    return *t;
}

// Equal temperament around note 69 at 440 Hz. Dividing by 12.0 keeps the fraction: note 60 gives
// 440 * 2^(-0.75), about 261.6 Hz.
double midiHz(int note) {
    return 440.0 * std::exp2((note - 69) / 12.0);
}

} // namespace

// One period is 65536 entries, so 16384 is a quarter turn and 49152 three quarters. The
// comparisons there are exact: the peaks must be stored as 1 and -1, not as near values.
TEST(SineTable, ExtremesAndValues) {
    const Tables& t = tables();
    EXPECT_EQ(t.sine[0], 0.0f);
    EXPECT_EQ(t.sine[16384], 1.0f);
    EXPECT_EQ(t.sine[49152], -1.0f);
    EXPECT_EQ(t.unipolar[16384], 1.0f);
    EXPECT_EQ(t.unipolar[49152], 0.0f);
    EXPECT_EQ(t.unipolar[0], 0.5f);
    // The odd step shares no factor with 65536, so the probes spread over unrelated phases instead
    // of hitting the same few points of each quadrant.
    for (int i = 0; i < SINE_TABLE_SIZE; i += 97) {
        EXPECT_NEAR(t.sine[i], std::sin(2.0 * std::numbers::pi * i / 65536.0), 2e-6) << i;
        // Exact equality means the unipolar entry has to follow from the stored float sine, not
        // from a separately rounded one.
        EXPECT_EQ(t.unipolar[i], 0.5f * t.sine[i] + 0.5f);
    }
}

// The law is 2 sin(pi * i / 262144) + 1e-15. Index 131072 is the peak of 2, and index 65536 gives
// 2 sin(pi / 4), about 1.41421.
TEST(SvfCoefficientTable, LawAtBothEndsAndBetween) {
    const Tables& t = tables();
    // Here the sine is 0 and the tiny offset is all that remains, so entry 0 is above zero.
    EXPECT_EQ(t.svf[0], 1e-15f);
    EXPECT_EQ(t.svf[131072], static_cast<float>(2.0 * std::sin(std::numbers::pi / 2) + 1e-15));
    // half a sine: back near 0 at the top index
    EXPECT_FLOAT_EQ(t.svf[SVF_COEFFICIENT_TABLE_SIZE - 1],
                    static_cast<float>(2.0 * std::sin(std::numbers::pi / 262144)));
    // The expected value leaves out the 1e-15, which is far below the few units in the last place
    // that EXPECT_FLOAT_EQ allows at this size.
    EXPECT_FLOAT_EQ(t.svf[65536], static_cast<float>(2.0 * std::sin(std::numbers::pi / 4)));
    EXPECT_FLOAT_EQ(t.svf[1000], static_cast<float>(2.0 * std::sin(std::numbers::pi * 1000 / 262144)));
}

// Each array holds two blocks: the saw from index 0 and the square from 2048, with partial k at
// block start + k. Slot 0 of a block stands for no partial and is zero. Amplitudes follow 1/k cut
// to five places, so 1/7 = 0.142857 is stored as 0.14286.
TEST(PartialTables, StoredRoundedToFivePlaces) {
    EXPECT_EQ(adda_wave[0], 0.0f);
    EXPECT_EQ(adda_wave[2048], 0.0f);
    EXPECT_EQ(addp_wave[0], 0.0f);
    EXPECT_EQ(addp_wave[2048], 0.0f);
    EXPECT_EQ(adda_wave[1], 1.0f);
    EXPECT_EQ(adda_wave[3], 0.33333f);
    EXPECT_EQ(addp_wave[1], 0.24988f);
    EXPECT_EQ(adda_wave[7], 0.14286f);
    EXPECT_EQ(adda_wave[255], 0.00392f);
    // Partial 255 still has an amplitude and 256 has none. The longest sum, 141 partials in range
    // 1, ends well before that.
    EXPECT_EQ(adda_wave[256], 0.0f);
    EXPECT_EQ(adda_wave[2048 + 3], 0.33333f);
    EXPECT_EQ(addp_wave[2048 + 3], addp_wave[3]);
    EXPECT_EQ(adda_wave[2048 + 2], 0.0f); // even partials of the square are absent
    EXPECT_EQ(addp_wave[2048 + 2], 0.5f);
    EXPECT_EQ(addp_wave[255], 0.21887f);
    EXPECT_EQ(adda_wave[2048 + 256], 0.0f);
}

TEST(WaveTables, NaiveRangeZero) {
    const Tables& t = tables();
    EXPECT_EQ(t.saw[0][0], -1.0f);
    EXPECT_EQ(t.saw[0][2048], 0.0f);
    // The ramp is 2j / 4096 - 1, so its last sample is about 0.9995 and never reaches 1. That is
    // why the exact span test starts at range 1.
    EXPECT_EQ(t.saw[0][4095], 2.0f * 4095 / 4096 - 1.0f);
    EXPECT_EQ(t.square[0][2047], -1.0f);
    EXPECT_EQ(t.square[0][2048], 1.0f);
}

// Exact limits can be demanded because the scaling maps the lowest sample to -1 and the highest to
// 1, whatever the height of the partial sum.
TEST(WaveTables, EveryBandLimitedWaveSpansExactlyMinusOneToOne) {
    const Tables& t = tables();
    for (const WaveTableSet* family : {&t.square, &t.saw})
        for (int r = 1; r < WAVE_RANGE_COUNT; ++r) {
            const float* w = (*family)[r];
            EXPECT_EQ(*std::min_element(w, w + WAVE_TABLE_SIZE), -1.0f) << r;
            EXPECT_EQ(*std::max_element(w, w + WAVE_TABLE_SIZE), 1.0f) << r;
        }
}

TEST(WaveTables, NoEnergyAboveTheRangesPartialCount) {
    const Tables& t = tables();
    for (int r = 1; r < WAVE_RANGE_COUNT; ++r) {
        const int count = WAVE_PARTIAL_COUNTS[r];
        const auto saw = harmonics(t.saw[r]);
        const auto square = harmonics(t.square[r]);
        // ASSERT ends the test at the first stray harmonic; otherwise one bad table could report
        // some two thousand failures.
        for (int k = count + 1; k <= WAVE_TABLE_SIZE / 2; ++k) {
            ASSERT_LT(saw[k], 1e-5) << "saw range " << r << " harmonic " << k;
            ASSERT_LT(square[k], 1e-5) << "square range " << r << " harmonic " << k;
        }
        // The partials up to the count are there, with the 1/k law relative to the fundamental.
        for (int k = 1; k <= count; ++k) {
            // Each range is scaled by its own factor, so amplitudes are compared as ratios to
            // harmonic 1, where that factor cancels. The shift added by the scaling lands in
            // harmonic 0, which is not read.
            EXPECT_NEAR(saw[k] / saw[1], 1.0 / k, 2e-4) << r << " " << k;
            if (k % 2 == 1) {
                EXPECT_NEAR(square[k] / square[1], 1.0 / k, 2e-4) << r << " " << k;
            } else {
                EXPECT_LT(square[k], 1e-5) << r << " " << k;
            }
        }
    }
}

TEST(WaveTables, TopRangesAreBuiltFromTheirFewPartials) {
    const Tables& t = tables();
    // Range 22 keeps three partials: the saw has 1, 2 and 3, while the square has just 1 and 3,
    // its even one being zero.
    const auto saw = harmonics(t.saw[22]);
    const auto square = harmonics(t.square[22]);
    for (int k = 1; k <= 3; ++k)
        EXPECT_GT(saw[k], 0.1) << k;
    EXPECT_GT(square[1], 0.1);
    EXPECT_LT(square[2], 1e-5);
    EXPECT_GT(square[3], 0.1);
    EXPECT_LT(square[4], 1e-5);
    EXPECT_LT(saw[4], 1e-5);
}

TEST(WaveTables, MatchTheSumOfTheirStoredPartials) {
    // x[j] = sum a_k cos(2 pi j k / 4096 - phi_k), phi_k = 2 pi (phase_k - 0.5), then scaled by
    // 2 (x - lo) / (|lo| + |hi|) - 1 with lo and hi including 0.
    const Tables& t = tables();
    for (int family = 0; family < 2; ++family) {
        const int offset = family == 0 ? SQUARE_PARTIAL_OFFSET : 0;
        const WaveTableSet& set = family == 0 ? t.square : t.saw;
        // A sample of the ranges, since every sum costs partials times 4096 cosines: range 1 with
        // 141 partials already takes 577,536.
        for (int r : {1, 6, 15, 22}) {
            std::vector<double> x(WAVE_TABLE_SIZE, 0.0);
            for (int k = 1; k <= WAVE_PARTIAL_COUNTS[r]; ++k) {
                // Phases are stored as fractions of a turn. For saw partial 1, 0.24988 - 0.5 is
                // about a negative quarter turn, so the cosine becomes -sin: the wave dips after
                // its start and then climbs, as the naive saw does.
                const double phi = 2.0 * std::numbers::pi * (addp_wave[offset + k] - 0.5);
                for (int j = 0; j < WAVE_TABLE_SIZE; ++j)
                    x[j] += adda_wave[offset + k] * std::cos(2.0 * std::numbers::pi * j * k / 4096.0 - phi);
            }
            // Starting from 0 matters just for a sum that stays on one side of zero; then 0 itself
            // becomes one end of the scale.
            const double lo = std::min(0.0, *std::min_element(x.begin(), x.end()));
            const double hi = std::max(0.0, *std::max_element(x.begin(), x.end()));
            for (int j = 0; j < WAVE_TABLE_SIZE; ++j)
                ASSERT_NEAR(set[r][j], 2.0 * (x[j] - lo) / (std::fabs(lo) + std::fabs(hi)) - 1.0, 2e-5)
                    << family << " " << r << " " << j;
        }
    }
}

TEST(WaveTables, ShapesFollowTheirNaiveRange) {
    const Tables& t = tables();
    for (int r = 0; r < WAVE_RANGE_COUNT; ++r) {
        const float* sq = t.square[r];
        // Both comparisons are strict, so a sample of exactly 0 fails too: the sign changes at j =
        // 0 and j = 2048 must fall between samples.
        for (int j = 0; j < WAVE_TABLE_SIZE; ++j) {
            if (j < 2048)
                ASSERT_LT(sq[j], 0.0f) << r << " " << j;
            else
                ASSERT_GT(sq[j], 0.0f) << r << " " << j;
        }
        const float* saw = t.saw[r];
        // With few partials the extremes move inwards from the jump. Three partials have their
        // minimum an eighth of a turn in, near index 512, so a quarter of the table is allowed at
        // each end.
        const auto lowest = std::min_element(saw, saw + WAVE_TABLE_SIZE) - saw;
        const auto highest = std::max_element(saw, saw + WAVE_TABLE_SIZE) - saw;
        EXPECT_LT(lowest, WAVE_TABLE_SIZE / 4) << r;
        EXPECT_GT(highest, 3 * WAVE_TABLE_SIZE / 4) << r;
        EXPECT_LT(saw[1024], saw[2048]);
        EXPECT_LT(saw[2048], saw[3072]);
    }
}

TEST(NoteRanges, MapAtItsEdges) {
    // From note 60 on, a range covers three notes: (note - 60) / 3 + 1, so 62 gives 1 and 63 gives
    // 2. Note 126 would give 23 and is held at 22, which makes the last range five notes wide, 123
    // to 127.
    const struct {
        int note, range;
    } cases[] = {{0, 0},    {59, 0},   {60, 1},   {62, 1},   {63, 2},   {65, 2},  {66, 3},
                 {120, 21}, {122, 21}, {123, 22}, {125, 22}, {126, 22}, {127, 22}};
    for (const auto& c : cases)
        EXPECT_EQ(NOTE_TO_RANGE[c.note], c.range) << c.note;
    int32_t counts[WAVE_RANGE_COUNT];
    int32_t map[128];
    buildNoteRanges(counts, map);
    // The map built at run time must agree with the constant NOTE_TO_RANGE in all 128 entries.
    EXPECT_TRUE(std::equal(std::begin(map), std::end(map), NOTE_TO_RANGE.begin()));
    EXPECT_EQ(counts[1], 141);
    EXPECT_EQ(counts[22], 3);
}

TEST(NoteRanges, HighestPartialOfEveryRangeStaysBelowTheOscillatorNyquist) {
    // The oscillators run at twice the sample rate: at 44.1 kHz their Nyquist frequency is 44.1 kHz.
    for (int note = 60; note < 128; ++note) {
        const int r = NOTE_TO_RANGE[note];
        EXPECT_LT(midiHz(note) * WAVE_PARTIAL_COUNTS[r], 44100.0) << note;
    }
}

TEST(FourierTransform, ForwardAndInverseRoundTrip) {
    auto w = std::make_unique<FourierWorkArrays>();
    const int n = 64;
    for (int i = 0; i < n; ++i) {
        w->inputReal[i] = std::cos(2.0 * std::numbers::pi * 5 * i / n);
        w->inputImaginary[i] = 0.0f;
    }
    fft(*w, n); // angle +2pi: a cosine of 5 cycles lands in bins 5 and n - 5
    for (int k = 0; k < n; ++k) {
        // The cosine of amplitude 1 splits evenly over its two bins, 32 in each for n = 64.
        const double expected = (k == 5 || k == n - 5) ? n / 2.0 : 0.0;
        EXPECT_NEAR(w->outputReal[k], expected, 1e-4) << k;
        EXPECT_NEAR(w->outputImaginary[k], 0.0, 1e-4) << k;
    }
    // The transform reads the input arrays and writes the output arrays, so the spectrum has to be
    // copied back before the inverse. Getting the original cosine back also shows that ifft
    // divides by n.
    std::copy_n(w->outputReal, n, w->inputReal);
    std::copy_n(w->outputImaginary, n, w->inputImaginary);
    ifft(*w, n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(w->outputReal[i], std::cos(2.0 * std::numbers::pi * 5 * i / n), 1e-5) << i;
}

TEST(FourierTransform, NegativeAngleIsTheForwardTransformWithNegativeExponent) {
    auto w = std::make_unique<FourierWorkArrays>();
    const int n = 16;
    std::vector<Complex> ref(n);
    for (int i = 0; i < n; ++i) {
        // Unrelated real and imaginary parts give a spectrum without symmetry. A lone cosine, as
        // in the round trip, looks the same for either sign of the angle and could not show a
        // wrong one.
        w->inputReal[i] = static_cast<float>(std::sin(i * 1.3) + 0.1 * i);
        w->inputImaginary[i] = static_cast<float>(std::cos(i * 0.7));
        // The reference takes the values after rounding to float, so both transforms start from
        // identical input.
        ref[i] = Complex(w->inputReal[i], w->inputImaginary[i]);
    }
    referenceDft(ref);
    fourierTransform(*w, -2.0 * std::numbers::pi, n);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(w->outputReal[k], ref[k].real(), 1e-4) << k;
        EXPECT_NEAR(w->outputImaginary[k], ref[k].imag(), 1e-4) << k;
    }
}

TEST(FourierTransform, BitHelpersAndSizesItRefuses) {
    EXPECT_EQ(numberOfBitsNeeded(2), 1);
    EXPECT_EQ(numberOfBitsNeeded(4096), 12);
    // Bit 0 of a 12-bit index moves to bit 11, which is 2048; likewise 6 = 110 becomes 011 = 3.
    EXPECT_EQ(reverseBits(1, 12), 2048);
    EXPECT_EQ(reverseBits(0b0011, 4), 0b1100);
    EXPECT_EQ(reverseBits(6, 3), 3);

    auto w = std::make_unique<FourierWorkArrays>();
    std::fill_n(w->inputReal, FFT_MAX_SIZE, 1.0f);
    // 0 and 1 are too small, 3 and 100 are not powers of two, and 8192 is one but too large.
    for (int n : {0, 1, 3, 100, 8192}) {
        // 7 is a marker that a transform of the all-ones input would not leave in entry 0. Finding
        // it afterwards means that both calls returned without writing there.
        std::fill_n(w->outputReal, FFT_MAX_SIZE, 7.0f);
        fourierTransform(*w, 2.0 * std::numbers::pi, n);
        ifft(*w, n);
        EXPECT_EQ(w->outputReal[0], 7.0f) << n;
    }
}

TEST(ModulationTables, TagToDestinationRuns) {
    // The cases sit mostly at the edges of runs with a constant offset: tag 9 gives 11 and tag 14
    // gives 16, then tag 15 jumps to 23. A destination of -1 marks a tag that has none.
    const struct {
        int tag, destination;
    } cases[] = {{0, -1},    {1, 2},    {2, 3},    {3, -1},    {5, -1},    {6, 7},    {8, 9},    {9, 11},
                 {14, 16},   {15, 23},  {16, 24},  {17, 20},   {19, 22},   {20, -1},  {21, 19},  {22, 25},
                 {23, 26},   {24, -1},  {25, 27},  {26, 28},   {27, -1},   {28, 29},  {30, 31},  {31, -1},
                 {32, 32},   {33, -1},  {34, 33},  {36, 35},   {37, 37},   {38, -1},  {39, 39},  {41, 41},
                 {42, -1},   {43, 43},  {44, 47},  {47, 50},   {48, 52},   {51, 55},  {52, 58},  {53, 57},
                 {54, 61},   {55, 63},  {56, 62},  {57, 66},   {58, -1},   {59, -1},  {60, 83},  {65, 88},
                 {66, -1},   {67, 89},  {72, 94},  {73, -1},   {74, 95},   {79, 100}, {80, -1},  {81, 101},
                 {82, 102},  {83, -1},  {84, 105}, {87, 108},  {88, -1},   {89, 109}, {96, 116}, {97, 121},
                 {104, 128}, {105, -1}, {108, -1}, {109, 139}, {112, 142}, {113, -1}, {329, -1}, {330, 129},
                 {339, 138}, {340, -1}, {2047, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(DESTINATION_FOR_TAG[c.tag], c.destination) << c.tag;
}

TEST(ModulationTables, KindsBaseAndSourceFlags) {
    int32_t kind[MOD_TABLE_DESTINATION_COUNT];
    int32_t forTag[MOD_TABLE_TAG_COUNT];
    float globalBase[MOD_TABLE_DESTINATION_COUNT];
    float voiceBase[MOD_TABLE_DESTINATION_COUNT];
    uint8_t flags[MOD_TABLE_SOURCE_COUNT];
    buildModulationTables(kind, forTag, globalBase, voiceBase, flags);

    const int gains[] = {1, 2, 3, 31, 33, 39, 43, 67, 68, 69, 70, 139};
    const int pitches[] = {17, 18, 20, 23, 25, 35, 44};
    const int rates[] = {10, 46, 51, 57, 62, 85, 91, 98, 103, 115, 118};
    int expected[MOD_TABLE_DESTINATION_COUNT];
    // Kind 1 is the default, and the lists then overwrite their own entries with 2, 3 or 4. No
    // destination is in two lists; if one were, the later loop would win.
    std::fill(std::begin(expected), std::end(expected), 1);
    for (int d : gains)
        expected[d] = 2;
    for (int d : pitches)
        expected[d] = 3;
    for (int d : rates)
        expected[d] = 4;
    for (int d = 0; d < MOD_TABLE_DESTINATION_COUNT; ++d) {
        EXPECT_EQ(kind[d], expected[d]) << d;
        // Destinations of kind 2 start from 1 and the others from 0, in the global and the voice
        // table alike.
        EXPECT_EQ(globalBase[d], expected[d] == 2 ? 1.0f : 0.0f) << d;
        EXPECT_EQ(voiceBase[d], globalBase[d]) << d;
    }
    EXPECT_EQ(forTag[330], 129);
    for (int s = 0; s < MOD_TABLE_SOURCE_COUNT; ++s) {
        // Sources 32 to 48 are flagged except 36, which makes sixteen.
        const bool on = (s >= 32 && s <= 35) || (s >= 37 && s <= 48);
        EXPECT_EQ(flags[s], on ? 1 : 0) << s;
    }
    EXPECT_EQ(MOD_SOURCE_OFFSET, 51);
}
