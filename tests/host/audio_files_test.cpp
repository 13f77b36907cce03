// The host's audio files and demo: round trips per format, unreadable files explained, slices, demo signals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "audio_file.h"
#include "demo.h"

#include "signal_analysis.h"
#include "temp_folder.h"

namespace {

TEST(AudioFiles, RoundTripInEachFormat) {
    TAudioBuffer out;
    out.sampleRate = 48000;
    out.channels.assign(2, std::vector<float>(1000));
    // A sine on one side and a constant on the other make swapped channels show up in the
    // comparison.
    for (size_t i = 0; i < 1000; ++i) {
        out.channels[0][i] = 0.5f * std::sin(0.01f * float(i));
        out.channels[1][i] = -0.25f;
    }
    for (const char* name : {"a.wav", "a.aiff", "a.flac"}) {
        std::string error;
        ASSERT_TRUE(writeAudioFile(tempPath(name), out, error)) << name << ": " << error;
        TAudioBuffer in;
        ASSERT_TRUE(readAudioFile(tempPath(name), in, error)) << name << ": " << error;
        EXPECT_EQ(in.sampleRate, 48000);
        ASSERT_EQ(in.channels.size(), 2u);
        ASSERT_EQ(in.frames(), 1000u);
        // Eleven samples, frames 0 to 970. The tolerance suits 24-bit files, whose step is about
        // 1.2e-7, while rounding to 16 bits can be off by 1.5e-5.
        for (size_t i = 0; i < 1000; i += 97)
            EXPECT_NEAR(in.channels[0][i], out.channels[0][i], 1e-5) << name;
        EXPECT_NEAR(in.channels[1][500], -0.25f, 1e-5);
    }
}

TEST(AudioFiles, UnreadableAndUnknownFilesSayWhy) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(tempPath("junk.wav")) << "not audio";
    TAudioBuffer in;
    std::string error;
    EXPECT_FALSE(readAudioFile(tempPath("junk.wav"), in, error));
    EXPECT_NE(error.find("junk.wav"), std::string::npos);
    EXPECT_FALSE(readAudioFile(tempPath("nothing-here.wav"), in, error));
    TAudioBuffer out;
    out.channels.assign(1, std::vector<float>(10));
    EXPECT_FALSE(writeAudioFile(tempPath("x.mp3"), out, error));
    EXPECT_FALSE(writeAudioFile("/nonexistent-folder/x.wav", out, error));
}

// An input read slice by slice gives the file's samples, then silence; the first two channels only.
TEST(AudioFiles, SourcesReadSliceBySliceThenSilence) {
    // Channel c holds (c + 1) times one ramp: frame 250 is 0.05, 0.10 and 0.15, so a mixed-up
    // channel cannot pass.
    TAudioBuffer three;
    three.sampleRate = 22050;
    three.channels.assign(3, std::vector<float>(1000));
    for (size_t i = 0; i < 1000; ++i)
        for (size_t c = 0; c < 3; ++c)
            three.channels[c][i] = float(c + 1) * 0.001f * float(i % 100);
    std::string error;
    ASSERT_TRUE(writeAudioFile(tempPath("three.wav"), three, error)) << error;
    TAudioSource file, memory;
    ASSERT_TRUE(file.open(tempPath("three.wav"), error)) << error;
    memory.assign(three);
    // The same checks run on the file and on the buffer in memory. Both report three channels
    // although a read is asked for two.
    for (TAudioSource* source : {&file, &memory}) {
        EXPECT_EQ(source->channels(), 3);
        EXPECT_EQ(source->frames(), 1000u);
        EXPECT_EQ(source->sampleRate(), 22050.0);
        std::vector<std::vector<float>> slice(2), all(2);
        for (int k = 0; k < 5; ++k) { // 5 x 300 frames: the last two reach past the end
            // Slice four covers frames 900 to 1199, 100 from the input and 200 of silence; slice
            // five is all silence. The vectors start empty, so the read has to size them.
            source->read(300, slice);
            for (size_t c = 0; c < 2; ++c)
                all[c].insert(all[c].end(), slice[c].begin(), slice[c].begin() + 300);
        }
        for (size_t i = 0; i < 1500; i += 37)
            for (size_t c = 0; c < 2; ++c)
                EXPECT_NEAR(all[c][i], i < 1000 ? three.channels[c][i] : 0.0f, 1e-5) << "frame " << i;
    }
    TAudioSource missing;
    EXPECT_FALSE(missing.open(tempPath("nothing-here.wav"), error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

TEST(Demo, VowelSequenceIsAVoiceLikeSignal) {
    const TAudioBuffer v = makeVowelSequence(44100);
    ASSERT_EQ(v.channels.size(), 1u);
    EXPECT_GT(v.frames(), size_t(44100 * 5));
    EXPECT_LT(signal_analysis::peakAbs(v.channels[0]), 1.0);
    EXPECT_GT(signal_analysis::rms(v.channels[0]), 0.02) << "audible";
}

TEST(Demo, ChordsCoverThePhrase) {
    const auto events = makeDemoChords(7.0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().seconds, 0.0);
    EXPECT_GE(events.back().seconds, 7.0);
    int held = 0, most = 0;
    for (const auto& e : events) {
        // The mask drops the MIDI channel, so 0x93 counts as 0x90, a note-on. Anything else counts
        // as a note's end, so the demo may hold only note events.
        held += (e.bytes[0] & 0xF0) == 0x90 ? 1 : -1;
        most = std::max(most, held);
        // A note's end must not come before its start.
        EXPECT_GE(held, 0);
    }
    EXPECT_EQ(held, 0) << "every note ends";
    // The old chord's ends must precede the next chord's starts in the list, even at the same
    // time, or the count would pass four.
    EXPECT_EQ(most, 4) << "four-note chords, one at a time";
}

} // namespace
