// The effects alone: blocks of the tape delay at a fixed and at a swept length, and of the reverb.
#include "engine/dsp/uDelay.h"
#include "engine/dsp/uReverb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int BLOCK = 1024;

// Length, feedback and filters are set once before the loop, so the timed part is process plus one
// sine and one cosine a sample.
void BM_DelayBlock(benchmark::State& state) {
    TDelay d;
    d.init(44100.0f);
    d.setEqual(1.0f);
    d.setDelayLen(0.6f, 0.55f, 0.0f, 0.0f, 1.0f, 0.0f);
    d.setFeed(0.7f, 0.0f);
    d.setFeedFilter(0.7f, 0.2f);
    float phase = 0.0f, l = 0.0f, r = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < BLOCK; ++i) {
            phase += 0.01f;
            d.process(std::sin(phase), std::cos(phase), l, r);
        }
        benchmark::DoNotOptimize(l + r);
    }
    state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_DelayBlock);

// A swept length, as the chorus drives it every sample.
void BM_DelaySweptBlock(benchmark::State& state) {
    TDelay d;
    d.init(44100.0f);
    float phase = 0.0f, l = 0.0f, r = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < BLOCK; ++i) {
            phase += 0.0001f;
            // The length swings between 500 and 1500, and the second length is 1.1 times that, 550
            // to 1650. Both are set anew for each sample, so the cost of setDelayLenDirect is part
            // of the figure.
            const float len = 1000.0f + 500.0f * std::sin(phase);
            d.setDelayLenDirect(len, len * 1.1f);
            d.process(std::sin(phase * 100.0f), 0.0f, l, r);
        }
        benchmark::DoNotOptimize(l + r);
    }
    state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_DelaySweptBlock);

void BM_ReverbBlock(benchmark::State& state) {
    // The reverb lives on the heap, so its size does not burden the benchmark's stack.
    auto rv = std::make_unique<TBasicReverb>();
    rv->setRoomSize(0.8f);
    rv->setDamp(0.4f);
    rv->setFilter(0.0f, 0.3f);
    rv->setSize(1.0f, 1.1f);
    rv->setWiden(189, 766, 2778, 1818);
    float phase = 0.0f, o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    for (auto _ : state) {
        for (int i = 0; i < BLOCK; ++i) {
            phase += 0.01f;
            rv->process(std::sin(phase), std::cos(phase), o1, o2, o3, o4);
        }
        // Summing all four outputs makes each of them count as used, so the compiler cannot drop
        // the work behind any one.
        benchmark::DoNotOptimize(o1 + o2 + o3 + o4);
    }
    state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_ReverbBlock);

} // namespace
