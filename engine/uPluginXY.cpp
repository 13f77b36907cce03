#include "engine/uPlugin.h"

namespace {
constexpr int TAG_XY_LENGTH_SECONDS = 307; // whole seconds / 1000
constexpr int TAG_XY_LENGTH_REMAINDER = 308;
} // namespace

// XY pad position, recording and replay, every 16 samples.
void APlugin::updateXYStuff() {}

// Option of tag 280: 0 "Off", 1 "Record", 2 "Replay".
int APlugin::getXYRecordMode() { return getSteppedValue(280, 2.0f, 3); }

// Option of tag 282: 0 "Free", 1 "MIDI Mono", 2 "MIDI Poly", 3 "Follower".
int APlugin::getXYPlayMode() { return getSteppedValue(282, 3.0f, 4); }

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

// Moves the pad to a position 0..1 in record mode "Off" (to be built with the pad's position).
void APlugin::setXY(float x, float y) {
    (void)x;
    (void)y;
}

// Pushes the XY section onto the three undo levels, or fills all three with it.
void APlugin::setXYUndo(bool all) {
    for (size_t i = 0; i < XY_COMMANDS_TAGS.size(); ++i) {
        const float v = getParameter(XY_COMMANDS_TAGS[i]);
        if (all) {
            xyUndo[1][i] = v;
            xyUndo[2][i] = v;
        } else {
            xyUndo[2][i] = xyUndo[1][i];
            xyUndo[1][i] = xyUndo[0][i];
        }
        xyUndo[0][i] = v;
    }
}

// Restores the newest undo level and drops it; the oldest level stays as it is.
void APlugin::doUndoXY() {
    for (size_t i = 0; i < XY_COMMANDS_TAGS.size(); ++i) {
        setParameter(XY_COMMANDS_TAGS[i], xyUndo[0][i]);
        xyUndo[0][i] = xyUndo[1][i];
        xyUndo[1][i] = xyUndo[2][i];
    }
}

// A path without a length gets 4 seconds.
void APlugin::setXYZeroTime() {
    if (1000.0f * getParameter(TAG_XY_LENGTH_SECONDS) + getParameter(TAG_XY_LENGTH_REMAINDER) < 0.002f) {
        setParameter(TAG_XY_LENGTH_SECONDS, 0.004f);
        setParameter(TAG_XY_LENGTH_REMAINDER, 0.0f);
    }
}
