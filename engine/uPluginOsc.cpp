// The carrier synthesizer: oscillator levels, a voice's oscillator pitches and symmetry, the white and
// pink noise, and the voice-by-voice synthesis of a run.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"

namespace {

constexpr uint32_t LCG_MULTIPLIER = 16807u;
constexpr float INT32_TO_UNIT = 4.656613e-10f;
constexpr float OSCILLATOR_GAIN = 0.578f;
// Oscillator lanes of one voice: three per sub-voice, rounded up to whole vectors.
constexpr int VOICE_LANES = 16;
static_assert(3 * 5 <= VOICE_LANES && VOICE_LANES <= OSCILLATOR_SLACK); // a chord has at most 5 sub-voices

// Truncation to int of a value bounded first, so that extreme modulation cannot overflow.
int boundedInt(float x) {
    // The negated test also catches NaN, which then fails both comparisons and gives 0. Truncation
    // is toward zero: -2.7 gives -2, while -2e6 gives -1000000.
    if (!(x > -1e6f)) return x > 0.0f ? 1000000 : (x < 0.0f ? -1000000 : 0);
    return int(std::min(x, 1e6f));
}

// Symmetry point and its slopes: 0.001 .. 0.999, 0.5 for an even cycle.
APlugin::TSymmetry symmetryFrom(float x) {
    APlugin::TSymmetry s;
    // Keeping the point off 0 and 1 keeps both slopes finite, at most about 1000. An x of 0.5
    // gives 0.499 + 0.001 = 0.5 and two slopes of 2; negative and NaN input gives 0.001.
    s.point = x >= 0.0f ? std::min(x, 1.0f) * 0.998f + 0.001f : 0.001f;
    s.riseSlope = 1.0f / s.point;
    s.fallSlope = 1.0f / (1.0f - s.point);
    return s;
}

} // namespace

// --- Noise -------------------------------------------------------------------------------------------------

float APlugin::whiteNoise() {
    // The product wraps modulo 2^32, which is well defined for unsigned values. Adding 1 to the
    // stored seed keeps the generator from sticking at 0. Read as signed and scaled by 2^-31, the
    // result lies in -1..1.
    const uint32_t x = uint32_t(RandSeed) * LCG_MULTIPLIER;
    RandSeed = x + 1u;
    return float(int32_t(x)) * INT32_TO_UNIT;
}

int32_t APlugin::randomBits15() {
    const uint32_t x = uint32_t(RandSeed) * LCG_MULTIPLIER;
    RandSeed = x + 1u;
    return int32_t((x >> 16) & 0x7FFFu);
}

// One sample of pink noise from generator n: seven white rows, replaced at octave-spaced rates.
float APlugin::doPinkNoise(int n) {
    if (unsigned(n) >= unsigned(NUM_PINK_GENERATORS)) return 0.0f;
    TPinkNoise& g = pinkNoise[n];
    const uint32_t c = g.counter + 1u;
    g.counter = c;
    // A draw is mapped from -1..1 to 0..0.25. Eight of them, seven rows and one extra, therefore
    // sum to 0..2, and subtracting 1 centres the output on zero.
    const auto rowDraw = [] { return (whiteNoise() + 1.0f) * 0.5f * 0.25f; };

    // Each 256th call rebuilds the sum from fresh draws, which also discards the rounding error
    // gathered by the incremental updates below. The extra draw is kept only inside the sum, not
    // in a row.
    if ((c & 1u) == 0 && (c & 0xFFu) == 0) {
        float sum = 0.0f;
        for (auto& row : g.rows) {
            row = rowDraw();
            sum += row;
        }
        sum += rowDraw();
        g.sum = sum;
        return sum - 1.0f;
    }

    int replaced;
    // On odd counts no row is redrawn, so the previous sum is returned again and the output
    // changes at most every second call.
    if (c & 1u)
        replaced = 0;
    else if ((c & 63u) == 0)
        replaced = 7;
    else if ((c & 47u) == 0)
        replaced = 6;
    else if ((c & 31u) == 0)
        replaced = 5;
    else if ((c & 15u) == 0)
        replaced = 4;
    else if ((c & 7u) == 0)
        replaced = 3;
    else if ((c & 3u) == 0)
        replaced = 2;
    else
        replaced = 1;

    float sum = g.sum;
    for (int r = 0; r < replaced; ++r) {
        const float fresh = rowDraw();
        // Only the difference is added, so the cost follows the number of replaced rows; sum and
        // rows must be changed together.
        sum += fresh - g.rows[r];
        g.rows[r] = fresh;
    }
    g.sum = sum;
    return sum - 1.0f;
}

// Re-seeds a voice's two pink generators from the shared seed and clears its noise filters.
void APlugin::resetVoiceNoise(int voice) {
    if (unsigned(voice) >= unsigned(NUM_VOICES)) return;
    TPinkNoise& left = pinkNoise[2 * voice];
    TPinkNoise& right = pinkNoise[2 * voice + 1];
    uint32_t x = RandSeed;
    // Eight draws are taken whatever the row count, so a reset moves the shared seed on by a fixed
    // number of steps. Both channels start with equal rows and part later, as each takes its own
    // draws.
    for (int k = 0; k < 8; ++k) {
        const uint32_t w = x * LCG_MULTIPLIER;
        const float u = (float(int32_t(w)) * INT32_TO_UNIT + 1.0f) * 0.5f;
        if (k < PINK_ROWS) {
            left.rows[k] = u;
            right.rows[k] = u;
        }
        x = w + 1u;
    }
    RandSeed = x;
    for (TPinkNoise* g : {&left, &right}) {
        g->counter = 0;
        g->sum = 0.0f;
    }
    for (int ch = 0; ch < 2; ++ch) {
        noiseBand[voice][ch] = 0.0f;
        noiseLow[voice][ch] = 0.0f;
        noiseHigh[voice][ch] = 0.0f;
    }
}

// --- Shared oscillator settings ---------------------------------------------------------------------------

// Every 16 samples: the oscillator, noise and sub-oscillator level knobs as linear gains.
void APlugin::setOscillatorLevels() {
    static constexpr parameter_table::TDecibelLaw d = parameter_table::decibelLawOf(TAG_OSC_MAIN_VOLUME);
    static_assert(parameter_table::decibelLawOf(TAG_OSC_VOLUME).law == d.law &&
                  parameter_table::decibelLawOf(TAG_OSC_NOISE_VOLUME).law == d.law &&
                  parameter_table::decibelLawOf(TAG_SUB_OSC_VOLUME).law == d.law);
    const auto law = [](float v) { return decibelGain(v, d.scale, d.offset); };
    oscMainLevel = oscMainLaw(paramValue(TAG_OSC_MAIN_VOLUME), law);
    oscLevel = oscLaw(paramValue(TAG_OSC_VOLUME), law);
    noiseLevel = noiseLaw(paramValue(TAG_OSC_NOISE_VOLUME), law);
    subLevel = subLaw(paramValue(TAG_SUB_OSC_VOLUME), law);
}

// Every 4 samples: oscillator and sub symmetry from the last allocated voice's modulation.
void APlugin::setOscillatorSymmetry() {
    const int c = std::clamp(int(currentVoice), 0, NUM_VOICES - 1);
    oscSymmetry = symmetryFrom(voiceModDestinationValues[c][D_OSC_SYMMETRY] + 0.5f);
    subSymmetry = symmetryFrom(voiceModDestinationValues[c][D_SUB_OSC_SYMMETRY] + 0.5f);
}

// Every 4 voice samples: sub-voice increments and wave ranges, sub-oscillator ratio and range, spread.
void APlugin::setUpVoiceOscillators(int voice, float pitchEnvSemis, float pitchLfoDepth) {
    const TRelaxed<float>* vd = voiceModDestinationValues[voice];
    const int chord = std::clamp(int(chordMode), 0, NUM_CHORD_MODES - 1);
    const int noteNumber = std::clamp(int(voiceNote[voice]), 0, 127);

    const float semis = vd[D_OSC_SEMITONE] * 36.0f + float(int(paramValue(TAG_OSC_SEMITONE) * 72.0f)) - 36.0f;
    const int note =
        boundedInt(voicePitchEnvelope[voice].getValue() * pitchEnvSemis) + boundedInt(semis) +
        boundedInt(pitchLfoDepth * pitchLfoDepth * voiceModSourceValues[voice][SOURCE_PITCH_LFO] * 7.0f) +
        noteNumber;
    // Everything below follows from these; while they stay (bit for bit), so do the settings.
    const TOscillatorInputs in{(vd[D_OSC_FINE] + semis) / 12.0f,
                               voiceFrequency[voice],
                               note,
                               chord,
                               vd[D_SUB_OSC_TUNE] * 36.0f / 12.0f,
                               boundedInt(vd[D_SUB_OSC_TUNE] * 36.0f) - 12 + boundedInt(semis) + noteNumber,
                               0.03f * std::max(0.0f, paramValue(TAG_OSC_SPREAD) + vd[D_OSC_SPREAD])};
    TOscillatorInputs& last = oscillatorInputs[voice];
    if (oscillatorInputsKnown[voice] && std::memcmp(&in, &last, sizeof in) == 0) return;
    oscillatorInputsKnown[voice] = true;
    last = in;

    const float tunedIncrement = semitoneExp[voice](in.tune) * in.frequency;
    // Every sub-voice's increment and wave range, four at a time.
    static_assert(MAX_SUB_VOICES % 4 == 0);
    const __m128 tuned = _mm_set1_ps(tunedIncrement);
    const __m128i noteVector = _mm_set1_epi32(note), top = _mm_set1_epi32(127);
    for (int k = 0; k < MAX_SUB_VOICES; k += 4) {
        _mm_storeu_ps(detunedIncrement[voice] + k, _mm_mul_ps(_mm_loadu_ps(UNISON_DETUNE[chord] + k), tuned));
        __m128i key = _mm_add_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(UNISON_NOTE_OFFSET[chord] + k)), noteVector);
        key = _mm_and_si128(key, _mm_cmpgt_epi32(key, _mm_setzero_si128()));
        const __m128i high = _mm_cmpgt_epi32(key, top);
        key = _mm_or_si128(_mm_and_si128(high, top), _mm_andnot_si128(high, key));
        alignas(16) int32_t keys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(keys), key);
        for (int j = 0; j < 4; ++j)
            waveRange[voice][k + j] = noteToRange[keys[j]];
    }

    subRatio[voice] = subExp[voice](in.subOctaves);
    subRange[voice] = noteToRange[std::clamp(in.subNote, 0, 127)];

    spreadUp[voice] = spreadUpExp[voice](in.spread);
    spreadDown[voice] = spreadDownExp[voice](-in.spread);
}

// --- Voice loop --------------------------------------------------------------------------------------------

// A voice over the run: its control work when due, then three detuned oscillators and a sub-oscillator
// per sub-voice, for both sub-samples of each sample it sounds. The voice's own settings change only at
// its marks, so the oscillators take the whole run at once; its noise pair draws from the shared
// sequence and is taken sample by sample with the other voices' (runNoisePass).
void APlugin::synthesizeVoice(int voice, const TVoiceLayout& layout, int slot) {
    TEnvelope& ampEnv = voiceAmpEnvelope[voice];
    TEnvelope& pitchEnv = voicePitchEnvelope[voice];
    if (phaseRestart[voice]) {
        phaseRestart[voice] = 0;
        std::memset(oscPhase[voice], 0, sizeof(oscPhase[voice]));
        std::memset(subPhase[voice], 0, sizeof(subPhase[voice]));
    }

    const TRelaxed<float>* vd = voiceModDestinationValues[voice];
    const TRelaxed<float>* vs = voiceModSourceValues[voice];
    const int subVoices = layout.subVoices;
    const float envelopeKnob = paramValue(TAG_PITCH_ENV_AMOUNT),
                pitchLfoControl = 2.0f * paramValue(TAG_PITCH_LFO_CONTROL_AMOUNT) - 1.0f,
                pitchLfoDepth = paramValue(TAG_PITCH_LFO_AMOUNT),
                ampLfoControl = 2.0f * paramValue(TAG_AMP_LFO_CONTROL_AMOUNT) - 1.0f,
                ampLfoDepth = paramValue(TAG_AMP_LFO_AMOUNT), waveMix = paramValue(TAG_OSC_SAW_SQUARE_MIX),
                noiseColour = paramValue(TAG_OSC_NOISE_MIX), noiseCorner = paramValue(TAG_OSC_NOISE_HP);
    const float velocityGain = voiceVelocityGain[voice];

    // The additive half of "Vocoder+Additive" reads the voice after each of its samples, while it is still
    // on.
    const bool additive = appliedVocoderMode == modes::VOCODER_ADDITIVE;
    const float bend = additive ? std::exp2(smoothedBend) * a4Ratio : 1.0f;
    const float tune = float(int(paramValue(TAG_OSC_SEMITONE) * 72.0f)) - 36.0f;

    // What a sample reads before its mark's work (the pitch factors) and after it (levels, settings) stays
    // the same from one mark to the next: both are taken at the run's start and again after each mark's
    // work, while the mark's own sample keeps the pitch factors from before it.
    float envSemis = 0.0f, dp = 0.0f, F = 1.0f;
    const auto takePitchFactors = [&]() __attribute__((always_inline)) {
        envSemis = float(int(clamp01(envelopeKnob + vd[D_PITCH_ENV_AMOUNT]) * 48.99f) - 24);
        dp = clamp01((pitchLfoControl + vd[D_PITCH_LFO_CONTROL_AMOUNT]) *
                         voiceSource(voice, pitchLfoControlSource) +
                     pitchLfoDepth + vd[D_PITCH_LFO_AMOUNT]);
        F = lfoExp[voice](dp * dp * vs[SOURCE_PITCH_LFO] * 7.0f / 12.0f);
    };
    float G = 1.0f, mainVolume = 0.0f, oscVolume = 0.0f, subVolume = 0.0f, noiseVolume = 0.0f, mix = 0.0f,
          additiveBase = 1.0f;
    // Per oscillator lane: its sub-voice's increment, its spread factor (1 for the middle one: x 1 leaves a
    // value as it is) and its wave start; per sub-oscillator lane the increment and the ratio's start.
    alignas(16) float laneIncrement[VOICE_LANES] = {}, laneSpread[VOICE_LANES] = {};
    alignas(16) int32_t laneStart[VOICE_LANES] = {};
    alignas(16) float subIncrement[MAX_SUB_VOICES] = {};
    float ratio = 1.0f;
    int32_t subStartValue = 0;
    TVoiceNoise noiseSettings{};
    const auto takeSettings = [&]() __attribute__((always_inline)) {
        mainVolume = vd[D_OSC_MAIN_VOLUME];
        const float da =
            clamp01((ampLfoControl + vd[D_AMP_LFO_CONTROL_AMOUNT]) * voiceSource(voice, ampLfoControlSource) +
                    ampLfoDepth + vd[D_AMP_LFO_AMOUNT]);
        G = (vs[SOURCE_AMP_LFO] * 0.5f + 0.5f) * da + (1.0f - da);
        oscVolume = vd[D_OSC_VOLUME] * oscLevel;
        subVolume = vd[D_SUB_OSC_VOLUME] * subLevel;
        noiseVolume = vd[D_OSC_NOISE_VOLUME];
        mix = clamp01(waveMix + vd[D_OSC_SAW_SQUARE_MIX]);
        const float up = spreadUp[voice], down = spreadDown[voice];
        for (int k = 0; k < subVoices; ++k) {
            const float d = detunedIncrement[voice][k];
            const int32_t first =
                std::clamp(int(waveRange[voice][k]), 0, WAVE_RANGE_COUNT - 1) * WAVE_TABLE_SIZE;
            laneIncrement[3 * k] = laneIncrement[3 * k + 1] = laneIncrement[3 * k + 2] = d;
            laneSpread[3 * k] = 1.0f;
            laneSpread[3 * k + 1] = up;
            laneSpread[3 * k + 2] = down;
            laneStart[3 * k] = laneStart[3 * k + 1] = laneStart[3 * k + 2] = first;
            subIncrement[k] = d;
        }
        // The glide and tuning of the additive factors change only with the voice's marks too.
        if (additive)
            additiveBase = glideExp[voice](float(glidePos[voice])) *
                           tuneExp[voice]((vd[D_OSC_SEMITONE] * 36.0f + tune + vd[D_OSC_FINE]) / 12.0f);
        ratio = subRatio[voice];
        subStartValue = std::clamp(int(subRange[voice]), 0, WAVE_RANGE_COUNT - 1) * WAVE_TABLE_SIZE;
        if (noiseOn) {
            noiseSettings.colour = clamp01(noiseColour + vd[D_OSC_NOISE_MIX]);
            const float fc =
                std::min(0.2f, 20.0f * noiseExp[voice](10.0f * clamp01(noiseCorner + vd[D_OSC_NOISE_HP])) *
                                   inverseDoubleRate);
            noiseSettings.coefficient = svfCoefficientTable[int(fc * 262143.98f)];
            const float noiseQ = vd[D_OSC_NOISE_HP_Q];
            noiseSettings.damping =
                noiseQ >= 0.0f ? 1.0f - 0.99f * std::min(noiseQ, 1.0f) + DENORMAL_OFFSET : 1.0f;
        }
    };
    takePitchFactors();
    takeSettings();

    // The voice's lanes in the run's oscillator set, and their width in whole vectors of four.
    const int oscLane = slot * 3 * subVoices, subLane = slot * subVoices;
    const int oscWidth = (3 * subVoices + 3) & ~3;
    auto& oscStep = voiceSetStep;
    auto& oscStart = voiceSetStart;
    auto& subStep = voiceSetSubStep;
    auto& subStart = voiceSetSubStart;
    float* oscMix = voiceSetMix[slot];
    float* oscGain = voiceRunOscGain[voice];
    float* subGain = voiceRunSubGain[voice];
    TVoiceNoise* noise = voiceRunNoise[voice];
    const float oscillatorLevel = oscMainLevel;

    uint32_t counter = voiceSampleCounter[voice];
    bool on = true;
    int n = 0; // samples the voice sounds: up to the one at which it stops
    const int length = runLength;
    for (int s = 0; s < length && on; ++s) {
        if (!ampEnv.active) {
            voiceOn[voice] = 0; // still sounds this sample
            on = false;
        }
        const float E = envelopeExp[voice](pitchEnv.getValue() * envSemis / 12.0f);
        const float Fs = F;
        if ((counter & 3u) == 0) {
            voiceSampleCounter[voice] = counter;
            voiceStageSample = s;
            if ((counter & 15u) == 0) doVoiceRarer(voice);
            doVoiceMod(voice);
            setUpVoiceOscillators(voice, envSemis, dp);
            takePitchFactors();
            takeSettings();
        }

        const float A = ampEnv.getValue() * mainVolume * velocityGain * oscillatorLevel;
        const float amplitude = A * G;

        if (oscillatorOn) {
            oscMix[s] = mix;
            oscGain[s] = oscVolume * amplitude * OSCILLATOR_GAIN;
            // The sub-voice's increment x pitch factors, then its spread: the same steps lane by lane.
            // Four lanes at a time; the lanes past the voice's belong to the next voice, which writes them
            // after (past the last voice's, the kernel reads them but uses none).
            const __m128 f = _mm_set1_ps(Fs), e = _mm_set1_ps(E);
            // (A fixed count with an exit, so that the start copies stay in the loop rather than turn
            // into a library call.)
#pragma GCC unroll 4
            for (int o = 0; o < VOICE_LANES; o += 4) {
                if (o >= oscWidth) break;
                const __m128 inc = _mm_mul_ps(_mm_mul_ps(_mm_load_ps(laneIncrement + o), f), e);
                _mm_storeu_ps(oscStep[s] + oscLane + o, _mm_mul_ps(inc, _mm_load_ps(laneSpread + o)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(oscStart[s] + oscLane + o),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(laneStart + o)));
            }
        }
        if (subOscillatorOn) {
            subGain[s] = subVolume * amplitude;
            for (int k = 0; k < subVoices; ++k) {
                subStep[s][subLane + k] = subIncrement[k] * 0.5f * Fs * E * ratio;
                subStart[s][subLane + k] = subStartValue;
            }
        }
        if (noiseOn) {
            noise[s] = noiseSettings;
            noise[s].gain = amplitude * noiseVolume * noiseLevel;
        }

        ampEnv.update();
        pitchEnv.update();
        ++counter;
        n = s + 1;

        if (additive && on) {
            // The pitch factors after the sample's ramp step: the pitch LFO's as taken (voicePitchFactors
            // reads the same inputs), the envelope's from its new value.
            const float Ea = envelopeExp[voice](pitchEnv.getValue() * envSemis / 12.0f);
            voiceRunAdditiveBase[voice][s] = additiveBase * F * Ea * bend;
            voiceRunAdditiveAmplitude[voice][s] =
                G * mainVolume * ampEnv.getValue() * velocityGain * oscillatorLevel;
            voiceRunAdditiveSamples[voice] = s + 1;
        }
    }
    voiceSampleCounter[voice] = counter;

    // After it stopped the voice's phases stand still: a step of 0 keeps a phase as it is.
    for (int s = n; s < length; ++s) {
        for (int o = 0; o < 3 * subVoices; ++o) {
            oscStep[s][oscLane + o] = 0.0f;
            oscStart[s][oscLane + o] = laneStart[o];
        }
        for (int k = 0; k < subVoices; ++k) {
            subStep[s][subLane + k] = 0.0f;
            subStart[s][subLane + k] = subStartValue;
        }
        oscMix[s] = mix;
    }
    voiceRunSounding[voice] = n;
}

// A stopped voice's quick fade runs on silently, so that the voice stops counting as sounding.
void APlugin::finishStoppedVoice(int voice) {
    TEnvelope& amp = voiceAmpEnvelope[voice];
    const uint32_t counter = voiceSampleCounter[voice];
    if ((counter & 3u) == 0) amp.process();
    amp.update();
    voiceSampleCounter[voice] = counter + 1u;
}

// The voices' noise pairs, sample by sample in voice order after the sample's "Noise" draw, each added
// to the carrier after that voice's oscillators.
void APlugin::runNoisePass(const int* voices, int count) {
    for (int s = 0; s < runLength; ++s) {
        drawRunNoise(s);
        for (int j = 0; j < count; ++j) {
            const int voice = voices[j];
            if (s >= voiceRunSounding[voice]) continue;
            for (int ch = 0; ch < 2; ++ch) {
                runSynth[0][ch][s] += voiceRunMono[voice][0][s];
                runSynth[1][ch][s] += voiceRunMono[voice][1][s];
            }
            if (!noiseOn) continue;
            const TVoiceNoise& z = voiceRunNoise[voice][s];
            const float w1 = whiteNoise();
            const float pinkL = doPinkNoise(2 * voice);
            const float w2 = whiteNoise();
            const float pinkR = doPinkNoise(2 * voice + 1);
            const float input[2] = {z.colour * w1 + (1.0f - z.colour) * pinkL,
                                    z.colour * w2 + (1.0f - z.colour) * pinkR};
            for (int ch = 0; ch < 2; ++ch) {
                float band = noiseBand[voice][ch], low = noiseLow[voice][ch], high = 0.0f;
                float out[2];
                for (float& o : out) {
                    band = (1.0f - 0.001f * band * band) * band + DENORMAL_OFFSET;
                    high = (input[ch] - low) - z.damping * band + DENORMAL_OFFSET;
                    band = band + z.coefficient * high + DENORMAL_OFFSET;
                    low = low + z.coefficient * band + DENORMAL_OFFSET;
                    o = high;
                }
                noiseBand[voice][ch] = band;
                noiseLow[voice][ch] = low;
                noiseHigh[voice][ch] = high;
                runSynth[0][ch][s] += out[0] * z.gain;
                runSynth[1][ch][s] += out[1] * z.gain;
            }
        }
    }
}

// The run in every mode: stopped voices fade out; in "Vocoder" and "Vocoder+Additive" the sum of all
// sounding voices, for both sub-samples, voice by voice over the whole run (each sample's sum keeps the
// voice order).
void APlugin::synthesizeVoices() {
    const int mode = appliedVocoderMode;
    const bool synthesizer = mode == modes::VOCODER || mode == modes::VOCODER_ADDITIVE;
    const int n = runLength;
    if (!synthesizer) {
        for (int v = 0; v < NUM_VOICES; ++v) {
            // Until its quick fade ends, which happens at one of its marks.
            const TEnvelope& amp = voiceAmpEnvelope[v];
            if (!amp.active || !amp.quickRelease || voiceOn[v]) continue;
            for (int s = 0; s < n && amp.active && amp.quickRelease; ++s)
                finishStoppedVoice(v);
        }
        for (int sub = 0; sub < 2; ++sub)
            for (int ch = 0; ch < 2; ++ch) {
                for (int s = 0; s < n; ++s)
                    runSynth[sub][ch][s] = DENORMAL_OFFSET;
                synthCarrier[sub][ch] = DENORMAL_OFFSET;
            }
        return;
    }
    for (auto& sub : runSynth)
        for (auto& channel : sub)
            for (float& x : channel)
                x = 0.0f;

    const TVoiceLayout layout = getVoiceLayout();
    int sounding[NUM_VOICES];
    int count = 0;
    for (int& samples : voiceRunAdditiveSamples)
        samples = 0;
    for (int v = 0; v < NUM_VOICES; ++v) {
        if (!voiceOn[v]) {
            const TEnvelope& amp = voiceAmpEnvelope[v];
            for (int s = 0; s < n && amp.active && amp.quickRelease; ++s)
                finishStoppedVoice(v);
            continue;
        }
        if (v >= layout.usable) continue;
        synthesizeVoice(v, layout, count);
        sounding[count++] = v;
    }
    voiceStageSample = -1;
    finishVoiceSourceWrites();

    // Every sounding voice's oscillators in one set, their lanes voice after voice.
    const int perVoice = layout.subVoices;
    // Zero for the sounding voices (the kernels write their run's samples).
    float oscFirst[NUM_VOICES][RUN_MAX], oscSecond[NUM_VOICES][RUN_MAX];
    float subFirst[NUM_VOICES][RUN_MAX], subSecond[NUM_VOICES][RUN_MAX];
    static_assert(RUN_MAX == 4);
    for (int j = 0; j < count; ++j) {
        _mm_storeu_ps(oscFirst[j], _mm_setzero_ps());
        _mm_storeu_ps(oscSecond[j], _mm_setzero_ps());
        _mm_storeu_ps(subFirst[j], _mm_setzero_ps());
        _mm_storeu_ps(subSecond[j], _mm_setzero_ps());
    }
    int oscLanes[NUM_VOICES + 1], subLanes[NUM_VOICES + 1];
    for (int j = 0; j <= count; ++j) {
        oscLanes[j] = j * 3 * perVoice;
        subLanes[j] = j * perVoice;
    }
    if (oscillatorOn && count > 0) {
        // A voice's phases are its sub-voices' threes one after the other.
        for (int j = 0; j < count; ++j) {
            const float* phase = oscPhase[sounding[j]][0];
            for (int o = 0; o < 3 * perVoice; ++o)
                voiceSetPhase[oscLanes[j] + o] = phase[o];
        }
        const TOscillatorSet set{oscLanes[count],
                                 n,
                                 voiceSetPhase,
                                 voiceSetStep,
                                 voiceSetStart,
                                 squareWaves[0],
                                 sawWaves[0],
                                 count,
                                 oscLanes,
                                 voiceSetMix,
                                 {oscSymmetry.point, oscSymmetry.riseSlope, oscSymmetry.fallSlope},
                                 tables.wavesPlain};
        oscillatorKernel(set, oscFirst, oscSecond);
        for (int j = 0; j < count; ++j) {
            float* phase = oscPhase[sounding[j]][0];
            for (int o = 0; o < 3 * perVoice; ++o)
                phase[o] = voiceSetPhase[oscLanes[j] + o];
        }
    }
    if (subOscillatorOn && count > 0) {
        for (int j = 0; j < count; ++j)
            for (int k = 0; k < perVoice; ++k)
                voiceSetPhase[subLanes[j] + k] = subPhase[sounding[j]][k];
        const TOscillatorSet set{subLanes[count],
                                 n,
                                 voiceSetPhase,
                                 voiceSetSubStep,
                                 voiceSetSubStart,
                                 squareWaves[0],
                                 nullptr,
                                 count,
                                 subLanes,
                                 voiceSetMix,
                                 {subSymmetry.point, subSymmetry.riseSlope, subSymmetry.fallSlope}};
        oscillatorKernel(set, subFirst, subSecond);
        for (int j = 0; j < count; ++j)
            for (int k = 0; k < perVoice; ++k)
                subPhase[sounding[j]][k] = voiceSetPhase[subLanes[j] + k];
    }
    // Each voice's samples side by side: 0 + oscillators x gain + sub-oscillators x gain.
    static_assert(RUN_MAX == 4);
    for (int j = 0; j < count; ++j) {
        const int voice = sounding[j];
        __m128 m1 = _mm_setzero_ps(), m2 = _mm_setzero_ps();
        if (oscillatorOn) {
            const __m128 gain = _mm_loadu_ps(voiceRunOscGain[voice]);
            m1 = _mm_add_ps(m1, _mm_mul_ps(_mm_loadu_ps(oscFirst[j]), gain));
            m2 = _mm_add_ps(m2, _mm_mul_ps(_mm_loadu_ps(oscSecond[j]), gain));
        }
        if (subOscillatorOn) {
            const __m128 gain = _mm_loadu_ps(voiceRunSubGain[voice]);
            m1 = _mm_add_ps(m1, _mm_mul_ps(_mm_loadu_ps(subFirst[j]), gain));
            m2 = _mm_add_ps(m2, _mm_mul_ps(_mm_loadu_ps(subSecond[j]), gain));
        }
        _mm_storeu_ps(voiceRunMono[voice][0], m1);
        _mm_storeu_ps(voiceRunMono[voice][1], m2);
    }

    if (synthesizer && noiseOn) {
        runNoisePass(sounding, count);
    } else {
        // Voice after voice, the run's samples side by side; a voice that stopped inside the run adds only to
        // the samples it sounded.
        __m128 sum[2][2];
        for (int sub = 0; sub < 2; ++sub)
            for (int ch = 0; ch < 2; ++ch)
                sum[sub][ch] = _mm_loadu_ps(runSynth[sub][ch]);
        for (int j = 0; j < count; ++j) {
            const int voice = sounding[j];
            const int sounded = voiceRunSounding[voice];
            const __m128 keep =
                _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(sounded), _mm_setr_epi32(0, 1, 2, 3)));
            for (int sub = 0; sub < 2; ++sub) {
                const __m128 mono = _mm_loadu_ps(voiceRunMono[voice][sub]);
                for (int ch = 0; ch < 2; ++ch) {
                    const __m128 added = _mm_add_ps(sum[sub][ch], mono);
                    sum[sub][ch] = _mm_or_ps(_mm_and_ps(keep, added), _mm_andnot_ps(keep, sum[sub][ch]));
                }
            }
        }
        for (int sub = 0; sub < 2; ++sub)
            for (int ch = 0; ch < 2; ++ch)
                _mm_storeu_ps(runSynth[sub][ch], sum[sub][ch]);
    }
    for (int sub = 0; sub < 2; ++sub)
        for (int ch = 0; ch < 2; ++ch) {
            for (int s = 0; s < n; ++s)
                runSynth[sub][ch][s] += DENORMAL_OFFSET;
            synthCarrier[sub][ch] = runSynth[sub][ch][n - 1];
        }
}
