#pragma once
// A knob drawn from a filmstrip: frames stacked vertically, each as high as the view.
#include "gui/ccontrol.h"

namespace VSTGUI {

// How a knob follows a drag: around its centre, or straight up and down.
enum CKnobMode : int32_t { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class CAnimKnob : public CControl {
  public:
    // The frame count is the bitmap's height divided by the view's height.
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CAnimKnob&) = default;

    void setInverseBitmap(bool state) { inverseBitmap = state; }
    bool getInverseBitmap() const { return inverseBitmap; }
    void setNumSubPixmaps(int32_t n) { subPixmaps = n; }
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    const CPoint& getOffset() const { return offset; }
    // Value change per pixel of a linear drag is range / 200, divided by this with Shift.
    void setZoomFactor(float f) { zoomFactor = f; }
    float getZoomFactor() const { return zoomFactor; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // One wheel step changes the value by distance × the wheel increment (a tenth with Shift).
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    CView* newCopy() const override { return new CAnimKnob(*this); }

  protected:
    int32_t knobMode() const;
    float valueFromAngle(const CPoint& where) const;

    int32_t subPixmaps = 0;
    CCoord heightOfOneImage = 0;
    bool inverseBitmap = false;
    CPoint offset;
    float zoomFactor = 10.f;
    CPoint dragStart;
    float dragStartValue = 0;
};

} // namespace VSTGUI
