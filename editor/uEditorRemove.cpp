#include "editor/uEditor.h"

using namespace VSTGUI;

void uEditor::removeBitmaps() {}
void uEditor::removeBitmap(CBitmap*&) {}
void uEditor::zeroFront() {}
void uEditor::cleanupFront() {}
void uEditor::zeroBackside() {}
void uEditor::cleanupBackside() {}
