// One Audio Unit driven through the plug-in's exported entry points only, as a host drives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "au/AUTypes.h"
#include "cf/cfbase.h"

class THostUnit {
  public:
    // Loads the plug-in and opens one unit; check ok() and error().
    explicit THostUnit(const std::string& pluginPath);
    ~THostUnit();
    THostUnit(const THostUnit&) = delete;
    THostUnit& operator=(const THostUnit&) = delete;

    bool ok() const { return iface != nullptr; }
    const std::string& error() const { return lastError; }

    // Stream formats of main input, side chain (0 channels: none) and output, and the slice size.
    bool configure(double sampleRate, int mainChannels, int sideChannels, int block);
    bool initialize();

    // Planar input for bus 0 (main) or 1 (side chain): the frames of the slice about to be rendered, from
    // the current position on; frames past their end read as silence.
    void setInput(int bus, const std::vector<std::vector<float>>* channels);

    // The host's tempo and transport, answered to the unit's host callbacks.
    void setTempo(double bpm) { tempo = bpm; }
    void setPlaying(bool on) { playing = on; }

    // Parameter by tag; the names of all parameters (empty where the unit shows none).
    bool setParameter(int tag, float value);
    float getParameter(int tag);
    std::vector<std::string> parameterNames();
    // The text the unit shows for a value of a parameter (with its unit), as its views show it.
    std::string displayText(int tag, float value);
    // The value a typed text gives a parameter, read by the unit's own value entry; false when
    // the parameter has no typed entry or the text holds no number.
    bool valueFromText(int tag, const std::string& text, float& value);

    bool sendMidi(const uint8_t bytes[3], int offset);

    // Renders one slice into left and right at the current position.
    bool render(int frames, float* left, float* right);

    // The unit's state as the bytes of a state file; false with error() when it gives none.
    bool stateBytes(std::string& bytes);
    // Makes a sound file the unit's program, as a choice in the editor's preset lists does.
    bool loadSound(const std::string& path);
    bool restoreState(const std::string& path);
    // The unit's class-info state (released by the caller; null on failure), and setting one.
    CFPropertyListRef copyState();
    bool setState(CFPropertyListRef state);

    // The host's handle of the unit (its interface record), as views and property calls take it.
    AudioUnit handle() const { return reinterpret_cast<AudioUnit>(iface); }
    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                         UInt32& size);

  private:
    struct TInput {
        const std::vector<std::vector<float>>* channels = nullptr;
        std::vector<float> silence;
        double* position = nullptr;
    };
    static OSStatus pullInput(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32 bus,
                              UInt32 frames, AudioBufferList* ioData);
    static OSStatus beatAndTempo(void* user, Float64* beat, Float64* bpm);
    static OSStatus transportState(void* user, Boolean* isPlaying, Boolean* changed, Float64* sample,
                                   Boolean* cycling, Float64* cycleStart, Float64* cycleEnd);
    bool fail(const std::string& what, OSStatus status);
    template <class F> F method(SInt16 selector) const {
        return reinterpret_cast<F>(iface->Lookup(selector));
    }
    OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* data, UInt32 size);

    void* library = nullptr;
    AudioComponentPlugInInterface* iface = nullptr;
    std::string lastError;
    TInput inputs[2];
    double position = 0; // samples rendered so far
    double sampleRate = 44100;
    double tempo = 120;
    bool playing = false;
    bool wasPlaying = false;
};
