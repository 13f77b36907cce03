// A unit's MIDI entries: a channel message split into status, channel and data; no MIDI properties.
#include "au/AUMIDIBase.h"

OSStatus AUMIDIBase::MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) {
    // 0x93 becomes status 0x90 and channel 3. System messages are split the same way, so 0xF8
    // arrives as status 0xF0 with channel 8.
    return HandleMidiEvent(UInt8(status & 0xF0), UInt8(status & 0x0F), UInt8(data1), UInt8(data2),
                           offsetSampleFrame);
}

OSStatus AUMIDIBase::SysEx(const UInt8*, UInt32) {
    return noErr;
}

OSStatus AUMIDIBase::HandleMidiEvent(UInt8, UInt8, UInt8, UInt8, UInt32) {
    return noErr;
}

OSStatus AUMIDIBase::GetPropertyInfo(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32&,
                                     Boolean&) {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUMIDIBase::GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*) {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUMIDIBase::SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32) {
    return kAudioUnitErr_InvalidProperty;
}
