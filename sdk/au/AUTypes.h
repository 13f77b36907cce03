// Records, status codes, scopes, property ids and selectors of the Audio Unit (version 2) interface
// that a host and a unit exchange. Plain C layouts: a host that loads a unit speaks only these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cf/cfarray.h"
#include "cf/cfbase.h"
#include "cf/cfdictionary.h"
#include "cf/cfstring.h"
#include "cf/cfurl.h"

using SInt16 = std::int16_t;
using UInt16 = std::uint16_t;
using SInt32 = std::int32_t;
using UInt32 = std::uint32_t;
using SInt64 = std::int64_t;
using UInt64 = std::uint64_t;
using Float32 = float;
using Float64 = double;
using OSStatus = std::int32_t;
using OSType = std::uint32_t;
using ComponentResult = std::int32_t;

using AudioUnitPropertyID = UInt32;
using AudioUnitScope = UInt32;
using AudioUnitElement = UInt32;
using AudioUnitParameterID = UInt32;
using AudioUnitParameterValue = Float32;
using AudioUnitRenderActionFlags = UInt32;
using AudioFormatID = UInt32;
using AudioFormatFlags = UInt32;

// The host's handle of one unit instance (opaque to the unit).
struct OpaqueAudioComponentInstance;
using AudioComponentInstance = OpaqueAudioComponentInstance*;
using AudioUnit = AudioComponentInstance;

constexpr OSType auFourCharCode(const char (&s)[5]) {
    return (OSType(std::uint8_t(s[0])) << 24) | (OSType(std::uint8_t(s[1])) << 16) |
           (OSType(std::uint8_t(s[2])) << 8) | OSType(std::uint8_t(s[3]));
}

// --- Status codes ---------------------------------------------------------------------------------------
enum : OSStatus {
    noErr = 0,
    paramErr = -50,
    fnfErr = -43,
    memFullErr = -108,
    badComponentInstance = OSStatus(0x80008001),
    badComponentSelector = OSStatus(0x80008002),
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_InvalidFile = -10871,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_PropertyNotInUse = -10850,
    kAudioUnitErr_Initialized = -10849,
};

// --- Scopes ------------------------------------------------------------------------------------------------
enum : AudioUnitScope {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
};

// --- Properties ----------------------------------------------------------------------------------------
enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,
    kAudioUnitProperty_MakeConnection = 1,
    kAudioUnitProperty_SampleRate = 2,
    kAudioUnitProperty_ParameterList = 3,
    kAudioUnitProperty_ParameterInfo = 4,
    kAudioUnitProperty_FastDispatch = 5,
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_ElementCount = 11,
    kAudioUnitProperty_Latency = 12,
    kAudioUnitProperty_SupportedNumChannels = 13,
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_ParameterValueStrings = 16,
    kAudioUnitProperty_TailTime = 20,
    kAudioUnitProperty_BypassEffect = 21,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioUnitProperty_FactoryPresets = 24,
    kAudioUnitProperty_HostCallbacks = 27,
    kAudioUnitProperty_CurrentPreset = 28,
    kAudioUnitProperty_InPlaceProcessing = 29,
    kAudioUnitProperty_CocoaUI = 31,
    kAudioUnitProperty_ParameterStringFromValue = 33,
    kAudioUnitProperty_PresentPreset = 36,
    kAudioUnitProperty_ParameterValueFromString = 38,
    kMusicDeviceProperty_InstrumentCount = 1000,
    // Listener registration for parameter and gesture events (see AUEventListener.h).
    kAUEventListenerProperty_Add = 4100,
    kAUEventListenerProperty_Remove = 4101,
};

// --- Stream formats ------------------------------------------------------------------------------------
enum : AudioFormatID { kAudioFormatLinearPCM = auFourCharCode("lpcm") };
enum : AudioFormatFlags {
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsAlignedHigh = 1u << 4,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
};

struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    AudioFormatID mFormatID;
    AudioFormatFlags mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

// 32-bit float, packed, one buffer per channel.
inline AudioStreamBasicDescription auCanonicalFormat(Float64 sampleRate, UInt32 channels) {
    return {sampleRate,
            kAudioFormatLinearPCM,
            kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved,
            4,
            1,
            4,
            channels,
            32,
            0};
}

struct AUChannelInfo {
    SInt16 inChannels;
    SInt16 outChannels;
};

// --- Buffers and time ------------------------------------------------------------------------------------
struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

// mNumberBuffers entries follow; a list with room for N buffers is an AudioBufferListN<N>.
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

template <UInt32 N> struct AudioBufferListN {
    UInt32 mNumberBuffers = N;
    AudioBuffer mBuffers[N] = {};
    AudioBufferList* list() { return reinterpret_cast<AudioBufferList*>(this); }
};
static_assert(offsetof(AudioBufferListN<2>, mBuffers) == offsetof(AudioBufferList, mBuffers));

struct SMPTETime {
    SInt16 mSubframes;
    SInt16 mSubframeDivisor;
    UInt32 mCounter;
    UInt32 mType; // 0 24, 1 25, 2 30 drop, 3 30, 4 29.97, 5 29.97 drop, ...
    UInt32 mFlags;
    SInt16 mHours;
    SInt16 mMinutes;
    SInt16 mSeconds;
    SInt16 mFrames;
};

enum : UInt32 {
    kAudioTimeStampSampleTimeValid = 1u << 0,
    kAudioTimeStampHostTimeValid = 1u << 1,
    kAudioTimeStampRateScalarValid = 1u << 2,
    kAudioTimeStampWordClockTimeValid = 1u << 3,
    kAudioTimeStampSMPTETimeValid = 1u << 4,
};

struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    SMPTETime mSMPTETime;
    UInt32 mFlags;
    UInt32 mReserved;
};

enum : AudioUnitRenderActionFlags {
    kAudioUnitRenderAction_PreRender = 1u << 2,
    kAudioUnitRenderAction_PostRender = 1u << 3,
    kAudioUnitRenderAction_OutputIsSilence = 1u << 4,
};

// Supplies a unit's input: fills ioData (or points its buffers at the host's own memory).
using AURenderCallback = OSStatus (*)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                      const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber,
                                      UInt32 inNumberFrames, AudioBufferList* ioData);

struct AURenderCallbackStruct {
    AURenderCallback inputProc;
    void* inputProcRefCon;
};

// Input bus inDestInputNumber of the unit is fed by output bus inSourceOutputNumber of inSourceAudioUnit.
struct AudioUnitConnection {
    AudioUnit sourceAudioUnit;
    UInt32 sourceOutputNumber;
    UInt32 destInputNumber;
};

// --- Host callbacks ----------------------------------------------------------------------------------------
using HostCallback_GetBeatAndTempo = OSStatus (*)(void* inHostUserData, Float64* outCurrentBeat,
                                                  Float64* outCurrentTempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* inHostUserData,
                                                         UInt32* outDeltaSampleOffsetToNextBeat,
                                                         Float32* outTimeSig_Numerator,
                                                         UInt32* outTimeSig_Denominator,
                                                         Float64* outCurrentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*)(void* inHostUserData, Boolean* outIsPlaying,
                                                    Boolean* outTransportStateChanged,
                                                    Float64* outCurrentSampleInTimeLine,
                                                    Boolean* outIsCycling, Float64* outCycleStartBeat,
                                                    Float64* outCycleEndBeat);

// Any callback may be null (not supplied).
struct HostCallbackInfo {
    void* hostUserData;
    HostCallback_GetBeatAndTempo beatAndTempoProc;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
    HostCallback_GetTransportState transportStateProc;
};

// --- Parameters
// ----------------------------------------------------------------------------------------------
using AudioUnitParameterUnit = UInt32;
enum : AudioUnitParameterUnit { kAudioUnitParameterUnit_Generic = 0 };

enum : UInt32 {
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4,
    kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsGlobalMeta = 1u << 28,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

struct AudioUnitParameterInfo {
    char name[52];
    CFStringRef unitName;
    UInt32 clumpID;
    CFStringRef cfNameString; // released by the host when the flags carry CFNameRelease
    AudioUnitParameterUnit unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    UInt32 flags;
};

// Property 33: the host fills inParamID and inValue (null: the current value); receives a new string.
struct AudioUnitParameterStringFromValue {
    AudioUnitParameterID inParamID;
    const AudioUnitParameterValue* inValue;
    CFStringRef outString;
};
static_assert(sizeof(AudioUnitParameterStringFromValue) == 24);

// Property 38: the host fills inParamID and inString; receives the value the text stands for.
struct AudioUnitParameterValueFromString {
    AudioUnitParameterID inParamID;
    CFStringRef inString;
    AudioUnitParameterValue outValue;
};
static_assert(sizeof(AudioUnitParameterValueFromString) == 24);

enum AUParameterEventType : UInt32 { kParameterEvent_Immediate = 1, kParameterEvent_Ramped = 2 };

struct AudioUnitParameterEvent {
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnitParameterID parameter;
    AUParameterEventType eventType;
    union {
        struct {
            SInt32 startBufferOffset;
            UInt32 durationInFrames;
            AudioUnitParameterValue startValue;
            AudioUnitParameterValue endValue;
        } ramp;
        struct {
            UInt32 bufferOffset;
            AudioUnitParameterValue value;
        } immediate;
    } eventValues;
};

// --- Presets and views ----------------------------------------------------------------------------------
struct AUPreset {
    SInt32 presetNumber;
    CFStringRef presetName;
};

// Property 31: both references belong to the host.
struct AudioUnitCocoaViewInfo {
    CFURLRef mCocoaAUViewBundleLocation;
    CFStringRef mCocoaAUViewClass[1];
};
static_assert(sizeof(AudioUnitCocoaViewInfo) == 16);

// --- Events and listeners -----------------------------------------------------------------------------
enum AudioUnitEventType : UInt32 {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};

struct AudioUnitParameter {
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

struct AudioUnitProperty {
    AudioUnit mAudioUnit;
    AudioUnitPropertyID mPropertyID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

struct AudioUnitEvent {
    AudioUnitEventType mEventType;
    union {
        AudioUnitParameter mParameter;
        AudioUnitProperty mProperty;
    } mArgument;
};

// inParameterValue is the parameter's value after the event (value changes), else 0.
using AUEventListenerProc = void (*)(void* inUserData, void* inObject, const AudioUnitEvent* inEvent,
                                     UInt64 inEventHostTime, AudioUnitParameterValue inParameterValue);

// Data of kAUEventListenerProperty_Add and _Remove (global scope): the listener then receives every
// parameter event of this unit, on the thread that causes it.
struct AUEventListenerRegistration {
    AUEventListenerProc proc;
    void* userData;
};

using AudioUnitPropertyListenerProc = void (*)(void* inRefCon, AudioUnit inUnit, AudioUnitPropertyID inID,
                                               AudioUnitScope inScope, AudioUnitElement inElement);

// --- Components and selectors ---------------------------------------------------------------------------
struct AudioComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

enum : SInt16 {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4,
    kAudioUnitInitializeSelect = 0x0001,
    kAudioUnitUninitializeSelect = 0x0002,
    kAudioUnitGetPropertyInfoSelect = 0x0003,
    kAudioUnitGetPropertySelect = 0x0004,
    kAudioUnitSetPropertySelect = 0x0005,
    kAudioUnitGetParameterSelect = 0x0006,
    kAudioUnitSetParameterSelect = 0x0007,
    kAudioUnitResetSelect = 0x0009,
    kAudioUnitAddPropertyListenerSelect = 0x000A,
    kAudioUnitRemovePropertyListenerSelect = 0x000B,
    kAudioUnitRenderSelect = 0x000E,
    kAudioUnitScheduleParametersSelect = 0x0011,
    kAudioUnitRemovePropertyListenerWithUserDataSelect = 0x0012,
    kMusicDeviceMIDIEventSelect = 0x0101,
    kMusicDeviceSysExSelect = 0x0102,
};

// The functions a selector looks up; self is the plug-in interface record the factory returned.
using AudioUnitInitializeProc = OSStatus (*)(void* self);
using AudioUnitUninitializeProc = OSStatus (*)(void* self);
// Size and writability of a property.
using AudioUnitGetPropertyInfoProc = OSStatus (*)(void* self, AudioUnitPropertyID prop, AudioUnitScope scope,
                                                  AudioUnitElement elem, UInt32* outDataSize,
                                                  Boolean* outWritable);
// outData null: only *ioDataSize is written. Otherwise *ioDataSize must be at least the property's size
// (else kAudioUnitErr_InvalidPropertyValue) and receives it.
using AudioUnitGetPropertyProc = OSStatus (*)(void* self, AudioUnitPropertyID prop, AudioUnitScope scope,
                                              AudioUnitElement elem, void* outData, UInt32* ioDataSize);
using AudioUnitSetPropertyProc = OSStatus (*)(void* self, AudioUnitPropertyID prop, AudioUnitScope scope,
                                              AudioUnitElement elem, const void* inData, UInt32 inDataSize);
using AudioUnitAddPropertyListenerProc = OSStatus (*)(void* self, AudioUnitPropertyID prop,
                                                      AudioUnitPropertyListenerProc proc, void* userData);
using AudioUnitRemovePropertyListenerProc = OSStatus (*)(void* self, AudioUnitPropertyID prop,
                                                         AudioUnitPropertyListenerProc proc);
using AudioUnitRemovePropertyListenerWithUserDataProc = OSStatus (*)(void* self, AudioUnitPropertyID prop,
                                                                     AudioUnitPropertyListenerProc proc,
                                                                     void* userData);
using AudioUnitGetParameterProc = OSStatus (*)(void* self, AudioUnitParameterID id, AudioUnitScope scope,
                                               AudioUnitElement elem, AudioUnitParameterValue* outValue);
using AudioUnitSetParameterProc = OSStatus (*)(void* self, AudioUnitParameterID id, AudioUnitScope scope,
                                               AudioUnitElement elem, AudioUnitParameterValue value,
                                               UInt32 bufferOffsetInFrames);
using AudioUnitScheduleParametersProc = OSStatus (*)(void* self, const AudioUnitParameterEvent* events,
                                                     UInt32 numEvents);
using AudioUnitResetProc = OSStatus (*)(void* self, AudioUnitScope scope, AudioUnitElement elem);
using AudioUnitRenderProc = OSStatus (*)(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                         UInt32 inNumberFrames, AudioBufferList* ioData);
using MusicDeviceMIDIEventProc = OSStatus (*)(void* self, UInt32 status, UInt32 data1, UInt32 data2,
                                              UInt32 offsetSampleFrame);
using MusicDeviceSysExProc = OSStatus (*)(void* self, const UInt8* data, UInt32 length);

// A looked-up function, to be cast to the type of its selector.
using AudioComponentMethod = void (*)();

struct AudioComponentPlugInInterface {
    // Builds the unit; instance is the host's handle, passed back in listener calls.
    OSStatus (*Open)(void* self, AudioComponentInstance instance);
    // Destroys the unit and frees this record.
    OSStatus (*Close)(void* self);
    // The function for a selector, or null.
    AudioComponentMethod (*Lookup)(SInt16 selector);
    void* reserved;
};

using AudioComponentFactoryFunction =
    AudioComponentPlugInInterface* (*)(const AudioComponentDescription* desc);

// --- Component Manager ----------------------------------------------------------------------------------
// The instance record the Component Manager keeps for a unit: the entry stores its storage here at open.
struct ComponentInstanceRecord {
    void* storage;
};
using ComponentInstance = ComponentInstanceRecord*;

// One call through a component entry: what = the selector, params = its arguments in call order, each
// in a pointer-sized slot (a float argument as its bit pattern in the low 32 bits). Open takes the
// ComponentInstance; every other call passes the storage stored at open as the entry's second argument.
struct ComponentParameters {
    UInt8 flags;
    UInt8 paramSize;
    SInt16 what;
    UInt32 padding;
    std::intptr_t params[8];
};

using ComponentRoutine = ComponentResult (*)(ComponentParameters* params, void* storage);
