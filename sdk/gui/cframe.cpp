// The frame: open and close, routing mouse, wheel and keys, focus, tooltips, drawing the dirty views.
#include "gui/cframe.h"

#include <algorithm>
#include <cmath>

#include "gui/cbitmap.h"
#include "gui/cclock.h"
#include "gui/cframeplatformview.h"

namespace VSTGUI {

namespace {
// Drawn nearly opaque: an alpha of 240 out of 255 lets a trace of the views beneath show through
// the box.
constexpr CColor kTooltipBack{34, 37, 44, 240};
constexpr CColor kTooltipFrame{98, 143, 240, 255};
constexpr CColor kTooltipText{226, 230, 238, 255};
// With up to this many separate regions drawDirtyViews draws each by itself; from the 25th on it
// draws their common bounding box once.
constexpr size_t kMaxRegions = 24;
} // namespace

// The frame always sits at (0, 0), whatever origin it is given: a size of (10, 20, 410, 320)
// becomes (0, 0, 400, 300). Hit tests, clipping and the children's origin in drawDirtyViews rely
// on that.
CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor)
    : CViewContainer(CRect(0, 0, size.getWidth(), size.getHeight())), editor(editor) {
    setDirty(true);
}

CFrame::~CFrame() {
    detachPlatformView();
    removeAll(true);
    delete backBuffer;
}

// Opening again replaces the child view but keeps an existing image. Without a live view behind
// the parent handle the frame still counts as open, and idle() goes on drawing into the image.
bool CFrame::open(void* parent, PlatformType) {
    detachPlatformView();
    platformParent = parent;
    if (!backBuffer)
        backBuffer = new COffscreenContext(static_cast<int32_t>(size.getWidth()),
                                           static_cast<int32_t>(size.getHeight()));
    if (appkit::View* host = appkit::View::fromHandle(parent)) {
        // The pointer kept here owns nothing once the reference from new is released below, so
        // platformViewGone has to clear it if the host destroys the view first.
        platformView =
            new CFramePlatformView(this, appkit::makeRect(0, 0, size.getWidth(), size.getHeight()));
        host->addSubview(platformView);
        platformView->release(); // the host view holds it
    }
    opened = true;
    setDirty(true);
    return true;
}

// Both links are cut before the view is removed, because the removal may destroy it and its
// destructor would otherwise call back into the frame. A second call does nothing.
void CFrame::detachPlatformView() {
    if (CFramePlatformView* view = platformView) {
        platformView = nullptr;
        view->detachFrame();
        view->removeFromSuperview();
    }
}

// The comparison keeps a late call from a former view from clearing the pointer to a newer one.
void CFrame::platformViewGone(CFramePlatformView* view) {
    if (platformView == view) platformView = nullptr;
}

void CFrame::close() {
    detachPlatformView();
    opened = false;
    platformParent = nullptr;
    keyboardHooks.clear();
    focusView = nullptr;
    removeAll(true);
    delete backBuffer;
    backBuffer = nullptr;
    // May release the last reference, so it has to stay the last step. Event handlers that can
    // lead here hold the frame with Held.
    forget();
}

void CFrame::noteMouse(const CPoint& where, bool moved) {
    // A move reported at the known position is no movement, so it neither hides the tooltip nor
    // restarts its delay. The first position ever reported does count as one.
    if (moved && mouseKnown && where == mouseLocation) moved = false;
    mouseLocation = where;
    mouseKnown = true;
    if (moved) {
        lastMouseTime = getTickMilliseconds();
        hideTooltip();
    }
}

namespace {
// Holds an object for the length of a call that may release its last other reference (an event
// inside which the editor closes its frame).
struct Held {
    explicit Held(CBaseObject* object) : object(object) { object->remember(); }
    ~Held() { object->forget(); }
    // A copy would forget the object twice for a single remember.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    CBaseObject* object;
};
} // namespace

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
    Held self(this);
    // A press while the last one is still held (its release was lost) releases that one first, so
    // that whatever it began ends.
    if (getMouseDownView()) {
        // The release works on a copy, since onMouseUp takes the point by reference and could
        // alter the one the new press still needs.
        CPoint p = where;
        CViewContainer::onMouseUp(p, buttons);
    }
    noteMouse(where, true);
    // noteMouse skips this when the press comes where the mouse already rests, so the press hides
    // the tooltip and restarts the delay itself.
    hideTooltip();
    lastMouseTime = getTickMilliseconds();
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
    Held self(this);
    noteMouse(where, true);
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    Held self(this);
    noteMouse(where, true);
    return CViewContainer::onMouseMoved(where, buttons);
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    Held self(this);
    // Turning the wheel updates the position but is not a move: a shown tooltip stays and its
    // delay runs on.
    noteMouse(where, false);
    return CViewContainer::onWheel(where, distance, buttons);
}

int32_t CFrame::onKeyDown(CKeyCode& keyCode) {
    Held self(this);
    // Iterates over a copy, because a hook may register or unregister hooks during its call and so
    // invalidate iterators into the member list.
    auto hooks = keyboardHooks;
    for (IKeyboardHook* hook : hooks) {
        // A hook that an earlier one took away (the editor closing) hears nothing more.
        if (std::find(keyboardHooks.begin(), keyboardHooks.end(), hook) == keyboardHooks.end()) continue;
        if (hook->onKeyDown(keyCode, this) == 1) return 1;
    }
    // Read only after the hooks have run, since one of them may have moved the focus or closed the
    // frame. The view is held too, as its own handler may remove it.
    if (CView* v = focusView) {
        Held view(v);
        return v->onKeyDown(keyCode);
    }
    return -1;
}

// Routed without regard to the press: the release goes to the view that has the focus now, even if
// another one got the key down.
int32_t CFrame::onKeyUp(CKeyCode& keyCode) {
    Held self(this);
    auto hooks = keyboardHooks;
    for (IKeyboardHook* hook : hooks) {
        if (std::find(keyboardHooks.begin(), keyboardHooks.end(), hook) == keyboardHooks.end()) continue;
        if (hook->onKeyUp(keyCode, this) == 1) return 1;
    }
    if (CView* v = focusView) {
        Held view(v);
        return v->onKeyUp(keyCode);
    }
    return -1;
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const {
    if (!mouseKnown) return false;
    where = mouseLocation;
    return true;
}

void CFrame::setCurrentMouseLocation(const CPoint& where) {
    noteMouse(where, true);
}

// Null and repeated hooks are ignored. The frame does not own a hook, so it must be unregistered
// before it is destroyed while the frame is still open.
void CFrame::registerKeyboardHook(IKeyboardHook* hook) {
    if (hook && std::find(keyboardHooks.begin(), keyboardHooks.end(), hook) == keyboardHooks.end())
        keyboardHooks.push_back(hook);
}

void CFrame::unregisterKeyboardHook(IKeyboardHook* hook) {
    keyboardHooks.erase(std::remove(keyboardHooks.begin(), keyboardHooks.end(), hook), keyboardHooks.end());
}

// Takes no reference; onViewRemoved clears the pointer when the view or one of its ancestors
// leaves the tree.
void CFrame::setFocusView(CView* view) {
    focusView = view;
}

void CFrame::beginEdit(int32_t index) {
    if (editor) editor->beginEdit(index);
}

void CFrame::endEdit(int32_t index) {
    if (editor) editor->endEdit(index);
}

void CFrame::enableTooltips(bool state, uint32_t delayTimeInMs) {
    tooltipsEnabled = state;
    tooltipDelay = delayTimeInMs;
    if (!state) hideTooltip();
}

void CFrame::hideTooltip() {
    if (shownTooltip.empty()) return;
    // Must come before the rectangle is reset, or the area under the box would not be redrawn.
    invalidFrameRect(tooltipRect);
    shownTooltip.clear();
    tooltipRect = CRect();
}

// Runs at each idle() and ends in one of three states: the box hidden, left as it is, or replaced
// by one for the text now under the mouse.
void CFrame::updateTooltip() {
    if (!tooltipsEnabled || !mouseKnown || !size.pointInside(mouseLocation)) return hideTooltip();
    if (getTickMilliseconds() - lastMouseTime < tooltipDelay) return;
    std::string text;
    // The nearest text wins: a view without one of its own takes that of its closest ancestor, up
    // to but not including the frame.
    for (CView* v = getViewAt(mouseLocation, true); v && v != this; v = v->getParentView()) {
        text = v->getTooltipText();
        if (!text.empty()) break;
    }
    if (text == shownTooltip) return;
    hideTooltip();
    if (text.empty()) return;
    CCoord w = std::ceil(measureStringWidth(text.c_str(), kNormalFontSmall->getSize(), 0)) + 10;
    CCoord h = kNormalFontSmall->getSize() + 8;
    // In a 400 x 300 frame with the mouse at (390, 290), a 60 x 20 box starts as (392, 310, 452,
    // 330). It is pushed left to end at 400, then lifted to 266..286, 4 pixels above the mouse.
    // Left and top are corrected last, so a box too large for the frame keeps the start of its
    // text visible.
    CRect r(mouseLocation.x + 2, mouseLocation.y + 20, mouseLocation.x + 2 + w, mouseLocation.y + 20 + h);
    if (r.right > size.right) r.offset(size.right - r.right, 0);
    if (r.bottom > size.bottom) r.offset(0, mouseLocation.y - 4 - r.bottom);
    if (r.left < 0) r.offset(-r.left, 0);
    if (r.top < 0) r.offset(0, -r.top);
    shownTooltip = text;
    tooltipRect = r.makeIntegral();
    invalidFrameRect(tooltipRect);
}

void CFrame::invalidFrameRect(const CRect& rect) {
    CRect r = rect;
    r.bound(size);
    if (!r.isEmpty()) pendingRects.push_back(r);
}

void CFrame::onViewRemoved(CView* view) {
    // Walks up from the focus view, so that removing a container also drops the focus of a view
    // nested deep inside it.
    for (CView* v = focusView; v; v = v->getParentView())
        if (v == view) {
            focusView = nullptr;
            break;
        }
}

// The origin is where the parent's top-left corner lies in the frame, and clip is the part of the
// parent that can be seen. With an origin of (50, 40), a view at (10, 10, 30, 30) yields (60, 50,
// 80, 70). A hidden view is skipped together with its children and keeps its flags.
void CFrame::collectDirty(CView* view, const CPoint& origin, const CRect& clip, std::vector<CRect>& out) {
    if (!view->isVisible()) return;
    CRect r = view->getViewSize();
    r.offset(origin);
    r.bound(clip);
    if (view->isDirty()) {
        view->setDirty(false);
        if (!r.isEmpty()) out.push_back(r);
    }
    // Children are visited even when the container was dirty itself, so that their flags are
    // cleared in the same pass.
    if (auto* c = dynamic_cast<CViewContainer*>(view)) {
        CPoint inner = origin + view->getViewSize().getTopLeft();
        for (int32_t i = 0; i < c->getNbViews(); ++i)
            collectDirty(c->getView(i), inner, r, out);
    }
}

void CFrame::drawRegion(CDrawContext* context, const CRect& region) {
    context->saveGlobalState();
    context->setOffset(CPoint(0, 0));
    CViewContainer::drawRect(context, region);
    // The tooltip comes last so that it lies over all views, and its clip stays within the region,
    // leaving pixels outside untouched.
    if (!shownTooltip.empty() && tooltipRect.rectOverlap(region)) {
        CRect clip = region;
        context->setClipRect(clip.bound(tooltipRect));
        context->setFillColor(kTooltipBack);
        context->setFrameColor(kTooltipFrame);
        context->setLineWidth(1);
        context->drawRect(tooltipRect, kDrawFilledAndStroked);
        context->setFont(kNormalFontSmall);
        context->setFontColor(kTooltipText);
        context->drawString(shownTooltip.c_str(), CRect(tooltipRect).inset(5, 0), kLeftText);
    }
    context->restoreGlobalState();
}

int32_t CFrame::drawDirtyViews(CDrawContext* context) {
    std::vector<CRect> regions;
    // The swap empties the member list, so rectangles reported while drawing wait for the next
    // pass.
    regions.swap(pendingRects);
    if (isDirty()) {
        setDirty(false);
        regions.clear();
        regions.push_back(size);
        // Clear the children's flags too: the whole frame is drawn.
        for (int32_t i = 0; i < getNbViews(); ++i) {
            std::vector<CRect> ignored;
            collectDirty(getView(i), CPoint(0, 0), size, ignored);
        }
    } else {
        for (int32_t i = 0; i < getNbViews(); ++i)
            collectDirty(getView(i), CPoint(0, 0), size, regions);
    }
    if (regions.empty() || !context) return 0;
    // Join overlapping regions, and everything once there are too many to draw one by one.
    std::vector<CRect> merged;
    for (const CRect& r : regions) {
        // Rounded outward to cover partly touched pixels: 10.4 to 20.2 becomes 10 to 21.
        CRect m(std::floor(r.left), std::floor(r.top), std::ceil(r.right), std::ceil(r.bottom));
        bool joined = true;
        // A join enlarges the region, which may then meet one it missed before, so the search
        // starts over. With 0..10 and 20..30 already listed, 5..25 first grows to 0..25 and then
        // to 0..30. The erase also ends the use of the iterator, hence the break.
        while (joined) {
            joined = false;
            for (auto it = merged.begin(); it != merged.end(); ++it)
                if (it->rectOverlap(m)) {
                    m.unite(*it);
                    merged.erase(it);
                    joined = true;
                    break;
                }
        }
        merged.push_back(m);
    }
    if (merged.size() > kMaxRegions) {
        // Starts empty, which unite counts as nothing, so the box does not stretch to the origin.
        CRect all;
        for (const CRect& r : merged)
            all.unite(r);
        merged.assign(1, all);
    }
    for (const CRect& r : merged)
        drawRegion(context, r);
    return static_cast<int32_t>(merged.size());
}

void CFrame::drawAll(CDrawContext* context) {
    if (context) drawRegion(context, size);
}

void CFrame::idle() {
    // Comes first, so that a tooltip that appears or vanishes is drawn in this same pass.
    updateTooltip();
    if (opened && backBuffer) drawDirtyViews(backBuffer);
}

bool CFrame::writePNG(const std::string& path) {
    if (!opened || !backBuffer) return false;
    drawDirtyViews(backBuffer);
    return backBuffer->writePNG(path);
}

} // namespace VSTGUI
