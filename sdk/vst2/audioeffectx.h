// Extended plug-in base: events, pins, names, time information and capabilities.
#pragma once

#include "vst2/audioeffect.h"

class AudioEffectX : public AudioEffect {
  public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
        (void)category;
        (void)index;
        (void)text;
        return false;
    }
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties) {
        (void)index;
        (void)properties;
        return false;
    }
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties) {
        (void)index;
        (void)properties;
        return false;
    }
    virtual VstInt32 processEvents(VstEvents* events) {
        (void)events;
        return 0;
    }
    virtual bool getEffectName(char* name) {
        (void)name;
        return false;
    }
    virtual bool getVendorString(char* text) {
        (void)text;
        return false;
    }
    virtual bool getProductString(char* text) {
        (void)text;
        return false;
    }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) {
        (void)lArg;
        (void)lArg2;
        (void)ptrArg;
        (void)floatArg;
        return 0;
    }
    virtual VstInt32 canDo(char* text) {
        (void)text;
        return 0;
    }

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    // The host's time information for this block, with the fields of `filter` requested; null if none.
    VstTimeInfo* getTimeInfo(VstInt32 filter) {
        return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
    }
    // Asks the host to read the program and parameters again (after a program change of our own).
    bool updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
    bool getHostVendorString(char* text) { return callHost(audioMasterGetVendorString, 0, 0, text) != 0; }
    bool getHostProductString(char* text) { return callHost(audioMasterGetProductString, 0, 0, text) != 0; }
};
