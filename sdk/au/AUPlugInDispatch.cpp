// A unit's C entry points: the interface record, the selector lookup and the Component Manager entry.
#include "au/AUPlugInDispatch.h"

#include <cstring>
#include <vector>

namespace {

// Gives null both for a handle that yields no instance and for an instance that has no unit
// attached; guarded answers paramErr to either.
AUBase* unitOf(void* self) {
    AUInstanceBase* instance = AUInstanceBase::from(self);
    return instance != nullptr ? instance->mBase : nullptr;
}

// Runs body on the unit, turning a missing unit into paramErr and exceptions into statuses.
template <class Body> OSStatus guarded(void* self, Body body) {
    AUBase* unit = unitOf(self);
    if (unit == nullptr) return paramErr;
    try {
        // The body gets a reference, so the lambdas below need no null check of the unit. Their
        // own argument checks run inside the try as well.
        return body(*unit);
    } catch (...) {
        // The status is taken from the exception in flight, so this call has to stay inside the
        // catch block.
        return AUStatusFromCurrentException();
    }
}

OSStatus initialize(void* self) {
    return guarded(self, [](AUBase& u) -> OSStatus { return u.DoInitialize(); });
}

OSStatus uninitialize(void* self) {
    return guarded(self, [](AUBase& u) -> OSStatus {
        u.DoCleanup();
        return noErr;
    });
}

OSStatus getPropertyInfo(void* self, AudioUnitPropertyID prop, AudioUnitScope scope, AudioUnitElement elem,
                         UInt32* outDataSize, Boolean* outWritable) {
    return guarded(self, [&](AUBase& u) -> OSStatus {
        // The unit writes into locals because its method takes references while the host may pass
        // null for either result. On failure the host's variables stay untouched.
        UInt32 size = 0;
        Boolean writable = false;
        const OSStatus status = u.GetPropertyInfo(prop, scope, elem, size, writable);
        if (status != noErr) return status;
        if (outDataSize != nullptr) *outDataSize = size;
        if (outWritable != nullptr) *outWritable = writable;
        return noErr;
    });
}

// Serves as a size query when outData is null, and otherwise as a read into a buffer whose
// capacity the host puts in ioDataSize.
OSStatus getProperty(void* self, AudioUnitPropertyID prop, AudioUnitScope scope, AudioUnitElement elem,
                     void* outData, UInt32* ioDataSize) {
    return guarded(self, [&](AUBase& u) -> OSStatus {
        if (ioDataSize == nullptr) return paramErr;
        UInt32 size = 0;
        Boolean writable = false;
        // The size is asked for first because GetProperty receives no buffer length and could not
        // tell that the buffer is too small.
        OSStatus status = u.GetPropertyInfo(prop, scope, elem, size, writable);
        if (status != noErr) return status;
        if (outData == nullptr) {
            *ioDataSize = size;
            return noErr;
        }
        // With a property of 8 bytes, a host buffer of 4 is refused before anything is written,
        // while one of 16 is accepted and ioDataSize comes back as 8.
        if (*ioDataSize < size) return kAudioUnitErr_InvalidPropertyValue;
        status = u.GetProperty(prop, scope, elem, outData);
        // After a failed read the host's size keeps the value it passed in.
        if (status == noErr) *ioDataSize = size;
        return status;
    });
}

OSStatus setProperty(void* self, AudioUnitPropertyID prop, AudioUnitScope scope, AudioUnitElement elem,
                     const void* inData, UInt32 inDataSize) {
    return guarded(
        self, [&](AUBase& u) -> OSStatus { return u.SetProperty(prop, scope, elem, inData, inDataSize); });
}

OSStatus addPropertyListener(void* self, AudioUnitPropertyID prop, AudioUnitPropertyListenerProc proc,
                             void* userData) {
    return guarded(self, [&](AUBase& u) -> OSStatus { return u.AddPropertyListener(prop, proc, userData); });
}

// This older form carries no user data, so false tells the unit to match on property and function
// alone.
OSStatus removePropertyListener(void* self, AudioUnitPropertyID prop, AudioUnitPropertyListenerProc proc) {
    return guarded(
        self, [&](AUBase& u) -> OSStatus { return u.RemovePropertyListener(prop, proc, nullptr, false); });
}

OSStatus removePropertyListenerWithUserData(void* self, AudioUnitPropertyID prop,
                                            AudioUnitPropertyListenerProc proc, void* userData) {
    // With true the user data must match too, which lets a host remove one of several
    // registrations of the same function.
    return guarded(
        self, [&](AUBase& u) -> OSStatus { return u.RemovePropertyListener(prop, proc, userData, true); });
}

OSStatus getParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement elem,
                      AudioUnitParameterValue* outValue) {
    return guarded(self, [&](AUBase& u) -> OSStatus {
        if (outValue == nullptr) return paramErr;
        return u.GetParameter(id, scope, elem, *outValue);
    });
}

OSStatus setParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement elem,
                      AudioUnitParameterValue value, UInt32 bufferOffsetInFrames) {
    return guarded(self, [&](AUBase& u) -> OSStatus {
        return u.SetParameter(id, scope, elem, value, bufferOffsetInFrames);
    });
}

OSStatus scheduleParameters(void* self, const AudioUnitParameterEvent* events, UInt32 numEvents) {
    return guarded(self, [&](AUBase& u) -> OSStatus {
        // A null list is accepted with a count of 0 and reaches the unit as an empty schedule.
        if (events == nullptr && numEvents > 0) return paramErr;
        return u.ScheduleParameter(events, numEvents);
    });
}

OSStatus reset(void* self, AudioUnitScope scope, AudioUnitElement elem) {
    return guarded(self, [&](AUBase& u) -> OSStatus { return u.Reset(scope, elem); });
}

OSStatus render(void* self, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData) {
    return guarded(self, [&](AUBase& u) -> OSStatus {
        if (inTimeStamp == nullptr || ioData == nullptr) return paramErr;
        // Stands in when the host passes no flags, since DoRender needs a variable it can read and
        // write. Whatever the unit stores there is then discarded.
        AudioUnitRenderActionFlags none = 0;
        return u.DoRender(ioActionFlags != nullptr ? *ioActionFlags : none, *inTimeStamp, inOutputBusNumber,
                          inNumberFrames, *ioData);
    });
}

// Cannot go through guarded, which hands over the AUBase, while MIDI calls need the instance's
// mMIDI. The null check and the exception handling are therefore repeated here and in sysEx.
OSStatus midiEvent(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) {
    AUInstanceBase* instance = AUInstanceBase::from(self);
    if (instance == nullptr || instance->mMIDI == nullptr) return paramErr;
    try {
        return instance->mMIDI->MIDIEvent(status, data1, data2, offsetSampleFrame);
    } catch (...) {
        return AUStatusFromCurrentException();
    }
}

OSStatus sysEx(void* self, const UInt8* data, UInt32 length) {
    AUInstanceBase* instance = AUInstanceBase::from(self);
    if (instance == nullptr || instance->mMIDI == nullptr) return paramErr;
    try {
        return instance->mMIDI->SysEx(data, length);
    } catch (...) {
        return AUStatusFromCurrentException();
    }
}

// Erases the signature so that every entry fits one return type. The caller must cast the pointer
// back to the entry's real signature before calling it.
template <class F> AudioComponentMethod method(F f) {
    return reinterpret_cast<AudioComponentMethod>(f);
}

// Reads parameter i as type T. The index and the type must agree with the entry's argument list
// without the handle, so params[0] is the first argument after self; the compiler cannot check
// this.
template <class T> T arg(const ComponentParameters* p, int i) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(p->params[i]);
    } else if constexpr (std::is_same_v<T, Float32>) {
        // A float travels as its bit pattern in the low 32 bits of the slot. A slot holding
        // 0x3F800000 must give 1.0, whereas a numeric conversion would give 1065353216.
        const UInt32 bits = UInt32(std::uintptr_t(p->params[i]));
        Float32 f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    } else {
        // Integers are narrowed to the width of T, which drops any higher bits of the slot.
        return static_cast<T>(p->params[i]);
    }
}

} // namespace

// Returns the entry for a selector, or null for one that has none. The instance is not known here,
// so the MIDI entries are returned even for a unit without a MIDI side; calling them then gives
// paramErr.
AudioComponentMethod AUMIDILookup(SInt16 selector) {
    switch (selector) {
    case kAudioUnitInitializeSelect:
        return method(&initialize);
    case kAudioUnitUninitializeSelect:
        return method(&uninitialize);
    case kAudioUnitGetPropertyInfoSelect:
        return method(&getPropertyInfo);
    case kAudioUnitGetPropertySelect:
        return method(&getProperty);
    case kAudioUnitSetPropertySelect:
        return method(&setProperty);
    case kAudioUnitAddPropertyListenerSelect:
        return method(&addPropertyListener);
    case kAudioUnitRemovePropertyListenerSelect:
        return method(&removePropertyListener);
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return method(&removePropertyListenerWithUserData);
    case kAudioUnitGetParameterSelect:
        return method(&getParameter);
    case kAudioUnitSetParameterSelect:
        return method(&setParameter);
    case kAudioUnitScheduleParametersSelect:
        return method(&scheduleParameters);
    case kAudioUnitResetSelect:
        return method(&reset);
    case kAudioUnitRenderSelect:
        return method(&render);
    case kMusicDeviceMIDIEventSelect:
        return method(&midiEvent);
    case kMusicDeviceSysExSelect:
        return method(&sysEx);
    default:
        return nullptr;
    }
}

// Unpacks the parameters for the selector in p->what and calls the same entry that AUMIDILookup
// returns for it, so both routes share their checks and status codes. p must not be null.
ComponentResult AUComponentDispatch(AUInstanceBase* instance, ComponentParameters* p) {
    void* self = instance;
    switch (p->what) {
    case kComponentCanDoSelect: {
        const SInt16 selector = arg<SInt16>(p, 0);
        // The answer is 1 or 0, not a status. Asking the lookup keeps this reply in step with the
        // entries it offers.
        return selector == kComponentOpenSelect || selector == kComponentCloseSelect ||
               selector == kComponentCanDoSelect || selector == kComponentVersionSelect ||
               AUMIDILookup(selector) != nullptr;
    }
    case kComponentVersionSelect:
        // The version number comes back through the status channel, so a caller cannot tell it
        // from an error by type.
        return guarded(self, [](AUBase& u) -> OSStatus { return u.Version(); });
    case kAudioUnitInitializeSelect:
        return initialize(self);
    case kAudioUnitUninitializeSelect:
        return uninitialize(self);
    case kAudioUnitGetPropertyInfoSelect:
        return getPropertyInfo(self, arg<UInt32>(p, 0), arg<UInt32>(p, 1), arg<UInt32>(p, 2),
                               arg<UInt32*>(p, 3), arg<Boolean*>(p, 4));
    case kAudioUnitGetPropertySelect:
        return getProperty(self, arg<UInt32>(p, 0), arg<UInt32>(p, 1), arg<UInt32>(p, 2), arg<void*>(p, 3),
                           arg<UInt32*>(p, 4));
    case kAudioUnitSetPropertySelect:
        return setProperty(self, arg<UInt32>(p, 0), arg<UInt32>(p, 1), arg<UInt32>(p, 2),
                           arg<const void*>(p, 3), arg<UInt32>(p, 4));
    case kAudioUnitAddPropertyListenerSelect:
        return addPropertyListener(self, arg<UInt32>(p, 0), arg<AudioUnitPropertyListenerProc>(p, 1),
                                   arg<void*>(p, 2));
    case kAudioUnitRemovePropertyListenerSelect:
        return removePropertyListener(self, arg<UInt32>(p, 0), arg<AudioUnitPropertyListenerProc>(p, 1));
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return removePropertyListenerWithUserData(self, arg<UInt32>(p, 0),
                                                  arg<AudioUnitPropertyListenerProc>(p, 1), arg<void*>(p, 2));
    case kAudioUnitGetParameterSelect:
        return getParameter(self, arg<UInt32>(p, 0), arg<UInt32>(p, 1), arg<UInt32>(p, 2),
                            arg<AudioUnitParameterValue*>(p, 3));
    case kAudioUnitSetParameterSelect:
        // The value is the one argument read as Float32; reading it as an integer type would pass
        // its bit pattern on as a huge number.
        return setParameter(self, arg<UInt32>(p, 0), arg<UInt32>(p, 1), arg<UInt32>(p, 2), arg<Float32>(p, 3),
                            arg<UInt32>(p, 4));
    case kAudioUnitScheduleParametersSelect:
        return scheduleParameters(self, arg<const AudioUnitParameterEvent*>(p, 0), arg<UInt32>(p, 1));
    case kAudioUnitResetSelect:
        return reset(self, arg<UInt32>(p, 0), arg<UInt32>(p, 1));
    case kAudioUnitRenderSelect:
        return render(self, arg<AudioUnitRenderActionFlags*>(p, 0), arg<const AudioTimeStamp*>(p, 1),
                      arg<UInt32>(p, 2), arg<UInt32>(p, 3), arg<AudioBufferList*>(p, 4));
    // MIDI selectors go to the MIDI side.
    case kMusicDeviceMIDIEventSelect:
        return midiEvent(self, arg<UInt32>(p, 0), arg<UInt32>(p, 1), arg<UInt32>(p, 2), arg<UInt32>(p, 3));
    case kMusicDeviceSysExSelect:
        return sysEx(self, arg<const UInt8*>(p, 0), arg<UInt32>(p, 1));
    default:
        // Reached by selectors without a case above; the unit is not touched.
        return badComponentSelector;
    }
}
