// The on-screen keyboard: drawing the keys and held notes, and playing them with the mouse, latched or not.
#include "controls/uEditorKeyboard.h"

#include <algorithm>
#include <cstdio>

#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "controls/vantorControls.h"
#include "engine/uPlugin.h"
#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"

using namespace VSTGUI;

namespace {

// Draws the keys and plays them with the mouse, both from KEY_REGION. A press goes through rowAt
// to a row and through noteOf to a note, then changes the plugin's stored-note switch together
// with the sounding note; draw lights keys from those same switches. pressedNote carries the note
// from press to release, where it ends unless the latch is on.
constexpr int32_t HIGHEST_NOTE = 127;

// Keys out of the engine's note range lie under this shade.
constexpr CColor OUT_OF_RANGE_SHADE(0, 0, 0, 150);

} // namespace

TKeyboardDisplay::TKeyboardDisplay(const CRect& size, int32_t scaleIndex)
    : CControl(size, nullptr, EDITOR_ONLY_TAG, nullptr), scale(SCALE_BIG[scaleIndex & 3]),
      font(MERIVOX_FONT_SIZE[scaleIndex & 3]), scaleIndex(scaleIndex) {}

// Returns the first row that holds the point, tested with the same truncated edges that draw uses.
// Some points belong to no key: at 100 % the point (15, 40) lies below C sharp, which ends before
// 40, and above the lower part of C, which begins at 41, so the result is -1.
int32_t TKeyboardDisplay::rowAt(double x, double y) const {
    for (int32_t i = 0; i < KEY_REGION_ROWS; ++i) {
        const TKeyRegion& r = KEY_REGION[i];
        if (x >= keyEdge(r.x, scale) && x < keyEdge(r.x + r.width, scale) && y >= keyEdge(r.y, scale) &&
            y < keyEdge(r.y + r.height, scale))
            return i;
    }
    return -1;
}

void TKeyboardDisplay::draw(CDrawContext* context) {
    TWidgetHost* editor = getWidgetHost(this);
    APlugin* plugin = getUPlugin(this);
    if (!editor || !plugin) return;
    context->setFontColor(kBlackCColor);
    context->setFont(font);

    const int32_t octave = plugin->getKeyboardOctave();
    CBitmap* pressed = editor->getEditorBitmap(10114);
    const CCoord left = size.left, top = size.top;
    for (const TKeyRegion& r : KEY_REGION) {
        const int32_t note = octave * 12 + r.note;
        const CCoord x = keyEdge(r.x, scale), y = keyEdge(r.y, scale);
        // Only the highest octave settings get here: at octave 8 the row with note 31 plays 96 +
        // 31 = 127, and rows from note 32 up are shaded.
        if (note > HIGHEST_NOTE) {
            context->setFillColor(OUT_OF_RANGE_SHADE);
            context->drawRect(CRect(left + x, top + y, left + keyEdge(r.x + r.width, scale),
                                    top + keyEdge(r.y + r.height, scale)),
                              kDrawFilled);
            continue;
        }
        // Without the bitmap no key lights up, but the shading and the labels are still drawn.
        if (!pressed || !plugin->getOnOff(TAG_STORED_NOTE + note)) continue;
        // The copy covers exactly the pixels the key's row answers to, so neighbouring held keys
        // meet without a gap at any scale.
        const CRect dest(left + x, top + y, left + keyEdge(r.x + r.width, scale),
                         top + keyEdge(r.y + r.height, scale));
        // The offset equals the key's own place, so the bitmap must show the whole keyboard at
        // this scale.
        pressed->draw(context, dest, CPoint(x, y), 1.f);
    }

    for (int32_t k = 0; k < KEY_OCTAVES; ++k) {
        const TKeyRegion& r0 = KEY_REGION[k * KEY_OCTAVE_ROWS];
        const TKeyRegion& r1 = KEY_REGION[k * KEY_OCTAVE_ROWS + 1];
        char label[16];
        // Octave 5 labels its first key, note 60, as C3; octave 0 begins at C-2.
        std::snprintf(label, sizeof label, "C%d", octave + k - 2);
        const CCoord x = left + keyEdge(r0.x, scale), y = size.bottom - keyEdge(13, scale);
        // The box spans both parts of the C key, 14 + 9 - 1 = 22 pixels at 100 %.
        const CRect box(x, y, x + keyEdge(r0.width + r1.width - 1, scale), y + keyEdge(14, scale));
        context->drawString(label, box, kCenterText, true);
    }
}

CMouseEventResult TKeyboardDisplay::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // Cleared first, so a press that hits no playable key leaves nothing for onMouseUp to release.
    pressedNote = -1;
    APlugin* plugin = getUPlugin(this);
    if (!getMouseEnabled() || !getWidgetHost(this) || !plugin ||
        !(buttons.isLeftButton() || buttons.isRightButton()))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    const double x = where.x - size.left, y = where.y - size.top;
    const int32_t row = rowAt(x, y);
    if (row >= 0) {
        const int32_t note = noteOf(row, plugin->getKeyboardOctave());
        if (note <= HIGHEST_NOTE) {
            pressedNote = note;
            // A note already held with the latch off is not struck again, but pressedNote is set,
            // so letting go of the button still ends it.
            const bool held = plugin->getOnOff(TAG_STORED_NOTE + note);
            if (held && latched) {
                // Only this note goes: the latch stays on so the other held notes keep sounding.
                plugin->setOnOff(TAG_STORED_NOTE + note, false);
                plugin->releaseLatchedNote(note);
            } else if (!held) {
                plugin->setOnOff(TAG_STORED_NOTE + note, true);
                // Depth counts from the top of the whole key, also on a lower part: y = 45 on a
                // white key 60 high gives 0.75. The clamp is needed because the D sharp row is one
                // pixel taller than its velocity height.
                float v = plugin->getOnOff(TAG_MOUSE_VELOCITY)
                              ? static_cast<float>(y) /
                                    static_cast<float>(keyEdge(KEY_REGION[row].velocityHeight, scale))
                              : plugin->getParameter(TAG_KEYBOARD_VELOCITY);
                v = std::clamp(v, 0.f, 1.f);
                const int32_t velocity = static_cast<int32_t>(v * VELOCITY_SCALE);
                plugin->noteDown(note, velocity);
                // Stores the truncated velocity scaled back, so the stored value matches what
                // noteDown received.
                plugin->setParameter(TAG_STORED_VELOCITY + note,
                                     static_cast<float>(velocity) / VELOCITY_SCALE);
            }
        }
    }
    setDirty(true);
    return kMouseEventHandled;
}

CMouseEventResult TKeyboardDisplay::onMouseUp(CPoint&, const CButtonState&) {
    APlugin* plugin = getUPlugin(this);
    if (!getWidgetHost(this) || !plugin) return kMouseEventHandled;
    if (pressedNote >= 0 && pressedNote <= HIGHEST_NOTE && !latched) {
        plugin->setOnOff(TAG_STORED_NOTE + pressedNote, false);
        plugin->noteReleased(pressedNote);
    }
    setDirty(true);
    return kMouseEventHandled;
}

CMouseEventResult TKeyboardDisplay::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

// Changes only how later presses and releases act; no note is started or stopped here.
void TKeyboardDisplay::setLatched(bool state) {
    if (latched == state) return;
    latched = state;
    setDirty(true);
}
