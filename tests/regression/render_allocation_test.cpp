// The render thread allocates nothing: every mode with 32 voices, every effect, the output filters, notes
// started and ended by MIDI and, in the second half, bank selects and program changes that load stored
// sounds, through the event hand-over and processReplacing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/uPlugin.h"
#include "reference_render.h"
#include "temp_prefs.h"

namespace {
thread_local bool tForbidAllocation = false;
std::atomic<int> gForbiddenAllocations{0};
} // namespace

// Replacement allocation functions; GCC cannot see that new and delete here pair malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (tForbidAllocation) ++gForbiddenAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

VstMidiEvent message(VstInt32 delta, int status, int data1, int data2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = 24;
    e.deltaFrames = delta;
    e.midiData[0] = char(status);
    e.midiData[1] = char(data1);
    e.midiData[2] = char(data2);
    return e;
}

VstMidiEvent note(VstInt32 delta, int status, int key) {
    return message(delta, status, key, status == 0x90 ? 100 : 0);
}

class RenderAllocation : public ::testing::TestWithParam<int> {
    TempPrefs prefs;
};

TEST_P(RenderAllocation, NothingIsAllocatedWhileRendering) {
    using reference::option;
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&reference::silentHost)));
    fx->setSampleRate(48000.0f);
    fx->setParameter(TAG_VOCODER_MODE, option(GetParam(), VOCODER_MODE_SCALE));
    fx->setParameter(TAG_VOCODER_BANDS, 1.0f);
    fx->setParameter(TAG_CHORD_MODE, option(9, 19.99f)); // 8 keys of 4 voices
    fx->setParameter(21, 0.5f);
    for (int tag : {24, 27, 59, 66, 73, 80, 88})
        fx->setParameter(tag, 1.0f);
    fx->setParameter(81, 1.0f); // the longest delay
    fx->setParameter(82, 1.0f);

    fx->prepareStoredSounds(); // the factory bank, read ahead on this thread
    const std::vector<float> modulator = reference::saw(130.0, 0.3);
    std::vector<float> left(512), right(512);
    float* in[4] = {const_cast<float*>(modulator.data()), const_cast<float*>(modulator.data()),
                    const_cast<float*>(modulator.data()), const_cast<float*>(modulator.data())};
    float* out[2] = {left.data(), right.data()};

    VstMidiEvent events[8];
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[8];
    } block{};
    gForbiddenAllocations = 0;
    for (int b = 0; b < 400; ++b) { // about four seconds
        block.numEvents = 0;
        if (b % 50 == 1 || b % 50 == 30) {
            const int status = b % 50 == 1 ? 0x90 : 0x80;
            for (int k = 0; k < 8; ++k) {
                events[k] = note(VstInt32(k * 37), status, 48 + 3 * k);
                block.events[k] = reinterpret_cast<VstEvent*>(&events[k]);
            }
            block.numEvents = 8;
        } else if (b >= 200 && b % 50 == 10) {
            const int k = b / 50; // a folder and a sound of it, then one beyond any folder
            events[0] = message(3, 0xB0, 0, 0);
            events[1] = message(3, 0xB0, 32, k % 3);
            events[2] = message(100, 0xC0, k, 0);
            events[3] = message(200, 0xB0, 32, 120);
            events[4] = message(300, 0xC0, 0, 0);
            for (int e = 0; e < 5; ++e)
                block.events[e] = reinterpret_cast<VstEvent*>(&events[e]);
            block.numEvents = 5;
        }
        tForbidAllocation = true;
        if (block.numEvents > 0) fx->processEvents(reinterpret_cast<VstEvents*>(&block));
        fx->processReplacing(in, out, 512);
        tForbidAllocation = false;
    }
    EXPECT_EQ(gForbiddenAllocations.load(), 0) << "mode " << GetParam();
    char name[32];
    fx->getProgramName(name);
    EXPECT_STRNE(name, "") << "a program change loaded a stored sound";
    EXPECT_TRUE(std::isfinite(left.back()) && std::isfinite(right.back()));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RenderAllocation, ::testing::Range(0, 7));

} // namespace
