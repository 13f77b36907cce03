#include "engine/uPlugin.h"

// Effects set-up, every 16 samples; takes a pending reset after a program change.
void APlugin::setFxVar() {
    if (fxResetPending.exchange(0)) {
        // The effects' running state restarts here.
    }
}

// Effects chain, every sample.
void APlugin::doFX() {}
