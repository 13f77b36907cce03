// Boundary cases of the unit as a host drives it through its C interface.
#include "au_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cf/cfbundle.h"
#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "cf/cfstring.h"
#include "signal_analysis.h"

using testhost::InputSource;
using testhost::Output;
using testhost::Unit;
namespace sa = signal_analysis;

namespace {

// A square wave on both main channels: a modulator with energy in every band.
InputSource squareWave(size_t frames) {
    InputSource s;
    for (int c = 0; c < 2; ++c) {
        s.channels.emplace_back(frames);
        for (size_t i = 0; i < frames; ++i)
            s.channels[c][i] = (i / 40) % 2 ? 0.5f : -0.5f;
    }
    return s;
}

// Output energy before sample 400 of a 512-frame render with a note-on at the given offset.
double earlyEnergy(UInt32 offset) {
    Unit unit;
    InputSource in = squareWave(512);
    EXPECT_EQ(unit.setInput(0, &in), noErr);
    EXPECT_EQ(unit.initialize(), noErr);
    EXPECT_EQ(unit.setParameter(4, 1.0f), noErr); // dry signal muted
    EXPECT_EQ(unit.midi(0x90, 60, 127, offset), noErr);
    Output out(512);
    EXPECT_EQ(unit.render(512, out.list.list()), noErr);
    return sa::energy(out.left, 0, 400) + sa::energy(out.right, 0, 400);
}

// Offsets are clamped into the slice as signed frame counts: at or beyond the slice to its last
// frame, below zero (2^31 and above) to its first.
TEST(AUMidiOffsetBounds, ClampedIntoTheSlice) {
    const struct {
        UInt32 offset;
        bool early;
    } cases[] = {{0, true},           {100, true},        {511, false},      {700, false},
                 {0x7FFFFFFF, false}, {0x80000000, true}, {0xFFFFFFFF, true}};
    for (const auto& c : cases)
        EXPECT_EQ(earlyEnergy(c.offset) > 1e-6, c.early) << c.offset;
}

// A slice beyond the maximum frames per slice (1156) is rendered in pieces; a message keeps its place.
TEST(AUMidiOffsetBounds, KeepTheirPlaceInAnOversizedSlice) {
    constexpr UInt32 frames = 2000, offset = 1500;
    Unit unit;
    InputSource in = squareWave(frames);
    ASSERT_EQ(unit.setInput(0, &in), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    ASSERT_EQ(unit.setParameter(4, 1.0f), noErr);
    ASSERT_EQ(unit.midi(0x90, 60, 127, offset), noErr);
    Output out(frames);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(unit.render(frames, out.list.list()), noErr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Render - *** SLICE TOO LARGE ***\n");
    EXPECT_LT(sa::energy(out.left, 0, offset), 1e-6) << "nothing sounds before the note";
    EXPECT_GT(sa::energy(out.left, offset, frames), 1e-6);
}

// Only the Maschine host gets the engine's chunk; every other host, Kore included, the complete data.
TEST(AUStateKeys, ChunkOnlyUnderTheMaschineHost) {
    const struct {
        const char* bundle;
        const char* key;
        CFIndex length;
    } hosts[] = {{"com.native-instruments.Maschine", "mChunkData", 8224},
                 {"com.native-instruments.Kore", "mCompleteData", 8220},
                 {"com.example.daw", "mCompleteData", 8220}};
    for (const auto& h : hosts) {
        ::setenv(kCFBundleMainIdentifierVariable, h.bundle, 1);
        Unit unit;
        ASSERT_EQ(unit.initialize(), noErr);
        CFDictionaryRef state = unit.saveState();
        ASSERT_NE(state, nullptr);
        for (const char* key : {"mChunkData", "mCompleteData"}) {
            CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
            CFDataRef data = cf::as<cf::Data>(static_cast<CFTypeRef>(CFDictionaryGetValue(state, k)));
            CFRelease(k);
            const bool expected = std::strcmp(key, h.key) == 0;
            ASSERT_EQ(data != nullptr, expected) << h.bundle << " " << key;
            if (expected) {
                EXPECT_EQ(CFDataGetLength(data), h.length) << h.bundle;
            }
        }
        EXPECT_NE(CFDictionaryGetValue(state, CFSTR("mCurPreset")), nullptr);
        CFRelease(state);
    }
    ::unsetenv(kCFBundleMainIdentifierVariable);
}

} // namespace
