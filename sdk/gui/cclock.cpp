// The kit's millisecond clock: the system tick count, or a clock a test installs.
#include "gui/cclock.h"

#include <chrono>
#include <mutex>

namespace VSTGUI {

namespace {
std::mutex clockMutex;
std::function<uint32_t()>& installedClock() {
    static std::function<uint32_t()> clock;
    return clock;
}

uint32_t systemTicks() {
    using namespace std::chrono;
    // Set on the first call, so the clock counts from there and not from system start.
    static const steady_clock::time_point start = steady_clock::now();
    auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    // Whole ticks make the clock advance in steps: 40 ms is 2 ticks, which read back as 33.
    uint64_t ticks = static_cast<uint64_t>(ms) * 60 / 1000;
    return static_cast<uint32_t>(ticks * 1000 / 60);
}
} // namespace

uint32_t getTickMilliseconds() {
    std::function<uint32_t()> clock;
    {
        // The clock is copied under the lock but called outside it, so it may itself call
        // setTickClock without deadlock.
        std::lock_guard<std::mutex> lock(clockMutex);
        clock = installedClock();
    }
    return clock ? clock() : systemTicks();
}

void setTickClock(std::function<uint32_t()> clock) {
    std::lock_guard<std::mutex> lock(clockMutex);
    installedClock() = std::move(clock);
}

} // namespace VSTGUI
