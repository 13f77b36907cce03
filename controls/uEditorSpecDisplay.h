// The 3-D history of the output waveform: the last ten snapshots of 32 output values, each drawn as
// a curve rising from the bottom edge and its mirror hanging from the top edge, older snapshots
// further back (inset, narrower and fainter), the newest in front. No mouse handling.
#pragma once

#include <atomic>

#include "gui/ccontrol.h"

class TSpecDisplay : public VSTGUI::CControl {
  public:
    static constexpr int32_t ROWS = 10;
    static constexpr int32_t POINTS = 32;
    static constexpr int32_t ROOM = 64;
    // Snapshot values beyond this are drawn at it (the history is taken before the output clip).
    static constexpr float VALUE_LIMIT = 10.0f;

    TSpecDisplay(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t scaleIndex);
    TSpecDisplay(const TSpecDisplay& other);

    VSTGUI::CView* newCopy() const override { return new TSpecDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;

    // Render thread: stores the counter and marks the view dirty when it moved and no drawing runs.
    void updateDisplay(int32_t counter);
    int32_t getFrameCounter() const { return frameCounter.load(std::memory_order_relaxed); }
    int32_t getX(int32_t row, int32_t point) const { return xPositions[row][point]; }
    int32_t getRowOffset(int32_t row) const { return rowOffsets[row]; }

  protected:
    std::atomic<bool> drawing{false};
    std::atomic<int32_t> frameCounter{0};
    int32_t heights[ROWS][ROOM] = {};
    float viewWidth;
    float viewHeight;
    float snapshot[ROOM] = {};
    int32_t xPositions[ROWS][ROOM] = {};
    int32_t rowOffsets[ROWS] = {};
    bool rowHasData[ROWS] = {};
    int32_t scaleIndex;
};
