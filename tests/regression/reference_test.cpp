// Every vocoder mode renders its fixed patch as the stored reference, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "reference_render.h"
#include "temp_prefs.h"

namespace {

// Loads the stored render of a case, renders the case afresh and compares the two, then compares
// fresh renders between instruction sets without using a file. readReference gives 22050 floats
// (11025 frames of two channels), or an empty vector when the file cannot be opened or is too
// short, which the first test reports as a missing reference.
std::vector<float> readReference(const std::string& name) {
    const std::string path = std::string(MERIVOX_REFERENCE_DIR) + "/" + name + ".f32";
    std::vector<float> data(2 * size_t(reference::FRAMES));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    const size_t got = std::fread(data.data(), sizeof(float), data.size(), f);
    std::fclose(f);
    if (got != data.size()) return {};
    return data;
}

class ReferenceRender : public ::testing::TestWithParam<reference::TCase> {
    // Lives through the test body, because reference::render leaves the choice of preference
    // folder to its caller.
    TempPrefs prefs;
};

TEST_P(ReferenceRender, MatchesTheStoredRender) {
    const reference::TCase& c = GetParam();
    const std::vector<float> expected = readReference(c.name);
    ASSERT_FALSE(expected.empty()) << "missing reference " << c.name;
    const std::vector<float> actual = reference::render(c);
    ASSERT_EQ(actual.size(), expected.size());

    size_t differing = 0, first = actual.size();
    float largest = 0.0f;
    for (size_t i = 0; i < actual.size(); ++i) {
        // Comparing bit patterns tells 0.0 from -0.0 and lets identical NaNs match, which == would
        // not do.
        if (std::bit_cast<uint32_t>(actual[i]) == std::bit_cast<uint32_t>(expected[i])) continue;
        if (first == actual.size()) first = i;
        ++differing;
        const float d = std::fabs(actual[i] - expected[i]);
        // fmax ignores a NaN operand, so a NaN difference is recorded as infinity to stay visible.
        largest = std::isnan(d) ? INFINITY : std::fmax(largest, d);
    }
    // Samples are interleaved, so index 601 is reported as frame 300, channel 1.
    EXPECT_EQ(differing, 0u) << "the first at frame " << first / 2 << " channel " << first % 2
                             << ", largest difference " << largest;
}

// Every kernel renders the same bits in each instruction set as in SSE2, at band counts that fill the
// widest kernels' blocks and at those that leave narrower ones.
TEST_P(ReferenceRender, EveryInstructionSetRendersTheSameBits) {
    if (!instructionSetAvailable(TInstructionSet::Avx2)) GTEST_SKIP() << "this CPU lacks AVX2";
    for (int bands : {12, 16, 28, 32}) {
        const std::vector<float> sse2 = reference::render(GetParam(), TInstructionSet::Sse2, bands);
        for (TInstructionSet set : ALL_INSTRUCTION_SETS) {
            if (set == TInstructionSet::Sse2 || !instructionSetAvailable(set)) continue;
            const std::vector<float> wide = reference::render(GetParam(), set, bands);
            ASSERT_EQ(sse2.size(), wide.size());
            EXPECT_EQ(0, std::memcmp(sse2.data(), wide.data(), sse2.size() * sizeof(float)))
                << "set " << int(set) << ", " << bands << " bands";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ReferenceRender, ::testing::ValuesIn(reference::CASES),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest names take no hyphens, so "mode-1-tracked" becomes
                             // "mode_1_tracked".
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

} // namespace
