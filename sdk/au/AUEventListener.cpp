// The table of event listeners shared by every unit: registering, unregistering and notifying them.
#include "au/AUEventListener.h"

#include <atomic>
#include <mutex>

#include "au/AUBase.h"

namespace {

constexpr int kMaxListeners = 64;

// One registration, guarded by a sequence counter: odd while a writer changes it.
struct Slot {
    // Grows by 2 with each write: the first registration takes it from 0 to 1 and then to 2.
    std::atomic<unsigned> sequence{0};
    std::atomic<bool> active{false};
    std::atomic<AUBase*> base{nullptr};
    std::atomic<AudioUnit> unit{nullptr};
    std::atomic<AUEventListenerProc> proc{nullptr};
    std::atomic<void*> userData{nullptr};
};

Slot gSlots[kMaxListeners];
std::mutex gWriters;

// The caller must hold gWriters. The count is read and stored in separate steps, so two writers at
// once could make it even in the middle of a change.
void write(Slot& s, bool active, AUBase* base, AudioUnit unit, AUEventListenerProc proc, void* userData) {
    const unsigned seq = s.sequence.load(std::memory_order_relaxed);
    s.sequence.store(seq + 1, std::memory_order_relaxed);
    // Release stores: a reader that sees any new field also sees the odd count stored before it.
    s.active.store(active, std::memory_order_release);
    s.base.store(base, std::memory_order_release);
    s.unit.store(unit, std::memory_order_release);
    s.proc.store(proc, std::memory_order_release);
    s.userData.store(userData, std::memory_order_release);
    s.sequence.store(seq + 2, std::memory_order_release);
}

// Gesture events, like value changes, name their unit in mParameter.
AudioUnit eventUnit(const AudioUnitEvent& e) {
    return e.mEventType == kAudioUnitEvent_PropertyChange ? e.mArgument.mProperty.mAudioUnit
                                                          : e.mArgument.mParameter.mAudioUnit;
}

} // namespace

// Duplicates are not merged: registering the same listener twice takes two slots, calls it twice
// per event and needs two unregister calls.
bool AUEventListenerRegister(AUBase* base, AudioUnit unit, AUEventListenerProc proc, void* userData) {
    if (proc == nullptr) return false;
    const std::lock_guard lock(gWriters);
    for (Slot& s : gSlots) {
        if (!s.active.load(std::memory_order_relaxed)) {
            write(s, true, base, unit, proc, userData);
            return true;
        }
    }
    return false;
}

bool AUEventListenerUnregister(AudioUnit unit, AUEventListenerProc proc, void* userData) {
    const std::lock_guard lock(gWriters);
    for (Slot& s : gSlots) {
        if (s.active.load(std::memory_order_relaxed) && s.unit.load(std::memory_order_relaxed) == unit &&
            s.proc.load(std::memory_order_relaxed) == proc &&
            s.userData.load(std::memory_order_relaxed) == userData) {
            write(s, false, nullptr, nullptr, nullptr, nullptr);
            return true;
        }
    }
    return false;
}

void AUEventListenerUnregisterAll(AudioUnit unit) {
    const std::lock_guard lock(gWriters);
    for (Slot& s : gSlots)
        if (s.active.load(std::memory_order_relaxed) && s.unit.load(std::memory_order_relaxed) == unit)
            write(s, false, nullptr, nullptr, nullptr, nullptr);
}

OSStatus AUEventListenerNotify(AUEventListenerProc inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent) {
    (void)inSendingObject;
    if (inEvent == nullptr) return paramErr;
    const AudioUnit target = eventUnit(*inEvent);
    for (Slot& s : gSlots) {
        const unsigned before = s.sequence.load(std::memory_order_acquire);
        // A slot in mid-change is passed over instead of retried, so the notifying thread does not
        // wait for a writer.
        if (before & 1u) continue;
        // Acquire loads keep the second read of the count after them.
        const bool active = s.active.load(std::memory_order_acquire);
        AUBase* base = s.base.load(std::memory_order_acquire);
        const AudioUnit unit = s.unit.load(std::memory_order_acquire);
        const AUEventListenerProc proc = s.proc.load(std::memory_order_acquire);
        void* userData = s.userData.load(std::memory_order_acquire);
        // The copy may mix old and new fields, for example when before was 2 and the count is now
        // 3 or 4.
        if (s.sequence.load(std::memory_order_relaxed) != before) continue;
        // Only the function is compared with the sender, so its registrations under other user
        // data are skipped too.
        if (!active || unit != target || proc == nullptr || proc == inSendingListener) continue;

        AudioUnitParameterValue value = 0;
        // Other event types, and slots registered without a base, deliver the value 0.
        if (inEvent->mEventType == kAudioUnitEvent_ParameterValueChange && base != nullptr) {
            const AudioUnitParameter& p = inEvent->mArgument.mParameter;
            base->GetParameter(p.mParameterID, p.mScope, p.mElement, value);
        }
        proc(userData, unit, inEvent, 0, value);
    }
    return noErr;
}
