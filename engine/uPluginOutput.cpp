// The output stage: dry, wet and main levels with their pans, the output filters, the effects, the
// clip, the level follower and the meters.
#include <cmath>

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"

namespace {

constexpr float CLIP_LEVEL = 0.999f;
constexpr float OUTPUT_SCALE = 0.1f;
constexpr float FX_OUTPUT_GAIN = 10.0f;
constexpr float METER_KEEP = 0.99f;
constexpr float METER_TAKE = 0.00999999f;

// Pan factors of a bipolar pan value: 0 gives 1 and 1, +1 gives 0 left and 1 right.
void panFactors(float d, float& left, float& right) {
    const float a = 2.0f * clamp01(0.5f * d + 0.5f);
    left = clamp01(2.0f - a);
    right = clamp01(a);
}

// One pass of the output state-variable filter on input x.
void svfPass(APlugin::TSvfState& s, float x, float f, float q) {
    s.band = (1.0f - 0.001f * s.band * s.band) * s.band + DENORMAL_OFFSET;
    s.high = (x - s.low) - q * s.band + DENORMAL_OFFSET;
    s.band = f * s.high + DENORMAL_OFFSET + s.band;
    s.low = f * s.band + DENORMAL_OFFSET + s.low;
}

// High-pass at twice the rate: the mean of the two passes' high outputs.
float highPass(APlugin::TSvfState& s, float x, float f, float q) {
    svfPass(s, x, f, q);
    const float first = s.high;
    svfPass(s, x, f, q);
    return 0.5f * first + 0.5f * s.high;
}

// Low-pass at twice the rate: the mean of the two passes' low outputs.
float lowPass(APlugin::TSvfState& s, float x, float f, float q) {
    svfPass(s, x, f, q);
    const float first = s.low;
    svfPass(s, x, f, q);
    return 0.5f * first + 0.5f * s.low;
}

float clip(float x) {
    return x < -CLIP_LEVEL ? -CLIP_LEVEL : (x > CLIP_LEVEL ? CLIP_LEVEL : x);
}

} // namespace

// Dry, wet and follower boost levels from their knobs, every 16 samples.
void APlugin::updateOutputLevels() {
    dryGain = dryLaw(currentValues[TAG_DRY_VOLUME], levelGain<TAG_DRY_VOLUME>);
    wetGain = wetLaw(currentValues[TAG_WET_VOLUME], levelGain<TAG_WET_VOLUME>);
    boostGain = boostLaw(currentValues[TAG_VOLUME_FOLLOWER_BOOST], levelGain<TAG_VOLUME_FOLLOWER_BOOST>);
}

// Main, dry and wet gains with their pans, then bypass and mutes, every 4 samples.
void APlugin::updateOutputGains() {
    float left, right;
    panFactors(modDestinationValues[D_GLOBAL_PAN], left, right);
    const float main = modDestinationValues[D_GLOBAL_VOLUME];
    mainGainL = main * left;
    mainGainR = main * right;
    panFactors(modDestinationValues[D_DRY_PAN], left, right);
    const float dry = dryGain * modDestinationValues[D_DRY_VOLUME];
    dryGainL = dry * left;
    dryGainR = dry * right;
    panFactors(modDestinationValues[D_WET_PAN], left, right);
    const float wet = wetGain * modDestinationValues[D_WET_VOLUME];
    wetGainL = wet * left;
    wetGainR = wet * right;
    if (bypassOn) wetGainL = wetGainR = 0.0f;
    if (muteDryOn) dryGainL = dryGainR = 0.0f;
    if (muteWetOn) wetGainL = wetGainR = 0.0f;
}

// Corner and damping of the output filters that are on, every 4 samples.
void APlugin::updateOutputFilters() {
    auto coefficient = [this](int tag, int destination) {
        const float x = 20.0f *
                        std::exp2(10.0f * clamp01(currentValues[tag] + modDestinationValues[destination])) *
                        inverseDoubleRate;
        return svfCoefficientTable[int(std::fmin(0.2f, x) * 262143.98f)];
    };
    auto damping = [this](int tag, int destination) {
        const float q = currentValues[tag] + modDestinationValues[destination];
        return q < 0.0f ? 1.0f : 1.0f - 0.99f * std::fmin(q, 1.0f) + DENORMAL_OFFSET;
    };
    if (highPassOn) {
        highPassCoef = coefficient(TAG_HP_FILTER_FREQUENCY, D_HP_FILTER_FREQUENCY);
        highPassDamp = damping(TAG_HP_FILTER_Q, D_HP_FILTER_Q);
    }
    if (lowPassOn) {
        lowPassCoef = coefficient(TAG_LP_FILTER_FREQUENCY, D_LP_FILTER_FREQUENCY);
        lowPassDamp = damping(TAG_LP_FILTER_Q, D_LP_FILTER_Q);
    }
}

// Output filter switches, every 128 samples.
void APlugin::followOutputFilterSwitches() {
    highPassOn = getOnOff(TAG_HP_FILTER_ON);
    lowPassOn = getOnOff(TAG_LP_FILTER_ON);
}

// Follower source and the effect on-switches, every 128 samples.
void APlugin::followFollowerAndFxSwitches() {
    followerSource = getFollowerSource();
    fxBypass = getOnOff(TAG_FX_BYPASS);
    chorusOn = getOnOff(TAG_CHORUS_ON);
    flangerOn = getOnOff(TAG_FLANGER_ON);
    phaserOn = getOnOff(TAG_PHASER_ON);
    delayOn = getOnOff(TAG_DELAY_ON);
    reverbOn = getOnOff(TAG_REVERB_ON);
}

// Follower smoothing, boost, gate threshold and hold length, every 16 samples.
void APlugin::setupFollower() {
    volumeFollower.setSmooth(getParamMod(TAG_VOLUME_FOLLOWER_SMOOTH, D_VOLUME_FOLLOWER_SMOOTH));
    volumeFollower.setBoost(boostGain * modDestinationValues[D_VOLUME_FOLLOWER_BOOST]);
    followerThreshold = thresholdLaw(getParamMod(TAG_VOLUME_FOLLOWER_THRESHOLD, D_VOLUME_FOLLOWER_THRESHOLD),
                                     levelGain<TAG_VOLUME_FOLLOWER_THRESHOLD>);
    const float h = getParamMod(TAG_VOLUME_FOLLOWER_HOLD, D_VOLUME_FOLLOWER_HOLD);
    holdLength = int32_t(holdLaw(h, [](float x) { return std::exp2(14.0f * x); }) * sampleRate / 1000.0f);
}

// Mode mix through the output filters and the effects, mixed with the dry input and clipped.
void APlugin::outputStage() {
    const int n = runLength;
    float left = 0.0f, right = 0.0f;
    for (int s = 0; s < n; ++s) {
        left = runVocoder[0][s] * OUTPUT_SCALE;
        right = runVocoder[1][s] * OUTPUT_SCALE;
        if (highPassOn) {
            left = highPass(highPassState[0], left, highPassCoef, highPassDamp);
            right = highPass(highPassState[1], right, highPassCoef, highPassDamp);
        }
        if (lowPassOn) {
            left = lowPass(lowPassState[0], left, lowPassCoef, lowPassDamp);
            right = lowPass(lowPassState[1], right, lowPassCoef, lowPassDamp);
        }
        runFx[0][s] = left + DENORMAL_OFFSET;
        runFx[1][s] = right + DENORMAL_OFFSET;
    }
    setModSource(SOURCE_VOCODER, 5.0f * (left + right));

    doFX();

    const float dryL = dryGainL, dryR = dryGainR, wetL = wetGainL, wetR = wetGainR;
    for (int s = 0; s < n; ++s) {
        const float fxL = runFx[0][s] * FX_OUTPUT_GAIN;
        const float fxR = runFx[1][s] * FX_OUTPUT_GAIN;
        runFxOutput[0][s] = fxL;
        runFxOutput[1][s] = fxR;
        waveHistory[(runCounter + uint32_t(s)) & 2047] = fxL;
        runOutput[0][s] = clip((runInput[0][s] * dryL + fxL * wetL) * mainGainL);
        runOutput[1][s] = clip((runInput[1][s] * dryR + fxR * wetR) * mainGainR);
    }
    const int last = n - 1;
    setModSource(SOURCE_OUTPUT, (runOutput[0][last] + runOutput[1][last]) * 0.5f);
    for (int c = 0; c < 2; ++c) {
        fxIn[c] = fxOut[c] = runFx[c][last];
        fxOutput[c] = runFxOutput[c][last];
    }
}

// Follows the chosen signal's level into the "Volume Follower" source and opens and closes the gate with its
// hold.
void APlugin::levelFollower() {
    for (int s = 0; s < runLength; ++s) {
        switch (followerSource) {
        case modes::FOLLOWER_INPUT:
            followerInput[0] = runInput[0][s];
            followerInput[1] = runInput[1][s];
            break;
        case modes::FOLLOWER_SIDE_INPUT:
            followerInput[0] = runInput[2][s];
            followerInput[1] = runInput[3][s];
            break;
        case modes::FOLLOWER_MODULATOR: // the analysis bank's two input lanes
            followerInput[0] = runInput[0][s] + DENORMAL_OFFSET;
            followerInput[1] = (monoOn ? runInput[0][s] : runInput[1][s]) + DENORMAL_OFFSET;
            break;
        case modes::FOLLOWER_CARRIER:
            followerInput[0] = runCarrierMean[0][s];
            followerInput[1] = runCarrierMean[1][s];
            break;
        case modes::FOLLOWER_VOCODER: // the effects output before the dry mix
            followerInput[0] = runFxOutput[0][s];
            followerInput[1] = runFxOutput[1][s];
            break;
        case modes::FOLLOWER_OUTPUT:
            followerInput[0] = runOutput[0][s];
            followerInput[1] = runOutput[1][s];
            break;
        default:
            break;
        }
        volumeFollower.update((std::fabs(followerInput[0]) + std::fabs(followerInput[1])) * 0.5f, false);
        runFollower[s] = volumeFollower.getValue();
        // In XY play mode "Follower" the global and every voice's replay restart when the gate opens.
        if (volumeFollower.updateGate(followerThreshold, holdLength, holdCounter) &&
            getXYPlayMode() == modes::PLAY_FOLLOWER)
            initializeXY(XY_RESTART_ALL, -1);
    }
    setModSource(SOURCE_VOLUME_FOLLOWER, runFollower[runLength - 1]);
}

// One-pole smoothing of the five meter levels; every 2048 samples they go to the open editor.
void APlugin::updateMeters() {
    // The four signal meters side by side, a sample's levels from the run's columns; the follower's alone.
    static_assert(RUN_MAX == 4);
    __m128 c0 = _mm_load_ps(runInput[0]), c1 = _mm_load_ps(runInput[1]), c2 = _mm_load_ps(runOutput[0]),
           c3 = _mm_load_ps(runOutput[1]);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    const __m128 columns[RUN_MAX] = {c0, c1, c2, c3};
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 keep = _mm_set1_ps(METER_KEEP), take = _mm_set1_ps(METER_TAKE);
    __m128 m = _mm_setr_ps(meterLevels[0], meterLevels[1], meterLevels[2], meterLevels[3]);
    float follower = meterLevels[4];
    for (int s = 0; s < runLength; ++s) {
        m = _mm_add_ps(_mm_mul_ps(keep, m), _mm_mul_ps(take, _mm_and_ps(columns[s], absMask)));
        follower = onePole(follower, runFollower[s], METER_KEEP, METER_TAKE);
        if (((runCounter + uint32_t(s)) & 0x7FF) == 0 && isEditorOpen()) {
            // A meter that went non-finite restarts from silence.
            alignas(16) float levels[4];
            _mm_store_ps(levels, m);
            for (float& level : levels)
                level = finiteOrZero(level);
            follower = finiteOrZero(follower);
            m = _mm_load_ps(levels);
            for (int k = 0; k < 4; ++k)
                meterLevels[k] = levels[k];
            meterLevels[4] = follower;
            pluginEditor->setVU(levels[0], levels[1], levels[2], levels[3], follower, follower);
        }
    }
    alignas(16) float levels[4];
    _mm_store_ps(levels, m);
    for (int k = 0; k < 4; ++k)
        meterLevels[k] = levels[k];
    meterLevels[4] = follower;
}

// Closes the level follower's gate and restarts its hold count.
void APlugin::clearFollowerGate() {
    volumeFollower.gateOpen = false;
    holdCounter = 0;
}
