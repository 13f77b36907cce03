#include "editor/uEditor.h"

using namespace VSTGUI;

void uEditor::createPresetMenu() {}
void uEditor::updatePresetMenu() {}
void uEditor::presetMenuChosen(const std::string&) {}
void uEditor::showControlMenu(CPoint&) {}

// Stored sounds.
void uEditor::changePresetDelta(int) {}
void uEditor::changeFolderDelta(int) {}
void uEditor::selectPreset(int, int) {}
