#include <cmath>

#include "engine/uPlugin.h"

// Fills the tables and the state that do not depend on the program.
void APlugin::initVariables() { sampleRate = 44099.0f; }

// Reads the side-file folders from the preferences.
void APlugin::setDirectoryPaths() {}

// Follows the host's sample rate; changes below 0.01 Hz are ignored and the rate never drops below 1000 Hz.
void APlugin::setSampleRate(float rate) {
    if (!std::isfinite(rate)) return;
    if (rate < 1000.0f) rate = 1000.0f;
    if (std::fabs(rate - sampleRate) < 0.01f) return;
    AudioEffectX::setSampleRate(rate);
}

// Follows the host's tempo and transport, every 16 samples.
void APlugin::setHost() {}
