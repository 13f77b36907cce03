// The editor's widgets: how knobs, menus, slider, switches, buttons, readouts and meter draw and react.
#include "controls/vantorControls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"
#include "gui/cframe.h"

using namespace VSTGUI;

namespace {

// Out of 255, so a bypassed control is drawn at about a quarter of full opacity.
constexpr uint8_t BYPASSED_ALPHA = 64;
constexpr int32_t BUTTON_MODIFIERS = kShift | kApple | kAlt | kControl; // 0xF0
// A mask: one matching bit, the right button or the modifier, is enough to open the parameter
// menu.
constexpr int32_t PARAMETER_MENU_BUTTONS = kRButton | kControl;         // 0x88
constexpr int32_t POPUP_BUTTONS = kLButton | kRButton | kControl;       // 0x8A
constexpr int32_t LIT_METER_BITMAP = 10008;
// Compared with the whole menu text in TOptionMenu::draw, so it has to match the entry character
// for character or the short form is not used.
constexpr const char* FULL_CARRIER_MODE = "Vocoder Input Carrier";
constexpr const char* SHORT_CARRIER_MODE = "VocoderInputCarrier";

// Keeps a scale index usable as a subscript into the per-scale font and width tables; values out
// of range fall to the nearest end.
int32_t clampScale(int32_t scaleIndex) {
    return std::clamp(scaleIndex, 0, NUM_SCALES - 1);
}

// Pixel offset of the frame a value v selects in a filmstrip of `frames` frames `frameSize` long:
// the whole pixels of (frames - 1) × frameSize × v, rounded down to a whole frame; 0 below 0.
int32_t filmstripOffset(float v, int32_t frames, int32_t frameSize) {
    // Written as a negated comparison so that NaN also ends here. The other two tests keep the
    // multiplication meaningful and the modulo below away from a zero divisor.
    if (!(v >= 0.f) || frames <= 1 || frameSize <= 0) return 0;
    // Example: 5 frames of 10 pixels at v = 0.6 give 24, and taking off 24 % 10 leaves 20, the
    // start of the third frame. At v = 1 the result is 40, the last frame, so the offset never
    // runs past the strip.
    const double p = std::floor(double(frames - 1) * frameSize * std::min(v, 1.f));
    const int32_t whole = static_cast<int32_t>(p);
    return whole - whole % frameSize;
}

// The position to draw, mirrored for an inverse bitmap. A negative value is passed on unmirrored,
// since 1 - v would turn it into a position above 1; filmstripOffset then shows the first frame.
float knobPosition(const CAnimKnob& knob) {
    float v = knob.getValue();
    if (v >= 0.f && knob.getInverseBitmap()) v = 1.f - v;
    return v;
}

// Left-aligned text keeps a quarter of its font size clear of the box's left edge.
void drawBoldText(CDrawContext* context, const std::string& text, const CRect& rect, CFontRef font,
                  const CColor& color, int32_t textAlign) {
    context->setFont(font, 0, kBoldFace);
    context->setFontColor(color);
    if (textAlign == 1) {
        context->drawString(text.c_str(), rect, kCenterText, true);
        return;
    }
    CRect inset = rect;
    // A 14-point font moves the left edge by round(3.5) = 4 pixels; without a font the text starts
    // at the box edge.
    inset.left += std::round((font ? font->getSize() : 0.0) / 4.0);
    context->drawString(text.c_str(), inset, kLeftText, true);
}

} // namespace

// Gives null for a null view, for a view without an editor and for an editor that is not a
// TWidgetHost. Callers have to test the result before each use.
TWidgetHost* getWidgetHost(const CView* view) {
    return view ? dynamic_cast<TWidgetHost*>(view->getEditor()) : nullptr;
}

APlugin* getUPlugin(const CView* view) {
    TWidgetHost* editor = getWidgetHost(view);
    return editor ? editor->getPlugin() : nullptr;
}

// The button and modifier must match exactly, so adding Shift to the combination makes it an
// ordinary press. A double-click counts whatever other bits are set.
bool isDefaultGesture(const CButtonState& buttons) {
    const int32_t state = buttons;
    return state == (kLButton | kApple) || (state & kDoubleClick) != 0;
}

// --- TKnob ---------------------------------------------------------------------------------------

TKnob::TKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* knob, CBitmap* ring,
             const CPoint& offset, int32_t frames, bool ringShown)
    : CAnimKnob(size, listener, tag, frames, size.getHeight(), knob, offset), ringShown(ringShown),
      ringBitmap(ring), knobBitmap(background) {
    // The ring has a counted reference of its own, paired with forget() in the destructor.
    // knobBitmap is only a borrowed pointer to the base class's background and is not counted
    // here.
    if (ringBitmap) ringBitmap->remember();
}

TKnob::TKnob(const TKnob& other)
    : CAnimKnob(other), bypassed(other.bypassed), ringShown(other.ringShown), ringFrame(other.ringFrame),
      startValue(other.startValue), zoomFactor(other.zoomFactor), firstPoint(other.firstPoint),
      lastPoint(other.lastPoint), ringBitmap(other.ringBitmap), knobBitmap(other.knobBitmap),
      dragging(other.dragging) {
    // The copy shares the ring bitmap and its destructor will release it too, so it needs its own
    // reference.
    if (ringBitmap) ringBitmap->remember();
}

TKnob::~TKnob() {
    if (ringBitmap) ringBitmap->forget();
}

// Keeps the borrowed knobBitmap in step with the base class. Without the second line draw() would
// go on using the previous bitmap, which may have been released by then.
void TKnob::setBackground(CBitmap* bitmap) {
    CAnimKnob::setBackground(bitmap);
    knobBitmap = background;
}

// Draws two layers from strips with the same frame height: the knob at the control's own value,
// then the ring at ringFrame, which setOuterValue picks independently. Nothing is drawn unless
// both bitmaps are there, even when the ring is hidden.
void TKnob::draw(CDrawContext* context) {
    const int32_t h = static_cast<int32_t>(getHeightOfOneImage());
    if (!getWidgetHost(this) || !ringBitmap || !knobBitmap || h <= 0) return;
    const uint8_t alpha = bypassed ? BYPASSED_ALPHA : 255;
    const int32_t y = filmstripOffset(knobPosition(*this), getNumSubPixmaps(), h);
    knobBitmap->drawAlphaBlend(context, size, CPoint(offset.x, offset.y + y), alpha);
    if (ringShown)
        ringBitmap->drawAlphaBlend(context, size, CPoint(offset.x, offset.y + ringFrame * h), alpha);
}

// Value change per pixel of vertical travel: the full range takes 200 pixels, or 10000 with Shift,
// which is 50 times finer.
float TKnob::dragStep(float range, const CButtonState& buttons) {
    return (buttons & kShift) ? range / 10000.f : range / 200.f;
}

// Handles three gestures: the parameter menu, reset to default, and the start of a drag.
// beginEdit() is called ahead of all three, so every path has to close it; the first two do so
// here, a drag leaves it to onMouseUp.
CMouseEventResult TKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    TWidgetHost* editor = getWidgetHost(this);
    if (!getMouseEnabled() || tag == EDITOR_ONLY_TAG || bypassed || !editor)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    dragging = false;
    beginEdit();
    if (buttons & PARAMETER_MENU_BUTTONS) {
        // A menu command may rebuild the screen this knob is on: hold it until the edit is closed.
        remember();
        editor->midiLearnMenu(this, where);
        endEdit();
        forget();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Marks this knob as the one being dragged. It is paired with releasedDropDial(), called below
    // for a reset and in onMouseUp for a drag; the menu path above returns before it is set.
    editor->setDropTag(tag);
    if (isDefaultGesture(buttons)) {
        const float before = getValue();
        setValue(getDefaultValue());
        // The listener is told only of a real change, so resetting a knob already at its default
        // sends nothing.
        if (getValue() != before) valueChanged();
        editor->releasedDropDial();
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // The drag is measured from this anchor: onMouseMoved works out the value from firstPoint and
    // startValue, with zoomFactor holding the step in force.
    firstPoint = where;
    lastPoint = where;
    startValue = getValue();
    zoomFactor = dragStep(getRange(), buttons);
    dragging = true;
    return kMouseEventHandled;
}

CMouseEventResult TKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    // A move counts only during a drag begun by onMouseDown whose edit is still open; the reset
    // and menu paths leave dragging false.
    if (!buttons.isLeftButton() || !dragging || !isEditing()) return kMouseEventNotHandled;
    if (where == lastPoint) return kMouseEventHandled;
    lastPoint = where;
    // Screen y grows downwards, so moving up gives a positive distance and raises the value.
    const float d = static_cast<float>(firstPoint.y - where.y);
    const float step = dragStep(getRange(), buttons);
    // Re-anchor so that a change of Shift changes the speed from here on without a jump.
    startValue += (zoomFactor - step) * d;
    // Example with range 1 and a start at 0.5: at 41 pixels up the coarse step 0.005 gives 0.705.
    // If Shift is first seen there, the step becomes 0.0001 and startValue 0.5 + 0.0049 × 41 =
    // 0.7009; adding 41 × 0.0001 gives 0.705 again, and later pixels move it by 0.0001.
    zoomFactor = step;
    setValue(startValue + step * d);
    valueChanged();
    return kMouseEventHandled;
}

CMouseEventResult TKnob::onMouseUp(CPoint&, const CButtonState&) {
    dragging = false;
    // The edit may already be closed by the time the button is released, so it is ended only if
    // still open.
    if (isEditing()) endEdit();
    setDirty();
    if (TWidgetHost* editor = getWidgetHost(this)) editor->releasedDropDial();
    return kMouseEventHandled;
}

// A bypassed knob reports the wheel as not handled; otherwise the base class does the stepping.
bool TKnob::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    if (bypassed) return false;
    return CAnimKnob::onWheel(where, distance, buttons);
}

// Picks the ring's frame from a position of 0 to 1 without touching the knob's own value, and asks
// for a redraw only when the frame changes.
void TKnob::setOuterValue(float v) {
    const int32_t last = std::max(getNumSubPixmaps() - 1, 0);
    // The 0.1 makes up for products that land just under a whole number: with 101 frames, v = 0.5
    // gives 50.1 and so frame 50, and 28.99999 still becomes 29. NaN selects the first frame.
    const float k = std::isnan(v) ? 0.f : float(last) * v + 0.1f;
    // The limits are tested on the float before the cast, because converting a float outside the
    // integer's range is undefined.
    const int32_t frame = k <= 0.f ? 0 : k >= float(last) ? last : static_cast<int32_t>(k);
    if (frame == ringFrame) return;
    ringFrame = frame;
    setDirty();
}

void TKnob::setBypassed(bool state) {
    if (state == bypassed) return;
    bypassed = state;
    setDirty();
}

// --- TOptionMenu ---------------------------------------------------------------------------------

TOptionMenu::TOptionMenu(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* backgroundWhenClicked, int32_t style, int32_t scaleIndex, bool centred,
                         bool stepZones)
    : COptionMenu(size, listener, tag, background, backgroundWhenClicked, style),
      isScaled(clampScale(scaleIndex) != 0), stepZones(stepZones),
      stepZoneWidth(MENU_DELTA_BUTTON_WIDTH[clampScale(scaleIndex)]),
      font(SMALL_MERIVOX_FONT_SIZE[clampScale(scaleIndex)]), textAlign(centred ? 1 : 0),
      scaleIndex(clampScale(scaleIndex)) {}

TOptionMenu::~TOptionMenu() = default;

// Builds the title in stages, each able to replace the one before: text from setString, else the
// current entry; the shortened carrier name; short names read from the plugin for certain tags;
// finally the bypass text.
void TOptionMenu::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (tag == ECS_MENU_TAG || !plugin) return;

    std::string text = displayText;
    if (text.empty() && getNbEntries() > 0 && getCurrent()) {
        char current[256];
        if (getCurrent(current)) {
            // The title starts after the prefix-number setting's characters.
            const int32_t skip =
                std::clamp(getPrefixNumbers(), 0, static_cast<int32_t>(std::strlen(current)));
            // skip is limited to the string's length, so an entry shorter than the prefix gives an
            // empty title instead of a pointer past its end.
            text = current + skip;
        }
    }
    // Only the menus at the smallest scale index shorten this name; at larger scales it is shown
    // in full.
    if (!isScaled && text == FULL_CARRIER_MODE) text = SHORT_CARRIER_MODE;

    // For the tags in this chain the title comes from the plugin's state, not from the menu's
    // entry or displayText. Each index is clamped to its table before use.
    if (tag == TAG_PORTAMENTO_MODE) {
        text = SHORT_PORTAMENTO_MODE_STRING[std::clamp(plugin->getPortamentoMode(), 0,
                                                       int(SHORT_PORTAMENTO_MODE_STRING.size()) - 1)];
    } else if (tag == TAG_AMP_LFO_CONTROL_SOURCE || tag == TAG_PITCH_LFO_CONTROL_SOURCE ||
               tag == TAG_XY_SPEED_MOD_SOURCE) {
        text = SHORT_MOD_SOURCE_STRING[std::clamp(plugin->getModSourceFromTag(tag), 0, NUM_MOD_SOURCES - 1)];
    } else if (tag >= XY_MOD_DESTINATION_TAG.front() && tag <= XY_MOD_DESTINATION_TAG.back()) {
        text = SHORT_MOD_DESTINATION_STRING[std::clamp(plugin->getModDestinationFromTag(tag), 0,
                                                       NUM_MOD_DESTINATIONS - 1)];
    }

    CColor color = READOUT_TEXT_COLOR;
    // Two tags replace their text and keep the normal colour when bypassed; the others keep their
    // text and switch to the other readout colour.
    if (bypassed) {
        if (tag == TAG_BAND_VAR)
            text = "Note Played";
        else if (tag == TAG_VOCODER_BANDS)
            text = "---";
        else
            color = READOUT_TEXT_TRANS_COLOR;
    }
    if (text.size() > 255) text.resize(255);
    drawBoldText(context, text, size, font, color, textAlign);
}

// Tries, in order, the step zones at the two ends, the listener's modifier handling and the
// pop-up. Each stage that takes the press returns, so the later ones do not see it.
CMouseEventResult TOptionMenu::onMouseDown(CPoint& where, const CButtonState& buttons) {
    APlugin* plugin = getUPlugin(this);
    if (!getMouseEnabled() || !plugin || bypassed) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    if (stepZones) {
        const double x = where.x - size.left;
        // With a width of 100 and zones of 12, x below 12 steps by -1, x above 88 steps by +1 and
        // the middle opens the menu.
        int direction = x > getWidth() - stepZoneWidth ? 1 : x < stepZoneWidth ? -1 : 0;
        // This one parameter steps the opposite way, so its left zone sends +1.
        if (tag == TAG_XY_POINT_QUANTIZATION) direction = -direction;
        if (direction != 0) {
            // Shift is passed on as a flag here, which works because the zones are tested before
            // the modifier check below.
            plugin->changeDelta(tag, direction, (buttons & kShift) != 0);
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
    }

    const CButtonState state = buttons;
    // A non-zero answer means the listener has dealt with the click; on zero the press goes on and
    // may still open the menu.
    if ((state & BUTTON_MODIFIERS) && listener && listener->controlModifierClicked(this, state) != 0)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    if (!(state & POPUP_BUTTONS)) return kMouseEventNotHandled;
    // A choice may take the menu out of its frame (the kit then ends the edit) or drop the last
    // other reference to it: hold it until the edit is closed.
    remember();
    beginEdit();
    doPopup();
    endEdit();
    forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool TOptionMenu::onWheel(const CPoint&, const float& distance, const CButtonState&) {
    TWidgetHost* editor = getWidgetHost(this);
    APlugin* plugin = editor ? editor->getPlugin() : nullptr;
    if (!plugin || bypassed) return false;
    // Only the direction of the wheel counts, not its distance. The sign is negated below, so a
    // positive distance steps back by one, towards the earlier entry.
    const int sign = distance > 0.f ? 1 : distance < 0.f ? -1 : 0;
    if (folderMenu)
        editor->changeFolderDelta(-sign);
    else if (presetMenu)
        editor->changePresetDelta(-sign);
    else
        plugin->changeDelta(tag, -sign, false);
    return true;
}

void TOptionMenu::setString(const char* text) {
    // Null becomes a space, not an empty string: draw() takes an empty displayText as a sign to
    // show the current entry instead. Passing an empty text therefore brings the entry's name
    // back.
    displayText = text ? text : " ";
    setDirty();
}

// Makes the wheel step presets through the editor and replaces the constructor's small font. No
// redraw is requested, so the font shows the next time the menu is drawn.
void TOptionMenu::setPresetMenu(int32_t scale) {
    presetMenu = true;
    font = MERIVOX_FONT_SIZE[clampScale(scale)];
}

// Like setPresetMenu, but the wheel steps folders; onWheel tests this flag first, so it wins if
// both are set.
void TOptionMenu::setFolderMenu(int32_t scale) {
    folderMenu = true;
    font = MERIVOX_FONT_SIZE[clampScale(scale)];
}

// Changes the font only; the wheel still steps the parameter of this menu's tag.
void TOptionMenu::setBackMenu(int32_t scale) {
    font = MERIVOX_FONT_SIZE[clampScale(scale)];
}

void TOptionMenu::setBypassed(bool state) {
    if (state == bypassed) return;
    bypassed = state;
    setDirty();
}

// --- TVerticalSlider -----------------------------------------------------------------------------

TVerticalSlider::TVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                 CBitmap* filmstrip, const CPoint& offset, int32_t frames)
    : CAnimKnob(size, listener, tag, frames, size.getHeight(), filmstrip, offset), frames(frames),
      height(static_cast<float>(size.getHeight())) {}

// The frames lie side by side, so the offset is counted in widths and applied to x, unlike the
// knob's strip, which runs downwards.
void TVerticalSlider::draw(CDrawContext* context) {
    const int32_t w = static_cast<int32_t>(getWidth());
    if (!background || w <= 0) return;
    const int32_t x = filmstripOffset(knobPosition(*this), frames, w);
    const CPoint source(offset.x + x, offset.y);
    if (getTransparency())
        background->drawTransparent(context, size, source);
    else
        background->draw(context, size, source);
}

CMouseEventResult TVerticalSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // The height test also protects the divisions by height here and in dragTo.
    if (!getMouseEnabled() || tag == EDITOR_ONLY_TAG || !(height > 0.f))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    dragging = false;
    beginEdit();
    const float before = getValue();
    if (isDefaultGesture(buttons)) {
        setValue(getDefaultValue());
        if (getValue() != before) valueChanged();
        endEdit();
        setDirty();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Positions run from 0 at the top to 1 at the bottom, and the value is the reverse: on a
    // slider 200 pixels high, a click at y = 50 gives position 0.25 and value 0.75.
    lastY = static_cast<int32_t>(where.y - size.top);
    position = std::clamp(float(lastY) / height, 0.f, 1.f);
    setValue(1.f - position);
    // The jump is a change of its own: the move below starts from the new value.
    if (getValue() != before) valueChanged();
    dragging = true;
    // Applies only the part of a pixel lost when lastY was cut to an integer, and marks the slider
    // for redraw.
    dragTo(where, buttons);
    return kMouseEventHandled;
}

// Moves relative to the last pointer position: on a height of 200, 10 pixels down add 0.05 to the
// position, or 0.0025 with Shift. As each move adds its own share, pressing Shift halfway changes
// the speed without a jump.
void TVerticalSlider::dragTo(const CPoint& where, const CButtonState& buttons) {
    const double y = where.y - size.top;
    float delta = static_cast<float>(y - lastY) / height;
    if (buttons & kShift) delta /= 20.f;
    position = std::clamp(position + delta, 0.f, 1.f);
    // lastY follows the pointer even past the ends while position stays clamped, so turning back
    // takes effect at once without first retracing the overshoot.
    lastY = static_cast<int32_t>(y);
    const float before = getValue();
    setValue(1.f - position);
    if (getValue() != before) valueChanged();
    setDirty();
}

CMouseEventResult TVerticalSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || !dragging || !isEditing()) return kMouseEventNotHandled;
    dragTo(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult TVerticalSlider::onMouseUp(CPoint&, const CButtonState&) {
    dragging = false;
    endEdit();
    // Releasing the pitch-bend slider leaves its value alone and raises a flag on the plugin,
    // after the edit has been closed.
    if (tag == TAG_KEYBOARD_PITCH_BEND)
        if (APlugin* plugin = getUPlugin(this)) plugin->pitchBendSpringBack = 1;
    return kMouseEventHandled;
}

bool TVerticalSlider::onWheel(const CPoint&, const float& distance, const CButtonState&) {
    if (!getMouseEnabled()) return false;
    const float before = getValue();
    // With a wheel increment of 0.1, a distance of 1 adds 0.01.
    setValue(before + distance * 0.1f * getWheelInc());
    // The edit is opened only once the value has really changed, so turning the wheel at the end
    // of the range produces no empty gesture. The wheel still counts as handled.
    if (getValue() != before) {
        beginEdit();
        valueChanged();
        endEdit();
    }
    return true;
}

// --- TOnOff --------------------------------------------------------------------------------------

TOnOff::TOnOff(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* bitmap, bool learnAllowed,
               int32_t style)
    : COnOffButton(size, listener, tag, bitmap, style), learnAllowed(learnAllowed), bitmap(background) {}

void TOnOff::setBackground(CBitmap* image) {
    COnOffButton::setBackground(image);
    // As in TKnob, the borrowed pointer has to follow the base class's background, since draw()
    // reads only this one.
    bitmap = background;
}

void TOnOff::draw(CDrawContext* context) {
    if (!bitmap) return;
    // The bitmap holds two frames, off above on: value 0 starts at the top and 1 at half the
    // height. The cast drops fractions, so anything from 0 up to just under 1 shows as off.
    const double y = static_cast<int32_t>(getValue()) * bitmap->getHeight() * 0.5;
    bitmap->drawAlphaBlend(context, size, CPoint(0, y), bypassed ? BYPASSED_ALPHA : 255);
}

CMouseEventResult TOnOff::onMouseDown(CPoint& where, const CButtonState& buttons) {
    TWidgetHost* editor = getWidgetHost(this);
    if (!getMouseEnabled() || bypassed || !editor) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // For these tags a right-click ends here whether or not a menu is allowed, so it never toggles
    // the switch.
    if (buttons.isRightButton() && tag <= ECS_MENU_TAG) {
        // No edit is open here, so none is ended: the host sees no gesture.
        if (learnAllowed) editor->midiLearnMenu(this, where);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if ((buttons & BUTTON_MODIFIERS) && listener && listener->controlModifierClicked(this, buttons) != 0)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // Uses the same truncation as draw(), so the press flips the state that is shown: 0.7 looks
    // off and goes to 1. The whole change happens on the press, in one short edit.
    setValue(static_cast<int32_t>(getValue()) != 0 ? 0.f : 1.f);
    beginEdit();
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void TOnOff::setBypassed(bool state) {
    if (state == bypassed) return;
    bypassed = state;
    setDirty();
}

// --- TRadioButton, TMenuButton -------------------------------------------------------------------

TRadioButton::TRadioButton(const CRect& size, IControlListener* listener, CBitmap* bitmap)
    : CControl(size, listener, EDITOR_ONLY_TAG, nullptr), bitmap(bitmap) {
    // The bitmap is not given to the base class, which gets a null background, so this class has
    // to count its own reference.
    if (bitmap) bitmap->remember();
}

TRadioButton::TRadioButton(const TRadioButton& other) : CControl(other), bitmap(other.bitmap) {
    if (bitmap) bitmap->remember();
}

TRadioButton::~TRadioButton() {
    if (bitmap) bitmap->forget();
}

void TRadioButton::draw(CDrawContext* context) {
    if (!bitmap) return;
    // Each frame is as tall as the control; value 1 selects the second one.
    bitmap->draw(context, size, CPoint(0, static_cast<int32_t>(getValue()) * getHeight()));
}

CMouseEventResult TRadioButton::onMouseDown(CPoint&, const CButtonState&) {
    if (!getMouseEnabled()) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // A press on the selected button is accepted but changes nothing and does not call the
    // listener, so clicking cannot switch it off.
    if (getValue() == 1.f) return kMouseEventHandled;
    setValue(1.f - getValue());
    setDirty();
    valueChanged();
    return kMouseEventHandled;
}

CMouseEventResult TRadioButton::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

TMenuButton::TMenuButton(const CRect& size, IControlListener* listener, int32_t kind)
    : CControl(size, listener, EDITOR_ONLY_TAG, nullptr), kind(kind) {}

// Intentionally empty: the button is only a clickable area and has no picture of its own.
void TMenuButton::draw(CDrawContext*) {}

CMouseEventResult TMenuButton::onMouseDown(CPoint& where, const CButtonState&) {
    TWidgetHost* editor = getWidgetHost(this);
    if (!getMouseEnabled() || !editor || bypassed) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // The menu calls take a non-const point, so they get a copy and the caller's position stays as
    // it was.
    CPoint at = where;
    switch (kind) {
    case kOscillatorMenu:
        editor->showOscMenu(at);
        break;
    case kXYMenu:
        editor->showXYMenu(at);
        break;
    case kControlMenu:
        editor->showControlMenu(at);
        break;
    default:
        break;
    }
    setDirty();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void TMenuButton::setBypassed(bool state) {
    if (state == bypassed) return;
    bypassed = state;
    setDirty();
}

// --- Readouts and text button --------------------------------------------------------------------

TReadout::TReadout(const CRect& size, IControlListener* listener, int32_t tag, const char* text,
                   int32_t scaleIndex, bool centred)
    : CControl(size, listener, tag, nullptr), text(text ? text : ""),
      font(MERIVOX_FONT_SIZE[clampScale(scaleIndex)]), textAlign(centred ? 1 : 0) {}

void TReadout::draw(CDrawContext* context) {
    drawBoldText(context, text, size, font, READOUT_TEXT_COLOR, textAlign);
}

void TReadout::setString(const char* t) {
    const char* next = t ? t : "";
    // Setting the same text again costs no redraw, so this can be called repeatedly with an
    // unchanged value.
    if (text == next) return;
    text = next;
    setDirty();
}

TReadoutString::TReadoutString(const CRect& size, const char* text)
    : CParamDisplay(size, nullptr, 0), text(text ? text : "") {}

void TReadoutString::draw(CDrawContext* context) {
    context->setFont(kNormalFontVeryBig, 0, kBoldFace);
    context->setFontColor(kWhiteCColor);
    context->drawString(text.c_str(), size, getHoriAlign(), true);
}

void TReadoutString::setString(const char* t) {
    // Null and empty text both become a single space, so the stored text is never empty after this
    // call.
    text = t && *t ? t : " ";
    setDirty();
}

TTextButton::TTextButton(const CRect& size, IControlListener* listener, int32_t tag, const char* text,
                         int32_t scaleIndex, bool centred)
    : CControl(size, listener, tag, nullptr), text(text ? text : ""), textAlign(centred ? 1 : 0),
      font(MERIVOX_FONT_SIZE[clampScale(scaleIndex)]) {}

void TTextButton::draw(CDrawContext* context) {
    drawBoldText(context, text, size, font, READOUT_TEXT_COLOR, textAlign);
}

CMouseEventResult TTextButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    if (!getMouseEnabled() || !getUPlugin(this)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // Acts as a momentary button: the value is 1 while pressed and onMouseUp returns it to 0. The
    // listener is called both times and has to tell press from release by the value.
    setValue(1.f);
    setDirty();
    valueChanged();
    return kMouseEventHandled;
}

CMouseEventResult TTextButton::onMouseUp(CPoint&, const CButtonState&) {
    setValue(0.f);
    setDirty();
    valueChanged();
    return kMouseEventHandled;
}

// Stores the text without asking for a redraw; it appears when the button is next drawn.
void TTextButton::setString(const char* t) {
    text = t ? t : "";
}

// --- TVu -----------------------------------------------------------------------------------------

// Dark until the first level arrives: the whole height is covered.
TVu::TVu(const CRect& size, IControlListener* listener)
    : CControl(size, listener, EDITOR_ONLY_TAG, nullptr),
      covered(std::max(static_cast<int32_t>(size.getHeight()), int32_t(0))) {}

// An atomic member cannot be copied, so its current value is read and used to start the new one.
TVu::TVu(const TVu& other) : CControl(other), covered(other.covered.load(std::memory_order_relaxed)) {}

void TVu::draw(CDrawContext* context) {
    TWidgetHost* editor = getWidgetHost(this);
    CBitmap* lit = editor ? editor->getEditorBitmap(LIT_METER_BITMAP) : nullptr;
    if (!lit) return;
    const int32_t hidden = covered.load(std::memory_order_relaxed);
    CRect shown = size;
    // Hides the top rows and moves the bitmap's source down by the same amount, so the lit picture
    // stays in place while more or less of it is uncovered.
    shown.top += hidden;
    if (shown.getHeight() <= 0) return;
    lit->draw(context, shown, CPoint(0, hidden));
}

void TVu::setVuValue(float v) {
    const float level = clamp01(v);
    // The level is stored as covered rows: on a height of 100, level 0.25 covers 75 and leaves the
    // bottom 25 lit.
    const int32_t hidden = static_cast<int32_t>((1.f - level) * static_cast<float>(getHeight()));
    // exchange() stores the new count and returns the old one in a single step, so a redraw is
    // requested only when the number of rows changes. Relaxed order is enough because no other
    // data is passed along with this number.
    if (covered.exchange(hidden, std::memory_order_relaxed) != hidden) setDirty();
}
