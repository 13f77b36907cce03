// The waveform history: taking each new output snapshot and drawing the ten curves from back to front.
#include "controls/uEditorSpecDisplay.h"

#include <algorithm>
#include <cmath>

#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "controls/vantorControls.h"
#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "gui/cdrawcontext.h"

using namespace VSTGUI;

// The view keeps a ring of ROWS height rows. updateDisplay records a new counter and asks for a
// redraw; draw then fetches a snapshot, converts it into the slot the counter selects and paints
// the whole ring. The x positions and row offsets depend only on size and scale, so they are
// worked out once here and draw merely combines them with the heights.
TSpecDisplay::TSpecDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex)
    : CControl(size, listener, EDITOR_ONLY_TAG, nullptr), viewWidth(static_cast<float>(size.getWidth())),
      viewHeight(static_cast<float>(size.getHeight())), scaleIndex(scaleIndex) {
    const float s = SCALE_BIG[scaleIndex & 3];
    const double left = size.left;
    for (int32_t r = 0; r < ROWS; ++r) {
        // The inset grows by 15 per row while the span shrinks by 30, which keeps the rows
        // centred. At scale 1 and width 320, row 0 starts at 10 with span 300, row 9 at 145 with
        // span 30.
        const int32_t inset = static_cast<int32_t>(s * 15.0f * static_cast<float>(r) + s * 10.0f);
        const float span = viewWidth - s * 30.0f * static_cast<float>(r) - s * 20.0f;
        for (int32_t k = 0; k < POINTS; ++k)
            xPositions[r][k] = static_cast<int32_t>(
                left + inset + static_cast<int32_t>(span * static_cast<float>(k) / 32.0f));
        rowOffsets[r] = static_cast<int32_t>(static_cast<float>(r + 2) * 9.0f * s);
    }
}

// Written out because std::atomic members cannot be copied; the copy's drawing flag starts false.
TSpecDisplay::TSpecDisplay(const TSpecDisplay& other)
    : CControl(other), frameCounter(other.frameCounter.load()), viewWidth(other.viewWidth),
      viewHeight(other.viewHeight), scaleIndex(other.scaleIndex) {
    std::copy(&other.heights[0][0], &other.heights[0][0] + ROWS * ROOM, &heights[0][0]);
    std::copy(other.snapshot, other.snapshot + ROOM, snapshot);
    std::copy(&other.xPositions[0][0], &other.xPositions[0][0] + ROWS * ROOM, &xPositions[0][0]);
    std::copy(other.rowOffsets, other.rowOffsets + ROWS, rowOffsets);
    std::copy(other.rowHasData, other.rowHasData + ROWS, rowHasData);
}

void TSpecDisplay::updateDisplay(int32_t counter) {
    // The listener is the editor; it is read instead of the view tree, which the main thread may
    // be rebuilding.
    auto* editor = dynamic_cast<TWidgetHost*>(listener);
    if (!editor || !editor->getPlugin()) return;
    // A counter refused here is not stored, so a later call with the same value tries again.
    if (counter == frameCounter.load(std::memory_order_relaxed) || drawing.load(std::memory_order_acquire))
        return;
    frameCounter.store(counter, std::memory_order_relaxed);
    setDirty(true);
}

void TSpecDisplay::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (!getWidgetHost(this) || !plugin) return;
    drawing.store(true, std::memory_order_release);
    plugin->getWaveSpectrum(snapshot);

    const int32_t counter = frameCounter.load(std::memory_order_relaxed);
    // The second modulo keeps the slot in 0..9 for a negative counter: -3 gives -3, then 7.
    const int32_t slot = ((counter % ROWS) + ROWS) % ROWS;
    rowHasData[slot] = false;
    for (int32_t k = 0; k < POINTS; ++k) {
        // std::clamp lets NaN through and converting NaN to an integer is undefined, so
        // finiteOrZero comes first.
        float v = finiteOrZero(snapshot[k]);
        v = std::clamp(v, -VALUE_LIMIT, VALUE_LIMIT);
        heights[slot][k] = static_cast<int32_t>(viewHeight * v * 0.1f);
        if (std::fabs(v) > 0.001f) rowHasData[slot] = true;
    }

    const CCoord top = size.top, bottom = size.bottom;
    context->setLineWidth(1);
    for (int32_t r = ROWS - 1; r >= 0; --r) {
        context->setFrameColor(SPEC_3D_COLOR[r]);
        // Row 0 reads the slot just filled, and higher rows step back through the ring: slot 2,
        // row 5 reads slot 7.
        const int32_t h = (slot - r + ROWS) % ROWS;
        const int32_t offset = rowOffsets[r];
        context->moveTo(CPoint(xPositions[r][0], bottom - heights[h][0] - offset));
        if (rowHasData[h])
            for (int32_t k = 0; k < POINTS; ++k)
                context->lineTo(CPoint(xPositions[r][k], bottom - heights[h][k] - offset));
        context->moveTo(CPoint(xPositions[r][0], top + heights[h][0] + offset));
        if (rowHasData[h])
            for (int32_t k = 0; k < POINTS; ++k)
                context->lineTo(CPoint(xPositions[r][k], top + heights[h][k] + offset));
    }
    drawing.store(false, std::memory_order_release);
}
