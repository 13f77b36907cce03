#include "engine/uPlugin.h"

// XY pad position, recording and replay, every 16 samples.
void APlugin::updateXYStuff() {}

// Option of tag 280: 0 "Off", 1 "Record", 2 "Replay".
int APlugin::getXYRecordMode() { return getSteppedValue(280, 2.0f, 3); }

// Option of tag 282: 0 "Free", 1 "MIDI Mono", 2 "MIDI Poly", 3 "Follower".
int APlugin::getXYPlayMode() { return getSteppedValue(282, 3.0f, 4); }

// Takes the XY undo snapshot (XY unit; empty until it lands).
void APlugin::setXYUndo(bool all) { (void)all; }

// Restarts the global and/or voice XY replay states (XY unit; empty until it lands).
// Restarts the XY replay: globally (mode 0) or of one voice (mode 3).
void APlugin::initializeXY(int mode, int voice) {
    (void)mode;
    (void)voice;
}

// Starts the global XY replay at the first path point (XY unit; empty until it lands).
void APlugin::startXYReplay() {}

// Puts the pad's running position at the centre (XY unit; empty until it lands).
void APlugin::centreXYPosition() {}

// Clears the XY recording timing counters (XY unit; empty until it lands).
void APlugin::clearXYTiming() {}
// One step of a voice's own XY path replay, every 16 voice samples.
void APlugin::updateXYReplay(int voice) { (void)voice; }

// The live XY position into a voice's XY sources, every 16 voice samples.
void APlugin::updateXYDirect(int voice) { (void)voice; }
