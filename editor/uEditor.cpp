#include "editor/uEditor.h"

#include "engine/uPlugin.h"

uEditor::uEditor(APlugin* plugin) : AEffEditor(plugin), plugin(plugin) {}

bool uEditor::getRect(ERect** r) {
    *r = &rect;
    return true;
}

bool uEditor::open(void* parent) {
    plugin->editorOpening = 1;
    plugin->editorOpened = 0;
    AEffEditor::open(parent);
    plugin->editorOpening = 0;
    plugin->editorOpened = 1;
    return true;
}

void uEditor::close() {
    plugin->editorOpening = 0;
    plugin->editorOpened = 0;
    AEffEditor::close();
}

void uEditor::setParameter(int tag, float value) {
    (void)tag;
    (void)value;
}

void uEditor::setVU(float inL, float inR, float outL, float outR, float follower1, float follower2) {
    const float levels[6] = {inL, inR, outL, outR, follower1, follower2};
    for (int i = 0; i < 6; ++i) vuLevels[i] = levels[i];
}

void uEditor::updateXYDisplay() {}

void uEditor::resume() {}

int uEditor::onWheel(float distance) {
    (void)distance;
    return 0;
}
