// MIDI side of a unit: the MIDI event and system-exclusive entries.
#pragma once

#include "au/AUBase.h"

class AUMIDIBase {
  public:
    explicit AUMIDIBase(AUBase* base) : mAUBaseInstance(base) {}
    virtual ~AUMIDIBase() = default;

    // One short message: splits status and channel for HandleMidiEvent.
    virtual OSStatus MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame);
    // A system-exclusive message; dropped by default.
    virtual OSStatus SysEx(const UInt8* data, UInt32 length);
    virtual OSStatus HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2,
                                     UInt32 startFrame);

    // No MIDI-specific properties: kAudioUnitErr_InvalidProperty.
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     UInt32& outDataSize, Boolean& outWritable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* inData, UInt32 inDataSize);

  protected:
    AUBase* mAUBaseInstance;
};
