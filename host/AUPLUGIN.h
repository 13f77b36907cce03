// The Audio Unit: owns one engine and translates every host request into engine calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "au/AUBase.h"
#include "au/AUMIDIBase.h"
#include "host/AUPLUGINProperties.h"
#include "host/TMidiQueue.h"
#include "vst2/aeffectx.h"

class APlugin;

// The engine's host callback; finds the wrapper through the engine record's first reserved field.
VstIntPtr AUPLUGINAudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                      void* ptr, float opt);
// The fast-dispatch MIDI entry; self is the unit's plug-in interface record.
OSStatus AUPLUGINMIDIEvent(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame);

class AUPLUGIN : public AUBase, public AUMIDIBase {
  public:
    static constexpr int kMaxFactoryPresets = 256;
    static constexpr int kMidiListSize = 1024;
    static constexpr UInt32 kSilentFrames = 8192;
    static const AudioComponentDescription kDescription;

    explicit AUPLUGIN(AudioComponentInstance instance);
    ~AUPLUGIN() override;

    // The live unit opened with this component instance, or null once it is gone (main thread).
    static AUPLUGIN* liveUnit(AudioComponentInstance instance);

    OSStatus Version() override { return 0x10000; }
    OSStatus Initialize() override;
    void Cleanup() override {}
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    void SetMaxFramesPerSlice(UInt32 frames) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                const AudioStreamBasicDescription& oldFormat,
                                const AudioStreamBasicDescription& newFormat) override;
    bool ValidFormat(AudioUnitScope scope, AudioUnitElement element,
                     const AudioStreamBasicDescription& format) override;
    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override;
    bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element) override;
    bool BusCountWritable(AudioUnitScope) override { return false; }
    OSStatus SetConnection(const AudioUnitConnection& connection) override {
        return AUBase::SetConnection(connection);
    }
    bool SupportsTail() override { return false; }
    Float64 GetTailTime() override;
    Float64 GetLatency() override;

    OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* outList,
                              UInt32& outNumParameters) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                              AudioUnitParameterInfo& outInfo) override;
    OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id,
                                      CFArrayRef* outStrings) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, UInt32 bufferOffsetInFrames) override;
    OSStatus ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 numEvents) override;

    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, Boolean& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* inData, UInt32 inDataSize) override;

    // Rendering and MIDI.
    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                    UInt32 frames) override;
    OSStatus HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2,
                             UInt32 startFrame) override;
    OSStatus MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) override;
    OSStatus SysEx(const UInt8* data, UInt32 length) override;

    // Saved state and factory presets.
    OSStatus SaveState(CFPropertyListRef* outData) override;
    OSStatus RestoreState(CFPropertyListRef plist) override;
    OSStatus GetPresets(CFArrayRef* outData) const override;
    OSStatus NewFactoryPresetSet(const AUPreset& preset) override;
    virtual void GetProgramNames();

  private:
    friend VstIntPtr AUPLUGINAudioMasterCallback(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);

    // Host callback answers.
    VstIntPtr getTimeInfo();
    void synchronizeParams();
    // Keeps in the parameter store the value the engine holds for id (the requested one, clamped,
    // without an engine): finite and within 0..1.
    void storeEngineValue(AudioUnitParameterID id, float requested);
    void notifyParameterEvent(AudioUnitEventType type, VstInt32 index);
    bool isValidIndex(VstInt32 index) const {
        return aeffect != nullptr && index >= 0 && UInt32(index) < numParams;
    }

    // Render steps.
    void gatherInputs(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, UInt32 frames);
    void gatherOutputs(UInt32 offset, UInt32 frames);
    VstInt32 takeMidi(UInt32 frames);
    VstInt32 dueSample(VstInt32 k) const;
    UInt32 midiPiece(VstInt32 taken, VstInt32 next, UInt32 offset, UInt32 room) const;
    VstInt32 handOverMidi(VstInt32 taken, VstInt32 next, UInt32 offset, UInt32 frames, bool lastPiece);
    void carryMidi(VstInt32 taken, VstInt32 next);
    void resizeChannelBuffers(UInt32 frames);
    CFStringRef makeParamName(VstInt32 index);

    // Fields.
    AUPreset factoryPresets[kMaxFactoryPresets] = {};
    std::atomic<bool> bypassed{false};
    APlugin* engine = nullptr;
    UInt32 numPrograms = 0;
    UInt32 numParams = 0;
    AudioTimeStamp renderTimeStamp{};
    std::atomic<double> sampleRate{44100.0};
    std::atomic<bool> engineReady{false};
    AEffect* aeffect = nullptr;
    std::atomic<int32_t> numInputs{2};
    std::atomic<int32_t> numOutputs{2};
    float* inputs[4] = {};
    float* outputs[2] = {};
    // Zeros for missing inputs, and a separate sink for missing outputs: at least 8192 frames and at
    // least the maximum frames per slice.
    std::vector<float> silentBuffer;
    std::vector<float> scratchBuffer;
    std::vector<CFStringRef> paramNames;
    std::atomic<int32_t> renderInProgress{0};
    VstTimeInfo timeInfo{};
    struct MidiEventList {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kMidiListSize];
    };
    std::unique_ptr<MidiEventList> midiEventList;
    void* editorView = nullptr;
    std::unique_ptr<VstMidiEvent[]> midiEvents;
    // The taken messages in the order the engine plays them: by due sample, then by arrival.
    uint16_t midiOrder[kMidiListSize] = {};
    // Messages of the last sample of a slice beyond what the engine's queue holds, played at the start of
    // the next slice.
    std::unique_ptr<VstMidiEvent[]> carriedMidi;
    VstInt32 carriedMidiCount = 0;
    TMidiQueue<kMidiListSize> midiQueue;
};
