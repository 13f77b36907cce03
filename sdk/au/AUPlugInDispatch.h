// The C entry points of a unit: the plug-in interface record a factory returns, the selector
// lookup behind it, and the Component Manager entry. Every path ends in the same calls on the
// unit object; exceptions become statuses.
#pragma once

#include <new>

#include "au/AUBase.h"
#include "au/AUMIDIBase.h"

// The record behind the interface pointer a host holds: the interface comes first, so self (the
// interface pointer) is also the record's address.
struct AUInstanceBase {
    AudioComponentPlugInInterface mInterface;
    AUBase* mBase = nullptr;
    AUMIDIBase* mMIDI = nullptr;
    AudioComponentDescription mDescription{};

    static AUInstanceBase* from(void* self) { return static_cast<AUInstanceBase*>(self); }
};

// The lookup of a unit with MIDI input: the Audio Unit selectors plus MIDI event and SysEx.
AudioComponentMethod AUMIDILookup(SInt16 selector);

// Runs one Component Manager call (not open or close) on an opened record.
ComponentResult AUComponentDispatch(AUInstanceBase* instance, ComponentParameters* params);

// Factory and Component Manager glue for unit class T (derived from AUBase and AUMIDIBase, built
// from its AudioComponentInstance). defaultDescription is used when the host gives none.
template <class T> struct AUMIDIEffectFactory {
    struct Instance : AUInstanceBase {
        alignas(T) unsigned char storage[sizeof(T)];
    };

    static AudioComponentPlugInInterface* Factory(const AudioComponentDescription* desc,
                                                  const AudioComponentDescription& defaultDescription) {
        auto* instance = new (std::nothrow) Instance;
        if (instance == nullptr) return nullptr;
        instance->mInterface = {&Open, &Close, &AUMIDILookup, nullptr};
        instance->mDescription = desc != nullptr ? *desc : defaultDescription;
        return &instance->mInterface;
    }

    static OSStatus Open(void* self, AudioComponentInstance componentInstance) {
        auto* instance = static_cast<Instance*>(AUInstanceBase::from(self));
        if (instance == nullptr || instance->mBase != nullptr) return paramErr;
        try {
            T* unit = new (instance->storage) T(componentInstance);
            unit->SetComponentDescription(instance->mDescription);
            instance->mBase = unit;
            instance->mMIDI = unit;
            return noErr;
        } catch (...) {
            return AUStatusFromCurrentException();
        }
    }

    static OSStatus Close(void* self) {
        auto* instance = static_cast<Instance*>(AUInstanceBase::from(self));
        if (instance == nullptr) return paramErr;
        if (instance->mBase != nullptr) std::launder(reinterpret_cast<T*>(instance->storage))->~T();
        delete instance;
        return noErr;
    }

    static ComponentResult Entry(ComponentParameters* params, void* storage,
                                 const AudioComponentDescription& defaultDescription) {
        if (params == nullptr) return paramErr;
        switch (params->what) {
        case kComponentOpenSelect: {
            auto* ci = reinterpret_cast<ComponentInstance>(params->params[0]);
            if (ci == nullptr) return paramErr;
            AudioComponentPlugInInterface* iface = Factory(nullptr, defaultDescription);
            if (iface == nullptr) return memFullErr;
            const OSStatus status = Open(iface, reinterpret_cast<AudioComponentInstance>(ci));
            if (status != noErr) {
                delete static_cast<Instance*>(AUInstanceBase::from(iface));
                return status;
            }
            ci->storage = iface;
            return noErr;
        }
        case kComponentCloseSelect:
            return storage != nullptr ? Close(storage) : noErr;
        default:
            if (storage == nullptr) return paramErr;
            return AUComponentDispatch(AUInstanceBase::from(storage), params);
        }
    }
};
