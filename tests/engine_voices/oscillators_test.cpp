// The oscillators: pitch, chord intervals, symmetry, band limits, and the white and pink noise sequences.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

#include "signal_analysis.h"
#include "voice_fixture.h"

namespace sa = signal_analysis;

namespace {

// Checks sound generation at two levels: through the plugin, by playing notes and measuring the
// captured carrier, and directly on the oscillator and additive kernels with prepared input. Pitch
// and spectrum checks throw away a first capture so that they measure a settled note. The noise
// sequences hang on one static seed, APlugin::RandSeed, which moves on with each draw, so it is
// set just before the draws being compared. The kernel checks compare bits and allow no tolerance,
// so a change to a kernel must keep the rounding as well as the values.
class Oscillators : public VoiceTest {};

constexpr double SUB_RATE = 88200.0; // the carrier runs two sub-samples per output sample

// Frequency from the positive-going zero crossings, interpolated between samples.
double zeroCrossingFrequency(const std::vector<float>& s, double rate) {
    // Crossing times are never negative, so -1 marks that none has been found yet.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            // The straight line between the two samples gives the fraction: -0.2 followed by 0.6
            // crosses at -0.2 / -0.8 = 0.25 after the first. The divisor cannot be 0, since the
            // first sample is below zero and the second is not.
            const double t = double(i - 1) + double(s[i - 1]) / double(s[i - 1] - s[i]);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods. Fewer than two give no period, and the result is 0
    // instead of a division by zero.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

TEST_F(Oscillators, AHeldNoteSoundsAtItsPitch) {
    struct Case {
        int note;
        int semitoneOption; // tag 36: int(v x 72) - 36 semitones
        double hz;
    };
    // The option shifts by its distance from 36, so note 69 with 48 sounds 12 semitones up at 880
    // Hz and with 24 an octave down at 220 Hz.
    for (const Case& c :
         {Case{69, 36, 440.0}, Case{57, 36, 220.0}, Case{81, 36, 880.0}, Case{60, 36, 261.6256},
          Case{69, 48, 880.0}, Case{69, 24, 220.0}, Case{100, 36, 2637.0205}}) {
        SCOPED_TRACE(c.note);
        build();
        // The added half aims at the middle of a step, so rounding cannot drop the truncated value
        // to the one below: 48.5 / 72 x 72 truncates to 48.
        fx->setParameter(36, (float(c.semitoneOption) + 0.5f) / 72.0f);
        fx->noteDown(c.note, 100);
        // The result is dropped: 2205 output samples, 50 ms, take the note past its start.
        captureCarrier(2205);
        const std::vector<float> carrier = captureCarrier(22050);
        // The tolerance is relative, about 0.09 Hz at 440 Hz.
        EXPECT_NEAR(zeroCrossingFrequency(carrier, SUB_RATE), c.hz, c.hz * 2e-4);
        // Zero crossings say nothing about level, so this makes sure that the measured carrier is
        // really audible.
        EXPECT_GT(sa::peakAbs(carrier), 0.1f);
    }
}

TEST_F(Oscillators, ChordModesAddTheirIntervals) {
    setChordMode(1); // + Oct
    applyModes();
    // A symmetric square has odd harmonics only. The root at 220 Hz therefore adds nothing at 440
    // Hz, and what is found there belongs to the octave.
    fx->setParameter(35, 1.0f); // square: the octave's fundamental is plain in the mix
    fx->noteDown(57, 100);
    captureCarrier(2205);
    // 8820 output samples are 17640 carrier values, or 0.2 s. That holds 44 whole cycles of 220 Hz
    // and 88 of 440 Hz, so neither correlation leaks into the other.
    const std::vector<float> carrier = captureCarrier(8820);
    // Correlate with the two fundamentals: both present.
    for (const double hz : {220.0, 440.0}) {
        double re = 0, im = 0, energy = 0;
        for (size_t i = 0; i < carrier.size(); ++i) {
            const double ph = 2.0 * std::numbers::pi * hz * double(i) / SUB_RATE;
            re += carrier[i] * std::cos(ph);
            im += carrier[i] * std::sin(ph);
            energy += double(carrier[i]) * carrier[i];
        }
        // The part of the total energy that lies at hz, scaled so that a pure sine at that
        // frequency gives 1. Summing cosine and sine parts makes it independent of phase.
        const double share = 2.0 * (re * re + im * im) / (double(carrier.size()) * energy);
        EXPECT_GT(share, 0.2) << hz << " Hz";
    }
}

// The symmetry comes from the last allocated voice only: another voice's symmetry modulation is ignored.
TEST_F(Oscillators, SymmetryFollowsOnlyTheCurrentVoice) {
    route(0, 6, 38, 1.0f); // "Note" -> oscillator symmetry
    // Two notes far apart make the modulation by note differ clearly. The low one comes last and
    // is the one that must count.
    fx->noteDown(120, 100);
    fx->noteDown(24, 100);
    captureCarrier(64);
    const int c = current();
    // Notes were started in two slots, 0 and 1, so the other voice is whichever of them is not
    // current.
    const int other = c == 0 ? 1 : 0;
    const float own = fx->voiceModDestinationValues[c][38] + 0.5f;
    const float foreign = fx->voiceModDestinationValues[other][38] + 0.5f;
    ASSERT_GT(foreign - own, 0.3f) << "the two voices are modulated apart";
    // The value is capped at 1 and then mapped from 0..1 to 0.001..0.999, so the point stays off
    // both ends of the cycle: 0.5 stays 0.5 and 1 becomes 0.999.
    EXPECT_NEAR(fx->oscSymmetry.point, std::min(own, 1.0f) * 0.998f + 0.001f, 1e-6f);
}

TEST_F(Oscillators, SilentWithoutNotesOrWithEverySourceSwitchedOff) {
    // Silence is exactly 1e-15 in each carrier value and not 0, so the comparison is exact.
    for (float x : captureCarrier(256))
        EXPECT_EQ(x, 1e-15f);
    fx->setOff(33);
    // 38 is a parameter tag here, the noise switch. It is unrelated to modulation destination 38,
    // the oscillator symmetry.
    fx->setOff(38);
    fx->setOff(42);
    applyModes();
    // The note is held with all three sources off, which shows that the switches silence it and
    // not the lack of a voice.
    fx->noteDown(69, 127);
    for (float x : captureCarrier(1024))
        EXPECT_EQ(x, 1e-15f);
    fx->setOn(38); // noise alone
    applyModes();
    EXPECT_GT(sa::peakAbs(captureCarrier(1024)), 0.01f);
}

TEST_F(Oscillators, HighNotesAreBandLimited) {
    constexpr int N = 4096;
    auto work = std::make_unique<FourierWorkArrays>();
    for (const int note : {96, 108, 120, 127}) {
        SCOPED_TRACE(note);
        build();
        fx->noteDown(note, 100);
        captureCarrier(2205);
        // Each output sample yields two carrier values, so N / 2 samples fill the N inputs of the
        // transform.
        const std::vector<float> carrier = captureCarrier(N / 2);
        const double f0 = 440.0 * std::exp2((note - 69) / 12.0);
        for (int i = 0; i < N; ++i) {
            // The Hann window fades both ends to zero. Without it, the cut edges would spread each
            // partial over many bins and be counted as inharmonic.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / N);
            work->inputReal[i] = float(carrier[size_t(i)] * hann);
            work->inputImaginary[i] = 0.0f;
        }
        fft(*work, N);
        double harmonic = 0.0, other = 0.0;
        // Bin 0 is the constant part, and for real input the upper half only mirrors the lower
        // one.
        for (int k = 1; k < N / 2; ++k) {
            const double power = double(work->outputReal[k]) * work->outputReal[k] +
                                 double(work->outputImaginary[k]) * work->outputImaginary[k];
            const double hz = k * SUB_RATE / N;
            if (hz < 0.5 * f0) continue; // the window's spread of any offset
            // Power within four bins of a multiple of f0 counts as harmonic, the rest as other. A
            // bin is 88200 / 4096 = 21.5 Hz wide, so the margin is about 86 Hz, which leaves room
            // for the window's main lobe.
            const double nearest = std::round(hz / f0) * f0;
            (nearest > 0.0 && std::fabs(hz - nearest) < 4.0 * SUB_RATE / N ? harmonic : other) += power;
        }
        EXPECT_LT(other / harmonic, 1e-3)
            << "partials beyond the sub-sample Nyquist fold back as inharmonic tones";
    }
}

// --- Noise
// --------------------------------------------------------------------------------------------------------

TEST_F(Oscillators, WhiteNoiseSequenceFromSeedOne) {
    // Each draw multiplies the seed by 16807, reads the product as a signed 32-bit number and
    // scales it to -1..1. The first is 16807 x 4.656613e-10 = 7.826e-6. The fifth product exceeds
    // the signed range and so comes out negative.
    constexpr float EXPECTED[] = {7.826369e-06f, 0.13154562f, 0.88714993f, 0.32849786f, -0.93663722f};
    APlugin::RandSeed = 1;
    for (float e : EXPECTED)
        EXPECT_FLOAT_EQ(APlugin::whiteNoise(), e);
    // The stored seed is the last product plus one, not the product itself.
    EXPECT_EQ(uint32_t(APlugin::RandSeed), 2283554168u);

    // The audio loop draws one value a sample for source 49, 50 gets it unipolar.
    APlugin::RandSeed = 1;
    // The same five values must come back one per rendered sample. Any further draw inside the
    // loop would shift the sequence.
    for (float e : EXPECTED) {
        renderSilence(1);
        EXPECT_FLOAT_EQ(float(fx->modSourceValues[49]), e);
        EXPECT_FLOAT_EQ(float(fx->modSourceValues[50]), 0.5f * e + 0.5f);
    }
}

TEST_F(Oscillators, NoteStartReseedsTheVoiceNoise) {
    // The raw products, before one is added for the next seed: 1 x 16807 = 16807, then 16808 x
    // 16807 = 282492056.
    constexpr uint32_t SEEDS[] = {16807u, 282492056u, 1905139919u, 705443760u, 2283554167u};
    APlugin::RandSeed = 1;
    fx->noteDown(60, 100);
    // Both generators are compared with the same five products, so one draw fills the same row in
    // each.
    for (int g : {0, 1}) {
        EXPECT_EQ(uint32_t(fx->pinkNoise[g].counter), 0u);
        EXPECT_EQ(float(fx->pinkNoise[g].sum), 0.0f);
        for (int k = 0; k < 5; ++k)
            EXPECT_FLOAT_EQ(float(fx->pinkNoise[g].rows[k]),
                            (float(int32_t(SEEDS[k])) * 4.656613e-10f + 1.0f) * 0.5f);
    }
    const TRelaxed<float>* s = fx->voiceModSourceValues[0];
    EXPECT_FLOAT_EQ(float(s[6]), 60.0f / 127.99f);
    // The pitch in octaves from note 57: (60 - 57) / 12 = 0.25.
    EXPECT_FLOAT_EQ(float(s[7]), 0.25f);
    // The odd sources are bipolar and the even ones unipolar, hence the lower limit chosen by k %
    // 2.
    for (int k : {9, 10, 11, 12}) {
        EXPECT_GE(float(s[k]), k % 2 ? -1.0f : 0.0f);
        EXPECT_LE(float(s[k]), 1.0f);
    }
    // Sources 9 and 10 carry one random value in two scalings, not two separate draws.
    EXPECT_FLOAT_EQ(float(s[9]), 2.0f * s[10] - 1.0f);
}

TEST_F(Oscillators, PinkNoiseReplacesRowsByCounter) {
    struct Case {
        uint32_t count; // the generator's call number
        int rows;       // rows replaced, from the first; 8 = full redraw
    };
    // For counts that 16 does not divide, the number of rows equals the trailing zero bits: 12 is
    // binary 1100 and replaces 2. Multiples of 16 do not follow this, as 16, 48 and 80 have four
    // such bits each but replace 6, 4 and 6 rows. Keep these entries as a record of the sequence
    // and do not recompute them.
    const Case cases[] = {{1, 0},   {2, 1},   {3, 0},   {4, 2},   {6, 1},   {8, 3},  {12, 2},
                          {16, 6},  {24, 3},  {32, 5},  {48, 4},  {64, 7},  {80, 6}, {96, 5},
                          {128, 7}, {144, 6}, {192, 7}, {256, 8}, {512, 8}, {258, 1}};
    auto& g = fx->pinkNoise[66];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The call raises the counter before using it, so it starts one below the wanted count.
        g.counter = c.count - 1;
        // Fresh rows lie between 0 and 0.25, so -5 cannot be mistaken for one.
        for (int r = 0; r < APlugin::PINK_ROWS; ++r)
            g.rows[r] = -5.0f; // marks rows not replaced
        g.sum = 3.0f;
        APlugin::RandSeed = 12345;
        const float out = fx->doPinkNoise(66);

        // Replay the draws: rows take them in order 1, 2, 3, ...
        uint32_t seed = 12345;
        // A separate copy of the generator. Unsigned arithmetic wraps modulo 2^32, and the last
        // factor brings each draw to 0..0.25.
        const auto draw = [&seed] {
            const uint32_t x = seed * 16807u;
            seed = x + 1u;
            return (float(int32_t(x)) * 4.656613e-10f + 1.0f) * 0.5f * 0.25f;
        };
        const int replaced = c.rows == 8 ? 7 : c.rows;
        // A full redraw builds the sum anew from 0, while a partial one corrects the stored sum,
        // here 3.
        float sum = c.rows == 8 ? 0.0f : 3.0f;
        for (int r = 0; r < APlugin::PINK_ROWS; ++r) {
            if (r < replaced) {
                const float fresh = draw();
                EXPECT_FLOAT_EQ(float(g.rows[r]), fresh) << "row " << r + 1;
                // A partial update takes the old row out and puts the new one in. As the old row
                // is -5, that adds fresh + 5, so count 2 ends at 3 + 5 + fresh.
                sum += c.rows == 8 ? fresh : fresh + 5.0f;
            } else {
                EXPECT_EQ(float(g.rows[r]), -5.0f) << "row " << r + 1;
            }
        }
        if (c.rows == 8) sum += draw(); // one further draw, not kept as a row
        // Equal seeds prove that the number of draws matches, which equal rows alone would not
        // show.
        EXPECT_EQ(uint32_t(APlugin::RandSeed), seed) << "one draw per replaced row";
        EXPECT_NEAR(float(g.sum), sum, 1e-5f);
        // Seven rows and the extra draw of at most 0.25 each sum to 0..2, and subtracting 1
        // centres the output on zero.
        EXPECT_NEAR(out, sum - 1.0f, 1e-5f);
        EXPECT_EQ(uint32_t(g.counter), c.count);
    }
    // Indexes 68 and -1 have no generator and must return 0.
    EXPECT_EQ(fx->doPinkNoise(68), 0.0f);
    EXPECT_EQ(fx->doPinkNoise(-1), 0.0f);
}

TEST_F(Oscillators, PinkNoiseStaysInRange) {
    // Enough calls to pass many full redraws. The sum is otherwise updated in place, so any drift
    // would show as a value out of range.
    for (int i = 0; i < 20000; ++i) {
        const float p = fx->doPinkNoise(64);
        ASSERT_GE(p, -1.0f);
        ASSERT_LT(p, 1.0f);
    }
}

// A wave family weighted by exactly 0 is left out of the sum, and the other family sounds alone: the tables
// allow it, and every instruction set's kernel renders the same bits with it as with both families.
TEST(OscillatorKernel, AFamilyOfWeightZeroLeavesTheSameBits) {
    const TEngineTables& tables = engineTables();
    // Leaving out a family is valid only for tables with this property, so the comparison does not
    // go on without it.
    ASSERT_TRUE(tables.wavesPlain);
    constexpr int VOICES = 6, PER_VOICE = 3, LANES = VOICES * PER_VOICE;
    constexpr int ROW = OSCILLATOR_SET + OSCILLATOR_SLACK;
    static float step[OSCILLATOR_RUN][ROW];
    static int32_t start[OSCILLATOR_RUN][ROW];
    float mix[OSCILLATOR_VOICES][OSCILLATOR_RUN] = {};
    // Voice v owns the lanes from firstLane[v] up to but not including firstLane[v + 1]. The extra
    // entry closes the last voice at 18.
    int firstLane[VOICES + 1];
    for (int v = 0; v <= VOICES; ++v)
        firstLane[v] = v * PER_VOICE;
    // 0 and 1 leave one of the two families with no weight, while 0.5 and 0.25 keep both in the
    // sum. Neighbouring voices mix these cases within one call.
    const float weights[VOICES] = {0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.25f};
    for (int s = 0; s < OSCILLATOR_RUN; ++s) {
        for (int o = 0; o < LANES; ++o) {
            // Each lane gets its own step, which also grows within the run, so lanes that were
            // swapped or a step held too long would change the output.
            step[s][o] = 0.003f * float(o + 1) + 0.01f * float(s);
            start[s][o] = (o % WAVE_RANGE_COUNT) * WAVE_TABLE_SIZE;
        }
        for (int v = 0; v < VOICES; ++v)
            mix[v][s] = weights[v];
    }
    for (TInstructionSet instructionSet : ALL_INSTRUCTION_SETS) {
        if (!instructionSetAvailable(instructionSet)) continue;
        const TOscillatorKernelFunction kernel = oscillatorKernelFunction(instructionSet);
        // One set of phases per variant. The kernel advances them, so both must start equal and
        // then run on separately over the 50 runs.
        float phase[2][ROW];
        for (int o = 0; o < LANES; ++o)
            phase[0][o] = phase[1][o] = 0.07f * float(o);
        int differing = 0;
        for (int run = 0; run < 50; ++run) { // through whole cycles of every lane
            float out[2][2][OSCILLATOR_VOICES][OSCILLATOR_RUN] = {};
            for (int plain = 0; plain < 2; ++plain) {
                const TOscillatorSet set{LANES,
                                         OSCILLATOR_RUN,
                                         phase[plain],
                                         step,
                                         start,
                                         tables.squareWaves[0],
                                         tables.sawWaves[0],
                                         VOICES,
                                         firstLane,
                                         mix,
                                         {0.3f, 1.0f / 0.3f, 1.0f / 0.7f},
                                         plain == 1};
                kernel(set, out[plain][0], out[plain][1]);
            }
            // Comparing memory also tells 0 from -0, which an ordinary float comparison would
            // accept as equal.
            if (std::memcmp(out[0], out[1], sizeof(out[0])) != 0) ++differing;
        }
        EXPECT_EQ(differing, 0) << "set " << int(instructionSet);
    }
}

// The additive kernel of every instruction set takes the same steps as the baseline's, bit for bit: band
// counts that fill the widest registers and those that leave narrower ones, steps that convert directly
// and those that wrap (negative increments, negative and huge factors, non-finite ones), factors that
// change within the run, and runs in which some, all or none of the samples sound.
TEST(AdditiveKernel, EverySetTakesTheSameStepsAsTheBaseline) {
    // One full sine cycle in 65536 entries, shared by the kernels of all instruction sets.
    std::vector<float> sine(1 << 16);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(std::sin(2.0 * std::numbers::pi * double(i) / double(sine.size())));
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool negativeIncrement;
        double factor[ADDITIVE_RUN];
    };
    const Case cases[] = {
        {"steady", false, {1.0, 1.0, 1.0, 1.0}},
        {"gliding", false, {0.5, 0.75, 1.25, 2.0}},
        {"negative increments", true, {1.0, 1.0, 1.0, 1.0}},
        {"negative factor", false, {-1.5, -1.5, -1.5, -1.5}},
        {"huge factor", false, {3.0e6, 1.0e12, 1.0, 7.0e9}},
        {"non-finite factor", false, {inf, std::nan(""), -inf, 1.0}},
    };
    constexpr int VOICES = 3, SETS = int(std::size(ALL_INSTRUCTION_SETS));
    const bool soundings[][ADDITIVE_RUN] = {
        {true, true, true, true}, {false, true, false, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        // 32 divides evenly by 16, 8 and 4. 28 leaves 12 after a block of 16, and 12 leaves 4
        // after a block of 8, so the narrower remainders are reached too.
        for (int bands : {12, 28, 32}) {
            for (const auto& sound : soundings) {
                // The phases are filled anew for each combination, with the same start for each
                // set, because the kernels advance them in place.
                int32_t increment[ADDITIVE_BANDS], phase[SETS][VOICES][ADDITIVE_BANDS];
                float weight[2][ADDITIVE_BANDS];
                for (int i = 0; i < ADDITIVE_BANDS; ++i) {
                    increment[i] = (c.negativeIncrement && i % 3 == 1 ? -1 : 1) * (40000 + 7919 * i);
                    // The weights repeat every 5 and 7 bands and include zeros, so the two sums
                    // differ and a band read from the wrong place shows.
                    weight[0][i] = 0.1f * float(i % 5);
                    weight[1][i] = 0.05f * float(i % 7);
                    for (auto& set : phase)
                        for (int v = 0; v < VOICES; ++v)
                            set[v][i] = int32_t(0x123457 * (i + 1) + 0x9E3779 * v) & 0xFFFFFF;
                }
                float sum[SETS][2][ADDITIVE_RUN][ADDITIVE_BANDS] = {};
                for (TInstructionSet set : ALL_INSTRUCTION_SETS) {
                    if (!instructionSetAvailable(set)) continue;
                    const int n = int(set);
                    TAdditiveVoice voices[VOICES];
                    for (int v = 0; v < VOICES; ++v) {
                        voices[v].phase = phase[n][v];
                        // Voice 0 lasts the whole run, voice 1 ends one sample early and voice 2
                        // two samples early.
                        voices[v].samples = ADDITIVE_RUN - v; // sub-voices that end within the run
                        for (int s = 0; s < ADDITIVE_RUN; ++s) {
                            // The voices run at 1, 1.25 and 1.5 times the factor, so their steps
                            // differ. Infinite and NaN factors stay non-finite under this scaling.
                            voices[v].factor[s] = c.factor[s] * (1.0 + 0.25 * v);
                            voices[v].amplitude[s] = 0.5f + 0.1f * float(s + v);
                        }
                    }
                    additiveKernelFunction(set)(bands, ADDITIVE_RUN, voices, VOICES, increment, sine.data(),
                                                sound, weight[0], weight[1], sum[n][0], sum[n][1]);
                }
                for (TInstructionSet set : ALL_INSTRUCTION_SETS) {
                    // Index 0 serves as the baseline in the comparisons below, so
                    // TInstructionSet::Sse2 must convert to 0. Sets that this processor lacks were
                    // not run and are skipped.
                    if (set == TInstructionSet::Sse2 || !instructionSetAvailable(set)) continue;
                    const int n = int(set);
                    // The arrays are compared in full, also past the band count. Those entries
                    // started equal, so a kernel that advances bands it was not given is found as
                    // well.
                    EXPECT_EQ(0, std::memcmp(phase[0], phase[n], sizeof(phase[0])))
                        << c.what << ", " << bands << " bands, phases of set " << n;
                    EXPECT_EQ(0, std::memcmp(sum[0], sum[n], sizeof(sum[0])))
                        << c.what << ", " << bands << " bands, sums of set " << n;
                }
            }
        }
    }
}

} // namespace
