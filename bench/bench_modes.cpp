// Ten seconds at 48 kHz through the whole engine: each vocoder mode at 32 and at 16 bands with a held
// chord, 32 voices as 8 notes of 4 sub-voices and as 32 separate notes, and the heaviest patch. Counters:
// the real-time factor (seconds of audio per second of the rendering thread's processor time, so that
// other work on a shared machine does not count; the input is made before the clock runs), the same as
// processor time per frame, and the engine's memory.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/uPlugin.h"

namespace {

VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;
constexpr int SECONDS = 10;

struct TPatch {
    int mode = 0;
    int bands = 32; // 4..32
    int notes = 8;
    int firstNote = 48;
    int noteStep = 3;
    int chordMode = 0;
    std::initializer_list<int> switchesOn = {};
    float additiveMix = 0.0f; // tag 21: 0 leaves only the vocoder half of mode 2 audible
};

std::unique_ptr<APlugin> makeEngine(const TPatch& patch) {
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&silentHost)));
    fx->setSampleRate(float(RATE));
    fx->setParameter(TAG_VOCODER_MODE, (float(patch.mode) + 0.1f) / VOCODER_MODE_SCALE);
    fx->setParameter(TAG_VOCODER_BANDS, (float(patch.bands / 4 - 1) + 0.1f) / 9.99f);
    fx->setParameter(TAG_CHORD_MODE, (float(patch.chordMode) + 0.1f) / 19.99f);
    for (int tag : patch.switchesOn)
        fx->setParameter(tag, 1.0f);
    fx->setParameter(21, patch.additiveMix);
    float z[1] = {0}, l[1], r[1];
    float* in[4] = {z, z, z, z};
    float* out[2] = {l, r};
    fx->processReplacing(in, out, 1); // applies the mode
    for (int n = 0; n < patch.notes; ++n)
        fx->noteDown(patch.firstNote + patch.noteStep * n, 100);
    return fx;
}

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void renderTenSeconds(benchmark::State& state, const TPatch& patch) {
    auto fx = makeEngine(patch);
    const int blocks = int(RATE * SECONDS) / BLOCK;
    // A voice-like buzz as modulator, made before the clock runs so that only the engine's time counts.
    std::vector<float> buzz(size_t(blocks) * BLOCK), outL(BLOCK), outR(BLOCK);
    double phase = 0;
    for (float& x : buzz) {
        phase += 130.0 / RATE;
        phase -= std::floor(phase);
        x = float(0.3 * (2.0 * phase - 1.0));
    }
    float* out[2] = {outL.data(), outR.data()};
    double busy = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        for (int b = 0; b < blocks; ++b) {
            float* block = buzz.data() + size_t(b) * BLOCK;
            float* in[4] = {block, block, block, block};
            fx->processReplacing(in, out, BLOCK);
            benchmark::DoNotOptimize(outL.data());
        }
        busy += threadSeconds() - start;
    }
    state.counters["realtime_x"] = double(SECONDS) * double(state.iterations()) / busy;
    state.counters["ns_per_frame"] = busy * 1e9 / (double(state.iterations()) * double(blocks) * BLOCK);
}

void BM_Mode(benchmark::State& state) {
    renderTenSeconds(state, {.mode = int(state.range(0))});
}
BENCHMARK(BM_Mode)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

// Each mode at 16 bands.
void BM_Mode16(benchmark::State& state) {
    renderTenSeconds(state, {.mode = int(state.range(0)), .bands = 16});
}
BENCHMARK(BM_Mode16)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

// 32 voices: eight notes in a chord mode of four voices a note.
void BM_ThirtyTwoVoices(benchmark::State& state) {
    renderTenSeconds(state, {.mode = 0, .chordMode = 9});
}
BENCHMARK(BM_ThirtyTwoVoices)->Unit(benchmark::kMillisecond)->Iterations(1);

// 32 voices as 32 separate notes, one sub-voice each.
void BM_ThirtyTwoNotes(benchmark::State& state) {
    renderTenSeconds(state, {.mode = 0, .notes = 32, .firstNote = 36, .noteStep = 2});
}
BENCHMARK(BM_ThirtyTwoNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heaviest patch: vocoder plus additive with 32 voices, chorus, flanger, phaser, delay and reverb,
// and both output filters.
void BM_HeaviestPatch(benchmark::State& state) {
    renderTenSeconds(state, {.mode = 2, .chordMode = 9, .switchesOn = {59, 66, 73, 80, 88, 24, 27}});
}
BENCHMARK(BM_HeaviestPatch)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with both halves of mode 2 audible, so that the voices' additive sines sound too.
void BM_HeaviestPatchBothHalves(benchmark::State& state) {
    renderTenSeconds(
        state, {.mode = 2, .chordMode = 9, .switchesOn = {59, 66, 73, 80, 88, 24, 27}, .additiveMix = 0.5f});
}
BENCHMARK(BM_HeaviestPatchBothHalves)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineMemory(benchmark::State& state) {
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&silentHost)));
        const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.counters["engine_MB"] = double(after - before) / (1024.0 * 1024.0);
        // Built once per process, outside the heap, shared by every engine.
        state.counters["shared_tables_MB"] = double(sizeof(TEngineTables)) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(fx.get());
    }
}
BENCHMARK(BM_EngineMemory)->Iterations(1);

} // namespace
