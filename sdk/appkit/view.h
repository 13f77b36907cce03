// Views, panels and window controllers.
//
// A view has a frame in its superview's coordinates (origin at the top left, y downwards), a weak
// superview and the subviews it retains, drawn over it in order. A root view draws itself and its
// subviews into an ARGB image, and takes mouse, wheel and key events in its own coordinates: each
// goes to the deepest visible subview under the event's point (a drag and the release go to the view
// that took the press) and, when that view does not take it, on up through its superviews.
//
// A panel holds one content view; panels here are never shown on a screen: a host moves the
// content view into a window of its own. Main thread only, apart from View::fromHandle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/object.h"

namespace appkit {

struct Point {
    double x = 0, y = 0;
};
struct Size {
    double width = 0, height = 0;
};
struct Rect {
    Point origin;
    Size size;
    double left() const { return origin.x; }
    double top() const { return origin.y; }
    double right() const { return origin.x + size.width; }
    double bottom() const { return origin.y + size.height; }
    bool contains(const Point& p) const {
        return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom();
    }
};
inline Rect makeRect(double x, double y, double w, double h) {
    return Rect{{x, y}, {w, h}};
}

// Pixels as 32-bit premultiplied ARGB (alpha in the top byte), rows from the top.
class APPKIT_API Image {
  public:
    Image() = default;
    // A transparent image; a negative size counts as 0.
    Image(int32_t width, int32_t height);

    int32_t width() const { return w; }
    int32_t height() const { return h; }
    uint32_t* row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w); }
    const uint32_t* row(int32_t y) const {
        return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    }
    // 0 outside the image.
    uint32_t pixel(int32_t x, int32_t y) const;
    // Fills the part of rect that lies inside clip and the image.
    void fill(const Rect& rect, uint32_t argb, const Rect& clip);
    // The image as the bytes of a PNG file; false for an empty image or a failed encoding.
    bool encodePNG(std::string& png) const;
    // Writes the image as a PNG file through a temporary file made exclusively, under a unique
    // name, in the target's folder, which takes the target's name once whole; false (and the
    // target as it was) when the file could not be written.
    bool writePNG(const std::string& path) const;

  private:
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
};

enum class EventType { mouseDown, mouseUp, mouseDragged, mouseMoved, scrollWheel, keyDown, keyUp };

enum ModifierFlag : uint32_t {
    shiftKeyMask = 1u << 17,
    controlKeyMask = 1u << 18,
    alternateKeyMask = 1u << 19,
    commandKeyMask = 1u << 20,
};

enum class MouseButton { left, right, other };

// Keys that type no character.
enum class Key : uint16_t {
    none = 0,
    leftArrow,
    rightArrow,
    upArrow,
    downArrow,
    pageUp,
    pageDown,
    home,
    end,
    returnKey,
    enter,
    escape,
    tab,
    backspace,
    forwardDelete,
    space,
    help,
};

struct Event {
    EventType type = EventType::mouseMoved;
    // In the coordinates of the view that receives the event.
    Point location;
    MouseButton button = MouseButton::left;
    int32_t clickCount = 1;
    uint32_t modifierFlags = 0;
    double deltaY = 0;      // wheel: positive away from the user
    uint32_t character = 0; // key: the character typed, 0 for a key that types none
    Key key = Key::none;
};

class WindowPanel;

class APPKIT_API View : public Object {
  public:
    explicit View(const Rect& frame = Rect());
    ~View() override;

    // The view at a platform handle (a pointer a host passed on), when it is a live view; else null.
    static View* fromHandle(const void* handle);
    static int64_t liveViewCount();

    const Rect& frame() const { return frameRect; }
    void setFrame(const Rect& frame) { frameRect = frame; }
    void setFrameSize(const Size& size) { frameRect.size = size; }
    // The view's own rectangle: its size at the origin.
    Rect bounds() const { return Rect{{0, 0}, frameRect.size}; }
    bool isHidden() const { return hidden; }
    void setHidden(bool state) { hidden = state; }

    View* superview() const { return superView.get(); }
    WindowPanel* window() const;
    const std::vector<View*>& subviews() const { return children; }
    // Retains the view and puts it on top; it leaves its old superview first.
    void addSubview(View* view);
    // Leaves the superview, which releases its reference.
    void removeFromSuperview();

    // The deepest visible view under a point of this view's coordinates; null outside it.
    View* hitTest(const Point& point);
    // A point of this view's coordinates in the coordinates of an ancestor (null: the root).
    Point convertToAncestor(Point point, const View* ancestor) const;
    Point convertFromAncestor(Point point, const View* ancestor) const;

    // Draws this view and its subviews into an image, this view's top left at origin (pixels), clipped.
    void displayInto(Image& image, const Point& origin, const Rect& clip);
    // The whole view, in an image of its size.
    Image snapshot();

    // Root: routes an event whose location is in this view's coordinates; true when a view took it.
    bool sendEvent(const Event& event);

  protected:
    // Draws the view itself: `where` is its rectangle in image pixels, `clip` what may be drawn.
    virtual void drawRect(Image& image, const Rect& where, const Rect& clip);
    // Event handlers, the location in this view's coordinates; true when taken.
    virtual bool mouseDown(const Event& event);
    virtual bool mouseUp(const Event& event);
    virtual bool mouseDragged(const Event& event);
    virtual bool mouseMoved(const Event& event);
    virtual bool scrollWheel(const Event& event);
    virtual bool keyDown(const Event& event);
    virtual bool keyUp(const Event& event);

  private:
    friend class WindowPanel;
    bool deliver(View* target, Event event);
    bool handle(const Event& event);

    Rect frameRect;
    bool hidden = false;
    WeakRef<View> superView;
    WeakRef<WindowPanel> panel;
    std::vector<View*> children;
    WeakRef<View> mouseTarget; // the view that took the last press (root only)
};

enum WindowStyleMask : uint32_t {
    titledWindowMask = 1u << 0,
    closableWindowMask = 1u << 1,
    miniaturizableWindowMask = 1u << 2,
    resizableWindowMask = 1u << 3,
    utilityWindowMask = 1u << 4,
};
enum class BackingStore { retained = 0, nonretained = 1, buffered = 2 };

// A utility window with one content view.
class APPKIT_API WindowPanel : public Object {
  public:
    // A new panel (one reference for the caller); its content rectangle in screen pixels.
    static WindowPanel* create(const Rect& contentRect, uint32_t styleMask, BackingStore backing, bool defer);
    ~WindowPanel() override;

    const Rect& contentRect() const { return content; }
    uint32_t styleMask() const { return style; }
    BackingStore backingType() const { return backing; }
    bool isDeferred() const { return deferred; }

    // Retains the view, takes it out of its superview and sizes it to the content rectangle.
    void setContentView(View* view);
    View* contentView() const { return contentViewRef.get(); }

    void setTitle(const std::string& text) { titleText = text; }
    const std::string& title() const { return titleText; }
    void setReleasedWhenClosed(bool state) { releasedWhenClosed = state; }
    bool isReleasedWhenClosed() const { return releasedWhenClosed; }
    void setHidesOnDeactivate(bool state) { hidesOnDeactivate = state; }
    bool hidesOnDeactivateState() const { return hidesOnDeactivate; }
    // Centres the panel on the main screen.
    void center();
    bool isVisible() const { return false; }

    // The size of the main screen the panels centre on.
    static Size mainScreenSize() { return Size{1920, 1080}; }

  private:
    WindowPanel(const Rect& contentRect, uint32_t styleMask, BackingStore backing, bool defer);

    Rect content;
    uint32_t style;
    BackingStore backing;
    bool deferred;
    std::string titleText;
    bool releasedWhenClosed = true;
    bool hidesOnDeactivate = false;
    Ref<View> contentViewRef;
};

// Owns the panel it was made with.
class APPKIT_API WindowController : public Object {
  public:
    explicit WindowController(WindowPanel* panel);
    ~WindowController() override;
    WindowPanel* window() const { return panel.get(); }

  private:
    Ref<WindowPanel> panel;
};

} // namespace appkit
