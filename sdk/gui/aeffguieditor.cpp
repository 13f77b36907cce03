// The editor base: the frame opened in the host's window, idle, key and wheel forwarding, edit handlers.
#include "gui/aeffguieditor.h"

#include "gui/canimknob.h"
#include "gui/cclock.h"

namespace VSTGUI {

int32_t AEffGUIEditor::knobMode = kCircularMode;

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor() = default;

// Hands out the address of the editor's own member, so the pointer holds only as long as the
// editor lives; a null argument gives false.
bool AEffGUIEditor::getRect(ERect** r) {
    if (!r) return false;
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    systemWindow = parentWindow;
    return true;
}

void AEffGUIEditor::close() {
    systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
    if (frame) frame->idle();
}

bool AEffGUIEditor::onKeyDown(CKeyCode& keyCode) {
    return frame && frame->onKeyDown(keyCode) == 1;
}

bool AEffGUIEditor::onKeyUp(CKeyCode& keyCode) {
    return frame && frame->onKeyUp(keyCode) == 1;
}

bool AEffGUIEditor::onWheel(float distance) {
    if (!frame) return false;
    CPoint where;
    // The wheel call brings no position, so the frame is asked where the pointer is now.
    frame->getCurrentMouseLocation(where);
    return frame->onWheel(where, distance, CButtonState(0));
}

bool AEffGUIEditor::setKnobMode(int32_t mode) {
    knobMode = mode;
    return true;
}

void AEffGUIEditor::draw(ERect*) {
    if (frame) frame->setDirty(true);
}

void AEffGUIEditor::doIdleStuff() {
    if (frame) frame->idle();
}

void AEffGUIEditor::setParameter(int32_t, float) {}

bool AEffGUIEditor::beginEdit(int32_t index) {
    return beginHandler ? beginHandler(index) : false;
}

bool AEffGUIEditor::endEdit(int32_t index) {
    return endHandler ? endHandler(index) : false;
}

void AEffGUIEditor::setEditHandlers(std::function<bool(int32_t)> onBegin,
                                    std::function<bool(int32_t)> onEnd) {
    beginHandler = std::move(onBegin);
    endHandler = std::move(onEnd);
}

uint32_t AEffGUIEditor::getTicks() const {
    return getTickMilliseconds();
}

} // namespace VSTGUI
