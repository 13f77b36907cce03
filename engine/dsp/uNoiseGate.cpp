// The volume follower's smoothing, boost and gate hold.
#include "engine/dsp/uNoiseGate.h"

#include <cmath>
#include <limits>

#include "engine/dsp/uDspMath.h"

void TNoiseGate::init(float rate) {
    sampleRate = rate;
    value = 0.0f;
    smooth = 0.5f;
    boost = 1.0f;
    gateOpen = false;
}

void TNoiseGate::setSmooth(float k) {
    // Beyond 0..1 the coefficient would leave 0..1 and the smoother would diverge.
    if (!(k >= 0.0f)) k = 0.0f;
    if (k > 1.0f) k = 1.0f;
    // Each update takes between 1/256 (k = 0) and 1/65536 (k = 1) of the remaining difference.
    smooth = 1.0f - std::exp2(-8.0f - 8.0f * k);
}

void TNoiseGate::setBoost(float b) {
    // An infinite or NaN gain becomes 0, which keeps it out of the gate's comparisons.
    boost = finiteOrZero(b);
}

void TNoiseGate::update(float level, bool direct) {
    if (direct)
        value = level;
    else
        value = onePole(value, level, smooth, 1.0f - smooth);
}

bool TNoiseGate::updateGate(float threshold, int32_t holdLength, int32_t& holdCounter) {
    const float v = getValue();
    if (v < threshold) {
        // Comparing the count from before this sample means a holdLength of 0 closes at the first
        // sample below the threshold, and 2 at the third.
        const int32_t before = holdCounter;
        if (holdCounter < std::numeric_limits<int32_t>::max()) ++holdCounter;
        if (before >= holdLength) gateOpen = false;
    }
    // A level exactly at the threshold neither counts nor opens the gate.
    if (v > threshold && !gateOpen) {
        holdCounter = 0;
        gateOpen = true;
        return true;
    }
    return false;
}
