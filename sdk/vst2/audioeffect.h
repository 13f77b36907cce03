// Plug-in base class: owns the AEffect record and routes the dispatcher to virtual operations.
#pragma once

#include "vst2/aeffectx.h"
#include "vst2/aeffeditor.h"

// Holds the record a host sees and the state that goes with it: rate, block size, current program
// and editor. A subclass must supply processReplacing; the other operations have defaults, so it
// overrides just what it supports. Host requests arrive through the record's callbacks, which find
// the object with fromAeffect, and requests to the host leave through callHost. The set-up methods
// write straight into the record, so their changes show in it at once.
class AudioEffect {
  public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    virtual void suspend() {}
    virtual void resume() {}
    // An override that neither calls this nor sets sampleRate leaves getSampleRate at its old
    // value, 44100 at the start. The same holds for setBlockSize and its 1024.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames) = 0;
    virtual void setParameter(VstInt32 index, float value) {
        (void)index;
        (void)value;
    }
    virtual float getParameter(VstInt32 index) {
        (void)index;
        return 0;
    }
    // Stores any number: the range check is in the dispatcher, so a direct caller must keep to 0
    // up to numPrograms - 1.
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* name) { (void)name; }
    // Ends the text at its first character, so the host reads an empty name, not what the buffer
    // held before.
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(VstInt32 index, char* label) {
        (void)index;
        *label = 0;
    }
    virtual void getParameterDisplay(VstInt32 index, char* text) {
        (void)index;
        *text = 0;
    }
    virtual void getParameterName(VstInt32 index, char* text) {
        (void)index;
        *text = 0;
    }
    virtual VstInt32 getChunk(void** data, bool isPreset) {
        (void)data;
        (void)isPreset;
        return 0;
    }
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) {
        (void)data;
        (void)byteSize;
        (void)isPreset;
        return 0;
    }
    // Legacy accumulating entry.
    virtual void __processDeprecated(float** inputs, float** outputs, VstInt32 frames) {
        (void)inputs;
        (void)outputs;
        (void)frames;
    }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    virtual void open() {}
    virtual void close() {}
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual VstInt32 getProgram() { return curProgram; }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // Host requests through the callback.
    virtual void setParameterAutomated(VstInt32 index, float value);
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);

    // Record set-up.
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void setEditor(AEffEditor* e);

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() { return editor; }
    audioMasterCallback getAudioMaster() const { return audioMaster; }

    // Null both for a null record and for one whose object is not set, so callers need to test
    // just the result.
    static AudioEffect* fromAeffect(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

  protected:
    // Touches just the bits in flag: with flags at 5, clearing 4 leaves 1 and setting 2 gives 7.
    void setFlag(VstInt32 flag, bool state) {
        if (state)
            cEffect.flags |= flag;
        else
            cEffect.flags &= ~flag;
    }
    // With no callback the result is 0, so beginEdit and endEdit report false just as when the
    // host answers 0.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0) {
        return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
    }

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr; // owned; deleted by the destructor
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    // Held by value, so the address from getAeffect is good only as long as this object lives.
    AEffect cEffect;
};

// Implemented by the plug-in: builds its one effect object for the given host callback.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
