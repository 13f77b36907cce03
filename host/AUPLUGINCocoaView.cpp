// The Cocoa view's factory, the view that holds and ticks the editor, and its window controller.
#include "host/AUPLUGINCocoaView.h"

#include "appkit/classes.h"
#include "host/AUPLUGIN.h"

namespace {

constexpr uint32_t kPanelStyle =
    appkit::titledWindowMask | appkit::closableWindowMask | appkit::utilityWindowMask; // 19

// The platform's property calls on a unit handle: nothing reaches a unit that is gone. As the
// platform does, a null data pointer with a size is refused before the unit sees it.
OSStatus setUnitProperty(AudioUnit unit, AudioUnitPropertyID id, const void* data, UInt32 size) {
    if (data == nullptr && size != 0) return paramErr;
    AUPLUGIN* live = AUPLUGIN::liveUnit(unit);
    if (live == nullptr) return badComponentInstance;
    try {
        return live->SetProperty(id, kAudioUnitScope_Global, 0, data, size);
    } catch (...) {
        return AUStatusFromCurrentException();
    }
}

OSStatus getUnitProperty(AudioUnit unit, AudioUnitPropertyID id, void* data, UInt32& size) {
    AUPLUGIN* live = AUPLUGIN::liveUnit(unit);
    if (live == nullptr) return badComponentInstance;
    try {
        UInt32 needed = 0;
        Boolean writable = false;
        OSStatus status = live->GetPropertyInfo(id, kAudioUnitScope_Global, 0, needed, writable);
        if (status != noErr) return status;
        if (size < needed) return kAudioUnitErr_InvalidPropertyValue;
        status = live->GetProperty(id, kAudioUnitScope_Global, 0, data);
        if (status == noErr) size = needed;
        return status;
    } catch (...) {
        return AUStatusFromCurrentException();
    }
}

appkit::Object* makeFactory() {
    return new Merivox_KVLD_CocoaViewFactory;
}

} // namespace

// --- The view ------------------------------------------------------------------------------------

Merivox_KVLD_CocoaView::~Merivox_KVLD_CocoaView() {
    // Close the editor before the view that holds its frame goes away; the request names this
    // view, so it cannot close an editor that a newer view has opened since.
    setUnitProperty(mAU, kAUPLUGINProperty_OpenEditor, this, 0);
    if (timer) {
        timer->invalidate();
        timer->release();
        timer = nullptr;
    }
}

void Merivox_KVLD_CocoaView::createWindowController() {
    Float64 size[2] = {0, 0};
    UInt32 bytes = sizeof size;
    getUnitProperty(mAU, kAUPLUGINProperty_EditorSize, size, bytes); // on failure the size stays 0
    Merivox_KVLD_WindowController* controller = Merivox_KVLD_WindowController::initWithSize(size[0], size[1]);
    if (controller) controller->window()->setContentView(this);
    setUnitProperty(mAU, kAUPLUGINProperty_OpenEditor, this, sizeof(void*));
    // Nothing keeps the controller: it and its unseen panel go now; the view keeps its size.
    if (controller) controller->release();
}

void Merivox_KVLD_CocoaView::setupIdleTimer() {
    if (timer) return;
    timer =
        appkit::Timer::scheduledTimer(kIdleInterval, this, &Merivox_KVLD_CocoaView::editorIdle, this, true);
}

void Merivox_KVLD_CocoaView::editorIdle(appkit::Object* target, appkit::Timer*) {
    auto* view = static_cast<Merivox_KVLD_CocoaView*>(target);
    if (view == nullptr) return;
    uint64_t unused = 0;
    setUnitProperty(view->mAU, kAUPLUGINProperty_EditorIdle, &unused, sizeof unused);
}

// --- The window controller -----------------------------------------------------------------------

appkit::WindowPanel* Merivox_KVLD_WindowController::createWindow(double width, double height) {
    return appkit::WindowPanel::create(appkit::makeRect(0, 0, width, height), kPanelStyle,
                                       appkit::BackingStore::buffered, false);
}

Merivox_KVLD_WindowController* Merivox_KVLD_WindowController::initWithSize(double width, double height) {
    appkit::WindowPanel* panel = createWindow(width, height);
    if (panel == nullptr) return nullptr;
    panel->setReleasedWhenClosed(true);
    auto* controller = new Merivox_KVLD_WindowController(panel);
    panel->release(); // the controller holds it
    panel->center();
    panel->setHidesOnDeactivate(true);
    panel->setTitle("Merivox");
    return controller;
}

// --- The factory ---------------------------------------------------------------------------------

appkit::View* Merivox_KVLD_CocoaViewFactory::uiViewForAudioUnit(AudioUnit unit, appkit::Size) {
    auto* view = new Merivox_KVLD_CocoaView;
    view->setAU(unit);
    view->createWindowController();
    view->setupIdleTimer();
    return view;
}

bool registerCocoaViewClasses() {
    return appkit::registerClass(kCocoaViewFactoryClassName, &makeFactory, {kAUCocoaUIBaseProtocol});
}

void unregisterCocoaViewClasses() {
    appkit::unregisterClass(kCocoaViewFactoryClassName);
}
