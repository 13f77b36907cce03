#include "controls/uEditorBarDisplay.h"

using namespace VSTGUI;

TBandDisplay::TBandDisplay(const CRect& size, int32_t bandVariable, int32_t scaleIndex)
    : CControl(size, nullptr, 9999, nullptr), bandVariable(bandVariable), scaleIndex(scaleIndex) {}
void TBandDisplay::draw(CDrawContext*) {}
CMouseEventResult TBandDisplay::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TBandDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TBandDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
bool TBandDisplay::onWheel(const CPoint&, const float&, const CButtonState&) {
    return false;
}
void TBandDisplay::setBands(int32_t count) {
    bandCount = count;
}
void TBandDisplay::update(int32_t counter) {
    updateCounter = counter;
}
void TBandDisplay::setBandVarMode(int32_t variable) {
    bandVariable = variable;
}
int32_t TBandDisplay::getBand() const {
    return 0;
}

TBandFreqDisplay::TBandFreqDisplay(const CRect& size, int32_t scaleIndex)
    : CControl(size, nullptr, 9999, nullptr), scaleIndex(scaleIndex) {}
void TBandFreqDisplay::draw(CDrawContext*) {}
CMouseEventResult TBandFreqDisplay::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TBandFreqDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TBandFreqDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
bool TBandFreqDisplay::onWheel(const CPoint&, const float&, const CButtonState&) {
    return false;
}

TEnvDisplay::TEnvDisplay(const CRect& size, int32_t scaleIndex)
    : CControl(size, nullptr, 9999, nullptr), scaleIndex(scaleIndex) {}
void TEnvDisplay::draw(CDrawContext*) {}
CMouseEventResult TEnvDisplay::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TEnvDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TEnvDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}

TModDisplay::TModDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex)
    : CControl(size, listener, 9999, nullptr), scaleIndex(scaleIndex) {}
void TModDisplay::draw(CDrawContext*) {}
CMouseEventResult TModDisplay::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TModDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TModDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
bool TModDisplay::onWheel(const CPoint&, const float&, const CButtonState&) {
    return false;
}

TGroupDisplay::TGroupDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex, int32_t group)
    : CControl(size, listener, 9999, nullptr), group(group), scaleIndex(scaleIndex) {}
void TGroupDisplay::draw(CDrawContext*) {}
CMouseEventResult TGroupDisplay::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TGroupDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
CMouseEventResult TGroupDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotHandled;
}
