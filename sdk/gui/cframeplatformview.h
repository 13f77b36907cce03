#pragma once
// The view a frame opens in a host's view: as large as the frame, it draws the frame's image and
// hands the frame the mouse, wheel and key events that reach it.
#include "appkit/view.h"

namespace VSTGUI {

class CFrame;

class CFramePlatformView : public appkit::View {
  public:
    CFramePlatformView(CFrame* frame, const appkit::Rect& rect);
    ~CFramePlatformView() override;
    // The frame is closing: from now on the view draws nothing and passes nothing on.
    void detachFrame() { frame = nullptr; }
    CFrame* getFrame() const { return frame; }

  protected:
    void drawRect(appkit::Image& image, const appkit::Rect& where, const appkit::Rect& clip) override;
    bool mouseDown(const appkit::Event& event) override;
    bool mouseUp(const appkit::Event& event) override;
    bool mouseDragged(const appkit::Event& event) override;
    bool mouseMoved(const appkit::Event& event) override;
    bool scrollWheel(const appkit::Event& event) override;
    bool keyDown(const appkit::Event& event) override;
    bool keyUp(const appkit::Event& event) override;

  private:
    CFrame* frame;
};

} // namespace VSTGUI
