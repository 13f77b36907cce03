#include <cmath>

#include "engine/uPlugin.h"

// Fills the tables and the state that do not depend on the program.
void APlugin::initVariables() { sampleRate = 44099.0f; }

// Reads the side-file folders from the preferences.
void APlugin::setDirectoryPaths() {}

// Follows the host's sample rate: derives every rate constant and re-initialises the rate-dependent blocks.
// Changes below 0.01 Hz are ignored; the rate never drops below 1000 Hz.
void APlugin::setSampleRate(float rate) {
    if (!std::isfinite(rate)) return;
    const float r = rate < 1000.0f ? 1000.0f : rate;
    if (std::fabs(sampleRate - r) < 0.01f) return;

    AudioEffectX::setSampleRate(r);
    doubleRate = 2.0f * r;
    inverseRate = 1.0f / r;
    inverseDoubleRate = 1.0f / doubleRate;
    samplesPerBar = r * 240.0f / tempo;
    bandUpperLimit = 0.2f * doubleRate;
    tunedLowerLimit = 15.0f / doubleRate;
    coefficientScale = 262143.984375f / doubleRate;

    fxSmooth = 20.0f / r;
    fxSmoothInv = 1.0f - fxSmooth;
    fxRateConstant1 = 0.015197279f / r;
    fxRateConstant2 = 0.015409426f / r;

    doAllVoicesOff();
}

// Follows the host's tempo and transport, every 16 samples and after a reset.
void APlugin::setHost() {
    if (hostTimeInfo) {
        const VstTimeInfo& t = *hostTimeInfo;
        if (t.flags & kVstTempoValid)
            tempo = std::isfinite(t.tempo) ? float(t.tempo < 1.0 ? 1.0 : t.tempo) : 120.0f;
        else
            tempo = 120.0f;
        samplesPerBar = sampleRate * 240.0f / tempo;
        const bool wasPlaying = transportWasPlaying != 0;
        transportPlaying = (t.flags & kVstTransportPlaying) ? 1 : 0;
        transportWasPlaying = uint8_t(transportPlaying);
        if (transportPlaying && !wasPlaying && !keyboardLatched) restartOnTransportStart();
        if (!transportPlaying && wasPlaying && !keyboardLatched) doAllVoicesOff();
    }
    const bool latch = getOnOff(TAG_KEYBOARD_LATCH);
    if (!latch && keyboardLatched) doAllVoicesOff();
    keyboardLatched = latch ? 1 : 0;
}

// A transport start: global LFOs restart, the global pitch envelope releases, the follower, XY replay and
// the effects' modulation phases start afresh.
void APlugin::restartOnTransportStart() {}
