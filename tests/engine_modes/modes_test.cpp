// The seven vocoder modes heard through processReplacing: carriers, mixes, additive sines and the
// per-voice tuned filters.
#include <cmath>
#include <limits>

#include "modes_fixture.h"

namespace {

using namespace modes;

constexpr double AUDIBLE = 1e-3; // RMS of an audible output (-60 dB)
constexpr float SILENT = 1e-5f;

// A rich side-chain carrier: the first 30 harmonics of 130.8 Hz.
Signal harmonicCarrier(int frames) {
    Signal s(size_t(frames), 0.0f);
    for (size_t i = 0; i < s.size(); ++i)
        for (int k = 1; k <= 30; ++k)
            s[i] += float(0.3 / k * std::sin(2.0 * sa::PI * 130.8 * k * double(i) / RATE));
    return s;
}

// Modulator: half a second of silence, a one-second vowel, then 1.5 s of silence (the narrow low bands
// ring for a while).
Signal vowelBurst(const double (&formants)[3]) {
    Signal s(size_t(3 * SECOND), 0.0f);
    const Signal v = vowel(SECOND, 110.0, formants);
    std::copy(v.begin(), v.end(), s.begin() + SECOND / 2);
    return s;
}

struct ModeCase {
    int mode;
    bool soundsWithoutNotes;
};

class EveryMode : public ModesTest, public ::testing::WithParamInterface<ModeCase> {
  protected:
    void setUpMode() {
        setMode(GetParam().mode);
        fx->setParameter(21, 0.5f); // "Vocoder/Additive Mix": both halves in mode 2
        settle();
    }
    Stereo vocode(const double (&formants)[3]) {
        const Signal m = vowelBurst(formants);
        return run(m, harmonicCarrier(int(m.size())));
    }
};

TEST_P(EveryMode, AHeldChordVocodesAVowelAndSilenceGivesSilence) {
    const ModeCase c = GetParam();
    setUpMode();
    holdChord({48, 55, 60, 64});
    const Stereo out = vocode(VOWEL_A);
    for (const Signal* channel : {&out.left, &out.right}) {
        const double level = sa::rms(*channel, SECOND / 2 + SECOND / 8, SECOND * 3 / 2);
        EXPECT_LT(sa::peakAbs(*channel, 0, SECOND / 2), 1e-9f) << "mode " << c.mode << ": silence in";
        EXPECT_GT(level, AUDIBLE) << "mode " << c.mode;
        EXPECT_LT(sa::rms(*channel, SECOND * 11 / 4), 1e-3 * level)
            << "mode " << c.mode << ": after the vowel";
        EXPECT_LT(sa::peakAbs(*channel), 0.999f) << "mode " << c.mode << ": no clipping";
    }

    build();
    SetUp();
    setUpMode();
    const Stereo alone = vocode(VOWEL_A);
    const double aloneLevel = sa::rms(alone.left, SECOND / 2 + SECOND / 8, SECOND * 3 / 2);
    if (c.soundsWithoutNotes)
        EXPECT_GT(aloneLevel, AUDIBLE) << "mode " << c.mode << " needs no notes";
    else
        EXPECT_LT(aloneLevel, 1e-6) << "mode " << c.mode << " is silent without notes";
}

// In the filter-bank modes the output takes the vowel's spectral shape: "a" is strong near 800 Hz and
// weak near 300 Hz, "i" the other way round.
class BankMode : public EveryMode {};

TEST_P(BankMode, TheOutputCarriesTheVowelsFormants) {
    const ModeCase c = GetParam();
    auto formantBalance = [&](const double(&formants)[3]) {
        build();
        SetUp();
        setUpMode();
        holdChord({48, 55, 60, 64});
        const Stereo out = vocode(formants);
        const size_t from = SECOND / 2 + SECOND / 8, to = SECOND * 3 / 2;
        return sa::bandEnergy(out.left, 800.0, RATE, 4.0, from, to) /
               sa::bandEnergy(out.left, 300.0, RATE, 4.0, from, to);
    };
    const double a = formantBalance(VOWEL_A);
    const double i = formantBalance(VOWEL_I);
    EXPECT_GT(a, 4.0 * i) << "mode " << c.mode << ": a " << a << " i " << i;
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         ::testing::Values(ModeCase{0, false}, ModeCase{1, true}, ModeCase{2, false},
                                           ModeCase{3, true}, ModeCase{4, false}, ModeCase{5, false},
                                           ModeCase{6, true}));
// The tuned modes filter at the notes, not at the bands.
INSTANTIATE_TEST_SUITE_P(Modes, BankMode,
                         ::testing::Values(ModeCase{0, false}, ModeCase{1, true}, ModeCase{2, false},
                                           ModeCase{3, true}, ModeCase{6, true}));

// "Vocoder": a held A4 sounds at 440 Hz.
TEST_F(ModesTest, VocoderPlaysAHeldNoteAtItsPitch) {
    setMode(0);
    settle();
    fx->noteDown(69, 100);
    const Stereo out = run(sa::whiteNoise(SECOND, 0.2));
    const size_t from = SECOND / 4;
    const double at = sa::tonePower(out.left, 440.0, RATE, from);
    EXPECT_GT(at, 1e-7);
    for (double other : {415.3, 466.2, 220.0})
        EXPECT_GT(at, 20.0 * sa::tonePower(out.left, other, RATE, from)) << other << " Hz";
}

// "Additive": one sine on each band's frequency, without notes; with keyboard control the sines wait for
// a note.
TEST_F(ModesTest, AdditivePlacesSinesOnTheBandsAndFollowsTheKeyboardSwitch) {
    setMode(1);
    fx->setParameter(TAG_VOCODER_BANDS, option(0, 9.99f)); // 4 bands
    fx->setParameter(6, 0.5f);
    fx->setParameter(7, 0.25f); // bands at 160, 403, 1016 and 2560 Hz
    settle();
    const Signal noise = sa::whiteNoise(SECOND, 0.2);
    Stereo out = run(noise);
    const size_t from = SECOND / 4;
    const double band = sa::tonePower(out.left, 640.0 * std::exp2(-2.0 / 3.0), RATE, from);
    EXPECT_GT(band, 1e-7);
    EXPECT_GT(band, 100.0 * sa::tonePower(out.left, 500.0, RATE, from)) << "a sine, not a band of noise";

    fx->setOn(TAG_ADDITIVE_KEYBOARD);
    settle();
    out = run(noise);
    EXPECT_LT(sa::peakAbs(out.left, SECOND / 8), SILENT) << "keyboard control: silent until a note plays";
    fx->noteDown(57, 100);
    out = run(noise);
    EXPECT_GT(sa::rms(out.left, from), AUDIBLE);
}

// "Vocoder+Additive": at mix 0 exactly the vocoder, at 1 only the additive half, at 0.5 both in full.
TEST_F(ModesTest, VocoderAdditiveCrossfadesBetweenItsHalves) {
    const Signal m = vowel(SECOND, 110.0, VOWEL_A);
    auto render = [&](int mode, float mix) {
        build();
        SetUp();
        setMode(mode);
        fx->setParameter(21, mix);
        settle();
        holdChord({48, 55, 60});
        return run(m).left;
    };
    const Signal vocoder = render(0, 0.0f);
    const Signal atZero = render(2, 0.0f);
    const Signal atOne = render(2, 1.0f);
    const double level = sa::rms(vocoder, SECOND / 4);
    ASSERT_GT(level, AUDIBLE);
    double difference = 0.0;
    for (size_t i = 0; i < vocoder.size(); ++i)
        difference = std::fmax(difference, std::fabs(atZero[i] - vocoder[i]));
    EXPECT_LT(difference, 1e-4 * level) << "mix 0 is the vocoder alone";
    EXPECT_GT(sa::rms(atOne, SECOND / 4), AUDIBLE);
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = SECOND / 4; i < vocoder.size(); ++i) {
        xy += double(atOne[i]) * vocoder[i];
        xx += double(atOne[i]) * atOne[i];
        yy += double(vocoder[i]) * vocoder[i];
    }
    EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.3) << "mix 1 has no vocoder half";

    const Signal atHalf = render(2, 0.5f);
    difference = 0.0;
    for (size_t i = 0; i < vocoder.size(); ++i)
        difference = std::fmax(difference, std::fabs(atHalf[i] - (atZero[i] + atOne[i])));
    EXPECT_LT(difference, 1e-3 * level) << "mix 0.5 passes both halves at full level";
}

// "Vocoder Input Carrier": the side chain is the carrier, and source 46 follows it.
TEST_F(ModesTest, InputCarrierTakesItsCarrierFromTheSideChain) {
    setMode(6);
    settle();
    holdChord({48, 55, 60});
    const Signal m = vowel(SECOND, 110.0, VOWEL_A);
    Stereo out = run(m, Signal(m.size(), 0.0f));
    EXPECT_LT(sa::peakAbs(out.left), SILENT) << "held notes are no carrier here";

    const Signal tone = sa::sine(SECOND, 1000.0, RATE, 0.3);
    out = run(m, tone);
    const size_t from = SECOND / 4;
    const double at = sa::tonePower(out.left, 1000.0, RATE, from);
    EXPECT_GT(at, 1e-7);
    EXPECT_GT(at, 100.0 * sa::tonePower(out.left, 1300.0, RATE, from));
    EXPECT_FLOAT_EQ(float(fx->modSourceValues[46]), tone.back()) << "source 46 is the carrier";
}

// "Noise": the carrier is noise, so a steady tone in the modulator comes out as a band of noise.
TEST_F(ModesTest, NoiseModeVocodesANoiseCarrier) {
    setMode(3);
    settle();
    const Stereo out = run(sa::sine(SECOND, 1000.0, RATE, 0.3));
    const size_t from = SECOND / 4;
    EXPECT_GT(sa::rms(out.left, from), AUDIBLE);
    EXPECT_GT(sa::bandEnergy(out.left, 1050.0, RATE, 30.0, from),
              0.01 * sa::bandEnergy(out.left, 1000.0, RATE, 30.0, from))
        << "energy beside the tone: noise, not the tone itself";
    EXPECT_NE(float(fx->modSourceValues[46]), 0.0f) << "source 46 carries the noise";
}

// "Tuned Noise" and "Tuned Comb": each held key filters at its own pitch (its band-pass sits two octaves
// above the note with the shifts centred), so the output moves with the notes.
TEST_F(ModesTest, TunedModesFollowTheHeldNotes) {
    for (int mode : {4, 5}) {
        auto energies = [&](int note) {
            build();
            SetUp();
            setMode(mode);
            settle();
            fx->noteDown(note, 100);
            const Stereo out = run(sa::whiteNoise(SECOND, 0.2));
            const size_t from = SECOND / 4;
            EXPECT_GT(sa::rms(out.left, from), AUDIBLE) << "mode " << mode << " note " << note;
            return std::pair{sa::bandEnergy(out.left, 440.0, RATE, 8.0, from),
                             sa::bandEnergy(out.left, 880.0, RATE, 8.0, from)};
        };
        const auto [low440, low880] = energies(45);   // A2: filters at 440 Hz
        const auto [high440, high880] = energies(57); // A3: filters at 880 Hz
        EXPECT_GT(low440, 4.0 * low880) << "mode " << mode;
        EXPECT_GT(high880, 4.0 * high440) << "mode " << mode;
    }
}

// A comb delay computed below 513/256 samples (a very high note and shift) is raised to 514.
TEST_F(ModesTest, VeryHighCombNoteTakesTheShortestDelay) {
    setMode(5);
    fx->setParameter(22, 1.0f); // comb shift +3 octaves
    settle();
    fx->noteDown(127, 100);
    const Stereo out = run(sa::whiteNoise(2048, 0.2));
    EXPECT_EQ(fx->combDelay[0], 514);
    EXPECT_TRUE(std::isfinite(sa::rms(out.left)));
}

// Pitch modulation far beyond the knob range keeps phases, delays and table indices in range.
TEST_F(ModesTest, ExtremePitchModulationStaysBounded) {
    for (int mode : {1, 2, 4, 5}) {
        for (float amount : {1.0f, 0.0f}) {
            build();
            SetUp();
            setMode(mode);
            fx->setOn(TAG_ADDITIVE_KEYBOARD);
            for (int k = 0; k < 10; ++k) { // ten slots from "Offset" to "Oscillator Semi"
                fx->setParameter(320 + k, (51 + 0.1f) / 99.99f);
                fx->setParameter(330 + k, (35 + 0.1f) / 199.99f);
                fx->setParameter(113 + k, amount);
            }
            settle();
            holdChord({60, 64});
            const Stereo out = run(sa::whiteNoise(4096, 0.2));
            for (float v : out.left)
                ASSERT_TRUE(std::isfinite(v)) << "mode " << mode << " amount " << amount;
            for (int j = 0; j < 2; ++j) {
                EXPECT_GE(fx->combDelay[j], 513);
                EXPECT_LE(fx->combDelay[j], 2097150);
            }
        }
    }
}

} // namespace
