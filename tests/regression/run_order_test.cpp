// Patches whose stages read, sample by sample, what a later stage or a later sample writes: an audio-rate
// modulation source in the matrix or as an LFO control, and the voices' noise and sub-oscillators. Slices of
// one frame run the stages sample by sample, so every other slicing has to give their bits.
#include <gtest/gtest.h>

#include <string>

#include "bit_identity.h"
#include "temp_prefs.h"

namespace {

using bit_identity::option;

void route(APlugin& fx, int slot, int source, int destination, float amount) {
    fx.setParameter(320 + slot, option(source, MOD_SOURCE_SCALE));
    fx.setParameter(330 + slot, option(destination, MOD_DESTINATION_SCALE));
    fx.setParameter(113 + slot, amount);
}

constexpr bit_identity::TCase CASES[] = {
    // "Volume Follower" moves the oscillators' pitch at each voice's marks.
    {.name = "matrix-follower", .mode = 0, .tweak = [](APlugin& fx) { route(fx, 2, 42, 36, 0.9f); }},
    // "Input" moves the modulator centre, "Output" the voices' level.
    {.name = "matrix-input-output",
     .mode = 0,
     .tweak =
         [](APlugin& fx) {
             route(fx, 2, 43, 7, 0.8f);
             route(fx, 3, 48, 31, 0.3f);
         }},
    // "Noise" in mode 2, where the additive half reads the voices after every sample.
    {.name = "matrix-noise-mode-2", .mode = 2, .tweak = [](APlugin& fx) { route(fx, 2, 49, 36, 0.7f); }},
    // "Vocoder" as the amp LFO's control source at full control, read every sample.
    {.name = "lfo-control-vocoder",
     .mode = 0,
     .tweak =
         [](APlugin& fx) {
             fx.setParameter(276, option(47, MOD_SOURCE_SCALE));
             fx.setParameter(54, 1.0f);
         }},
    // The voices' noise pairs draw from the shared sequence between the "Noise" source's draws.
    {.name = "noise-and-sub",
     .mode = 0,
     .tweak =
         [](APlugin& fx) {
             fx.setParameter(38, 1.0f);
             fx.setParameter(42, 1.0f);
         }},
    {.name = "noise-and-sub-mode-2",
     .mode = 2,
     .separateNotes = true,
     .tweak =
         [](APlugin& fx) {
             fx.setParameter(38, 1.0f);
             fx.setParameter(42, 1.0f);
         }},
};

class RunOrder : public ::testing::TestWithParam<bit_identity::TCase> {
    TempPrefs prefs;
};

TEST_P(RunOrder, EverySlicingGivesTheSampleBySampleBits) {
    const bit_identity::TCase& c = GetParam();
    const double rate = bit_identity::RATES[0];
    const uint64_t sampleBySample = bit_identity::digest(bit_identity::render(c, rate, 1));
    for (int slice : {17, 4096})
        EXPECT_EQ(bit_identity::digest(bit_identity::render(c, rate, slice)), sampleBySample)
            << c.name << " in slices of " << slice;
}

INSTANTIATE_TEST_SUITE_P(Patches, RunOrder, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

} // namespace
