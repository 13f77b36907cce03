// The LFO's rate from speed, tempo and modulation, and its phase offset and symmetry.
#include "engine/dsp/uLfo.h"

#include <algorithm>
#include <bit>
#include <cmath>

void TLfo::init(float rate) {
    on = false;
    tempoSynced = false;
    sampleRate = rate >= 1000.0f ? rate : 1000.0f;
    increment = 0.0f;
    phaseOffset = 0.0f;
    phase = 0.0f;
    breakpoint = 0.5f;
    riseSlope = 1.0f;
    fallSlope = 1.0f;
    rateKnown = false;
    rateSynced = false;
    rateSpeed = rateTempo = rateMod = 0.0f;
}

void TLfo::setOn() {
    if (!on) {
        phase = 0.0f;
        on = true;
    }
}

void TLfo::setProperties(float offset, float symmetry) {
    // A non-finite offset would poison the phase sum; it counts as no offset.
    phaseOffset = finiteOrZero(offset);
    if (std::isnan(symmetry)) symmetry = 0.5f;
    breakpoint = symmetry < 0.0f ? 0.001f : std::min(symmetry, 1.0f) * 0.998f + 0.001f;
    riseSlope = 1.0f / breakpoint;
    fallSlope = 1.0f / (1.0f - breakpoint);
}

void TLfo::setSpeed(float speed, float tempo, float speedMod) {
    const auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    if (rateKnown && rateSynced == tempoSynced && same(rateSpeed, speed) && same(rateTempo, tempo) &&
        same(rateMod, speedMod))
        return;
    rateKnown = true;
    rateSynced = tempoSynced;
    rateSpeed = speed;
    rateTempo = tempo;
    rateMod = speedMod;
    const float m = std::exp2(4.0f * speedMod);
    if (!(speed >= 0.0001f)) { // NaN stands still too
        increment = 0.0f;
        return;
    }
    const float s = std::min(speed, 1.0f);
    float inc;
    if (tempoSynced) {
        const int k = std::min(static_cast<int>(s * LFO_SYNCED_SCALE + 0.1f), LFO_SYNCED_PERIOD_COUNT - 1);
        inc = m / (LFO_SYNCED_PERIOD_ARRAY[k] * 480.0f * sampleRate / tempo + 1.0f);
    } else {
        inc = std::exp2(10.0f * s) * m * (55.0f / 4096.0f) / sampleRate;
    }
    // A bad tempo or modulation must not leave a non-finite rate in the phase.
    increment = finiteOrZero(inc);
}
