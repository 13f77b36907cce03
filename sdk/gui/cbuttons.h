#pragma once
// Two-state buttons drawn from a bitmap with both states stacked (off above on).
#include "gui/ccontrol.h"

namespace VSTGUI {

// A switch: a click toggles between min and max and reports the new value.
class COnOffButton : public CControl {
  public:
    enum { kPreListenerUpdate = 0, kPostListenerUpdate = 1 };
    COnOffButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
                 CBitmap* background = nullptr, int32_t style = kPreListenerUpdate);
    COnOffButton(const COnOffButton&) = default;

    int32_t getStyle() const { return style; }
    void setStyle(int32_t s) { style = s; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CView* newCopy() const override { return new COnOffButton(*this); }

  protected:
    int32_t style;
};

// A push button: pressing reports max (1), releasing reports min (0). Without a bitmap it draws
// nothing and serves as an invisible hot spot.
class CKickButton : public CControl {
  public:
    CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));
    CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CKickButton(const CKickButton&) = default;

    void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // Taken out of the frame while pressed, the button is released without a report.
    bool removed(CViewContainer* parent) override;
    CView* newCopy() const override { return new CKickButton(*this); }

  protected:
    CPoint offset;
    CCoord heightOfOneImage;
    bool pressed = false;
};

} // namespace VSTGUI
