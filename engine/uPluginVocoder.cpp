// The vocoder filter bank: band table, frequency laws, the four-lane band-pass filters and the
// band followers.
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"

namespace {

constexpr float LOWEST_BAND_FREQUENCY = 15.0f;
// This is the largest float below 2^18, so a frequency up to doubleRate gives a table index no
// higher than 262143 once truncated.
constexpr float COEFFICIENT_INDEX_SCALE = 262143.984375f;
constexpr double PHASE_RANGE = 16777216.0; // 2^24

// Damping q and width gain r = q^(1/4) of a band width; a negative (or NaN) width is the narrowest.
void widthDamping(float width, float& q, float& r) {
    // Width 0 gives d = 1, q = 0.005 and r of about 0.27; width 1 gives d = 0.75, q = 0.25375 and
    // r of about 0.71. The smaller r of a narrow band lowers its gain in updateBandCoefficients.
    // Since q never falls below about 0.005, the damping stays positive.
    const float d = width >= 0.0f ? 1.0f - 0.25f * (width < 1.0f ? width : 1.0f) : 1.0f;
    q = 1.0f - 0.995f * d;
    r = std::sqrt(std::sqrt(q));
}

// Frequency limited to the bank's range; NaN gives the lower edge.
float limitFrequency(float f, float upper) {
    return f >= LOWEST_BAND_FREQUENCY ? (f > upper ? upper : f) : LOWEST_BAND_FREQUENCY;
}

// A NaN fails both comparisons and counts as outside the range, so such a band is muted.
bool inBankRange(float f, float upper) {
    return f >= LOWEST_BAND_FREQUENCY && f <= upper;
}

// Phase step held as an int32: exact in range, else wrapped into the 24-bit phase (same pitch).
int32_t phaseStep(double step) {
    // Converting a double outside the int32 range is undefined in C++, so infinities and NaN
    // become 0 and other values are reduced before the cast.
    if (!std::isfinite(step)) return 0;
    if (step >= 0.0 && step < 2147483647.0) return int32_t(step);
    // fmod keeps the sign of the step, so a negative remainder is lifted by one full cycle: -1
    // becomes 16777215, and 3000000000 becomes 13655552.
    const double wrapped = std::fmod(step, PHASE_RANGE);
    return int32_t(wrapped < 0.0 ? wrapped + PHASE_RANGE : wrapped);
}

} // namespace

// Every 128 samples: resets on a change of mode, band count, Mono or lock; caches and the band table.
void APlugin::followModesAndBandTable() {
    // The coefficients are taken again when anything here that their laws read changed.
    struct TTable {
        float gain[NUM_BANDS_MAX], pan[NUM_BANDS_MAX], modulator[NUM_BANDS_MAX], carrier[NUM_BANDS_MAX];
        float position[NUM_BANDS_MAX], level;
        int32_t mode, bands;
        bool locked, tracked;
    };
    const auto table = [this]() {
        TTable t;
        // The snapshots are compared with memcmp, so the padding after the two bools has to be
        // zeroed along with the fields; otherwise stray bytes could look like a change.
        std::memset(&t, 0, sizeof t);
        std::memcpy(t.gain, bandGain, sizeof t.gain);
        std::memcpy(t.pan, bandPan, sizeof t.pan);
        std::memcpy(t.modulator, modulatorShift, sizeof t.modulator);
        std::memcpy(t.carrier, carrierShift, sizeof t.carrier);
        std::memcpy(t.position, bandPosition, sizeof t.position);
        t.level = bandLevel;
        t.mode = appliedVocoderMode;
        t.bands = vocoderBandCount;
        t.locked = lockedOn;
        t.tracked = trackedOn;
        return t;
    };
    // The snapshot is taken before a reset or the new settings overwrite the fields, since the
    // comparison at the end needs the values that the present coefficients were computed from.
    const TTable before = table();
    const int mode = getVocoderMode();
    const int bands = getNumberOfVocoderBands();
    const bool mono = getOnOff(TAG_MONO);
    // A program whose reset waits for the next slice takes its mode and band count as setProgram does.
    if ((mode != appliedVocoderMode || bands != vocoderBandCount) && !programHandOverPending()) {
        // The reset runs while vocoderBandCount still holds the old count. The neutral band values
        // it writes are replaced further down for the new count.
        initializeVocoderFilters();
        doAllVoicesOff();
        setOff(TAG_KEYBOARD_LATCH);
    } else if (mono != monoOn || getLockedVocoderBand() != lockedOn) {
        // A change of Mono or lock clears the filter and follower state but lets the voices sound
        // on.
        initializeVocoderFilters();
    }

    appliedVocoderMode = mode;
    vocoderBandCount = bands;
    // Bands are counted in rows of four, and the level falls with the square root of the rows: 16
    // bands make 4 rows and a bandLevel of 0.5. The count must be at least 4, or the divisions
    // here have a zero divisor or no rows.
    bandRows = bands / 4;
    inverseBandSpan = 1.0f / float(bands - 1);
    bandLevel = 1.0f / std::sqrt(float(bandRows));
    // Positions run evenly from -1 for the first band to 1 for the last; with 16 bands, band 5
    // lies at 10/15 - 1, about -0.33.
    for (int i = 0; i < bands; ++i)
        bandPosition[i] = 2.0f * float(i) * inverseBandSpan - 1.0f;
    monoOn = mono;
    lockedOn = getLockedVocoderBand();
    trackedOn = getAdditiveTracked();
    // This flag gates both runFilterBank and runBandFollowers; in other modes neither does any
    // work.
    bankOn = mode == modes::VOCODER || mode == modes::ADDITIVE || mode == modes::VOCODER_ADDITIVE ||
             mode == modes::NOISE || mode == modes::INPUT_CARRIER;

    for (int i = 0; i < bands; ++i) {
        bandGain[i] = bandGainLaw[i](currentValues[TAG_BAND_VOLUME + i], levelGain<TAG_BAND_VOLUME>);
        bandPan[i] = 2.0f * currentValues[TAG_BAND_PAN + i] - 1.0f;
        // The 0..1 parameter spans -36 to 36 semitones and is stored in octaves, ready to be added
        // to an exponent of 2: 0.5 gives no shift, 0.75 gives 18 semitones or 1.5 octaves.
        modulatorShift[i] = (72.0f * currentValues[TAG_BAND_MODULATOR_SHIFT + i] - 36.0f) / 12.0f;
        carrierShift[i] = (72.0f * currentValues[TAG_BAND_CARRIER_SHIFT + i] - 36.0f) / 12.0f;
    }
    const TTable after = table();
    if (std::memcmp(&before, &after, sizeof before) != 0) coefficientsStale = true;
}

// A vocoder mode, band count, play, portamento or chord mode set since the last 128-sample block takes
// effect before a note that follows it, so that block's reset (which stops every voice) cannot silence
// the note.
void APlugin::followModeChangeBeforeNote() {
    // followModesAndBandTable stores the mode and count it applied, so the next regular pass finds
    // them equal and does not stop the voices again.
    if (getVocoderMode() != appliedVocoderMode || getNumberOfVocoderBands() != vocoderBandCount) {
        followModesAndBandTable();
        followModeFlags();
    }
    if (getPlayMode() != cachedPlayMode || getPortamentoMode() != cachedPortamentoMode ||
        getChordMode() != cachedChordMode)
        followVoiceModes();
}

// Every 128 samples: membership of the 32 bands in the 4 groups.
void APlugin::followGroups() {
    bool changed = false;
    for (int g = 0; g < NUM_BAND_GROUPS; ++g)
        for (int i = 0; i < NUM_BANDS_MAX; ++i) {
            // Groups may overlap: a band can belong to several of them, and updateBandCoefficients
            // then combines their settings.
            const uint8_t member = getOnOff(GROUP_TAG_START[size_t(g)] + i) ? 1 : 0;
            changed |= member != groupMembership[g][i];
            groupMembership[g][i] = member;
        }
    if (changed) coefficientsStale = true;
}

// Runs at the 4-sample marks and leaves early in two stages: first when no flag is up and the six
// knobs are unchanged, then when the collected destinations are unchanged too. Otherwise it
// computes pan gains, filter coefficients, lane gains and, in the additive modes, phase steps for
// each active band.
void APlugin::updateBandCoefficients() {
    const auto D = [this](int d) { return float(modDestinationValues[d]); };

    // Everything else the laws read changes only in the 128-sample follow-up, which marks them stale; the
    // destinations change only by the global matrix, which says when it wrote one of them.
    TCoefficientInputs in;
    constexpr int TAGS[] = {TAG_MODULATOR_CENTER, TAG_MODULATOR_SPREAD, TAG_MODULATOR_WIDTH,
                            TAG_CARRIER_CENTER,   TAG_CARRIER_SPREAD,   TAG_CARRIER_WIDTH};
    for (int k = 0; k < 6; ++k)
        in.tags[k] = currentValues[TAGS[k]];
    // The comparison is by bits, so an unchanged NaN counts as equal and cannot force a
    // recomputation on each call.
    if (!coefficientsStale && !bankDestinationsMoved &&
        std::memcmp(in.tags, coefficientInputs.tags, sizeof in.tags) == 0)
        return;
    bankDestinationsMoved = false;
    // Both counts come from differences of destination indices, so each range must stay contiguous
    // and in the order the loops below copy. The assertion catches a change in the total, not a
    // swap within a range.
    constexpr int BANK_DESTINATIONS = D_ADDITIVE_SHIFT - D_MODULATOR_CENTER + 1;
    constexpr int GROUP_DESTINATIONS = D_GROUP_CARRIER_SHIFT + NUM_BAND_GROUPS - D_GROUP_VOLUME;
    static_assert(BANK_DESTINATIONS + GROUP_DESTINATIONS == int(std::size(in.destinations)));
    for (int k = 0; k < BANK_DESTINATIONS; ++k)
        in.destinations[k] = D(D_MODULATOR_CENTER + k); // modulator centre to additive shift
    for (int k = 0; k < GROUP_DESTINATIONS; ++k)
        in.destinations[BANK_DESTINATIONS + k] = D(D_GROUP_VOLUME + k); // the groups' four blocks
    static_assert(sizeof(TCoefficientInputs) == 34 * sizeof(float));
    __m128i differ = _mm_setzero_si128();
    const auto* now = reinterpret_cast<const float*>(&in);
    const auto* then = reinterpret_cast<const float*>(&coefficientInputs);
    // Differing bits of the first 32 floats gather in one register, eight steps of four. It is all
    // zero only if every pair matched, which gives the mask 0xFFFF; the last two floats are
    // compared separately. A change to the struct's size must be carried into this split.
    for (int k = 0; k < 32; k += 4)
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_castps_si128(_mm_loadu_ps(now + k)),
                                                    _mm_castps_si128(_mm_loadu_ps(then + k))));
    const bool same = _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) == 0xFFFF &&
                      std::memcmp(now + 32, then + 32, 2 * sizeof(float)) == 0;
    if (!coefficientsStale && same) return;
    coefficientInputs = in;
    coefficientsStale = false;

    const float cm = getParamMod(TAG_MODULATOR_CENTER, D_MODULATOR_CENTER);
    const float sm = getParamMod(TAG_MODULATOR_SPREAD, D_MODULATOR_SPREAD);
    float cc, sc;
    if (lockedOn) {
        // When locked, the carrier takes the modulator's knobs, and the carrier destinations act
        // as offsets on top of the modulator's modulation.
        cc = clamp01(currentValues[TAG_MODULATOR_CENTER] + D(D_MODULATOR_CENTER) + D(D_CARRIER_CENTER));
        sc = clamp01(currentValues[TAG_MODULATOR_SPREAD] + D(D_MODULATOR_SPREAD) + D(D_CARRIER_SPREAD));
    } else {
        cc = getParamMod(TAG_CARRIER_CENTER, D_CARRIER_CENTER);
        sc = getParamMod(TAG_CARRIER_SPREAD, D_CARRIER_SPREAD);
    }

    float qc, rc, qm, rm;
    widthDamping(currentValues[TAG_CARRIER_WIDTH] + D(D_CARRIER_WIDTH), qc, rc);
    widthDamping(currentValues[TAG_MODULATOR_WIDTH] + D(D_MODULATOR_WIDTH), qm, rm);
    // Damping is held per lane: the first two lanes are the carrier pair and the last two the
    // modulator pair, the layout that runBandFollowers asserts for the modulator.
    bankDamping[0] = bankDamping[1] = qc;
    bankDamping[2] = bankDamping[3] = qm;

    const float level = 5.0f * bandLevel;
    const float upper = bandUpperLimit;
    const bool additive =
        appliedVocoderMode == modes::ADDITIVE || appliedVocoderMode == modes::VOCODER_ADDITIVE;
    // 33554432 is 2^25, two full cycles of the 24-bit phase, so with no shift a band at half of
    // doubleRate advances exactly one cycle per step.
    const double additiveScale =
        std::exp2(3.0 * double(D(D_ADDITIVE_SHIFT))) * 33554432.0 / double(doubleRate);

    // A centre of 0, 0.5 or 1 puts the middle of the bank at 80, 640 or 5120 Hz. The tracked bases
    // below run from 55 to 1760 Hz over the same range.
    const float modulatorBase = 640.0f * std::exp2(3.0f * (2.0f * cm - 1.0f));
    const float carrierBase = 640.0f * std::exp2(3.0f * (2.0f * cc - 1.0f));
    const float trackedModulatorBase = 55.0f * std::exp2(5.0f * cm);
    const float trackedCarrierBase = 55.0f * std::exp2(5.0f * cc);

    const int bandCount = vocoderBandCount;
    for (int i = 0; i < bandCount; ++i) {
        // A band in no group keeps these neutral values. Group volumes multiply while pans and
        // shifts add, so one member group at volume 0 silences the band whatever the others say.
        float groupGain = 1.0f, groupPan = 0.0f, groupModShift = 0.0f, groupCarShift = D(D_VOCODER_SHIFT);
        for (int g = 0; g < NUM_BAND_GROUPS; ++g) {
            if (!groupMembership[g][i]) continue;
            groupGain *= D(D_GROUP_VOLUME + g);
            groupPan += D(D_GROUP_PAN + g);
            groupModShift += D(D_GROUP_MODULATOR_SHIFT + g);
            groupCarShift += D(D_GROUP_CARRIER_SHIFT + g);
        }

        const float v = groupGain * bandGain[i];
        // Centre gives a = 1 and full gain on both sides; moving off centre fades only the far
        // side. With groupPan 0.5 and bandPan 0, a is 1.5, so left gets half of v and right all of
        // it.
        const float a = 2.0f * clamp01((groupPan - bandPan[i]) * 0.5f + 0.5f);
        panGainLeft[i] = clamp01(2.0f - a) * v;
        panGainRight[i] = clamp01(a) * v;

        const float pos = bandPosition[i];
        float fm, fc;
        if (trackedOn) {
            // Tracked carrier and modulator share one exponent, so their ratio is the same in
            // every band. Position is remapped to 0..1: the lowest band sits at the base and the
            // rest spread upward by 5 * sm + 1 octaves. The carrier's own spread and shifts play
            // no part here.
            const float e =
                3.0f * groupModShift + (0.5f * pos + 0.5f) * (5.0f * sm + 1.0f) + modulatorShift[i];
            const float octaves = std::exp2(e);
            fm = trackedModulatorBase * octaves;
            fc = trackedCarrierBase * octaves;
        } else {
            // Here the bands spread both ways from the centre, by 1 octave at spread 0 and 5 at
            // spread 1. With centre 0.5, spread 0 and no shifts they run from 320 to 1280 Hz.
            fm = modulatorBase *
                 std::exp2(pos * (4.0f * sm + 1.0f) + 3.0f * groupModShift + modulatorShift[i]);
            fc = carrierBase * std::exp2(3.0f * groupCarShift + pos * (4.0f * sc + 1.0f) + carrierShift[i]);
        }

        if (additive) additiveIncrement[i] = phaseStep(additiveScale * double(fc));

        // The frequency is limited before the cast, because an unlimited or NaN value could index
        // outside the table.
        const float carrierCoefficient =
            svfCoefficientTable[int(limitFrequency(fc, upper) * COEFFICIENT_INDEX_SCALE / doubleRate)];
        const float modulatorCoefficient =
            svfCoefficientTable[int(limitFrequency(fm, upper) * COEFFICIENT_INDEX_SCALE / doubleRate)];
        // A band whose true frequency leaves the range is muted; otherwise the limited coefficient
        // would make several such bands sound together at the edge.
        const float carrierGain = inBankRange(fc, upper) ? level * rc : 0.0f;
        const float modulatorGain = inBankRange(fm, upper) ? level * rm : 0.0f;

        float* coefficient = bank.coefficient + bankIndex(i, 0);
        float* gain = bank.gain + bankIndex(i, 0);
        coefficient[LANE_CARRIER_RIGHT] = coefficient[LANE_CARRIER_LEFT] = carrierCoefficient;
        coefficient[LANE_MODULATOR_RIGHT] = coefficient[LANE_MODULATOR_LEFT] = modulatorCoefficient;
        gain[LANE_CARRIER_RIGHT] = gain[LANE_CARRIER_LEFT] = carrierGain;
        gain[LANE_MODULATOR_RIGHT] = gain[LANE_MODULATOR_LEFT] = modulatorGain;
    }
}

// The run in the bank modes: coefficients at a 4-sample mark (a run starts there), then both sub-samples
// of every lane through its band's saturating state-variable band-pass.
void APlugin::runFilterBank() {
    static_assert(RUN_MAX == BANK_RUN && sizeof(runBand) == sizeof(float) * BANK_SIZE * BANK_RUN);
    if (!bankOn) return;
    if ((runCounter & 3) == 0) updateBandCoefficients();
    for (int s = 0; s < runLength; ++s) {
        // In mono, the right lanes repeat the left signal, so all four lanes are still filled.
        const float modulatorRight = monoOn ? runInput[0][s] : runInput[1][s];
        const float modulatorLeft = runInput[0][s];
        // The carrier has a separate value for each sub-sample, while the modulator's input sample
        // is used for both.
        for (int sub = 0; sub < 2; ++sub) {
            const float carrierRight = monoOn ? runCarrier[sub][0][s] : runCarrier[sub][1][s];
            const float carrierLeft = runCarrier[sub][0][s];
            float* x = laneInput[sub][s];
            // The small offset keeps decaying filter states out of the denormal range, where
            // arithmetic can become very slow.
            x[LANE_CARRIER_RIGHT] = 0.1f * carrierRight + DENORMAL_OFFSET;
            x[LANE_CARRIER_LEFT] = 0.1f * carrierLeft + DENORMAL_OFFSET;
            x[LANE_MODULATOR_RIGHT] = 0.1f * modulatorRight + DENORMAL_OFFSET;
            x[LANE_MODULATOR_LEFT] = 0.1f * modulatorLeft + DENORMAL_OFFSET;
        }
    }
    bankKernel(vocoderBandCount, runLength, bank, bankDamping, laneInput[0][0], laneInput[1][0],
               runBand[0][0], runBandFirst);
}

// A rising input moves the envelope at the attack rate and restarts the hold. Otherwise the
// envelope stands still until the hold count reaches 1, then decays: with a hold step of 0.25, the
// fourth step without a rise is the first to decay.
void APlugin::followBand(float& envelope, float& hold, float x) const {
    const float e = envelope;
    if (x > e) {
        envelope = onePole(e, x, followerAttack, 1.0f - followerAttack) + DENORMAL_OFFSET;
        hold = 0.0f;
    } else {
        hold += followerHoldStep;
        if (hold >= 1.0f) {
            // Pinning the count at 2 keeps it past the threshold without growing, so decay
            // continues on each step until the input rises above the envelope.
            hold = 2.0f;
            envelope = onePole(e, x, followerDecay, 1.0f - followerDecay) + DENORMAL_OFFSET;
        }
    }
}

// Every 4 samples in the bank modes: the level of each band's modulator, left and right, each band taking
// the same steps as followBand.
void APlugin::runBandFollowers() {
    // The levels are read from runBandFirst, which runFilterBank fills, so the filter bank has to
    // run first within the same run.
    if (!bankOn || (runCounter & 3) != 0) return;
    static_assert(NUM_BANDS_MAX == BANK_BANDS && NUM_LANES == BANK_LANES && LANE_MODULATOR_LEFT == 3 &&
                  LANE_MODULATOR_RIGHT == 2);
    const TFollowerSettings settings{followerAttack, 1.0f - followerAttack, followerDecay,
                                     1.0f - followerDecay, followerHoldStep};
    followerKernel(vocoderBandCount, runBandFirst, followerEnvelope, followerHold[0], settings);
    followersChanged = true;
}

void APlugin::publishFollowers() {
#pragma GCC unroll 16
    for (int i = 0; i < 2 * NUM_BANDS_MAX; ++i)
        bandFollowers[i] = followerEnvelope[i];
}

void APlugin::updateFollowerCoefficients() {
    const auto twoTo = [](float x) { return std::exp2(x); };
    const auto eTo = [](float x) { return std::exp(x); };
    // The speed factor m multiplies both exponents and the hold step, so one destination scales
    // attack, hold and decay together.
    const float m = followerSpeedLaw(4.0f * float(modDestinationValues[D_FOLLOWER_SPEED]), twoTo);
    const float a = getParamMod(TAG_FOLLOWER_ATTACK, D_FOLLOWER_ATTACK);
    const float h = getParamMod(TAG_FOLLOWER_HOLD, D_FOLLOWER_HOLD);
    const float d = getParamMod(TAG_FOLLOWER_DECAY, D_FOLLOWER_DECAY);
    const float rate = sampleRate;
    followerAttack = attackLaw(-4000.0f * m / (attackTimeLaw(14.0f * a, twoTo) * rate), eTo);
    // The followers step once per 4 samples, and the hold law's result less 1 acts as
    // milliseconds. With m = 1, a result of 11 at 48000 Hz gives 4000 / 480004, so the count
    // reaches 1 after about 120 steps, 480 samples or 10 ms. The added 4 keeps the divisor above
    // zero when the result is 1.
    followerHoldStep = 4000.0f * m / ((holdTimeLaw(14.0f * h, twoTo) - 1.0f) * rate + 4.0f);
    followerDecay = decayLaw(-4000.0f * m / (decayTimeLaw(14.0f * d, twoTo) * rate), eTo);
}

// Clears the signal state of the filters, followers and additive oscillators and puts neutral
// values in the band settings. The stale flag makes the next updateBandCoefficients replace the
// placeholder gains and zero damping before the bank filters again.
void APlugin::initializeVocoderFilters() {
    std::memset(runBand, 0, sizeof(runBand));
    std::memset(runBandFirst, 0, sizeof(runBandFirst));
    std::memset(laneInput, 0, sizeof(laneInput));
    std::memset(&bank, 0, sizeof(bank));
    std::memset(slotDamping, 0, sizeof(slotDamping));
    for (float& g : bank.gain)
        g = 1.0f;
    std::memset(bankDamping, 0, sizeof(bankDamping));
    coefficientsStale = true;
    std::memset(followerEnvelope, 0, sizeof(followerEnvelope));
    for (auto& e : bandFollowers)
        e = 0.0f;
    std::memset(followerHold, 0, sizeof(followerHold));
    std::memset(panGainLeft, 0, sizeof(panGainLeft));
    std::memset(panGainRight, 0, sizeof(panGainRight));
    std::memset(additivePhase, 0, sizeof(additivePhase));
    std::memset(additiveIncrement, 0, sizeof(additiveIncrement));
    std::memset(additiveFactor, 0, sizeof(additiveFactor));
    const int bandCount = vocoderBandCount;
    for (int i = 0; i < bandCount; ++i) {
        bandGain[i] = 1.0f;
        bandPan[i] = 0.0f;
        modulatorShift[i] = 0.0f;
        carrierShift[i] = 0.0f;
    }
}

// The four kernels are switched together to one set. They are called through these pointers, so
// this must have run before the first audio run.
void APlugin::useInstructionSet(TInstructionSet set) {
    bankKernel = bankKernelFunction(set);
    followerKernel = followerKernelFunction(set);
    additiveKernel = additiveKernelFunction(set);
    oscillatorKernel = oscillatorKernelFunction(set);
}

// Beyond the filter reset this also empties the comb lines, which the reset on a change of mode or
// band count does not touch.
void APlugin::initializeVocoder() {
    initializeVocoderFilters();
    std::memset(combPosition, 0, sizeof(combPosition));
    std::memset(combLines, 0, sizeof(combLines));
    for (int32_t& delay : combDelay)
        delay = 513;
}
