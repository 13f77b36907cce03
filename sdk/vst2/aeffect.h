// Plug-in record and host callback of the VST-2.4-style interface.
#pragma once

#include <cstdint>

using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

// Defines the binary contract between a host and a plug-in: a record of function pointers and
// counts, plus the numbers both sides use to call each other. The host sends opcodes through the
// record's dispatcher, and the plug-in sends its own through an audioMasterCallback; both calls
// have the same shape. Audio and parameter values go through separate entries of the record.
// Values and layout must match on both sides, so neither can be changed on one side alone.
struct AEffect;

// Host callback: (effect, opcode, index, value, ptr, opt) -> result.
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// Comes to 0x56737450, with the first character in the high byte.
constexpr VstInt32 kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';

// Four-character code, first character in the high byte.
constexpr VstInt32 fourCharCode(const char (&s)[5]) {
    // The step through uint8_t keeps a character above 0x7F from being sign-extended over the
    // higher bytes where char is signed. "abcd" gives 0x61626364.
    return (VstInt32(uint8_t(s[0])) << 24) | (VstInt32(uint8_t(s[1])) << 16) |
           (VstInt32(uint8_t(s[2])) << 8) | VstInt32(uint8_t(s[3]));
}

// Single bits to be combined in AEffect::flags: an editor and replacing output together give 1 +
// 16 = 17.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
};

// Dispatcher opcodes (host to plug-in).
enum AEffectOpcodes : VstInt32 {
    // The numbers are part of the interface, gaps included, so an entry must keep its value when
    // others are added.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
};

// Host callback opcodes (plug-in to host).
enum AudioMasterOpcodes : VstInt32 {
    // These overlap the dispatcher's numbers: 2 is effSetProgram in one direction and
    // audioMasterCurrentId in the other.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterGetTime = 7,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterCanDo = 37,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Text sizes the interface promises to its callers.
enum VstStringLimits {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

// Both sides read the fields by offset, so their order and types are fixed. The size of the
// pointers and VstIntPtr fields depends on the build, so host and plug-in must share the same
// pointer width.
struct AEffect {
    VstInt32 magic = kEffectMagic;
    // The entry pointers start as null and have to be filled in before anyone calls through the
    // record.
    AEffectDispatcherProc dispatcher = nullptr;
    AEffectProcessProc process = nullptr; // legacy accumulating entry
    AEffectSetParameterProc setParameter = nullptr;
    AEffectGetParameterProc getParameter = nullptr;
    VstInt32 numPrograms = 0;
    VstInt32 numParams = 0;
    VstInt32 numInputs = 0;
    VstInt32 numOutputs = 0;
    VstInt32 flags = 0;
    VstIntPtr resvd1 = 0; // reserved for the host: a wrapper keeps its own pointer here
    VstIntPtr resvd2 = 0;
    VstInt32 initialDelay = 0;
    void* object = nullptr; // the AudioEffect behind this record
    void* user = nullptr;
    VstInt32 uniqueID = 0;
    VstInt32 version = 1;
    AEffectProcessProc processReplacing = nullptr;
};
