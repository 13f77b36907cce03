#include "editor/uEditor.h"

using namespace VSTGUI;

void uEditor::valueChanged(CControl*) {}
void uEditor::setParameter(int32_t, float) {}
int32_t uEditor::onKeyDown(const CKeyCode&, CFrame*) {
    return -1;
}
int32_t uEditor::onKeyUp(const CKeyCode&, CFrame*) {
    return -1;
}
void uEditor::setDropTag(int) {}
void uEditor::releasedDropDial() {}
void uEditor::dropMod() {}
void uEditor::dropXYMod(int) {}
void uEditor::displayBandReadout() {}
void uEditor::openHelp() {}
