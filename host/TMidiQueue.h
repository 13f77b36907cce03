// The wrapper's MIDI hand-over: a bounded lock-free queue (many producers, one consumer). A MIDI call
// on any thread adds a message without waiting; the render thread takes them in arrival order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct TMidiMessage {
    uint8_t status; // status and channel combined
    uint8_t data1;
    uint8_t data2;
    uint32_t offset; // sample offset in the coming buffer
};

template <size_t Capacity> class TMidiQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

  public:
    TMidiQueue() {
        for (size_t i = 0; i < Capacity; ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    // Adds a message; false (message dropped) when Capacity messages are waiting.
    bool push(const TMidiMessage& m) {
        size_t pos = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& c = cells[pos & (Capacity - 1)];
            const size_t seq = c.sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos);
            if (diff == 0) {
                if (tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    c.message = m;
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

    // Takes the oldest message; false when none is ready. Consumer thread only.
    bool pop(TMidiMessage& m) {
        Cell& c = cells[head & (Capacity - 1)];
        if (c.sequence.load(std::memory_order_acquire) != head + 1) return false;
        m = c.message;
        c.sequence.store(head + Capacity, std::memory_order_release);
        ++head;
        return true;
    }

  private:
    struct Cell {
        std::atomic<size_t> sequence;
        TMidiMessage message;
    };
    Cell cells[Capacity];
    alignas(64) std::atomic<size_t> tail{0};
    alignas(64) size_t head = 0;
};
