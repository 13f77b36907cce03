// Timers and the run loop of each thread that fires them when due, with a replaceable clock.
#include "appkit/runloop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace appkit {

namespace {

// Counts seconds from the object's own construction, on a clock that does not jump when the wall
// time is changed.
class SystemClock final : public Clock {
  public:
    double now() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now() - start).count();
    }
    void waitUntil(double time) override {
        const double wait = time - now();
        // A time already reached gives a wait of zero or less and returns at once. The sleep may
        // run over, so callers read now() again afterwards.
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }

  private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

SystemClock gSystemClock;
std::atomic<Clock*> gClock{nullptr};

// fireOneDue divides by the interval, so it has to stay above zero.
constexpr double kShortestInterval = 0.0001;

} // namespace

Clock* setClock(Clock* clock) {
    // Null stands for the system clock in gClock, but the caller gets a real pointer back, so
    // passing the result to setClock again restores the earlier state.
    Clock* previous = gClock.exchange(clock);
    return previous != nullptr ? previous : &gSystemClock;
}

Clock& currentClock() {
    Clock* c = gClock.load();
    return c != nullptr ? *c : gSystemClock;
}

// --- Timer ---------------------------------------------------------------------------------------

Timer::Timer(double interval, Object* target, Action action, Object* userInfo, bool repeats)
    : interval(std::isfinite(interval) ? std::max(interval, kShortestInterval) : kShortestInterval),
      repeating(repeats), action(action), targetRef(target), userInfoRef(userInfo),
      hadTarget(target != nullptr) {}

Timer::~Timer() = default;

Timer* Timer::scheduledTimer(double interval, Object* target, Action action, Object* userInfo, bool repeats) {
    auto* timer = new Timer(interval, target, action, userInfo, repeats);
    timer->due = currentClock().now() + timer->interval;
    // addTimer retains, so the timer leaves here with two references: the creator's, which is
    // returned, and the run loop's.
    RunLoop::current().addTimer(timer);
    return timer;
}

void Timer::fire() {
    if (!valid) return;
    Ref<Timer> keep(this);
    // Held so that the action cannot destroy the target while using it. hadTarget separates a
    // timer made without a target, which fires with null, from one whose target has died.
    Ref<Object> heldTarget(targetRef.get());
    if (hadTarget && !heldTarget) {
        invalidate(); // its target is gone: nothing left to tell
        return;
    }
    // Done before the action, so a one-shot timer cannot fire again if the action calls fire() or
    // runs the loop; keep holds the timer once the loop's reference is dropped.
    if (!repeating) invalidate();
    if (action) action(heldTarget.get(), this);
}

void Timer::invalidate() {
    if (!valid) return;
    valid = false;
    if (RunLoop* l = loop) {
        loop = nullptr;
        l->remove(this); // drops the run loop's reference, last of all
    }
}

// --- RunLoop -------------------------------------------------------------------------------------

RunLoop& RunLoop::current() {
    thread_local RunLoop loop;
    return loop;
}

RunLoop::~RunLoop() {
    std::vector<Timer*> old;
    // Emptied before any release, so whatever a release sets off does not change the list being
    // walked.
    old.swap(timers);
    for (Timer* t : old) {
        t->valid = false;
        t->loop = nullptr;
        t->release();
    }
}

void RunLoop::addTimer(Timer* timer) {
    // A timer sits on one loop at most, and an invalidated one cannot be scheduled again.
    if (timer == nullptr || !timer->valid || timer->loop != nullptr) return;
    timer->retain();
    timer->loop = this;
    timer->order = nextOrder++;
    timers.push_back(timer);
}

void RunLoop::remove(Timer* timer) {
    auto it = std::find(timers.begin(), timers.end(), timer);
    if (it == timers.end()) return;
    timers.erase(it);
    timer->release();
}

bool RunLoop::fireOneDue(double now) {
    Timer* next = nullptr;
    for (Timer* t : timers)
        if (t->due <= now &&
            (next == nullptr || t->due < next->due || (t->due == next->due && t->order < next->order)))
            next = t;
    if (next == nullptr) return false;
    Ref<Timer> keep(next);
    if (next->repeating) {
        // Keep the rhythm: the next firing is the first multiple of the interval after now.
        const double missed = std::floor((now - next->due) / next->interval);
        // With due 1.0, interval 0.5 and now 2.2, missed is 2 and due becomes 2.5. It moves before
        // fire(), so an action that runs the loop does not find the same tick still due.
        next->due += (missed + 1) * next->interval;
        // Rounding in the division can leave due at or just before now.
        while (next->due <= now)
            next->due += next->interval;
    }
    next->fire();
    return true;
}

int RunLoop::runFor(double seconds) {
    Clock& clock = currentClock();
    const double end = clock.now() + (std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
    int fired = 0;
    for (;;) {
        const double now = clock.now();
        // Capped at end, so a timer due after the period stays unfired even when a slow action or
        // a long sleep has carried the clock past it.
        if (fireOneDue(std::min(now, end))) {
            ++fired;
            continue;
        }
        if (now >= end) break;
        double wake = end;
        for (Timer* t : timers)
            wake = std::min(wake, t->due);
        // Wakes at the earliest due time or at end; the next pass reads the clock afresh.
        clock.waitUntil(wake);
    }
    return fired;
}

} // namespace appkit
