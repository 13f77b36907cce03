// The band display: bars of one band variable, band and frequency labels, side scale, live levels.
#include "controls/uEditorBarDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "controls/vantorControls.h"
#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "gui/cdrawcontext.h"

using namespace VSTGUI;

namespace {

// Sizes the per-band arrays in draw and is also the row length of the flat tag table in bandTag.
constexpr int32_t BAND_SLOTS = NUM_BANDS_MAX;

bool isTunedMode(APlugin* plugin) {
    const int mode = plugin->getVocoderMode();
    return mode == modes::TUNED_NOISE || mode == modes::TUNED_COMB;
}

// Decides only the colour: bars and labels outside this range are drawn in the dimmed variants.
bool audible(int32_t f) {
    return f >= 15 && f <= 20500;
}

// Cuts to tenths, so 3456 reads 3.4KHz; exactly 1000 still reads 1000Hz.
std::string frequencyLabel(int32_t f) {
    if (f > 1000) return APlugin::getFloatString(std::floor(float(f) / 100.f) / 10.f, 1) + "KHz";
    return std::to_string(f) + "Hz";
}

// f is the height on the scale, 1 at the top and 0 at the bottom. At 0.75, variable 0 reads 15 dB,
// variable 1 reads 100L/50R and the others read 18 sm. The tolerance around 0.5 gives the pan
// centre its own label.
std::string sideScaleLabel(int32_t variable, float f) {
    switch (variable) {
    case 0:
        return std::to_string(int(f * 60.f - 30.f)) + " dB";
    case 1:
        if (std::fabs(f - 0.5f) < 0.01f) return "C";
        if (f < 0.5f) return std::to_string(int(f * 200.f)) + "L/100R";
        return "100L/" + std::to_string(int(200.f - f * 200.f)) + "R";
    default:
        return std::to_string(int(f * 72.f) - 36) + " sm";
    }
}

} // namespace

TBandDisplay::TBandDisplay(const CRect& size, int32_t bandVariable, int32_t scaleIndex)
    : CControl(size, nullptr, EDITOR_ONLY_TAG, nullptr),
      bandVariable(std::clamp(bandVariable, 0, int(BAND_VAR_STRING.size()) - 1)),
      scaleIndex(std::clamp(scaleIndex, 0, NUM_SCALES - 1)) {
    // The clamped member, not the raw argument, indexes the scale and font tables.
    const int32_t s = this->scaleIndex;
    barGap = scaleInt(6, s);
    bandLabelHeight = scaleInt(12, s);
    freqLabelHeight = scaleInt(12, s);
    readoutWidth = scaleInt(80, s);
    readoutHeight = scaleInt(10, s);
    sideScaleWidth = scaleInt(44, s);
    labelMargin = scaleInt(3, s);
    barAreaLeft = int32_t(size.left + sideScaleWidth);
    viewWidth = float(size.getWidth());
    viewHeight = float(size.getHeight());
    barAreaWidth = viewWidth - 44.f * SCALE_BIG[s];
    font = SMALL_MERIVOX_FONT_SIZE[s];
}

// y counts from the view's top, so callers take off the top first. The top edge gives 1 and the
// bottom edge 0; a pointer dragged outside the view stays at the nearer end.
float TBandDisplay::valueAt(double y) const {
    if (!(viewHeight > 0.f)) return 0.f;
    return std::clamp(1.f - float(y) / viewHeight, 0.f, 1.f);
}

void TBandDisplay::setBands(int32_t count) {
    // A count outside the range is ignored and the previous one stays. The upper bound matters
    // because draw fills arrays of BAND_SLOTS entries.
    if (count >= 4 && count <= BAND_SLOTS) bandCount = count;
}

void TBandDisplay::update(int32_t counter) {
    // Repeating the same counter causes no redraw, so this can be called often at little cost.
    if (counter == updateCounter) return;
    updateCounter = counter;
    setDirty();
}

void TBandDisplay::setBandVarMode(int32_t variable) {
    if (variable < 0 || variable > 3 || variable == bandVariable) return;
    bandVariable = variable;
    setDirty();
}

// x is in the coordinates of the view rectangle, since barAreaLeft already contains the view's
// left edge. With 16 bands over 320 pixels, 45 pixels into the bars gives 45 * 16 / 320 = 2.25,
// band 2. Left of the bars is band 0, beyond the right end the last band.
int32_t TBandDisplay::bandUnder(double x, int32_t n) const {
    if (!(barAreaWidth > 0.f)) return 0;
    const int32_t band = int32_t(float((int32_t(x) - barAreaLeft) * n) / barAreaWidth);
    return std::clamp(band, 0, n - 1);
}

int32_t TBandDisplay::getBand() const {
    return bandUnder(mousePoint.x, bandCount);
}

// Computed from the index each time instead of adding up a rounded width, so rounding errors do
// not accumulate. i may equal n, which gives the right end of the last slot; drawLevelBlocks
// relies on that.
int32_t TBandDisplay::slotLeft(int32_t i, int32_t n) const {
    return barAreaLeft + int32_t(float(i) * barAreaWidth / float(n));
}

// The table holds BAND_SLOTS tags for each variable in turn, whatever the current band count. With
// 32 slots, variable 2 and band 5 give entry 2 * 32 + 5 = 69.
int32_t TBandDisplay::bandTag(int32_t band) const {
    return BAND_VAR_TAG[size_t(bandVariable * BAND_SLOTS + std::clamp(band, 0, BAND_SLOTS - 1))];
}

int32_t TBandDisplay::bandFrequency(APlugin* plugin, int32_t variable, int32_t i, int32_t n) {
    const bool carrierShift = variable == 3;
    const bool locked = plugin->getLockedVocoder();
    // Only variable 3 shows the carrier's frequencies. With a locked vocoder it takes the centre
    // and width of the modulator, but it keeps its own per-band shifts from 446 on.
    const int32_t centreTag = carrierShift && !locked ? 12 : 6;
    const int32_t shiftTag = (carrierShift ? 446 : 414) + std::clamp(i, 0, BAND_SLOTS - 1);
    const float c = plugin->getParameter(centreTag);
    const float w = plugin->getParameter(centreTag + 1);
    // Divides by n, not n - 1: t is the lower edge of the band's share of the range and never
    // reaches 1.
    const float t = float(i) / float(n);
    float base, relative;
    if (plugin->getAdditiveTracked()) {
        base = 55.f * std::exp2(5.f * c);
        relative = std::exp2(t * (5.f * w + 1.f));
    } else {
        base = 640.f * std::exp2((2.f * c - 1.f) * 3.f);
        // Untracked bands spread evenly in octaves around the centre. With c = 0.5, w = 0 and 16
        // bands, band 0 lies at 320 Hz and band 8 at 640 Hz, before the shift.
        relative = std::exp2((2.f * t - 1.f) * (4.f * w + 1.f));
    }
    // The shift parameter covers 36 semitones either way: 0.5 leaves the band alone and 1 raises
    // it three octaves.
    const float shift = std::exp2((plugin->getParameter(shiftTag) * 72.f - 36.f) / 12.f);
    const float f = shift * base * relative;
    // The limit is the largest float below 2^31. Converting anything greater to int32_t is
    // undefined, so such values, and NaN, become INT32_MAX.
    return f < 2147483520.f ? int32_t(f) : INT32_MAX;
}

void TBandDisplay::drawLevelBlocks(CDrawContext* context, const float* levels, int32_t n) {
    const CCoord top = getViewSize().top;
    const CCoord bottom = top + int32_t(viewHeight);
    for (int32_t i = 0; i < n; ++i) {
        const CCoord y = top + int32_t((1.f - 0.9f * clamp01(levels[i])) * viewHeight);
        const CCoord left = slotLeft(i, n), right = slotLeft(i + 1, n);
        context->setFillColor(BAR_LINE_COLOR_TRANS);
        context->drawRect(CRect(left, y, right, bottom), kDrawFilled);
        context->setFrameColor(BAR_LINE_COLOR);
        context->drawLine(CPoint(left, y), CPoint(right - 1, y));
    }
}

void TBandDisplay::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (!context || !plugin) return;
    const CRect& r = getViewSize();
    context->saveGlobalState();
    context->setFont(font);
    context->setDrawMode(kAliasing);
    context->setLineWidth(1);
    float levels[BAND_SLOTS];

    // The tuned modes show the held keys' 32-bin picture, over all 32 slots whatever the band count.
    if (isTunedMode(plugin)) {
        // getBandVol gets the whole array, and the early return skips bars, labels and side scale.
        // The saved context state must be restored on this path too.
        plugin->getBandVol(levels);
        drawLevelBlocks(context, levels, BAND_SLOTS);
        context->restoreGlobalState();
        return;
    }

    const int32_t n = bandCount;
    // The bar is narrower than its slot by barGap; the band numbers and frequency labels are laid
    // out with the same width.
    const int32_t b = int32_t(barAreaWidth / float(n)) - barGap;
    const CCoord yc = (r.top + r.bottom) / 2;
    int32_t frequency[BAND_SLOTS];
    // Worked out once up front, because both the bar colours and the labels below need the values.
    for (int32_t i = 0; i < n; ++i)
        frequency[i] = bandFrequency(plugin, bandVariable, i, n);

    for (int32_t i = 0; i < n; ++i) {
        const float v = plugin->getParameter(bandTag(i));
        const CCoord x = slotLeft(i, n);
        // Bars grow from the middle line: 0.5 has no height, and in a view 200 high 0.75 reaches
        // 50 pixels up.
        const CCoord y = yc - int32_t((2.f * v - 1.f) * viewHeight * 0.5f);
        context->setFillColor(audible(frequency[i]) ? BAR_COLOR : BAR_COLOR_TRANS);
        // Values below 0.5 put y under the middle line; min and max keep the rectangle's top above
        // its bottom in both cases.
        CRect bar(x, std::min(yc, y), x + b, std::max(yc, y));
        context->drawRect(bar, kDrawFilled);
    }

    context->setFontColor(BAR_TEXT_COLOR);
    for (int32_t i = 0; i < n; ++i) {
        const CCoord x = slotLeft(i, n);
        context->drawString(SHORT_BAND_STRING[size_t(i)], CRect(x, r.top, x + b, r.top + bandLabelHeight),
                            kCenterText);
    }

    // Each label is centred over two bar widths from its slot; where that would run past the
    // display's right edge, the labels from the right end move left just enough to end a margin
    // inside it and to keep that margin from the label after them.
    struct TFreqLabel {
        std::string text;
        CCoord x, width, right;
        bool dim;
    };
    // Above 20 bands the slots are too narrow for a label each, so two neighbours share one with
    // their mean frequency.
    const bool paired = n > 20;
    TFreqLabel labels[BAND_SLOTS];
    int32_t count = 0;
    for (int32_t i = 0; i < n; i += paired ? 2 : 1) {
        // The sum is taken in 64 bits because two frequencies at INT32_MAX would overflow 32. With
        // an odd count the last band has no partner and shows its own frequency.
        const int32_t f = paired && i + 1 < n
                              ? int32_t((int64_t(frequency[i]) + int64_t(frequency[i + 1])) / 2)
                              : frequency[i];
        TFreqLabel& label = labels[count++];
        label.text = frequencyLabel(f);
        label.x = slotLeft(i, n);
        // Measured with the font set at the start of draw, so this has to come after setFont.
        label.width = context->getStringWidth(label.text.c_str());
        label.right = label.x + b + label.width / 2;
        label.dim = !audible(f);
    }
    CCoord limit = r.right - labelMargin;
    // Runs from the right and stops at the first label that fits. With a limit of 397, a label 30
    // wide that would end at 405 is moved to end at 397, and with a margin of 3 the next one must
    // end by 364.
    for (int32_t k = count - 1; k >= 0 && labels[k].right > limit; --k) {
        labels[k].right = limit;
        limit -= labels[k].width + labelMargin;
    }
    const CCoord labelTop = r.bottom - freqLabelHeight - 2, labelBottom = r.bottom - 2;
    for (int32_t k = 0; k < count; ++k) {
        const TFreqLabel& label = labels[k];
        // A moved label ends left of its centred position, so recomputing that position tells the
        // two cases apart without a separate flag.
        const bool moved = label.right < label.x + b + label.width / 2;
        context->setFontColor(label.dim ? BAR_TEXT_COLOR_TRANS : BAR_TEXT_COLOR);
        if (moved)
            context->drawString(label.text.c_str(),
                                CRect(label.right - label.width, labelTop, label.right, labelBottom),
                                kRightText);
        else
            context->drawString(label.text.c_str(), CRect(label.x, labelTop, label.x + 2 * b, labelBottom),
                                kCenterText);
    }

    context->setFrameColor(BAR_COLOR);
    context->drawLine(CPoint(barAreaLeft, yc), CPoint(r.right, yc));

    context->setFontColor(INV_BAR_TEXT_COLOR);
    for (int32_t k = 0; k < BAR_SIDE_ENTRIES; ++k) {
        const float f = float(4 - k) / 4.f;
        // The label height is taken off before dividing, so the entry for k = 4, the scale's
        // lowest value, ends at the view's bottom edge instead of beginning there.
        const CCoord y = r.top + int32_t(float(k) * (viewHeight - float(bandLabelHeight)) / 4.f);
        context->drawString(sideScaleLabel(bandVariable, f).c_str(),
                            CRect(r.left, y, r.left + sideScaleWidth, y + bandLabelHeight), kCenterText);
    }

    // The live levels go on after the bars and labels and so lie over them; only the value readout
    // is drawn later.
    for (int32_t i = 0; i < n; ++i)
        levels[i] = plugin->getVocoderVol(i);
    drawLevelBlocks(context, levels, n);

    if (editingValue) {
        char text[256] = {};
        plugin->getParameterDisplay(bandTag(getBand()), text);
        const int32_t w = readoutWidth, h = readoutHeight;
        // Keeps the readout at least two text heights from the top, and its lower edge two from
        // the bottom, clear of the labels there.
        const int32_t y = std::min(std::max(int32_t(mousePoint.y), 2 * h), int32_t(viewHeight) - 3 * h);
        // mousePoint.x still includes the view's left edge, while mousePoint.y was made relative
        // when stored; only x needs converting.
        const int32_t rx = int32_t(mousePoint.x) - int32_t(r.left);
        const bool leftAligned = rx < int32_t(viewWidth) - w;
        // The text goes right of the pointer while there is room, and otherwise ends at the
        // pointer. In a view 400 wide with a readout of 80, a pointer at 350 is past 320, so the
        // text spans 270 to 350.
        const int32_t x = leftAligned ? std::max(rx, sideScaleWidth) + w / 5 : rx - w;
        context->setFontColor(BAR_TEXT_COLOR);
        context->drawString(text, CRect(r.left + x, r.top + y, r.left + x + w, r.top + y + h),
                            leftAligned ? kLeftText : kRightText);
    }
    context->restoreGlobalState();
}

CMouseEventResult TBandDisplay::onMouseDown(CPoint& where, const CButtonState& buttons) {
    editingValue = false;
    dragging = false;
    TWidgetHost* editor = getWidgetHost(this);
    APlugin* plugin = editor ? editor->getPlugin() : nullptr;
    if (!getMouseEnabled() || !plugin || !(buttons.isLeftButton() || buttons.isRightButton()) ||
        isTunedMode(plugin))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    // Only y is made relative to the view, as valueAt expects; bandUnder wants x unchanged.
    CPoint point(where.x, where.y - getViewSize().top);
    lastDragPoint = mousePoint = point;
    if (!buttons.isLeftButton()) {
        // Holds a reference while the menu is up, so that this view outlives anything the menu
        // does to the editor. After forget the object may be gone, so no member is touched past
        // that point.
        remember();
        setDirty();
        editor->showBandMenu(point);
        forget();
        return kMouseEventHandled;
    }
    // Called once a press and before the first value changes, so a whole drag counts as one step.
    plugin->setBandUndo();
    dragging = true;
    const int32_t tag = bandTag(bandUnder(point.x, bandCount));
    if (isDefaultGesture(buttons)) {
        plugin->setToDefaultValue(tag);
    } else {
        beginEdit();
        editingValue = true;
        plugin->setParameterAutomated(tag, valueAt(point.y));
    }
    setDirty();
    return kMouseEventHandled;
}

CMouseEventResult TBandDisplay::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    APlugin* plugin = getUPlugin(this);
    if (!plugin) return kMouseEventNotHandled;
    const CPoint point(where.x, where.y - getViewSize().top);
    // Updated even when nothing is being dragged, because getBand and the readout take their
    // position from it.
    mousePoint = point;
    // A left button held since a press this display declined, or one on another view, paints nothing.
    if (!buttons.isLeftButton() || !dragging) return kMouseEventHandled;
    if (point == lastDragPoint) return kMouseEventHandled;
    // The band is looked up afresh for each move, so one drag across the display paints a curve
    // over several bands.
    plugin->setParameterAutomated(bandTag(bandUnder(point.x, bandCount)), valueAt(point.y));
    setDirty();
    lastDragPoint = point;
    return kMouseEventHandled;
}

CMouseEventResult TBandDisplay::onMouseUp(CPoint&, const CButtonState&) {
    editingValue = false;
    dragging = false;
    // Only a plain left press began a gesture: a right click or a default-gesture press did not.
    if (isEditing()) endEdit();
    setDirty();
    return kMouseEventHandled;
}

bool TBandDisplay::onWheel(const CPoint& where, const float& distance, const CButtonState&) {
    APlugin* plugin = getUPlugin(this);
    if (!plugin || isTunedMode(plugin)) return false;
    editingValue = true;
    const int32_t tag = bandTag(bandUnder(where.x, bandCount));
    // A wheel distance of 1 changes the value by 0.005. The band comes from the pointer's x alone;
    // its height plays no part.
    plugin->setParameterAutomated(tag, std::clamp(plugin->getParameter(tag) + distance / 200.f, 0.f, 1.f));
    setDirty();
    return true;
}
