// The on-screen keyboard: five octaves, played with the mouse, lit for held notes.
#pragma once

#include "gui/ccontrol.h"

class TKeyboardDisplay : public VSTGUI::CControl {
  public:
    TKeyboardDisplay(const VSTGUI::CRect& size, int32_t scaleIndex);

    VSTGUI::CView* newCopy() const override { return new TKeyboardDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

    // The keyboard latch; redraws when it changes.
    void setLatched(bool state);
    bool isLatched() const { return latched; }

  protected:
    bool latched = false;
    int32_t pressedNote = -1;
    int32_t scaleIndex;
};
