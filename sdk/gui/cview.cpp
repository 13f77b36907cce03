// Views: drawing and event defaults, dirty marks, coordinates, attaching, attributes and the tooltip.
#include "gui/cview.h"

#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"
#include "gui/cframe.h"
#include "gui/cviewcontainer.h"

namespace VSTGUI {

// Supplies the default behaviour of a view: it draws its background, declines mouse, wheel and key
// events, and keeps its size, dirty flag and attributes. A view's place in the tree is the
// parentView link, which attached sets and removed clears. Coordinate conversion, getFrame and
// getEditor climb that link, so without a parent the versions here return the point unchanged and
// no frame or editor. The background bitmap is reference-counted, and a view holds one reference
// of its own.
CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

// The bitmap is shared with the source, so the copy takes a reference that its own destructor
// gives back. The atomic flag cannot be copied, hence the read through isDirty().
CView::CView(const CView& o)
    : CBaseObject(o), size(o.size), mouseableArea(o.mouseableArea), background(o.background),
      dirty(o.isDirty()), mouseEnabled(o.mouseEnabled), transparent(o.transparent), visible(o.visible),
      focusWanted(o.focusWanted), attributes(o.attributes) {
    if (background) background->remember();
}

CView::~CView() {
    if (background) background->forget();
}

void CView::draw(CDrawContext* context) {
    if (background) background->draw(context, size);
}

// The update rectangle is ignored and the whole view drawn; the caller's clip limits what shows.
void CView::drawRect(CDrawContext* context, const CRect&) {
    draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
bool CView::onWheel(const CPoint&, const float&, const CButtonState&) {
    return false;
}
int32_t CView::onKeyDown(CKeyCode&) {
    return -1;
}
int32_t CView::onKeyUp(CKeyCode&) {
    return -1;
}

// Tests the mouseable area, which equals the size until setMouseableArea narrows or widens it.
bool CView::hitTest(const CPoint& where, const CButtonState&) {
    return mouseableArea.pointInside(where);
}

void CView::setDirty(bool state) {
    dirty.store(state, std::memory_order_relaxed);
}

void CView::invalidRect(const CRect& rect) {
    CFrame* frame = getFrame();
    if (!frame) return;
    CRect r = rect;
    CPoint origin(0, 0);
    // The parent turns its children's origin into frame coordinates. If it maps (0,0) to (100,50),
    // the rectangle 10,10,20,20 reaches the frame as 110,60,120,70.
    if (parentView) parentView->localToFrame(origin);
    r.offset(origin);
    frame->invalidFrameRect(r);
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // The old area must be reported before size is overwritten; the new one is covered by the
    // dirty flag.
    if (invalidate) invalidRect(size);
    size = rect;
    // A custom mouseable area is lost here and has to be set again after each resize.
    mouseableArea = rect;
    if (invalidate) setDirty(true);
}

CPoint& CView::frameToLocal(CPoint& point) const {
    if (parentView) return parentView->frameToLocal(point);
    return point;
}

CPoint& CView::localToFrame(CPoint& point) const {
    if (parentView) return parentView->localToFrame(point);
    return point;
}

void CView::setVisible(bool state) {
    if (visible == state) return;
    visible = state;
    // The parent is marked because a hidden view is skipped in drawing, and what lies beneath it
    // must be repainted.
    if (parentView) parentView->setDirty(true);
}

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap == background) return;
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty(true);
}

CFrame* CView::getFrame() const {
    return parentView ? parentView->getFrame() : nullptr;
}

VSTGUIEditorInterface* CView::getEditor() const {
    CFrame* frame = getFrame();
    return frame ? frame->getEditor() : nullptr;
}

bool CView::attached(CViewContainer* parent) {
    parentView = parent;
    setDirty(true);
    return true;
}

bool CView::removed(CViewContainer*) {
    parentView = nullptr;
    return true;
}

bool CView::setAttribute(CViewAttributeID id, uint32_t byteSize, const void* data) {
    // Null data with size 0 is accepted and stores an empty attribute, which still counts as
    // present.
    if (!data && byteSize) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    attributes[id] = std::vector<uint8_t>(bytes, bytes + byteSize);
    return true;
}

bool CView::getAttributeSize(CViewAttributeID id, uint32_t& byteSize) const {
    auto it = attributes.find(id);
    if (it == attributes.end()) return false;
    byteSize = static_cast<uint32_t>(it->second.size());
    return true;
}

bool CView::getAttribute(CViewAttributeID id, uint32_t byteSize, void* data, uint32_t& outSize) const {
    auto it = attributes.find(id);
    // A buffer that is too small gets nothing, not a truncated copy, and outSize stays untouched.
    if (it == attributes.end() || byteSize < it->second.size()) return false;
    outSize = static_cast<uint32_t>(it->second.size());
    if (outSize) std::memcpy(data, it->second.data(), outSize);
    return true;
}

bool CView::removeAttribute(CViewAttributeID id) {
    return attributes.erase(id) > 0;
}

void CView::setTooltipText(const char* text) {
    if (!text) {
        removeAttribute(kCViewTooltipAttribute);
        return;
    }
    // The terminator is stored too, so "Gain" takes 5 bytes.
    setAttribute(kCViewTooltipAttribute, static_cast<uint32_t>(std::strlen(text) + 1), text);
}

std::string CView::getTooltipText() const {
    auto it = attributes.find(kCViewTooltipAttribute);
    if (it == attributes.end() || it->second.empty()) return {};
    const auto& b = it->second;
    size_t n = 0;
    // The scan also stops at the end of the bytes, since setAttribute can store this id without a
    // terminator.
    while (n < b.size() && b[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(b.data()), n);
}

} // namespace VSTGUI
