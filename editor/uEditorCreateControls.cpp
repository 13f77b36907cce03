#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "engine/uPlugin.h"

using namespace VSTGUI;

int uEditor::getScaled(int v, int c125, int c150, int c200) const {
    if (scaleIndex == 0) return v;
    const int corrections[4] = {0, c125, c150, c200};
    return static_cast<int>(static_cast<float>(v) * scale) + corrections[scaleIndex];
}

int uEditor::getScaled(float v, int c125, int c150, int c200) const {
    if (scaleIndex == 0) return static_cast<int>(v);
    const int corrections[4] = {0, c125, c150, c200};
    return static_cast<int>(v * scale) + corrections[scaleIndex];
}

float uEditor::getScaled(float v, float c125, float c150, float c200) const {
    if (scaleIndex == 0) return v;
    const float corrections[4] = {0, c125, c150, c200};
    return v * scale + corrections[scaleIndex];
}

void uEditor::createOnOff(TOnOff*&, int, int, int, int, int, int, int, int, int, int) {}
void uEditor::createOnOff(TOnOff*&, int, int, int, CBitmap*, int, int, int, int, int, int) {}
void uEditor::createRadio(TRadioButton*&, int, int, CBitmap*, int, int, int, int, int, int) {}
void uEditor::createMenuOnOffButton(TMenuButton*&, int, int, int, int, int, int, int, int, int) {}
void uEditor::createMenuButton(TMenuButton*&, int, int, int, int, int, int, int, int, int, int, int) {}
void uEditor::createKickButton(CKickButton*&, int, int, CBitmap*, int, int, int, int, int, int) {}
void uEditor::createKickButton(CKickButton*&, int, int, int, int, int, int, int, int, int, int) {}
void uEditor::createKnob(TKnob*&, int, int, int, int, int, int, int, int, int, int) {}
void uEditor::createVerticalSlider(TVerticalSlider*&, int, int, int, int, int, int, int, int, int) {}
void uEditor::createReadout(TReadout*&, int, int, int, int, int, const std::string&, bool, int, int, int, int,
                            int, int) {}
void uEditor::createTextButton(TTextButton*&, int, int, int, int, int, const char*) {}
void uEditor::createMenu(TOptionMenu*&, int, int, int, int, float, int, const char* const*, bool, int, int,
                         int, int, int, int) {}
void uEditor::createSourceMenu(TOptionMenu*&, TOptionMenu*&, TOptionMenu*&, int, int, int, int, int, int, int,
                               int, int, int) {}
void uEditor::createXYDestinationMenu(int, int, int, int, int, int, int, int, int, int) {}

void uEditor::registerControl(CControl*, int) {}
void uEditor::addControl(CControl*, bool, bool) {}
void uEditor::addControlMenu(CControl*) {}
void uEditor::setMenuVar(int, int, float) {}
void uEditor::menuResume(TOptionMenu*&) {}
void uEditor::subMenuResume(TOptionMenu*&, int, float, int, const char* const*) {}
void uEditor::setToolKnob(TKnob*&) {}
void uEditor::setToolOnOff(TOnOff*&) {}
bool uEditor::getEditChanged() const {
    return plugin && plugin->getEditChanged();
}
bool uEditor::getBackRegValue(const std::string&, bool defaultValue) const {
    return defaultValue;
}
void uEditor::setBackRegValue(const std::string&, bool) {}
