// The editor as the widgets see it: the engine, the loaded bitmaps, the knob drag-and-drop, the
// preset steps and the pop-up menus. The editor (editor/uEditor.h) implements it; a widget finds it
// through the kit (getWidgetHost) and never includes the editor. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gui/cgeometry.h"

namespace VSTGUI {
class CBitmap;
class CControl;
class COptionMenu;
} // namespace VSTGUI

class APlugin;

class TWidgetHost {
  public:
    virtual ~TWidgetHost() = default;

    virtual APlugin* getPlugin() const = 0;
    // The loaded bitmap of a base id (null when not loaded or not one of the editor's).
    virtual VSTGUI::CBitmap* getEditorBitmap(int base) const = 0;

    // Dial drag-and-drop: a knob pressed, a knob released.
    virtual void setDropTag(int tag) = 0;
    virtual void releasedDropDial() = 0;

    // Steps the current sound, or the current preset folder, by delta (wrapping).
    virtual void changePresetDelta(int delta) = 0;
    virtual void changeFolderDelta(int delta) = 0;

    // Shows a pop-up menu built by the widget; returns the chosen text (empty without a choice).
    // `stillOpen` tells whether the same frame is still open afterwards.
    virtual std::string runPopupMenu(VSTGUI::COptionMenu* menu, bool* stillOpen = nullptr) = 0;
    // The editor's own menus at the mouse.
    virtual void showControlMenu(VSTGUI::CPoint& where) = 0;
    virtual void midiLearnMenu(VSTGUI::CControl* control, VSTGUI::CPoint& where) = 0;
    virtual void showBandMenu(VSTGUI::CPoint& where) = 0;
    virtual void showGroupMenu(VSTGUI::CPoint& where, int group) = 0;
    virtual void showModMenu(VSTGUI::CPoint& where, int slot) = 0;
    virtual void showOscMenu(VSTGUI::CPoint& where) = 0;
    virtual void showXYMenu(VSTGUI::CPoint& where) = 0;
};
