#include "controls/uEditorKeyboard.h"

using namespace VSTGUI;

TKeyboardDisplay::TKeyboardDisplay(const CRect& size, int32_t scaleIndex)
    : CControl(size, nullptr, 9999, nullptr), scaleIndex(scaleIndex) {}
void TKeyboardDisplay::draw(CDrawContext*) {}
CMouseEventResult TKeyboardDisplay::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TKeyboardDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TKeyboardDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}
void TKeyboardDisplay::setLatched(bool state) {
    latched = state;
}
