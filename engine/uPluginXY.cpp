#include "engine/uPlugin.h"

// XY pad position, recording and replay, every 16 samples.
void APlugin::updateXYStuff() {}
