// The host's MIDI input: files timed by their tempo map, damaged files refused, notes from the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "midi_events.h"

#include "temp_folder.h"

namespace {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the bytes as they are, with no newline translation. The stream closes when
    // the function returns, so a reader opened afterwards finds the whole file; an empty vector
    // leaves a file of zero length.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Format 0, 96 ticks a quarter: note 60 on at 0, off at 96 ticks (running status), a tempo change to
// 60 BPM at tick 96, then note 62 on at 192 and off at 288.
std::vector<uint8_t> smallSong() {
    // Each event starts with its delta in ticks; 0x60 is 96, one quarter.
    std::vector<uint8_t> track = {0x00, 0x90, 60,   100, // on
                                  0x60, 60,   0,         // running status: velocity-0 note-off at 96
                                  0x00, 0xFF, 0x51, 0x03,
                                  0x0F, 0x42, 0x40,     // tempo 1000000 us a quarter at 96
                                  0x60, 0x90, 62,   90, // on at 192
                                  0x60, 0x80, 62,   0,  // off at 288
                                  0x00, 0xFF, 0x2F, 0x00};
    // 14 bytes of header chunk, then the track's tag and length, so the track data starts at
    // offset 22. Only the low byte of the length varies, which holds for tracks up to 255 bytes;
    // this one has 26.
    const uint8_t head[] = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                            1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
    std::vector<uint8_t> file;
    for (uint8_t b : head)
        file.push_back(b);
    for (uint8_t b : track)
        file.push_back(b);
    return file;
}

TEST(MidiFile, EventsFollowTheTempoMap) {
    const std::string path = tempPath("song.mid");
    writeBytes(path, smallSong());
    std::vector<TTimedMidi> events;
    std::string error;
    ASSERT_TRUE(readMidiFile(path, events, error)) << error;
    // Two ons and two offs: the tempo change and the end of track shape the timing but are not
    // returned as events.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_DOUBLE_EQ(events[0].seconds, 0.0);
    EXPECT_DOUBLE_EQ(events[1].seconds, 0.5); // 96 ticks at 120 BPM
    // The off keeps the form it has in the file, a note-on of velocity 0, with the status byte
    // that running status left out filled in.
    EXPECT_EQ(events[1].bytes[0], 0x90);
    EXPECT_EQ(events[1].bytes[2], 0);
    EXPECT_DOUBLE_EQ(events[2].seconds, 1.5); // then 96 ticks at 60 BPM
    EXPECT_EQ(events[2].bytes[1], 62);
    EXPECT_DOUBLE_EQ(events[3].seconds, 2.5);
}

TEST(MidiFile, DamagedFilesAreRefused) {
    std::vector<uint8_t> truncated = smallSong();
    // Leaves 16 of the 26 track bytes the header still announces, cutting an event after its delta
    // and status.
    truncated.resize(truncated.size() - 10);
    std::vector<uint8_t> wrongMagic = smallSong();
    wrongMagic[0] = 'X';
    std::vector<uint8_t> longTrack = smallSong();
    // Offset 21 is the low byte of the track length: it now claims 255 bytes where 26 follow.
    longTrack[21] = 0xFF; // track length past the end
    const std::vector<std::vector<uint8_t>> cases = {
        truncated, wrongMagic, longTrack, {}, {'M', 'T', 'h', 'd'}};
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = tempPath("bad" + std::to_string(i) + ".mid");
        writeBytes(path, cases[i]);
        std::vector<TTimedMidi> events;
        std::string error;
        EXPECT_FALSE(readMidiFile(path, events, error)) << "case " << i;
        EXPECT_FALSE(error.empty());
    }
    std::vector<TTimedMidi> events;
    std::string error;
    EXPECT_FALSE(readMidiFile(tempPath("missing.mid"), events, error));
}

TEST(NoteSpec, NamesNumbersAndDefaults) {
    // A spec is note:velocity:start:duration, and the fields left out default to 100, 0 and 1. The
    // table holds the end, not the duration: 1.5 and 0.25 give 1.75. With C3 at 60 the names reach
    // from C-2 (0) to G8 (127); G#8 would be 128 and B-3 would be -1, so both are refused.
    const struct {
        const char* spec;
        bool ok;
        int note, velocity;
        double start, end;
    } cases[] = {
        // Octaves as the editor's keyboard labels count them: note 60 is C3.
        {"60", true, 60, 100, 0, 1},
        {"A3:90", true, 69, 90, 0, 1},
        {"C3", true, 60, 100, 0, 1},
        {"C#2:64:1.5:0.25", true, 49, 64, 1.5, 1.75},
        {"Bb1", true, 46, 100, 0, 1},
        {"C-2", true, 0, 100, 0, 1},
        {"G8", true, 127, 100, 0, 1},
        {"G#8", false, 0, 0, 0, 0},
        {"B-3", false, 0, 0, 0, 0},
        {"128", false, 0, 0, 0, 0},
        {"H2", false, 0, 0, 0, 0},
        {"60:0", false, 0, 0, 0, 0},
        {"60:100:-1", false, 0, 0, 0, 0},
        {"60:100:0:0", false, 0, 0, 0, 0},
        {"60:100:0:1:5", false, 0, 0, 0, 0},
        {"60:x", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Fresh for each case, because parseNoteSpec appends to the events it is given.
        std::vector<TTimedMidi> events;
        std::string error;
        EXPECT_EQ(parseNoteSpec(c.spec, events, error), c.ok) << c.spec;
        if (!c.ok) {
            EXPECT_TRUE(events.empty()) << c.spec;
            continue;
        }
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].bytes[0], 0x90);
        EXPECT_EQ(events[0].bytes[1], c.note) << c.spec;
        EXPECT_EQ(events[0].bytes[2], c.velocity) << c.spec;
        EXPECT_DOUBLE_EQ(events[0].seconds, c.start);
        EXPECT_DOUBLE_EQ(events[1].seconds, c.end);
        EXPECT_EQ(events[1].bytes[0], 0x80);
    }
}

TEST(NoteSpec, OffsBeforeOnsAtTheSameTime) {
    std::vector<TTimedMidi> events;
    std::string error;
    // The later note goes in first, so at 1.0 s its on stands ahead of the other's off; sorting by
    // time alone could keep that order.
    ASSERT_TRUE(parseNoteSpec("60:100:1:1", events, error));
    ASSERT_TRUE(parseNoteSpec("60:100:0:1", events, error));
    sortMidi(events);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].seconds, 1.0);
    EXPECT_EQ(events[1].bytes[0], 0x80) << "the first note ends before the second starts";
    EXPECT_EQ(events[2].bytes[0], 0x90);
}

} // namespace
