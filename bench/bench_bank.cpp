// The filter bank alone: both sub-samples of every band and lane per sample, in runs of 4 samples with the
// coefficient update at each run's start, at 32 bands; argument 0 runs the SSE2 kernel, 1 the AVX2 kernel,
// 2 the AVX-512 kernel.
// The figure is the rendering thread's processor time per frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>

#include "engine/uPlugin.h"

namespace {

VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Opens the bank's stage to the benchmark.
class TBankProbe : public APlugin {
  public:
    using APlugin::APlugin;
    using APlugin::runFilterBank;
};

void BM_FilterBank(benchmark::State& state) {
    const TInstructionSet set = ALL_INSTRUCTION_SETS[state.range(0)];
    if (!instructionSetAvailable(set)) {
        state.SkipWithError("this CPU lacks the instruction set");
        return;
    }
    auto fx = std::make_unique<TBankProbe>(&silentHost);
    fx->useInstructionSet(set);
    fx->setSampleRate(48000.0f);
    fx->setParameter(TAG_VOCODER_MODE, (6.0f + 0.1f) / VOCODER_MODE_SCALE);
    fx->setParameter(TAG_VOCODER_BANDS, 1.0f);
    float z[1] = {0}, l[1], r[1];
    float* in[4] = {z, z, z, z};
    float* out[2] = {l, r};
    fx->processReplacing(in, out, 1); // applies the mode and band count
    constexpr int BLOCK = 4096;
    double phase = 0;
    double busy = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        for (int i = 0; i < BLOCK; i += APlugin::RUN_MAX) {
            // One run of the audio loop: from a 4-sample mark to the next.
            fx->runLength = APlugin::RUN_MAX;
            fx->runCounter = fx->sampleCounter;
            for (int s = 0; s < APlugin::RUN_MAX; ++s) {
                phase += 130.0 / 48000.0;
                phase -= std::floor(phase);
                const float x = float(0.3 * (2.0 * phase - 1.0));
                fx->runInput[0][s] = fx->runInput[1][s] = x;
                fx->runCarrier[0][0][s] = fx->runCarrier[1][0][s] = 0.5f * x;
                fx->runCarrier[0][1][s] = fx->runCarrier[1][1][s] = -0.5f * x;
            }
            fx->runFilterBank();
            fx->sampleCounter = fx->sampleCounter + APlugin::RUN_MAX;
        }
        benchmark::DoNotOptimize(fx->runBand[0][0][0]);
        busy += threadSeconds() - start;
    }
    state.counters["ns_per_frame"] = busy * 1e9 / (double(state.iterations()) * BLOCK);
}
BENCHMARK(BM_FilterBank)->Arg(0)->Arg(1)->Arg(2);

} // namespace
