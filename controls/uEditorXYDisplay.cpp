#include "controls/uEditorXYDisplay.h"

using namespace VSTGUI;

TXYDisplay::TXYDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex)
    : CControl(size, listener, 9999, nullptr), scaleIndex(scaleIndex) {}
void TXYDisplay::draw(CDrawContext*) {}
CMouseEventResult TXYDisplay::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TXYDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TXYDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
void TXYDisplay::setGrouping(int32_t g) {
    grouping = g;
}
