#pragma once
// A key event as the kit sees it: a character, a virtual key and modifier bits. The virtual key
// numbers are those of the VST 2.4 key record, so a host's record converts field by field.
#include <cstdint>

namespace VSTGUI {

enum CVirtualKey : uint8_t {
    kVKeyNone = 0,
    kVKeyBack = 1,
    kVKeyTab,
    kVKeyClear,
    kVKeyReturn,
    kVKeyPause,
    kVKeyEscape,
    kVKeySpace,
    kVKeyNext,
    kVKeyEnd,
    kVKeyHome,
    kVKeyLeft,     // 11
    kVKeyUp,       // 12
    kVKeyRight,    // 13
    kVKeyDown,     // 14
    kVKeyPageUp,   // 15
    kVKeyPageDown, // 16
    kVKeySelect,
    kVKeyPrint,
    kVKeyEnter,
    kVKeySnapshot,
    kVKeyInsert,
    kVKeyDelete,
    kVKeyHelp,
};

enum CKeyModifier : uint8_t {
    kKeyModifierShift = 1 << 0,
    kKeyModifierAlternate = 1 << 1,
    kKeyModifierCommand = 1 << 2,
    kKeyModifierControl = 1 << 3,
};

struct CKeyCode {
    int32_t character = 0; // the character typed, 0 for a virtual key
    uint8_t virt = 0;      // a CVirtualKey, 0 for a plain character
    uint8_t modifier = 0;  // CKeyModifier bits
};

} // namespace VSTGUI
