#pragma once
// Mouse buttons and modifier keys of an event, and the answers a view gives to mouse events.
#include <cstdint>

namespace VSTGUI {

enum CButton : int32_t {
    kLButton = 1 << 1, // 0x02
    kMButton = 1 << 2, // 0x04
    kRButton = 1 << 3, // 0x08
    kShift = 1 << 4,   // 0x10
    kApple = 1 << 5,   // 0x20, Command
    kAlt = 1 << 6,     // 0x40
    kControl = 1 << 7, // 0x80
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
    kDoubleClick = 1 << 10, // 0x400
};

inline constexpr int32_t kModifierKeys = kShift | kApple | kAlt | kControl; // 0xF0

class CButtonState {
  public:
    constexpr CButtonState(int32_t state = 0) : state(state) {}
    constexpr int32_t getButtonState() const {
        return state & (kLButton | kMButton | kRButton | kButton4 | kButton5);
    }
    constexpr int32_t getModifierState() const { return state & kModifierKeys; }
    constexpr bool isLeftButton() const { return (state & kLButton) != 0; }
    constexpr bool isRightButton() const { return (state & kRButton) != 0; }
    constexpr bool isDoubleClick() const { return (state & kDoubleClick) != 0; }
    constexpr operator int32_t() const { return state; }
    constexpr int32_t operator()() const { return state; }

  private:
    int32_t state;
};

enum CMouseEventResult : int32_t {
    kMouseEventNotHandled = 0, // declined: the event may go to another view
    kMouseEventHandled,        // taken; a press also captures the moves and the release
    kMouseEventNotImplemented,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents, // press taken, nothing further wanted
    kMouseMoveEventHandledButDontNeedMoreEvents,      // move taken, capture ends
};

} // namespace VSTGUI
