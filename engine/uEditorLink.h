// The engine's view of its editor: the few calls and flags the engine uses, so that the engine
// builds without the editor. The editor (editor/uEditor.h) implements it; the plug-in's entry
// (createEffectInstance, with the editor) hands the engine the factory that builds it.
//
// Threads: setParameter, setVU, updateXYDisplay, resume and isOpen may come from the render thread;
// the editor only sets control values and raises flags there. The rest run on the main thread.
#pragma once

#include <cstdint>

#include "engine/uRelaxed.h"

class APlugin;

class TEditorLink {
  public:
    virtual ~TEditorLink() = default;

    // A window is shown (AEffEditor::isOpen).
    virtual bool isOpen() = 0;
    // The editor still holds a frame (open, or closed half way).
    virtual bool hasFrame() = 0;
    virtual void close() = 0;
    // Full refresh of every control from the engine.
    virtual void resume() = 0;
    // The engine's echo of a parameter change.
    virtual void setParameter(int32_t tag, float value) = 0;
    // Meter levels: input L/R, output L/R, follower L/R.
    virtual void setVU(float inL, float inR, float outL, float outR, float followerL, float followerR) = 0;
    // The XY and 3-D displays follow the engine's positions.
    virtual void updateXYDisplay() = 0;
    // The control being edited (beginEdit/endEdit); below 0 clears it.
    virtual void setEditTag(int tag) = 0;
    // The host's wheel, passed on to the control under the mouse.
    virtual bool onWheel(float distance) = 0;

    // Raised by the engine, taken by the editor's idle tick.
    TFlag keyboardDirty;
    TFlag programChanged;
};

// Builds the editor object of an engine and places it in the engine's editor field
// (AudioEffect::setEditor); the engine owns it from then on.
using TEditorFactory = TEditorLink* (*)(APlugin* plugin);
