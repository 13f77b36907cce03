// The 3-D history of the output waveform: ten snapshots drawn in perspective.
#pragma once

#include <atomic>

#include "gui/ccontrol.h"

class TSpecDisplay : public VSTGUI::CControl {
  public:
    TSpecDisplay(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t scaleIndex);
    TSpecDisplay(const TSpecDisplay& other);

    VSTGUI::CView* newCopy() const override { return new TSpecDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;

    // Any thread: stores the counter and marks the view dirty when it moved and no drawing runs.
    void updateDisplay(int32_t counter);

  protected:
    std::atomic<bool> drawing{false};
    std::atomic<int32_t> frameCounter{0};
    int32_t scaleIndex;
};
