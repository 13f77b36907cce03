// A value shared between the render thread and the main thread: each load and store is atomic
// with relaxed order, so it reads like a plain value and never tears.
#pragma once

#include <atomic>

template <class T> class TRelaxed {
  public:
    constexpr TRelaxed(T v = T()) noexcept : value(v) {}
    TRelaxed(const TRelaxed& other) noexcept : value(other.load()) {}
    TRelaxed& operator=(const TRelaxed& other) noexcept {
        store(other.load());
        return *this;
    }
    TRelaxed& operator=(T v) noexcept {
        store(v);
        return *this;
    }
    operator T() const noexcept { return load(); }
    T load() const noexcept { return value.load(std::memory_order_relaxed); }
    void store(T v) noexcept { value.store(v, std::memory_order_relaxed); }
    // Reads and clears in one step (for one-byte hand-off flags).
    T exchange(T v) noexcept { return value.exchange(v, std::memory_order_relaxed); }

  private:
    std::atomic<T> value;
};

using TFlag = TRelaxed<unsigned char>;
