#pragma once
// The kit's clock in milliseconds. By default it follows a 60-per-second system tick count
// (ticks × 1000 / 60); tests install their own.
#include <cstdint>
#include <functional>

namespace VSTGUI {

uint32_t getTickMilliseconds();
// Replaces the clock; an empty function restores the system one.
void setTickClock(std::function<uint32_t()> clock);

} // namespace VSTGUI
