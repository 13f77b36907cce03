// The tear-down: the editor's own references to its bitmaps and views are released and its
// pointers cleared, so that the next open starts from nothing. The views are held by the handles
// of the two view sets, which release them; sub-menus are owned by the entries of their main
// menus and go with them, so their links are only cleared.
#include "editor/uEditor.h"
#include "gui/cbitmap.h"

using namespace VSTGUI;

void uEditor::removeBitmaps() {
    for (CBitmap*& bitmap : bitmaps)
        removeBitmap(bitmap);
}

void uEditor::removeBitmap(CBitmap*& bitmap) {
    forgetAndNull(bitmap);
}

// Every front-side handle, in declaration order: views released, sub-menu links cleared.
void uEditor::zeroFront() {
    frontViews.release();
}

void uEditor::cleanupFront() {}

void uEditor::zeroBackside() {
    backViews.release();
}

// Clears without releasing, so it has to come after zeroBackside; run first, it would lose the
// pointer that the release there needs.
void uEditor::cleanupBackside() {
    backLogoButton = nullptr;
}
