// Parameter and gesture events sent by units to the listeners a host registered with them.
//
// Registrations live in a fixed table shared by every unit in this module. Notifying takes no lock,
// allocates nothing and calls each matching listener at once on the caller's thread (which may be
// the render thread); registering and removing happen on the host's main thread.
#pragma once

#include "au/AUTypes.h"

class AUBase;

// Adds a listener for every event of the unit whose handle is unit; false when the table is full.
bool AUEventListenerRegister(AUBase* base, AudioUnit unit, AUEventListenerProc proc, void* userData);
// Removes that listener; false when it was not registered.
bool AUEventListenerUnregister(AudioUnit unit, AUEventListenerProc proc, void* userData);
// Removes every listener of the unit.
void AUEventListenerUnregisterAll(AudioUnit unit);

// Delivers the event to the listeners of the unit it names; value changes carry the parameter's
// current value. The sending listener (if any) is skipped.
OSStatus AUEventListenerNotify(AUEventListenerProc inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent);
