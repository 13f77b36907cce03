// The filmstrip knob: the frame drawn for the value, and the value from drags in each mode and the wheel.
#include "gui/canimknob.h"

#include <cmath>

#include "gui/aeffguieditor.h"
#include "gui/cbitmap.h"
#include "gui/cframe.h"

namespace VSTGUI {

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                     const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset) {
    // A strip 200 high in a view 40 high gives 5 frames. With no usable height the count stays 0
    // and draw shows the strip from offset without choosing a frame.
    heightOfOneImage = size.getHeight();
    if (background && heightOfOneImage > 0)
        subPixmaps = static_cast<int32_t>(background->getHeight() / heightOfOneImage);
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), subPixmaps(subPixmaps), heightOfOneImage(heightOfOneImage),
      offset(offset) {}

void CAnimKnob::draw(CDrawContext* context) {
    if (!background) return;
    CPoint where(offset);
    float v = getValueNormalized();
    if (v >= 0.f && heightOfOneImage > 0 && subPixmaps > 0) {
        // The flip makes the minimum show the last frame and the maximum the first.
        if (inverseBitmap) v = 1.f - v;
        CCoord span = heightOfOneImage * (subPixmaps - 1);
        CCoord y = std::floor(v * span);
        // Cuts y back to the top of a frame, so that two halves never show together. With 5 frames
        // of 40, span is 160: a value of 0.6 gives 96, cut to 80, the third frame. The last frame
        // appears only at the full value.
        y -= static_cast<int32_t>(y) % static_cast<int32_t>(heightOfOneImage);
        where.y += y;
    }
    background->draw(context, size, where);
}

int32_t CAnimKnob::knobMode() const {
    VSTGUIEditorInterface* editor = getEditor();
    // A negative mode counts like having no editor: the kit-wide default applies.
    int32_t mode = editor ? editor->getKnobMode() : -1;
    return mode >= 0 ? mode : AEffGUIEditor::getDefaultKnobMode();
}

float CAnimKnob::valueFromAngle(const CPoint& where) const {
    CPoint c = size.getCenter();
    // Angle from straight up, clockwise; the knob spans -135..+135 degrees.
    double a = std::atan2(where.x - c.x, c.y - where.y) * 180.0 / M_PI;
    // The 90 degrees at the bottom belong to no value, so a pointer there takes the nearer end. A
    // pointer level with the centre on the right is at 90 degrees: (90 + 135) / 270 puts it at
    // 0.83 of the range.
    a = std::clamp(a, -135.0, 135.0);
    return static_cast<float>(vmin + (a + 135.0) / 270.0 * getRange());
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // The gesture must be open before the call of onMouseMoved below, which declines moves while
    // isEditing is false.
    beginEdit();
    dragStart = where;
    dragStartValue = getValue();
    // Around the centre the knob jumps to the pointer's angle at once.
    if (knobMode() != kLinearMode && knobMode() != kRelativCircularMode) onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || !isEditing()) return kMouseEventNotHandled;
    float old = getValue();
    if (knobMode() == kLinearMode || knobMode() == kRelativCircularMode) {
        float perPixel = getRange() / 200.f;
        if (buttons & kShift) perPixel /= zoomFactor;
        // Up and right both raise the value, measured from the press and not from the last move,
        // so rounding does not add up. With range 1, 30 up and 10 right add 40 / 200 = 0.2.
        CCoord d = (dragStart.y - where.y) + (where.x - dragStart.x);
        setValue(dragStartValue + static_cast<float>(d) * perPixel);
    } else {
        setValue(valueFromAngle(where));
    }
    // setValue clamps, so dragging on past an end reports nothing more.
    if (getValue() != old) valueChanged();
    return kMouseEventHandled;
}

bool CAnimKnob::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
    if (!getMouseEnabled()) return false;
    float step = distance * getWheelInc() * getRange();
    if (buttons & kShift) step *= 0.1f;
    float old = getValue();
    setValue(old + step);
    if (getValue() != old) {
        beginEdit();
        valueChanged();
        endEdit();
    }
    // At an end of the range the wheel still counts as handled, though nothing is reported.
    return true;
}

} // namespace VSTGUI
