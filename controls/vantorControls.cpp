#include "controls/vantorControls.h"

#include "controls/uGuiResources.h"
#include "editor/uEditor.h"
#include "engine/uPlugin.h"

using namespace VSTGUI;

uEditor* getUEditor(const CView* view) {
    return view ? dynamic_cast<uEditor*>(view->getEditor()) : nullptr;
}

APlugin* getUPlugin(const CView* view) {
    uEditor* editor = getUEditor(view);
    return editor ? editor->getPlugin() : nullptr;
}

bool isDefaultGesture(const CButtonState& buttons) {
    const int32_t state = buttons;
    return state == (kLButton | kApple) || (state & kDoubleClick) != 0;
}

// --- TKnob ---------------------------------------------------------------------------------------

TKnob::TKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* knob, CBitmap* ring,
             const CPoint& offset, int32_t frames, bool ringShown)
    : CAnimKnob(size, listener, tag, frames, size.getHeight(), knob, offset), ringShown(ringShown),
      ringBitmap(ring), knobBitmap(knob) {}

TKnob::TKnob(const TKnob& other) = default;
TKnob::~TKnob() = default;
void TKnob::draw(CDrawContext* context) {
    CAnimKnob::draw(context);
}
CMouseEventResult TKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return CAnimKnob::onMouseDown(where, buttons);
}
CMouseEventResult TKnob::onMouseUp(CPoint& where, const CButtonState& buttons) {
    return CAnimKnob::onMouseUp(where, buttons);
}
CMouseEventResult TKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return CAnimKnob::onMouseMoved(where, buttons);
}
bool TKnob::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    return CAnimKnob::onWheel(where, distance, buttons);
}
void TKnob::setOuterValue(float) {}
void TKnob::setBypassed(bool state) {
    bypassed = state;
}

// --- TOptionMenu ---------------------------------------------------------------------------------

TOptionMenu::TOptionMenu(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* backgroundWhenClicked, int32_t style, int32_t scaleIndex, bool centred,
                         bool stepZones)
    : COptionMenu(size, listener, tag, background, backgroundWhenClicked, style), isScaled(scaleIndex != 0),
      stepZones(stepZones), stepZoneWidth(MENU_DELTA_BUTTON_WIDTH[scaleIndex & 3]),
      font(SMALL_MERIVOX_FONT_SIZE[scaleIndex & 3]), textAlign(centred ? 1 : 0), scaleIndex(scaleIndex) {}
TOptionMenu::~TOptionMenu() = default;
void TOptionMenu::draw(CDrawContext* context) {
    COptionMenu::draw(context);
}
CMouseEventResult TOptionMenu::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return COptionMenu::onMouseDown(where, buttons);
}
bool TOptionMenu::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    return COptionMenu::onWheel(where, distance, buttons);
}
void TOptionMenu::setString(const char* text) {
    displayText = text ? text : " ";
    setDirty();
}
void TOptionMenu::setPresetMenu(int32_t) {
    presetMenu = true;
}
void TOptionMenu::setFolderMenu(int32_t) {
    folderMenu = true;
}
void TOptionMenu::setBackMenu(int32_t) {}
void TOptionMenu::setBypassed(bool state) {
    bypassed = state;
}

// --- TVerticalSlider -----------------------------------------------------------------------------

TVerticalSlider::TVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                 CBitmap* filmstrip, const CPoint& offset, int32_t frames)
    : CAnimKnob(size, listener, tag, frames, size.getHeight(), filmstrip, offset), frames(frames),
      height(static_cast<float>(size.getHeight())) {}
void TVerticalSlider::draw(CDrawContext* context) {
    CAnimKnob::draw(context);
}
CMouseEventResult TVerticalSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return CAnimKnob::onMouseDown(where, buttons);
}
CMouseEventResult TVerticalSlider::onMouseUp(CPoint& where, const CButtonState& buttons) {
    return CAnimKnob::onMouseUp(where, buttons);
}
CMouseEventResult TVerticalSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return CAnimKnob::onMouseMoved(where, buttons);
}
bool TVerticalSlider::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    return CAnimKnob::onWheel(where, distance, buttons);
}

// --- TOnOff --------------------------------------------------------------------------------------

TOnOff::TOnOff(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* bitmap, bool learnAllowed,
               int32_t style)
    : COnOffButton(size, listener, tag, bitmap, style), learnAllowed(learnAllowed), bitmap(bitmap) {}
void TOnOff::draw(CDrawContext* context) {
    COnOffButton::draw(context);
}
CMouseEventResult TOnOff::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return COnOffButton::onMouseDown(where, buttons);
}
void TOnOff::setBypassed(bool state) {
    bypassed = state;
}

// --- TRadioButton, TMenuButton -------------------------------------------------------------------

TRadioButton::TRadioButton(const CRect& size, IControlListener* listener, CBitmap* bitmap)
    : CControl(size, listener, 9999, nullptr), bitmap(bitmap) {}
void TRadioButton::draw(CDrawContext*) {}
CMouseEventResult TRadioButton::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}
CMouseEventResult TRadioButton::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

TMenuButton::TMenuButton(const CRect& size, IControlListener* listener, int32_t kind)
    : CControl(size, listener, 9999, nullptr), kind(kind) {}
void TMenuButton::draw(CDrawContext*) {}
CMouseEventResult TMenuButton::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
void TMenuButton::setBypassed(bool state) {
    bypassed = state;
}

// --- Readouts and text button --------------------------------------------------------------------

TReadout::TReadout(const CRect& size, IControlListener* listener, int32_t tag, const char* text,
                   int32_t scaleIndex, bool centred)
    : CControl(size, listener, tag, nullptr), text(text ? text : ""), font(MERIVOX_FONT_SIZE[scaleIndex & 3]),
      textAlign(centred ? 1 : 0) {}
void TReadout::draw(CDrawContext*) {}
void TReadout::setString(const char* t) {
    std::string next = t ? t : "";
    if (next != text) {
        text = next;
        setDirty();
    }
}

TReadoutString::TReadoutString(const CRect& size, const char* text)
    : CParamDisplay(size, nullptr, 0), text(text ? text : "") {}
void TReadoutString::draw(CDrawContext*) {}
void TReadoutString::setString(const char* t) {
    text = t && *t ? t : " ";
    setDirty();
}

TTextButton::TTextButton(const CRect& size, IControlListener* listener, int32_t tag, const char* text,
                         int32_t scaleIndex, bool centred)
    : CControl(size, listener, tag, nullptr), text(text ? text : ""), textAlign(centred ? 1 : 0),
      font(MERIVOX_FONT_SIZE[scaleIndex & 3]) {}
void TTextButton::draw(CDrawContext*) {}
CMouseEventResult TTextButton::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}
CMouseEventResult TTextButton::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}
void TTextButton::setString(const char* t) {
    text = t ? t : "";
}

// --- TVu -----------------------------------------------------------------------------------------

TVu::TVu(const CRect& size, IControlListener* listener) : CControl(size, listener, 9999, nullptr) {}
TVu::TVu(const TVu& other) : CControl(other), covered(other.covered.load()) {}
void TVu::draw(CDrawContext*) {}
void TVu::setVuValue(float) {}
