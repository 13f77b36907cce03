// Timers on a run loop.
//
// Each thread has one run loop. Running it for a time fires the timers that fall due on that
// thread, earliest first (in scheduling order at equal times), and waits between them. A repeating
// timer keeps its rhythm: a tick missed while the loop was not running is skipped, not made up. A
// timer holds neither its target nor its user information: when the target is gone at a firing,
// the timer invalidates itself instead. The clock is the system's steady clock unless a test
// installs one of its own.
#pragma once

#include <vector>

#include "appkit/object.h"

namespace appkit {

class APPKIT_API Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since some fixed start.
    virtual double now() = 0;
    // Returns once now() has reached time (a test clock simply moves there).
    virtual void waitUntil(double time) = 0;
};

// Installs the clock of every run loop (null restores the system clock); returns the previous one.
APPKIT_API Clock* setClock(Clock* clock);
APPKIT_API Clock& currentClock();

class APPKIT_API Timer : public Object {
  public:
    using Action = void (*)(Object* target, Timer* timer);

    // A timer scheduled on the current thread's run loop, first due one interval from now. The
    // caller gets a reference of its own; the run loop keeps another until the timer is invalid.
    // Intervals below 0.1 ms count as 0.1 ms.
    static Timer* scheduledTimer(double interval, Object* target, Action action, Object* userInfo,
                                 bool repeats);
    ~Timer() override;

    // Runs the action now (a one-shot timer is invalid afterwards).
    void fire();
    // Takes the timer off its run loop for good.
    void invalidate();
    bool isValid() const { return valid; }
    double timeInterval() const { return interval; }
    bool repeats() const { return repeating; }
    double fireDate() const { return due; }
    Object* target() const { return targetRef.get(); }
    Object* userInfo() const { return userInfoRef.get(); }

  private:
    friend class RunLoop;
    Timer(double interval, Object* target, Action action, Object* userInfo, bool repeats);

    double interval;
    bool repeating;
    bool valid = true;
    double due = 0;
    uint64_t order = 0;
    Action action;
    WeakRef<Object> targetRef;
    WeakRef<Object> userInfoRef;
    bool hadTarget;
    class RunLoop* loop = nullptr;
};

class APPKIT_API RunLoop {
  public:
    // The calling thread's run loop.
    static RunLoop& current();

    // Schedules a timer here (it keeps a reference until the timer is invalid).
    void addTimer(Timer* timer);
    // Runs for the given seconds of the clock (0: only the timers already due); the number fired.
    int runFor(double seconds);
    // Timers scheduled here and still valid.
    size_t timerCount() const { return timers.size(); }

    RunLoop() = default;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

  private:
    friend class Timer;
    void remove(Timer* timer);
    // Fires the earliest timer due at `now`; false when none is.
    bool fireOneDue(double now);

    std::vector<Timer*> timers;
    uint64_t nextOrder = 0;
};

} // namespace appkit
