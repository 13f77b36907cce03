#include "editor/uEditor.h"

#include "gui/cbitmap.h"

using namespace VSTGUI;

CBitmap* uEditor::getEditorBitmap(int base) const {
    for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i)
        if (EDITOR_BITMAP_BASES[i] == base) return bitmaps[i];
    return nullptr;
}

void uEditor::createBitmaps() {
    for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i)
        if (!bitmaps[i]) bitmaps[i] = new CBitmap(getBitmap(EDITOR_BITMAP_BASES[i]));
}
void uEditor::createFrontControls() {}
void uEditor::showFrontControls() {}
void uEditor::showVocScreen() {}
void uEditor::showMidScreen() {}
