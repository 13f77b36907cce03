// The unit's own properties (global scope, element 0): the editor's view and the offline host set
// and read them through the unit's property calls.
#pragma once

#include "au/AUTypes.h"

enum : AudioUnitPropertyID {
    kAUPLUGINProperty_OpenEditor = 0x10000,
    kAUPLUGINProperty_EditorSize = 0x10001,
    kAUPLUGINProperty_EditorIdle = 0x10002,
    // A stored sound becomes the program, as a choice in the editor's preset lists would: the data
    // is the sound file's path, zero-terminated within the size given.
    kAUPLUGINProperty_LoadSound = 0x10003,
};
