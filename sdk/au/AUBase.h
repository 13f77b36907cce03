// Base class of an Audio Unit: scopes and elements, the parameter store, stream formats, properties,
// listeners, presets, class-info state, host callbacks and the render call with input pulling.
//
// Threads: properties, state and listeners belong to the host's main thread. DoRender, PullInput and
// the parameter store may run on the render thread and allocate nothing, lock nothing.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "au/AUTypes.h"

class AUBase;

// Thrown inside a unit to report a status; the entry points turn it into that status.
struct AUException {
    OSStatus error;
};

// The status for the exception being handled: AUException its code, bad_alloc memFullErr, a thrown
// int or short its value, anything else -1. Call only inside a catch block.
OSStatus AUStatusFromCurrentException();

// One element of a scope: a parameter store, plus a stream format and buffers for input and output buses.
class AUElement {
  public:
    explicit AUElement(AUBase* audioUnit);
    virtual ~AUElement() = default;
    AUElement(const AUElement&) = delete;
    AUElement& operator=(const AUElement&) = delete;

    // Keeps count parameters (ids 0..count-1), all 0.
    void UseIndexedParameters(UInt32 count);
    UInt32 GetNumberOfParameters() const { return mParameterCount; }
    // kAudioUnitErr_InvalidParameter for an id outside the store.
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitParameterValue& value) const;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value);

  protected:
    AUBase* mAudioUnit;

  private:
    std::unique_ptr<std::atomic<float>[]> mParameters;
    UInt32 mParameterCount = 0;
};

// An input or output bus.
class AUIOElement : public AUElement {
  public:
    static constexpr UInt32 kMaxChannels = 2;

    explicit AUIOElement(AUBase* audioUnit);

    const AudioStreamBasicDescription& GetStreamFormat() const { return mStreamFormat; }
    void SetStreamFormat(const AudioStreamBasicDescription& format) { mStreamFormat = format; }
    UInt32 NumberChannels() const { return mStreamFormat.mChannelsPerFrame; }

    // Own buffers of maxFrames per channel (main thread).
    void AllocateBuffers(UInt32 maxFrames);
    UInt32 BufferCapacity() const { return mCapacityFrames; }
    // Points one buffer per channel at the own memory, sized for frames (at most the capacity).
    AudioBufferList& PrepareBuffer(UInt32 frames);
    // The list of the last render or pull.
    AudioBufferList& GetBufferList() { return *mBufferList.list(); }
    // For an output bus: the host's list of the current render.
    void SetBufferList(AudioBufferList* list) { mHostList = list; }
    AudioBufferList* GetHostBufferList() const { return mHostList; }

    // Input side.
    void SetRenderCallback(const AURenderCallbackStruct& callback);
    void SetConnection(const AudioUnitConnection& connection);
    bool HasInput() const;
    // Fills the list from the render callback or connection; kAudioUnitErr_NoConnection without one,
    // kAudioUnitErr_TooManyFramesToProcess above the capacity.
    OSStatus PullInput(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, UInt32 bus,
                       UInt32 frames);

  private:
    AudioStreamBasicDescription mStreamFormat;
    std::vector<float> mMemory;
    UInt32 mCapacityFrames = 0;
    AudioBufferListN<kMaxChannels> mBufferList;
    AudioBufferList* mHostList = nullptr;
    std::atomic<AURenderCallback> mCallback{nullptr};
    std::atomic<void*> mCallbackRefCon{nullptr};
    std::atomic<AudioUnit> mSourceUnit{nullptr};
    std::atomic<UInt32> mSourceOutput{0};
};

class AUScope {
  public:
    void Initialize(AUBase* audioUnit, AudioUnitScope scope, UInt32 elementCount);
    UInt32 GetNumberOfElements() const { return static_cast<UInt32>(mElements.size()); }
    AUElement* GetElement(UInt32 index) const {
        return index < mElements.size() ? mElements[index].get() : nullptr;
    }
    AUIOElement* GetIOElement(UInt32 index) const;

  private:
    AudioUnitScope mScope = kAudioUnitScope_Global;
    std::vector<std::unique_ptr<AUElement>> mElements;
};

class AUBase {
  public:
    static constexpr UInt32 kDefaultMaxFramesPerSlice = 1156;

    AUBase(AudioComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements);
    virtual ~AUBase();
    AUBase(const AUBase&) = delete;
    AUBase& operator=(const AUBase&) = delete;

    AudioComponentInstance GetComponentInstance() const { return mComponentInstance; }
    const AudioComponentDescription& GetComponentDescription() const { return mComponentDescription; }
    void SetComponentDescription(const AudioComponentDescription& desc) { mComponentDescription = desc; }

    // Builds the global, input and output elements with the default stream format.
    void CreateElements();

    // --- Life cycle ------------------------------------------------------------------------------
    OSStatus DoInitialize();
    void DoCleanup();
    bool IsInitialized() const { return mInitialized; }
    virtual OSStatus Initialize() { return noErr; }
    virtual void Cleanup() {}
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element);
    virtual OSStatus Version() { return 0; }

    // --- Properties ------------------------------------------------------------------------------
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     UInt32& outDataSize, Boolean& outWritable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* inData, UInt32 inDataSize);
    OSStatus AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData);
    OSStatus RemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                    void* userData, bool matchUserData);
    // Calls the listeners of that property.
    void PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);

    // --- Parameters -------------------------------------------------------------------------------
    virtual OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* outList,
                                      UInt32& outNumParameters);
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                      AudioUnitParameterInfo& outInfo);
    virtual OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id,
                                              CFArrayRef* outStrings);
    // The stored value of the element's parameter.
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue& outValue);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue value, UInt32 bufferOffsetInFrames);
    virtual OSStatus ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 numEvents);

    // --- Formats and buses -----------------------------------------------------------------------
    virtual bool ValidFormat(AudioUnitScope scope, AudioUnitElement element,
                             const AudioStreamBasicDescription& format);
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element);
    virtual OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                        const AudioStreamBasicDescription& oldFormat,
                                        const AudioStreamBasicDescription& newFormat);
    virtual UInt32 SupportedNumChannels(const AUChannelInfo** outInfo);
    virtual bool BusCountWritable(AudioUnitScope scope);
    virtual OSStatus SetConnection(const AudioUnitConnection& connection);
    virtual bool SupportsTail() { return false; }
    virtual Float64 GetTailTime() { return 0; }
    virtual Float64 GetLatency() { return 0; }
    virtual void SetMaxFramesPerSlice(UInt32 frames);
    UInt32 GetMaxFramesPerSlice() const { return mMaxFramesPerSlice; }

    AUScope& GetScope(AudioUnitScope scope);
    // The element, or null when the scope or element does not exist.
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    AUElement* Globals() { return mGlobal.GetElement(0); }
    AUIOElement* GetInput(UInt32 bus) { return mInputs.GetIOElement(bus); }
    AUIOElement* GetOutput(UInt32 bus) { return mOutputs.GetIOElement(bus); }

    // --- Rendering --------------------------------------------------------------------------------
    // The host's render call: validates the bus, hands the host's buffers to the output element
    // (own buffers where the host gave none and the slice fits), then Render.
    OSStatus DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, UInt32 bus,
                      UInt32 frames, AudioBufferList& ioData);
    virtual OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                            UInt32 frames);
    // Pulls an input bus for this time stamp and frame count; kAudioUnitErr_InvalidElement without such a
    // bus.
    OSStatus PullInput(UInt32 bus, AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                       UInt32 frames);
    const AudioTimeStamp& CurrentRenderTime() const { return mCurrentRenderTime; }
    void ResetRenderTime();

    // --- Presets and state ------------------------------------------------------------------------
    virtual OSStatus GetPresets(CFArrayRef* outData) const;
    virtual OSStatus NewFactoryPresetSet(const AUPreset& preset);
    // Makes the preset current (retaining its name) and announces properties 28 and 36.
    void SetAFactoryPresetAsCurrent(const AUPreset& preset);
    // The current preset, its name not retained.
    const AUPreset& GetCurrentPreset() const { return mCurrentPreset; }
    // The class-info dictionary: version, component codes, name and the parameter values ("data").
    virtual OSStatus SaveState(CFPropertyListRef* outData);
    // kAudioUnitErr_InvalidPropertyValue for a state that is not this unit's or is damaged; nothing
    // changes then.
    virtual OSStatus RestoreState(CFPropertyListRef plist);
    // Whether RestoreState would accept plist, without changing anything.
    OSStatus CheckClassInfo(CFPropertyListRef plist);

    // --- Host callbacks ---------------------------------------------------------------------------
    const HostCallbackInfo& GetHostCallbackInfo() const { return mHostCallbackInfo; }
    // kAudioUnitErr_CannotDoInCurrentContext when the host supplied no such callback.
    OSStatus CallHostBeatAndTempo(Float64* outCurrentBeat, Float64* outCurrentTempo);
    OSStatus CallHostMusicalTimeLocation(UInt32* outDeltaSampleOffsetToNextBeat, Float32* outTimeSigNumerator,
                                         UInt32* outTimeSigDenominator, Float64* outCurrentMeasureDownBeat);
    OSStatus CallHostTransportState(Boolean* outIsPlaying, Boolean* outTransportStateChanged,
                                    Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                    Float64* outCycleStartBeat, Float64* outCycleEndBeat);

  protected:
    // Reallocates every bus's own buffers for the current maximum frames per slice.
    void ReallocateBuffers();

    AudioComponentInstance mComponentInstance;
    AudioComponentDescription mComponentDescription{};
    HostCallbackInfo mHostCallbackInfo{};
    AudioTimeStamp mCurrentRenderTime{};

  private:
    struct PropertyListener {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* userData;
    };
    static constexpr UInt32 kMaxScheduledParameters = 1024;

    OSStatus parseParameterData(CFDictionaryRef dict, std::vector<AudioUnitParameterEvent>* out);

    const UInt32 mNumInputElements;
    const UInt32 mNumOutputElements;
    bool mInitialized = false;
    UInt32 mMaxFramesPerSlice = kDefaultMaxFramesPerSlice;
    AUScope mGlobal, mInputs, mOutputs;
    AUPreset mCurrentPreset{-1, nullptr};
    std::mutex mListenerMutex;
    std::vector<PropertyListener> mPropertyListeners;
    std::unique_ptr<AudioUnitParameterEvent[]> mScheduledParameters;
    UInt32 mScheduledCount = 0;
};
