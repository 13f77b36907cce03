// The effects chain: chorus, flanger, phaser, delay and reverb, their control-rate set-up and their runs.
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"

namespace {

constexpr uint32_t PHASE_MASK = 0xFFFFFF; // 24-bit phases
constexpr float PHASE_RANGE = 16777215.0f;
// Largest phase increment kept: above every unmodulated increment, far inside the integer range.
constexpr double MAX_PHASE_INCREMENT = 1073741824.0;

constexpr int MIX_TAG[APlugin::FX_COUNT] = {TAG_CHORUS_MIX, TAG_FLANGER_MIX, TAG_PHASER_MIX, TAG_DELAY_MIX,
                                            TAG_REVERB_MIX};
constexpr int MIX_DESTINATION[APlugin::FX_COUNT] = {D_CHORUS_MIX, D_FLANGER_MIX, D_PHASER_MIX, D_DELAY_MIX,
                                                    D_REVERB_MIX};

// Reverb taps: rates in cycles per 16 samples, depths, and longest distances in milliseconds.
constexpr float REVERB_TAP_RATE[4] = {5.642177e-5f, 3.706845e-5f, 6.4e-5f, 4.573257e-5f};
constexpr float REVERB_TAP_DEPTH[4] = {0.050505f, 0.030303f, 0.030303f, 0.060606f};
constexpr float REVERB_TAP_MAX_MS[4] = {4.278032f, 17.379171f, 63.0f, 41.224243f};
constexpr float REVERB_COMB_MOD_DEPTH = 0.002f;

// Phase increment from a rate, bounded before the conversion so heavy modulation cannot overflow it.
uint32_t phaseIncrement(double x) {
    if (!(x > 0.0)) return 0;
    return uint32_t(x > MAX_PHASE_INCREMENT ? MAX_PHASE_INCREMENT : x);
}

// One-pole coefficient 20 * 2^(11v) / rate from 2^(11v); above 1 the pole would leave the unit circle at
// low rates.
float onePoleCoefficient(float power, float rate) {
    const float c = 20.0f * power / rate;
    return c > 1.0f ? 1.0f : c;
}

// Dry/wet law of every effect: both gains are 1 at mix 0.5.
float mixLaw(float mix, float wet, float dry) {
    return clamp01(2.0f * mix) * wet + clamp01(2.0f - 2.0f * mix) * dry;
}

// Peak follower with instant attack; returns the gain that holds the peak at 0.9.
float limiterGain(float& envelope, float left, float right) {
    const float peak = std::fmax(std::fabs(left), std::fabs(right));
    envelope = peak > envelope ? peak : peak + 0.999f * (envelope - peak);
    return envelope > 0.9f ? 0.9f / envelope : 1.0f;
}

// Far above any signal the chain carries; holds a stage whatever its input does.
constexpr float PHASER_STATE_LIMIT = 1000.0f;

// Limits to -PHASER_STATE_LIMIT..PHASER_STATE_LIMIT; NaN gives 0.
float limitState(float x) {
    if (std::isnan(x)) return 0.0f;
    return x > PHASER_STATE_LIMIT ? PHASER_STATE_LIMIT : (x < -PHASER_STATE_LIMIT ? -PHASER_STATE_LIMIT : x);
}

// The lattice of the all-pass (a2 + a1 z^-1 + z^-2) / (1 + a1 z^-1 + a2 z^-2): k2 = a2, k1 = a1 / (1 + a2).
APlugin::TAllpassLattice allpassLattice(float a1, float a2) {
    APlugin::TAllpassLattice k;
    k.k2 = a2;
    k.k1 = a1 / (1.0f + a2);
    k.c2 = std::sqrt(std::fmax(0.0f, 1.0f - k.k2 * k.k2));
    k.c1 = std::sqrt(std::fmax(0.0f, 1.0f - k.k1 * k.k1));
    return k;
}

// One second-order all-pass stage: an outer and an inner rotation around two delayed states.
float allpass(APlugin::TAllpassStage& s, float x, const APlugin::TAllpassLattice& k) {
    const float f = k.c2 * x - k.k2 * s.outer;
    const float y = k.k2 * x + k.c2 * s.outer + DENORMAL_OFFSET;
    s.outer = limitState(k.k1 * f + k.c1 * s.inner + DENORMAL_OFFSET);
    s.inner = limitState(k.c1 * f - k.k1 * s.inner + DENORMAL_OFFSET);
    return y;
}

} // namespace

// 24-bit phase increment per sample of a synced speed knob.
float APlugin::getTempoSyncedSpeed(float value) {
    const int k = getSteppedValue(value, FX_SYNCED_STEPS.scale, FX_SYNCED_STEPS.count);
    return PHASE_RANGE / (FX_PERIOD[k] * samplesPerBar + 1.0f);
}

// The chorus, flanger and phaser modulation phases back to their start.
void APlugin::clearFxPhases() {
    chorusPhase[0] = chorusPhase[1] = 0;
    flangerPhase = 0;
    phaserPhase = 0;
}

// Silences the whole chain: phases, rings, filter states, the three delays and the reverb.
void APlugin::initializeFx() {
    clearFxPhases();
    std::memset(reverbPreDelayRing, 0, sizeof(reverbPreDelayRing));
    std::memset(phaserDelayRing, 0, sizeof(phaserDelayRing));
    fxState = TFxState{};
    chorusDelay.init(sampleRate);
    flangerDelay.init(sampleRate);
    delayLine.init(sampleRate);
    reverb.mute();
}

// Silences one stage of the chain: its filter states, rings and delay or reverb lines; settings stay.
void APlugin::resetFxStage(int fx) {
    switch (fx) {
    case FX_CHORUS:
        for (int c = 0; c < 2; ++c)
            fxState.chorusLowpass[c] = fxState.chorusHighpass[c] = 0.0f;
        chorusDelay.silence();
        break;
    case FX_FLANGER:
        for (float& h : fxState.flangerHighpass)
            h = 0.0f;
        fxState.flangerEnvelope = 0.0f;
        flangerDelay.silence();
        break;
    case FX_PHASER:
        for (auto& channel : fxState.phaserStage)
            for (auto& stage : channel)
                stage = TAllpassStage{};
        for (int c = 0; c < 2; ++c)
            fxState.phaserLastOut[c] = fxState.phaserHighpass[c] = 0.0f;
        fxState.phaserEnvelope = 0.0f;
        std::memset(phaserDelayRing, 0, sizeof(phaserDelayRing));
        break;
    case FX_DELAY:
        delayLine.silence();
        break;
    case FX_REVERB:
        reverb.mute();
        std::memset(reverbPreDelayRing, 0, sizeof(reverbPreDelayRing));
        break;
    default:
        break;
    }
}

// Control-rate set-up of every effect that is on: smoothed mixes, lengths, rates, feedback, reverb shape.
void APlugin::setFxVar() {
    const bool reset = fxResetPending.exchange(0) != 0;
    const float rate = sampleRate;
    auto p = [this](int tag, int destination) { return getParamMod(tag, destination); };
    auto dest = [this](int destination) { return float(modDestinationValues[destination]); };
    auto value = [this](int tag) { return float(currentValues[tag]); };
    auto updateMix = [&](int fx) {
        const float tag = value(MIX_TAG[fx]);
        if (reset) fxSmoothedMix[fx] = tag; // a program change jumps instead of gliding
        fxSmoothedMix[fx] = onePole(fxSmoothedMix[fx], tag, 0.99f, 0.00999999f) + DENORMAL_OFFSET;
        fxMix[fx] = clamp01(fxSmoothedMix[fx] + dest(MIX_DESTINATION[fx]));
    };

    if (chorusOn) {
        updateMix(FX_CHORUS);
        chorusLength = p(TAG_CHORUS_LENGTH, D_CHORUS_LENGTH) * rate * 0.05f + 1.0f;
        chorusWidth = p(TAG_CHORUS_WIDTH, D_CHORUS_WIDTH) * 0.99f;
        const auto twoTo = [](double x) { return std::exp2(x); };
        chorusIncrement[0] =
            phaseIncrement(chorusRateLaw(10.0 * value(TAG_CHORUS_SPEED), twoTo) *
                           chorusRateModLaw(4.0 * dest(D_CHORUS_SPEED), twoTo) * 112640.0 / rate);
        chorusIncrement[1] = phaseIncrement(2.5 * double(chorusIncrement[0]));
        chorusDelay.setFeedFilter(1.0f, 0.0f);
        chorusDelay.setFeed(0.0f);
        const auto twoToF = [](float x) { return std::exp2(x); };
        chorusLowpassCoef =
            onePoleCoefficient(chorusLowpassLaw(11.0f * p(TAG_CHORUS_LP, D_CHORUS_LP), twoToF), rate);
        chorusLowpassInv = 1.0f - chorusLowpassCoef;
        chorusHighpassCoef =
            onePoleCoefficient(chorusHighpassLaw(11.0f * p(TAG_CHORUS_HP, D_CHORUS_HP), twoToF), rate);
        chorusHighpassInv = 1.0f - chorusHighpassCoef;
    }
    if (flangerOn) {
        updateMix(FX_FLANGER);
        flangerLength = std::fmin(16383.0f, p(TAG_FLANGER_LENGTH, D_FLANGER_LENGTH) * rate * 0.05f + 44.0f);
        flangerWidth = p(TAG_FLANGER_WIDTH, D_FLANGER_WIDTH) * 0.99f;
        flangerIncrement = phaseIncrement(std::exp2(4.0 * dest(D_FLANGER_SPEED)) *
                                          getTempoSyncedSpeed(value(TAG_FLANGER_SPEED)));
        flangerFeedback = -0.95f * p(TAG_FLANGER_FEEDBACK, D_FLANGER_FEEDBACK);
        flangerDelay.setFeedFilter(1.0f, 0.0f);
        flangerDelay.setFeed(flangerFeedback + DENORMAL_OFFSET);
        flangerPan = 0.5f * p(TAG_FLANGER_PAN_MOD, D_FLANGER_PAN_MOD);
    }
    if (phaserOn) {
        updateMix(FX_PHASER);
        phaserPitch = p(TAG_PHASER_PITCH, D_PHASER_PITCH);
        phaserFeedback = -0.95f * p(TAG_PHASER_FEEDBACK, D_PHASER_FEEDBACK) + DENORMAL_OFFSET;
        phaserWidth = 0.99f * p(TAG_PHASER_WIDTH, D_PHASER_WIDTH);
        // The phase advances every 4 samples.
        phaserIncrement = phaseIncrement(std::exp2(4.0 * dest(D_PHASER_SPEED)) * 4.0 *
                                         getTempoSyncedSpeed(value(TAG_PHASER_SPEED)));
        phaserPan = 0.5f * p(TAG_PHASER_PAN_MOD, D_PHASER_PAN_MOD);
    }
    if (delayOn) {
        updateMix(FX_DELAY);
        const float left = clamp01(value(TAG_DELAY_LEFT_LENGTH) + dest(D_DELAY_LEFT_LENGTH));
        const float right = clamp01(value(TAG_DELAY_RIGHT_LENGTH) + dest(D_DELAY_RIGHT_LENGTH));
        const float fine = clamp01(dest(D_DELAY_FINE_LENGTH)) * 0.1f * rate;
        delayLine.setTempo(tempo);
        delayLine.setDelayLen(left, right, fine, fine, std::exp2(4.0f * dest(D_DELAY_LENGTH)),
                              value(TAG_DELAY_SYNC));
        delayLine.setEqual(1.0f);
        delayLine.setFeed(p(TAG_DELAY_FEEDBACK, D_DELAY_FEEDBACK) * 1.99f - 0.995f, 0.0f);
        delayLine.setFeedFilter(p(TAG_DELAY_LP, D_DELAY_LP), p(TAG_DELAY_HP, D_DELAY_HP));
    }
    if (reverbOn) {
        updateMix(FX_REVERB);
        reverbPreDelay = int32_t(std::fmin(
            65535.0f,
            std::exp2(10.0f * p(TAG_REVERB_PRE_DELAY, D_REVERB_PRE_DELAY)) / 2000.0f * rate + 1.0f));
        const double t = 2.0 * std::numbers::pi * double(fxSampleCounter);
        const float g1 = 1.0f + REVERB_COMB_MOD_DEPTH * float(std::sin(t * double(fxRateConstant1)));
        const float g2 = 1.0f + REVERB_COMB_MOD_DEPTH * float(std::sin(t * double(fxRateConstant2)));
        reverb.setMod(g1, g2, g1, g2);
        reverb.setRoomSize(p(TAG_REVERB_SIZE, D_REVERB_SIZE));
        reverb.setDamp(p(TAG_REVERB_DAMP, D_REVERB_DAMP));
        reverb.setFilter(0.0f, p(TAG_REVERB_HIGHPASS, D_REVERB_HIGHPASS));
        const float s = std::exp2(8.0f * p(TAG_REVERB_LENGTH, D_REVERB_LENGTH) - 6.0f);
        reverb.setSize(s, 1.1f * s);
    }
}

// The run's samples through chorus, flanger, phaser, delay and reverb in series, in place: each stage takes
// the whole run before the next.
void APlugin::doFX() {
    if (fxBypass) return;
    for (auto& channel : runFx)
        for (int s = 0; s < runLength; ++s)
            channel[s] = finiteOrZero(channel[s]);
    if (chorusOn) runChorus();
    if (flangerOn) runFlanger();
    if (phaserOn) runPhaser();
    if (delayOn) runDelay();
    if (reverbOn) runReverb();
}

namespace {

// A stage whose result is not finite starts again from silence, and the chain goes on with its input,
// so one bad value never silences the chain for good.
struct TStageGuard {
    float in[2];
    TStageGuard(float left, float right) : in{left, right} {}
    // True when the stage has to start again; x then holds its input again.
    bool failed(float* x) const {
        if (std::isfinite(x[0]) && std::isfinite(x[1])) return false;
        x[0] = in[0];
        x[1] = in[1];
        return true;
    }
};

// The modulated effects' tail: pan by q, high-pass, limit, and mix d over the chain's signal x.
void panFilterAndMix(float* x, float* d, float q, float* highpass, float& envelope, float mix, float smooth,
                     float smoothInv) {
    d[0] *= clamp01(2.0f - 2.0f * q);
    d[1] *= clamp01(2.0f * q);
    for (int c = 0; c < 2; ++c) {
        highpass[c] = onePole(highpass[c], d[c], smoothInv, smooth) + DENORMAL_OFFSET;
        d[c] -= highpass[c];
    }
    const float gain = limiterGain(envelope, d[0], d[1]);
    for (int c = 0; c < 2; ++c)
        x[c] = mixLaw(mix, d[c] * gain, x[c]);
}

} // namespace

void APlugin::runChorus() {
    TDelay::Run line(chorusDelay);
    for (int s = 0; s < runLength; ++s) {
        float x[2] = {runFx[0][s], runFx[1][s]};
        const TStageGuard guard(x[0], x[1]);
        float d[2];
        for (int k = 0; k < 2; ++k)
            chorusPhase[k] = (chorusPhase[k] + chorusIncrement[k]) & PHASE_MASK;
        const float u1 = unipolarSineTable[chorusPhase[0] >> 8];
        const float u2 = unipolarSineTable[chorusPhase[1] >> 8];
        line.setDelayLenDirect((u1 * chorusWidth + 1.0f - chorusWidth) * chorusLength,
                               (u2 * chorusWidth + 1.0f - chorusWidth) * chorusLength);
        line.process(x[0], x[1], d[0], d[1]);
        for (int c = 0; c < 2; ++c) {
            float& lp = fxState.chorusLowpass[c];
            float& hp = fxState.chorusHighpass[c];
            lp = onePole(lp, d[c], chorusLowpassInv, chorusLowpassCoef) + DENORMAL_OFFSET;
            hp = onePole(hp, lp, chorusHighpassInv, chorusHighpassCoef) + DENORMAL_OFFSET;
            x[c] = mixLaw(fxMix[FX_CHORUS], lp - hp, x[c]);
        }
        if (guard.failed(x)) {
            line.flush();
            resetFxStage(FX_CHORUS);
            line.reload();
        }
        runFx[0][s] = x[0];
        runFx[1][s] = x[1];
    }
}

void APlugin::runFlanger() {
    TDelay::Run line(flangerDelay);
    for (int s = 0; s < runLength; ++s) {
        float x[2] = {runFx[0][s], runFx[1][s]};
        const TStageGuard guard(x[0], x[1]);
        float d[2];
        flangerPhase = (flangerPhase + flangerIncrement) & PHASE_MASK;
        const uint32_t i = flangerPhase >> 8;
        line.setDelayLenDirect((flangerWidth * unipolarSineTable[i] + 1.0f - flangerWidth) * flangerLength +
                               10.0f);
        line.process(x[0], x[1], d[0], d[1]);
        const float q = flangerPan * sineTable[i] + 0.5f;
        panFilterAndMix(x, d, q, fxState.flangerHighpass, fxState.flangerEnvelope, fxMix[FX_FLANGER],
                        fxSmooth, fxSmoothInv);
        if (guard.failed(x)) {
            line.flush();
            resetFxStage(FX_FLANGER);
            line.reload();
        }
        runFx[0][s] = x[0];
        runFx[1][s] = x[1];
    }
}

void APlugin::runPhaser() {
    for (int s = 0; s < runLength; ++s) {
        const uint32_t counter = runFxCounter + uint32_t(s);
        float x[2] = {runFx[0][s], runFx[1][s]};
        const TStageGuard guard(x[0], x[1]);
        float d[2];
        if ((counter & 3) == 0) {
            phaserPhase = (phaserPhase + phaserIncrement) & PHASE_MASK;
            const float bipolar = sineTable[phaserPhase >> 8];
            float f = 15.0f * std::exp2((0.45f * phaserWidth * bipolar + 0.5f) * phaserPitch * 10.0f);
            // Kept below the Nyquist frequency, where the all-pass design turns unstable.
            f = std::fmin(f, 0.45f * sampleRate);
            const float w = 2.0f * std::numbers::pi_v<float> * f / sampleRate;
            const float alpha = std::sin(w) / 0.6f;
            phaserLattice =
                allpassLattice(-2.0f * std::cos(w) / (1.0f + alpha), (1.0f - alpha) / (1.0f + alpha));
        }
        for (int c = 0; c < 2; ++c) {
            float y = x[c] - fxState.phaserLastOut[c] * phaserFeedback + DENORMAL_OFFSET;
            for (auto& stage : fxState.phaserStage[c])
                y = allpass(stage, y, phaserLattice);
            fxState.phaserLastOut[c] = y;
            d[c] = y;
        }
        phaserDelayRing[counter & (PHASER_RING_SIZE - 1)] = d[0];
        d[0] = phaserDelayRing[(counter - PHASER_RING_DELAY) & (PHASER_RING_SIZE - 1)];
        const float q = phaserPan * sineTable[phaserPhase >> 8] + 0.5f;
        panFilterAndMix(x, d, q, fxState.phaserHighpass, fxState.phaserEnvelope, fxMix[FX_PHASER], fxSmooth,
                        fxSmoothInv);
        if (guard.failed(x)) resetFxStage(FX_PHASER);
        runFx[0][s] = x[0];
        runFx[1][s] = x[1];
    }
}

void APlugin::runDelay() {
    TDelay::Run line(delayLine);
    for (int s = 0; s < runLength; ++s) {
        float x[2] = {runFx[0][s], runFx[1][s]};
        const TStageGuard guard(x[0], x[1]);
        float d[2];
        line.process(x[0], x[1], d[0], d[1]);
        for (int c = 0; c < 2; ++c)
            x[c] = mixLaw(fxMix[FX_DELAY], d[c], x[c]);
        if (guard.failed(x)) {
            line.flush();
            resetFxStage(FX_DELAY);
            line.reload();
        }
        runFx[0][s] = x[0];
        runFx[1][s] = x[1];
    }
}

void APlugin::runReverb() {
    for (int s = 0; s < runLength; ++s) {
        const uint32_t counter = runFxCounter + uint32_t(s);
        float x[2] = {runFx[0][s], runFx[1][s]};
        const TStageGuard guard(x[0], x[1]);
        if ((counter & 15) == 0) {
            const float ms = sampleRate / 1000.0f;
            int distance[4];
            for (int k = 0; k < 4; ++k) {
                reverbTapMax[k] = ms * REVERB_TAP_MAX_MS[k];
                float& phase = reverbTapPhase[k];
                phase += REVERB_TAP_RATE[k];
                phase -= float(int(phase));
                const float triangle = 1.0f - std::fabs(2.0f * phase - 1.0f);
                distance[k] = int(
                    reverbTapMax[k] * (triangle * REVERB_TAP_DEPTH[k] + 1.0f - REVERB_TAP_DEPTH[k]) + 1.0f);
            }
            reverb.setWiden(distance[0], distance[1], distance[2], distance[3]);
        }
        const uint32_t i = counter & (PRE_DELAY_SIZE - 1);
        const uint32_t j = (i - uint32_t(reverbPreDelay)) & (PRE_DELAY_SIZE - 1);
        reverbPreDelayRing[0][i] = x[0];
        reverbPreDelayRing[1][i] = x[1];
        float o1, o2, o3, o4;
        reverb.process(reverbPreDelayRing[0][j], reverbPreDelayRing[1][j], o1, o2, o3, o4);
        const float wetL = (o1 + o3) * 0.707f * 0.9f + DENORMAL_OFFSET;
        const float wetR = (o2 + o4) * 0.707f * 0.9f + DENORMAL_OFFSET;
        x[0] = mixLaw(fxMix[FX_REVERB], wetL, x[0]);
        x[1] = mixLaw(fxMix[FX_REVERB], wetR, x[1]);
        if (guard.failed(x)) resetFxStage(FX_REVERB);
        runFx[0][s] = x[0];
        runFx[1][s] = x[1];
    }
}
