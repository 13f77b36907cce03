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
};

class TEditorSnapshot {
  public:
    TEditorSnapshot() = default;
    ~TEditorSnapshot();
    TEditorSnapshot(const TEditorSnapshot&) = delete;
    TEditorSnapshot& operator=(const TEditorSnapshot&) = delete;

    // Finds the unit's view factory by its Cocoa UI property and takes a view of the unit from it.
    bool open(THostUnit& unit, std::string& error);
    // Fires the timers due on the run loop (between slices).
    void pump();
    // Shows the chosen side, lets the editor tick at least twice, draws the whole view and writes
    // it; false (and no file) when it could not be written.
    bool write(const std::string& path, int scaleIndex, bool front, std::string& error);
    // Releases the view (before the unit is disposed).
    void release();

  private:
    appkit::View* view = nullptr;
};
