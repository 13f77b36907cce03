#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/uPlugin.h"

namespace {

constexpr uint32_t LCG_MULTIPLIER = 16807u;
constexpr float INT32_TO_UNIT = 4.656613e-10f;
constexpr float OSCILLATOR_GAIN = 0.578f;
constexpr float DENORMAL = 1e-15f;

float clamp01(float x) {
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

// Truncation to int of a value bounded first, so that extreme modulation cannot overflow.
int boundedInt(float x) {
    if (!(x > -1e6f)) return x > 0.0f ? 1000000 : (x < 0.0f ? -1000000 : 0);
    return int(std::min(x, 1e6f));
}

// Symmetry point and its slopes: 0.001 .. 0.999, 0.5 for an even cycle.
APlugin::TSymmetry symmetryFrom(float x) {
    APlugin::TSymmetry s;
    s.point = x >= 0.0f ? std::min(x, 1.0f) * 0.998f + 0.001f : 0.001f;
    s.riseSlope = 1.0f / s.point;
    s.fallSlope = 1.0f / (1.0f - s.point);
    return s;
}

} // namespace

// --- Noise -------------------------------------------------------------------------------------------------

float APlugin::whiteNoise() {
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
    const auto rowDraw = [] { return (whiteNoise() + 1.0f) * 0.5f * 0.25f; };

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
    oscMainLevel = decibelGain(paramValue(30), 50.0f, 40.0f);
    oscLevel = decibelGain(paramValue(34), 50.0f, 40.0f);
    noiseLevel = decibelGain(paramValue(39), 50.0f, 40.0f);
    subLevel = decibelGain(paramValue(43), 50.0f, 40.0f);
}

// Every 4 samples: oscillator and sub symmetry from the last allocated voice's modulation.
void APlugin::setOscillatorSymmetry() {
    const int c = std::clamp(int(currentVoice), 0, NUM_VOICES - 1);
    oscSymmetry = symmetryFrom(voiceModDestinationValues[c][38] + 0.5f);
    subSymmetry = symmetryFrom(voiceModDestinationValues[c][45] + 0.5f);
}

// Every 4 voice samples: sub-voice increments and wave ranges, sub-oscillator ratio and range, spread.
void APlugin::setUpVoiceOscillators(int voice, float pitchEnvSemis, float pitchLfoDepth) {
    const TRelaxed<float>* vd = voiceModDestinationValues[voice];
    const int chord = std::clamp(int(chordMode), 0, NUM_CHORD_MODES - 1);
    const int noteNumber = std::clamp(int(voiceNote[voice]), 0, 127);

    const float semis = vd[35] * 36.0f + float(int(paramValue(36) * 72.0f)) - 36.0f;
    const float tunedIncrement = semitoneExp[voice]((vd[36] + semis) / 12.0f) * voiceFrequency[voice];
    const int note = boundedInt(voicePitchEnvelope[voice].getValue() * pitchEnvSemis) + boundedInt(semis) +
                     boundedInt(pitchLfoDepth * pitchLfoDepth * voiceModSourceValues[voice][40] * 7.0f) +
                     noteNumber;
    for (int k = 0; k < MAX_SUB_VOICES; ++k) {
        detunedIncrement[voice][k] = UNISON_DETUNE[chord][k] * tunedIncrement;
        waveRange[voice][k] = noteToRange[std::clamp(UNISON_NOTE_OFFSET[chord][k] + note, 0, 127)];
    }

    subRatio[voice] = subExp[voice](vd[44] * 36.0f / 12.0f);
    subRange[voice] =
        noteToRange[std::clamp(boundedInt(vd[44] * 36.0f) - 12 + boundedInt(semis) + noteNumber, 0, 127)];

    const float s = 0.03f * std::max(0.0f, paramValue(37) + vd[37]);
    spreadUp[voice] = spreadUpExp[voice](s);
    spreadDown[voice] = spreadDownExp[voice](-s);
}

// --- Voice loop --------------------------------------------------------------------------------------------

// One sample of a voice: its control work when due, then three detuned oscillators and a
// sub-oscillator per sub-voice and the filtered noise pair, added to the carrier for both sub-samples.
void APlugin::synthesizeVoice(int voice, const TVoiceLayout& layout) {
    TEnvelope& ampEnv = voiceAmpEnvelope[voice];
    TEnvelope& pitchEnv = voicePitchEnvelope[voice];
    if (!ampEnv.active) voiceOn[voice] = 0;
    if (phaseRestart[voice]) {
        phaseRestart[voice] = 0;
        std::memset(oscPhase[voice], 0, sizeof(oscPhase[voice]));
        std::memset(subPhase[voice], 0, sizeof(subPhase[voice]));
    }

    const TRelaxed<float>* vd = voiceModDestinationValues[voice];

    const float envSemis = float(int(clamp01(paramValue(48) + vd[52]) * 48.99f) - 24);
    const float E = envelopeExp[voice](pitchEnv.getValue() * envSemis / 12.0f);
    const float dp =
        clamp01((2.0f * paramValue(57) - 1.0f + vd[66]) * voiceSource(voice, pitchLfoControlSource) +
                paramValue(55) + vd[63]);
    const float F = lfoExp[voice](dp * dp * voiceModSourceValues[voice][40] * 7.0f / 12.0f);

    const uint32_t counter = voiceSampleCounter[voice];
    if ((counter & 15u) == 0) doVoiceRarer(voice);
    if ((counter & 3u) == 0) {
        doVoiceMod(voice);
        setUpVoiceOscillators(voice, envSemis, dp);
    }

    const float A = ampEnv.getValue() * vd[31] * voiceVelocityGain[voice] * oscMainLevel;
    const float da =
        clamp01((2.0f * paramValue(54) - 1.0f + vd[61]) * voiceSource(voice, ampLfoControlSource) +
                paramValue(52) + vd[58]);
    const float G = (voiceModSourceValues[voice][38] * 0.5f + 0.5f) * da + (1.0f - da);
    const float amplitude = A * G;
    const int subVoices = layout.subVoices;

    float mono1 = 0.0f, mono2 = 0.0f;
    if (oscillatorOn) {
        const float m = clamp01(paramValue(35) + vd[34]);
        const float gain = vd[33] * oscLevel * amplitude * OSCILLATOR_GAIN;
        float steps[OSCILLATOR_LANES] = {};
        int32_t starts[OSCILLATOR_LANES] = {};
        for (int k = 0; k < subVoices; ++k) {
            const float inc = detunedIncrement[voice][k] * F * E;
            steps[3 * k] = inc;
            steps[3 * k + 1] = inc * spreadUp[voice];
            steps[3 * k + 2] = inc * spreadDown[voice];
            starts[3 * k] = starts[3 * k + 1] = starts[3 * k + 2] =
                std::clamp(int(waveRange[voice][k]), 0, WAVE_RANGE_COUNT - 1) * WAVE_TABLE_SIZE;
        }
        const TOscillatorBank bank{3 * subVoices,
                                   oscPhase[voice][0],
                                   steps,
                                   starts,
                                   squareWaves[0],
                                   sawWaves[0],
                                   m,
                                   {oscSymmetry.point, oscSymmetry.riseSlope, oscSymmetry.fallSlope}};
        float s1, s2;
        oscillatorKernel(bank, s1, s2);
        mono1 += s1 * gain;
        mono2 += s2 * gain;
    }

    if (subOscillatorOn) {
        const float gain = vd[43] * subLevel * amplitude;
        const int32_t start = std::clamp(int(subRange[voice]), 0, WAVE_RANGE_COUNT - 1) * WAVE_TABLE_SIZE;
        float steps[OSCILLATOR_LANES] = {};
        int32_t starts[OSCILLATOR_LANES] = {};
        for (int k = 0; k < subVoices; ++k) {
            steps[k] = detunedIncrement[voice][k] * 0.5f * F * E * subRatio[voice];
            starts[k] = start;
        }
        const TOscillatorBank bank{
            subVoices,      subPhase[voice],
            steps,          starts,
            squareWaves[0], nullptr,
            0.0f,           {subSymmetry.point, subSymmetry.riseSlope, subSymmetry.fallSlope}};
        float s1, s2;
        oscillatorKernel(bank, s1, s2);
        mono1 += s1 * gain;
        mono2 += s2 * gain;
    }

    for (int ch = 0; ch < 2; ++ch) {
        synthCarrier[0][ch] += mono1;
        synthCarrier[1][ch] += mono2;
    }

    if (noiseOn) {
        const float x = clamp01(paramValue(40) + vd[40]);
        const float w1 = whiteNoise();
        const float pinkL = doPinkNoise(2 * voice);
        const float w2 = whiteNoise();
        const float pinkR = doPinkNoise(2 * voice + 1);
        const float input[2] = {x * w1 + (1.0f - x) * pinkL, x * w2 + (1.0f - x) * pinkR};

        const float fc = std::min(0.2f, 20.0f * noiseExp[voice](10.0f * clamp01(paramValue(41) + vd[41])) *
                                            inverseDoubleRate);
        const float f = svfCoefficientTable[int(fc * 262143.98f)];
        const float d42 = vd[42];
        const float q = d42 >= 0.0f ? 1.0f - 0.99f * std::min(d42, 1.0f) + DENORMAL : 1.0f;
        const float gain = amplitude * vd[39] * noiseLevel;

        for (int ch = 0; ch < 2; ++ch) {
            float band = noiseBand[voice][ch], low = noiseLow[voice][ch], high = 0.0f;
            float out[2];
            for (float& o : out) {
                band = (1.0f - 0.001f * band * band) * band + DENORMAL;
                high = (input[ch] - low) - q * band + DENORMAL;
                band = band + f * high + DENORMAL;
                low = low + f * band + DENORMAL;
                o = high;
            }
            noiseBand[voice][ch] = band;
            noiseLow[voice][ch] = low;
            noiseHigh[voice][ch] = high;
            synthCarrier[0][ch] += out[0] * gain;
            synthCarrier[1][ch] += out[1] * gain;
        }
    }

    ampEnv.update();
    pitchEnv.update();
    voiceSampleCounter[voice] = counter + 1u;
}

// A stopped voice's quick fade runs on silently, so that the voice stops counting as sounding.
void APlugin::finishStoppedVoice(int voice) {
    TEnvelope& amp = voiceAmpEnvelope[voice];
    const uint32_t counter = voiceSampleCounter[voice];
    if ((counter & 3u) == 0) amp.process();
    amp.update();
    voiceSampleCounter[voice] = counter + 1u;
}

// Every sample in modes 0 and 2: the sum of all sounding voices, for both sub-samples.
void APlugin::synthesizeVoices() {
    const int mode = appliedVocoderMode;
    const bool synthesizer = mode == 0 || mode == 2;
    for (int s = 0; s < runLength; ++s) {
        // The voices' noise follows the sample's "Noise" draw; no later stage draws in these modes.
        if (synthesizer) drawRunNoise(s);
        for (auto& sub : synthCarrier)
            sub[0] = sub[1] = 0.0f;
        for (int v = 0; v < NUM_VOICES; ++v)
            if (voiceAmpEnvelope[v].active && voiceAmpEnvelope[v].quickRelease && !voiceOn[v])
                finishStoppedVoice(v);
        if (synthesizer) {
            const TVoiceLayout layout = getVoiceLayout();
            for (int v = 0; v < layout.usable; ++v)
                if (voiceOn[v]) synthesizeVoice(v, layout);
        }
        for (int sub = 0; sub < 2; ++sub)
            for (int ch = 0; ch < 2; ++ch) {
                synthCarrier[sub][ch] += DENORMAL;
                runSynth[sub][ch][s] = synthCarrier[sub][ch];
            }
    }
}
