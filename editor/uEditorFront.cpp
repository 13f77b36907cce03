#include "editor/uEditor.h"

using namespace VSTGUI;

CBitmap* uEditor::getEditorBitmap(int base) const {
    for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i)
        if (EDITOR_BITMAP_BASES[i] == base) return bitmaps[i];
    return nullptr;
}

void uEditor::createBitmaps() {}
void uEditor::createFrontControls() {}
void uEditor::showFrontControls() {}
void uEditor::showVocScreen() {}
void uEditor::showMidScreen() {}
