// Construction, initialisation, formats, parameters and properties of the Audio Unit.
#include "host/AUPLUGIN.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "cf/cfbundle.h"
#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"

// Holds one engine behind the Audio Unit interface and keeps three things in step with it: the
// sample rate, the block size and the parameter store. The constructor creates the engine and its
// buffers, and Initialize checks the channel layout and gives the engine its final settings before
// it runs. Sample rate and block size changes are wrapped in suspend and resume, so the engine is
// not running while they change. Parameter writes go to the engine first, and the store then takes
// the value read back. Properties this class does not answer are passed on to the base classes. A
// list shared by all units lets views find a unit by its component instance.
const AudioComponentDescription AUPLUGIN::kDescription = {auFourCharCode("aumf"), auFourCharCode("Mrvx"),
                                                          auFourCharCode("KVLD"), 0, 0};

namespace {

// Pairs of input and output channels: mono, none or stereo in, with stereo out each time.
// Initialize accepts only these pairs, and SupportedNumChannels reports their number as a literal
// 3, so a new row needs a change there too.
constexpr AUChannelInfo asChannelInfo[] = {{1, 2}, {0, 2}, {2, 2}};
constexpr UInt32 kValidFormatFlags =
    kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved; // 41
// The host looks the view factory up by this text, so it has to be the name the factory class is
// registered under.
constexpr char kViewFactoryClass[] = "Merivox_KVLD_CocoaViewFactory";

// Copies the string's UTF-8 text into a field of size bytes, cut to whole characters, zero-terminated.
void copyUtf8Prefix(CFStringRef string, char* field, size_t size) {
    // Clearing first leaves an empty, terminated field when no direct UTF-8 pointer is available,
    // and supplies the terminating zero after a shorter copy.
    std::memset(field, 0, size);
    const char* utf8 = CFStringGetCStringPtr(string, kCFStringEncodingUTF8);
    if (utf8 == nullptr) return;
    size_t n = std::strlen(utf8);
    if (n > size - 1) {
        n = size - 1;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte that
        // starts it. With size 4 and a text of two letters plus the three-byte euro sign, n starts
        // at 3, lands on a continuation byte, steps to 2, and just the two letters are copied.
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, utf8, n);
}

// The units alive in this plug-in, so that a view can tell whether its unit is still there.
std::mutex gUnitsMutex;
std::vector<AUPLUGIN*>& liveUnits() {
    // Allocated once and never destroyed, so a unit that is torn down late, while the process
    // exits, can still take itself off the list.
    static auto* units = new std::vector<AUPLUGIN*>;
    return *units;
}

} // namespace

AUPLUGIN* AUPLUGIN::liveUnit(AudioComponentInstance instance) {
    if (instance == nullptr) return nullptr;
    // The lock covers the search only. It does not keep the returned unit alive, so the caller has
    // to use the pointer on the thread that also destroys units.
    std::lock_guard<std::mutex> lock(gUnitsMutex);
    for (AUPLUGIN* unit : liveUnits())
        if (unit->GetComponentInstance() == instance) return unit;
    return nullptr;
}

// Builds the unit with three input buses and one output bus. The order matters: the elements exist
// before Globals() is used, and the engine exists before its parameter count sizes the store and
// the name list. If no engine can be created the unit still constructs, with zero parameters and
// programs, and Initialize then fails.
AUPLUGIN::AUPLUGIN(AudioComponentInstance instance) : AUBase(instance, 3, 1), AUMIDIBase(this) {
    {
        std::lock_guard<std::mutex> lock(gUnitsMutex);
        liveUnits().push_back(this);
    }
    CreateElements();

    engine = static_cast<APlugin*>(createEffectInstance(AUPLUGINAudioMasterCallback));
    if (engine != nullptr) {
        aeffect = engine->getAeffect();
        // The host callback finds this unit through the field, which is filled only after
        // createEffectInstance returns. Calls the engine makes to the callback while it is being
        // created therefore come before the link exists.
        aeffect->resvd1 = reinterpret_cast<VstIntPtr>(this);
        // A negative count becomes 0 before the conversion to unsigned, which would otherwise turn
        // it into a huge number.
        numParams = aeffect->numParams > 0 ? UInt32(aeffect->numParams) : 0;
        numPrograms = aeffect->numPrograms > 0 ? UInt32(aeffect->numPrograms) : 0;
        // factoryPresets has room for 256 entries, so programs beyond that are not offered as
        // presets.
        if (numPrograms > kMaxFactoryPresets) numPrograms = kMaxFactoryPresets;
        engine->suspend();
        engine->setSampleRate(44100.0f);
    }

    midiEventList = std::make_unique<MidiEventList>();
    std::memset(midiEventList.get(), 0, sizeof(MidiEventList));
    midiEvents = std::make_unique<VstMidiEvent[]>(kMidiListSize);
    std::memset(midiEvents.get(), 0, sizeof(VstMidiEvent) * kMidiListSize);
    carriedMidi = std::make_unique<VstMidiEvent[]>(kMidiListSize);
    std::memset(&renderTimeStamp, 0, sizeof renderTimeStamp);
    timeInfo = VstTimeInfo{};

    Globals()->UseIndexedParameters(numParams);
    paramNames.assign(numParams, nullptr);
    for (UInt32 i = 0; i < numParams; ++i)
        paramNames[i] = makeParamName(VstInt32(i));

    resizeChannelBuffers(GetMaxFramesPerSlice());

    if (engine != nullptr) {
        // A provisional block size; Initialize replaces it with the real maximum slice. Program 0
        // is chosen before the store is filled, so the store starts with the values the engine has
        // after that choice.
        engine->setBlockSize(1024);
        engine->setProgram(0);
        // The store holds the engine's values from the start, before any initialisation.
        synchronizeParams();
    }
    for (UInt32 i = 0; i < numPrograms; ++i)
        factoryPresets[i] = {SInt32(i), CFSTR("Default")};
}

AUPLUGIN::~AUPLUGIN() {
    // An editor still open closes first, while the unit can still pass its last gestures on.
    if (editorView != nullptr && aeffect != nullptr && aeffect->dispatcher != nullptr) {
        aeffect->dispatcher(aeffect, effEditClose, 0, 0, nullptr, 0.0f);
        editorView = nullptr;
    }
    {
        // The unit leaves the list before its engine is deleted, so a view whose timer fires later
        // gets null from liveUnit and does not call into a dead unit.
        std::lock_guard<std::mutex> lock(gUnitsMutex);
        auto& units = liveUnits();
        units.erase(std::remove(units.begin(), units.end(), this), units.end());
    }
    for (CFStringRef name : paramNames)
        CFRelease(name);
    for (AUPreset& p : factoryPresets)
        CFRelease(p.presetName);
    delete engine;
}

// The engine's name of a parameter: empty when it begins with '~' or '-', cut at 254 characters.
CFStringRef AUPLUGIN::makeParamName(VstInt32 index) {
    char buffer[1024] = {};
    if (engine != nullptr) engine->getParameterName(index, buffer);
    buffer[254] = 0;
    if (buffer[0] == '~' || buffer[0] == '-') buffer[0] = 0;
    CFStringRef name = CFStringCreateWithCString(nullptr, buffer, kCFStringEncodingMacRoman);
    // If the text cannot be converted, an empty string stands in: the destructor passes each name
    // to CFRelease, which must not be given null.
    return name != nullptr ? name : CFStringCreateWithCString(nullptr, "", kCFStringEncodingMacRoman);
}

// Sizes the silent and scratch buffers and points the channel pointers at them. The size is the
// larger of frames and 8192: 512 frames give 8192 floats, 16384 frames give 16384.
void AUPLUGIN::resizeChannelBuffers(UInt32 frames) {
    const size_t size = frames > kSilentFrames ? frames : kSilentFrames;
    if (silentBuffer.size() != size) {
        silentBuffer.assign(size, 0.0f);
        scratchBuffer.assign(size, 0.0f);
    }
    // The pointers are set again even if the size is unchanged, and must be after a resize, since
    // assign can move the storage. All four inputs share one block of zeros, so nothing may write
    // through them while they point here.
    for (float*& in : inputs)
        in = silentBuffer.data();
    // Both outputs share one block too, so what is written there is mixed up and fit only to be
    // discarded.
    for (float*& out : outputs)
        out = scratchBuffer.data();
}

// Can run again after a format change. The channel pair is checked before the engine is touched,
// so a refused layout such as 2 in, 1 out leaves the engine as it was.
OSStatus AUPLUGIN::Initialize() {
    if (engine == nullptr) return kAudioUnitErr_Uninitialized;
    const SInt16 in = SInt16(GetInput(0)->NumberChannels());
    const SInt16 out = SInt16(GetOutput(0)->NumberChannels());
    bool supported = false;
    for (const AUChannelInfo& c : asChannelInfo)
        supported |= c.inChannels == in && c.outChannels == out;
    if (!supported) return kAudioUnitErr_FormatNotSupported;

    engine->suspend();
    engine->setSampleRate(float(sampleRate.load()));
    engine->setBlockSize(VstInt32(GetMaxFramesPerSlice()));
    GetProgramNames();
    engine->resume();
    synchronizeParams();
    // The stored sounds that MIDI program changes pick, read before rendering starts.
    engine->prepareStoredSounds();
    // Raised last, once the engine has its rate, block size and stored sounds. Early returns above
    // do not reach it.
    engineReady = true;
    return noErr;
}

// Copies one way, from the engine to the store. It is needed after a step that changes engine
// values without going through SetParameter, such as choosing a program.
void AUPLUGIN::synchronizeParams() {
    if (engine == nullptr) return;
    for (UInt32 i = 0; i < numParams; ++i)
        Globals()->SetParameter(i, engine->getParameter(VstInt32(i)));
}

// The suspend and resume pair restarts the engine, whatever scope or element was asked for.
OSStatus AUPLUGIN::Reset(AudioUnitScope, AudioUnitElement) {
    if (engine != nullptr) {
        engine->suspend();
        engine->resume();
    }
    ResetRenderTime();
    return noErr;
}

// The engine's block size and the fallback buffers have to follow the same limit, otherwise a full
// slice could run past the end of the silent or scratch buffer.
void AUPLUGIN::SetMaxFramesPerSlice(UInt32 frames) {
    AUBase::SetMaxFramesPerSlice(frames);
    if (engine != nullptr) {
        engine->suspend();
        engine->setBlockSize(VstInt32(frames));
        engine->resume();
    }
    resizeChannelBuffers(frames);
}

// --- Formats ---------------------------------------------------------------------------------------------

OSStatus AUPLUGIN::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                      const AudioStreamBasicDescription& oldFormat,
                                      const AudioStreamBasicDescription& newFormat) {
    // The engine has a single rate, so a new format on any scope or bus sets it for the whole
    // unit.
    sampleRate = newFormat.mSampleRate;
    const int32_t channels = int32_t(newFormat.mChannelsPerFrame);
    // The global scope changes both counts, the others just their own side. From 2 in and 2 out, a
    // mono input format gives 1 in and 2 out, which is a supported pair.
    if (scope == kAudioUnitScope_Global || scope == kAudioUnitScope_Input) numInputs = channels;
    if (scope == kAudioUnitScope_Global || scope == kAudioUnitScope_Output) numOutputs = channels;
    if (engine != nullptr) {
        engine->suspend();
        engine->setSampleRate(float(sampleRate.load()));
        engine->resume();
    }
    return AUBase::ChangeStreamFormat(scope, element, oldFormat, newFormat);
}

bool AUPLUGIN::ValidFormat(AudioUnitScope, AudioUnitElement, const AudioStreamBasicDescription& f) {
    // The flags must match exactly, so integer, big-endian or interleaved samples are refused.
    // Without interleaving each channel has its own buffer, which is why a frame is 4 bytes for
    // stereo as well as for mono.
    return f.mFormatID == kAudioFormatLinearPCM && f.mFormatFlags == kValidFormatFlags &&
           f.mBytesPerPacket == 4 && f.mFramesPerPacket == 1 && f.mBytesPerFrame == 4 &&
           f.mBitsPerChannel == 32 && (f.mChannelsPerFrame == 1 || f.mChannelsPerFrame == 2) &&
           std::isfinite(f.mSampleRate) && f.mSampleRate > 0;
}

UInt32 AUPLUGIN::SupportedNumChannels(const AUChannelInfo** outInfo) {
    // A caller may pass null to learn just the count.
    if (outInfo != nullptr) *outInfo = asChannelInfo;
    return 3;
}

bool AUPLUGIN::StreamFormatWritable(AudioUnitScope, AudioUnitElement) {
    // Formats are fixed while the unit is initialised, because the channel pair is checked only in
    // Initialize.
    return !IsInitialized();
}

// The engine's interface reports no tail (a tail size of 0 samples).
Float64 AUPLUGIN::GetTailTime() {
    return 0;
}

Float64 AUPLUGIN::GetLatency() {
    if (aeffect == nullptr) return 0;
    // Converts samples to seconds: 441 samples at 44100 Hz give 0.01. The division relies on a
    // rate above zero, which ValidFormat and the sample rate property both insist on.
    return Float64(aeffect->initialDelay) / sampleRate.load();
}

// --- Parameters ------------------------------------------------------------------------------------------

OSStatus AUPLUGIN::GetParameterList(AudioUnitScope scope, AudioUnitParameterID* outList,
                                    UInt32& outNumParameters) {
    if (scope != kAudioUnitScope_Global || aeffect == nullptr)
        return AUBase::GetParameterList(scope, outList, outNumParameters);
    // Parameter IDs are simply the engine's indices, 0 to numParams - 1. A null list asks for the
    // count alone.
    outNumParameters = numParams;
    if (outList != nullptr)
        for (UInt32 i = 0; i < numParams; ++i)
            outList[i] = i;
    return noErr;
}

OSStatus AUPLUGIN::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                    AudioUnitParameterInfo& info) {
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidParameter;
    std::memset(&info, 0, sizeof info);
    info.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
    if (!IsInitialized()) info.flags |= kAudioUnitParameterFlag_IsGlobalMeta;
    if (id < numParams) {
        if (paramNames[id] == nullptr) paramNames[id] = makeParamName(VstInt32(id));
        // The name still belongs to paramNames and is released in the destructor, so the release
        // flag is left off. The "Generic" string below is created for this call, and its flag
        // tells the caller to release it.
        info.cfNameString = paramNames[id];
        info.flags |= kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_ValuesHaveStrings;
        copyUtf8Prefix(paramNames[id], info.name, sizeof info.name);
    } else {
        info.cfNameString = CFStringCreateWithCString(nullptr, "Generic", kCFStringEncodingUTF8);
        info.flags |= kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease;
    }
    info.unit = kAudioUnitParameterUnit_Generic;
    // The same 0..1 range that storeEngineValue clamps to.
    info.minValue = 0;
    info.maxValue = 1;
    info.defaultValue = 0.5f;
    return noErr;
}

OSStatus AUPLUGIN::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, CFArrayRef*) {
    // There is no fixed list of value names; hosts get the text of a single value through the
    // ParameterStringFromValue property.
    return kAudioUnitErr_InvalidProperty;
}

// Takes effect at once: the frame offset is not used. The engine is set first because
// storeEngineValue reads the value back from it, and the engine may hold something other than what
// was requested.
OSStatus AUPLUGIN::SetParameter(AudioUnitParameterID id, AudioUnitScope, AudioUnitElement,
                                AudioUnitParameterValue value, UInt32) {
    if (id >= numParams) return kAudioUnitErr_InvalidParameter;
    if (engine != nullptr) engine->setParameter(VstInt32(id), value);
    storeEngineValue(id, value);
    return noErr;
}

void AUPLUGIN::storeEngineValue(AudioUnitParameterID id, float requested) {
    float v = engine != nullptr ? engine->getParameter(VstInt32(id)) : requested;
    // NaN and infinities become 0 before the clamp, since comparisons with NaN are false and could
    // let it through. A value of 1.4 is stored as 1.
    Globals()->SetParameter(id, clamp01(finiteOrZero(v)));
}

OSStatus AUPLUGIN::ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 numEvents) {
    // The whole list is checked before anything is applied, so one bad ID refuses the call without
    // leaving half of the events in effect.
    for (UInt32 i = 0; i < numEvents; ++i)
        if (events[i].parameter >= numParams) return kAudioUnitErr_InvalidParameter;
    for (UInt32 i = 0; i < numEvents; ++i) {
        const AudioUnitParameterEvent& e = events[i];
        // Immediate events reach the engine here, ahead of the base class. Other event types, such
        // as ramps, are only passed to the base.
        if (e.eventType == kParameterEvent_Immediate && aeffect != nullptr && engine != nullptr) {
            engine->setParameter(VstInt32(e.parameter), e.eventValues.immediate.value);
            storeEngineValue(e.parameter, e.eventValues.immediate.value);
        }
        AUBase::ScheduleParameter(&e, 1);
    }
    return noErr;
}

// --- Properties ------------------------------------------------------------------------------------------

OSStatus AUPLUGIN::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   UInt32& outDataSize, Boolean& outWritable) {
    if (scope == kAudioUnitScope_Global) {
        struct Row {
            AudioUnitPropertyID id;
            UInt32 size;
            bool writable;
        };
        // Sizes are those of 64-bit structures and must match what GetProperty writes, because
        // callers size their buffers by them. The 24 bytes of the two string requests are a 4-byte
        // ID, 4 of padding, an 8-byte pointer and a last field padded to 8.
        static constexpr Row TABLE[] = {
            {kAudioUnitProperty_SampleRate, 8, true},
            {kAudioUnitProperty_BypassEffect, 4, true},
            {kAudioUnitProperty_InPlaceProcessing, 4, false},
            {kAudioUnitProperty_CocoaUI, 16, false},
            {kAudioUnitProperty_ParameterStringFromValue, 24, false},
            {kAudioUnitProperty_ParameterValueFromString, 24, false},
            {kMusicDeviceProperty_InstrumentCount, 4, false},
            {kAUPLUGINProperty_OpenEditor, 8, true},
            {kAUPLUGINProperty_EditorIdle, 8, true},
            {kAUPLUGINProperty_EditorSize, 16, false},
            {kAUPLUGINProperty_LoadSound, 0, true},
        };
        for (const Row& r : TABLE) {
            if (r.id == id) {
                outDataSize = r.size;
                outWritable = r.writable;
                return noErr;
            }
        }
    }
    const OSStatus status = AUBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
    // The MIDI base is asked only when the first base does not know the property. Any other error,
    // such as a bad element, is the final answer.
    if (status != kAudioUnitErr_InvalidProperty) return status;
    return AUMIDIBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

OSStatus AUPLUGIN::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                               void* outData) {
    switch (id) {
    case kAudioUnitProperty_FastDispatch:
        // For this property the element carries the selector of the wanted function, and MIDI
        // events are the only one offered as a direct call.
        if (element != kMusicDeviceMIDIEventSelect) return kAudioUnitErr_InvalidElement;
        *static_cast<AudioComponentMethod*>(outData) =
            reinterpret_cast<AudioComponentMethod>(&AUPLUGINMIDIEvent);
        return noErr;
    case kAudioUnitProperty_SampleRate:
        *static_cast<Float64*>(outData) = sampleRate.load();
        return noErr;
    case kAudioUnitProperty_BypassEffect:
        *static_cast<UInt32*>(outData) = bypassed.load() ? 1 : 0;
        return noErr;
    case kAudioUnitProperty_InPlaceProcessing:
    case kMusicDeviceProperty_InstrumentCount:
        // On another scope the break leads to the base classes at the end of the method, as in the
        // cases below.
        if (scope != kAudioUnitScope_Global) break;
        *static_cast<UInt32*>(outData) = 0;
        return noErr;
    case kAudioUnitProperty_CocoaUI: {
        if (scope != kAudioUnitScope_Global) break;
        CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR("com.KVLD.Merivox.component"));
        CFURLRef url = bundle != nullptr ? CFBundleCopyBundleURL(bundle) : nullptr;
        if (url == nullptr) return fnfErr;
        auto* info = static_cast<AudioUnitCocoaViewInfo*>(outData);
        // The URL comes from a Copy call and the class name from a Create call, so the caller
        // receives both with a reference to release. One class name fills the 16 bytes promised in
        // the table.
        info->mCocoaAUViewBundleLocation = url;
        info->mCocoaAUViewClass[0] =
            CFStringCreateWithCString(nullptr, kViewFactoryClass, kCFStringEncodingUTF8);
        return noErr;
    }
    case kAudioUnitProperty_ParameterStringFromValue: {
        if (scope != kAudioUnitScope_Global) break;
        auto* request = static_cast<AudioUnitParameterStringFromValue*>(outData);
        if (aeffect == nullptr || engine == nullptr) return noErr;
        if (request->inParamID >= numParams) return kAudioUnitErr_InvalidParameter;
        const VstInt32 tag = VstInt32(request->inParamID);
        // The text of the given value, formatted without touching the live value.
        const float value = request->inValue != nullptr ? *request->inValue : engine->getParameter(tag);
        char text[512] = {};
        char label[512] = {};
        engine->getParameterDisplayForValue(tag, value, text);
        // The value text is cut to 32 characters, so at least 480 bytes remain for the space and
        // the label, and snprintf cuts a longer label. A display of "-6.0" with the label "dB"
        // gives "-6.0 dB".
        text[32] = 0;
        engine->getParameterLabel(tag, label);
        label[sizeof label - 1] = 0;
        const size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, " %s", label);
        request->outString = CFStringCreateWithCString(nullptr, text, kCFStringEncodingMacRoman);
        return noErr;
    }
    case kAudioUnitProperty_ParameterValueFromString: {
        if (scope != kAudioUnitScope_Global) break;
        auto* request = static_cast<AudioUnitParameterValueFromString*>(outData);
        if (aeffect == nullptr || engine == nullptr) return kAudioUnitErr_Uninitialized;
        if (request->inParamID >= numParams) return kAudioUnitErr_InvalidParameter;
        // Read as the engine reads a value typed into its entry box.
        char text[APlugin::ENTRY_BUFFER_SIZE] = {};
        // Text that does not fit the entry buffer makes the conversion fail, so it is refused and
        // not read in part.
        if (request->inString == nullptr ||
            !CFStringGetCString(request->inString, text, sizeof text, kCFStringEncodingUTF8))
            return kAudioUnitErr_InvalidPropertyValue;
        float value = 0.0f;
        // outValue is written only when the engine accepts the text.
        if (!engine->valueFromEntry(VstInt32(request->inParamID), text, value))
            return kAudioUnitErr_InvalidPropertyValue;
        request->outValue = value;
        return noErr;
    }
    case kAUPLUGINProperty_EditorSize: {
        if (scope != kAudioUnitScope_Global) break;
        if (aeffect == nullptr) return -1;
        ERect* rect = nullptr;
        // The engine hands back a pointer to its own rectangle. If it gives none, the size is
        // reported as 0 by 0; edges at 0 and 800 give a width of 800.
        if (aeffect->dispatcher != nullptr) aeffect->dispatcher(aeffect, effEditGetRect, 0, 0, &rect, 0.0f);
        auto* size = static_cast<Float64*>(outData);
        size[0] = rect != nullptr ? Float64(rect->right - rect->left) : 0.0;
        size[1] = rect != nullptr ? Float64(rect->bottom - rect->top) : 0.0;
        return noErr;
    }
    default:
        break;
    }
    const OSStatus status = AUBase::GetProperty(id, scope, element, outData);
    if (status != kAudioUnitErr_InvalidProperty) return status;
    return AUMIDIBase::GetProperty(id, scope, element, outData);
}

OSStatus AUPLUGIN::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                               const void* inData, UInt32 inDataSize) {
    switch (id) {
    case kAudioUnitProperty_SampleRate: {
        if (inDataSize != sizeof(Float64) || inData == nullptr) return noErr;
        const Float64 rate = *static_cast<const Float64*>(inData);
        // NaN, infinite, zero and negative rates stop here, before they reach the engine or the
        // division in GetLatency.
        if (!std::isfinite(rate) || rate <= 0) return kAudioUnitErr_InvalidPropertyValue;
        sampleRate = rate;
        if (engine != nullptr) {
            engine->suspend();
            engine->setSampleRate(float(rate));
            engine->resume();
        }
        return noErr;
    }
    case kAudioUnitProperty_BypassEffect: {
        if (inData == nullptr || inDataSize < sizeof(UInt32)) return kAudioUnitErr_InvalidPropertyValue;
        const bool on = *static_cast<const UInt32*>(inData) != 0;
        // Setting the state it already has does nothing, so a host that repeats the value causes
        // no reset.
        if (on == bypassed.load()) return noErr;
        // Leaving bypass restarts the engine while the flag still reads as bypassed, and clears
        // the flag only afterwards.
        if (!on && IsInitialized()) Reset(kAudioUnitScope_Global, 0);
        bypassed = on;
        return noErr;
    }
    case kAUPLUGINProperty_OpenEditor:
        if (aeffect == nullptr || aeffect->dispatcher == nullptr) return noErr;
        if (inData != nullptr && inDataSize != 0) {
            // The data pointer is itself the view, not the address of one. A nonzero size means
            // open and a size of 0 means close, which is how the view's destructor can name itself
            // in a close request.
            editorView = const_cast<void*>(inData);
            aeffect->dispatcher(aeffect, effEditOpen, 0, 0, editorView, 0.0f);
        } else if (inData == nullptr || inData == editorView) {
            // A close request: without a view, or from the view the editor is open in. A closing
            // view that a newer one has replaced leaves the newer editor alone.
            aeffect->dispatcher(aeffect, effEditClose, 0, 0, nullptr, 0.0f);
            editorView = nullptr;
        }
        return noErr;
    case kAUPLUGINProperty_EditorIdle:
        if (aeffect != nullptr && aeffect->dispatcher != nullptr)
            aeffect->dispatcher(aeffect, effEditIdle, 0, 0, nullptr, 0.0f);
        return noErr;
    case kAUPLUGINProperty_LoadSound: {
        // A path without its terminating zero inside the data is refused unread.
        const char* path = static_cast<const char*>(inData);
        if (engine == nullptr || path == nullptr || inDataSize == 0 ||
            std::memchr(path, 0, inDataSize) == nullptr)
            return kAudioUnitErr_InvalidPropertyValue;
        std::string error;
        // The error text stays here; the host learns only that the load failed.
        if (!engine->loadSoundFile(path, error)) return kAudioUnitErr_InvalidPropertyValue;
        return noErr;
    }
    default:
        return AUBase::SetProperty(id, scope, element, inData, inDataSize);
    }
}
