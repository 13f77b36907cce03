// Rendering and MIDI through the loaded shared object, judged by what a host hears and reads back: onsets
// of notes, tones carried by the side chain, silence, copies, and parameter texts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "au_host.h"
#include "signal_analysis.h"

using testhost::Output;
using testhost::Unit;
namespace sa = signal_analysis;

namespace {

constexpr double RATE = 44100.0;
constexpr UInt32 SLICE = 512;
constexpr int TAG_VOCODER_MODE = 259;
constexpr int TAG_CHORUS = 59;
constexpr int TAG_PITCH_BEND = 125;
constexpr int TAG_MOD_WHEEL = 126;
constexpr int MODE_VOCODER = 0;
constexpr int MODE_INPUT_CARRIER = 6;

using sa::Signal;
using sa::Stereo;

// One input bus as a host feeds it: the list points at the channels from the pull's sample time, and the
// pull then reports `status` (a failing pull has still filled the list).
struct Feed {
    std::vector<Signal> channels;
    OSStatus status = noErr;

    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* ts, UInt32,
                         UInt32 frames, AudioBufferList* ioData) {
        auto* self = static_cast<Feed*>(refCon);
        ioData->mNumberBuffers = UInt32(self->channels.size());
        for (size_t c = 0; c < self->channels.size(); ++c)
            ioData->mBuffers[c] = {1, frames * UInt32(sizeof(float)),
                                   self->channels[c].data() + size_t(ts->mSampleTime)};
        return self->status;
    }
};

// A unit with its chorus off (its delay would move onsets), rendered slice after slice.
struct Rig {
    explicit Rig(int mode) {
        unit.setParameter(TAG_CHORUS, 0.0f);
        unit.setParameter(TAG_VOCODER_MODE, (float(mode) + 0.1f) / 9.99f);
    }

    void connect(UInt32 bus, Feed* feed) {
        const AURenderCallbackStruct cb{feed != nullptr ? &Feed::pull : nullptr, feed};
        ASSERT_EQ(unit.set(kAudioUnitProperty_SetRenderCallback, cb, kAudioUnitScope_Input, bus), noErr);
    }

    // Renders `count` slices of `frames`, appending them to `heard`.
    void render(int count, UInt32 frames = SLICE) {
        for (int s = 0; s < count; ++s) {
            Output out(frames);
            ASSERT_EQ(unit.render(frames, out.list.list(), Float64(sampleTime)), noErr);
            heard.left.insert(heard.left.end(), out.left.begin(), out.left.end());
            heard.right.insert(heard.right.end(), out.right.begin(), out.right.end());
            sampleTime += frames;
        }
    }

    std::string text(int tag) { return unit.text(AudioUnitParameterID(tag)); }
    std::string textFor(int tag, float value) { return unit.text(AudioUnitParameterID(tag), &value); }

    Unit unit;
    Stereo heard;
    UInt32 sampleTime = 0;
};

constexpr int TOTAL = 16384; // samples any feed holds

Signal noise(uint32_t seed) {
    return sa::whiteNoise(TOTAL, 0.3, seed);
}
Signal zeros() {
    return Signal(TOTAL, 0.0f);
}
Signal tone(double hz) {
    return sa::sine(TOTAL, hz, RATE, 0.3);
}

// The first sample whose level rises above the rest's silence (about 1e-14), or the length.
size_t onset(const Signal& s) {
    size_t i = 0;
    while (i < s.size() && std::fabs(s[i]) < 1e-6f)
        ++i;
    return i;
}

bool silent(const Signal& s, size_t from = 0) {
    return sa::peakAbs(s, from) < 1e-9f;
}
bool sounding(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
    return sa::rms(s, from, to) > 1e-3;
}

// --- MIDI at sample offsets -------------------------------------------------------------------------------

// A note-on with an offset, sent before slice `slice` of `frames`: in the engine's queue a delta d >= 1
// plays at the slice's d-th sample (index d - 1), so `expected` is that index in the slice.
struct OffsetCase {
    UInt32 frames;
    int slice;
    UInt32 offset;
    size_t expected;
};

class AUMidiOffsets : public ::testing::TestWithParam<OffsetCase> {
  protected:
    // Where the note sounds first, with the steady modulator on the main input.
    static size_t noteOnset(UInt32 frames, int slice, UInt32 offset) {
        Rig rig(MODE_VOCODER);
        Feed main{{noise(1), noise(2)}};
        rig.connect(0, &main);
        EXPECT_EQ(rig.unit.initialize(), noErr);
        rig.render(slice, frames);
        EXPECT_EQ(rig.unit.midi(0x90, 60, 100, offset), noErr);
        rig.render(4 - slice, frames);
        return onset(rig.heard.left);
    }
};

TEST_P(AUMidiOffsets, NoteStartsAtItsOffsetClampedIntoTheSlice) {
    const OffsetCase c = GetParam();
    const size_t latency = noteOnset(c.frames, 0, 0); // the voice's own few samples
    ASSERT_LT(latency, size_t(16));
    EXPECT_EQ(noteOnset(c.frames, c.slice, c.offset), size_t(c.slice) * c.frames + c.expected + latency);
}

INSTANTIATE_TEST_SUITE_P(Offsets, AUMidiOffsets,
                         ::testing::Values(OffsetCase{SLICE, 0, 1, 0}, OffsetCase{SLICE, 0, 2, 1},
                                           OffsetCase{SLICE, 0, 300, 299}, OffsetCase{SLICE, 1, 300, 299},
                                           OffsetCase{SLICE, 0, 511, 510}, OffsetCase{SLICE, 0, 700, 510},
                                           OffsetCase{SLICE, 1, 700, 510}, OffsetCase{256, 0, 300, 254},
                                           OffsetCase{SLICE, 2, 5000, 510}));

// A host that sets the vocoder mode, the band count or a voice mode and then plays hears the note, whether
// the change comes before the first render or between slices off the 128-sample schedule; the same change
// while a note sounds still stops it.
TEST(AUNotes, ANoteAtOrAfterAModeChangeSounds) {
    struct Case {
        const char* what;
        int tag;
        float value;
    };
    const Case cases[] = {{"band count", 260, 0.35f},
                          {"vocoder mode", TAG_VOCODER_MODE, 0.45f},
                          {"play mode", 270, 1.1f / 9.99f},
                          {"chord mode", 272, 2.1f / 19.99f}};
    for (const Case& c : cases) {
        for (UInt32 before : {0u, 100u}) {
            Rig rig(MODE_VOCODER);
            Feed main{{noise(1), noise(2)}};
            rig.connect(0, &main);
            ASSERT_EQ(rig.unit.initialize(), noErr);
            if (before > 0) rig.render(1, before);
            ASSERT_EQ(rig.unit.setParameter(AudioUnitParameterID(c.tag), c.value), noErr);
            ASSERT_EQ(rig.unit.midi(0x90, 45, 100, 0), noErr);
            rig.render(8);
            EXPECT_TRUE(sounding(rig.heard.left, before + 2048))
                << c.what << " after " << before << " samples";
        }

        Rig rig(MODE_VOCODER);
        Feed main{{noise(1), noise(2)}};
        rig.connect(0, &main);
        ASSERT_EQ(rig.unit.initialize(), noErr);
        ASSERT_EQ(rig.unit.midi(0x90, 45, 100, 0), noErr);
        rig.render(4);
        const double held = sa::rms(rig.heard.left, 1024);
        ASSERT_GT(held, 1e-3);
        ASSERT_EQ(rig.unit.setParameter(AudioUnitParameterID(c.tag), c.value), noErr);
        rig.render(12);
        EXPECT_LT(sa::rms(rig.heard.left, 12 * SLICE), 0.25 * held)
            << c.what << " while the note sounds stops it";
    }
}

TEST(AUMidiQueue, BeforeInitializeMessagesWaitForTheFirstRealRender) {
    Rig rig(MODE_VOCODER);
    Feed main{{noise(1), noise(2)}};
    rig.connect(0, &main);
    ASSERT_EQ(rig.unit.midi(0x90, 60, 100, 5000), noErr);
    ASSERT_EQ(rig.unit.midi(0xB0, 1, 64), noErr);
    const std::string wheel = rig.text(TAG_MOD_WHEEL);
    Output untouched(SLICE);
    ASSERT_EQ(rig.unit.render(SLICE, untouched.list.list()), noErr);
    EXPECT_EQ(untouched.left, Signal(SLICE, 0.25f)) << "nothing is rendered before Initialize";
    EXPECT_EQ(rig.text(TAG_MOD_WHEEL), wheel) << "nor is MIDI handed over";

    ASSERT_EQ(rig.unit.initialize(), noErr);
    rig.render(2);
    EXPECT_EQ(rig.text(TAG_MOD_WHEEL), rig.textFor(TAG_MOD_WHEEL, 64.0f / 128.0f));
    const size_t at = onset(rig.heard.left);
    EXPECT_GE(at, size_t(510)) << "the waiting note plays in the first slice, clamped to its end";
    EXPECT_LT(at, size_t(SLICE + 16));
}

// --- The 1024-message list --------------------------------------------------------------------------------

// The engine takes up to 250 messages of a slice, so the list's order and limit show in what it took:
// the first message (pitch bend), the 250th (mod wheel), and never the dropped 1025th (mod wheel too).
TEST(AUMidiQueue, The1025thMessageOfASliceIsDroppedAndTheFirstKept) {
    Rig rig(MODE_VOCODER);
    ASSERT_EQ(rig.unit.initialize(), noErr);
    const std::string bendDefault = rig.text(TAG_PITCH_BEND);
    ASSERT_EQ(rig.unit.midi(0xE0, 0, 16), noErr); // first
    for (int k = 2; k <= 1024; ++k) {
        if (k == 250)
            ASSERT_EQ(rig.unit.midi(0xB0, 1, 40), noErr);
        else
            ASSERT_EQ(rig.unit.midi(0xB0, 2, 0), noErr); // breath: no parameter
    }
    ASSERT_EQ(rig.unit.midi(0xB0, 1, 127), noErr); // 1025th
    rig.render(1);
    const std::string bend = rig.textFor(TAG_PITCH_BEND, 16.0f / 127.99f);
    ASSERT_NE(bend, bendDefault);
    EXPECT_EQ(rig.text(TAG_PITCH_BEND), bend);
    EXPECT_EQ(rig.text(TAG_MOD_WHEEL), rig.textFor(TAG_MOD_WHEEL, 40.0f / 128.0f));
    rig.render(2);
    EXPECT_EQ(rig.text(TAG_MOD_WHEEL), rig.textFor(TAG_MOD_WHEEL, 40.0f / 128.0f)) << "nothing carried over";

    ASSERT_EQ(rig.unit.midi(0xB0, 1, 96), noErr);
    rig.render(1);
    EXPECT_EQ(rig.text(TAG_MOD_WHEEL), rig.textFor(TAG_MOD_WHEEL, 96.0f / 128.0f)) << "the list takes again";
}

// More messages in one slice than the engine's queue of 250 holds are all played: 126 notes and their
// 126 releases leave no voice held.
TEST(AUMidiQueue, EveryReleaseOfACrowdedSliceArrives) {
    Rig rig(MODE_VOCODER);
    Feed main{{noise(1), noise(2)}};
    rig.connect(0, &main);
    ASSERT_EQ(rig.unit.initialize(), noErr);
    ASSERT_EQ(rig.unit.setParameter(47, 0.0f), noErr); // the shortest amp release
    for (UInt32 n = 0; n < 126; ++n)
        ASSERT_EQ(rig.unit.midi(0x90, n, 100, n), noErr);
    for (UInt32 n = 0; n < 126; ++n)
        ASSERT_EQ(rig.unit.midi(0x80, n, 0, 200 + n), noErr);
    rig.render(1);
    const double held = sa::rms(rig.heard.left, 0, 200);
    ASSERT_GT(held, 0.1);
    rig.render(31); // as far as the feed goes
    EXPECT_LT(sa::rms(rig.heard.left, 16 * SLICE), 0.02 * held) << "only the tail of the release is left";
}

// A crowded slice keeps every message at its sample and in its order: a note after 300 controller messages
// starts where it starts alone, and the messages beyond the queue at one sample, even in a one-frame slice,
// follow in order.
TEST(AUMidiQueue, ACrowdedSliceKeepsPlacesAndOrder) {
    auto crowdedOnset = [](UInt32 offset) {
        Rig rig(MODE_VOCODER);
        Feed main{{noise(1), noise(2)}};
        rig.connect(0, &main);
        EXPECT_EQ(rig.unit.initialize(), noErr);
        for (int k = 0; k < 300; ++k)
            EXPECT_EQ(rig.unit.midi(0xB0, 2, UInt32(k & 127), UInt32(k)), noErr); // breath: no parameter
        EXPECT_EQ(rig.unit.midi(0x90, 60, 100, offset), noErr);
        rig.render(4);
        return onset(rig.heard.left);
    };
    Rig plain(MODE_VOCODER);
    Feed main{{noise(1), noise(2)}};
    plain.connect(0, &main);
    ASSERT_EQ(plain.unit.initialize(), noErr);
    ASSERT_EQ(plain.unit.midi(0x90, 60, 100, 400), noErr);
    plain.render(4);
    EXPECT_EQ(crowdedOnset(400), onset(plain.heard.left));

    // 400 messages in a one-frame slice: the last of them, a mod wheel, still arrives after the first.
    Rig rig(MODE_VOCODER);
    ASSERT_EQ(rig.unit.initialize(), noErr);
    for (int k = 1; k < 400; ++k)
        ASSERT_EQ(rig.unit.midi(0xB0, k == 1 ? 1 : 2, k == 1 ? 10 : 0, 0), noErr);
    ASSERT_EQ(rig.unit.midi(0xB0, 1, 40, 0), noErr);
    rig.render(1, 1);
    rig.render(1);
    EXPECT_EQ(rig.text(TAG_MOD_WHEEL), rig.textFor(TAG_MOD_WHEEL, 40.0f / 128.0f));
}

// Pairs (pitch bend k, mod wheel k) for k = 1..63 from a second thread while this one renders and reads
// both back after every slice: the wheel never goes back, the bend is never behind it nor more than one
// ahead (a message lost or reordered at a hand-over breaks that), and both end at the last pair.
TEST(AUMidiQueue, MessagesFromAnotherThreadArriveAllAndInOrder) {
    constexpr int PAIRS = 63; // 126 messages: fewer than the engine takes in one slice
    Rig rig(MODE_VOCODER);
    ASSERT_EQ(rig.unit.initialize(), noErr);
    std::map<std::string, int> bendIndex, wheelIndex;
    for (int k = 0; k <= PAIRS; ++k) {
        bendIndex[rig.textFor(TAG_PITCH_BEND, float(2 * k) / 127.99f)] = k;
        wheelIndex[rig.textFor(TAG_MOD_WHEEL, float(2 * k) / 128.0f)] = k;
    }
    ASSERT_EQ(bendIndex.size(), size_t(PAIRS + 1));
    ASSERT_EQ(wheelIndex.size(), size_t(PAIRS + 1));
    ASSERT_EQ(rig.unit.midi(0xE0, 0, 0), noErr);
    ASSERT_EQ(rig.unit.midi(0xB0, 1, 0), noErr);
    rig.render(1);

    std::thread sender([&rig] {
        volatile unsigned spin = 0;
        for (int k = 1; k <= PAIRS; ++k) {
            rig.unit.midi(0xE0, 0, UInt32(2 * k));
            for (int i = 0; i < 30000; ++i)
                spin = spin + 1;
            rig.unit.midi(0xB0, 1, UInt32(2 * k));
            for (int i = 0; i < 30000; ++i)
                spin = spin + 1;
        }
    });
    int lastWheel = 0;
    for (int s = 0; s < 300; ++s) {
        rig.render(1, 256);
        const auto b = bendIndex.find(rig.text(TAG_PITCH_BEND));
        const auto w = wheelIndex.find(rig.text(TAG_MOD_WHEEL));
        ASSERT_TRUE(b != bendIndex.end() && w != wheelIndex.end());
        const int bend = b->second, wheel = w->second;
        ASSERT_GE(wheel, lastWheel) << "slice " << s;
        ASSERT_TRUE(bend == wheel || bend == wheel + 1)
            << "slice " << s << ": bend " << bend << ", wheel " << wheel;
        lastWheel = wheel;
    }
    sender.join();
    rig.render(1, 32);
    EXPECT_EQ(bendIndex[rig.text(TAG_PITCH_BEND)], PAIRS);
    EXPECT_EQ(wheelIndex[rig.text(TAG_MOD_WHEEL)], PAIRS);
}

// --- Main input and side chain ----------------------------------------------------------------------------

// "Vocoder Input Carrier" without a side chain vocodes the main input with itself, side by side: what
// each output side carries shows which buffer fed that input side.
struct MainCase {
    const char* name;
    std::vector<Signal> buffers;
    bool left, right; // sounding
};

class AUMainInput : public ::testing::TestWithParam<MainCase> {};

TEST_P(AUMainInput, BuffersFeedLeftAndRight) {
    const MainCase& c = GetParam();
    Rig rig(MODE_INPUT_CARRIER);
    Feed main{c.buffers};
    rig.connect(0, &main);
    ASSERT_EQ(rig.unit.initialize(), noErr);
    rig.render(8);
    EXPECT_EQ(sounding(rig.heard.left), c.left);
    EXPECT_EQ(silent(rig.heard.left), !c.left);
    EXPECT_EQ(sounding(rig.heard.right), c.right);
    EXPECT_EQ(silent(rig.heard.right), !c.right);
    if (c.buffers.size() == 1) {
        EXPECT_EQ(rig.heard.right, rig.heard.left) << "one buffer feeds both sides";
    }
}

INSTANTIATE_TEST_SUITE_P(Buffers, AUMainInput,
                         ::testing::Values(MainCase{"TwoLeft", {noise(1), zeros()}, true, false},
                                           MainCase{"TwoRight", {zeros(), noise(1)}, false, true},
                                           MainCase{"One", {noise(1)}, true, true},
                                           MainCase{"None", {}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A main pull that fails after sounding is silence from then on, exactly as a pull with no buffers.
TEST(AUMainInputPull, AFailedPullIsSilenceNotItsBuffers) {
    Rig failing(MODE_INPUT_CARRIER), empty(MODE_INPUT_CARRIER);
    Feed a{{noise(1), noise(2)}}, b{{noise(1), noise(2)}};
    failing.connect(0, &a);
    empty.connect(0, &b);
    ASSERT_EQ(failing.unit.initialize(), noErr);
    ASSERT_EQ(empty.unit.initialize(), noErr);
    failing.render(4);
    empty.render(4);
    ASSERT_TRUE(sounding(failing.heard.left));
    a.status = kAudioUnitErr_NoConnection;
    b.channels.clear();
    failing.render(4);
    empty.render(4);
    EXPECT_EQ(failing.heard.left, empty.heard.left);
    EXPECT_EQ(failing.heard.right, empty.heard.right);
}

// The side chain carries the carrier: a 1 kHz tone on its left and 2.5 kHz on its right come out on
// their own sides; one buffer feeds both sides.
TEST(AUSideChain, ItsBuffersCarryTheCarrier) {
    struct {
        std::vector<Signal> buffers;
        double leftHz, rightHz;
    } cases[] = {{{tone(1000), tone(2500)}, 1000, 2500}, {{tone(1000)}, 1000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buffers.size());
        Rig rig(MODE_INPUT_CARRIER);
        Feed main{{noise(1), noise(2)}}, side{c.buffers};
        rig.connect(0, &main);
        rig.connect(1, &side);
        ASSERT_EQ(rig.unit.initialize(), noErr);
        rig.render(16);
        const auto ratio = [](const Signal& s, double hz, double other) {
            return sa::tonePower(s, hz, RATE, 4096) / (sa::tonePower(s, other, RATE, 4096) + 1e-30);
        };
        const double otherL = c.leftHz == 1000 ? 2500 : 1000, otherR = c.rightHz == 1000 ? 2500 : 1000;
        EXPECT_GT(ratio(rig.heard.left, c.leftHz, otherL), 1000.0);
        EXPECT_GT(ratio(rig.heard.right, c.rightHz, otherR), 1000.0);
    }
}

// Without a usable side chain the carrier is the main input: after the same start with tones, a side chain
// that goes away, fails its pull (though it filled its list) or gives no buffers sounds exactly like one
// that carries a copy of the main input.
TEST(AUSideChain, MissingOrFailingFallsBackToTheMainInput) {
    enum Loss { Absent, Failing, NoBuffers };
    const Signal l = noise(1), r = noise(2);
    // Tones for the first 2048 samples, then the main input.
    Signal copyL = tone(1000), copyR = tone(2500);
    std::copy(l.begin() + 2048, l.end(), copyL.begin() + 2048);
    std::copy(r.begin() + 2048, r.end(), copyR.begin() + 2048);
    Rig reference(MODE_INPUT_CARRIER);
    Feed refMain{{l, r}}, refSide{{copyL, copyR}};
    reference.connect(0, &refMain);
    reference.connect(1, &refSide);
    ASSERT_EQ(reference.unit.initialize(), noErr);
    reference.render(12);
    ASSERT_GT(sa::tonePower(reference.heard.left, 1000, RATE, 0, 2048), 1e-6) << "the tones did sound";

    for (Loss loss : {Absent, Failing, NoBuffers}) {
        SCOPED_TRACE(loss);
        Rig rig(MODE_INPUT_CARRIER);
        Feed main{{l, r}}, side{{tone(1000), tone(2500)}};
        rig.connect(0, &main);
        rig.connect(1, &side);
        ASSERT_EQ(rig.unit.initialize(), noErr);
        rig.render(4);
        if (loss == Absent) rig.connect(1, nullptr);
        if (loss == Failing) side.status = kAudioUnitErr_NoConnection;
        if (loss == NoBuffers) side.channels.clear();
        rig.render(8);
        EXPECT_EQ(rig.heard.left, reference.heard.left);
        EXPECT_EQ(rig.heard.right, reference.heard.right);
    }
}

// Bypassed, the output is the main input (both sides from one buffer), never the side chain.
TEST(AUSideChain, BypassCopiesTheMainInputNotTheSideChain) {
    for (const std::vector<Signal>& buffers : {std::vector<Signal>{noise(1), noise(2)}, {noise(3)}}) {
        Rig rig(MODE_INPUT_CARRIER);
        Feed main{buffers}, side{{tone(1000), tone(2500)}};
        rig.connect(0, &main);
        rig.connect(1, &side);
        ASSERT_EQ(rig.unit.initialize(), noErr);
        ASSERT_EQ(rig.unit.set(kAudioUnitProperty_BypassEffect, UInt32(1)), noErr);
        rig.render(2);
        const size_t n = 2 * SLICE;
        EXPECT_EQ(rig.heard.left, Signal(buffers[0].begin(), buffers[0].begin() + n));
        EXPECT_EQ(rig.heard.right, Signal(buffers.back().begin(), buffers.back().begin() + n));
    }
}

} // namespace
