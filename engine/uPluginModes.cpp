// The vocoder modes: the carrier of each mode, the mix of the band signals, the additive sines and the
// per-voice tuned band-passes and combs; the band display queries.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/uPlugin.h"

namespace {

using namespace modes;

// Global and voice modulation destinations read here.
constexpr int D_ADDITIVE_MIX = 19;
constexpr int D_TUNED_NOISE_SHIFT = 20;
constexpr int D_TUNED_NOISE_WIDTH = 21;
constexpr int D_NOISE_COLOR = 22;
constexpr int D_TUNED_BANDPASS_SHIFT = 23;
constexpr int D_TUNED_BANDPASS_WIDTH = 24;
constexpr int D_COMB_SHIFT = 25;
constexpr int D_COMB_AMOUNT = 26;

constexpr float DENORMAL = 1e-15f;
constexpr uint32_t PHASE_MASK = 0xFFFFFF;  // 24-bit phases
constexpr double PHASE_RANGE = 16777216.0;
constexpr float TUNED_UPPER_LIMIT = 0.2f;
constexpr float TUNED_INDEX_SCALE = 262143.98f;
constexpr uint32_t COMB_POSITION_MASK = 0x1FFFFF;  // 21 bits: 8192 samples in 1/256 steps
constexpr uint32_t COMB_STEP = 256;
constexpr double COMB_SHORTEST = 513.0;
constexpr int32_t COMB_RAISED = 514;
constexpr double COMB_LONGEST = 2097150.0;
constexpr float COMB_LIMIT = 100.0f;

// Limits to 0..1; NaN gives 0.
float clamp01(float x) { return x >= 0.0f ? (x > 1.0f ? 1.0f : x) : 0.0f; }

// Tuned filter frequency limited to lo .. 0.2 of the filter's rate; NaN gives lo.
float limitTuned(float f, float lo) { return f >= lo ? (f > TUNED_UPPER_LIMIT ? TUNED_UPPER_LIMIT : f) : lo; }

bool tunedInRange(float f, float lo) { return f >= lo && std::max(lo, f) <= TUNED_UPPER_LIMIT; }

float fourthRoot(float x) { return std::sqrt(std::sqrt(x)); }

}  // namespace

// --- Flags and carrier ---------------------------------------------------------------------------------

void APlugin::followModeFlags() {
    const int mode = appliedVocoderMode;
    bankOn = mode == VOCODER || mode == ADDITIVE || mode == VOCODER_ADDITIVE || mode == NOISE ||
             mode == INPUT_CARRIER;
    synthesizerOn = mode == VOCODER || mode == VOCODER_ADDITIVE;
    combNegativeFeed = getCombFilterType() == 1;
}

// Carrier of the bank lanes for both sub-samples: stereo noise, the side chain or the synthesizer.
void APlugin::selectCarrier() {
    const int mode = appliedVocoderMode;
    float left[2], right[2];
    if (mode == NOISE) {
        const float w1 = whiteNoise();
        const float w2 = whiteNoise();
        const float pinkL = doPinkNoise(64);
        const float pinkR = doPinkNoise(65);
        const float c = getParamMod(TAG_NOISE_COLOR, D_NOISE_COLOR);
        left[0] = left[1] = c * w1 + (1.0f - c) * pinkL + DENORMAL;
        right[0] = right[1] = c * w2 + (1.0f - c) * pinkR + DENORMAL;
    } else if (mode == INPUT_CARRIER) {
        left[0] = left[1] = inputSamples[2];
        right[0] = right[1] = inputSamples[3];
    } else {
        // The voice sums already carry their offset.
        for (int s = 0; s < 2; ++s) {
            left[s] = synthCarrier[s][0];
            right[s] = synthCarrier[s][1];
        }
    }
    for (int s = 0; s < 2; ++s) {
        carrierSamples[s][0] = left[s];
        carrierSamples[s][1] = right[s];
    }
    for (int c = 0; c < 2; ++c) carrierOutput[c] = 0.5f * (carrierSamples[0][c] + carrierSamples[1][c]);
}

// --- Mix -----------------------------------------------------------------------------------------------

// The band signals of the current mode combined into the stereo pair for the output stage.
void APlugin::mixVocoderModes() {
    const int mode = appliedVocoderMode;
    const int n = std::clamp(vocoderBandCount.load(), 4, NUM_BANDS_MAX);
    float left = 0.0f, right = 0.0f;

    if (mode == VOCODER || mode == NOISE || mode == INPUT_CARRIER || mode == VOCODER_ADDITIVE) {
        if (mode != VOCODER_ADDITIVE) left = right = DENORMAL;
        // The terms of all bands side by side, then their sums in band order.
        alignas(16) float termL[NUM_BANDS_MAX], termR[NUM_BANDS_MAX];
        for (int i = 0; i < NUM_BANDS_MAX; ++i) {
            termL[i] = bandOutput[LANE_CARRIER_LEFT][i] * followerEnvelope[i] * panGainLeft[i] + DENORMAL;
            termR[i] =
                bandOutput[LANE_CARRIER_RIGHT][i] * followerEnvelope[NUM_BANDS_MAX + i] * panGainRight[i] +
                DENORMAL;
        }
        for (int i = 0; i < n; ++i) {
            left += termL[i];
            right += termR[i];
        }
    }

    if (mode == ADDITIVE) {
        if (trackedOn) {
            mixTrackedAdditive(true, left, right, true);
        } else {
            int32_t* phase = additivePhase[0][0];
            for (int i = 0; i < n; ++i) {
                const uint32_t p = uint32_t(phase[i]) & PHASE_MASK;
                const float value = sineTable[p >> 8];
                phase[i] = int32_t((p + uint32_t(additiveIncrement[i])) & PHASE_MASK);
                left += followerEnvelope[i] * panGainLeft[i] * value;
                right += followerEnvelope[NUM_BANDS_MAX + i] * panGainRight[i] * value;
            }
        }
        left *= 0.25f;
        right *= 0.25f;
    } else if (mode == VOCODER_ADDITIVE) {
        const float a = 2.0f * getParamMod(TAG_ADDITIVE_MIX, D_ADDITIVE_MIX);
        const float additive = clamp01(a) * 0.25f;
        const float vocoder = clamp01(2.0f - a);
        const float vocoderL = vocoder * left, vocoderR = vocoder * right;
        // A silent additive half only moves its phases on: zero times its sum adds nothing to a vocoder half
        // that is not zero itself.
        const bool silent = additive == 0.0f && vocoderL != 0.0f && vocoderR != 0.0f;
        float sumL = 0.0f, sumR = 0.0f;
        mixTrackedAdditive(false, sumL, sumR, !silent);
        left = additive * sumL + vocoderL;
        right = additive * sumR + vocoderR;
    } else if (mode == TUNED_NOISE || mode == TUNED_COMB) {
        mixTunedVoices(mode == TUNED_COMB, left, right);
    }

    vocoderOutput[0] = left;
    vocoderOutput[1] = right;
}


// A voice's pitch factors: 2^(semitones / 12) of its pitch envelope, and its pitch LFO's ratio.
void APlugin::voicePitchFactors(int v, float& envelopeFactor, float& lfoFactor) {
    const TRelaxed<float>* vd = voiceModDestinationValues[v];
    const TRelaxed<float>* vs = voiceModSourceValues[v];
    const float envSemis = float(int(clamp01(paramValue(48) + vd[52]) * 48.99f) - 24);
    envelopeFactor = envelopeExp[v](voicePitchEnvelope[v].getValue() * envSemis / 12.0f);
    const float dp = clamp01((2.0f * paramValue(57) - 1.0f + vd[66]) * voiceSource(v, pitchLfoControlSource) +
                             paramValue(55) + vd[63]);
    lfoFactor = lfoExp[v](dp * dp * vs[40] * 7.0f / 12.0f);
}

// --- Additive --------------------------------------------------------------------------------------------

void APlugin::mixTrackedAdditive(bool controlWork, float& left, float& right, bool sound) {
    const TVoiceLayout layout = getVoiceLayout();
    const int chord = std::clamp(int(chordMode), 0, NUM_CHORD_MODES - 1);
    const int n = std::clamp(vocoderBandCount.load(), 4, NUM_BANDS_MAX);
    const float bend = std::exp2(smoothedBend) * a4Ratio;
    const float tune = float(int(paramValue(36) * 72.0f)) - 36.0f;

    // Each band's follower and pan product is the same for every sine of that band; each band keeps its own
    // partial sums over the voices and sub-voices, added up in band order at the end.
    alignas(32) float weightL[NUM_BANDS_MAX], weightR[NUM_BANDS_MAX];
    alignas(32) float sumL[NUM_BANDS_MAX] = {}, sumR[NUM_BANDS_MAX] = {};
    for (int i = 0; i < n; ++i) {
        weightL[i] = followerEnvelope[i] * panGainLeft[i];
        weightR[i] = followerEnvelope[NUM_BANDS_MAX + i] * panGainRight[i];
    }

    // The sounding sub-voices, gathered for one pass of the kernel over the bands.
    TAdditiveVoice subVoices[NUM_VOICES * MAX_SUB_VOICES];
    int sines = 0;
    for (int v = 0; v < layout.usable; ++v) {
        if (!voiceOn[v]) continue;
        TEnvelope& ampEnv = voiceAmpEnvelope[v];
        TEnvelope& pitchEnv = voicePitchEnvelope[v];
        if (controlWork && !ampEnv.active) voiceOn[v] = 0;  // still sounds this sample

        const TRelaxed<float>* vd = voiceModDestinationValues[v];
        float E = 1.0f, F = 1.0f;
        voicePitchFactors(v, E, F);

        const uint32_t counter = voiceSampleCounter[v];
        bool refresh = !controlWork;  // without control work the factors follow every sample
        if (controlWork) {
            if ((counter & 15u) == 0) doVoiceRarer(v);
            if ((counter & 3u) == 0) {
                doVoiceMod(v);
                refresh = true;
            }
        }
        if (refresh) {
            const float base = glideExp[v](float(glidePos[v])) *
                               tuneExp[v]((vd[35] * 36.0f + tune + vd[36]) / 12.0f) * F * E * bend;
            for (int k = 0; k < MAX_SUB_VOICES; ++k) additiveFactor[v][k] = base * UNISON_DETUNE[chord][k];
        }

        const float da =
            clamp01((2.0f * paramValue(54) - 1.0f + vd[61]) * voiceSource(v, ampLfoControlSource) +
                    paramValue(52) + vd[58]);
        const float G = (voiceModSourceValues[v][38] * 0.5f + 0.5f) * da + (1.0f - da);
        const float A = G * vd[31] * ampEnv.getValue() * voiceVelocityGain[v] * oscMainLevel;

        for (int k = 0; k < layout.subVoices && sines < NUM_VOICES * MAX_SUB_VOICES; ++k)
            subVoices[sines++] = {additivePhase[v][k], double(additiveFactor[v][k]), A};

        if (controlWork) {
            ampEnv.update();
            pitchEnv.update();
            voiceSampleCounter[v] = counter + 1u;
        }
    }

    additiveKernel(n, subVoices, sines, additiveIncrement, sound ? sineTable : nullptr, weightL, weightR,
                   sumL, sumR);
    for (int i = 0; i < n; ++i) {
        left += sumL[i];
        right += sumR[i];
    }
}

// --- Tuned noise and tuned comb --------------------------------------------------------------------------

void APlugin::setUpTunedSlots(int voice, float pitchEnvFactor, float pitchLfoFactor, int slots, bool comb) {
    const TRelaxed<float>* vd = voiceModDestinationValues[voice];
    const int chord = std::clamp(int(chordMode), 0, NUM_CHORD_MODES - 1);
    const float lo = tunedLowerLimit;
    const float base =
        std::exp2((vd[35] * 36.0f + float(int(paramValue(36) * 72.0f)) - 36.0f + vd[36]) / 12.0f) *
        voiceFrequency[voice] * pitchEnvFactor * pitchLfoFactor;

    const float inputShift = std::exp2(
        (72.0f * (paramValue(TAG_TUNED_BANDPASS_SHIFT) + vd[D_TUNED_BANDPASS_SHIFT]) - 36.0f) / 12.0f);
    const float inputWidth = paramValue(TAG_TUNED_BANDPASS_WIDTH) + vd[D_TUNED_BANDPASS_WIDTH];
    const float inputDamping =
        inputWidth >= 0.0f ? 1.0f - (1.0f - (0.9f * std::min(inputWidth, 1.0f) + 0.1f) * 0.25f) * 0.995f : 0.02987498f;
    const float inputGain = 0.0625f * fourthRoot(inputDamping);

    const float noiseShift =
        std::exp2((72.0f * (paramValue(TAG_TUNED_NOISE_SHIFT) + vd[D_TUNED_NOISE_SHIFT]) - 36.0f) / 12.0f);
    const float noiseWidth = paramValue(TAG_TUNED_NOISE_WIDTH) + vd[D_TUNED_NOISE_WIDTH];
    const float d = noiseWidth >= 0.0f ? 1.0f - 0.25f * std::min(noiseWidth, 1.0f) : 1.0f;
    const float noiseDamping = 1.0f - 0.9995f * d;
    const float noiseGain = fourthRoot(1.0f - 0.995f * d);

    const double combShift =
        std::exp2((72.0 * double(paramValue(TAG_COMB_SHIFT) + vd[D_COMB_SHIFT]) - 36.0) / 12.0) *
        double(base);
    float amount = fourthRoot(clamp01(paramValue(TAG_COMB_AMOUNT) + vd[D_COMB_AMOUNT])) + DENORMAL;
    if (combNegativeFeed) amount = -amount;

    for (int k = 0; k < slots; ++k) {
        const int j = voice * slots + k;
        if (j >= NUM_BANDS_MAX) break;
        const float fk = UNISON_DETUNE[chord][k] * base;

        const float fInput = 4.0f * inputShift * fk;
        const float inputLimited = limitTuned(fInput, lo);
        tunedFrequency[j] = inputLimited;
        const float inputCoefficient = svfCoefficientTable[int(inputLimited * TUNED_INDEX_SCALE)];
        const float inputLaneGain = tunedInRange(fInput, lo) ? inputGain : 0.0f;

        const float fNoise = 4.0f * noiseShift * fk;
        const float noiseLimited = limitTuned(fNoise, lo);
        const float noiseCoefficient = svfCoefficientTable[int(noiseLimited * TUNED_INDEX_SCALE)];
        const float noiseLaneGain = tunedInRange(fNoise, lo) ? noiseGain : 0.0f;

        const float coefficient[NUM_LANES] = {noiseCoefficient, noiseCoefficient, inputCoefficient,
                                              inputCoefficient};
        const float damping[NUM_LANES] = {noiseDamping, noiseDamping, inputDamping, inputDamping};
        const float gain[NUM_LANES] = {noiseLaneGain, noiseLaneGain, inputLaneGain, inputLaneGain};
        for (int l = 0; l < NUM_LANES; ++l) {
            bank.coefficient[bankIndex(j, l)] = coefficient[l];
            slotDamping[bankIndex(j, l)] = damping[l];
            bank.gain[bankIndex(j, l)] = gain[l];
        }

        if (comb) {
            // Bounded in floating point before the conversion; very high notes take the shortest delay.
            const double delay = 256.0 / (combShift * double(UNISON_DETUNE[chord][k]));
            if (!(delay >= COMB_SHORTEST))
                combDelay[j] = COMB_RAISED;
            else if (delay > COMB_LONGEST)
                combDelay[j] = int32_t(COMB_LONGEST);
            else
                combDelay[j] = int32_t(delay);
            combAmount[j] = amount;
        }
    }
}

void APlugin::mixTunedVoices(bool comb, float& left, float& right) {
    const TVoiceLayout layout = getVoiceLayout();
    const float mainLeft = inputSamples[0];
    const float mainRight = monoOn ? inputSamples[0] : inputSamples[1];

    for (int v = 0; v < layout.usable; ++v) {
        if (!voiceOn[v]) continue;
        TEnvelope& ampEnv = voiceAmpEnvelope[v];
        TEnvelope& pitchEnv = voicePitchEnvelope[v];
        const TRelaxed<float>* vd = voiceModDestinationValues[v];
        const TRelaxed<float>* vs = voiceModSourceValues[v];

        float E = 1.0f, F = 1.0f;
        voicePitchFactors(v, E, F);

        const uint32_t counter = voiceSampleCounter[v];
        if ((counter & 15u) == 0) doVoiceRarer(v);
        if ((counter & 3u) == 0) {
            doVoiceMod(v);
            setUpTunedSlots(v, E, F, layout.subVoices, comb);
        }

        const float da =
            clamp01((2.0f * paramValue(54) - 1.0f + vd[61]) * voiceSource(v, ampLfoControlSource) +
                    paramValue(52) + vd[58]);
        const float G = (vs[38] * 0.5f + 0.5f) * da + (1.0f - da);
        const float A = G * ampEnv.getValue() * voiceVelocityGain[v] * oscMainLevel;

        for (int k = 0; k < layout.subVoices; ++k) {
            const int j = v * layout.subVoices + k;
            if (j >= NUM_BANDS_MAX) break;

            const float w1 = whiteNoise();
            const float w2 = whiteNoise();
            const float p = doPinkNoise(j);
            const float c = clamp01(paramValue(TAG_NOISE_COLOR) + vd[D_NOISE_COLOR]);
            const float noiseL = 4.0f * ((1.0f - c) * p + c * w1) + DENORMAL;
            const float noiseR = 4.0f * ((1.0f - c) * p + c * w2) + DENORMAL;
            tunedNoise[0] = noiseL;
            tunedNoise[1] = noiseR;

            const float x[NUM_LANES] = {0.1f * noiseR + DENORMAL, 0.1f * noiseL + DENORMAL,
                                        0.1f * mainRight + DENORMAL, 0.1f * mainLeft + DENORMAL};
            float out[NUM_LANES];
            for (int l = 0; l < NUM_LANES; ++l) {
                const int b = bankIndex(j, l);
                const float coefficient = bank.coefficient[b], damping = slotDamping[b], gain = bank.gain[b];
                float band = bank.band[b], low = bank.low[b], high = bank.high[b];
                float y = 0.0f;
                for (int s = 0; s < 2; ++s) {
                    band = band - (band * band + DENORMAL) * band * 0.001f + DENORMAL;
                    high = (x[l] - low) - damping * band + DENORMAL;
                    band = high * coefficient + band + DENORMAL;
                    low = coefficient * band + low + DENORMAL;
                    y += gain * band;
                }
                bank.band[b] = band;
                bank.low[b] = low;
                bank.high[b] = high;
                out[l] = 5.0f * y + DENORMAL;
            }

            if ((counter & 3u) == 0) {
                followBand(followerEnvelope[j], followerHold[0][j],
                           std::fabs(out[LANE_MODULATOR_LEFT]) + DENORMAL);
                followBand(followerEnvelope[NUM_BANDS_MAX + j], followerHold[1][j],
                           std::fabs(out[LANE_MODULATOR_RIGHT]) + DENORMAL);
            }

            if (!comb) {
                left += out[LANE_CARRIER_LEFT] * followerEnvelope[j] * A + DENORMAL;
                right += out[LANE_CARRIER_RIGHT] * followerEnvelope[NUM_BANDS_MAX + j] * A + DENORMAL;
                continue;
            }

            const uint32_t position = (uint32_t(combPosition[j]) + COMB_STEP) & COMB_POSITION_MASK;
            combPosition[j] = int32_t(position);
            const uint32_t write = (position >> 8) & (COMB_LINE_LENGTH - 1);
            const uint32_t read = ((position - uint32_t(combDelay[j])) >> 8) & (COMB_LINE_LENGTH - 1);
            float y[2];
            const int lanes[2] = {LANE_MODULATOR_LEFT, LANE_MODULATOR_RIGHT};
            for (int side = 0; side < 2; ++side) {
                float* line = combLines[j][side];
                const float fed = out[lanes[side]] + line[read] * combAmount[j];
                y[side] = std::clamp(fed, -COMB_LIMIT, COMB_LIMIT) + DENORMAL;
                line[write] = y[side];
            }
            left += y[0] * A + DENORMAL;
            right += y[1] * A + DENORMAL;
        }

        ampEnv.update();
        pitchEnv.update();
        voiceSampleCounter[v] = counter + 1u;
    }

    for (int j = 0; j < NUM_BANDS_MAX; ++j) tunedSlotFrequency[j] = tunedFrequency[j];
    publishFollowers();
}

// Clears one tuned key's filter state, followers and comb lines when its voice starts.
void APlugin::clearTunedKeyFilters(int key) {
    if (unsigned(key) >= unsigned(NUM_BANDS_MAX)) return;
    for (int l = 0; l < NUM_LANES; ++l)
        bank.band[bankIndex(key, l)] = bank.low[bankIndex(key, l)] = bank.high[bankIndex(key, l)] = 0.0f;
    followerEnvelope[key] = followerEnvelope[NUM_BANDS_MAX + key] = 0.0f;
    bandFollowers[key] = bandFollowers[NUM_BANDS_MAX + key] = 0.0f;
    std::memset(combLines[key], 0, sizeof(combLines[key]));
}

// --- Band display ----------------------------------------------------------------------------------------

float APlugin::smoothBar(int i, float x) {
    const float decay = barDecay;
    float d = bandDisplayLevels[i];
    if (x > d) d = x;
    bandDisplayLevels[i] = x * (1.0f - decay) + d * decay;
    return bandDisplayLevels[i];
}

// Display level of one band, divided by the loudest bar when that exceeds 1.
float APlugin::getVocoderVol(int band) {
    if (unsigned(band) >= unsigned(NUM_BANDS_MAX)) return 0.0f;
    const float level = smoothBar(band, bandFollowers[band]);
    const int n = std::clamp(vocoderBandCount.load(), 4, NUM_BANDS_MAX);
    float peak = 1.0f;
    for (int i = 0; i < n; ++i) peak = std::max(peak, bandDisplayLevels[i]);
    return level / peak;
}

// The held voices' levels in 32 bins of a 20 Hz to 20480 Hz logarithmic scale, normalised and smoothed.
void APlugin::getBandVol(float* levels) {
    if (!levels) return;
    float bins[NUM_BANDS_MAX] = {};
    const TVoiceLayout layout = getVoiceLayout();
    const float rate = sampleRate;
    const float gain = wetGainL;
    for (int v = 0; v < layout.usable; ++v) {
        if (!voiceOn[v]) continue;
        for (int j = 0; j < layout.subVoices; ++j) {
            const int k = v * layout.subVoices + j;
            if (k >= NUM_BANDS_MAX) break;
            const float f = tunedSlotFrequency[k] * rate;
            if (!(f > 1.0f)) continue;
            const float position = std::clamp(std::log(f / 20.0f) / std::log(1024.0f), 0.0f, 1.0f);
            const int b = int(position * 31.99f);
            if (b > 0) bins[b] += bandFollowers[k] * gain;
        }
    }
    float peak = 0.05f;
    for (float b : bins) peak = std::max(peak, b);
    for (int i = 0; i < NUM_BANDS_MAX; ++i) levels[i] = smoothBar(i, bins[i] / peak);
}
