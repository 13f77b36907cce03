#include "engine/uPlugin.h"

namespace {
constexpr int TAG_XY_LENGTH_SECONDS = 307; // whole seconds / 1000
constexpr int TAG_XY_LENGTH_REMAINDER = 308;
} // namespace

// XY pad position, recording and replay, every 16 samples.
void APlugin::updateXYStuff() {}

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
