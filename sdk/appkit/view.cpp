// The view tree: frames, hit testing, event delivery, drawing into images and PNG, windows, controllers.
#include "appkit/view.h"

#include <cairo.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace appkit {

namespace {

// Guards the set of live views; liveViews() does not lock, so its callers must hold this.
std::mutex gViewMutex;
// Never destroyed: views may still go away while the process exits.
std::unordered_set<const void*>& liveViews() {
    static auto* views = new std::unordered_set<const void*>;
    return *views;
}

Rect intersect(const Rect& a, const Rect& b) {
    const double l = std::max(a.left(), b.left()), t = std::max(a.top(), b.top());
    const double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
    // Rectangles that do not meet give a size of 0, not a negative one: spans 0 to 10 and 15 to 20
    // give left 15, width 0.
    return makeRect(l, t, std::max(0.0, r - l), std::max(0.0, btm - t));
}

} // namespace

// --- Image ---------------------------------------------------------------------------------------

Image::Image(int32_t width, int32_t height)
    : w(std::max(0, width)), h(std::max(0, height)),
      pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0u) {}

uint32_t Image::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return row(y)[x];
}

void Image::fill(const Rect& rect, uint32_t argb, const Rect& clip) {
    const Rect r = intersect(intersect(rect, clip), makeRect(0, 0, w, h));
    // A pixel is filled when its centre lies in the rectangle, left and top edges included, right
    // and bottom excluded. A span from 1.4 to 3.6 gives x0 = 1 and x1 = 4, so pixels 1, 2 and 3.
    // Rectangles that share an edge thus neither overlap nor leave a gap. The colour replaces what
    // was there; nothing is blended.
    const int32_t x0 = static_cast<int32_t>(std::ceil(r.left() - 0.5)),
                  x1 = static_cast<int32_t>(std::ceil(r.right() - 0.5));
    const int32_t y0 = static_cast<int32_t>(std::ceil(r.top() - 0.5)),
                  y1 = static_cast<int32_t>(std::ceil(r.bottom() - 0.5));
    for (int32_t y = y0; y < y1; ++y)
        std::fill(row(y) + x0, row(y) + x1, argb);
}

bool Image::encodePNG(std::string& png) const {
    png.clear();
    if (w <= 0 || h <= 0) return false;
    // Cairo works on the pixels in place, without a copy: they already have its ARGB32 layout,
    // premultiplied and w * 4 bytes to a row. The const_cast only suits its signature, as encoding
    // just reads them.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data())), CAIRO_FORMAT_ARGB32, w, h,
        w * 4);
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png_stream(surface, append, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // A failure midway may have appended some bytes already; the caller gets none of them.
    if (!ok) png.clear();
    return ok;
}

bool Image::writePNG(const std::string& path) const {
    std::string png;
    if (path.empty() || !encodePNG(png)) return false;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Short enough for any name the file system accepts for the target.
    if (name.size() > 200) name.resize(200);
    // In the target's own folder, because rename cannot move a file between file systems.
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = true;
    for (size_t done = 0; ok && done < png.size();) {
        // write may take only part of the data, so done advances by what was accepted. An
        // interrupted call is retried; any other error, or a count of 0, ends the loop as a
        // failure.
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // close comes first in the condition so that it runs even after a failed write; its own error
    // counts as a failure too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// --- View ----------------------------------------------------------------------------------------

View::View(const Rect& frame) : frameRect(frame) {
    std::lock_guard<std::mutex> lock(gViewMutex);
    liveViews().insert(this);
}

View::~View() {
    {
        std::lock_guard<std::mutex> lock(gViewMutex);
        // Taken off the list before the children are released, so fromHandle no longer finds a
        // view that is being torn down.
        liveViews().erase(this);
    }
    std::vector<View*> old;
    old.swap(children);
    for (View* child : old) {
        // A child that someone else retains lives on as a root, without a superview.
        child->superView.reset();
        child->release();
    }
}

View* View::fromHandle(const void* handle) {
    if (handle == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(gViewMutex);
    // The handle is only compared as an address and never read through, so a stale or foreign
    // pointer gives null. It must be the View pointer itself, and the caller gets no reference
    // with it.
    return liveViews().count(handle) != 0 ? static_cast<View*>(const_cast<void*>(handle)) : nullptr;
}

int64_t View::liveViewCount() {
    std::lock_guard<std::mutex> lock(gViewMutex);
    return static_cast<int64_t>(liveViews().size());
}

WindowPanel* View::window() const {
    const View* v = this;
    while (View* s = v->superview())
        v = s;
    // Only a panel's content view has panel set, so the answer is found at the root of the tree.
    return v->panel.get();
}

void View::addSubview(View* view) {
    if (view == nullptr || view == this) return;
    for (const View* v = this; v; v = v->superview())
        if (v == view) return; // a view never goes inside itself
    // Retained before it leaves its old place, since the old superview or panel may hold the last
    // reference. This same reference then belongs to the new superview. Adding a present subview
    // again moves it to the top.
    view->retain();
    view->removeFromSuperview();
    if (WindowPanel* p = view->panel.get(); p && p->contentView() == view) p->setContentView(nullptr);
    children.push_back(view);
    view->superView.reset(this);
}

void View::removeFromSuperview() {
    View* parent = superview();
    if (parent == nullptr) return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    superView.reset();
    // Nothing may touch this view after the call, so the list and the weak link are put right
    // first.
    release(); // the superview's reference; may be the last
}

View* View::hitTest(const Point& point) {
    // Subviews are tried only for points inside this view, so a part of a subview that sticks out
    // of its superview cannot be hit.
    if (hidden || !bounds().contains(point)) return nullptr;
    // Last to first, because later subviews are drawn on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        View* child = *it;
        const Point inner{point.x - child->frameRect.origin.x, point.y - child->frameRect.origin.y};
        if (View* hit = child->hitTest(inner)) return hit;
    }
    return this;
}

Point View::convertToAncestor(Point point, const View* ancestor) const {
    // Each step adds the view's origin in its superview: (3, 4) in a view at (10, 20) becomes (13,
    // 24). The root's own origin is never added, and an ancestor that is not on the way up gives
    // root coordinates.
    for (const View* v = this; v != ancestor;) {
        const View* s = v->superview();
        if (s == nullptr) break;
        point.x += v->frameRect.origin.x;
        point.y += v->frameRect.origin.y;
        v = s;
    }
    return point;
}

Point View::convertFromAncestor(Point point, const View* ancestor) const {
    // The conversion is a pure shift, so subtracting where this view's origin lands undoes it:
    // (13, 24) goes back to (3, 4).
    const Point zero = convertToAncestor(Point{}, ancestor);
    return Point{point.x - zero.x, point.y - zero.y};
}

void View::displayInto(Image& image, const Point& origin, const Rect& clip) {
    if (hidden) return;
    const Rect where{origin, frameRect.size};
    // Narrowed at every level, so a subview gets a clip that lies within all its superviews.
    const Rect c = intersect(clip, where);
    if (c.size.width <= 0 || c.size.height <= 0) return;
    drawRect(image, where, c);
    // Held while drawing: a subview's drawing may change the list.
    std::vector<Ref<View>> held(children.begin(), children.end());
    for (const Ref<View>& child : held)
        child->displayInto(
            image, Point{origin.x + child->frameRect.origin.x, origin.y + child->frameRect.origin.y}, c);
}

Image View::snapshot() {
    // Rounded up so that a partly covered last column or row has room: a width of 10.2 gives 11
    // pixels. A hidden view gives a transparent image.
    Image image(static_cast<int32_t>(std::ceil(frameRect.size.width)),
                static_cast<int32_t>(std::ceil(frameRect.size.height)));
    displayInto(image, Point{}, bounds());
    return image;
}

bool View::sendEvent(const Event& event) {
    View* target = nullptr;
    const bool continues = event.type == EventType::mouseDragged || event.type == EventType::mouseUp;
    if (continues) {
        target = mouseTarget.get();
        // A view that has left this tree since the press no longer gets its release.
        bool inside = false;
        for (const View* v = target; v; v = v->superview())
            if (v == this) inside = true;
        if (!inside) target = nullptr;
    }
    // Also reached by a drag or release with no remembered view in this tree; it then goes to the
    // view under the point.
    if (target == nullptr) target = hitTest(event.location);
    // Remembers the view that was hit, whether it or a superview takes the press; later drags
    // start from it and climb in the same way.
    if (event.type == EventType::mouseDown) mouseTarget.reset(target);
    const bool taken = target != nullptr && deliver(target, event);
    if (event.type == EventType::mouseUp) mouseTarget.reset();
    return taken;
}

bool View::deliver(View* target, Event event) {
    const Point rootPoint = event.location;
    Ref<View> current(target);
    while (current) {
        // Recomputed from the root point for each view, as every handler expects its own
        // coordinates.
        event.location = current->convertFromAncestor(rootPoint, this);
        if (current->handle(event)) return true;
        if (current.get() == this) break;
        // The superview is read after the handler ran, so a view that removed itself ends the
        // climb. The new reference is taken before the old one is dropped.
        current = Ref<View>(current->superview());
    }
    return false;
}

bool View::handle(const Event& event) {
    switch (event.type) {
    case EventType::mouseDown:
        return mouseDown(event);
    case EventType::mouseUp:
        return mouseUp(event);
    case EventType::mouseDragged:
        return mouseDragged(event);
    case EventType::mouseMoved:
        return mouseMoved(event);
    case EventType::scrollWheel:
        return scrollWheel(event);
    case EventType::keyDown:
        return keyDown(event);
    case EventType::keyUp:
        return keyUp(event);
    }
    return false;
}

// A plain view paints nothing, and the handlers below decline every event, so it passes on to the
// superview until a subclass overrides them.
void View::drawRect(Image&, const Rect&, const Rect&) {}
bool View::mouseDown(const Event&) {
    return false;
}
bool View::mouseUp(const Event&) {
    return false;
}
bool View::mouseDragged(const Event&) {
    return false;
}
bool View::mouseMoved(const Event&) {
    return false;
}
bool View::scrollWheel(const Event&) {
    return false;
}
bool View::keyDown(const Event&) {
    return false;
}
bool View::keyUp(const Event&) {
    return false;
}

// --- Panels and controllers ----------------------------------------------------------------------

WindowPanel* WindowPanel::create(const Rect& contentRect, uint32_t styleMask, BackingStore backing,
                                 bool defer) {
    return new WindowPanel(contentRect, styleMask, backing, defer);
}

WindowPanel::WindowPanel(const Rect& contentRect, uint32_t styleMask, BackingStore backing, bool defer)
    : content(contentRect), style(styleMask), backing(backing), deferred(defer) {}

WindowPanel::~WindowPanel() {
    // The content view may outlive the panel; the panel's own reference to it is dropped
    // afterwards with contentViewRef.
    if (View* v = contentViewRef.get()) v->panel.reset();
}

void WindowPanel::setContentView(View* view) {
    if (view == contentViewRef.get()) return;
    // Keeps the view alive through removeFromSuperview, which may drop the last other reference.
    // Null is allowed and leaves the panel without content.
    Ref<View> keep(view);
    if (View* old = contentViewRef.get()) old->panel.reset();
    if (view) {
        view->removeFromSuperview();
        view->frameRect = Rect{{0, 0}, content.size};
        view->panel.reset(this);
    }
    // Releases the previous content view, whose link to this panel is already cleared.
    contentViewRef = keep;
}

void WindowPanel::center() {
    const Size screen = mainScreenSize();
    // Floored to whole pixels: a content width of 301 on a 1920 screen gives 809, not 809.5.
    // Content larger than the screen gets a negative origin.
    content.origin = Point{std::floor((screen.width - content.size.width) / 2),
                           std::floor((screen.height - content.size.height) / 2)};
}

// Adds a reference of its own, so the caller still has to release the one it got from create.
WindowController::WindowController(WindowPanel* window) : panel(window) {}
WindowController::~WindowController() = default;

} // namespace appkit
