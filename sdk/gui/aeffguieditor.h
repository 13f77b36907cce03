#pragma once
// The editor base that binds a frame to a plug-in effect.
//
// The effect is held as an opaque pointer: the kit never calls into it. Edit gestures that reach
// the editor (beginEdit and endEdit from a control, through the frame) are passed to handlers that
// the plug-in side installs with setEditHandlers, or to an override of beginEdit and endEdit.
#include <cstdint>
#include <functional>

#include "gui/cframe.h"
#include "gui/ckeycode.h"

namespace VSTGUI {

// The editor's rectangle, laid out like the host's editor rectangle record.
struct EditorRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

class AEffGUIEditor : public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(void* effect);
    ~AEffGUIEditor() override;

    void* getEffect() const { return effect; }
    virtual bool getRect(EditorRect** rect);
    // Stores the parent window; the derived editor builds its frame in it.
    virtual bool open(void* parentWindow);
    virtual void close();
    virtual bool isOpen() const { return systemWindow != nullptr; }
    // Redraws the frame's dirty views.
    virtual void idle();

    virtual bool onKeyDown(CKeyCode& keyCode);
    virtual bool onKeyUp(CKeyCode& keyCode);
    virtual bool onWheel(float distance);
    // Sets the kit-wide knob mode (CKnobMode); every editor reports it.
    virtual bool setKnobMode(int32_t mode);
    int32_t getKnobMode() const override { return knobMode; }
    virtual void draw(EditorRect* rect);
    void doIdleStuff() override;

    virtual void setParameter(int32_t index, float value);
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    void setEditHandlers(std::function<bool(int32_t)> onBegin, std::function<bool(int32_t)> onEnd);

    // Milliseconds of the kit's clock (cclock.h).
    uint32_t getTicks() const;

    CFrame* getFrame() const override { return frame; }

    // The knob mode of the whole kit (circular until an editor sets another).
    static int32_t getDefaultKnobMode() { return knobMode; }

protected:
    void* effect;
    EditorRect rect;
    void* systemWindow = nullptr;

private:
    static int32_t knobMode;
    std::function<bool(int32_t)> beginHandler;
    std::function<bool(int32_t)> endHandler;
};

} // namespace VSTGUI
