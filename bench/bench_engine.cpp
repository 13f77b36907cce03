// The whole audio path: one buffer through processReplacing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/uPlugin.h"

namespace {

VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

// No note is pressed and no parameter is set, so the figure is for the engine as
// createEffectInstance leaves it.
void BM_ProcessReplacing(benchmark::State& state) {
    const int frames = int(state.range(0));
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&silentHost)));
    const size_t n = static_cast<size_t>(frames);
    std::vector<float> l(n), r(n), outL(n), outR(n);
    for (int i = 0; i < frames; ++i) {
        l[size_t(i)] = 0.3f * std::sin(0.05f * float(i));
        r[size_t(i)] = 0.3f * std::sin(0.07f * float(i));
    }
    // The second input pair reuses the first pair's buffers, so all four pointers cover the full
    // frame count.
    float* in[4] = {l.data(), r.data(), l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        fx->processReplacing(in, out, frames);
        benchmark::DoNotOptimize(outL.data());
    }
    // Items are frames, not buffers: 100 iterations at 512 frames count as 51200 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * frames);
}
BENCHMARK(BM_ProcessReplacing)->Arg(64)->Arg(512);

} // namespace
