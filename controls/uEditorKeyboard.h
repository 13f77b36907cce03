// The on-screen keyboard: five octaves under the vocoder screen, played with the mouse, lit for
// held notes. With the latch off a key sounds while the button is held; with it on a click turns a
// key on and a second click turns it off. Keys whose note would lie above 127 are drawn dimmed and
// never reach the engine.
#pragma once

#include "controls/uEditorKeyRegion.h"
#include "gui/ccontrol.h"
#include "gui/cfont.h"

class APlugin;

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

    // The keyboard latch (tag 124) as the editor last saw it; redraws when it changes.
    void setLatched(bool state);
    bool isLatched() const { return latched; }
    int32_t getPressedNote() const { return pressedNote; }

    // The row of KEY_REGION that holds a point relative to the view, or -1.
    int32_t rowAt(double x, double y) const;
    // The note a row plays at a keyboard octave (0..8).
    static int32_t noteOf(int32_t row, int32_t octave) { return octave * 12 + KEY_REGION[row].note; }

  protected:
    bool latched = false;
    int32_t pressedNote = -1;
    float scale;
    VSTGUI::CFontRef font;
    int32_t scaleIndex;
};
