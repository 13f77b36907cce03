#pragma once
// The frame: the root container of an editor's window.
//
// The platform (a host, or a test) hands it mouse, wheel and key events in frame coordinates; it
// routes them to its views: a press goes to the topmost mouse-enabled view under the mouse; when
// that view answers kMouseEventHandled it captures the moves and the release, when it answers
// kMouseDownEventHandledButDontNeedMovedOrUpEvents nothing follows, and when it declines the press
// passes to the views beneath only if the view is transparent. Moves without a capture (hovering)
// go to the view under the mouse. Keys go to the keyboard hooks first, then to the focus view.
//
// While open the frame owns an image of its size; idle() redraws the dirty views into it in
// z-order, each clipped to its own rectangle, and clears their flags. Opened in a live view of the
// platform (appkit::View), it adds a child view of its size there that shows this image and passes
// the platform's events to the frame; closing takes that child out again.
#include <string>
#include <vector>

#include "gui/cdrawcontext.h"
#include "gui/cviewcontainer.h"

namespace VSTGUI {

class CFrame;
class CFramePlatformView;

// The editor side of a frame: knob mode and the begin and end of an edit gesture.
class VSTGUIEditorInterface {
  public:
    virtual void doIdleStuff() {}
    virtual int32_t getKnobMode() const { return -1; }
    virtual bool beginEdit(int32_t index) {
        (void)index;
        return false;
    }
    virtual bool endEdit(int32_t index) {
        (void)index;
        return false;
    }
    virtual CFrame* getFrame() const { return frame; }

  protected:
    VSTGUIEditorInterface() = default;
    virtual ~VSTGUIEditorInterface() = default;
    CFrame* frame = nullptr;
};

class IKeyboardHook {
  public:
    virtual ~IKeyboardHook() = default;
    // 1 when the key is taken, -1 when it is not.
    virtual int32_t onKeyDown(const CKeyCode& code, CFrame* frame) = 0;
    virtual int32_t onKeyUp(const CKeyCode& code, CFrame* frame) = 0;
};

enum class PlatformType : int32_t { kDefaultNative = 0 };

class CFrame : public CViewContainer {
  public:
    CFrame(const CRect& size, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Shows the frame in a parent (a host's view, or nothing for an off-screen window).
    bool open(void* parent, PlatformType type = PlatformType::kDefaultNative);
    // Takes the frame out of its parent, releases its views and releases the frame itself.
    void close();
    bool isOpen() const { return opened; }
    void* getPlatformParent() const { return platformParent; }
    // The child view in the platform parent, while there is one.
    CFramePlatformView* getPlatformView() const { return platformView; }
    // The platform view tells the frame it is being destroyed.
    void platformViewGone(CFramePlatformView* view);

    VSTGUIEditorInterface* getEditor() const { return editor; }
    void setEditor(VSTGUIEditorInterface* e) { editor = e; }
    CFrame* getFrame() const override { return const_cast<CFrame*>(this); }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    int32_t onKeyDown(CKeyCode& keyCode) override;
    int32_t onKeyUp(CKeyCode& keyCode) override;
    // Where the mouse was at the last event (frame coordinates); false before any event.
    bool getCurrentMouseLocation(CPoint& where) const;
    // The platform reports a mouse position without an event to route (the pointer entered).
    void setCurrentMouseLocation(const CPoint& where);

    void registerKeyboardHook(IKeyboardHook* hook);
    void unregisterKeyboardHook(IKeyboardHook* hook);

    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    // The frame gives up the keyboard focus (after a pop-up menu).
    void loseFocus() { focusView = nullptr; }

    // An edit gesture of a parameter, passed to the editor.
    void beginEdit(int32_t index);
    void endEdit(int32_t index);

    // Tooltips: after the mouse has rested for the delay on a view with tooltip text, the text is
    // shown in a box near the mouse until the mouse moves or presses.
    void enableTooltips(bool state, uint32_t delayTimeInMs = 1000);
    bool areTooltipsEnabled() const { return tooltipsEnabled; }
    uint32_t getTooltipDelay() const { return tooltipDelay; }
    // The tooltip text shown now (empty when none).
    const std::string& getShownTooltip() const { return shownTooltip; }
    const CRect& getTooltipRect() const { return tooltipRect; }

    // The periodic tick: tooltips, then the redraw pass into the frame's image.
    void idle();
    // Draws every dirty view (with whatever lies under and over it) into a context, in z-order,
    // clears the flags and returns the number of regions drawn.
    int32_t drawDirtyViews(CDrawContext* context);
    // Draws the whole frame into a context.
    void drawAll(CDrawContext* context);
    // The frame's image while it is open (null when closed).
    COffscreenContext* getBackBuffer() const { return backBuffer; }
    // Brings the image up to date and writes it as PNG; false when closed or on a write error.
    bool writePNG(const std::string& path);

    // Main thread: a rectangle in frame coordinates to redraw at the next pass.
    void invalidFrameRect(const CRect& rect);
    // A container tells the frame that a view left the tree.
    void onViewRemoved(CView* view);

  private:
    void collectDirty(CView* view, const CPoint& origin, const CRect& clip, std::vector<CRect>& out);
    void drawRegion(CDrawContext* context, const CRect& region);
    void updateTooltip();
    void hideTooltip();
    void noteMouse(const CPoint& where, bool moved);
    void detachPlatformView();

    VSTGUIEditorInterface* editor;
    void* platformParent = nullptr;
    CFramePlatformView* platformView = nullptr;
    bool opened = false;
    COffscreenContext* backBuffer = nullptr;
    std::vector<CRect> pendingRects;
    std::vector<IKeyboardHook*> keyboardHooks;
    CView* focusView = nullptr;
    CPoint mouseLocation;
    bool mouseKnown = false;
    uint32_t lastMouseTime = 0;
    bool tooltipsEnabled = false;
    uint32_t tooltipDelay = 1000;
    std::string shownTooltip;
    CRect tooltipRect;
};

} // namespace VSTGUI
