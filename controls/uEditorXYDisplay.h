// The XY pad: the pad position, the recorded path and its editing.
#pragma once

#include "gui/ccontrol.h"

class TXYDisplay : public VSTGUI::CControl {
  public:
    TXYDisplay(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t scaleIndex);

    VSTGUI::CView* newCopy() const override { return new TXYDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

    // Edit grouping 0 single, 1 narrow, 2 wide.
    void setGrouping(int32_t grouping);
    int32_t getGrouping() const { return grouping; }

  protected:
    int32_t grouping = 0;
    int32_t scaleIndex;
};
