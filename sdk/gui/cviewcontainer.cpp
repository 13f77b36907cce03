// Containers: adding, removing and finding children in z-order, drawing them, passing events down.
#include "gui/cviewcontainer.h"

#include <algorithm>

#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"
#include "gui/cframe.h"

namespace VSTGUI {

// Keeps a list of child views, bottom first, and passes drawing and events between the parent's
// coordinates and its own by subtracting or adding its top-left corner. Drawing walks the list
// forwards so that later children cover earlier ones, while searches and events walk it backwards
// to reach the topmost first. Event handlers may change the list, so those loops run over a
// referenced copy from heldChildren, which must be paired with release. A press handled by a child
// is remembered in mouseDownView, which steers the following moves and the release.
CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer() {
    std::vector<CView*> old;
    // Emptying the list first means that a child's removal handler finds no children here while
    // the container is being destroyed.
    old.swap(children);
    mouseDownView = nullptr;
    for (CView* v : old) {
        v->removed(this);
        v->forget();
    }
}

bool CViewContainer::addView(CView* view) {
    return addView(view, nullptr);
}

bool CViewContainer::addView(CView* view, CView* before) {
    // A view that already has a parent is refused, as it would otherwise sit in two lists. On
    // false the caller still owns its reference.
    if (!view || view == this || view->isAttached()) return false;
    auto it = before ? std::find(children.begin(), children.end(), before) : children.end();
    children.insert(it, view);
    view->attached(this);
    return true;
}

// The order matters: the frame is told and the area invalidated while the links are intact, then
// removed cuts the child's link. The reference goes last because it may be the final one. Callers
// take the view out of the list beforehand.
void CViewContainer::forgetChild(CView* view, bool withForget) {
    if (mouseDownView == view) mouseDownView = nullptr;
    if (CFrame* frame = getFrame()) frame->onViewRemoved(view);
    // The child's rectangle is in this container's coordinates but invalidRect expects the
    // parent's. With the container at (100,50), a child at 10,10,20,20 becomes 110,60,120,70.
    invalidRect(CRect(view->getViewSize()).offset(size.left, size.top));
    view->removed(this);
    if (withForget) view->forget();
}

// With withForget false, the container's reference passes to the caller, who must release it or
// add the view again.
bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return false;
    children.erase(it);
    forgetChild(view, withForget);
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    std::vector<CView*> old;
    old.swap(children);
    for (CView* v : old)
        forgetChild(v, withForget);
    mouseDownView = nullptr;
    return true;
}

bool CViewContainer::removed(CViewContainer* parent) {
    // The references keep the children alive even if a handler takes one out during the loop.
    std::vector<CView*> held = heldChildren();
    for (CView* v : held) {
        v->removed(this);
        // A child that a removal handler did not take out stays linked to this container.
        if (std::find(children.begin(), children.end(), v) != children.end()) v->parentView = this;
    }
    release(held);
    mouseDownView = nullptr;
    return CView::removed(parent);
}

bool CViewContainer::isChild(const CView* view, bool deep) const {
    for (CView* c : children) {
        if (c == view) return true;
        if (deep)
            if (auto* cc = dynamic_cast<CViewContainer*>(c); cc && cc->isChild(view, true)) return true;
    }
    return false;
}

CView* CViewContainer::getView(int32_t index) const {
    if (index < 0 || index >= getNbViews()) return nullptr;
    return children[static_cast<size_t>(index)];
}

// The index counts in the list after the view has been taken out, with 0 at the bottom: moving A
// to 2 in A, B, C gives B, C, A.
bool CViewContainer::changeViewZOrder(CView* view, int32_t newIndex) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end() || newIndex < 0 || newIndex >= getNbViews()) return false;
    children.erase(it);
    children.insert(children.begin() + newIndex, view);
    setDirty(true);
    return true;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep, bool mustbeMouseEnabled) const {
    CPoint local(where.x - size.left, where.y - size.top);
    // Backwards through the list, so the topmost match wins. The test uses the view size, not
    // hitTest, so a custom mouseable area has no effect here.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* v = *it;
        if (!v->isVisible() || (mustbeMouseEnabled && !v->getMouseEnabled()) ||
            !v->getViewSize().pointInside(local))
            continue;
        if (deep)
            if (auto* c = dynamic_cast<CViewContainer*>(v)) {
                CView* inner = c->getViewAt(local, true, mustbeMouseEnabled);
                return inner ? inner : c;
            }
        return v;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    setDirty(true);
}

// A bitmap takes precedence over the colour, and a colour with alpha 0 draws nothing. Both cover
// the full size and rely on the clip set by drawRect.
void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect&) {
    if (background) {
        background->draw(context, size, backgroundOffset);
    } else if (backgroundColor.alpha != 0) {
        context->setFillColor(backgroundColor);
        context->drawRect(size, kDrawFilled);
    }
}

void CViewContainer::draw(CDrawContext* context) {
    drawRect(context, size);
}

// Clips to the part of the container that needs drawing, then does the same for each child that
// touches it. For a container at 100,50,300,250 and an update of 150,100,200,150, the children see
// 50,50,100,100.
void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect clip = size;
    clip.bound(updateRect);
    if (clip.isEmpty()) return;
    context->saveGlobalState();
    context->setClipRect(clip);
    drawBackgroundRect(context, clip);
    // Added only after the background, which is drawn in the parent's coordinates. Adding to the
    // current offset lets nested containers accumulate theirs.
    context->setOffset(context->getOffset() + size.getTopLeft());
    CRect local = clip;
    local.offset(-size.left, -size.top);
    for (CView* v : children) {
        if (!v->isVisible() || !v->getViewSize().rectOverlap(local)) continue;
        CRect childClip = v->getViewSize();
        childClip.bound(local);
        // Saved and restored around each child so that its clip and other state do not carry over
        // to the next sibling.
        context->saveGlobalState();
        context->setClipRect(childClip);
        v->drawRect(context, childClip);
        context->restoreGlobalState();
    }
    context->restoreGlobalState();
}

std::vector<CView*> CViewContainer::heldChildren() const {
    // The reversed copy puts the topmost child first, the order in which events are offered.
    std::vector<CView*> held(children.rbegin(), children.rend());
    for (CView* v : held)
        v->remember();
    return held;
}

void CViewContainer::release(std::vector<CView*>& views) {
    for (CView* v : views)
        v->forget();
    views.clear();
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    // A new press drops any earlier capture, even if no child takes this one.
    mouseDownView = nullptr;
    auto held = heldChildren();
    CMouseEventResult result = kMouseEventNotHandled;
    for (CView* v : held) {
        // The parent is checked again for each child, because a handler called earlier in the loop
        // may have removed it.
        if (v->getParentView() != this || !v->isVisible() || !v->getMouseEnabled() ||
            !v->hitTest(local, buttons))
            continue;
        if (v->wantsFocus())
            if (CFrame* frame = getFrame()) frame->setFocusView(v);
        // Handlers can modify the point they are given, so each child gets a fresh copy.
        CPoint p = local;
        result = v->onMouseDown(p, buttons);
        if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented) {
            // Only kMouseEventHandled captures the mouse; any other result that ends the loop
            // leaves later moves to hit testing. A child that removed itself during the press is
            // not captured.
            if (result == kMouseEventHandled && v->getParentView() == this) mouseDownView = v;
            break;
        }
        result = kMouseEventNotHandled;
        // An opaque child blocks those beneath it even when it declines the event; a transparent
        // one lets it through.
        if (!v->getTransparency()) break;
    }
    release(held);
    return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
    CView* v = mouseDownView;
    if (!v) return kMouseEventNotHandled;
    // Cleared before the call, so the capture has ended by the time the handler runs. The child
    // gets the release wherever the mouse is, as no hit test is made.
    mouseDownView = nullptr;
    CPoint p(where.x - size.left, where.y - size.top);
    v->remember();
    CMouseEventResult result = v->onMouseUp(p, buttons);
    v->forget();
    return result;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    // A captured child receives moves even outside its area, and no other child is asked.
    if (CView* v = mouseDownView) {
        CPoint p = local;
        v->remember();
        CMouseEventResult result = v->onMouseMoved(p, buttons);
        // The comparison keeps a capture that the handler itself has changed.
        if (result == kMouseMoveEventHandledButDontNeedMoreEvents && mouseDownView == v)
            mouseDownView = nullptr;
        v->forget();
        return result;
    }
    auto held = heldChildren();
    CMouseEventResult result = kMouseEventNotHandled;
    for (CView* v : held) {
        if (v->getParentView() != this || !v->isVisible() || !v->getMouseEnabled() ||
            !v->hitTest(local, buttons))
            continue;
        CPoint p = local;
        result = v->onMouseMoved(p, buttons);
        if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented) break;
        result = kMouseEventNotHandled;
        if (!v->getTransparency()) break;
    }
    release(held);
    return result;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    auto held = heldChildren();
    bool taken = false;
    for (CView* v : held) {
        if (v->getParentView() != this || !v->isVisible() || !v->getMouseEnabled() ||
            !v->hitTest(local, buttons))
            continue;
        if (v->onWheel(local, distance, buttons)) {
            taken = true;
            break;
        }
        if (!v->getTransparency()) break;
    }
    release(held);
    return taken;
}

// Subtracts one corner per level up to the root. For a container at (10,20) in a parentless one at
// (100,50), the point (115,75) becomes (5,5).
CPoint& CViewContainer::frameToLocal(CPoint& point) const {
    point.offset(-size.left, -size.top);
    if (parentView) return parentView->frameToLocal(point);
    return point;
}

CPoint& CViewContainer::localToFrame(CPoint& point) const {
    point.offset(size.left, size.top);
    if (parentView) return parentView->localToFrame(point);
    return point;
}

} // namespace VSTGUI
