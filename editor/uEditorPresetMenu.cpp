#include "editor/uEditor.h"

using namespace VSTGUI;

void uEditor::createPresetMenu() {}
void uEditor::updatePresetMenu() {}
void uEditor::presetMenuChosen(const std::string&) {}
void uEditor::showControlMenu(CPoint&) {}
