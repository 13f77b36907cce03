#include "controls/uEditorSpecDisplay.h"

using namespace VSTGUI;

TSpecDisplay::TSpecDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex)
    : CControl(size, listener, 9999, nullptr), scaleIndex(scaleIndex) {}
TSpecDisplay::TSpecDisplay(const TSpecDisplay& other)
    : CControl(other), frameCounter(other.frameCounter.load()), scaleIndex(other.scaleIndex) {}
void TSpecDisplay::draw(CDrawContext*) {}
void TSpecDisplay::updateDisplay(int32_t counter) {
    frameCounter = counter;
}
