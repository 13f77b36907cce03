// The wrapper's MIDI hand-over: the engine's bounded lock-free queue (many producers, one consumer) of
// MIDI messages. A MIDI call on any thread adds a message without waiting; the render thread takes them
// in arrival order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/uEngineCommands.h"

struct TMidiMessage {
    uint8_t status; // status and channel combined
    uint8_t data1;
    uint8_t data2;
    uint32_t offset; // sample offset in the coming buffer
};

template <size_t Capacity> using TMidiQueue = TCommandQueue<TMidiMessage, Capacity>;
