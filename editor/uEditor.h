// The engine's editor object: created with the engine, opened into a host view.
#pragma once

#include "engine/uRelaxed.h"
#include "vst2/aeffeditor.h"

class APlugin;

class uEditor : public AEffEditor {
  public:
    explicit uEditor(APlugin* plugin);
    ~uEditor() override = default;

    bool getRect(ERect** rect) override;
    bool open(void* parent) override;
    void close() override;
    void idle() override {}

    // Calls from the engine; they may come from any thread and only store values and mark state dirty.
    void setParameter(int tag, float value);
    void setVU(float inL, float inR, float outL, float outR, float follower1, float follower2);
    void updateXYDisplay();
    void resume();
    void setEditTag(int tag) { editTag = tag; }
    int getEditTag() const { return editTag; }
    // Mouse wheel from the host; returns 1 when handled.
    int onWheel(float distance);

    // One-byte flags set by the engine or the editor's handlers, cleared by the idle tick.
    TFlag programChanged;
    TFlag vocScreenDirty;
    TFlag midPageDirty;
    TFlag bandDisplayDirty;
    TFlag keyboardDirty;

    // Latest meter levels (main input L/R, output L/R, then the follower twice).
    TRelaxed<float> vuLevels[6];

  protected:
    APlugin* plugin;
    TRelaxed<int> editTag{-1};
    ERect rect{0, 0, 723, 1132};
};
