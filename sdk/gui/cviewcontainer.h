#pragma once
// A view holding other views. Children are kept in z-order (the last added is on top) and their
// sizes are in the container's own coordinates (its top-left corner is their origin).
//
// addView takes over the caller's reference; removeView and removeAll release it unless told not
// to; a container releases its children when it is destroyed.
#include <vector>

#include "gui/ccolor.h"
#include "gui/cview.h"

namespace VSTGUI {

// Options of a view search: deep goes on inside child containers, mouseEnabled skips views that
// take no mouse events.
struct GetViewOptions {
    bool deepSearch = false;
    bool mouseEnabledOnly = false;
    GetViewOptions& deep(bool state = true) {
        deepSearch = state;
        return *this;
    }
    GetViewOptions& mouseEnabled(bool state = true) {
        mouseEnabledOnly = state;
        return *this;
    }
};

class CViewContainer : public CView {
  public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;

    virtual bool addView(CView* view);
    // Adds below another child (on top when before is not a child).
    virtual bool addView(CView* view, CView* before);
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view, bool deep = false) const;
    int32_t getNbViews() const { return static_cast<int32_t>(children.size()); }
    CView* getView(int32_t index) const;
    bool changeViewZOrder(CView* view, int32_t newIndex);
    // The topmost child under a point given in this container's parent coordinates. With deep, the
    // search goes on inside child containers; a container with no child under the point is itself
    // the answer.
    virtual CView* getViewAt(const CPoint& where, bool deep = false, bool mustbeMouseEnabled = false) const;
    CView* getViewAt(const CPoint& where, const GetViewOptions& options) const {
        return getViewAt(where, options.deepSearch, options.mouseEnabledOnly);
    }

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }
    void setBackgroundOffset(const CPoint& offset) { backgroundOffset = offset; }
    const CPoint& getBackgroundOffset() const { return backgroundOffset; }
    // Accepted for compatibility; drawing always goes straight to the frame's image.
    void useOffscreen(bool state) { offscreenRequested = state; }
    bool isOffscreenRequested() const { return offscreenRequested; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Draws the background bitmap (or colour) under a part of the container (parent coordinates).
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& updateRect);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    // Leaving its parent, the container tells each child first, while the frame is still reachable
    // through it; the children stay in it.
    bool removed(CViewContainer* parent) override;

    CPoint& frameToLocal(CPoint& point) const override;
    CPoint& localToFrame(CPoint& point) const override;

    // The child that took the last press and receives its moves and release, or null.
    CView* getMouseDownView() const { return mouseDownView; }

  protected:
    // The children, each held for the duration of a call that may change the list.
    std::vector<CView*> heldChildren() const;
    static void release(std::vector<CView*>& views);
    void forgetChild(CView* view, bool withForget);

    std::vector<CView*> children;
    CColor backgroundColor = kTransparentCColor;
    CPoint backgroundOffset;
    CView* mouseDownView = nullptr;
    bool offscreenRequested = false;
};

} // namespace VSTGUI
