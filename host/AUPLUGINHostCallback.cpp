// The engine's requests to its host, answered from the wrapper's state and the Audio Unit host.
#include <cmath>
#include <cstring>
#include <mutex>

#include "au/AUEventListener.h"
#include "cf/cfbundle.h"
#include "engine/uPlugin.h"
#include "host/AUPLUGIN.h"

namespace {

// VST frame-rate code for the Audio Unit SMPTE types 0..5.
constexpr VstInt32 alSMPTETbl[6] = {0, 1, 5, 3, 2, 4};

// One row of the capability table: 1 for yes, 0 for no. An answer of -1 marks the closing row, so
// no real entry may use it.
struct CanDo {
    const char* name;
    VstInt32 answer;
};
// The "<end>" row must stay last: canDo finds the end by its answer of -1, not by the array's
// size. A row answering 0 gives the same result as a name that is not listed.
constexpr CanDo asCanDoTbl[] = {
    {"sendVstEvents", 1},
    {"sendVstMidiEvent", 1},
    {"sendVstTimeInfo", 1},
    {"receiveVstEvents", 0},
    {"receiveVstMidiEvent", 0},
    {"receiveVstTimeInfo", 0},
    {"reportConnectionChanges", 0},
    {"acceptIOChanges", 0},
    {"sizeWindow", 0},
    {"asyncProcessing", 0},
    {"offline", 0},
    {"supplyIdle", 1},
    {"supportShell", 0},
    {"<end>", -1},
};

// Both identifiers are compared as prefixes, so a longer identifier that begins with one of them
// matches as well.
constexpr char kKoreBundleIdentifier[] = "com.native-instruments.Kore";
constexpr char kMaschineBundleIdentifier[] = "com.native-instruments.Maschine";

// The host application's bundle identifier, and the file-system record answered to opcode 41.
char gHostBundleIdentifier[256];
// Guards gHostBundleIdentifier, which the instances in one process share and productString clears
// and refills.
std::mutex gHostBundleMutex;
unsigned char gFileSystemRecord[80];

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Writes the host's product name into text, which needs room for 14 bytes: the longest answer has
// 13 characters and a zero. "Default" goes in first and stays unless the main bundle's identifier
// matches a known prefix.
VstIntPtr productString(char* text) {
    if (text == nullptr) return 0;
    std::strcpy(text, "Default");
    const std::lock_guard lock(gHostBundleMutex);
    std::memset(gHostBundleIdentifier, 0, sizeof gHostBundleIdentifier);
    const char* id =
        CFStringGetCStringPtr(CFBundleGetIdentifier(CFBundleGetMainBundle()), kCFStringEncodingUTF8);
    // strncpy adds no zero when the identifier has 254 characters or more. The buffer was cleared
    // just before, so its last two bytes stay zero and end the string. With a null identifier it
    // stays empty and matches neither prefix.
    if (id != nullptr) std::strncpy(gHostBundleIdentifier, id, 254);
    if (startsWith(gHostBundleIdentifier, kKoreBundleIdentifier))
        std::strcpy(text, "Kore");
    else if (startsWith(gHostBundleIdentifier, kMaschineBundleIdentifier))
        std::strcpy(text, "Maschine Host");
    return 1;
}

// The comparison is exact and case-sensitive; a null or unknown name gets 0.
VstIntPtr canDo(const char* text) {
    if (text == nullptr) return 0;
    for (const CanDo* row = asCanDoTbl; row->answer != -1; ++row)
        if (std::strcmp(row->name, text) == 0) return row->answer;
    return 0;
}

} // namespace

VstIntPtr AUPLUGINAudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                      void* ptr, float opt) {
    // The wrapper's address travels in the effect's resvd1 field. With no effect, or a zero in
    // that field, the wrapper is null and the cases below fall back on fixed answers or do
    // nothing.
    AUPLUGIN* wrapper = effect != nullptr ? reinterpret_cast<AUPLUGIN*>(effect->resvd1) : nullptr;
    switch (opcode) {
    case audioMasterAutomate:
        // The index is checked while still signed, before the cast to an unsigned parameter ID.
        // The value is stored before the event goes out, so that a listener reading the parameter
        // in response can find the new one.
        if (wrapper != nullptr && wrapper->isValidIndex(index)) {
            wrapper->storeEngineValue(AudioUnitParameterID(index), opt);
            wrapper->notifyParameterEvent(kAudioUnitEvent_ParameterValueChange, index);
        }
        return 1;
    case audioMasterVersion:
        return 0x10000;
    case audioMasterCurrentId:
        return fourCharCode("Mrvx");
    case audioMasterPinConnected:
        // The answer is inverted: 0 means connected, 1 not connected. A value of 0 asks about an
        // input, any other about an output. Inputs 0 to 3 count as connected because the render
        // path fills all four, with silence if need be; with two outputs, output 1 gives 0 and
        // output 2 gives 1.
        if (wrapper == nullptr) return 1;
        if (value == 0) return index >= 0 && index <= 3 ? 0 : 1;
        return index >= 0 && index < wrapper->numOutputs.load() ? 0 : 1;
    case audioMasterGetTime:
        return wrapper != nullptr ? wrapper->getTimeInfo() : 0;
    case audioMasterGetSampleRate:
        // The cast drops any fraction of the rate; 44100 stands in while there is no wrapper.
        return wrapper != nullptr ? VstIntPtr(wrapper->sampleRate.load()) : 44100;
    case audioMasterGetBlockSize:
        // Render cuts longer slices into pieces of at most this many frames, so the engine is not
        // handed a larger block than it is told here.
        return wrapper != nullptr ? VstIntPtr(wrapper->GetMaxFramesPerSlice()) : 1024;
    case audioMasterGetVendorString:
        if (ptr != nullptr) std::strcpy(static_cast<char*>(ptr), "KVLD");
        return 1;
    case audioMasterGetProductString:
        return productString(static_cast<char*>(ptr));
    case audioMasterCanDo:
        return canDo(static_cast<const char*>(ptr));
    // The address of static storage shared by all instances; the caller must not free it.
    case audioMasterGetDirectory:
        return reinterpret_cast<VstIntPtr>(gFileSystemRecord);
    case audioMasterUpdateDisplay:
        if (wrapper != nullptr && wrapper->engine != nullptr) {
            // The parameter store is brought in line with the engine first, so listeners told of a
            // preset change below read current values.
            wrapper->synchronizeParams();
            if (wrapper->IsInitialized()) {
                // Names are refreshed before the current preset is set, because GetProgramNames
                // releases the old name strings and puts new ones into factoryPresets.
                wrapper->GetProgramNames();
                const VstInt32 program = wrapper->engine->getProgram();
                // The test for a negative program comes first: cast to unsigned, -1 would become a
                // huge number.
                if (program >= 0 && UInt32(program) < wrapper->numPrograms)
                    wrapper->SetAFactoryPresetAsCurrent(wrapper->factoryPresets[program]);
                wrapper->PropertyChanged(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0);
            }
            wrapper->PropertyChanged(kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0);
        }
        return 1;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        if (wrapper != nullptr && wrapper->isValidIndex(index))
            wrapper->notifyParameterEvent(opcode == audioMasterBeginEdit
                                              ? kAudioUnitEvent_BeginParameterChangeGesture
                                              : kAudioUnitEvent_EndParameterChangeGesture,
                                          index);
        return 1;
    default:
        return 0;
    }
}

// Tells parameter listeners of a value change or of the start or end of a gesture. The null
// listener and null object name no sender to leave out, so every listener registered for the
// parameter is notified.
void AUPLUGIN::notifyParameterEvent(AudioUnitEventType type, VstInt32 index) {
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter = {GetComponentInstance(), AudioUnitParameterID(index), kAudioUnitScope_Global,
                                  0};
    AUEventListenerNotify(nullptr, nullptr, &event);
}

// Fills timeInfo from the render time stamp and the host callbacks; 0 when the host's tempo is 0.
VstIntPtr AUPLUGIN::getTimeInfo() {
    double tempo = 120.0;
    // During Render the stamp is that of the current piece, not of the whole slice: with pieces of
    // 512 frames, the second reports a sample position 512 higher than the first.
    timeInfo.samplePos = renderTimeStamp.mSampleTime;
    timeInfo.sampleRate = sampleRate.load();
    timeInfo.nanoSeconds = double(renderTimeStamp.mHostTime);

    timeInfo.smpteOffset = VstInt32(renderTimeStamp.mSMPTETime.mCounter);
    // The table has six entries, so a type of 6 or more must not index it; the frame rate then
    // keeps its earlier value.
    if (renderTimeStamp.mSMPTETime.mType < 6)
        timeInfo.smpteFrameRate = alSMPTETbl[renderTimeStamp.mSMPTETime.mType];

    // The structure is reused between calls, so the flags start from zero and each is set again
    // only when its condition holds.
    timeInfo.flags = 0;
    if (renderTimeStamp.mFlags & kAudioTimeStampHostTimeValid) timeInfo.flags |= kVstNanosValid;
    if (renderTimeStamp.mFlags & kAudioTimeStampSMPTETimeValid) timeInfo.flags |= kVstSmpteValid;

    Float64 beat = 0;
    const HostCallbackInfo& host = GetHostCallbackInfo();
    if (host.beatAndTempoProc != nullptr) {
        Float64 hostBeat = 0, hostTempo = 0;
        // A tempo that is not a number counts as a failed call.
        if (CallHostBeatAndTempo(&hostBeat, &hostTempo) == noErr && std::isfinite(hostTempo)) {
            beat = std::isfinite(hostBeat) ? hostBeat : 0;
            // Only a tempo from the host sets kVstTempoValid. The fallback of 120 is stored
            // further down without the flag, so the engine can tell the two apart.
            tempo = hostTempo;
            timeInfo.flags |= kVstTempoValid;
            timeInfo.tempo = tempo;
            if (tempo == 0) return 0;
        }
    }
    timeInfo.tempo = tempo;

    UInt32 samplesToNextBeat = 0, denominator = 0;
    Float32 numerator = 0;
    Float64 downBeat = 0;
    if (host.musicalTimeLocationProc != nullptr &&
        CallHostMusicalTimeLocation(&samplesToNextBeat, &numerator, &denominator, &downBeat) == noErr) {
        timeInfo.samplesToNextClock = VstInt32(samplesToNextBeat);
        // Converting a float that is not finite to an integer is undefined, hence the test; a
        // finite value loses its fraction.
        timeInfo.timeSigNumerator = std::isfinite(numerator) ? VstInt32(numerator) : 0;
        timeInfo.timeSigDenominator = VstInt32(denominator);
        Boolean playing = false, changed = false;
        // Stays true when the host has no transport callback, so a change is then reported on
        // every call. A callback that fails counts as stopped and unchanged.
        bool reportedChange = true;
        if (host.transportStateProc != nullptr) {
            Boolean cycling = false;
            Float64 samplePos = 0, cycleStart = 0, cycleEnd = 0;
            if (CallHostTransportState(&playing, &changed, &samplePos, &cycling, &cycleStart, &cycleEnd) !=
                noErr) {
                playing = false;
                changed = false;
            }
            reportedChange = changed != 0;
        }
        if (reportedChange) timeInfo.flags |= kVstTransportChanged;
        if (playing) timeInfo.flags |= kVstTransportPlaying;
        timeInfo.ppqPos = beat;
        timeInfo.barStartPos = downBeat;
        timeInfo.flags |= kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
    }
    // Points into the wrapper itself: the contents last only until the next call overwrites them.
    return reinterpret_cast<VstIntPtr>(&timeInfo);
}
