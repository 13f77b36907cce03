#pragma once
// The base of everything shown in a frame.
//
// A view's size is in its parent's coordinates, and so are the points of the mouse events it
// receives. setValue, setDirty and invalid may be called from any thread: they only store and
// flag, and the frame draws dirty views later on the main thread.
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "gui/cbaseobject.h"
#include "gui/cbuttonstate.h"
#include "gui/cgeometry.h"
#include "gui/ckeycode.h"

namespace VSTGUI {

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;
class VSTGUIEditorInterface;

using CViewAttributeID = uint32_t;
// The attribute holding a view's tooltip text (a zero-terminated string).
inline constexpr CViewAttributeID kCViewTooltipAttribute = 0x63767474; // "cvtt"

class CView : public CBaseObject {
  public:
    explicit CView(const CRect& size);
    // A member-wise copy that is attached nowhere.
    CView(const CView& other);
    ~CView() override;

    // Drawing, in the parent's coordinates; the frame clips to the view.
    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    // Mouse and keys. Points are in the parent's coordinates.
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    // A wheel step of a signed distance; true when taken.
    virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);
    // 1 when the key is taken, -1 when not.
    virtual int32_t onKeyDown(CKeyCode& keyCode);
    virtual int32_t onKeyUp(CKeyCode& keyCode);
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = CButtonState(-1));

    // A copy of the view (views that support copying override this; the default has none).
    virtual CView* newCopy() const { return nullptr; }

    // Dirty views are redrawn by the frame's next redraw pass, which clears the flag.
    virtual void setDirty(bool state = true);
    virtual bool isDirty() const { return dirty.load(std::memory_order_relaxed); }
    virtual void invalid() { setDirty(true); }
    // Main thread: redraws a rectangle (in the parent's coordinates) at the next pass.
    void invalidRect(const CRect& rect);

    const CRect& getViewSize() const { return size; }
    CRect& getViewSize(CRect& rect) const { return rect = size; }
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CCoord getWidth() const { return size.getWidth(); }
    CCoord getHeight() const { return size.getHeight(); }
    const CRect& getMouseableArea() const { return mouseableArea; }
    CRect& getMouseableArea(CRect& rect) const { return rect = mouseableArea; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }

    // Converts a point between frame coordinates and this view's coordinate system (the parent's
    // for a plain view, the children's for a container).
    virtual CPoint& frameToLocal(CPoint& point) const;
    virtual CPoint& localToFrame(CPoint& point) const;

    virtual void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }
    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    void setWantsFocus(bool state) { focusWanted = state; }
    bool wantsFocus() const { return focusWanted; }

    // The background bitmap; the view keeps a reference of its own.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    CViewContainer* getParentView() const { return parentView; }
    virtual CFrame* getFrame() const;
    // The editor of the frame this view is shown in, or null.
    VSTGUIEditorInterface* getEditor() const;
    bool isAttached() const { return parentView != nullptr; }
    // Called by a container when the view is added to it or taken out; a container taken out of
    // its frame passes removed on to its children, which stay its children.
    virtual bool attached(CViewContainer* parent);
    virtual bool removed(CViewContainer* parent);

    // Attributes: byte strings by id.
    bool setAttribute(CViewAttributeID id, uint32_t byteSize, const void* data);
    bool getAttributeSize(CViewAttributeID id, uint32_t& byteSize) const;
    bool getAttribute(CViewAttributeID id, uint32_t byteSize, void* data, uint32_t& outSize) const;
    bool removeAttribute(CViewAttributeID id);
    // The tooltip attribute as text (empty when there is none).
    void setTooltipText(const char* text);
    std::string getTooltipText() const;

  protected:
    CRect size;
    CRect mouseableArea;
    CViewContainer* parentView = nullptr;
    CBitmap* background = nullptr;

  private:
    friend class CViewContainer; // keeps its children linked while it leaves the frame
    std::atomic<bool> dirty{false};
    bool mouseEnabled = true;
    bool transparent = false;
    bool visible = true;
    bool focusWanted = false;
    std::map<CViewAttributeID, std::vector<uint8_t>> attributes;
};

} // namespace VSTGUI
