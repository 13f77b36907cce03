// The editor snapshot: the host opens the unit's editor through its Cocoa view, as a host shows
// it, ticks it from the run loop while rendering and writes the whole view as a PNG.
#pragma once

#include <string>

#include "unit.h"

namespace appkit {
class View;
}

// Screen size from a percentage: 100, 125, 150, 200 give 0..3; anything else -1.
int snapshotScaleIndex(int percent);

// A preference folder of this run only: a copy of the user's preferences with the screen-size
// switches set for the snapshot, so that the user's stored size never changes. The plug-in reads
// it when loaded after this is made; the destructor removes it.
class TPrivatePreferences {
  public:
    TPrivatePreferences() = default;
    ~TPrivatePreferences();
    TPrivatePreferences(const TPrivatePreferences&) = delete;
    TPrivatePreferences& operator=(const TPrivatePreferences&) = delete;

    bool create(int scaleIndex, std::string& error);

  private:
    std::string folder;
    std::string previous;
    bool hadPrevious = false;
    int cleanupSlots[2] = {-1, -1};
};

// The editor as a host shows it while the unit renders. The run loop's clock follows the audio
// rendered, so the view ticks the editor every 0.02 s of audio; for the seconds before the moment
// the snapshot shows, the render keeps to real time, so that the editor's own clock and the unit's
// display updates (which follow the system clock) see what a user sees then.
class TEditorSnapshot {
  public:
    // The span before the moment rendered in real time: the 3-D history's ten rows of 0.25 s and a
    // tick to spare.
    static constexpr double REAL_TIME_SPAN = 2.6;

    TEditorSnapshot() = default;
    ~TEditorSnapshot();
    TEditorSnapshot(const TEditorSnapshot&) = delete;
    TEditorSnapshot& operator=(const TEditorSnapshot&) = delete;

    // Finds the unit's view factory by its Cocoa UI property, takes a view of the unit from it and
    // shows the chosen side (the front by a click on an empty part of the back, as a user would);
    // `moment` is the second of the render the snapshot shows.
    bool open(THostUnit& unit, int scaleIndex, bool front, double moment, std::string& error);
    // After each slice: the seconds of audio rendered so far. Fires the timers due then (waiting
    // for the system clock within the real-time span).
    void advance(double seconds);
    // Whether the render has reached the moment and the snapshot is still to be taken.
    bool due(double seconds) const { return view != nullptr && !taken && seconds >= moment; }
    // Draws the whole view as it is now into PNG bytes; false with a message.
    bool capture(std::string& png, std::string& error);
    // Releases the view (before the unit is disposed) and puts the system clock back.
    void release();

  private:
    appkit::View* view = nullptr;
    double moment = 0;
    bool taken = false;
};
