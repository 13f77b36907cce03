// The group grid: which of the 32 bands belong to one band group.
#include <algorithm>

#include "controls/uEditorBarDisplay.h"
#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "controls/vantorControls.h"
#include "engine/uPlugin.h"
#include "gui/cdrawcontext.h"

using namespace VSTGUI;

namespace {
// Paints one band group's membership switches as a two-colour grid and flips them by left click.
// Drawing and hit-testing share one numbering, band = row × 8 + column from the top left, so both
// must change together. The switches live in the plugin and the view keeps no copy, so each paint
// reads them again. A left click takes the undo snapshot, toggles the switch under the pointer and
// marks the view dirty; a right click alone opens the group's menu instead.
constexpr int32_t GRID_ROWS = 4;
constexpr int32_t GRID_COLUMNS = 8;
} // namespace

TGroupDisplay::TGroupDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex, int32_t group)
    : CControl(size, listener, EDITOR_ONLY_TAG, nullptr),
      group(std::clamp(group, 0, int32_t(GROUP_TAG_START.size()) - 1)),
      cellWidth(float(size.getWidth()) / GRID_COLUMNS), cellHeight(float(size.getHeight()) / GRID_ROWS),
      scaleIndex(std::clamp(scaleIndex, 0, NUM_SCALES - 1)) {
    // this-> picks the clamped member; the bare name here is the unclamped constructor argument.
    font = BIG_MERIVOX_FONT_SIZE[size_t(this->scaleIndex)];
}

CRect TGroupDisplay::cellRect(int32_t row, int32_t column) const {
    const CRect& r = getViewSize();
    // Both edges truncate the same products, so neighbouring cells share an edge even at
    // fractional widths: a view 100 wide has 12.5 per column, giving 0..12 and then 12..25.
    return CRect(r.left + int32_t(float(column) * cellWidth), r.top + int32_t(float(row) * cellHeight),
                 r.left + int32_t(float(column + 1) * cellWidth),
                 r.top + int32_t(float(row + 1) * cellHeight));
}

int32_t TGroupDisplay::bandUnder(const CPoint& where) const {
    const CRect& r = getViewSize();
    // The clamp keeps a point on the bottom or right edge in the last cell: y at the full height
    // gives row 4, which becomes 3.
    const int32_t row = std::clamp(int32_t((where.y - r.top) / cellHeight), 0, GRID_ROWS - 1);
    const int32_t column = std::clamp(int32_t((where.x - r.left) / cellWidth), 0, GRID_COLUMNS - 1);
    return row * GRID_COLUMNS + column;
}

void TGroupDisplay::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (!context || !plugin) return;
    context->saveGlobalState();
    context->setFont(font, 0, kBoldFace);
    context->setDrawMode(kAliasing);
    const int32_t first = GROUP_TAG_START[size_t(group)];
    for (int32_t row = 0; row < GRID_ROWS; ++row)
        for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
            const int32_t band = row * GRID_COLUMNS + column;
            const CRect cell = cellRect(row, column);
            context->setFillColor((row + column) % 2 == 0 ? GROUP_1_COLOR : GROUP_2_COLOR);
            context->drawRect(cell, kDrawFilled);
            context->setFontColor(plugin->getOnOff(first + band) ? READOUT_TEXT_COLOR
                                                                 : READOUT_TEXT_TRANS_COLOR);
            context->drawString(SHORT_BAND_STRING[size_t(band)], cell, kCenterText);
        }
    context->restoreGlobalState();
}

CMouseEventResult TGroupDisplay::onMouseDown(CPoint& where, const CButtonState& buttons) {
    TWidgetHost* editor = getWidgetHost(this);
    APlugin* plugin = editor ? editor->getPlugin() : nullptr;
    if (!getMouseEnabled() || !plugin) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (buttons.isRightButton() && !buttons.isLeftButton()) {
        CPoint point(where);
        // The extra reference keeps this view alive while the menu is open.
        remember();
        editor->showGroupMenu(point, group);
        forget();
        return kMouseEventHandled;
    }
    plugin->setGroupUndo();
    if (buttons.isLeftButton()) {
        plugin->toggleOnOff(GROUP_TAG_START[size_t(group)] + bandUnder(where));
        setDirty();
    }
    return kMouseEventHandled;
}

CMouseEventResult TGroupDisplay::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

CMouseEventResult TGroupDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}
