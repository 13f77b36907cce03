// Events, time information, pins and editor records of the VST-2.4-style interface.
#pragma once

#include <cstddef>

#include "vst2/aeffect.h"

// Lays out the records that host and plug-in exchange by pointer: events, transport time, pin
// descriptions, the editor rectangle and key presses. Events share a common head whose type tells
// how to read the rest, and the time record has flags that tell which fields hold usable values.
// Field order and sizes are part of the interface.
enum VstEventTypes : VstInt32 { kVstMidiType = 1, kVstSysExType = 6 };

// Has the same 32 bytes and the same first four fields as VstMidiEvent, so a receiver checks type
// before casting to the MIDI form.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

struct VstMidiEvent {
    VstInt32 type;        // kVstMidiType
    VstInt32 byteSize;    // 24: the bytes after the first two fields
    VstInt32 deltaFrames; // sample offset in the current buffer
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4]; // status, data 1, data 2, reserved 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent is a 32-byte record");

struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    // Only two entries are declared, so sizeof(VstEvents) is too small for three or more; the
    // sender adds room for the rest.
    VstEvent* events[2]; // numEvents entries; larger blocks are allocated by the sender
};

// The Valid bits vouch for fields of VstTimeInfo, while the transport and automation bits are
// states in themselves.
enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// A reader tests the matching bit in flags first: tempo counts only with kVstTempoValid, since 0
// is also the default.
struct VstTimeInfo {
    double samplePos = 0;
    double sampleRate = 0;
    double nanoSeconds = 0;
    double ppqPos = 0;
    double tempo = 0;
    double barStartPos = 0;
    double cycleStartPos = 0;
    double cycleEndPos = 0;
    VstInt32 timeSigNumerator = 0;
    VstInt32 timeSigDenominator = 0;
    VstInt32 smpteOffset = 0;
    VstInt32 smpteFrameRate = 0;
    VstInt32 samplesToNextClock = 0;
    VstInt32 flags = 0;
};

enum VstPinPropertiesFlags : VstInt32 {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

// Top comes before left, and 16 bits limit a coordinate to 32767.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Values count up from 1, which makes VKEY_SPACE 7; inserting a name would shift all those after
// it.
enum VstVirtualKey : unsigned char {
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
};

struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;     // VstVirtualKey
    unsigned char modifier; // modifier key bits
};
