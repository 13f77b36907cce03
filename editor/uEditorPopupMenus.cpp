#include "editor/uEditor.h"

#include "gui/coptionmenu.h"

using namespace VSTGUI;

COptionMenu* uEditor::newPopupMenu(CPoint& where) {
    if (!frame) return nullptr;
    frame->getCurrentMouseLocation(where);
    CRect r(where.x - 8, where.y - 8, where.x + 8, where.y + 8);
    return new COptionMenu(r, nullptr, EDITOR_ONLY_TAG, nullptr, nullptr, 0x110);
}

std::string uEditor::runPopupMenu(COptionMenu* menu, bool* stillOpen) {
    if (stillOpen) *stillOpen = false;
    if (!menu) return {};
    CFrame* shownIn = frame;
    if (!shownIn) {
        menu->forget();
        return {};
    }
    // Our own holds on the menu and the frame: the editor may close while the pop-up is up.
    menu->remember();
    shownIn->remember();
    shownIn->addView(menu); // takes the creation reference
    menu->popup();
    std::string text;
    int32_t index = -1;
    if (COptionMenu* holder = menu->getLastItemMenu(index))
        if (CMenuItem* item = holder->getEntry(index)) text = item->getTitle();
    const bool same = frame == shownIn && shownIn->isOpen();
    if (same) shownIn->loseFocus();
    if (menu->getParentView() == shownIn)
        shownIn->removeView(menu, true);
    else
        menu->forget(); // a closing editor detached it without releasing
    menu->forget();
    shownIn->forget();
    if (stillOpen) *stillOpen = same;
    return text;
}

void uEditor::midiLearnMenu(CControl*, CPoint&) {}
void uEditor::showBandMenu(CPoint&) {}
void uEditor::showGroupMenu(CPoint&, int) {}
void uEditor::showModMenu(CPoint&, int) {}
void uEditor::showOscMenu(CPoint&) {}
void uEditor::showXYMenu(CPoint&) {}
