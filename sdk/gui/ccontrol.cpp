// Controls: the value within its limits, normalised values, the dirty rule and nested edit gestures.
#include "gui/ccontrol.h"

#include <algorithm>
#include <cmath>

#include "gui/cbitmap.h"
#include "gui/cframe.h"

namespace VSTGUI {

CControl::CControl(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* bitmap)
    : CView(size), listener(listener), tag(tag) {
    if (bitmap) setBackground(bitmap);
}

// The copy takes the value and the last drawn value but no open gesture: its edit count starts at
// 0 and it holds no frame.
CControl::CControl(const CControl& o)
    : CView(o), listener(o.listener), tag(o.tag), vmin(o.vmin), vmax(o.vmax), defaultValue(o.defaultValue),
      wheelInc(o.wheelInc), value(o.getValue()), drawnValue(o.drawnValue.load(std::memory_order_relaxed)) {}

CControl::~CControl() {
    // Destroyed inside a gesture: the frame that heard the begin hears the end.
    if (CFrame* frame = editFrame) {
        editFrame = nullptr;
        frame->endEdit(editTag);
        frame->forget();
    }
}

void CControl::setValue(float v) {
    // The limits may be set in reverse order; std::clamp needs the lower one first.
    float lo = std::min(vmin, vmax), hi = std::max(vmin, vmax);
    // NaN would pass through the clamp and then never compare equal, leaving the control dirty for
    // good.
    if (std::isnan(v)) v = lo;
    value.store(std::clamp(v, lo, hi), std::memory_order_relaxed);
}

void CControl::setValueNormalized(float normalized) {
    if (std::isnan(normalized)) normalized = 0;
    // With limits -12 and 12, 0.75 gives -12 + 0.75 * 24 = 6.
    setValue(vmin + std::clamp(normalized, 0.f, 1.f) * getRange());
}

float CControl::getValueNormalized() const {
    float range = getRange();
    // Equal limits would divide by zero.
    if (range == 0) return 0;
    return (getValue() - vmin) / range;
}

void CControl::bounceValue() {
    setValue(getValue());
}

void CControl::setTag(int32_t newTag) {
    if (listener) listener->controlTagWillChange(this);
    tag = newTag;
    if (listener) listener->controlTagDidChange(this);
}

void CControl::valueChanged() {
    if (listener) listener->valueChanged(this);
}

void CControl::beginEdit() {
    if (++editing != 1) return;
    if (listener) listener->controlBeginEdit(this);
    if (CFrame* frame = getFrame()) {
        // The reference keeps the frame alive until the matching end, and the tag is saved because
        // setTag may change it meanwhile.
        frame->remember();
        editFrame = frame;
        editTag = tag;
        frame->beginEdit(tag);
    }
}

void CControl::endEdit() {
    if (editing <= 0) return;
    if (--editing != 0) return;
    if (CFrame* frame = editFrame) {
        // Cleared before the call, so that nothing run from it can end the same gesture twice.
        editFrame = nullptr;
        frame->endEdit(editTag);
        frame->forget();
    }
    if (listener) listener->controlEndEdit(this);
}

bool CControl::removed(CViewContainer* parent) {
    if (editing > 0) {
        // Folds nested begins into one, so that a single endEdit closes the gesture.
        editing = 1;
        endEdit();
    }
    return CView::removed(parent);
}

bool CControl::isDirty() const {
    return CView::isDirty() || getValue() != drawnValue.load(std::memory_order_relaxed);
}

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // Records what is now on screen; a later setValue with another number makes the control dirty
    // without a call to setDirty.
    if (!state) drawnValue.store(getValue(), std::memory_order_relaxed);
}

} // namespace VSTGUI
