// The modulation matrix table: ten slots of bypass, source, destination and amount.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "controls/uEditorBarDisplay.h"
#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "controls/vantorControls.h"
#include "engine/uPlugin.h"
#include "gui/cdrawcontext.h"
#include "gui/cframe.h"
#include "gui/coptionmenu.h"

using namespace VSTGUI;

namespace {

// Shows the matrix slots and edits them in place, with the values held by the plugin. A left press
// picks slot and column, takes the undo snapshot and then resets the cell, toggles bypass, runs a
// pop-up or begins an amount drag. selectedTag marks an open drag: onMouseDown sets it and begins
// the frame's edit, onMouseMoved writes only while it is set, and endAmountDrag clears it and ends
// the edit. Release, a new press and removal from the frame all go through endAmountDrag, so begin
// and end stay paired. The wheel changes an amount without a drag.
constexpr int32_t POPUP_STYLE = 0x110;

// One step per semitone of the ±36-semitone range.
float semitoneSnap(float value, int32_t steps) {
    // The 0..1 amount spans 72 semitones, and the 0.1 keeps a whole semitone from truncating to
    // the one below. From 0.5, steps = 1 gives (1 + 36) / 72, one semitone up. The result is not
    // limited: from 1.0 it would be 73 / 72.
    return float(steps + int32_t(value * 72.f + 0.1f)) / 72.f;
}

COptionMenu* namesMenu(const char* const* names, int32_t first, int32_t end) {
    auto* menu = new COptionMenu();
    for (int32_t i = first; i < end; ++i)
        menu->addEntry(names[i]);
    return menu;
}

} // namespace

TModDisplay::TModDisplay(const CRect& size, IControlListener* listener, int32_t scaleIndex)
    : CControl(size, listener, EDITOR_ONLY_TAG, nullptr),
      scaleIndex(std::clamp(scaleIndex, 0, NUM_SCALES - 1)) {
    const size_t s = size_t(this->scaleIndex);
    for (size_t c = 0; c < 4; ++c) {
        // The tables hold four columns per scale in a row, so scale 2, column 1 is entry 9.
        columnLeft[c] = MOD_COLOUMN_START[4 * s + c];
        columnRight[c] = MOD_COLOUMN_END[4 * s + c];
        columnWidth[c] = columnRight[c] - columnLeft[c];
    }
    rowHeight = MOD_SLOT_HEIGHT[s];
    font = SMALL_MERIVOX_FONT_SIZE[s];
}

int32_t TModDisplay::slotUnder(double y) const {
    const float offset = float(int32_t(y - getViewSize().top));
    // Points above the table count as slot 0 and points below it as the last slot.
    return std::clamp(int32_t(offset / rowHeight), 0, NUM_MATRIX_SLOTS - 1);
}

int32_t TModDisplay::columnUnder(double x) const {
    const int32_t r = int32_t(x - getViewSize().left);
    // Only right edges are tested, so a gap between columns belongs to the column on its right,
    // and whatever lies past the third edge is the amount.
    for (int32_t c = 0; c < 3; ++c)
        if (r < columnRight[c]) return c;
    return 3;
}

CRect TModDisplay::cellRect(int32_t slot, int32_t column) const {
    const CRect& r = getViewSize();
    const CCoord left = r.left + columnLeft[column];
    // The product is truncated, not the row height, so fractional heights do not add up to a
    // drift: at 12.5 per row, slot 3 begins at 37.
    const CCoord top = r.top + int32_t(rowHeight * float(slot));
    return CRect(left, top, left + columnWidth[column], top + int32_t(rowHeight));
}

std::string TModDisplay::amountText(APlugin* plugin, int32_t slot) {
    // Destination None: its kind is that of an ordinary destination, but there is nothing to amount to.
    const int32_t type = plugin->getModDestinationType(slot);
    if (type == 0 || plugin->getModDestination(slot) == 0) return "---";
    // An amount of 0.5 is the neutral point of each form: 0.00sm for pitch, 100 % for rate, 0 %
    // otherwise. At 1.0 they read 36.00sm, 1600 % (two to the fourth) and 100 %. Pitch text moves
    // in tenths of a semitone.
    const float a = plugin->getParameter(MOD_AMOUNT_TAG[size_t(slot)]);
    char text[32];
    if (type == MOD_KIND_PITCH)
        std::snprintf(text, sizeof text, "%0.2fsm",
                      double(float(int32_t(a * 360.f * 2.f + 0.1f)) * 0.1f - 36.f));
    else if (type == MOD_KIND_RATE)
        std::snprintf(text, sizeof text, "%d %%", int32_t(std::exp2((2.f * a - 1.f) * 4.f) * 100.f));
    else
        std::snprintf(text, sizeof text, "%d %%", int32_t(a * 200.f) - 100);
    return text;
}

void TModDisplay::draw(CDrawContext* context) {
    APlugin* plugin = getUPlugin(this);
    if (!context || !plugin) return;
    context->saveGlobalState();
    context->setFont(font, 0, kBoldFace);
    for (int32_t k = 0; k < NUM_MATRIX_SLOTS; ++k) {
        const std::string texts[4] = {
            std::to_string(k + 1), SHORT_MOD_SOURCE_STRING[size_t(plugin->getModSource(k))],
            MOD_DESTINATION_STRING[size_t(plugin->getModDestination(k))], amountText(plugin, k)};
        context->setFontColor(plugin->getOnOff(MOD_BYPASS_TAG[size_t(k)]) ? READOUT_TEXT_TRANS_COLOR
                                                                          : READOUT_TEXT_COLOR);
        for (int32_t c = 0; c < 4; ++c)
            context->drawString(texts[c].c_str(), cellRect(k, c), kCenterText);
    }
    context->restoreGlobalState();
}

void TModDisplay::endAmountDrag() {
    // Makes repeated calls harmless: with no drag open there is no edit to end.
    if (selectedTag < 0) return;
    const int32_t tag = selectedTag;
    // Cleared before endEdit, so anything that call sets off already finds the drag closed.
    selectedTag = -1;
    if (CFrame* frame = getFrame()) frame->endEdit(tag);
}

bool TModDisplay::removed(CViewContainer* parent) {
    // Must come before the base class detaches the view, since ending the edit needs getFrame().
    endAmountDrag();
    return CControl::removed(parent);
}

void TModDisplay::choosePopup(int32_t column) {
    TWidgetHost* editor = getWidgetHost(this);
    CFrame* frame = getFrame();
    if (!editor || !frame) return;
    const bool source = column == 1;
    CPoint p;
    frame->getCurrentMouseLocation(p);
    auto* menu = new COptionMenu(CRect(p.x - 10, p.y - 10, p.x + 10, p.y + 10), nullptr, EDITOR_ONLY_TAG,
                                 nullptr, nullptr, POPUP_STYLE);
    if (source) {
        menu->addEntry(MOD_SOURCE_STRING[0]);
        // The end index is exclusive: names 1..31 go in the first submenu and 32..51 in the
        // second, while name 0 stays at the top level.
        menu->addEntry(namesMenu(MOD_SOURCE_STRING.data(), 1, 32), MOD_SOURCE_HEADER_STRING[0]);
        menu->addEntry(namesMenu(MOD_SOURCE_STRING.data(), 32, 52), MOD_SOURCE_HEADER_STRING[1]);
    } else {
        menu->addEntry(MOD_DESTINATION_STRING[0]);
        // Each start is also the end of the submenu before it, so the last table entry serves only
        // as an end.
        for (size_t k = 0; k + 1 < MOD_DESTINATION_SUBMENU_START.size(); ++k)
            menu->addEntry(namesMenu(MOD_DESTINATION_STRING.data(), MOD_DESTINATION_SUBMENU_START[k],
                                     MOD_DESTINATION_SUBMENU_START[k + 1]),
                           MOD_DESTINATION_HEADER_STRING[k]);
    }

    // Added to the frame, popped up, removed and released again, whatever the user does.
    remember();
    bool stillOpen = false;
    const std::string title = editor->runPopupMenu(menu, &stillOpen);
    // The editor can close while the menu is open, so the plugin is looked up again afterwards,
    // and only if stillOpen says so.
    APlugin* plugin = stillOpen ? getUPlugin(this) : nullptr;
    if (plugin && !title.empty()) {
        const size_t slot = size_t(selectedSlot);
        if (source) {
            const auto& names = MOD_SOURCE_STRING;
            // The choice comes back as text, so it is matched against the same names the menu was
            // filled from; with equal names the lowest index would win.
            for (size_t i = 0; i < names.size(); ++i)
                if (title == names[i]) {
                    // The half places the value in the middle of its step: entry 3 is written as
                    // 3.5 / scale, leaving room for rounding on both sides.
                    plugin->setParameterAutomated(MOD_SOURCE_TAG[slot], (float(i) + 0.5f) / MOD_SOURCE_SCALE);
                    break;
                }
        } else {
            const auto& names = MOD_DESTINATION_STRING;
            for (size_t i = 0; i < names.size(); ++i)
                if (title == names[i]) {
                    plugin->setParameter(MOD_DESTINATION_TAG[slot],
                                         (float(i) + 0.5f) / MOD_DESTINATION_SCALE);
                    break;
                }
        }
    }
    setDirty();
    if (!source) invalid();
    // This may drop the last reference, so no member may be used after it, here or in onMouseDown
    // once choosePopup returns.
    forget();
}

CMouseEventResult TModDisplay::onMouseDown(CPoint& where, const CButtonState& buttons) {
    TWidgetHost* editor = getWidgetHost(this);
    APlugin* plugin = editor ? editor->getPlugin() : nullptr;
    if (!getMouseEnabled() || !plugin) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    // Closes a drag whose release never arrived, before selectedSlot moves to another row.
    endAmountDrag();
    selectedSlot = slotUnder(where.y);
    if (!buttons.isLeftButton()) {
        CPoint point(where);
        remember();
        editor->showModMenu(point, selectedSlot);
        forget();
        return kMouseEventHandled;
    }
    selectedColumn = columnUnder(where.x);
    // Taken once per press and ahead of every change below, so undo takes back a whole drag rather
    // than single moves.
    plugin->setModUndo();
    const size_t slot = size_t(selectedSlot);

    if (isDefaultGesture(buttons)) {
        // The row tags lie four to a slot in column order: slot 2, column 3 is entry 11.
        plugin->setToDefaultValue(MOD_ROW_TAGS[4 * slot + size_t(selectedColumn)]);
        setDirty();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Bypass and the pop-ups are finished within the press and ask for no further mouse events;
    // only the amount column goes on to a drag.
    switch (selectedColumn) {
    case 0:
        plugin->toggleOnOff(MOD_BYPASS_TAG[slot]);
        setDirty();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    case 1:
    case 2:
        choosePopup(selectedColumn);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    default:
        break;
    }

    // The amount: a drag under the frame's edit gesture for the amount tag.
    selectedTag = MOD_AMOUNT_TAG[slot];
    dragValue = plugin->getParameter(selectedTag);
    // The full range takes 200 pixels, or 2000 with Shift: with a range of 1, 50 pixels up from
    // 0.5 gives 0.75.
    dragStep = getRange() / ((buttons & kShift) ? 2000.f : 200.f);
    pressPoint = where;
    // The edit must be open before onMouseMoved writes its first value.
    if (CFrame* frame = getFrame()) frame->beginEdit(selectedTag);
    // The offset is zero here, so this call leaves the amount as it is, apart from snapping a
    // pitch amount to a semitone.
    return onMouseMoved(where, buttons);
}

CMouseEventResult TModDisplay::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    APlugin* plugin = getUPlugin(this);
    if (!plugin || selectedTag < 0 || where == lastPoint) return kMouseEventHandled;
    if (!buttons.isLeftButton()) return kMouseEventHandled;

    lastPoint = where;
    const bool fine = (buttons & kShift) != 0;
    // Right and up both raise the amount: 30 pixels right and 10 down count as 20.
    const float d = float((where.x - pressPoint.x) + (pressPoint.y - where.y));
    const float step = getRange() / (fine ? 2000.f : 200.f);
    // Re-anchored so that pressing or releasing Shift mid-drag does not make the value jump.
    dragValue += (dragStep - step) * d;
    // With a range of 1, 40 pixels from 0.5 reach 0.7. If Shift is then pressed, dragValue becomes
    // 0.5 + 0.0045 × 40 = 0.68, and 0.68 + 0.0005 × 40 is 0.7 again.
    dragStep = step;
    // Computed from the unsnapped anchor each time, so small moves add up across a semitone
    // instead of being lost to the snap below.
    plugin->setParameter(selectedTag, dragValue + step * d);
    // Shift skips the snap, which allows pitch amounts between semitones.
    if (!fine && plugin->getModDestinationType(selectedSlot) == MOD_KIND_PITCH)
        plugin->setParameter(selectedTag, semitoneSnap(plugin->getParameter(selectedTag), 0));
    setDirty();
    return kMouseEventHandled;
}

CMouseEventResult TModDisplay::onMouseUp(CPoint&, const CButtonState&) {
    // The drag ends here: a later hover must not act on the slot's amount.
    endAmountDrag();
    return kMouseEventHandled;
}

bool TModDisplay::onWheel(const CPoint& where, const float& distance, const CButtonState&) {
    APlugin* plugin = getUPlugin(this);
    if (!plugin) return false;
    const int32_t slot = slotUnder(where.y);
    const int32_t tag = MOD_AMOUNT_TAG[size_t(slot)];
    const float a = plugin->getParameter(tag);
    float value;
    // For pitch only the wheel's direction counts, one semitone per event; elsewhere each unit of
    // distance adds 0.01.
    if (plugin->getModDestinationType(slot) == MOD_KIND_PITCH)
        value = semitoneSnap(a, distance > 0.f ? 1 : distance < 0.f ? -1 : 0);
    else
        value = a + distance / 100.f;
    // The clamp is needed at the ends, where a semitone step or the added distance can leave 0..1.
    plugin->setParameterAutomated(tag, std::clamp(value, 0.f, 1.f));
    setDirty();
    return true;
}
