// Loading the plug-in and driving one unit through its exported entry points.
#include "unit.h"

#include <dlfcn.h>

#include <algorithm>

#include "cf/cfbase.h"
#include "cf/cfstring.h"
#include "host/AUPLUGINProperties.h"
#include "state_file.h"

// Loads a plug-in library, opens one unit through its factory, and reaches the unit's functions by
// looking up selectors in the interface record. The expected order is construction, a check of
// ok(), configure, initialize, then setInput and render for each slice. During a render the unit
// calls back into pullInput, beatAndTempo and transportState, which answer from the position,
// tempo and transport fields kept here. render moves the position on only after the unit has
// returned, so the callbacks see the start of the current slice. Methods that report failure
// through fail leave their message in lastError.
THostUnit::THostUnit(const std::string& pluginPath) {
    // RTLD_NOW makes unresolved symbols fail here instead of in a later call, and RTLD_LOCAL keeps
    // the plug-in's symbols out of the lookup for other libraries.
    library = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        lastError = "cannot load the plug-in '" + pluginPath + "': " + dlerror();
        return;
    }
    auto factory = reinterpret_cast<AudioComponentFactoryFunction>(dlsym(library, "AUPLUGINFactory"));
    if (!factory) {
        lastError = "'" + pluginPath + "' has no AUPLUGINFactory entry point";
        return;
    }
    AudioComponentPlugInInterface* candidate = factory(nullptr);
    // The interface record also serves as the unit's handle, the same pointer that handle() gives
    // out.
    if (!candidate || candidate->Open(candidate, reinterpret_cast<AudioUnit>(candidate)) != noErr) {
        lastError = "the plug-in could not open a unit";
        return;
    }
    // Set only after Open succeeded, so the destructor never closes a unit that was not opened.
    // The other methods go through this pointer without testing it, which is why ok() must be
    // checked first.
    iface = candidate;
    // pullInput receives only its bus record, so each record needs its own way to the shared
    // position. These pointers lead into this object, which therefore must stay at one address.
    for (int bus = 0; bus < 2; ++bus)
        inputs[bus].position = &position;
}

THostUnit::~THostUnit() {
    if (iface) iface->Close(iface);
    // The library stays loaded: objects it made may still be released by the process at exit.
}

// Returns false in every case so that callers can write "s == noErr || fail(...)". A later success
// does not clear the message.
bool THostUnit::fail(const std::string& what, OSStatus status) {
    lastError = what + " (status " + std::to_string(status) + ")";
    return false;
}

OSStatus THostUnit::setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                const void* data, UInt32 size) {
    return method<AudioUnitSetPropertyProc>(kAudioUnitSetPropertySelect)(iface, id, scope, element, data,
                                                                         size);
}

// The size goes in as the room available in data and may come back changed by the unit.
OSStatus THostUnit::getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                void* data, UInt32& size) {
    return method<AudioUnitGetPropertyProc>(kAudioUnitGetPropertySelect)(iface, id, scope, element, data,
                                                                         &size);
}

// Stops at the first refusal and leaves the settings already made in place. Call it before
// initialize, since an Audio Unit fixes its formats and slice size when it is initialised.
bool THostUnit::configure(double rate, int mainChannels, int sideChannels, int block) {
    // beatAndTempo divides by this rate, so it has to match the formats sent below.
    sampleRate = rate;
    const AudioStreamBasicDescription mainFormat = auCanonicalFormat(rate, UInt32(mainChannels));
    // The output is stereo whatever the main input is, because render supplies exactly two
    // buffers.
    const AudioStreamBasicDescription outFormat = auCanonicalFormat(rate, 2);
    OSStatus s = setProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &mainFormat,
                             sizeof(mainFormat));
    if (s != noErr)
        return fail("the unit refuses a " + std::to_string(mainChannels) + "-channel main input", s);
    if (sideChannels > 0) {
        const AudioStreamBasicDescription sideFormat = auCanonicalFormat(rate, UInt32(sideChannels));
        s = setProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 1, &sideFormat,
                        sizeof(sideFormat));
        if (s != noErr) return fail("the unit refuses the side chain's format", s);
    }
    s = setProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &outFormat,
                    sizeof(outFormat));
    if (s != noErr) return fail("the unit refuses a stereo output", s);
    const UInt32 frames = UInt32(block);
    s = setProperty(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                    sizeof(frames));
    if (s != noErr) return fail("the unit refuses slices of " + std::to_string(block) + " frames", s);

    // The object itself is the user pointer that both callbacks cast back. The null entry is the
    // musical time location, which this host does not answer.
    const HostCallbackInfo callbacks{this, &THostUnit::beatAndTempo, nullptr, &THostUnit::transportState};
    s = setProperty(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks,
                    sizeof(callbacks));
    if (s != noErr) return fail("the unit refuses the host callbacks", s);
    for (int bus = 0; bus < 2; ++bus) {
        const AURenderCallbackStruct cb{&THostUnit::pullInput, &inputs[bus]};
        // Both buses are offered a callback even without a side chain. The status is not examined,
        // so a unit with a single input bus does not fail the configuration.
        setProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, UInt32(bus), &cb,
                    sizeof(cb));
        // Sized here once, so pullInput need not allocate during a render; it refuses requests
        // longer than this block.
        inputs[bus].silence.assign(size_t(block), 0.0f);
    }
    return true;
}

bool THostUnit::initialize() {
    const OSStatus s = method<AudioUnitInitializeProc>(kAudioUnitInitializeSelect)(iface);
    return s == noErr || fail("the unit could not be initialised", s);
}

// Keeps the pointer, not a copy: the vectors must stay alive and unchanged until the render that
// reads them is over. Null disconnects the bus, and any other bus number is ignored.
void THostUnit::setInput(int bus, const std::vector<std::vector<float>>* channels) {
    if (bus == 0 || bus == 1) inputs[bus].channels = channels;
}

// Called by the unit from inside render, with the bus record that configure registered as refCon.
OSStatus THostUnit::pullInput(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* timeStamp,
                              UInt32, UInt32 frames, AudioBufferList* ioData) {
    auto* in = static_cast<TInput*>(refCon);
    // Without input the unit gets an error and not silence, so it can tell an unconnected bus from
    // a quiet one.
    if (!in->channels || in->channels->empty()) return kAudioUnitErr_NoConnection;
    if (in->silence.size() < frames) return kAudioUnitErr_TooManyFramesToProcess;
    // The slice starts at the current position; a pull for a later part of it says where in its time stamp.
    const double offset = timeStamp && (timeStamp->mFlags & kAudioTimeStampSampleTimeValid)
                              ? timeStamp->mSampleTime - *in->position
                              : 0.0;
    const size_t start = offset > 0.0 ? size_t(offset) : 0;
    const UInt32 count = std::min<UInt32>(ioData->mNumberBuffers, UInt32(in->channels->size()));
    for (UInt32 c = 0; c < count; ++c) {
        const std::vector<float>& channel = (*in->channels)[c];
        float* data = static_cast<float*>(ioData->mBuffers[c].mData);
        if (!data) {
            // The unit asked for our buffer: point at the file's samples where a whole slice is there.
            if (start + frames <= channel.size()) {
                // Avoids a copy by lending the caller's samples. The cast only fits the buffer's
                // type; the unit must treat them as read-only.
                ioData->mBuffers[c].mData = const_cast<float*>(channel.data() + start);
                ioData->mBuffers[c].mDataByteSize = frames * UInt32(sizeof(float));
                continue;
            }
            data = in->silence.data();
            ioData->mBuffers[c].mData = data;
            ioData->mBuffers[c].mDataByteSize = frames * UInt32(sizeof(float));
        }
        for (UInt32 i = 0; i < frames; ++i)
            data[i] = start + i < channel.size() ? channel[start + i] : 0.0f;
    }
    return noErr;
}

OSStatus THostUnit::beatAndTempo(void* user, Float64* beat, Float64* bpm) {
    auto* self = static_cast<THostUnit*>(user);
    // Samples to seconds to beats: 44100 samples at 44100 Hz and 120 bpm give beat 2.
    if (beat) *beat = self->position / self->sampleRate * self->tempo / 60.0;
    if (bpm) *bpm = self->tempo;
    return noErr;
}

OSStatus THostUnit::transportState(void* user, Boolean* isPlaying, Boolean* changed, Float64* sample,
                                   Boolean* cycling, Float64*, Float64*) {
    auto* self = static_cast<THostUnit*>(user);
    if (isPlaying) *isPlaying = self->playing;
    // True from the moment setPlaying switches the transport until the next render ends, so the
    // unit sees the change in one slice. The cycle bounds are left unwritten, as cycling is
    // reported off.
    if (changed) *changed = self->playing != self->wasPlaying;
    if (sample) *sample = self->position;
    if (cycling) *cycling = false;
    return noErr;
}

// The tag is used directly as the parameter ID, and the 0 at the end applies the change at the
// first frame of the buffer.
bool THostUnit::setParameter(int tag, float value) {
    const OSStatus s = method<AudioUnitSetParameterProc>(kAudioUnitSetParameterSelect)(
        iface, AudioUnitParameterID(tag), kAudioUnitScope_Global, 0, value, 0);
    return s == noErr || fail("the unit refuses parameter " + std::to_string(tag), s);
}

// The status is not examined: if the unit writes no value, the result is 0 and lastError stays as
// it was.
float THostUnit::getParameter(int tag) {
    AudioUnitParameterValue value = 0;
    method<AudioUnitGetParameterProc>(kAudioUnitGetParameterSelect)(iface, AudioUnitParameterID(tag),
                                                                    kAudioUnitScope_Global, 0, &value);
    return value;
}

std::string THostUnit::displayText(int tag, float value) {
    // The request carries a pointer to the value, and the unit fills in the string, which is ours
    // to release.
    AudioUnitParameterStringFromValue request{AudioUnitParameterID(tag), &value, nullptr};
    UInt32 size = sizeof request;
    if (getProperty(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &request, size) !=
            noErr ||
        request.outString == nullptr)
        return {};
    char text[512] = {};
    CFStringGetCString(request.outString, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(request.outString);
    std::string shown = text;
    // The unit appends its (blank) unit label after a space.
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

// On false the caller's value is untouched and lastError is not set, as text that cannot be read
// is an ordinary answer here.
bool THostUnit::valueFromText(int tag, const std::string& text, float& value) {
    CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    if (string == nullptr) return false;
    AudioUnitParameterValueFromString request{AudioUnitParameterID(tag), string, 0.0f};
    UInt32 size = sizeof request;
    const OSStatus s =
        getProperty(kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, 0, &request, size);
    // Released before the status is tested, so both outcomes free it.
    CFRelease(string);
    if (s != noErr) return false;
    value = request.outValue;
    return true;
}

std::vector<std::string> THostUnit::parameterNames() {
    std::vector<std::string> names;
    // Hides the member getProperty inside this method; the raw call is needed because the size
    // query below passes no data buffer.
    auto getProperty = method<AudioUnitGetPropertyProc>(kAudioUnitGetPropertySelect);
    UInt32 count = 0;
    UInt32 countSize = 0;
    // With no buffer the unit reports only the size of its list: 32 bytes at 4 bytes per ID means
    // 8 parameters.
    getProperty(iface, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, nullptr, &countSize);
    count = countSize / UInt32(sizeof(AudioUnitParameterID));
    // The IDs are counted up from 0 and not read from the list, so a name's index is its tag. A
    // failed query still adds an empty name, which keeps later indexes in step.
    for (AudioUnitParameterID id = 0; id < count; ++id) {
        AudioUnitParameterInfo info{};
        UInt32 size = sizeof(info);
        const OSStatus s =
            getProperty(iface, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info, &size);
        names.emplace_back(s == noErr ? info.name : "");
        // The unit hands over the string only when it sets this flag; releasing it otherwise would
        // drop a reference we do not own.
        if (s == noErr && info.cfNameString && (info.flags & kAudioUnitParameterFlag_CFNameRelease))
            CFRelease(info.cfNameString);
    }
    return names;
}

// The offset is a frame within the next slice to be rendered, so send messages before the render
// they belong to.
bool THostUnit::sendMidi(const uint8_t bytes[3], int offset) {
    const OSStatus s = method<MusicDeviceMIDIEventProc>(kMusicDeviceMIDIEventSelect)(
        iface, bytes[0], bytes[1], bytes[2], UInt32(offset));
    return s == noErr || fail("the unit refuses a MIDI message", s);
}

bool THostUnit::render(int frames, float* left, float* right) {
    AudioBufferListN<2> out;
    // One buffer per channel, pointing at the caller's memory: 512 frames take 2048 bytes each, so
    // left and right need room for that many floats.
    out.mBuffers[0] = {1, UInt32(frames) * UInt32(sizeof(float)), left};
    out.mBuffers[1] = {1, UInt32(frames) * UInt32(sizeof(float)), right};
    AudioTimeStamp ts{};
    ts.mSampleTime = position;
    ts.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    const OSStatus s = method<AudioUnitRenderProc>(kAudioUnitRenderSelect)(iface, &flags, &ts, 0,
                                                                           UInt32(frames), out.list());
    // Both updates must follow the render call: earlier, transportState would miss the change and
    // pullInput would compute offsets from the wrong start. They also happen after a failed
    // render, so the timeline still moves on by one slice.
    wasPlaying = playing;
    position += frames;
    return s == noErr || fail("the unit could not render", s);
}

// A failure message comes from copyState when the unit gives no state, or from encodeStateFile
// when a value cannot be stored.
bool THostUnit::stateBytes(std::string& bytes) {
    CFPropertyListRef plist = copyState();
    if (!plist) return false;
    const bool encoded = encodeStateFile(plist, bytes, lastError);
    CFRelease(plist);
    return encoded;
}

bool THostUnit::loadSound(const std::string& path) {
    // The path travels as a C string whose size includes the NUL: "a.wav" is sent as 6 bytes.
    const OSStatus s = setProperty(kAUPLUGINProperty_LoadSound, kAudioUnitScope_Global, 0, path.c_str(),
                                   UInt32(path.size() + 1));
    return s == noErr || fail("the unit refuses the sound file '" + path + "'", s);
}

bool THostUnit::restoreState(const std::string& path) {
    CFPropertyListRef plist = readStateFile(path, lastError);
    if (!plist) return false;
    // The property's data is the reference itself, so its address and the size of a pointer are
    // passed, not the list's contents.
    const OSStatus s =
        setProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, sizeof(plist));
    CFRelease(plist);
    return s == noErr || fail("the unit refuses the state in '" + path + "'", s);
}

// A success status with a null list also counts as failure, and the message then shows status 0.
CFPropertyListRef THostUnit::copyState() {
    CFPropertyListRef plist = nullptr;
    UInt32 size = sizeof(plist);
    const OSStatus s = method<AudioUnitGetPropertyProc>(kAudioUnitGetPropertySelect)(
        iface, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, &size);
    if (s != noErr || !plist) {
        fail("the unit could not give its state", s);
        return nullptr;
    }
    return plist;
}

// The caller's reference stays the caller's to release, whether or not the unit accepts the state.
bool THostUnit::setState(CFPropertyListRef state) {
    const OSStatus s =
        setProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, sizeof(state));
    return s == noErr || fail("the unit refuses the state", s);
}
