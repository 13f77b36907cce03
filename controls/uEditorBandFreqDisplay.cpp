// The band frequency display (bank ranges on a log axis) and the follower envelope display.
#include <algorithm>
#include <cmath>
#include <string>

#include "controls/uEditorBarDisplay.h"
#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "controls/vantorControls.h"
#include "engine/uPlugin.h"
#include "gui/cdrawcontext.h"

using namespace VSTGUI;

namespace {

// In these modes the band display below is drawn in bypass colours and declines presses and the
// wheel.
bool isTunedMode(APlugin* plugin) {
    const int mode = plugin->getVocoderMode();
    return mode == modes::TUNED_NOISE || mode == modes::TUNED_COMB;
}

} // namespace

// --- TBandFreqDisplay ----------------------------------------------------------------------------

TBandFreqDisplay::TBandFreqDisplay(const CRect& size, int32_t scaleIndex)
    : CControl(size, nullptr, EDITOR_ONLY_TAG, nullptr),
      scaleIndex(std::clamp(scaleIndex, 0, NUM_SCALES - 1)) {
    viewHeight = int32_t(size.getHeight());
    centreY = int32_t((size.top + size.bottom) * 0.5);
    // The parameter hides the member of the same name, so this-> is needed to reach the clamped
    // index; the raw argument could run past the font table.
    textWidth = scaleInt(50, this->scaleIndex);
    viewWidth = float(size.getWidth());
    font = SMALL_MERIVOX_FONT_SIZE[size_t(this->scaleIndex)];
}

std::string TBandFreqDisplay::frequencyText(double f) {
    // Cuts down to tenths instead of rounding: 1290 gives 12 / 10, shown as 1.2 KHz. Exactly 1000
    // still takes the Hz branch, and zero or negative input shows 0 Hz.
    if (f > 1000.0) return APlugin::getFloatString(float(std::floor(f / 100.0) / 10.0), 1) + " KHz";
    return std::to_string(f > 0.0 ? int64_t(f) : 0) + " Hz";
}

// The axis spans ten octaves from 20 Hz to 20480 Hz, so 640 Hz, five octaves up, falls in the
// middle. The result counts from the view's left edge and is not clamped: below 20 Hz it is
// negative.
double TBandFreqDisplay::positionOf(double f) const {
    return std::log2(f / 20.0) * viewWidth / 10.0;
}

// Inverse of positionOf, except that x is in the same coordinates as the view rectangle, so the
// left edge is taken off here. A view without width yields 20 Hz, which avoids a division by zero.
double TBandFreqDisplay::frequencyAt(double x) const {
    if (!(viewWidth > 0.f)) return 20.0;
    return 20.0 * std::exp2(10.0 * double(int32_t(x - getViewSize().left)) / viewWidth);
}

// Solves the formulas in bankRange for the centre parameter, so the two must change together.
// Untracked, 1280 Hz is one octave above 640 and gives (1/3 + 1) / 2 = 0.667; tracked, the
// frequency under the pointer becomes the low end of the bank.
float TBandFreqDisplay::valueForFrequency(APlugin* plugin, double f) {
    const double v =
        plugin->getAdditiveTracked() ? std::log2(f / 55.0) / 5.0 : (std::log2(f / 640.0) / 3.0 + 1.0) / 2.0;
    // Frequencies beyond the parameter's reach stop at 0 or 1. Testing v > 0.0 also turns a NaN
    // into 0.
    return v > 0.0 ? float(std::min(v, 1.0)) : 0.f;
}

void TBandFreqDisplay::bankRange(APlugin* plugin, bool carrier, double& low, double& centre, double& high) {
    // A locked vocoder has one range for both banks, so the carrier then reads the modulator's
    // parameters. The width is read from the tag right after the centre's, which relies on the two
    // being neighbours.
    const int32_t tag = carrier && !plugin->getLockedVocoder() ? TAG_CARRIER_CENTER : TAG_MODULATOR_CENTER;
    const double c = plugin->getParameter(tag);
    const double w = plugin->getParameter(tag + 1);
    // Three octaves either way around 640 Hz: c = 0 gives 80 Hz, 0.5 gives 640 Hz and 1 gives 5120
    // Hz.
    centre = 640.0 * std::exp2((2.0 * c - 1.0) * 3.0);
    // When tracked, the centre parameter sets the low end, 55 Hz to 1760 Hz, and the bank reaches
    // one to six octaves up from there.
    if (plugin->getAdditiveTracked()) {
        low = 55.0 * std::exp2(5.0 * c);
        high = low * std::exp2(5.0 * w + 1.0);
    } else {
        // The span is in octaves to each side: w = 0 around 640 Hz gives 320 to 1280 Hz, and w = 1
        // gives five octaves each way.
        const double span = 4.0 * w + 1.0;
        low = centre * std::exp2(-span);
        high = centre * std::exp2(span);
    }
}

void TBandFreqDisplay::drawRangeTexts(CDrawContext* context, double low, double high, double top) {
    const CCoord left = getViewSize().left;
    const int32_t h2 = viewHeight / 2;
    // The low text starts at the low end of the range, but not left of the view.
    const int32_t lowX = std::max(int32_t(positionOf(low)), 0);
    // The high text is right-aligned in a box that ends at the high end of the range. The second
    // bound keeps the box at least 5 pixels inside the right edge when the range runs off the
    // axis.
    const int32_t highX =
        std::min(int32_t(positionOf(high)) - textWidth, int32_t(viewWidth - float(textWidth) - 5.f));
    context->drawString(frequencyText(low).c_str(),
                        CRect(left + lowX, top, left + lowX + textWidth, top + h2), kLeftText);
    context->drawString(frequencyText(high).c_str(),
                        CRect(left + highX, top, left + highX + textWidth, top + h2), kRightText);
}

void TBandFreqDisplay::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (!context || !plugin) return;
    const CRect& r = getViewSize();
    const bool tuned = isTunedMode(plugin);
    // With tracked additive mode there is no carrier row: its bar, centre line and texts are all
    // skipped, and the carrier values keep their zeros unused.
    const bool carrierShown = !(plugin->getVocoderMode() == modes::ADDITIVE && plugin->getAdditiveTracked());
    const int32_t h2 = viewHeight / 2;
    // Turns a frequency into a whole-pixel position in the coordinates of the view rectangle. It
    // does not clamp, so a wide bank gives positions outside the view.
    auto x = [&](double f) { return r.left + int32_t(positionOf(f)); };

    context->saveGlobalState();
    context->setFont(font);
    context->setDrawMode(kAliasing);
    context->setLineWidth(1);
    context->setFontColor(tuned ? BAR_TEXT_COLOR_BYPASS : BAR_TEXT_COLOR);
    const CColor rangeColor = tuned ? BAR_COLOR_BYPASS : BAR_COLOR;
    context->setFillColor(rangeColor);
    context->setFrameColor(rangeColor);

    double modLow, modCentre, modHigh, carLow = 0, carCentre = 0, carHigh = 0;
    bankRange(plugin, false, modLow, modCentre, modHigh);
    context->drawRect(CRect(x(modLow), r.top, x(modHigh), r.top + h2 - 1), kDrawFilled);
    if (carrierShown) {
        bankRange(plugin, true, carLow, carCentre, carHigh);
        context->drawRect(CRect(x(carLow), centreY, x(carHigh), centreY + h2 - 1), kDrawFilled);
        context->setFrameColor(tuned ? BAR_LINE_COLOR_TRANS : BAR_LINE_COLOR);
    }

    context->drawLine(CPoint(x(modCentre), r.top), CPoint(x(modCentre), centreY - 2));
    if (carrierShown) context->drawLine(CPoint(x(carCentre), centreY), CPoint(x(carCentre), r.bottom - 2));

    drawRangeTexts(context, modLow, modHigh, r.top);
    if (carrierShown) drawRangeTexts(context, carLow, carHigh, centreY);
    context->restoreGlobalState();
}

CMouseEventResult TBandFreqDisplay::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // Cleared before the checks, so a declined press cannot leave an earlier drag active for
    // onMouseMoved.
    dragging = false;
    APlugin* plugin = getUPlugin(this);
    if (!getMouseEnabled() || !plugin || !(buttons.isLeftButton() || buttons.isRightButton()) ||
        isTunedMode(plugin))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // The lower half addresses the carrier, as drawn, unless the vocoder is locked. The tag is
    // kept for the whole drag, so crossing the middle line does not switch banks.
    targetTag = !plugin->getLockedVocoder() && where.y > centreY ? TAG_CARRIER_CENTER : TAG_MODULATOR_CENTER;
    lastPoint = where;
    dragging = true;
    if (isDefaultGesture(buttons)) {
        plugin->setToDefaultValue(targetTag);
    } else {
        // Opens the edit that onMouseUp closes; the value jumps to the pointer at once, without
        // waiting for a move.
        beginEdit();
        plugin->setParameterAutomated(targetTag, valueForFrequency(plugin, frequencyAt(where.x)));
    }
    setDirty();
    return kMouseEventHandled;
}

CMouseEventResult TBandFreqDisplay::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    APlugin* plugin = getUPlugin(this);
    if (!plugin) return kMouseEventNotHandled;
    // Only while a press of this display is held: the target is the one that press chose.
    if (!buttons.isLeftButton() || !dragging || where == lastPoint) return kMouseEventHandled;
    plugin->setParameterAutomated(targetTag, valueForFrequency(plugin, frequencyAt(where.x)));
    setDirty();
    lastPoint = where;
    return kMouseEventHandled;
}

CMouseEventResult TBandFreqDisplay::onMouseUp(CPoint&, const CButtonState&) {
    dragging = false;
    // A default-gesture press began no gesture.
    if (isEditing()) endEdit();
    setDirty();
    return kMouseEventHandled;
}

bool TBandFreqDisplay::onWheel(const CPoint& where, const float& distance, const CButtonState&) {
    APlugin* plugin = getUPlugin(this);
    if (!plugin || isTunedMode(plugin)) return false;
    const int32_t tag =
        !plugin->getLockedVocoder() && where.y > centreY ? TAG_CARRIER_SPREAD : TAG_MODULATOR_SPREAD;
    // A wheel distance of 1 moves the spread by 0.01, and the clamp holds it within 0 to 1.
    plugin->setParameterAutomated(tag, std::clamp(plugin->getParameter(tag) + distance / 100.f, 0.f, 1.f));
    setDirty();
    return true;
}

// --- TEnvDisplay ---------------------------------------------------------------------------------

TEnvDisplay::TEnvDisplay(const CRect& size, int32_t scaleIndex)
    : CControl(size, nullptr, EDITOR_ONLY_TAG, nullptr), viewWidth(float(size.getWidth())),
      viewHeight(float(size.getHeight())), scaleIndex(std::clamp(scaleIndex, 0, NUM_SCALES - 1)) {}

void TEnvDisplay::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (!context || !plugin) return;
    const CRect& r = getViewSize();
    // Each segment takes between a tenth and the whole of a third of the width. In a view 300
    // wide, a parameter at 0 gives 10 pixels and one at 1 gives 100, so no stage vanishes and the
    // three together still fit.
    auto segment = [&](int32_t tag) { return ((plugin->getParameter(tag) * 0.9f + 0.1f) * viewWidth) / 3.f; };
    const float a = segment(9);
    const float b = a + segment(10);
    const float c = b + segment(11);
    context->setLineWidth(2);
    context->setFrameColor(ENV_LINE_COLOR);
    // Parameter 9 sets the length of the rise, 10 that of the level top and 11 that of the fall.
    // The ends are summed, so lengthening one segment pushes the later ones right.
    context->moveTo(CPoint(r.left, r.bottom - 2));
    context->lineTo(CPoint(r.left + int32_t(a), r.top + 2));
    context->lineTo(CPoint(r.left + int32_t(b), r.top + 2));
    context->lineTo(CPoint(r.left + int32_t(c), r.bottom - 2));
    context->setLineWidth(1);
}

CMouseEventResult TEnvDisplay::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!getMouseEnabled() || !getUPlugin(this) || !(buttons.isLeftButton() || buttons.isRightButton()))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // A press opens an edit but changes no parameter; the shape is only read from the plugin.
    // Declined presses return above without an edit and ask for no release event, so endEdit in
    // onMouseUp stays paired with this call.
    beginEdit();
    setDirty();
    return kMouseEventHandled;
}

CMouseEventResult TEnvDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

CMouseEventResult TEnvDisplay::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    setDirty();
    return kMouseEventHandled;
}
