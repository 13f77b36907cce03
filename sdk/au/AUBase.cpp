// The unit base: elements and scopes, parameters, stream formats, properties, state, presets, rendering.
#include "au/AUBase.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "au/AUEventListener.h"
#include "cf/cfdata.h"
#include "cf/cfnumber.h"

// Must be called from inside a catch handler: the bare throw re-raises the exception being
// handled, and with none active it would end the process. A handler matches the thrown type
// without integer promotion, so a thrown short would miss the int handler and needs its own. Types
// not listed become -1.
OSStatus AUStatusFromCurrentException() {
    try {
        throw;
    } catch (const AUException& e) {
        return e.error;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (int e) {
        return e;
    } catch (short e) {
        return e;
    } catch (...) {
        return -1;
    }
}

namespace {

// Appends the most significant byte first whatever the host's byte order, so 0x01020304 is stored
// as 01 02 03 04. getBigEndian is its inverse, and saved state depends on the two agreeing.
void putBigEndian(std::vector<UInt8>& out, UInt32 v) {
    out.push_back(UInt8(v >> 24));
    out.push_back(UInt8(v >> 16));
    out.push_back(UInt8(v >> 8));
    out.push_back(UInt8(v));
}

// Reads exactly four bytes, so the caller must have checked that they exist. Each byte is widened
// before the shift because a plain UInt8 would promote to signed int, and 0x80 << 24 would land in
// the sign bit.
UInt32 getBigEndian(const UInt8* p) {
    return (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | UInt32(p[3]);
}

// The caller owns the returned number and has to release it; in SaveState the put helper does so.
CFNumberRef newInt32(SInt32 v) {
    return CFNumberCreate(nullptr, kCFNumberSInt32Type, &v);
}

// Fails when the key is absent, when the value is not a number, or when CFNumberGetValue reports
// that it cannot convert to 32 bits. Use out only after a true result.
bool readInt32(CFDictionaryRef dict, CFStringRef key, SInt32& out) {
    CFNumberRef n = cf::as<cf::Number>(static_cast<CFTypeRef>(CFDictionaryGetValue(dict, key)));
    return n != nullptr && CFNumberGetValue(n, kCFNumberSInt32Type, &out);
}

// GetPropertyInfo, GetProperty and SetProperty ask this before their switch, so the cases for
// these ids need no scope check of their own. A new property that exists once per unit belongs in
// this list.
bool isGlobalOnly(AudioUnitPropertyID id) {
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
    case kAudioUnitProperty_Latency:
    case kAudioUnitProperty_SupportedNumChannels:
    case kAudioUnitProperty_MaximumFramesPerSlice:
    case kAudioUnitProperty_TailTime:
    case kAudioUnitProperty_FactoryPresets:
    case kAudioUnitProperty_HostCallbacks:
    case kAudioUnitProperty_CurrentPreset:
    case kAudioUnitProperty_PresentPreset:
    case kAUEventListenerProperty_Add:
    case kAUEventListenerProperty_Remove:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- AUElement -------------------------------------------------------------------------------------------

AUElement::AUElement(AUBase* audioUnit) : mAudioUnit(audioUnit) {}

// Parameter ids are the array indices 0 to count - 1, so there can be no gaps in the numbering. A
// second call replaces the array and puts every value back to zero. The swap of the array is not
// atomic, only its values are, so call this before other threads use the parameters.
void AUElement::UseIndexedParameters(UInt32 count) {
    mParameters = std::make_unique<std::atomic<float>[]>(count);
    for (UInt32 i = 0; i < count; ++i)
        mParameters[i].store(0.0f, std::memory_order_relaxed);
    mParameterCount = count;
}

// Relaxed order is enough because a value stands alone and publishes no other data; a reader may
// see one parameter's new value next to another's old one. For an unknown id, value is left as the
// caller set it.
OSStatus AUElement::GetParameter(AudioUnitParameterID id, AudioUnitParameterValue& value) const {
    if (id >= mParameterCount) return kAudioUnitErr_InvalidParameter;
    value = mParameters[id].load(std::memory_order_relaxed);
    return noErr;
}

// Stores the value as given, with no clamping to a range and no notification.
OSStatus AUElement::SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value) {
    if (id >= mParameterCount) return kAudioUnitErr_InvalidParameter;
    mParameters[id].store(value, std::memory_order_relaxed);
    return noErr;
}

// --- AUIOElement -----------------------------------------------------------------------------------------

AUIOElement::AUIOElement(AUBase* audioUnit)
    : AUElement(audioUnit), mStreamFormat(auCanonicalFormat(44100.0, 2)) {}

// Allocates one block with room for kMaxChannels whatever the current format, so a later change of
// channel count needs no new memory. Each channel takes maxFrames consecutive floats: with 512
// frames, channel 1 starts at float 512. Asking for the size already held returns early and keeps
// the contents.
void AUIOElement::AllocateBuffers(UInt32 maxFrames) {
    if (maxFrames == mCapacityFrames && !mMemory.empty()) return;
    mMemory.assign(size_t(maxFrames) * kMaxChannels, 0.0f);
    mCapacityFrames = maxFrames;
    // The assign above may have moved the block, so the pointers in the buffer list have to be
    // rebuilt before anyone follows them.
    PrepareBuffer(0);
}

// Rebuilds the buffer list over the element's own memory, one mono buffer per channel. With a
// capacity of 512, a stereo format and 256 frames, it yields two buffers of 1024 bytes, the second
// starting at float 512, as the stride is the capacity and not the frame count. A count of 0 sets
// up pointers with zero byte sizes. Samples are not cleared.
AudioBufferList& AUIOElement::PrepareBuffer(UInt32 frames) {
    // Too large a request is cut silently, which keeps the byte size within one channel's share of
    // the block. Callers that must not lose frames compare with the capacity themselves.
    if (frames > mCapacityFrames) frames = mCapacityFrames;
    UInt32 channels = NumberChannels();
    if (channels > kMaxChannels) channels = kMaxChannels;
    mBufferList.mNumberBuffers = channels;
    // Goes through all the slots, not just those in use, so that after a change from more channels
    // to fewer no old pointer or size stays behind.
    for (UInt32 c = 0; c < kMaxChannels; ++c) {
        AudioBuffer& b = mBufferList.mBuffers[c];
        b.mNumberChannels = 1;
        b.mDataByteSize = c < channels ? frames * UInt32(sizeof(float)) : 0;
        b.mData = c < channels && !mMemory.empty() ? mMemory.data() + size_t(c) * mCapacityFrames : nullptr;
    }
    return *mBufferList.list();
}

// The refCon is stored first and the proc last with release order. PullInput loads the proc with
// acquire, so once it sees this proc it also sees the refCon written before it. Swapping the two
// stores would lose that. A null inputProc removes the callback.
void AUIOElement::SetRenderCallback(const AURenderCallbackStruct& callback) {
    mCallbackRefCon.store(callback.inputProcRefCon, std::memory_order_relaxed);
    mCallback.store(callback.inputProc, std::memory_order_release);
}

// Uses the same publishing order as SetRenderCallback: output number first, then the unit with
// release order. A null sourceAudioUnit disconnects the input.
void AUIOElement::SetConnection(const AudioUnitConnection& connection) {
    mSourceOutput.store(connection.sourceOutputNumber, std::memory_order_relaxed);
    mSourceUnit.store(connection.sourceAudioUnit, std::memory_order_release);
}

// True when PullInput has somewhere to pull from; the pull itself can still fail.
bool AUIOElement::HasInput() const {
    return mCallback.load(std::memory_order_acquire) != nullptr ||
           mSourceUnit.load(std::memory_order_acquire) != nullptr;
}

// Fills this element's own buffers from the host callback or, failing that, from the connected
// unit. The samples are then found in the element's buffer list, and the source's status is
// returned unchanged.
OSStatus AUIOElement::PullInput(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                                UInt32 bus, UInt32 frames) {
    // Has to come before PrepareBuffer, which would shorten the buffers without a word while the
    // source was still asked for the full frame count and wrote past them.
    if (frames > mCapacityFrames) return kAudioUnitErr_TooManyFramesToProcess;
    AudioBufferList& list = PrepareBuffer(frames);
    // A callback takes precedence over a connection when both are set. The proc is loaded once
    // into a local, so the pointer tested is the pointer called even if another thread replaces it
    // meanwhile.
    if (const AURenderCallback callback = mCallback.load(std::memory_order_acquire)) {
        return callback(mCallbackRefCon.load(std::memory_order_relaxed), &flags, &timeStamp, bus, frames,
                        &list);
    }
    if (const AudioUnit source = mSourceUnit.load(std::memory_order_acquire)) {
        // The source's handle is its plug-in interface record.
        auto* iface = reinterpret_cast<AudioComponentPlugInInterface*>(source);
        // The render function is looked up by selector on each pull and takes the interface record
        // as its first argument. A source that offers none is treated like a missing connection.
        auto render = reinterpret_cast<AudioUnitRenderProc>(iface->Lookup(kAudioUnitRenderSelect));
        if (render == nullptr) return kAudioUnitErr_NoConnection;
        // The source is asked for its own output number, which may differ from this input's bus:
        // input 0 can be fed by output 1 of another unit. The callback above gets this side's bus
        // instead.
        return render(iface, &flags, &timeStamp, mSourceOutput.load(std::memory_order_relaxed), frames,
                      &list);
    }
    return kAudioUnitErr_NoConnection;
}

// --- AUScope ---------------------------------------------------------------------------------------------

void AUScope::Initialize(AUBase* audioUnit, AudioUnitScope scope, UInt32 elementCount) {
    // Destroys the elements held so far, so earlier pointers to them, their formats, connections
    // and parameter values are all gone after this call.
    mScope = scope;
    mElements.clear();
    for (UInt32 i = 0; i < elementCount; ++i) {
        // The choice of type here is what GetIOElement's cast relies on: the global scope holds
        // plain AUElement objects, and the other scopes hold AUIOElement objects with a format and
        // buffers.
        if (scope == kAudioUnitScope_Global)
            mElements.push_back(std::make_unique<AUElement>(audioUnit));
        else
            mElements.push_back(std::make_unique<AUIOElement>(audioUnit));
    }
}

// The downcast is valid only because Initialize fills non-global scopes with AUIOElement. A null
// from GetElement stays null through the cast, so callers test the result.
AUIOElement* AUScope::GetIOElement(UInt32 index) const {
    return mScope == kAudioUnitScope_Global ? nullptr : static_cast<AUIOElement*>(GetElement(index));
}

// --- AUBase: life cycle ----------------------------------------------------------------------------------

AUBase::AUBase(AudioComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements)
    : mComponentInstance(instance), mNumInputElements(numInputElements),
      mNumOutputElements(numOutputElements),
      mScheduledParameters(std::make_unique<AudioUnitParameterEvent[]>(kMaxScheduledParameters)) {
    ResetRenderTime();
}

// Registrations are filed under the component instance, so they are dropped here before that
// handle stops standing for a live unit. The release balances the retain made by
// SetAFactoryPresetAsCurrent.
AUBase::~AUBase() {
    AUEventListenerUnregisterAll(mComponentInstance);
    CFRelease(mCurrentPreset.presetName);
}

// The constructor only records the bus counts, so this must run before buses, formats or
// parameters are used. Running it again rebuilds everything from scratch. Buffers are allocated at
// once, which means the buses have memory even before DoInitialize.
void AUBase::CreateElements() {
    mGlobal.Initialize(this, kAudioUnitScope_Global, 1);
    mInputs.Initialize(this, kAudioUnitScope_Input, mNumInputElements);
    mOutputs.Initialize(this, kAudioUnitScope_Output, mNumOutputElements);
    ReallocateBuffers();
}

// Covers only inputs and outputs, since global elements own no buffers. Elements already at this
// size return early from AllocateBuffers, so repeated calls cost little. It can allocate and move
// memory, so it does not belong in the render path.
void AUBase::ReallocateBuffers() {
    for (AUScope* scope : {&mInputs, &mOutputs})
        for (UInt32 i = 0; i < scope->GetNumberOfElements(); ++i)
            scope->GetIOElement(i)->AllocateBuffers(mMaxFramesPerSlice);
}

// A second call on an initialized unit does nothing. The flag is set only after Initialize
// succeeds, so a failed attempt can be repeated and DoCleanup will not call Cleanup for it. During
// Initialize the flag is still false.
OSStatus AUBase::DoInitialize() {
    if (mInitialized) return noErr;
    const OSStatus status = Initialize();
    if (status != noErr) return status;
    mInitialized = true;
    ReallocateBuffers();
    return noErr;
}

// Cleanup is paired with a successful DoInitialize: it is skipped if there was none, and clearing
// the flag makes a second call harmless to the unit's state.
void AUBase::DoCleanup() {
    if (mInitialized) Cleanup();
    mInitialized = false;
}

// The base keeps no signal history, so there is nothing to clear; parameters and formats are left
// alone.
OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement) {
    return noErr;
}

// Sample time 0 is an ordinary first slice, so -1 is used to tell the reset state from a real time
// stamp. The zeroed flags mark none of the fields as valid. DoRender overwrites the whole stamp.
void AUBase::ResetRenderTime() {
    std::memset(&mCurrentRenderTime, 0, sizeof mCurrentRenderTime);
    mCurrentRenderTime.mSampleTime = -1.0;
}

// --- AUBase: elements and formats ------------------------------------------------------------------------

AUScope& AUBase::GetScope(AudioUnitScope scope) {
    // Unknown scopes fall through to the global one rather than fail, so a caller that must reject
    // them has to compare with kAudioUnitScope_Output first.
    switch (scope) {
    case kAudioUnitScope_Input:
        return mInputs;
    case kAudioUnitScope_Output:
        return mOutputs;
    default:
        return mGlobal;
    }
}

AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element) {
    // Without this test GetScope would turn scope 3 into the global scope, and a bad address would
    // reach the unit's real global parameters.
    if (scope > kAudioUnitScope_Output) return nullptr;
    return GetScope(scope).GetElement(element);
}

// The finite test is needed for infinity, which would pass the > 0 comparison. The upper channel
// limit matches the room that AllocateBuffers reserves, so an accepted format fits the existing
// memory.
bool AUBase::ValidFormat(AudioUnitScope, AudioUnitElement, const AudioStreamBasicDescription& format) {
    return format.mFormatID == kAudioFormatLinearPCM && std::isfinite(format.mSampleRate) &&
           format.mSampleRate > 0 && format.mChannelsPerFrame >= 1 &&
           format.mChannelsPerFrame <= AUIOElement::kMaxChannels;
}

// Formats are frozen while the unit is initialized, so whatever Initialize derived from them stays
// true until DoCleanup. SetProperty and GetPropertyInfo both ask here.
bool AUBase::StreamFormatWritable(AudioUnitScope, AudioUnitElement) {
    return !IsInitialized();
}

OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                    const AudioStreamBasicDescription&,
                                    const AudioStreamBasicDescription& newFormat) {
    // The global scope has no stream of its own and stands for output 0. A scope past output ends
    // up as null here and is refused.
    AUIOElement* io = scope == kAudioUnitScope_Global ? GetOutput(0) : GetScope(scope).GetIOElement(element);
    if (io == nullptr) return kAudioUnitErr_InvalidElement;
    io->SetStreamFormat(newFormat);
    // Applies the new channel count to the buffer list. No allocation is needed, as the memory
    // already covers kMaxChannels.
    io->PrepareBuffer(0);
    return noErr;
}

// Returning 0 makes the property appear unsupported in both GetPropertyInfo and GetProperty. An
// override returns the entry count and must accept a null outInfo, which is how the size is
// queried. The array it points to has to outlive the call, because GetProperty copies from it
// afterwards.
UInt32 AUBase::SupportedNumChannels(const AUChannelInfo** outInfo) {
    if (outInfo != nullptr) *outInfo = nullptr;
    return 0;
}

bool AUBase::BusCountWritable(AudioUnitScope) {
    return false;
}

// The destination number selects the input that stores the link. The source unit is not contacted
// until PullInput, so a bad output number shows up only then.
OSStatus AUBase::SetConnection(const AudioUnitConnection& connection) {
    AUIOElement* input = GetInput(connection.destInputNumber);
    if (input == nullptr) return kAudioUnitErr_InvalidElement;
    input->SetConnection(connection);
    return noErr;
}

// Does no checks itself: SetProperty has already refused zero and an initialized unit. Buffers are
// resized before the notification, so a listener that reads back or renders finds the new size in
// place.
void AUBase::SetMaxFramesPerSlice(UInt32 frames) {
    mMaxFramesPerSlice = frames;
    ReallocateBuffers();
    PropertyChanged(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0);
}

// --- AUBase: parameters ----------------------------------------------------------------------------------

OSStatus AUBase::GetParameterList(AudioUnitScope scope, AudioUnitParameterID* outList,
                                  UInt32& outNumParameters) {
    // Set first so that the early returns also leave a defined count.
    outNumParameters = 0;
    if (scope > kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
    // Element 0 speaks for the whole scope, so elements of one scope are expected to share a
    // parameter layout. A scope without elements gives an empty list and not an error.
    const AUElement* e = GetScope(scope).GetElement(0);
    if (e == nullptr) return noErr;
    outNumParameters = e->GetNumberOfParameters();
    // A null list asks for the count only, as GetPropertyInfo does to work out the size. Otherwise
    // the caller must have room for that many ids. They are simply 0 to n - 1, in line with
    // UseIndexedParameters.
    if (outList != nullptr)
        for (UInt32 i = 0; i < outNumParameters; ++i)
            outList[i] = i;
    return noErr;
}

// The base knows how many parameters there are but nothing about their names or ranges, so it
// refuses all ids until a unit overrides this.
OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&) {
    return kAudioUnitErr_InvalidParameter;
}

// The status reaches the host through GetPropertyInfo, which calls with a null array pointer; an
// override has to allow for that.
OSStatus AUBase::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, CFArrayRef*) {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue& outValue) {
    // GetElement also gives null for an unknown scope, so a bad scope is reported as an invalid
    // element.
    const AUElement* e = GetElement(scope, element);
    if (e == nullptr) return kAudioUnitErr_InvalidElement;
    return e->GetParameter(id, outValue);
}

OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue value, UInt32) {
    // The unnamed last argument is ignored: the value takes effect at once, not at a position
    // within the slice.
    AUElement* e = GetElement(scope, element);
    if (e == nullptr) return kAudioUnitErr_InvalidElement;
    return e->SetParameter(id, value);
}

// Queues copies of the events in the array allocated by the constructor, so nothing is allocated
// here. The values are not applied to the elements at this point. Events past
// kMaxScheduledParameters are dropped and the call still returns noErr. The queue serves one
// slice, as DoRender empties it after Render.
OSStatus AUBase::ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 numEvents) {
    for (UInt32 i = 0; i < numEvents && mScheduledCount < kMaxScheduledParameters; ++i)
        mScheduledParameters[mScheduledCount++] = events[i];
    return noErr;
}

// --- AUBase: rendering -----------------------------------------------------------------------------------

OSStatus AUBase::DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, UInt32 bus,
                          UInt32 frames, AudioBufferList& ioData) {
    // Wraps one Render call: it lends memory to the host's list where needed, makes that list the
    // output's target, records the time, and undoes the temporary parts afterwards.
    AUIOElement* output = GetOutput(bus);
    if (output == nullptr) return kAudioUnitErr_InvalidElement;
    AudioBufferList& own = output->PrepareBuffer(frames);
    // The second bound keeps the index inside the element's own list, which has kMaxChannels
    // slots, should the host pass more buffers.
    for (UInt32 i = 0; i < ioData.mNumberBuffers && i < AUIOElement::kMaxChannels; ++i) {
        AudioBuffer& b = ioData.mBuffers[i];
        // A host passes null data to let the unit supply the memory. It is lent only if the whole
        // slice fits and the output has that channel: with a mono format, a second null buffer
        // stays null. For 512 frames the size becomes 2048 bytes. Buffers the host filled in are
        // kept, so the unit writes straight into them.
        if (b.mData == nullptr && frames <= output->BufferCapacity() && own.mBuffers[i].mData != nullptr) {
            b.mData = own.mBuffers[i].mData;
            b.mDataByteSize = frames * UInt32(sizeof(float));
        }
    }
    // The host's list is valid only during this call, hence the reset to null right after Render.
    output->SetBufferList(&ioData);
    mCurrentRenderTime = timeStamp;
    const OSStatus status = Render(flags, timeStamp, frames);
    output->SetBufferList(nullptr);
    // Cleared even when Render reports an error, so events from a failed slice do not leak into
    // the next.
    mScheduledCount = 0;
    return status;
}

// Writes no samples and reports success, so the buffers keep what they held.
OSStatus AUBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32) {
    return noErr;
}

OSStatus AUBase::PullInput(UInt32 bus, AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                           UInt32 frames) {
    // The pulled samples end up in the input element's buffer list, where the caller reads them
    // after noErr.
    AUIOElement* input = GetInput(bus);
    if (input == nullptr) return kAudioUnitErr_InvalidElement;
    return input->PullInput(flags, timeStamp, bus, frames);
}

// --- AUBase: host callbacks ------------------------------------------------------------------------------

OSStatus AUBase::CallHostBeatAndTempo(Float64* outCurrentBeat, Float64* outCurrentTempo) {
    // Each host proc is optional and starts out or becomes null when the host's structure leaves
    // it out, so each is tested before use. On this error the output variables are untouched and
    // must not be read.
    if (mHostCallbackInfo.beatAndTempoProc == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
    return mHostCallbackInfo.beatAndTempoProc(mHostCallbackInfo.hostUserData, outCurrentBeat,
                                              outCurrentTempo);
}

OSStatus AUBase::CallHostMusicalTimeLocation(UInt32* outDeltaSampleOffsetToNextBeat,
                                             Float32* outTimeSigNumerator, UInt32* outTimeSigDenominator,
                                             Float64* outCurrentMeasureDownBeat) {
    // Tested apart from the tempo proc, since a host may offer one without the other.
    if (mHostCallbackInfo.musicalTimeLocationProc == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
    return mHostCallbackInfo.musicalTimeLocationProc(mHostCallbackInfo.hostUserData,
                                                     outDeltaSampleOffsetToNextBeat, outTimeSigNumerator,
                                                     outTimeSigDenominator, outCurrentMeasureDownBeat);
}

OSStatus AUBase::CallHostTransportState(Boolean* outIsPlaying, Boolean* outTransportStateChanged,
                                        Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                        Float64* outCycleStartBeat, Float64* outCycleEndBeat) {
    // With no transport proc the playing state is unknown, which differs from stopped; the status
    // is the only way to tell.
    if (mHostCallbackInfo.transportStateProc == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
    return mHostCallbackInfo.transportStateProc(mHostCallbackInfo.hostUserData, outIsPlaying,
                                                outTransportStateChanged, outCurrentSampleInTimeLine,
                                                outIsCycling, outCycleStartBeat, outCycleEndBeat);
}

// --- AUBase: property listeners --------------------------------------------------------------------------

OSStatus AUBase::AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                     void* userData) {
    // PropertyChanged calls the stored procs without a test, so null must be stopped here.
    if (proc == nullptr) return paramErr;
    const std::lock_guard lock(mListenerMutex);
    // Duplicates are kept: a listener added twice is called twice per change, and one matching
    // removal takes out both.
    mPropertyListeners.push_back({id, proc, userData});
    return noErr;
}

// With matchUserData false, the entries for this id and proc go whatever their user data. Finding
// no match still counts as success.
OSStatus AUBase::RemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                        void* userData, bool matchUserData) {
    const std::lock_guard lock(mListenerMutex);
    std::erase_if(mPropertyListeners, [&](const PropertyListener& l) {
        return l.id == id && l.proc == proc && (!matchUserData || l.userData == userData);
    });
    return noErr;
}

// Copies the matching listeners under the lock and calls them after releasing it. Calling under
// the lock would deadlock on a non-recursive mutex as soon as a listener added or removed one. The
// price is that a listener removed during the round can still get this one call, so its user data
// must last that long.
void AUBase::PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element) {
    std::vector<PropertyListener> listeners;
    {
        const std::lock_guard lock(mListenerMutex);
        for (const PropertyListener& l : mPropertyListeners)
            if (l.id == id) listeners.push_back(l);
    }
    for (const PropertyListener& l : listeners)
        l.proc(l.userData, mComponentInstance, id, scope, element);
}

// --- AUBase: presets -------------------------------------------------------------------------------------

OSStatus AUBase::GetPresets(CFArrayRef*) const {
    // This status makes the factory preset property look unsupported. An override must accept a
    // null pointer, which GetPropertyInfo passes to ask only whether presets exist.
    return kAudioUnitErr_InvalidProperty;
}

// SetProperty comes here for preset numbers of 0 and above and returns the status as it is. It
// sends no notification on this path.
OSStatus AUBase::NewFactoryPresetSet(const AUPreset&) {
    return kAudioUnitErr_InvalidProperty;
}

void AUBase::SetAFactoryPresetAsCurrent(const AUPreset& preset) {
    // Retain comes before release because the new name may be the very string already held; the
    // other order could destroy it before it is stored. Callers send their own notifications, and
    // RestoreState and SetProperty use this for presets numbered below 0 as well.
    CFRetain(preset.presetName);
    CFRelease(mCurrentPreset.presetName);
    mCurrentPreset = preset;
}

// --- AUBase: class info ----------------------------------------------------------------------------------

OSStatus AUBase::SaveState(CFPropertyListRef* outData) {
    // Builds a dictionary holding the version, the three component codes, the parameter data and
    // the preset name. The caller receives the only reference made here and has to release it.
    if (outData == nullptr) return paramErr;
    CFMutableDictionaryRef dict = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    // Takes over the caller's reference: the dictionary retains the value through its callbacks,
    // so the release leaves the dictionary as sole owner. Pass only freshly created values.
    const auto put = [&](CFStringRef key, CFTypeRef value) {
        CFDictionarySetValue(dict, key, value);
        CFRelease(value);
    };
    put(CFSTR("version"), newInt32(0));
    put(CFSTR("type"), newInt32(SInt32(mComponentDescription.componentType)));
    put(CFSTR("subtype"), newInt32(SInt32(mComponentDescription.componentSubType)));
    put(CFSTR("manufacturer"), newInt32(SInt32(mComponentDescription.componentManufacturer)));

    // The data is a run of blocks made of big-endian 32-bit words: scope, element and count, then
    // an id and a value per parameter. One global element with two parameters takes 12 + 2 * 8 =
    // 28 bytes. parseParameterData reads this same layout, so the two must change together.
    std::vector<UInt8> data;
    for (AudioUnitScope s : {kAudioUnitScope_Global, kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        AUScope& scope = GetScope(s);
        for (UInt32 e = 0; e < scope.GetNumberOfElements(); ++e) {
            const AUElement* element = scope.GetElement(e);
            const UInt32 n = element->GetNumberOfParameters();
            // An element without parameters leaves no block at all.
            if (n == 0) continue;
            putBigEndian(data, s);
            putBigEndian(data, e);
            putBigEndian(data, n);
            for (UInt32 id = 0; id < n; ++id) {
                AudioUnitParameterValue v = 0;
                element->GetParameter(id, v);
                putBigEndian(data, id);
                // The float's bits are stored unchanged, so the value comes back exactly; 1.0 is
                // written as 3F 80 00 00.
                putBigEndian(data, std::bit_cast<UInt32>(v));
            }
        }
    }
    put(CFSTR("data"), CFDataCreate(nullptr, data.data(), CFIndex(data.size())));
    // Set directly and not through put, because this string is borrowed and put would release a
    // reference that was never taken.
    CFStringRef name = mCurrentPreset.presetName != nullptr ? mCurrentPreset.presetName : CFSTR("Untitled");
    CFDictionarySetValue(dict, CFSTR("name"), name);
    *outData = dict;
    return noErr;
}

// Reads "data" into events (scope, element, id, value); ids the unit does not have are skipped.
OSStatus AUBase::parseParameterData(CFDictionaryRef dict, std::vector<AudioUnitParameterEvent>* out) {
    // Runs in two modes: with a null out it only checks the structure, otherwise it also collects
    // the events. State without the key is accepted and yields none.
    CFTypeRef value = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, CFSTR("data")));
    if (value == nullptr) return noErr;
    CFDataRef data = cf::as<cf::Data>(value);
    if (data == nullptr) return kAudioUnitErr_InvalidPropertyValue;
    const UInt8* p = CFDataGetBytePtr(data);
    size_t left = size_t(CFDataGetLength(data));
    while (left > 0) {
        // A block header is three words, 12 bytes; leftovers shorter than that mean damaged data.
        if (left < 12) return kAudioUnitErr_InvalidPropertyValue;
        const UInt32 scope = getBigEndian(p), element = getBigEndian(p + 4), n = getBigEndian(p + 8);
        p += 12;
        left -= 12;
        // Dividing the remainder avoids the overflow that n * 8 would suffer: a count of
        // 0x20000000 would wrap to 0 in 32 bits and pass. After this test the inner loop cannot
        // read beyond the data.
        if (n > left / 8) return kAudioUnitErr_InvalidPropertyValue;
        AUElement* e = GetElement(scope, element);
        for (UInt32 i = 0; i < n; ++i, p += 8, left -= 8) {
            const UInt32 id = getBigEndian(p);
            // Entries for an unknown element or id are stepped over and not refused. The loop
            // header advances p and left on continue too, which keeps the reader aligned with the
            // next block.
            if (out == nullptr || e == nullptr || id >= e->GetNumberOfParameters()) continue;
            AudioUnitParameterEvent ev{};
            ev.scope = scope;
            ev.element = element;
            ev.parameter = id;
            ev.eventType = kParameterEvent_Immediate;
            ev.eventValues.immediate.value = std::bit_cast<Float32>(getBigEndian(p + 4));
            out->push_back(ev);
        }
    }
    return noErr;
}

// Decides whether a state can be restored without changing the unit. It accepts only version 0,
// the number SaveState writes, and only state saved by a component with the same three codes.
OSStatus AUBase::CheckClassInfo(CFPropertyListRef plist) {
    CFDictionaryRef dict = cf::as<cf::Dictionary>(plist);
    if (dict == nullptr) return kAudioUnitErr_InvalidPropertyValue;
    SInt32 version = -1, type = 0, subtype = 0, manufacturer = 0;
    if (!readInt32(dict, CFSTR("version"), version) || version != 0 ||
        !readInt32(dict, CFSTR("type"), type) || !readInt32(dict, CFSTR("subtype"), subtype) ||
        !readInt32(dict, CFSTR("manufacturer"), manufacturer))
        return kAudioUnitErr_InvalidPropertyValue;
    // The codes were saved as signed numbers; casting back restores the same 32 bits, so codes
    // with the top bit set compare equal too.
    if (OSType(type) != mComponentDescription.componentType ||
        OSType(subtype) != mComponentDescription.componentSubType ||
        OSType(manufacturer) != mComponentDescription.componentManufacturer)
        return kAudioUnitErr_InvalidPropertyValue;
    return parseParameterData(dict, nullptr);
}

OSStatus AUBase::RestoreState(CFPropertyListRef plist) {
    // The whole state is checked before the first parameter is touched, so a damaged one leaves
    // the unit as it was.
    const OSStatus check = CheckClassInfo(plist);
    if (check != noErr) return check;
    CFDictionaryRef dict = cf::as<cf::Dictionary>(plist);
    std::vector<AudioUnitParameterEvent> values;
    // The result needs no test, because CheckClassInfo has just parsed the same data successfully.
    parseParameterData(dict, &values);
    // GetElement cannot be null here, since only events for existing elements and ids were
    // collected. Values go straight to the element and not through AUBase::SetParameter.
    // Parameters the state does not mention keep their present value.
    for (const AudioUnitParameterEvent& v : values)
        GetElement(v.scope, v.element)->SetParameter(v.parameter, v.eventValues.immediate.value);
    if (CFStringRef name =
            cf::as<cf::String>(static_cast<CFTypeRef>(CFDictionaryGetValue(dict, CFSTR("name"))))) {
        // The number -1 marks a preset that is not one of the factory's, whose numbers start at 0.
        // Without a name in the state, the current preset stays.
        SetAFactoryPresetAsCurrent({-1, name});
        // Both ids read the same stored preset, and a listener is registered for just one id, so
        // both have to be announced.
        PropertyChanged(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
        PropertyChanged(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0);
    }
    return noErr;
}

// --- AUBase: properties ----------------------------------------------------------------------------------

OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 UInt32& outDataSize, Boolean& outWritable) {
    // Properties are read-only unless a case below says otherwise. On an error outDataSize is not
    // set.
    outWritable = false;
    if (isGlobalOnly(id) && scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        outDataSize = sizeof(CFPropertyListRef);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_MakeConnection:
        if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
        if (GetInput(element) == nullptr) return kAudioUnitErr_InvalidElement;
        outDataSize = sizeof(AudioUnitConnection);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
        // Global is let through without an element check because it stands for output 0 here.
        if (scope != kAudioUnitScope_Global && GetElement(scope, element) == nullptr)
            return scope > kAudioUnitScope_Output ? kAudioUnitErr_InvalidScope : kAudioUnitErr_InvalidElement;
        outDataSize =
            id == kAudioUnitProperty_SampleRate ? sizeof(Float64) : sizeof(AudioStreamBasicDescription);
        outWritable = StreamFormatWritable(scope, element);
        return noErr;
    case kAudioUnitProperty_ParameterList: {
        UInt32 n = 0;
        // The size follows from the count, so it can be 0 for a scope without parameters.
        const OSStatus status = GetParameterList(scope, nullptr, n);
        if (status != noErr) return status;
        outDataSize = n * UInt32(sizeof(AudioUnitParameterID));
        return noErr;
    }
    case kAudioUnitProperty_ParameterInfo:
        outDataSize = sizeof(AudioUnitParameterInfo);
        return noErr;
    case kAudioUnitProperty_FastDispatch:
        outDataSize = sizeof(AudioComponentMethod);
        return noErr;
    case kAudioUnitProperty_ElementCount:
        if (scope > kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(UInt32);
        outWritable = BusCountWritable(scope);
        return noErr;
    case kAudioUnitProperty_Latency:
        outDataSize = sizeof(Float64);
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels: {
        const UInt32 n = SupportedNumChannels(nullptr);
        if (n == 0) return kAudioUnitErr_InvalidProperty;
        outDataSize = n * UInt32(sizeof(AUChannelInfo));
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        outDataSize = sizeof(UInt32);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings: {
        // The element argument carries a parameter id for this property, not a bus number.
        const OSStatus status = GetParameterValueStrings(scope, element, nullptr);
        if (status != noErr) return status;
        outDataSize = sizeof(CFArrayRef);
        return noErr;
    }
    case kAudioUnitProperty_TailTime:
        // A unit without tail support reports the property as unknown, which a host can tell apart
        // from a tail of zero seconds.
        if (!SupportsTail()) return kAudioUnitErr_InvalidProperty;
        outDataSize = sizeof(Float64);
        return noErr;
    case kAudioUnitProperty_SetRenderCallback:
        if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
        if (GetInput(element) == nullptr) return kAudioUnitErr_InvalidElement;
        outDataSize = sizeof(AURenderCallbackStruct);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_FactoryPresets: {
        const OSStatus status = GetPresets(nullptr);
        if (status != noErr) return status;
        outDataSize = sizeof(CFArrayRef);
        return noErr;
    }
    case kAudioUnitProperty_HostCallbacks:
        outDataSize = sizeof(HostCallbackInfo);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_CurrentPreset:
    case kAudioUnitProperty_PresentPreset:
        outDataSize = sizeof(AUPreset);
        outWritable = true;
        return noErr;
    // Used for writing only: GetProperty has no case for these ids and answers that the property
    // is invalid.
    case kAUEventListenerProperty_Add:
    case kAUEventListenerProperty_Remove:
        outDataSize = sizeof(AUEventListenerRegistration);
        outWritable = true;
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             void* outData) {
    // No buffer size is passed in, so outData must have at least the size that GetPropertyInfo
    // gives for the same id, scope and element.
    if (isGlobalOnly(id) && scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        // The host becomes the owner of the dictionary that SaveState creates.
        return SaveState(static_cast<CFPropertyListRef*>(outData));
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat: {
        AUIOElement* io =
            scope == kAudioUnitScope_Global ? GetOutput(0) : GetScope(scope).GetIOElement(element);
        // The lookup above tolerates an unknown scope, giving null for it; testing the scope
        // before the null gives the host the more precise error.
        if (scope > kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
        if (io == nullptr) return kAudioUnitErr_InvalidElement;
        if (id == kAudioUnitProperty_SampleRate)
            *static_cast<Float64*>(outData) = io->GetStreamFormat().mSampleRate;
        else
            *static_cast<AudioStreamBasicDescription*>(outData) = io->GetStreamFormat();
        return noErr;
    }
    case kAudioUnitProperty_ParameterList: {
        UInt32 n = 0;
        // The count is discarded, as the caller already knows it from the property size.
        return GetParameterList(scope, static_cast<AudioUnitParameterID*>(outData), n);
    }
    case kAudioUnitProperty_ParameterInfo:
        // As with the value strings, the element argument is the parameter id.
        return GetParameterInfo(scope, element, *static_cast<AudioUnitParameterInfo*>(outData));
    case kAudioUnitProperty_ElementCount:
        if (scope > kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
        *static_cast<UInt32*>(outData) = GetScope(scope).GetNumberOfElements();
        return noErr;
    case kAudioUnitProperty_Latency:
        *static_cast<Float64*>(outData) = GetLatency();
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels: {
        const AUChannelInfo* info = nullptr;
        const UInt32 n = SupportedNumChannels(&info);
        // An override that gives a count but no array is treated as not supporting the property,
        // which keeps the copy below from reading null.
        if (n == 0 || info == nullptr) return kAudioUnitErr_InvalidProperty;
        std::memcpy(outData, info, n * sizeof(AUChannelInfo));
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        *static_cast<UInt32*>(outData) = mMaxFramesPerSlice;
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings:
        return GetParameterValueStrings(scope, element, static_cast<CFArrayRef*>(outData));
    case kAudioUnitProperty_TailTime:
        if (!SupportsTail()) return kAudioUnitErr_InvalidProperty;
        *static_cast<Float64*>(outData) = GetTailTime();
        return noErr;
    case kAudioUnitProperty_FactoryPresets:
        return GetPresets(static_cast<CFArrayRef*>(outData));
    case kAudioUnitProperty_HostCallbacks:
        *static_cast<HostCallbackInfo*>(outData) = mHostCallbackInfo;
        return noErr;
    case kAudioUnitProperty_CurrentPreset:
    case kAudioUnitProperty_PresentPreset: {
        // Works on a copy, so the placeholder name is handed out without becoming the stored
        // preset name.
        AUPreset preset = mCurrentPreset;
        if (preset.presetName == nullptr) preset.presetName = CFSTR("Untitled");
        // The present preset follows the copy rule, the current preset the get rule.
        if (id == kAudioUnitProperty_PresentPreset) CFRetain(preset.presetName);
        *static_cast<AUPreset*>(outData) = preset;
        return noErr;
    }
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             const void* inData, UInt32 inDataSize) {
    if (isGlobalOnly(id) && scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    // Accepts data longer than needed and rejects null or short data, so each case can dereference
    // inData after it. The host callbacks case has looser rules and does its own test.
    const auto sized = [&](size_t size) { return inData != nullptr && inDataSize >= size; };
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        if (!sized(sizeof(CFPropertyListRef))) return kAudioUnitErr_InvalidPropertyValue;
        return RestoreState(*static_cast<const CFPropertyListRef*>(inData));
    case kAudioUnitProperty_MakeConnection: {
        if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
        if (!sized(sizeof(AudioUnitConnection))) return kAudioUnitErr_InvalidPropertyValue;
        // Copied because the input is const and the destination must be changed: the element
        // addressed by the call overrides the number in the structure.
        AudioUnitConnection c = *static_cast<const AudioUnitConnection*>(inData);
        c.destInputNumber = element;
        return SetConnection(c);
    }
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat: {
        if (scope > kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
        AUIOElement* io =
            scope == kAudioUnitScope_Global ? GetOutput(0) : GetScope(scope).GetIOElement(element);
        if (io == nullptr) return kAudioUnitErr_InvalidElement;
        // Starting from the present format lets a change of sample rate keep the channel count and
        // sample layout.
        AudioStreamBasicDescription format = io->GetStreamFormat();
        if (id == kAudioUnitProperty_SampleRate) {
            if (!sized(sizeof(Float64))) return kAudioUnitErr_InvalidPropertyValue;
            format.mSampleRate = *static_cast<const Float64*>(inData);
        } else {
            if (!sized(sizeof(AudioStreamBasicDescription))) return kAudioUnitErr_InvalidPropertyValue;
            format = *static_cast<const AudioStreamBasicDescription*>(inData);
        }
        if (!StreamFormatWritable(scope, element)) return kAudioUnitErr_PropertyNotWritable;
        if (!ValidFormat(scope, element, format)) return kAudioUnitErr_FormatNotSupported;
        // Held by value, as ChangeStreamFormat overwrites the element's format and could otherwise
        // see the old one change under it.
        const AudioStreamBasicDescription old = io->GetStreamFormat();
        const OSStatus status = ChangeStreamFormat(scope, element, old, format);
        // Announced as a stream format change even if just the rate was set, and only after the
        // new format is in place.
        if (status == noErr) PropertyChanged(kAudioUnitProperty_StreamFormat, scope, element);
        return status;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice: {
        if (!sized(sizeof(UInt32))) return kAudioUnitErr_InvalidPropertyValue;
        const UInt32 frames = *static_cast<const UInt32*>(inData);
        if (frames == 0) return kAudioUnitErr_InvalidPropertyValue;
        // Comes before the initialized test on purpose of order: setting the value already in
        // force succeeds on a running unit, while a real change would move buffers that rendering
        // uses and is refused.
        if (frames == mMaxFramesPerSlice) return noErr;
        if (IsInitialized()) return kAudioUnitErr_Initialized;
        SetMaxFramesPerSlice(frames);
        return noErr;
    }
    case kAudioUnitProperty_SetRenderCallback: {
        if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
        AUIOElement* input = GetInput(element);
        if (input == nullptr) return kAudioUnitErr_InvalidElement;
        if (!sized(sizeof(AURenderCallbackStruct))) return kAudioUnitErr_InvalidPropertyValue;
        // The structure may hold a null proc, which clears the callback.
        input->SetRenderCallback(*static_cast<const AURenderCallbackStruct*>(inData));
        return noErr;
    }
    case kAudioUnitProperty_HostCallbacks:
        // Null with size 0 is a valid request and clears all the callbacks; null with a size is an
        // error.
        if (inData == nullptr && inDataSize > 0) return kAudioUnitErr_InvalidPropertyValue;
        // Zeroing first lets a host pass a shorter structure: procs beyond its end read as null
        // and the CallHost methods report them as unavailable. A longer structure is cut to the
        // size known here.
        std::memset(&mHostCallbackInfo, 0, sizeof mHostCallbackInfo);
        if (inData != nullptr)
            std::memcpy(&mHostCallbackInfo, inData,
                        inDataSize < sizeof mHostCallbackInfo ? inDataSize : sizeof mHostCallbackInfo);
        return noErr;
    case kAudioUnitProperty_CurrentPreset:
    case kAudioUnitProperty_PresentPreset: {
        if (!sized(sizeof(AUPreset))) return kAudioUnitErr_InvalidPropertyValue;
        const AUPreset& preset = *static_cast<const AUPreset*>(inData);
        // The sign picks the path: 0 and above selects a factory preset, which the unit must load,
        // while a negative number only renames the current state and leaves the parameters alone.
        if (preset.presetNumber >= 0) return NewFactoryPresetSet(preset);
        // The name will be retained and later handed back to hosts as a string, so anything else
        // is refused before it is stored.
        if (cf::as<cf::String>(preset.presetName) == nullptr) return kAudioUnitErr_InvalidPropertyValue;
        SetAFactoryPresetAsCurrent(preset);
        PropertyChanged(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
        PropertyChanged(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0);
        return noErr;
    }
    case kAUEventListenerProperty_Add:
    case kAUEventListenerProperty_Remove: {
        if (!sized(sizeof(AUEventListenerRegistration))) return kAudioUnitErr_InvalidPropertyValue;
        const auto& r = *static_cast<const AUEventListenerRegistration*>(inData);
        if (r.proc == nullptr) return kAudioUnitErr_InvalidPropertyValue;
        // Registered under the component instance, the same key the destructor uses to drop
        // whatever is left. A false result is reported as a lack of memory. Removal returns noErr
        // without looking at whether an entry existed.
        if (id == kAUEventListenerProperty_Add)
            return AUEventListenerRegister(this, mComponentInstance, r.proc, r.userData) ? noErr : memFullErr;
        AUEventListenerUnregister(mComponentInstance, r.proc, r.userData);
        return noErr;
    }
    case kAudioUnitProperty_ElementCount:
        // The base never changes the count here, whichever status it gives. A unit that makes bus
        // counts writable has to handle this property before calling the base.
        return BusCountWritable(scope) ? kAudioUnitErr_InvalidProperty : kAudioUnitErr_PropertyNotWritable;
    // Listed one by one so that a host learns the property is read-only, not that it is unknown.
    case kAudioUnitProperty_ParameterList:
    case kAudioUnitProperty_ParameterInfo:
    case kAudioUnitProperty_FastDispatch:
    case kAudioUnitProperty_Latency:
    case kAudioUnitProperty_SupportedNumChannels:
    case kAudioUnitProperty_ParameterValueStrings:
    case kAudioUnitProperty_TailTime:
    case kAudioUnitProperty_FactoryPresets:
        return kAudioUnitErr_PropertyNotWritable;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}
