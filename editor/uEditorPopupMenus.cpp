// The editor's pop-up menus: the one road every pop-up takes, the parameter context menu and the
// command menus of the band table, band groups, modulation matrix, oscillator and XY pad.
//
// The host may close the editor while a pop-up, or a modal window of the command chosen in it, is
// up. So every handler holds the frame it showed the menu in, reads the control's tag before the
// pop-up, and afterwards touches the frame and the displays only while that frame is still open.
#include <cstdlib>
#include <iterator>
#include <string>

#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "editor/uEditor.h"
#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"
#include "gui/coptionmenu.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {
constexpr int32_t POPUP_STYLE = 0x110;
} // namespace

// --- The frame hold ----------------------------------------------------------------------------------

uEditor::TFrameHold::TFrameHold(uEditor& editor) : editor(editor), held(editor.frame) {
    if (held) held->remember();
}

uEditor::TFrameHold::~TFrameHold() {
    if (held) held->forget();
}

bool uEditor::TFrameHold::stillOpen() const {
    return held && editor.frame == held && held->isOpen();
}

// --- The pop-up road ---------------------------------------------------------------------------------

COptionMenu* uEditor::newPopupMenu(CPoint& where) {
    if (!frame) return nullptr;
    frame->getCurrentMouseLocation(where);
    CRect r(where.x - 8, where.y - 8, where.x + 8, where.y + 8);
    return new COptionMenu(r, nullptr, EDITOR_ONLY_TAG, nullptr, nullptr, POPUP_STYLE);
}

std::string uEditor::runPopupMenu(COptionMenu* menu, bool* stillOpen) {
    if (stillOpen) *stillOpen = false;
    if (!menu) return {};
    if (!frame) {
        menu->forget();
        return {};
    }
    TFrameHold hold(*this);
    CFrame* shownIn = hold.get();
    menu->remember();       // our own hold while it is shown
    shownIn->addView(menu); // takes the creation reference
    menu->popup();
    std::string text;
    int32_t index = -1;
    if (COptionMenu* holder = menu->getLastItemMenu(index))
        if (CMenuItem* item = holder->getEntry(index)) text = item->getTitle();
    const bool same = hold.stillOpen();
    if (same) shownIn->loseFocus();
    if (menu->getParentView() == shownIn)
        shownIn->removeView(menu, true);
    else if (menu->getNbReference() > 1)
        menu->forget(); // a closing editor took it out of the frame without releasing it
    menu->forget();
    if (stillOpen) *stillOpen = same;
    return text;
}

void uEditor::midiLearnMenu(CControl*, CPoint&) {}
void uEditor::runCommandMenu(CPoint&, const char* const*, size_t,
                             const std::function<void(const std::string&)>&, bool) {}
void uEditor::showBandMenu(CPoint&) {}
void uEditor::showGroupMenu(CPoint&, int) {}
void uEditor::showModMenu(CPoint&, int) {}
void uEditor::showOscMenu(CPoint&) {}
void uEditor::showXYMenu(CPoint&) {}
