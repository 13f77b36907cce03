// The Cocoa view of the unit: a factory the host finds by name, a view that opens the engine's
// editor inside itself and ticks it from a repeating timer, and the window controller whose
// unseen panel gives the view the editor's size. The view talks to the unit only through the
// custom properties 0x10000 (open, close), 0x10001 (editor size) and 0x10002 (idle).
#pragma once

#include "appkit/runloop.h"
#include "appkit/view.h"
#include "au/AUCocoaUIView.h"

inline constexpr char kCocoaViewFactoryClassName[] = "Merivox_KVLD_CocoaViewFactory";

class Merivox_KVLD_CocoaView : public appkit::View {
  public:
    // The timer's interval: the single-precision value nearest 0.02 s.
    static constexpr double kIdleInterval = static_cast<double>(0.02f);

    Merivox_KVLD_CocoaView() = default;
    // Closes the editor, then stops and releases the idle timer.
    ~Merivox_KVLD_CocoaView() override;

    void setAU(AudioUnit unit) { mAU = unit; }
    AudioUnit getAU() const { return mAU; }
    // Learns the editor's size, takes it through an unseen panel and opens the editor in itself.
    void createWindowController();
    // A repeating timer on the current run loop that ticks the editor's idle routine.
    void setupIdleTimer();
    appkit::Timer* getTimer() const { return timer; }

  private:
    static void editorIdle(appkit::Object* target, appkit::Timer* timer);

    AudioUnit mAU = nullptr;
    appkit::View* contentView = nullptr; // kept as a field of the view; nothing uses it
    appkit::Timer* timer = nullptr;      // retained by the view
};

class Merivox_KVLD_WindowController : public appkit::WindowController {
  public:
    // A controller with a panel of that content size (one reference for the caller), or null
    // when no panel could be made.
    static Merivox_KVLD_WindowController* initWithSize(double width, double height);
    // A new panel: content (0, 0, width, height), titled, closable utility window, buffered.
    static appkit::WindowPanel* createWindow(double width, double height);

  private:
    explicit Merivox_KVLD_WindowController(appkit::WindowPanel* panel) : appkit::WindowController(panel) {}
};

class Merivox_KVLD_CocoaViewFactory : public AUCocoaUIBase {
  public:
    unsigned interfaceVersion() override { return 0; }
    std::string description() override { return " AU_Cocoa_UI"; }
    appkit::View* uiViewForAudioUnit(AudioUnit unit, appkit::Size preferredSize) override;
};

// The factory class under its name, for hosts to look up; done when the plug-in is loaded.
bool registerCocoaViewClasses();
void unregisterCocoaViewClasses();
