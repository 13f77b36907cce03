// Every modulation destination at full modulation from the noise and LFO sources, with every effect and
// both output filters on: the sound stays finite for ten seconds and goes on sounding.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "output_fixture.h"

namespace {

constexpr int RATE = 44100;
constexpr int SECONDS = 10;
constexpr int BLOCK = 512;
constexpr int SLOTS = 10; // the matrix slots
constexpr int GROUPS = (NUM_MOD_DESTINATIONS - 1 + SLOTS - 1) / SLOTS;
constexpr int NOISE_SOURCES[] = {49, 50};       // "Noise", "UniPolar Noise"
constexpr int LFO_SOURCES[] = {38, 39, 40, 41}; // amp and pitch LFOs, bipolar and unipolar
constexpr int EFFECT_AND_FILTER_SWITCHES[] = {59, 66, 73, 80, 88, 24, 27};

// A fixed sequence, the same with every compiler and library.
struct TSeeded {
    uint32_t state;
    uint32_t next(uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

// Destinations 1..142 dealt in a fixed shuffled order; deal 0 routes them from the noise sources, deal 1
// from the LFOs.
std::vector<int> dealtDestinations(int deal) {
    std::vector<int> d;
    for (int k = 1; k < NUM_MOD_DESTINATIONS; ++k)
        d.push_back(k);
    TSeeded seeded{uint32_t(1801 + deal)};
    for (size_t i = d.size() - 1; i > 0; --i)
        std::swap(d[i], d[seeded.next(uint32_t(i + 1))]);
    return d;
}

struct SweepCase {
    int deal, group;
};

std::string caseName(const ::testing::TestParamInfo<SweepCase>& info) {
    return std::string(info.param.deal == 0 ? "Noise" : "Lfo") + "Group" + std::to_string(info.param.group);
}

class ModulationSweep : public EngineTest, public ::testing::WithParamInterface<SweepCase> {
  protected:
    void set(int tag, float v) { fx->setParameter(tag, v); }
    void setOption(int tag, int option, float scale) { set(tag, (float(option) + 0.1f) / scale); }

    void playChord() {
        VstMidiEvent notes[4] = {};
        VstEvent* list[4];
        const int keys[4] = {48, 55, 60, 64};
        for (int k = 0; k < 4; ++k) {
            notes[k].type = kVstMidiType;
            notes[k].byteSize = sizeof(VstMidiEvent);
            notes[k].midiData[0] = char(0x90);
            notes[k].midiData[1] = char(keys[k]);
            notes[k].midiData[2] = 100;
            list[k] = reinterpret_cast<VstEvent*>(&notes[k]);
        }
        struct {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[4];
        } block{4, 0, {list[0], list[1], list[2], list[3]}};
        fx->processEvents(reinterpret_cast<VstEvents*>(&block));
    }
};

TEST_P(ModulationSweep, StaysFiniteAndSoundingForTenSeconds) {
    const SweepCase c = GetParam();
    const std::vector<int> all = dealtDestinations(c.deal);
    TSeeded seeded{uint32_t(77 + 31 * c.deal + c.group)};

    setOption(TAG_VOCODER_MODE, (c.group + 3 * c.deal) % VOCODER_MODE_COUNT, 9.99f);
    for (int tag : EFFECT_AND_FILTER_SWITCHES)
        set(tag, 1.0f);
    set(53, 1.0f); // the fastest free amp and pitch LFOs
    set(56, 1.0f);
    set(274, 0.0f);
    set(277, 0.0f);
    std::string routed;
    for (int k = 0; k < SLOTS && c.group * SLOTS + k < int(all.size()); ++k) {
        const int destination = all[size_t(c.group * SLOTS + k)];
        const int source = c.deal == 0 ? NOISE_SOURCES[seeded.next(2)] : LFO_SOURCES[seeded.next(4)];
        setOption(320 + k, source, 99.99f);
        setOption(330 + k, destination, 199.99f);
        set(113 + k, seeded.next(2) == 0 ? 1.0f : 0.0f); // full amount, either way
        set(310 + k, 0.0f);
        routed += " " + std::to_string(destination);
    }
    SCOPED_TRACE("mode " + std::to_string(fx->getVocoderMode()) + ", destinations" + routed);

    constexpr int N = SECONDS * RATE / BLOCK * BLOCK;
    const Signal main = sa::whiteNoise(N, 0.3f, 5), side = sa::whiteNoise(N, 0.3f, 6);
    Stereo out{Signal(size_t(N)), Signal(size_t(N))};
    playChord();
    for (int i = 0; i < N; i += BLOCK) {
        float* in[4] = {const_cast<float*>(&main[size_t(i)]), const_cast<float*>(&main[size_t(i)]),
                        const_cast<float*>(&side[size_t(i)]), const_cast<float*>(&side[size_t(i)])};
        float* o[2] = {&out.left[size_t(i)], &out.right[size_t(i)]};
        fx->processReplacing(in, o, BLOCK);
        // What reaches the effects chain, and what leaves it, is finite too (the chain's own guard
        // would otherwise hide a fault in front of it).
        ASSERT_TRUE(std::isfinite(fx->vocoderOutput[0]) && std::isfinite(fx->vocoderOutput[1])) << i;
        ASSERT_TRUE(std::isfinite(fx->fxOut[0]) && std::isfinite(fx->fxOut[1])) << i;
    }
    EXPECT_TRUE(sa::allFinite(out.left) && sa::allFinite(out.right));
    EXPECT_GT(sa::energy(out.left, size_t(N - RATE)) + sa::energy(out.right, size_t(N - RATE)), 1e-6)
        << "still sounding in the last second";
}

std::vector<SweepCase> sweepCases() {
    std::vector<SweepCase> cases;
    for (int deal = 0; deal < 2; ++deal)
        for (int group = 0; group < GROUPS; ++group)
            cases.push_back({deal, group});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Deals, ModulationSweep, ::testing::ValuesIn(sweepCases()), caseName);

} // namespace
