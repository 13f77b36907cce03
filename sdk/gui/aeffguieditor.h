#pragma once
// The editor base that binds a frame to a plug-in effect: the plug-in's editor as the host sees
// it (the VST editor interface) and the frame's editor as the kit sees it.
//
// The kit never calls into the effect. Edit gestures that reach the editor (beginEdit and endEdit
// from a control, through the frame) are passed to handlers that the plug-in side installs with
// setEditHandlers, or to an override of beginEdit and endEdit.
#include <cstdint>
#include <functional>

#include "gui/cframe.h"
#include "gui/ckeycode.h"
#include "vst2/aeffeditor.h"

namespace VSTGUI {

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
  public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    // Stores the parent window; the derived editor builds its frame in it.
    bool open(void* parentWindow) override;
    void close() override;
    // Redraws the frame's dirty views.
    void idle() override;

    virtual bool onKeyDown(CKeyCode& keyCode);
    virtual bool onKeyUp(CKeyCode& keyCode);
    virtual bool onWheel(float distance);
    // Sets the kit-wide knob mode (CKnobMode); every editor reports it.
    virtual bool setKnobMode(int32_t mode);
    int32_t getKnobMode() const override { return knobMode; }
    virtual void draw(ERect* rect);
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
    ERect rect{0, 0, 0, 0};

  private:
    static int32_t knobMode;
    std::function<bool(int32_t)> beginHandler;
    std::function<bool(int32_t)> endHandler;
};

} // namespace VSTGUI
