// The vocoder modes: the carrier of each mode, the mix of the band signals, the additive sines and the
// per-voice tuned band-passes and combs; the band display queries.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"

namespace {

using namespace modes;

constexpr uint32_t PHASE_MASK = 0xFFFFFF; // 24-bit phases
constexpr double PHASE_RANGE = 16777216.0;
// Highest tuned frequency that limitTuned lets through; above it tunedInRange also fails, so the
// lane is muted as well as held here.
constexpr float TUNED_UPPER_LIMIT = 0.2f;
// Turns a limited tuned frequency into an index of svfCoefficientTable. At the upper limit 0.2 x
// 262143.98 gives index 52428, the largest that setUpTunedSlots reads as long as the lower limit
// stays below 0.2.
constexpr float TUNED_INDEX_SCALE = 262143.98f;
constexpr uint32_t COMB_POSITION_MASK = 0x1FFFFF; // 21 bits: 8192 samples in 1/256 steps
// One sample in the 1/256 units of the comb position and delay.
constexpr uint32_t COMB_STEP = 256;
// Delays under 513 units, a little over two samples, are replaced by COMB_RAISED, so the read
// point stays behind the newest written sample.
constexpr double COMB_SHORTEST = 513.0;
constexpr int32_t COMB_RAISED = 514;
// Two units short of the full 2^21 circle, so that the longest delay doesn't wrap round to a delay
// of zero.
constexpr double COMB_LONGEST = 2097150.0;
constexpr float COMB_LIMIT = 100.0f;

// Tuned filter frequency limited to lo .. 0.2 of the filter's rate; NaN gives lo.
float limitTuned(float f, float lo) {
    return f >= lo ? (f > TUNED_UPPER_LIMIT ? TUNED_UPPER_LIMIT : f) : lo;
}

// False for NaN and for a frequency outside the limits. setUpTunedSlots then gives the lane zero
// gain, so a note out of reach falls silent and does not sound at the limited pitch.
bool tunedInRange(float f, float lo) {
    return f >= lo && std::max(lo, f) <= TUNED_UPPER_LIMIT;
}

// The argument must not be negative. The callers ensure this with dampings above zero and an
// amount that has passed through clamp01.
float fourthRoot(float x) {
    return std::sqrt(std::sqrt(x));
}

} // namespace

// --- Flags and carrier ---------------------------------------------------------------------------------

void APlugin::followModeFlags() {
    const int mode = appliedVocoderMode;
    // The tuned modes are left out: mixTunedVoices steps the filter state in the bank's arrays
    // itself, voice by voice.
    bankOn = mode == VOCODER || mode == ADDITIVE || mode == VOCODER_ADDITIVE || mode == NOISE ||
             mode == INPUT_CARRIER;
    synthesizerOn = mode == VOCODER || mode == VOCODER_ADDITIVE;
    combNegativeFeed = getCombFilterType() == COMB_NEGATIVE_FEED;
}

// Carrier of the bank lanes for both sub-samples: stereo noise, the side chain or the synthesizer.
void APlugin::selectCarrier() {
    const int mode = appliedVocoderMode;
    if (mode == NOISE) {
        // The generators keep state, so the samples are drawn one after another, and
        // drawRunNoise(s) comes before the noise calls of its sample.
        for (int s = 0; s < runLength; ++s) {
            drawRunNoise(s);
            const float w1 = whiteNoise();
            const float w2 = whiteNoise();
            const float pinkL = doPinkNoise(64);
            const float pinkR = doPinkNoise(65);
            // Noise colour is a crossfade: 1 is all white, 0 all pink, and 0.25 a quarter white
            // with three quarters pink. Both sub-samples get the same value, while left and right
            // use separate draws.
            const float c = getParamMod(TAG_NOISE_COLOR, D_NOISE_COLOR);
            runCarrier[0][0][s] = runCarrier[1][0][s] = c * w1 + (1.0f - c) * pinkL + DENORMAL_OFFSET;
            runCarrier[0][1][s] = runCarrier[1][1][s] = c * w2 + (1.0f - c) * pinkR + DENORMAL_OFFSET;
        }
    } else {
        // The side chain in both sub-samples, or the voice sums (which already carry their offset); the
        // run's samples side by side (the entries past the run are never read).
        static_assert(RUN_MAX == 4);
        for (int c = 0; c < 2; ++c) {
            const float* first = mode == INPUT_CARRIER ? runInput[2 + c] : runSynth[0][c];
            const float* second = mode == INPUT_CARRIER ? runInput[2 + c] : runSynth[1][c];
            _mm_store_ps(runCarrier[0][c], _mm_load_ps(first));
            _mm_store_ps(runCarrier[1][c], _mm_load_ps(second));
        }
    }
    // The mean of the two sub-samples is one carrier value per sample; its last entry becomes
    // carrierOutput below.
    for (int c = 0; c < 2; ++c)
        _mm_store_ps(runCarrierMean[c],
                     _mm_mul_ps(_mm_set1_ps(0.5f),
                                _mm_add_ps(_mm_load_ps(runCarrier[0][c]), _mm_load_ps(runCarrier[1][c]))));
    // The last sample's, for the modulation sources and the readers of the engine's state.
    const int last = runLength - 1;
    for (int sub = 0; sub < 2; ++sub)
        for (int c = 0; c < 2; ++c)
            carrierSamples[sub][c] = runCarrier[sub][c][last];
    for (int c = 0; c < 2; ++c)
        carrierOutput[c] = runCarrierMean[c][last];
}

// --- Mix -----------------------------------------------------------------------------------------------

// The band signals of the current mode combined into the stereo pair for the output stage.
void APlugin::mixVocoderModes() {
    const int mode = appliedVocoderMode;
    // The count is limited before it is used to index the fixed-size band arrays.
    const int n = std::clamp(vocoderBandCount.load(), 4, NUM_BANDS_MAX);
    // Zeroed because the additive and tuned branches add into these arrays, and so that a mode
    // matching no branch gives silence.
    alignas(16) float left[RUN_MAX] = {}, right[RUN_MAX] = {};

    if (mode == VOCODER || mode == NOISE || mode == INPUT_CARRIER || mode == VOCODER_ADDITIVE) {
        // Each band's term b x follower x pan + offset, added in band order; the run's samples side by side.
        const __m128 eps = _mm_set1_ps(DENORMAL_OFFSET);
        // The pure carrier modes start from the offset. In VOCODER_ADDITIVE the sum starts from
        // zero, and the voice sines are mixed in further down.
        __m128 sumL = mode != VOCODER_ADDITIVE ? eps : _mm_setzero_ps(), sumR = sumL;
        for (int i = 0; i < n; ++i) {
            const __m128 termL = _mm_mul_ps(
                _mm_mul_ps(_mm_load_ps(runBand[i][LANE_CARRIER_LEFT]), _mm_set1_ps(followerEnvelope[i])),
                _mm_set1_ps(panGainLeft[i]));
            const __m128 termR = _mm_mul_ps(_mm_mul_ps(_mm_load_ps(runBand[i][LANE_CARRIER_RIGHT]),
                                                       _mm_set1_ps(followerEnvelope[NUM_BANDS_MAX + i])),
                                            _mm_set1_ps(panGainRight[i]));
            sumL = _mm_add_ps(sumL, _mm_add_ps(termL, eps));
            sumR = _mm_add_ps(sumR, _mm_add_ps(termR, eps));
        }
        // The aligned store writes all four entries even in a shorter run; the loops after it stop
        // at runLength.
        _mm_store_ps(left, sumL);
        _mm_store_ps(right, sumR);
    }

    if (mode == ADDITIVE) {
        // Tracked sines follow the played voices and are built one sample at a time. Otherwise
        // each band has one sine at its own fixed step, whether or not a note is held.
        if (trackedOn) {
            for (int s = 0; s < runLength; ++s)
                mixTrackedAdditive(left[s], right[s]);
        } else {
            // Band by band over the run: the phase of sample s is the start plus s steps.
            int32_t* phase = additivePhase[0][0];
            // The phases live in additivePhase[0][0], the same row that the first sub-voice of
            // voice 0 uses in the tracked and mixed additive paths.
            for (int i = 0; i < n; ++i) {
                // The follower and pan are taken as constant over the run, so the weight is worked
                // out once per band.
                const float weightL = followerEnvelope[i] * panGainLeft[i];
                const float weightR = followerEnvelope[NUM_BANDS_MAX + i] * panGainRight[i];
                const uint32_t step = uint32_t(additiveIncrement[i]);
                // The phase is handled unsigned so that adding the step and masking wraps cleanly
                // at 24 bits. A step of 0x400000, for example, is a quarter of a cycle per sample.
                uint32_t p = uint32_t(phase[i]) & PHASE_MASK;
                for (int s = 0; s < runLength; ++s) {
                    // The top 16 of the 24 bits pick the entry, so the index runs from 0 to 65535.
                    const float value = sineTable[p >> 8];
                    p = (p + step) & PHASE_MASK;
                    left[s] += weightL * value;
                    right[s] += weightR * value;
                }
                // Written back after the run, so the next run goes on where this one stopped,
                // whatever its length.
                phase[i] = int32_t(p);
            }
        }
        for (int s = 0; s < runLength; ++s) {
            left[s] *= 0.25f;
            right[s] *= 0.25f;
        }
    } else if (mode == VOCODER_ADDITIVE) {
        // A crossfade with both halves at full level in the middle. A mix of 0.25 gives a = 0.5,
        // so additive 0.125 and vocoder 1; 0.5 gives 0.25 and 1; 0.75 gives 0.25 and 0.5.
        const float a = 2.0f * getParamMod(TAG_ADDITIVE_MIX, D_ADDITIVE_MIX);
        const float additive = clamp01(a) * 0.25f;
        const float vocoder = clamp01(2.0f - a);
        float vocoderL[RUN_MAX], vocoderR[RUN_MAX], sumL[RUN_MAX] = {}, sumR[RUN_MAX] = {};
        bool sound[RUN_MAX] = {};
        for (int s = 0; s < runLength; ++s) {
            vocoderL[s] = vocoder * left[s];
            vocoderR[s] = vocoder * right[s];
            // A silent additive half only moves its phases on: zero times its sum adds nothing to a vocoder
            // half that is not zero itself.
            sound[s] = !(additive == 0.0f && vocoderL[s] != 0.0f && vocoderR[s] != 0.0f);
        }
        // Called even when no sample needs the sines, because their phases must keep moving;
        // otherwise they would stand still while the mix is turned down.
        mixVoiceAdditive(sound, sumL, sumR);
        for (int s = 0; s < runLength; ++s) {
            left[s] = additive * sumL[s] + vocoderL[s];
            right[s] = additive * sumR[s] + vocoderR[s];
        }
    } else if (mode == TUNED_NOISE || mode == TUNED_COMB) {
        // Unlike the band modes, this goes sample by sample: filters, envelopes and comb lines all
        // feed on their previous sample. mixTunedVoices adds to the zeroed pair.
        for (int s = 0; s < runLength; ++s) {
            drawRunNoise(s);
            mixTunedVoices(s, mode == TUNED_COMB, left[s], right[s]);
        }
    }

    for (int s = 0; s < runLength; ++s) {
        runVocoder[0][s] = left[s];
        runVocoder[1][s] = right[s];
    }
    vocoderOutput[0] = left[runLength - 1];
    vocoderOutput[1] = right[runLength - 1];
}

// A voice's pitch factors: 2^(semitones / 12) of its pitch envelope, and its pitch LFO's ratio.
void APlugin::voicePitchFactors(int v, float& envelopeFactor, float& lfoFactor) {
    const TRelaxed<float>* vd = voiceModDestinationValues[v];
    const TRelaxed<float>* vs = voiceModSourceValues[v];
    // The amount becomes a whole number of semitones from -24 to 24: 0.5 x 48.99 is cut to 24,
    // which gives 0, and 1 gives 48 - 24 = 24.
    const float envSemis =
        float(int(clamp01(paramValue(TAG_PITCH_ENV_AMOUNT) + vd[D_PITCH_ENV_AMOUNT]) * 48.99f) - 24);
    envelopeFactor = envelopeExp[v](voicePitchEnvelope[v].getValue() * envSemis / 12.0f);
    // The control amount is made bipolar, so at 0.5 and without modulation the control source has
    // no effect. The sum is then held to 0..1.
    const float dp =
        clamp01((2.0f * paramValue(TAG_PITCH_LFO_CONTROL_AMOUNT) - 1.0f + vd[D_PITCH_LFO_CONTROL_AMOUNT]) *
                    voiceSource(v, pitchLfoControlSource) +
                paramValue(TAG_PITCH_LFO_AMOUNT) + vd[D_PITCH_LFO_AMOUNT]);
    // Depth is squared for finer control near zero, with 7 semitones at full depth. A depth of 0.5
    // with the LFO at 1 shifts by 0.25 x 7 = 1.75 semitones.
    lfoFactor = lfoExp[v](dp * dp * vs[SOURCE_PITCH_LFO] * 7.0f / 12.0f);
}

// --- Additive --------------------------------------------------------------------------------------------

void APlugin::mixTrackedAdditive(float& left, float& right) {
    const TVoiceLayout layout = getVoiceLayout();
    const int chord = std::clamp(int(chordMode), 0, NUM_CHORD_MODES - 1);
    const int n = std::clamp(vocoderBandCount.load(), 4, NUM_BANDS_MAX);
    // The bend is in octaves, so it becomes a factor here; a4Ratio scales every voice alike.
    const float bend = std::exp2(smoothedBend) * a4Ratio;
    // Whole semitones from -36 to 36; a parameter of 0.5 gives 36 - 36 = 0.
    const float tune = float(int(paramValue(TAG_OSC_SEMITONE) * 72.0f)) - 36.0f;

    // Each band's follower and pan product is the same for every sine of that band; each band keeps its own
    // partial sums over the voices and sub-voices, added up in band order at the end.
    alignas(32) float weightL[NUM_BANDS_MAX], weightR[NUM_BANDS_MAX];
    alignas(32) float sumL[1][NUM_BANDS_MAX] = {}, sumR[1][NUM_BANDS_MAX] = {};
    for (int i = 0; i < n; ++i) {
        weightL[i] = followerEnvelope[i] * panGainLeft[i];
        weightR[i] = followerEnvelope[NUM_BANDS_MAX + i] * panGainRight[i];
    }

    // The sounding sub-voices, gathered for one pass of the kernel over the bands.
    TAdditiveVoice* subVoices = additiveVoices;
    int sines = 0;
    for (int v = 0; v < layout.usable; ++v) {
        if (!voiceOn[v]) continue;
        TEnvelope& ampEnv = voiceAmpEnvelope[v];
        TEnvelope& pitchEnv = voicePitchEnvelope[v];
        if (!ampEnv.active) voiceOn[v] = 0; // still sounds this sample

        const TRelaxed<float>* vd = voiceModDestinationValues[v];
        float E = 1.0f, F = 1.0f;
        // Taken before doVoiceRarer and doVoiceMod run, so both factors use the modulation values
        // as they stood on entry, while the other pitch terms are read after those calls.
        voicePitchFactors(v, E, F);

        const uint32_t counter = voiceSampleCounter[v];
        // Work at a lower rate, timed by the voice's own counter. setNotePressed resets the
        // counter to 0 on a retrigger, so the first sample of a note does both steps; sample 4
        // does only the modulation, and sample 16 both again.
        if ((counter & 15u) == 0) doVoiceRarer(v);
        if ((counter & 3u) == 0) {
            doVoiceMod(v);
            const float base = glideExp[v](float(glidePos[v])) *
                               tuneExp[v]((vd[D_OSC_SEMITONE] * 36.0f + tune + vd[D_OSC_FINE]) / 12.0f) * F *
                               E * bend;
            // Every sub-voice's factor is filled in, not just those of the current layout. The
            // values are reused for the three samples until the next update.
            for (int k = 0; k < MAX_SUB_VOICES; ++k)
                additiveFactor[v][k] = base * UNISON_DETUNE[chord][k];
        }

        const float da =
            clamp01((2.0f * paramValue(TAG_AMP_LFO_CONTROL_AMOUNT) - 1.0f + vd[D_AMP_LFO_CONTROL_AMOUNT]) *
                        voiceSource(v, ampLfoControlSource) +
                    paramValue(TAG_AMP_LFO_AMOUNT) + vd[D_AMP_LFO_AMOUNT]);
        // Tremolo gain: the LFO is moved to 0..1 and weighted by the depth. At depth 0 the gain is
        // 1; at depth 0.5 with the LFO at -1 it is 0 x 0.5 + 0.5 = 0.5.
        const float G = (voiceModSourceValues[v][SOURCE_AMP_LFO] * 0.5f + 0.5f) * da + (1.0f - da);
        const float A = G * vd[D_OSC_MAIN_VOLUME] * ampEnv.getValue() * voiceVelocityGain[v] * oscMainLevel;

        // The second test keeps the gathered entries inside additiveVoices.
        for (int k = 0; k < layout.subVoices && sines < NUM_VOICES * MAX_SUB_VOICES; ++k) {
            TAdditiveVoice& sine = subVoices[sines++];
            sine.phase = additivePhase[v][k];
            sine.samples = 1;
            sine.factor[0] = double(additiveFactor[v][k]);
            sine.amplitude[0] = A;
        }

        // The envelopes move on only after their value has been used, so a retriggered voice
        // sounds with its starting value first.
        ampEnv.update();
        pitchEnv.update();
        voiceSampleCounter[v] = counter + 1u;
    }

    const bool sound = true;
    additiveKernel(n, 1, subVoices, sines, additiveIncrement, sineTable, &sound, weightL, weightR, sumL,
                   sumR);
    for (int i = 0; i < n; ++i) {
        left += sumL[0][i];
        right += sumR[0][i];
    }
}

void APlugin::mixVoiceAdditive(const bool* sound, float* left, float* right) {
    const TVoiceLayout layout = getVoiceLayout();
    const int chord = std::clamp(int(chordMode), 0, NUM_CHORD_MODES - 1);
    const int n = std::clamp(vocoderBandCount.load(), 4, NUM_BANDS_MAX);

    alignas(32) float weightL[NUM_BANDS_MAX], weightR[NUM_BANDS_MAX];
    // One row per sample of the run. All rows start at zero, since the summing below reads four
    // rows even when the run is shorter.
    alignas(32) float sumL[RUN_MAX][NUM_BANDS_MAX] = {}, sumR[RUN_MAX][NUM_BANDS_MAX] = {};
    for (int i = 0; i < n; ++i) {
        weightL[i] = followerEnvelope[i] * panGainLeft[i];
        weightR[i] = followerEnvelope[NUM_BANDS_MAX + i] * panGainRight[i];
    }

    // The voices still on after a sample sound in it; once off, a voice stays off for the rest of the run.
    TAdditiveVoice* subVoices = additiveVoices;
    int sines = 0;
    for (int v = 0; v < layout.usable; ++v) {
        // The number of samples of this run in which the voice sounds, counted from the run's
        // start. The per-sample arrays are read only up to this count, and zero skips the voice,
        // which also keeps samples - 1 below a valid index.
        const int samples = voiceRunAdditiveSamples[v];
        if (samples == 0) continue;
        // Leaves the factors of the last sounding sample behind, in the same array that
        // mixTrackedAdditive updates every fourth sample.
        for (int k = 0; k < MAX_SUB_VOICES; ++k)
            additiveFactor[v][k] = voiceRunAdditiveBase[v][samples - 1] * UNISON_DETUNE[chord][k];
        for (int k = 0; k < layout.subVoices && sines < NUM_VOICES * MAX_SUB_VOICES; ++k) {
            TAdditiveVoice& sine = subVoices[sines++];
            sine.phase = additivePhase[v][k];
            sine.samples = samples;
            for (int s = 0; s < samples; ++s) {
                sine.factor[s] = double(voiceRunAdditiveBase[v][s] * UNISON_DETUNE[chord][k]);
                sine.amplitude[s] = voiceRunAdditiveAmplitude[v][s];
            }
        }
    }

    additiveKernel(n, runLength, subVoices, sines, additiveIncrement, sineTable, sound, weightL, weightR,
                   sumL, sumR);
    // Each sample's partial sums added in band order, the run's samples side by side (the rows past the run
    // are zero and unused).
    static_assert(RUN_MAX == 4 && NUM_BANDS_MAX % 4 == 0);
    // Unaligned loads, as the caller's sum arrays carry no alignment. The caller must pass four
    // entries per side, because all four are read and written back.
    __m128 accL = _mm_loadu_ps(left), accR = _mm_loadu_ps(right);
    // Bands are taken four at a time, so n = 6 also reads entries 6 and 7. NUM_BANDS_MAX being a
    // multiple of 4 keeps this inside the rows.
    for (int i = 0; i < n; i += 4) {
        __m128 l0 = _mm_load_ps(sumL[0] + i), l1 = _mm_load_ps(sumL[1] + i), l2 = _mm_load_ps(sumL[2] + i),
               l3 = _mm_load_ps(sumL[3] + i);
        __m128 r0 = _mm_load_ps(sumR[0] + i), r1 = _mm_load_ps(sumR[1] + i), r2 = _mm_load_ps(sumR[2] + i),
               r3 = _mm_load_ps(sumR[3] + i);
        // Before this each register holds four bands of one sample; after it, one band for four
        // samples. The additions below can then run in band order for every sample, which matters
        // because float sums depend on their order.
        _MM_TRANSPOSE4_PS(l0, l1, l2, l3);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        accL = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(accL, l0), l1), l2), l3);
        accR = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(accR, r0), r1), r2), r3);
    }
    _mm_storeu_ps(left, accL);
    _mm_storeu_ps(right, accR);
}

// --- Tuned noise and tuned comb --------------------------------------------------------------------------

void APlugin::setUpTunedSlots(int voice, float pitchEnvFactor, float pitchLfoFactor, int slots, bool comb) {
    const TRelaxed<float>* vd = voiceModDestinationValues[voice];
    const int chord = std::clamp(int(chordMode), 0, NUM_CHORD_MODES - 1);
    const float lo = tunedLowerLimit;
    // The voice's base frequency: its semitone and fine tuning as an exponent in octaves, times
    // the glided voice frequency and the two pitch factors from voicePitchFactors.
    const float base = std::exp2((vd[D_OSC_SEMITONE] * 36.0f +
                                  float(int(paramValue(TAG_OSC_SEMITONE) * 72.0f)) - 36.0f + vd[D_OSC_FINE]) /
                                 12.0f) *
                       voiceFrequency[voice] * pitchEnvFactor * pitchLfoFactor;

    // The shift covers three octaves each way: 0 gives a factor of 1/8, 0.5 gives 1 and 1 gives 8.
    // The noise and comb shifts below use the same scale.
    const float inputShift = std::exp2(
        (72.0f * (paramValue(TAG_TUNED_BANDPASS_SHIFT) + vd[D_TUNED_BANDPASS_SHIFT]) - 36.0f) / 12.0f);
    const float inputWidth = paramValue(TAG_TUNED_BANDPASS_WIDTH) + vd[D_TUNED_BANDPASS_WIDTH];
    // Width 0 gives 1 - 0.975 x 0.995 = 0.029875 and width 1 gives 1 - 0.75 x 0.995 = 0.25375. A
    // width modulated below zero takes the constant, which equals the value at width 0.
    const float inputDamping =
        inputWidth >= 0.0f ? 1.0f - (1.0f - (0.9f * std::min(inputWidth, 1.0f) + 0.1f) * 0.25f) * 0.995f
                           : 0.02987498f;
    // The gain follows the damping, so a narrow, strongly resonant band is turned down: about
    // 0.026 at width 0 against 0.044 at width 1.
    const float inputGain = 0.0625f * fourthRoot(inputDamping);

    const float noiseShift =
        std::exp2((72.0f * (paramValue(TAG_TUNED_NOISE_SHIFT) + vd[D_TUNED_NOISE_SHIFT]) - 36.0f) / 12.0f);
    const float noiseWidth = paramValue(TAG_TUNED_NOISE_WIDTH) + vd[D_TUNED_NOISE_WIDTH];
    // Runs from 1 at width 0 down to 0.75 at width 1. The noise band can thus be far narrower than
    // the input band: its damping below goes down to 0.0005.
    const float d = noiseWidth >= 0.0f ? 1.0f - 0.25f * std::min(noiseWidth, 1.0f) : 1.0f;
    const float noiseDamping = 1.0f - 0.9995f * d;
    // Uses 0.995 where the damping uses 0.9995, so the gain levels off at about 0.27 for the
    // narrowest band and does not follow the damping all the way down.
    const float noiseGain = fourthRoot(1.0f - 0.995f * d);

    const double combShift =
        std::exp2((72.0 * double(paramValue(TAG_COMB_SHIFT) + vd[D_COMB_SHIFT]) - 36.0) / 12.0) *
        double(base);
    float amount = fourthRoot(clamp01(paramValue(TAG_COMB_AMOUNT) + vd[D_COMB_AMOUNT])) + DENORMAL_OFFSET;
    // A negative amount inverts what the comb line feeds back.
    if (combNegativeFeed) amount = -amount;

    for (int k = 0; k < slots; ++k) {
        // The key of this sub-voice in all per-band arrays. mixTunedVoices and setNotePressed
        // build it from the same product, so the three must change together.
        const int j = voice * slots + k;
        if (j >= NUM_BANDS_MAX) break;
        const float fk = UNISON_DETUNE[chord][k] * base;

        const float fInput = 4.0f * inputShift * fk;
        const float inputLimited = limitTuned(fInput, lo);
        // The limited input-band frequency is kept for the display: mixTunedVoices copies it to
        // tunedSlotFrequency, which getBandVol reads.
        tunedFrequency[j] = inputLimited;
        const float inputCoefficient = svfCoefficientTable[int(inputLimited * TUNED_INDEX_SCALE)];
        const float inputLaneGain = tunedInRange(fInput, lo) ? inputGain : 0.0f;

        const float fNoise = 4.0f * noiseShift * fk;
        const float noiseLimited = limitTuned(fNoise, lo);
        const float noiseCoefficient = svfCoefficientTable[int(noiseLimited * TUNED_INDEX_SCALE)];
        const float noiseLaneGain = tunedInRange(fNoise, lo) ? noiseGain : 0.0f;

        // The lane order, two noise lanes and then two input lanes, must match the order of x in
        // mixTunedVoices.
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
            // Written as a negated test so that NaN also takes the shortest delay. A frequency of
            // 0.01 gives 256 / 0.01 = 25600 units, or 100 samples.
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

void APlugin::mixTunedVoices(int s, bool comb, float& left, float& right) {
    const TVoiceLayout layout = getVoiceLayout();
    const float mainLeft = runInput[0][s];
    // With monoOn set, the left input feeds both sides.
    const float mainRight = monoOn ? runInput[0][s] : runInput[1][s];

    for (int v = 0; v < layout.usable; ++v) {
        // A released voice drops out here at once: in the tuned modes getVoicesAudible is false,
        // so setVoiceOff clears voiceOn without waiting for the release.
        if (!voiceOn[v]) continue;
        TEnvelope& ampEnv = voiceAmpEnvelope[v];
        TEnvelope& pitchEnv = voicePitchEnvelope[v];
        const TRelaxed<float>* vd = voiceModDestinationValues[v];
        const TRelaxed<float>* vs = voiceModSourceValues[v];

        float E = 1.0f, F = 1.0f;
        voicePitchFactors(v, E, F);

        const uint32_t counter = voiceSampleCounter[v];
        if ((counter & 15u) == 0) doVoiceRarer(v);
        // The pitch and filter settings are renewed every fourth sample. A retriggered voice
        // starts with counter 0, so its keys are set up before they are first filtered.
        if ((counter & 3u) == 0) {
            doVoiceMod(v);
            setUpTunedSlots(v, E, F, layout.subVoices, comb);
        }

        const float da =
            clamp01((2.0f * paramValue(TAG_AMP_LFO_CONTROL_AMOUNT) - 1.0f + vd[D_AMP_LFO_CONTROL_AMOUNT]) *
                        voiceSource(v, ampLfoControlSource) +
                    paramValue(TAG_AMP_LFO_AMOUNT) + vd[D_AMP_LFO_AMOUNT]);
        const float G = (vs[SOURCE_AMP_LFO] * 0.5f + 0.5f) * da + (1.0f - da);
        const float A = G * ampEnv.getValue() * voiceVelocityGain[v] * oscMainLevel;

        for (int k = 0; k < layout.subVoices; ++k) {
            const int j = v * layout.subVoices + k;
            if (j >= NUM_BANDS_MAX) break;

            const float w1 = whiteNoise();
            const float w2 = whiteNoise();
            // Both sides share the pink value but have their own white one, so the noise goes from
            // mono at colour 0 to independent sides at colour 1.
            const float p = doPinkNoise(j);
            const float c = clamp01(paramValue(TAG_NOISE_COLOR) + vd[D_NOISE_COLOR]);
            const float noiseL = 4.0f * ((1.0f - c) * p + c * w1) + DENORMAL_OFFSET;
            const float noiseR = 4.0f * ((1.0f - c) * p + c * w2) + DENORMAL_OFFSET;
            tunedNoise[0] = noiseL;
            tunedNoise[1] = noiseR;

            // The right side comes before the left in each pair, in the lane order of the bank.
            const float x[NUM_LANES] = {0.1f * noiseR + DENORMAL_OFFSET, 0.1f * noiseL + DENORMAL_OFFSET,
                                        0.1f * mainRight + DENORMAL_OFFSET,
                                        0.1f * mainLeft + DENORMAL_OFFSET};
            float out[NUM_LANES];
            for (int l = 0; l < NUM_LANES; ++l) {
                const int b = bankIndex(j, l);
                const float coefficient = bank.coefficient[b], damping = slotDamping[b], gain = bank.gain[b];
                float band = bank.band[b], low = bank.low[b], high = bank.high[b];
                float y = 0.0f;
                // The filter takes two steps per sample on the same input, and y sums the band
                // outputs of both.
                for (int s = 0; s < 2; ++s) {
                    // A small cubic loss keeps the resonance from growing without limit: a band
                    // value of 1 loses 0.001, but 10 loses 1 and becomes 9.
                    band = band - (band * band + DENORMAL_OFFSET) * band * 0.001f + DENORMAL_OFFSET;
                    // The order matters: high uses the old low and the damped band, band then uses
                    // the new high, and low uses the new band.
                    high = (x[l] - low) - damping * band + DENORMAL_OFFSET;
                    band = high * coefficient + band + DENORMAL_OFFSET;
                    low = coefficient * band + low + DENORMAL_OFFSET;
                    y += gain * band;
                }
                bank.band[b] = band;
                bank.low[b] = low;
                bank.high[b] = high;
                out[l] = 5.0f * y + DENORMAL_OFFSET;
            }

            // Followers move on every fourth sample, in step with the filter setup above, and take
            // the level of the input lanes.
            if ((counter & 3u) == 0) {
                followBand(followerEnvelope[j], followerHold[0][j],
                           std::fabs(out[LANE_MODULATOR_LEFT]) + DENORMAL_OFFSET);
                followBand(followerEnvelope[NUM_BANDS_MAX + j], followerHold[1][j],
                           std::fabs(out[LANE_MODULATOR_RIGHT]) + DENORMAL_OFFSET);
            }

            if (!comb) {
                // Tuned noise: the filtered noise takes on the level of the input found in the
                // same band, then the voice's amplitude.
                left += out[LANE_CARRIER_LEFT] * followerEnvelope[j] * A + DENORMAL_OFFSET;
                right += out[LANE_CARRIER_RIGHT] * followerEnvelope[NUM_BANDS_MAX + j] * A + DENORMAL_OFFSET;
                continue;
            }

            const uint32_t position = (uint32_t(combPosition[j]) + COMB_STEP) & COMB_POSITION_MASK;
            combPosition[j] = int32_t(position);
            // Dropping the low 8 bits leaves the whole-sample slot in the line; the fraction is
            // cut off, not interpolated.
            const uint32_t write = (position >> 8) & (COMB_LINE_LENGTH - 1);
            // The unsigned subtraction wraps below zero and the mask brings it back into the line.
            // In a line of 8192, position 256 minus a delay of 514 is -258, which lands in slot
            // 8190.
            const uint32_t read = ((position - uint32_t(combDelay[j])) >> 8) & (COMB_LINE_LENGTH - 1);
            float y[2];
            const int lanes[2] = {LANE_MODULATOR_LEFT, LANE_MODULATOR_RIGHT};
            for (int side = 0; side < 2; ++side) {
                float* line = combLines[j][side];
                const float fed = out[lanes[side]] + line[read] * combAmount[j];
                // The limited value goes both to the output and back into the line, so feedback
                // near full amount can't build up past the limit.
                y[side] = std::clamp(fed, -COMB_LIMIT, COMB_LIMIT) + DENORMAL_OFFSET;
                line[write] = y[side];
            }
            left += y[0] * A + DENORMAL_OFFSET;
            right += y[1] * A + DENORMAL_OFFSET;
        }

        ampEnv.update();
        pitchEnv.update();
        voiceSampleCounter[v] = counter + 1u;
    }

    for (int j = 0; j < NUM_BANDS_MAX; ++j)
        tunedSlotFrequency[j] = tunedFrequency[j];
    followersChanged = true;
}

// Clears one tuned key's filter state, followers and comb lines when its voice starts.
void APlugin::clearTunedKeyFilters(int key) {
    // The cast turns a negative key into a huge number, so one test rejects both ends.
    if (unsigned(key) >= unsigned(NUM_BANDS_MAX)) return;
    for (int l = 0; l < NUM_LANES; ++l)
        bank.band[bankIndex(key, l)] = bank.low[bankIndex(key, l)] = bank.high[bankIndex(key, l)] = 0.0f;
    followerEnvelope[key] = followerEnvelope[NUM_BANDS_MAX + key] = 0.0f;
    bandFollowers[key] = bandFollowers[NUM_BANDS_MAX + key] = 0.0f;
    // combPosition may stay where it is, because a line of zeros sounds the same from any slot.
    std::memset(combLines[key], 0, sizeof(combLines[key]));
}

// --- Band display ----------------------------------------------------------------------------------------

float APlugin::smoothBar(int i, float x) {
    // Read once so that the two coefficients below sum to 1 even if updateBarRespond changes the
    // setting meanwhile.
    const float decay = barDecay;
    float d = bandDisplayLevels[i];
    // A louder level replaces the old one first, so bars rise at once and only their fall is
    // smoothed.
    if (x > d) d = x;
    bandDisplayLevels[i] = onePole(d, x, decay, 1.0f - decay);
    return bandDisplayLevels[i];
}

// Display level of one band, divided by the loudest bar when that exceeds 1.
float APlugin::getVocoderVol(int band) {
    if (unsigned(band) >= unsigned(NUM_BANDS_MAX)) return 0.0f;
    // Each call moves the bar on by one step, so the fall speed depends on how often the display
    // asks. getBandVol smooths into the same bars.
    const float level = smoothBar(band, bandFollowers[band]);
    const int n = std::clamp(vocoderBandCount.load(), 4, NUM_BANDS_MAX);
    // Starting at 1 keeps quiet levels as they are: 0.5 with a loudest bar of 2 gives 0.25, but
    // with all bars below 1 it stays 0.5.
    float peak = 1.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, bandDisplayLevels[i]);
    return level / peak;
}

// The held voices' levels in 32 bins of a 20 Hz to 20480 Hz logarithmic scale, normalised and smoothed.
void APlugin::getBandVol(float* levels) {
    // The array must have room for NUM_BANDS_MAX values, all of which are written.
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
            // Skips unset slots and NaN before the logarithm.
            if (!(f > 1.0f)) continue;
            // 1024 is ten octaves. For 640 Hz, 640 / 20 = 32 is five of them, so the position is
            // 0.5 and the bin int(15.995) = 15.
            const float position = std::clamp(std::log(f / 20.0f) / std::log(1024.0f), 0.0f, 1.0f);
            const int b = int(position * 31.99f);
            // Bin 0 stays empty, so tones below about 25 Hz, including those clamped up to the
            // scale's lower end, don't show.
            if (b > 0) bins[b] += bandFollowers[k] * gain;
        }
    }
    // The floor prevents a division by zero in silence and limits how far faint voices are raised:
    // a bin of 0.01 shows as 0.2.
    float peak = 0.05f;
    for (float b : bins)
        peak = std::max(peak, b);
    for (int i = 0; i < NUM_BANDS_MAX; ++i)
        levels[i] = smoothBar(i, bins[i] / peak);
}
