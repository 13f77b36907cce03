// A minimal host for tests: loads the plug-in's shared object and drives one unit through its C
// interface only (factory, plug-in interface record and looked-up selectors).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "au/AUTypes.h"

namespace testhost {

// Loads the plug-in on first use and keeps it loaded for the rest of the process, so function
// pointers taken from it stay valid. RTLD_NOW makes an unresolved function symbol fail here
// instead of in the middle of a test, and RTLD_LOCAL keeps the plug-in's symbols out of later
// lookups by other libraries. If loading throws, the static stays uninitialised and the next call
// tries again.
inline void* library() {
    static void* handle = [] {
        void* h = dlopen(MERIVOX_AU_PATH, RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
        return h;
    }();
    return handle;
}

// Gives null for a name the library does not export. The type F is taken on trust, so it must
// match the real signature.
template <class F> F symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(library(), name));
}

// Input for one bus: one vector per channel; each pull points the list at them (from the pull's
// sample time), or fails with status when it is not noErr.
struct InputSource {
    std::vector<std::vector<float>> channels;
    OSStatus status = noErr;
    UInt32 pulls = 0;

    // Hands out pointers into the source's own vectors without copying, so they must not be
    // resized or destroyed while the unit reads them.
    static OSStatus callback(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* ts, UInt32,
                             UInt32 frames, AudioBufferList* ioData) {
        auto* self = static_cast<InputSource*>(refCon);
        ++self->pulls;
        // A failing pull is still counted, but leaves the buffer list as the unit passed it.
        if (self->status != noErr) return self->status;
        // A pull at sample time 512 starts at element 512, so each channel must hold at least
        // start + frames samples.
        const size_t start = size_t(ts->mSampleTime);
        // The list must have room for as many buffers as there are channels; an empty source
        // reports zero buffers with success.
        ioData->mNumberBuffers = UInt32(self->channels.size());
        for (size_t c = 0; c < self->channels.size(); ++c) {
            ioData->mBuffers[c].mNumberChannels = 1;
            ioData->mBuffers[c].mData = self->channels[c].data() + start;
            ioData->mBuffers[c].mDataByteSize = frames * UInt32(sizeof(float));
        }
        return noErr;
    }
};

// Owns one open unit from construction to destruction. Operations are looked up by selector on
// each call and return the unit's status unchanged, so tests can check failures as well as
// successes.
class Unit {
  public:
    explicit Unit(const AudioComponentDescription* desc = nullptr) {
        auto factory = symbol<AudioComponentFactoryFunction>("AUPLUGINFactory");
        if (factory == nullptr) throw std::runtime_error("no AUPLUGINFactory");
        iface = factory(desc);
        // Open is tried only on a record that exists. When this throws, the destructor does not
        // run, so a failed Open is not followed by Close.
        if (iface == nullptr || iface->Open(iface, handle()) != noErr)
            throw std::runtime_error("open failed");
    }
    ~Unit() { iface->Close(iface); }
    // A copy would share the record and close it a second time.
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // The host's handle of the unit: its interface record.
    AudioUnit handle() const { return reinterpret_cast<AudioUnit>(iface); }
    // The callers below invoke the result at once, so the selector has to be one the unit
    // implements, and F its exact signature.
    template <class F> F method(SInt16 selector) const {
        return reinterpret_cast<F>(iface->Lookup(selector));
    }

    OSStatus initialize() { return method<AudioUnitInitializeProc>(kAudioUnitInitializeSelect)(iface); }
    OSStatus uninitialize() { return method<AudioUnitUninitializeProc>(kAudioUnitUninitializeSelect)(iface); }

    OSStatus info(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement elem, UInt32& size,
                  Boolean& writable) {
        return method<AudioUnitGetPropertyInfoProc>(kAudioUnitGetPropertyInfoSelect)(iface, id, scope, elem,
                                                                                     &size, &writable);
    }
    // The size is taken by value, so what the unit writes back to it is lost to the caller; info
    // reports a property's size.
    OSStatus get(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement elem, void* data,
                 UInt32 size) {
        return method<AudioUnitGetPropertyProc>(kAudioUnitGetPropertySelect)(iface, id, scope, elem, data,
                                                                             &size);
    }
    // The size passed is sizeof(T), so T must have exactly the layout the property uses.
    template <class T>
    OSStatus get(AudioUnitPropertyID id, T& out, AudioUnitScope scope = kAudioUnitScope_Global,
                 AudioUnitElement elem = 0) {
        return get(id, scope, elem, &out, sizeof(T));
    }
    OSStatus set(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement elem, const void* data,
                 UInt32 size) {
        return method<AudioUnitSetPropertyProc>(kAudioUnitSetPropertySelect)(iface, id, scope, elem, data,
                                                                             size);
    }
    template <class T>
    OSStatus set(AudioUnitPropertyID id, const T& value, AudioUnitScope scope = kAudioUnitScope_Global,
                 AudioUnitElement elem = 0) {
        return set(id, scope, elem, &value, sizeof(T));
    }

    OSStatus setFormat(AudioUnitScope scope, AudioUnitElement elem, UInt32 channels, Float64 rate = 44100) {
        return set(kAudioUnitProperty_StreamFormat, auCanonicalFormat(rate, channels), scope, elem);
    }
    // A null source installs a null callback, which disconnects the bus. Otherwise the unit keeps
    // the source's address, so it must outlive rendering, and changes to its status or channels
    // show at the next pull.
    OSStatus setInput(UInt32 bus, InputSource* source) {
        const AURenderCallbackStruct cb{source != nullptr ? &InputSource::callback : nullptr, source};
        return set(kAudioUnitProperty_SetRenderCallback, cb, kAudioUnitScope_Input, bus);
    }

    OSStatus setParameter(AudioUnitParameterID id, float value) {
        return method<AudioUnitSetParameterProc>(kAudioUnitSetParameterSelect)(
            iface, id, kAudioUnitScope_Global, 0, value, 0);
    }
    OSStatus getParameter(AudioUnitParameterID id, float& value) {
        return method<AudioUnitGetParameterProc>(kAudioUnitGetParameterSelect)(
            iface, id, kAudioUnitScope_Global, 0, &value);
    }
    OSStatus schedule(const std::vector<AudioUnitParameterEvent>& events) {
        return method<AudioUnitScheduleParametersProc>(kAudioUnitScheduleParametersSelect)(
            iface, events.data(), UInt32(events.size()));
    }
    // The offset stays unsigned up to the unit, so tests can pass values such as 0x80000000
    // unaltered.
    OSStatus midi(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset = 0) {
        return method<MusicDeviceMIDIEventProc>(kMusicDeviceMIDIEventSelect)(iface, status, data1, data2,
                                                                             offset);
    }

    // The display text of a parameter (property 33); value null for the current value.
    std::string text(AudioUnitParameterID id, const float* value = nullptr, OSStatus* status = nullptr) {
        // The value goes in by pointer, and the unit fills outString with a string that the caller
        // must release.
        AudioUnitParameterStringFromValue request{id, value, nullptr};
        const OSStatus s = get(kAudioUnitProperty_ParameterStringFromValue, request);
        if (status != nullptr) *status = s;
        // A failed request and a missing string both give this text; pass status to tell them
        // apart.
        if (s != noErr || request.outString == nullptr) return "<none>";
        // Copied before the release below, since the character pointer belongs to the string
        // object.
        std::string out = CFStringGetCStringPtr(request.outString, kCFStringEncodingUTF8);
        CFRelease(request.outString);
        return out;
    }

    // Renders frames into two output channels (null buffers let the unit use its own).
    OSStatus render(UInt32 frames, AudioBufferList* list, Float64 sampleTime = 0,
                    AudioUnitRenderActionFlags* flags = nullptr) {
        AudioTimeStamp ts{};
        ts.mSampleTime = sampleTime;
        ts.mFlags = kAudioTimeStampSampleTimeValid;
        // Gives the unit a valid flags word to read and write when the caller passes none.
        AudioUnitRenderActionFlags none = 0;
        return method<AudioUnitRenderProc>(kAudioUnitRenderSelect)(iface, flags ? flags : &none, &ts, 0,
                                                                   frames, list);
    }

    // The class-info state (owned by the caller).
    CFDictionaryRef saveState() {
        CFPropertyListRef plist = nullptr;
        // EXPECT is used because ASSERT would need a function returning void; after a failure the
        // code carries on with plist as the unit left it.
        EXPECT_EQ(get(kAudioUnitProperty_ClassInfo, plist), noErr);
        return cf::as<cf::Dictionary>(plist);
    }
    OSStatus restoreState(CFPropertyListRef plist) { return set(kAudioUnitProperty_ClassInfo, plist); }

  private:
    AudioComponentPlugInInterface* iface = nullptr;
};

// Two output channels of a given length, wrapped in a buffer list.
struct Output {
    // The buffers start at a non-zero fill, so a test can tell output that was never written from
    // rendered silence.
    explicit Output(UInt32 frames, float fill = 0.25f) : left(frames, fill), right(frames, fill) {
        list.mBuffers[0] = {1, frames * UInt32(sizeof(float)), left.data()};
        list.mBuffers[1] = {1, frames * UInt32(sizeof(float)), right.data()};
    }
    // The list holds raw pointers into these vectors, so they must keep their size, and a copied
    // Output would still point at the original's samples.
    std::vector<float> left, right;
    AudioBufferListN<2> list;
};

} // namespace testhost
