// Base of a plug-in's editor as the host sees it.
#pragma once

#include <atomic>

#include "vst2/aeffectx.h"

class AudioEffect;

class AEffEditor {
  public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;

    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parent) {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}

    AudioEffect* getEffect() { return effect; }

  protected:
    AudioEffect* effect;
    // Read by isOpen on any thread (the render thread asks whether the editor is open).
    std::atomic<void*> systemWindow{nullptr};
};
