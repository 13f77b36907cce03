#include "engine/uPlugin.h"

// XY pad position, recording and replay, every 16 samples.
void APlugin::updateXYStuff() {}

// Restarts the XY replay: globally (mode 0) or of one voice (mode 3).
void APlugin::initializeXY(int mode, int voice) {
    (void)mode;
    (void)voice;
}

// One step of a voice's own XY path replay, every 16 voice samples.
void APlugin::updateXYReplay(int voice) { (void)voice; }

// The live XY position into a voice's XY sources, every 16 voice samples.
void APlugin::updateXYDirect(int voice) { (void)voice; }
