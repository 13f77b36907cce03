// The on/off switch and the kick button: drawing their state and the values a click reports.
#include "gui/cbuttons.h"

#include "gui/cbitmap.h"

namespace VSTGUI {

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                           int32_t style)
    : CControl(size, listener, tag, background), style(style) {}

void COnOffButton::draw(CDrawContext* context) {
    if (!background) return;
    // The lower half of the bitmap is the on state; any value short of the maximum shows the upper
    // half.
    CCoord off = getValue() == getMax() ? background->getHeight() / 2 : 0;
    background->draw(context, size, CPoint(0, off));
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // A value between the limits also goes to the maximum first. The value is set before either
    // branch, so the listener reads the new one in both styles.
    setValue(getValue() == getMax() ? getMin() : getMax());
    // The style decides only whether the redraw is requested after the listener has been told or
    // before.
    if (style & kPostListenerUpdate) {
        beginEdit();
        valueChanged();
        endEdit();
        invalid();
    } else {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    // The gesture is already closed, so no capture is needed.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                         const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(size.getHeight()) {
    setValue(getMin());
}

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(heightOfOneImage) {
    setValue(getMin());
}

void CKickButton::draw(CDrawContext* context) {
    if (!background) return;
    // The pressed image lies one image height below the released one: with a height of 20 and no
    // offset, drawing starts at y = 20.
    CPoint where(offset.x, offset.y + (getValue() == getMax() ? heightOfOneImage : 0));
    background->draw(context, size, where);
}

CMouseEventResult CKickButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    pressed = true;
    // Stays open until onMouseUp, or until removed closes it.
    beginEdit();
    setValue(getMax());
    invalid();
    valueChanged();
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!pressed || !buttons.isLeftButton()) return kMouseEventHandled;
    // The button shows itself pressed only while the pointer is over it.
    float v = size.pointInside(where) ? getMax() : getMin();
    // Sliding off and back on changes only the picture; the listener is not told until the
    // release.
    if (v != getValue()) {
        setValue(v);
        invalid();
    }
    return kMouseEventHandled;
}

bool CKickButton::removed(CViewContainer* parent) {
    if (pressed) {
        // Cleared so that a release arriving later does nothing. The base class then ends the open
        // gesture.
        pressed = false;
        setValue(getMin());
    }
    return CControl::removed(parent);
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&) {
    if (!pressed) return kMouseEventHandled;
    pressed = false;
    // The minimum is reported wherever the pointer is let go, even if a move had already set it,
    // so a completed press gives one maximum and one minimum. The report comes before endEdit to
    // fall inside the gesture.
    setValue(getMin());
    invalid();
    valueChanged();
    endEdit();
    return kMouseEventHandled;
}

} // namespace VSTGUI
