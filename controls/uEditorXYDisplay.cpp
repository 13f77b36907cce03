// The XY pad widget: drawing the grid, the path and the point; moving, recording and editing with the mouse.
#include "controls/uEditorXYDisplay.h"

#include <algorithm>
#include <cmath>

#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "controls/vantorControls.h"
#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"
#include "gui/cframe.h"

using namespace VSTGUI;

namespace {

constexpr int XY_POINT_BITMAP = 10107;

using namespace modes;

constexpr CColor GRID_COLOR(31, 36, 77, 255);
constexpr CColor PATH_COLOR(98, 143, 240, 255);

// Path points that can be edited and drawn: every step-th, by the point quantisation.
int32_t pathStep(APlugin* plugin) {
    const int q = std::clamp(plugin->getXYPointQuantization(), 0, int(XY_QUANT_NUM.size()) - 1);
    // The quotient is the loop increment in draw and onMouseDown, so it has to be at least 1. A
    // table entry of 32 would give step 4, that is points 0, 4, 8 up to 124.
    return TXYDisplay::PATH_POINTS / XY_QUANT_NUM[size_t(q)];
}

} // namespace

// The margins derive from the dot size, so a dot centred on the edge of the pad still fits in the
// view. With dot size 6 and a view from 0 to 200 on both axes, the inner area runs from 12 to 186
// across and from 13 to 186 down, 174 by 173 pixels.
TXYDisplay::TXYDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex)
    : CControl(size, listener, EDITOR_ONLY_TAG, nullptr), scaleIndex(scaleIndex) {
    pointSize = BLOB_SIZE[size_t(scaleIndex & 3)];
    halfPointSize = pointSize / 2;
    const int b = pointSize;
    innerLeft = int(size.left + 2 * b);
    innerRight = int(size.right - (2 * b + 2));
    innerTop = int(size.top + 2 * b + 1);
    innerBottom = int(size.bottom - (2 * b + 2));
    innerWidthPixels = innerRight - innerLeft;
    innerHeightPixels = innerBottom - innerTop;
    innerWidth = float(innerWidthPixels);
    innerHeight = float(innerHeightPixels);
}

CRect TXYDisplay::getInnerArea() const {
    return CRect(innerLeft, innerTop, innerRight, innerBottom);
}

void TXYDisplay::setGrouping(int32_t g) {
    grouping = std::clamp(g, 0, 2);
    // Grouping 1 gives 3 neighbours and grouping 2 gives 8. Grouping 0 also reads a nonzero entry,
    // but onMouseMoved tests for grouping 0 first and then moves the selected point alone.
    neighbours = GROUP_NO[size_t(grouping)];
}

// Rounds down to the lower division: with 8 divisions, 0.30 becomes 2.4, then 2, then 0.25, while
// 1.0 stays 1.0. A quantisation of 0 or past the table returns the value untouched.
float TXYDisplay::snap(APlugin* plugin, float v) const {
    const int q = plugin->getXYSpaceQuantization();
    if (q <= 0 || q >= int(XY_SNAP_STEPS.size())) return v;
    const float a = float(XY_SNAP_AMOUNT[size_t(q)]);
    return clamp01(std::floor(v * a) / a);
}

// Pad y grows upward and screen y downward, so y is flipped, and this happens before snapping.
// With 4 divisions, y = 0.3 flips to 0.7 and snaps to 0.5 of the height from the top.
CPoint TXYDisplay::pathPoint(APlugin* plugin, int32_t i) const {
    const float x = snap(plugin, plugin->getParameter(TAG_XY_PATH_X + i));
    const float y = snap(plugin, 1.0f - plugin->getParameter(TAG_XY_PATH_Y + i));
    return CPoint(innerLeft + int(innerWidth * x), innerTop + int(innerHeight * y));
}

// Drags may leave the pad, hence the limits. A pad with no width or height yields the centre value
// instead of dividing by zero.
void TXYDisplay::toPad(const CPoint& where, float& x, float& y) const {
    x = innerWidth > 0 ? clamp01(float(where.x - innerLeft) / innerWidth) : 0.5f;
    y = innerHeight > 0 ? clamp01(1.0f - float(where.y - innerTop) / innerHeight) : 0.5f;
}

// Either length parameter can make the path count as present; the seconds value weighs a thousand
// times the milliseconds value.
bool TXYDisplay::pathExists(APlugin* plugin) const {
    return 1000.0f * plugin->getParameter(TAG_XY_LEN_SEC) + plugin->getParameter(TAG_XY_LEN_MS) >= 0.002f;
}

void TXYDisplay::drawPointImage(CDrawContext* context, int32_t x, int32_t y) {
    TWidgetHost* editor = getWidgetHost(this);
    CBitmap* bitmap = editor ? editor->getEditorBitmap(XY_POINT_BITMAP) : nullptr;
    if (!bitmap) return;
    const int w = int(bitmap->getWidth()), h = int(bitmap->getHeight());
    // The bitmap is centred with whole-number halves, so a width of 15 starts 7 pixels left of x.
    const int left = x - w / 2, top = y - h / 2;
    context->drawBitmap(bitmap, CRect(left, top, left + w, top + h));
}

// State is brought up to date before anything is painted: modes first, then the position from the
// engine or MIDI, then the recording, and finally grid, path and point. A MIDI-driven recording
// advances only when this method runs.
void TXYDisplay::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (!plugin) return;

    // Bookkeeping: arm a MIDI-driven recording when record mode "Record" begins.
    playMode = plugin->getXYPlayMode();
    // The old mode is kept so that arming happens only on the change into record mode. Starting a
    // recording clears the flag, which gives one MIDI start per entry into that mode.
    const int32_t previousRecordMode = recordMode;
    recordMode = plugin->getXYRecordMode();
    if (recordMode == RECORD_RECORD && previousRecordMode != RECORD_RECORD) armed = true;
    if (recordMode != RECORD_RECORD) armed = false;

    if (plugin->getUpdateXY()) {
        plugin->getXYEditor(currentX, currentY);
        plugin->setUpdateXY(false);
    }

    // MIDI-driven movement starts and feeds a recording, sampled at the redraw rate.
    movedByMidi = false;
    if (plugin->getXChanged()) {
        currentX = plugin->getMidiX();
        movedByMidi = true;
    }
    if (plugin->getYChanged()) {
        currentY = plugin->getMidiY();
        movedByMidi = true;
    }
    if (movedByMidi && recordMode == RECORD_RECORD && armed) {
        armed = false;
        recording = true;
        plugin->startXYRecord();
    }
    // This follows the start above, so the movement that triggered the recording is also stored as
    // its first sample.
    if (recording) {
        if (recordMode == RECORD_RECORD) {
            plugin->setXYRecord(currentX, currentY);
        } else if (recordMode == RECORD_REPLAY) {
            recording = false;
            plugin->endXYRecord();
        }
    }

    const int q = plugin->getXYSpaceQuantization();
    if (q > 0 && q < int(XY_SNAP_STEPS.size())) {
        const int n = XY_SNAP_STEPS[size_t(q)];
        context->setFrameColor(GRID_COLOR);
        // The inclusive bound draws n + 1 lines per axis, both borders among them: 4 divisions of
        // 174 pixels put lines at 0, 43, 87, 130 and 174.
        for (int i = 0; i <= n; ++i) {
            const int x = innerLeft + int(innerWidth * float(i) / float(n));
            context->drawLine(CPoint(x, innerTop), CPoint(x, innerTop + innerHeightPixels));
            const int y = innerTop + int(float(i) * innerHeight / float(n));
            context->drawLine(CPoint(innerLeft, y), CPoint(innerLeft + innerWidthPixels, y));
        }
    }

    context->setFrameColor(PATH_COLOR);
    context->setFillColor(PATH_COLOR);

    if (plugin->getOnOff(TAG_XY_EDIT) && recordMode == RECORD_REPLAY) {
        const int32_t step = pathStep(plugin);
        CPoint pen = pathPoint(plugin, 0);
        auto dot = [&](const CPoint& p) {
            const CCoord l = p.x - halfPointSize, t = p.y - halfPointSize;
            context->drawEllipse(CRect(l, t, l + pointSize, t + pointSize), kDrawFilled);
        };
        // The dot trails the line by one point, so each dot is painted over the segments that meet
        // in it. The last point therefore gets its dot after the loop.
        for (int32_t i = 0; i < PATH_POINTS; i += step) {
            const CPoint p = pathPoint(plugin, i);
            context->drawLine(pen, p);
            dot(pen);
            pen = p;
        }
        dot(pen);
        const int loop = plugin->getXYLoopMode();
        if (loop == LOOP_ON || (loop == LOOP_OFF && playMode == PLAY_FREE))
            context->drawLine(pen, pathPoint(plugin, 0));
    }

    if (playMode == PLAY_MIDI_POLY && recordMode == RECORD_REPLAY) {
        if (plugin->getIsAnyVoiceOn()) {
            for (int v = 0; v < APlugin::NUM_VOICES; ++v) {
                if (!plugin->getIsVoicePlaying(v)) continue;
                // Each playing voice overwrites the current position, which holds the last playing
                // voice's snapped values after the loop.
                plugin->getXYEditor(v, currentX, currentY);
                currentX = snap(plugin, currentX);
                currentY = snap(plugin, currentY);
                drawPointImage(context, innerLeft + int(currentX * innerWidth),
                               innerTop + int((1.0f - currentY) * innerHeight));
            }
        } else {
            const CPoint p = pathPoint(plugin, 0);
            drawPointImage(context, int(p.x), int(p.y));
        }
    } else if (recordMode == RECORD_OFF || recordMode == RECORD_RECORD) {
        const float x = snap(plugin, plugin->getParameter(TAG_XY_LAST_X));
        const float y = snap(plugin, 1.0f - plugin->getParameter(TAG_XY_LAST_Y));
        drawPointImage(context, innerLeft + int(x * innerWidth), innerTop + int(y * innerHeight));
    } else {
        plugin->getXYEditor(currentX, currentY);
        drawPointImage(context, innerLeft + int(snap(plugin, currentX) * innerWidth),
                       innerTop + int(snap(plugin, 1.0f - currentY) * innerHeight));
    }
}

// A press that opens a gesture sets pressRecordMode and calls beginEdit, then passes its own
// position to onMouseMoved, so a click without movement already takes effect. The early returns
// leave no gesture open.
CMouseEventResult TXYDisplay::onMouseDown(CPoint& where, const CButtonState& buttons) {
    TWidgetHost* editor = getWidgetHost(this);
    APlugin* plugin = editor ? editor->getPlugin() : nullptr;
    if (!getMouseEnabled() || !plugin) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    if (buttons.isRightButton()) {
        editor->showXYMenu(where);
        invalid();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Only the left button starts a gesture: any other press would open edits that no release ends.
    if (!buttons.isLeftButton()) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    toPad(where, currentX, currentY);
    recordMode = plugin->getXYRecordMode();
    // A press that selects no point leaves none selected for its drag.
    selectedPoint = -1;
    const bool editing = plugin->getOnOff(TAG_XY_EDIT);

    if (recordMode == RECORD_REPLAY && editing && pathExists(plugin)) {
        plugin->setXYUndo(false);
        // All points are saved, not just the selectable ones, because grouped edits also move the
        // points in between.
        for (int i = 0; i < PATH_POINTS; ++i) {
            snapshotX[i] = snap(plugin, plugin->getParameter(TAG_XY_PATH_X + i));
            snapshotY[i] = snap(plugin, plugin->getParameter(TAG_XY_PATH_Y + i));
        }
        const int32_t step = pathStep(plugin);
        // The start value exceeds any squared distance between two pad positions, which is at most
        // 2. On a tie the strict comparison keeps the lower index.
        float best = 10000.0f;
        for (int32_t i = 0; i < PATH_POINTS; i += step) {
            const float dx = currentX - snapshotX[i], dy = currentY - snapshotY[i];
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                selectedPoint = i;
            }
        }
    }

    if (recordMode == RECORD_OFF) {
        if (isDefaultGesture(buttons)) {
            currentX = currentY = 0.5f;
            plugin->setXY(0.5f, 0.5f);
            invalid();
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
        // The host must see the edit begin before the first automated value; finishGesture closes
        // both parameters again.
        if (CFrame* frame = getFrame()) {
            frame->beginEdit(TAG_XY_LAST_X);
            frame->beginEdit(TAG_XY_LAST_Y);
        }
        plugin->setParameterAutomated(TAG_XY_LAST_X, currentX);
        plugin->setParameterAutomated(TAG_XY_LAST_Y, currentY);
    } else if (recordMode == RECORD_RECORD) {
        plugin->startXYRecord();
    } else if (recordMode == RECORD_REPLAY && !editing) {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

    // Must be set before the call to onMouseMoved, which ignores moves while this is -1.
    pressRecordMode = recordMode;
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult TXYDisplay::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    APlugin* plugin = getUPlugin(this);
    if (!buttons.isLeftButton() || !plugin || pressRecordMode < 0) return kMouseEventNotHandled;

    toPad(where, currentX, currentY);
    if (pressRecordMode == RECORD_OFF) {
        plugin->setXY(currentX, currentY);
    } else if (pressRecordMode == RECORD_RECORD) {
        plugin->setXYRecord(currentX, currentY);
    } else if (plugin->getOnOff(TAG_XY_EDIT) && pathExists(plugin) && selectedPoint >= 0) {
        const int32_t s = selectedPoint;
        if (grouping == 0 || neighbours <= 0) {
            plugin->setParameterAutomated(TAG_XY_PATH_X + s, currentX);
            plugin->setParameterAutomated(TAG_XY_PATH_Y + s, currentY);
        } else {
            const int32_t n = neighbours;
            for (int32_t j = -n; j <= n; ++j) {
                const int32_t k = s + j;
                // Neighbours past either end of the path are skipped, not wrapped to the other
                // end.
                if (k < 0 || k >= PATH_POINTS) continue;
                const float r = float(std::abs(j)) / float(n);
                // The weight is the share of the saved position. With 3 neighbours it is 0, 1/9,
                // 4/9 and 1 for distances 0 to 3, so the selected point follows the mouse and the
                // outermost stay put. Blending from the snapshot keeps repeated moves from adding
                // up.
                const float w = r * r;
                plugin->setParameterAutomated(TAG_XY_PATH_X + k, snapshotX[k] * w + currentX * (1.0f - w));
                plugin->setParameterAutomated(TAG_XY_PATH_Y + k, snapshotY[k] * w + currentY * (1.0f - w));
            }
        }
    }
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult TXYDisplay::onMouseUp(CPoint&, const CButtonState&) {
    finishGesture();
    invalid();
    return kMouseEventHandled;
}

bool TXYDisplay::removed(CViewContainer* parent) {
    // Taken out of the frame during a drag, the display sees no release: end what the press began.
    finishGesture();
    // Comes after finishGesture, which still needs the frame to end the parameter edits.
    return CControl::removed(parent);
}

void TXYDisplay::finishGesture() {
    const int32_t mode = pressRecordMode;
    // Cleared before the work, so a release followed by removal from the view tree ends the
    // gesture only once.
    pressRecordMode = -1;
    if (mode < 0) return;
    APlugin* plugin = getUPlugin(this);

    if (plugin) {
        if (mode == RECORD_RECORD) {
            plugin->endXYRecord();
        } else if (mode == RECORD_REPLAY) {
            if (plugin->getOnOff(TAG_XY_EDIT) && pathExists(plugin)) selectedPoint = -1;
        } else if (CFrame* frame = getFrame()) {
            frame->endEdit(TAG_XY_LAST_X);
            frame->endEdit(TAG_XY_LAST_Y);
        }
    }
    // Pairs with the beginEdit of the press and runs even when no plugin is found.
    endEdit();
}
