#pragma once
// Controls: views with a value, a tag and a listener.
//
// The value is limited to min..max. setValue may be called from any thread; a control whose value
// differs from the one last drawn counts as dirty, so the frame's next pass redraws it.
// beginEdit and endEdit nest: only the outermost pair reaches the frame and the listener, and an
// end without a begin is ignored. The end goes to the frame that heard the begin, with the begin's
// tag, exactly once, wherever the control is by then.
#include <atomic>

#include "gui/cview.h"

namespace VSTGUI {

class CControl;

class IControlListener {
  public:
    virtual ~IControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // A press with modifier keys offered first to the listener; non-zero consumes it.
    virtual int32_t controlModifierClicked(CControl* control, CButtonState buttons) {
        (void)control;
        (void)buttons;
        return 0;
    }
    virtual void controlBeginEdit(CControl* control) { (void)control; }
    virtual void controlEndEdit(CControl* control) { (void)control; }
    virtual void controlTagWillChange(CControl* control) { (void)control; }
    virtual void controlTagDidChange(CControl* control) { (void)control; }
};

class CControl : public CView {
  public:
    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = 0,
             CBitmap* background = nullptr);
    CControl(const CControl& other);
    ~CControl() override;

    virtual void setValue(float value);
    float getValue() const { return value.load(std::memory_order_relaxed); }
    virtual void setValueNormalized(float normalized);
    float getValueNormalized() const;
    virtual void setMin(float v) { vmin = v; }
    float getMin() const { return vmin; }
    virtual void setMax(float v) { vmax = v; }
    float getMax() const { return vmax; }
    float getRange() const { return vmax - vmin; }
    virtual void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    // Brings the value back into min..max.
    virtual void bounceValue();
    // The value change of one wheel step.
    virtual void setWheelInc(float v) { wheelInc = v; }
    float getWheelInc() const { return wheelInc; }

    virtual void setTag(int32_t newTag);
    int32_t getTag() const { return tag; }
    virtual void setListener(IControlListener* l) { listener = l; }
    IControlListener* getListener() const { return listener; }

    // Tells the listener the value changed.
    virtual void valueChanged();
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    bool isDirty() const override;
    void setDirty(bool state = true) override;
    // A control taken out of its frame during a gesture (itself or with a container) never sees
    // the release: the open gesture ends here, so that every begin reaches the frame with its end.
    bool removed(CViewContainer* parent) override;

  protected:
    IControlListener* listener;
    int32_t tag;
    float vmin = 0.f;
    float vmax = 1.f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;
    int32_t editing = 0;

  private:
    // The frame that heard the open gesture's begin (held until its end), and the begin's tag.
    CFrame* editFrame = nullptr;
    int32_t editTag = 0;
    std::atomic<float> value{0.f};
    std::atomic<float> drawnValue{0.f};
};

} // namespace VSTGUI
