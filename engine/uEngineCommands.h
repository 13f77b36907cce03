// Commands that other threads hand to the render thread, and the bounded lock-free queue (many producers, one
// consumer). A producer adds a command without waiting; the render thread takes them in order at the start
// of its next slice.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct TEngineCommand {
    enum Kind : uint8_t {
        NOTE_DOWN,             // a note starts (note, velocity)
        NOTE_RELEASED,         // a note ends unless the keyboard is latched (note)
        LATCHED_NOTE_RELEASED, // a note ends even while latched (note)
        ALL_VOICES_OFF,        // every voice stops
        PROGRAM_RESET,         // the running state follows the program already in the store (sequence)
        AUDIO_RESET,           // the running state is reset
    };
    uint8_t kind = NOTE_DOWN;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint32_t sequence = 0;
};

template <class T, size_t Capacity> class TCommandQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

  public:
    TCommandQueue() {
        for (size_t i = 0; i < Capacity; ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    // Adds a command; false (command dropped) when Capacity commands are waiting.
    bool push(const T& value) {
        size_t pos = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& c = cells[pos & (Capacity - 1)];
            const size_t seq = c.sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos);
            if (diff == 0) {
                if (tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    c.value = value;
                    c.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = tail.load(std::memory_order_relaxed);
            }
        }
    }

    // Takes the oldest command; false when none is ready. Consumer thread only.
    bool pop(T& value) {
        Cell& c = cells[head & (Capacity - 1)];
        if (c.sequence.load(std::memory_order_acquire) != head + 1) return false;
        value = c.value;
        c.sequence.store(head + Capacity, std::memory_order_release);
        ++head;
        return true;
    }

  private:
    struct Cell {
        std::atomic<size_t> sequence;
        T value;
    };
    Cell cells[Capacity];
    alignas(64) std::atomic<size_t> tail{0};
    alignas(64) size_t head = 0;
};
