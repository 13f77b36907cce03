#include "editor/uEditor.h"

#include "engine/uPlugin.h"

using namespace VSTGUI;

uEditor::uEditor(APlugin* plugin) : AEffGUIEditor(plugin), plugin(plugin) {
    for (int i = 0; i < EDITOR_REGISTRY_SIZE; ++i) {
        menuMax[i] = -1.0f;
        menuCount[i] = -1;
    }
    rect = ERect{0, 0, 723, 1132};
}

uEditor::~uEditor() = default;

bool uEditor::open(void* parent) {
    if (!plugin) return false;
    AEffGUIEditor::open(parent);
    plugin->editorOpening = 1;
    plugin->editorOpened = 0;
    plugin->editorOpening = 0;
    plugin->editorOpened = 1;
    opened = 1;
    return true;
}

void uEditor::close() {
    opened = 0;
    if (plugin) {
        plugin->editorOpening = 0;
        plugin->editorOpened = 0;
    }
    AEffGUIEditor::close();
}

void uEditor::idle() {}

void uEditor::resume() {}

void uEditor::doResume() {}

void uEditor::setVU(float inL, float inR, float outL, float outR, float followerL, float followerR) {
    const float levels[6] = {inL, inR, outL, outR, followerL, followerR};
    for (int i = 0; i < 6; ++i)
        vuLevels[i] = levels[i];
}

void uEditor::updateXYDisplay() {}

void uEditor::setEditTag(int tag) {
    editTag = tag;
}

bool uEditor::enterFromOtherThread() {
    callsInside.fetch_add(1, std::memory_order_acq_rel);
    if (opened) return true;
    callsInside.fetch_sub(1, std::memory_order_acq_rel);
    return false;
}

void uEditor::leaveFromOtherThread() {
    callsInside.fetch_sub(1, std::memory_order_acq_rel);
}
