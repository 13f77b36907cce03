#include "editor/uEditor.h"

using namespace VSTGUI;

void uEditor::createBackControls() {}
void uEditor::showBackControls() {}
void uEditor::hideBackside() {}
void uEditor::setScreenSize(int) {}
