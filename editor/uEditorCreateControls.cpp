// The control factory and registry, option-menu index conversion, tooltips and the editor's
// yes/no preference helpers.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "editor/uEditorLayout.h"
#include "engine/uPlugin.h"
#include "engine/uPluginShared.h"
#include "engine/uPluginStrings.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {

enum TKind { kPlain = 0, kKnobKind = 1, kOnOffKind = 2, kMenuKind = 3 };

constexpr int32_t MENU_STYLE = kPopupAtTopStyle; // 0x100: the list opens at the control's top edge
// Frame counts, menu height and the extra pixels below the placed top, by scale index.
using layout::KNOB_FRAMES;
using layout::KNOB_TOP_EXTRA;
using layout::MENU_HEIGHT;
using layout::MENU_TOP_EXTRA;
using layout::SLIDER_FRAMES;
using layout::SOURCE_MENU_TOP_EXTRA;
// Sources of the two sub-menus of a source menu: MIDI sources, then modulation sources.
constexpr int32_t MIDI_SOURCE_FIRST = 1, MOD_SOURCE_FIRST = 32;

// Also rejects a zero-sized image, since the factories divide a strip's size to get one frame.
bool loaded(const CBitmap* bitmap) {
    return bitmap && bitmap->isLoaded() && bitmap->getWidth() > 0 && bitmap->getHeight() > 0;
}

CRect placed(CCoord left, CCoord top, CCoord width, CCoord height) {
    return CRect(left, top, left + width, top + height);
}

} // namespace

// --- Placement -----------------------------------------------------------------------------------

int uEditor::getScaled(int v, int c125, int c150, int c200) const {
    // Scales, truncates, then adds the correction of the current size; size 0 returns v untouched
    // and ignores the corrections. With scale 1.25, v = 101 and c125 = 1, 126.25 becomes 126, then
    // 127. scaleIndex must lie in 0 to 3, as it indexes the array.
    if (scaleIndex == 0) return v;
    const int corrections[4] = {0, c125, c150, c200};
    return static_cast<int>(static_cast<float>(v) * scale) + corrections[scaleIndex];
}

int uEditor::getScaled(float v, int c125, int c150, int c200) const {
    // The fraction takes part in the multiplication: 10.5 at scale 2 gives 21, while at size 0
    // it's cut to 10.
    if (scaleIndex == 0) return static_cast<int>(v);
    const int corrections[4] = {0, c125, c150, c200};
    return static_cast<int>(v * scale) + corrections[scaleIndex];
}

float uEditor::getScaled(float v, float c125, float c150, float c200) const {
    if (scaleIndex == 0) return v;
    const float corrections[4] = {0, c125, c150, c200};
    return v * scale + corrections[scaleIndex];
}

// --- Factories -----------------------------------------------------------------------------------

void uEditor::createOnOff(TOnOff*& control, int tag, int x, int y, int bitmapId, int c125x, int c125y,
                          int c150x, int c150y, int c200x, int c200y) {
    // Makes a new bitmap for this one button instead of borrowing a shared one from
    // getEditorBitmap(), so there is a reference to give back below.
    auto* bitmap = new CBitmap(getBitmap(bitmapId));
    createOnOff(control, tag, x, y, bitmap, c125x, c125y, c150x, c150y, c200x, c200y);
    bitmap->forget(); // the button holds its own reference
}

void uEditor::createOnOff(TOnOff*& control, int tag, int x, int y, CBitmap* bitmap, int c125x, int c125y,
                          int c150x, int c150y, int c200x, int c200y) {
    // Without an image there is no size to build from, so control keeps its former value; the show
    // methods skip null handles.
    if (!bitmap) return;
    // The image stacks two states, so the control is half as high: a 20 by 40 strip gives a 20 by
    // 20 button.
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y),
                           bitmap->getWidth(), bitmap->getHeight() / 2);
    control = new TOnOff(r, this, tag, bitmap, true, 0);
    registerControl(control, kOnOffKind);
}

void uEditor::createRadio(TRadioButton*& control, int x, int y, CBitmap* bitmap, int c125x, int c125y,
                          int c150x, int c150y, int c200x, int c200y) {
    if (!bitmap) return;
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y),
                           bitmap->getWidth(), bitmap->getHeight() / 2);
    // Not registered, so no value is set here. showFrontControls() and showMidScreen() light the
    // radio buttons themselves.
    control = new TRadioButton(r, this, bitmap);
}

void uEditor::createMenuOnOffButton(TMenuButton*& control, int x, int y, int kind, int c125x, int c125y,
                                    int c150x, int c150y, int c200x, int c200y) {
    CBitmap* button = getEditorBitmap(10012);
    if (!loaded(button)) return;
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y),
                           button->getWidth(), button->getHeight() / 2);
    control = new TMenuButton(r, this, kind);
}

void uEditor::createMenuButton(TMenuButton*& control, int x, int y, int w, int h, int kind, int c125x,
                               int c125y, int c150x, int c150y, int c200x, int c200y) {
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y), getScaled(w),
                           getScaled(h));
    control = new TMenuButton(r, this, kind);
}

void uEditor::createKickButton(CKickButton*& control, int x, int y, CBitmap* bitmap, int c125x, int c125y,
                               int c150x, int c150y, int c200x, int c200y) {
    if (!bitmap) return;
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y),
                           bitmap->getWidth(), bitmap->getHeight() / 2);
    control = new CKickButton(r, this, EDITOR_ONLY_TAG, bitmap, CPoint(0, 0));
    registerControl(control, kPlain);
}

void uEditor::createKickButton(CKickButton*& control, int x, int y, int w, int h, int c125x, int c125y,
                               int c150x, int c150y, int c200x, int c200y) {
    // There is no image to measure, so the size comes from the scaled w and h. The null bitmap
    // below makes this a click area over whatever the background shows.
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y), getScaled(w),
                           getScaled(h));
    control = new CKickButton(r, this, EDITOR_ONLY_TAG, nullptr, CPoint(0, 0));
    registerControl(control, kPlain);
}

void uEditor::createKnob(TKnob*& control, int tag, int x, int y, int ringId, int c125x, int c125y, int c150x,
                         int c150y, int c200x, int c200y) {
    // The 10020 strip is needed for every knob, even for rings that pair with 10023.
    if (!loaded(getEditorBitmap(10020))) return;
    int knobId = 0;
    // The ring decides which knob strip goes with it; a ring outside the four cases builds no knob
    // and leaves control as it was.
    switch (ringId) {
    case 10021:
    case 10022:
        knobId = 10020;
        break;
    case 10024:
    case 10025:
        knobId = 10023;
        break;
    default:
        return;
    }
    CBitmap* knob = getEditorBitmap(knobId);
    CBitmap* ring = getEditorBitmap(ringId);
    // Both filmstrips the knob draws must be there.
    if (!loaded(knob) || !loaded(ring)) return;
    const int width = static_cast<int>(knob->getWidth());
    // Knob frames are stacked vertically, so only the height is divided. Integer division drops a
    // remainder, so the strip height should be a multiple of KNOB_FRAMES.
    const int height = static_cast<int>(knob->getHeight()) / KNOB_FRAMES;
    const CRect r = placed(getScaled(x, c125x, c150x, c200x),
                           getScaled(y, c125y, c150y, c200y) + KNOB_TOP_EXTRA[scaleIndex], width, height);
    control = new TKnob(r, this, tag, knob, ring, CPoint(0, 0), KNOB_FRAMES, true);
    registerControl(control, kKnobKind);
}

void uEditor::createVerticalSlider(TVerticalSlider*& control, int tag, int x, int y, int c125x, int c125y,
                                   int c150x, int c150y, int c200x, int c200y) {
    CBitmap* strip = getEditorBitmap(10113);
    if (!loaded(strip)) return;
    // Slider frames lie side by side, so here the width is divided and the height kept.
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y),
                           static_cast<int>(strip->getWidth()) / SLIDER_FRAMES, strip->getHeight());
    control = new TVerticalSlider(r, this, tag, strip, CPoint(0, 0), SLIDER_FRAMES);
    registerControl(control, kPlain);
}

void uEditor::createReadout(TReadout*& control, int tag, int x, int y, int w, int h, const std::string& text,
                            bool centred, int c125x, int c125y, int c150x, int c150y, int c200x, int c200y) {
    const CRect r = placed(getScaled(x, c125x, c150x, c200x), getScaled(y, c125y, c150y, c200y), getScaled(w),
                           getScaled(h));
    control = new TReadout(r, this, tag, text.c_str(), scaleIndex, centred);
}

void uEditor::createTextButton(TTextButton*& control, int tag, int x, int y, int w, int h, const char* text) {
    const CRect r = placed(getScaled(x), getScaled(y), getScaled(w), getScaled(h));
    control = new TTextButton(r, this, tag, text, scaleIndex, true);
}

void uEditor::createMenu(TOptionMenu*& control, int tag, int x, int y, int w, float scaleOfMenu, int count,
                         const char* const* entries, bool stepZones, int c125x, int c125y, int c150x,
                         int c150y, int c200x, int c200y) {
    const CRect r = placed(getScaled(x, c125x, c150x, c200x),
                           getScaled(y, c125y, c150y, c200y) + MENU_TOP_EXTRA[scaleIndex], getScaled(w),
                           getScaled(MENU_HEIGHT));
    auto* menu = new TOptionMenu(r, this, tag, nullptr, nullptr, MENU_STYLE, scaleIndex, true, stepZones);
    if (entries)
        for (int i = 0; i < count; ++i)
            menu->addEntry(entries[i]);
    control = menu;
    registerControl(menu, kMenuKind);
    // menuResume() later needs scale and count by tag; a tag outside the registry has no row, so
    // nothing is filed.
    if (tag >= 0 && tag < EDITOR_REGISTRY_SIZE) {
        menuMax[tag] = scaleOfMenu;
        menuCount[tag] = count;
    }
}

void uEditor::createSourceMenu(TOptionMenu*& control, TOptionMenu*& midiSub, TOptionMenu*& modSub, int tag,
                               int x, int y, int w, int c125x, int c125y, int c150x, int c150y, int c200x,
                               int c200y) {
    // Builds a main menu with three entries: source 0 by itself and two sub-menus. The three menus
    // share one rectangle and one tag.
    const CRect r = placed(getScaled(x, c125x, c150x, c200x),
                           getScaled(y, c125y, c150y, c200y) + SOURCE_MENU_TOP_EXTRA[scaleIndex],
                           getScaled(w), getScaled(MENU_HEIGHT));
    auto make = [&] {
        return new TOptionMenu(r, this, tag, nullptr, nullptr, MENU_STYLE, scaleIndex, true, true);
    };
    TOptionMenu* main = make();
    TOptionMenu* midi = make();
    TOptionMenu* mod = make();
    main->addEntry(MOD_SOURCE_STRING[0]);
    // Sources 1 to 31 go to the MIDI menu, 32 and up to the modulation menu, so a position in a
    // sub-menu plus its first source gives the source: position 4 in the second is 32 + 4 = 36.
    for (int k = MIDI_SOURCE_FIRST; k < MOD_SOURCE_FIRST; ++k)
        midi->addEntry(MOD_SOURCE_STRING[k]);
    for (int k = MOD_SOURCE_FIRST; k < NUM_MOD_SOURCES; ++k)
        mod->addEntry(MOD_SOURCE_STRING[k]);
    // The main menu's entries own the two sub-menus from here on.
    main->addEntry(midi, MOD_SOURCE_HEADER_STRING[0]);
    main->addEntry(mod, MOD_SOURCE_HEADER_STRING[1]);
    control = main;
    midiSub = midi;
    modSub = mod;
    registerControl(main, kMenuKind);
    if (tag >= 0 && tag < EDITOR_REGISTRY_SIZE) {
        // Filed for the flat list of sources, not for the three entries of the main menu;
        // subMenuResume() therefore shows the choice by name.
        menuMax[tag] = MOD_SOURCE_SCALE;
        menuCount[tag] = NUM_MOD_SOURCES;
    }
}

void uEditor::createXYDestinationMenu(int i, int x, int y, int w, int c125x, int c125y, int c150x, int c150y,
                                      int c200x, int c200y) {
    // Destination menu i has its tag in row i, so an i outside the table builds nothing. Each tag
    // must lie inside the registry, because it indexes menuMax and menuCount directly at the end.
    if (i < 0 || i >= static_cast<int>(XY_MOD_DESTINATION_TAG.size())) return;
    const int tag = XY_MOD_DESTINATION_TAG[i];
    const CRect r = placed(getScaled(x, c125x, c150x, c200x),
                           getScaled(y, c125y, c150y, c200y) + SOURCE_MENU_TOP_EXTRA[scaleIndex],
                           getScaled(w), getScaled(MENU_HEIGHT));
    auto make = [&] {
        return new TOptionMenu(r, this, tag, nullptr, nullptr, MENU_STYLE, scaleIndex, true, true);
    };
    TOptionMenu* main = make();
    main->addEntry(MOD_SOURCE_STRING[0]);
    // Each header gets the half-open range from its start to the next one: starts of 1 and 9 give
    // destinations 1 to 8. MOD_DESTINATION_SUBMENU_START therefore needs one element more than
    // there are headers.
    for (int g = 0; g < int(MOD_DESTINATION_HEADER_STRING.size()); ++g) {
        TOptionMenu* sub = make();
        for (int k = MOD_DESTINATION_SUBMENU_START[g]; k < MOD_DESTINATION_SUBMENU_START[g + 1]; ++k)
            sub->addEntry(MOD_DESTINATION_STRING[k]);
        main->addEntry(sub, MOD_DESTINATION_HEADER_STRING[g]);
        xyDestinationSubMenus[g][i] = sub;
    }
    xyDestinationMenus[i] = main;
    registerControl(main, kMenuKind);
    menuMax[tag] = MOD_DESTINATION_SCALE;
    menuCount[tag] = NUM_MOD_DESTINATIONS;
}

// --- Registry ------------------------------------------------------------------------------------

void uEditor::registerControl(CControl* control, int kind) {
    // Enters a control in the parallel arrays and gives it its starting value. Without plugin or
    // frame nothing is entered, so both must be set before controls are created.
    if (!plugin || !frame || !control) return;
    if (nControls >= EDITOR_REGISTRY_SIZE) return; // built, but beyond the registry's capacity
    const int i = nControls++;
    controls[i] = control;
    isKnob[i] = kind == kKnobKind;
    isOnOff[i] = kind == kOnOffKind;
    skipResync[i] = kind == kMenuKind;
    const int32_t tag = control->getTag();
    // A tag that names no parameter, negative or past the end, gets 0 as default and value instead
    // of indexing the plugin's arrays.
    const bool parameter = tag >= 0 && tag < NUM_PARAMETERS;
    control->setDefaultValue(parameter ? plugin->defaultValues[tag] : 0.f);
    // A menu keeps the value the widget set; menuResume selects its entry.
    if (kind != kMenuKind) control->setValue(parameter ? plugin->getParameter(tag) : 0.f);
}

void uEditor::addControl(CControl* control, bool knob, bool onOff) {
    registerControl(control, knob ? kKnobKind : onOff ? kOnOffKind : kPlain);
}

// For menus built outside the factories, such as ecsMenu. It files no scale or count, so those
// stay as they were for the tag.
void uEditor::addControlMenu(CControl* menu) {
    registerControl(menu, kMenuKind);
}

// --- Option-menu index and value -----------------------------------------------------------------

void uEditor::setMenuVar(int tag, int index, float scaleOfMenu) {
    // The scale test is a negated comparison so that NaN is refused along with zero, negative and
    // tiny scales, before the division.
    if (!plugin || tag < 0 || tag >= NUM_PARAMETERS || !(scaleOfMenu >= 0.00001f)) return;
    // A scale of count - 1 would send more than 1 for the last entry.
    const float value = std::clamp((static_cast<float>(index) + 0.5f) / scaleOfMenu, 0.f, 1.f);
    // The added half step aims at the middle of the entry's range, clear of rounding at its edges.
    // Index 2 with scale 3.99 sends 2.5 / 3.99 = 0.627, which menuResume() reads back as 0.627 *
    // 3.99 + 0.1 = 2.6, entry 2. Entry 3 with scale 3 gives 1.17, is clamped to 1, and still reads
    // back as 3.
    plugin->setParameterAutomated(tag, value);
}

void uEditor::menuResume(TOptionMenu*& menu) {
    if (!menu || !plugin) return;
    const int32_t tag = menu->getTag();
    // A negative menuMax here, or a negative menuCount below, makes the call leave the menu alone.
    if (tag < 0 || tag >= NUM_PARAMETERS || !(menuMax[tag] >= 0.f)) return;
    const float v = plugin->getParameter(tag);
    if (menuCount[tag] < 0) return;
    // The 0.1 keeps a product just below a whole number from losing a step: 0.9999999 becomes
    // 1.0999999 and truncates to 1, not 0.
    const int index = static_cast<int>(v * menuMax[tag] + 0.1f);
    // With a count of 0 the inner bound is -1 and the outer max still yields 0; std::clamp()
    // doesn't allow an upper limit below the lower one.
    menu->setValue(static_cast<float>(std::max(0, std::min(index, menuCount[tag] - 1))));
    menu->setDirty();
}

void uEditor::subMenuResume(TOptionMenu*& menu, int tag, float scaleOfMenu, int count,
                            const char* const* names) {
    if (!plugin || !menu || tag < 0 || tag >= NUM_PARAMETERS || count <= 0 || !names) return;
    const int index = static_cast<int>(plugin->getParameter(tag) * scaleOfMenu + 0.1f);
    // Shows a name instead of selecting an entry: index 36 of a source menu lies in a sub-menu,
    // and the main menu has only three entries.
    menu->setString(names[std::clamp(index, 0, count - 1)]);
    menu->setDirty();
}

// --- Tooltips ------------------------------------------------------------------------------------

namespace {
// Name "Gain" and display "3.0" give "Gain: 3.0". Both buffers start zeroed, so a part that isn't
// written comes out empty.
std::string tooltipText(APlugin* plugin, int32_t tag) {
    char name[256] = {};
    char value[256] = {};
    plugin->getParameterName(tag, name);
    plugin->getParameterDisplay(tag, value);
    return std::string(name) + ": " + value;
}
} // namespace

void uEditor::setToolKnob(TKnob*& knob) {
    if (!knob || !plugin) return;
    const int32_t tag = knob->getTag();
    if (tag < 0 || tag >= NUM_PARAMETERS) return;
    knob->setTooltipText(tooltipText(plugin, tag).c_str());
}

void uEditor::setToolOnOff(TOnOff*& button) {
    if (!button || !plugin) return;
    const int32_t tag = button->getTag();
    if (tag < 0 || tag >= NUM_PARAMETERS) return;
    button->setTooltipText(tooltipText(plugin, tag).c_str());
}

// --- Engine state and preferences ----------------------------------------------------------------

bool uEditor::getEditChanged() const {
    return plugin && plugin->getEditChanged();
}

// Only the letter opposite to the default changes the answer, so an empty or unexpected text gives
// the default: with true, everything but N is on; with false, only Y is.
bool uEditor::getBackRegValue(const std::string& key, bool defaultValue) const {
    char text[256] = {};
    loadStringFromPrefs(key, text, 127);
    return defaultValue ? std::strcmp(text, "N") != 0 : std::strcmp(text, "Y") == 0;
}

void uEditor::setBackRegValue(const std::string& key, bool on) {
    saveStringToPrefs(key, on ? "Y" : "N");
}
