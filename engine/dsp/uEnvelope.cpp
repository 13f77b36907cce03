// The envelope's stage settings from knobs and modulation, and its stage machine.
#include "engine/dsp/uEnvelope.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/dsp/uDspMath.h"

namespace {

// Knob plus modulation, limited to 0..1 (NaN counts as 0).
float limitKnob(float knob, float mod) {
    return clamp01(knob + mod);
}

// Callers store a new last value only after a move is accepted, so a slow drift still registers
// once it adds up to 0.001.
bool moved(float x, float last) {
    return std::fabs(x - last) >= 0.001f;
}

} // namespace

void TEnvelope::init(float rate) {
    active = false;
    quickRelease = false;
    releasePending = false;
    noRelease = false;
    latched = false;
    latchSwitch = false;
    hasAttack = true;
    attackAlwaysOn = false;
    hasPreDelay = true;
    synced = false;
    stage = Attack;
    sampleRate = rate >= 1000.0f ? rate : 44100.0f;
    tempo = 120.0f;
    rateScale = 4000.0f;
    attackRate = 1.0f;
    decayRate = 0.0f;
    sustainLevel = 0.0f;
    fadeRate = 0.0f;
    releaseRate = 1.0f;
    // Equals the free-running rate at knob 0 with neutral tracking, a stage of about 1 ms, so high
    // tracking cannot make attack, decay or release rates faster than that.
    maxRate = 4000.0f / (sampleRate + 16.0f);
    attackRange = 14.0f;
    decayRange = 14.0f;
    fadeRange = 16.0f;
    releaseRange = 14.0f;
    attackCurve = 1.0f;
    decayCurve = 1.0f;
    tracking = 1.0f;
    preDelayRate = 1.0f;
    preDelayPos = 0.0f;
    speed = 1.0f;
    speedMod = 0.0f;
    clearLevels();
    // -1 lies outside the knob range 0..1, so the next call of each setter counts as moved and
    // computes its rate.
    lastPreDelayKnob = lastAttackKnob = lastDecayKnob = lastFadeKnob = lastReleaseKnob = -1.0f;
}

void TEnvelope::reset() {
    stage = PreDelay;
    active = false;
    quickRelease = false;
    preDelayPos = 0.0f;
    speed = 1.0f;
    speedMod = 0.0f;
    clearLevels();
    lastPreDelayKnob = lastAttackKnob = lastDecayKnob = lastFadeKnob = lastReleaseKnob = -1.0f;
}

void TEnvelope::clearLevels() {
    outputTarget = levelTarget = 0.0f;
    levelSlope = outputSlope = 0.0f;
    output = level = 0.0f;
    releaseLevel = releaseOutput = 0.0f;
}

void TEnvelope::setSync(bool isSynced, float bpm) {
    synced = isSynced;
    tempo = bpm >= 0.0001f ? bpm : 120.0f;
}

void TEnvelope::setSpeed(float mod) {
    const float m = clampBipolar(mod);
    if (std::bit_cast<uint32_t>(m) == std::bit_cast<uint32_t>(speedMod)) return; // the same speed again
    speedMod = m;
    speed = std::exp2(4.0f * m);
}

int TEnvelope::getSynced(float value) const {
    const float v = clamp01(value);
    return std::clamp(static_cast<int>(v * SYNCED_ENV_SCALE), 0, SYNCED_ENV_COUNT - 1);
}

// Returns the level change per control step of 4 samples. A free stage lasts about 2^(range * x)
// ms at neutral tracking: range 14 gives 1 ms at x = 0 and 16.4 s at x = 1. Synced, entry 1 at 120
// bpm and 48 kHz gives 32 / 192001, about 6000 steps or half a second. Tempo and tracking are
// baked in here, so set them before the stage knobs.
float TEnvelope::timedRate(float x, float range, const float* table) const {
    if (synced) return tracking * 32.0f / (table[getSynced(x)] * 480.0f * sampleRate / tempo + 1.0f);
    return rateScale / (std::exp2(range * x) * sampleRate + 16.0f) * tracking;
}

void TEnvelope::setPreDelay(float knob, float mod) {
    const float x = limitKnob(knob, mod);
    // Updated ahead of the early return, because trigger() and process() read this flag even when
    // the rate stays the same.
    hasPreDelay = x >= 0.001f;
    if (!moved(x, lastPreDelayKnob)) return;
    lastPreDelayKnob = x;
    // A rate of 100 ends the pre-delay in a single step, even at the slowest speed of 1/16.
    preDelayRate = x < 0.0001f ? 100.0f : timedRate(x, attackRange, PRE_DELAY_ENV_ARRAY);
}

void TEnvelope::setAttack(float knob, float mod) {
    const float x = limitKnob(knob, mod);
    hasAttack = attackAlwaysOn || x >= 0.001f;
    if (!moved(x, lastAttackKnob)) return;
    lastAttackKnob = x;
    attackRate = std::min(timedRate(x, attackRange, SYNCED_ENV_ARRAY), maxRate);
}

void TEnvelope::setDecay(float knob, float mod) {
    const float x = limitKnob(knob, mod);
    if (!moved(x, lastDecayKnob)) return;
    lastDecayKnob = x;
    decayRate = std::min(timedRate(x, decayRange, SYNCED_ENV_ARRAY), maxRate);
}

void TEnvelope::setSustain(float knob, float mod) {
    sustainLevel = limitKnob(knob, mod);
}

void TEnvelope::setFade(float knob, float mod) {
    const float x = limitKnob(knob, mod);
    if (!moved(x, lastFadeKnob)) return;
    lastFadeKnob = x;
    const float d = std::isnan(knob) ? 0.0f : 2.0f * std::fabs(knob - 0.5f);
    // Knob positions within 0.005 of the centre hold the sustain level steady.
    if (d < 0.01f) {
        fadeRate = 0.0f;
        return;
    }
    const bool rising = x > 0.5f;
    float rate;
    if (synced) {
        const int k =
            std::clamp(static_cast<int>((rising ? x : 1.0f - x) * SYNCED_ENV_SCALE), 0, SYNCED_ENV_COUNT - 1);
        rate = tracking * 32.0f / (SYNCED_ENV_ARRAY[k] * 480.0f * sampleRate / tempo + 1.0f);
    } else {
        // Distance from the centre shortens the fade: at neutral tracking, d = 1 takes about 1 ms
        // and d = 0.5 about 2^8 = 256 ms.
        rate = rateScale / (std::exp2(fadeRange * (1.0f - d)) * sampleRate + 16.0f) * tracking;
    }
    fadeRate = rising ? rate : -rate;
}

void TEnvelope::setRelease(float knob, float mod, bool endless) {
    const float x = limitKnob(knob, mod);
    if (!moved(x, lastReleaseKnob)) return;
    lastReleaseKnob = x;
    // With a rate of 0 the release stage keeps its level, so a sounding envelope stays active
    // until something else ends it, such as quickAmpEnvRelease().
    if (endless && x > 0.999f)
        releaseRate = 0.0f;
    else if (!synced && noRelease && x > 0.99f)
        releaseRate = 0.0f;
    else
        releaseRate = std::min(timedRate(x, releaseRange, SYNCED_ENV_ARRAY), maxRate);
}

void TEnvelope::setAttackShape(float knob, float mod) {
    // The exponent runs from 16 at 0 through 1 (a straight line) at 0.5 to 1/16 at 1.
    attackCurve = knob + mod < 0.0f ? 16.0f : std::exp2(4.0f - 8.0f * limitKnob(knob, mod));
}

void TEnvelope::setDecayShape(float knob, float mod) {
    decayCurve = knob + mod < 0.0f ? 16.0f : std::exp2(4.0f - 8.0f * limitKnob(knob, mod));
}

void TEnvelope::setTracking(float amount, float mod, int note) {
    // An amount of 0.5 turns tracking off. At amount 1, note 69 doubles the rates; at amount 0 it
    // halves them.
    float a = 2.0f * amount - 1.0f + mod;
    a = clampBipolar(a);
    tracking = std::exp2(a * static_cast<float>(note - 57) / 12.0f);
}

void TEnvelope::setLatch(float switchValue) {
    const bool on = switchValue >= 0.5f;
    latched = on;
    // Only the switch's change from on to off takes the pending release, hence the remembered
    // latchSwitch.
    if (latchSwitch && !on && releasePending) {
        releasePending = false;
        stage = Release;
    }
    latchSwitch = on;
}

void TEnvelope::startAtFullLevel() {
    // Current values and targets are set together so that no ramp from 0 is heard, and the release
    // references let an immediate release fade from full level.
    level = output = 1.0f;
    levelTarget = outputTarget = 1.0f;
    releaseLevel = releaseOutput = 1.0f;
    stage = Decay;
    active = true;
}

void TEnvelope::trigger() {
    preDelayPos = 0.0f;
    speed = 1.0f;
    speedMod = 0.0f;
    clearLevels();
    lastPreDelayKnob = lastAttackKnob = lastDecayKnob = lastFadeKnob = lastReleaseKnob = -1.0f;
    stage = PreDelay;
    quickRelease = false;
    releasePending = false;
    // Both flags come from the latest setPreDelay() and setAttack() calls, so those must precede
    // the trigger.
    if (hasPreDelay || hasAttack)
        active = true;
    else
        startAtFullLevel();
}

void TEnvelope::triggerMono() {
    trigger();
    if (hasAttack) {
        stage = Attack;
        active = true;
    } else {
        startAtFullLevel();
    }
}

void TEnvelope::retrigger() {
    // The levels are left alone, so the new attack climbs from where the envelope stands.
    stage = Attack;
    active = true;
    quickRelease = false;
    releasePending = false;
}

void TEnvelope::release() {
    quickRelease = false;
    if (latched)
        releasePending = true;
    else
        stage = Release;
}

void TEnvelope::quickAmpEnvRelease() {
    // The quick fade lowers level and output in step, so level must first drop its unshaped value
    // and take the audible one.
    level = output;
    stage = Release;
    quickRelease = true;
}

void TEnvelope::setSlopes() {
    // A quarter of the distance per sample lands on the target after four update() calls or one
    // update4().
    outputSlope = (outputTarget - output) * 0.25f;
    levelSlope = (levelTarget - level) * 0.25f;
}

void TEnvelope::attackStep() {
    // The level moves linearly and only the output is bent by the curve: a level of 0.25 with
    // exponent 0.5 gives 0.5.
    levelTarget = level + speed * attackRate;
    if (levelTarget >= 1.0f) {
        levelTarget = 1.0f;
        stage = Decay;
        outputTarget = 1.0f; // the decay curve at full level
    } else {
        outputTarget = clamp01(std::pow(levelTarget, attackCurve));
    }
}

void TEnvelope::decayStep() {
    levelTarget = level - speed * decayRate;
    if (levelTarget < sustainLevel) {
        levelTarget = sustainLevel;
        stage = Sustain;
        outputTarget = sustainLevel;
    } else if (sustainLevel < 0.99f) {
        // Only the part above the sustain level is shaped, rescaled to 0..1 and back. With sustain
        // 0.5, level 0.75 and exponent 2 the output is 0.5 + 0.25 * 0.5 = 0.625.
        outputTarget =
            sustainLevel >= levelTarget
                ? sustainLevel
                : sustainLevel + std::pow((levelTarget - sustainLevel) / (1.0f - sustainLevel), decayCurve) *
                                     (1.0f - sustainLevel);
    } else {
        // Near full sustain the span 1 - sustainLevel is too small to divide by, so the output
        // follows the level directly.
        outputTarget = levelTarget;
    }
}

void TEnvelope::process() {
    if (quickRelease) {
        // Tested before the next target is set, so the last ramp down to 0 is played before the
        // envelope stops.
        if (level <= 0.0f) {
            quickRelease = false;
            active = false;
            clearLevels();
            return;
        }
        const float t = std::max(0.0f, level - 0.03f);
        levelTarget = outputTarget = t;
        setSlopes();
        return;
    }

    if (stage == Release) {
        if (latched) {
            // A latch switched on during a release freezes the envelope where it is.
            levelSlope = outputSlope = 0.0f;
            return;
        }
        const float t = std::max(0.0f, level - speed * releaseRate);
        levelTarget = t;
        if (level < 1e-7f && t < 1e-7f) active = false;
        // The curve scales the output held at release: from level 0.8 and output 0.6, a level of
        // 0.4 with exponent 2 gives 0.25 * 0.6 = 0.15. A starting level of 0.01 or less goes
        // straight to 0, avoiding a tiny divisor.
        outputTarget =
            releaseLevel <= 0.01f ? 0.0f : clamp01(std::pow(t / releaseLevel, decayCurve)) * releaseOutput;
        setSlopes();
        return;
    }

    if (!hasAttack && !hasPreDelay && (stage == PreDelay || stage == Attack)) {
        startAtFullLevel();
        decayStep();
    } else {
        switch (stage) {
        case PreDelay:
            preDelayPos += preDelayRate * speed;
            output = level = levelTarget = 0.0f;
            releaseLevel = releaseOutput = 0.0f;
            if (preDelayPos > 1.0f) {
                stage = Attack;
                // The first attack step runs in the same control step, so the change of stage
                // costs no time.
                attackStep();
            } else {
                outputTarget = 0.0f;
            }
            break;
        case Attack:
            attackStep();
            break;
        case Decay:
            decayStep();
            break;
        default: // sustain
            // Sustain continues from the current level, so a sustain knob moved during this stage
            // has no effect on the held note.
            levelTarget = clamp01(level + speed * fadeRate);
            outputTarget = levelTarget;
            break;
        }
    }
    // Both release branches return earlier, so these references stay fixed for the whole release.
    releaseLevel = levelTarget;
    releaseOutput = output;
    setSlopes();
}
