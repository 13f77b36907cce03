// The option-name tables: first, last and tricky entries, the note names, the XY sync menu's texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/uPluginStrings.h"

namespace {

// One spot check: the text read from a table beside the literal it must equal. The other two
// fields take no part in the comparison; they only name the entry when it fails.
struct Entry {
    const char* table;
    int index;
    // Read from the table while the list is being built, so every lookup has already happened
    // before the first comparison runs.
    const char* actual;
    const char* expected;
};

// A macro rather than a function because #table needs the argument's spelling: AT(BAND_STRING, 9,
// "Band 10") becomes {"BAND_STRING", 9, BAND_STRING[9], "Band 10"}. The index is expanded twice,
// so pass a plain constant. The subscript does no range check, so it must lie inside the table.
#define AT(table, index, expected)                                                                           \
    Entry {                                                                                                  \
#table, index, table[index], expected                                                                \
    }

// Pins texts to positions, since an entry inserted or dropped in a table shifts all those behind
// it. The picks sit where a sequence starts, ends or breaks: pitch bend goes from "12 Semi" at 12
// to "24 Semi" at 13, and the modulation sources go from "CC21" at 21 over "Brightness" to "CC84"
// at 23. The tempo tables also differ in direction: envelope lengths grow with the index, LFO
// periods shrink.
TEST(OptionTables, FirstLastAndTrickyEntries) {
    const Entry entries[] = {
        AT(VOCODER_MODE_STRING, 0, "Vocoder"),
        AT(VOCODER_MODE_STRING, 2, "Vocoder+Additive"),
        AT(VOCODER_MODE_STRING, 6, "Vocoder Input Carrier"),
        AT(VOCODER_BANDS_STRING, 0, "4 Bands"),
        AT(VOCODER_BANDS_STRING, 7, "32 Bands"),
        AT(BAND_VAR_STRING, 3, "Car Shift"),
        AT(COMB_FILTER_TYPE_STRING, 1, "Negative Feed"),
        AT(PLAY_MODE_STRING, 2, "Legato"),
        AT(PORTAMENTO_MODE_STRING, 0, "Off"),
        AT(PORTAMENTO_MODE_STRING, 4, "Held Time"),
        AT(CHORD_MODE_STRING, 3, "+/- Oct"),
        AT(CHORD_MODE_STRING, 6, "+7,-5"),
        AT(CHORD_MODE_STRING, 7, "+7, +Oct"),
        AT(CHORD_MODE_STRING, 10, "+7, -5, +/-Oct"),
        AT(XY_RECORD_MODE_STRING, 2, "Replay"),
        AT(XY_LOOP_MODE_STRING, 2, "<>"),
        AT(XY_PLAY_MODE_STRING, 1, "MIDI Mono"),
        AT(XY_PLAY_MODE_STRING, 3, "Follower"),
        AT(XY_POINT_QUANTIZATION_STRING, 0, "128"),
        AT(XY_POINT_QUANTIZATION_STRING, 6, "2"),
        AT(XY_SPACE_QUANTIZATION_STRING, 0, "Off"),
        AT(XY_SPACE_QUANTIZATION_STRING, 4, "4"),
        AT(FOLLOWER_SOURCE_STRING, 0, "Input"),
        AT(FOLLOWER_SOURCE_STRING, 5, "Output"),
        AT(PITCH_BEND_STRING, 0, "Off"),
        AT(PITCH_BEND_STRING, 1, "1 Semi"),
        AT(PITCH_BEND_STRING, 12, "12 Semi"),
        AT(PITCH_BEND_STRING, 13, "24 Semi"),
        AT(PITCH_BEND_STRING, 15, "48 Semi"),
        AT(KEYBOARD_OCTAVE_STRING, 0, "-4"),
        AT(KEYBOARD_OCTAVE_STRING, 4, "0"),
        AT(KEYBOARD_OCTAVE_STRING, 8, "4"),
        AT(MIDI_CHANNEL_STRING, 0, "Omni"),
        AT(MIDI_CHANNEL_STRING, 1, "CH 01"),
        AT(MIDI_CHANNEL_STRING, 10, "CH 10"),
        AT(MIDI_CHANNEL_STRING, 16, "CH 16"),
        AT(BAR_RESPOND_TIME_STRING, 2, "Slow"),
        AT(SCREEN_SIZE_STRING, 0, "100% Screen Size"),
        AT(SCREEN_SIZE_STRING, 3, "200% Screen Size"),
        AT(SHORT_SCREEN_SIZE_STRING, 1, "125%"),
        AT(BAND_STRING, 0, "Band 1"),
        AT(BAND_STRING, 9, "Band 10"),
        AT(BAND_STRING, 31, "Band 32"),
        AT(MOD_SOURCE_HEADER_STRING, 1, "Modulation Source"),
        AT(MOD_DESTINATION_HEADER_STRING, 1, "Vocoder/Additive"),
        AT(MOD_DESTINATION_HEADER_STRING, 8, "Modulators"),
        // Tempo divisions.
        AT(ENVELOPE_SYNCED_LENGTH_STRING, 0, "1/32T"),
        AT(ENVELOPE_SYNCED_LENGTH_STRING, 1, "1/32"),
        AT(ENVELOPE_SYNCED_LENGTH_STRING, 2, "1/32*"),
        AT(ENVELOPE_SYNCED_LENGTH_STRING, 16, "1/1"),
        AT(ENVELOPE_SYNCED_LENGTH_STRING, 29, "16/1*"),
        AT(XY_TIME_QUANTIZATION_STRING, 0, "Off"),
        AT(XY_TIME_QUANTIZATION_STRING, 1, "1/32T"),
        AT(XY_TIME_QUANTIZATION_STRING, 17, "1/1"),
        AT(XY_TIME_QUANTIZATION_STRING, 30, "16/1*"),
        AT(XY_TEMPO_SYNC_TO_PERIOD_STRING, 0, "Off"),
        AT(XY_TEMPO_SYNC_TO_PERIOD_STRING, 30, "16/1*"),
        AT(LFO_TEMPO_SYNCED_PERIOD_STRING, 0, "Off"),
        AT(LFO_TEMPO_SYNCED_PERIOD_STRING, 1, "32/1*"),
        AT(LFO_TEMPO_SYNCED_PERIOD_STRING, 3, "32/1T"),
        AT(LFO_TEMPO_SYNCED_PERIOD_STRING, 18, "1/1T"),
        AT(LFO_TEMPO_SYNCED_PERIOD_STRING, 30, "1/16T"),
        AT(FX_PERIOD_STRING, 0, "Off"),
        AT(FX_PERIOD_STRING, 1, "32/1* QB"),
        AT(FX_PERIOD_STRING, 30, "1/16T QB"),
        AT(DELAY_LEN_STRING, 0, "1/32T QB"),
        AT(DELAY_LEN_STRING, 10, "1/4 QB"),
        AT(DELAY_LEN_STRING, 14, "1/2* QB"),
        // Modulation sources and destinations.
        AT(MOD_SOURCE_STRING, 0, "None"),
        AT(MOD_SOURCE_STRING, 2, "Modulation Wheel/Aftertouch"),
        AT(MOD_SOURCE_STRING, 12, "Note UniPolar Random 2"),
        AT(MOD_SOURCE_STRING, 16, "CC16"),
        AT(MOD_SOURCE_STRING, 21, "CC21"),
        AT(MOD_SOURCE_STRING, 22, "Brightness"),
        AT(MOD_SOURCE_STRING, 23, "CC84"),
        AT(MOD_SOURCE_STRING, 29, "CC90"),
        AT(MOD_SOURCE_STRING, 31, "CC114"),
        AT(MOD_SOURCE_STRING, 32, "XY X"),
        AT(MOD_SOURCE_STRING, 42, "Volume Follower"),
        AT(MOD_SOURCE_STRING, 51, "Offset"),
        AT(MOD_DESTINATION_STRING, 0, "None"),
        AT(MOD_DESTINATION_STRING, 7, "Modulator Centre Frequency"),
        AT(MOD_DESTINATION_STRING, 14, "Carrier/Noise Centre Frequency"),
        AT(MOD_DESTINATION_STRING, 41, "Oscillator Noise HP Filter Frequency"),
        AT(MOD_DESTINATION_STRING, 66, "Pitch LFO Control Amount"),
        AT(MOD_DESTINATION_STRING, 67, "Group 1 Band Volume"),
        AT(MOD_DESTINATION_STRING, 78, "Group 4 Modulator Frequency Shift"),
        AT(MOD_DESTINATION_STRING, 82, "Group 4 Carrier Frequency Shift"),
        AT(MOD_DESTINATION_STRING, 83, "Chorus Length"),
        AT(MOD_DESTINATION_STRING, 114, "Reverb Mix"),
        AT(MOD_DESTINATION_STRING, 121, "XY X Mod Amount 1"),
        AT(MOD_DESTINATION_STRING, 128, "XY Y Mod Amount 4"),
        AT(MOD_DESTINATION_STRING, 138, "Mod 10 Amount"),
        AT(MOD_DESTINATION_STRING, 142, "Follower Hold"),
        // Note names.
        AT(MIDI_NOTE_STR, 0, "C-2 | 000"),
        AT(MIDI_NOTE_STR, 1, "C#-2 | 001"),
        AT(MIDI_NOTE_STR, 23, "B-1 | 023"),
        AT(MIDI_NOTE_STR, 24, "C0 | 024"),
        AT(MIDI_NOTE_STR, 57, "A2 | 057"),
        AT(MIDI_NOTE_STR, 60, "C3 | 060"),
        AT(MIDI_NOTE_STR, 118, "A#7 | 118"),
        AT(MIDI_NOTE_STR, 119, "B7 | 119"),
        AT(MIDI_NOTE_STR, 127, "G8 | 127"),
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // wrong entry, each labelled like PITCH_BEND_STRING[13]. STREQ compares characters, not
    // pointers.
    for (const Entry& e : entries)
        EXPECT_STREQ(e.actual, e.expected) << e.table << "[" << e.index << "]";
}

// Rebuilds all 128 note texts from the number alone, which covers the notes between the
// hand-picked ones above.
TEST(OptionTables, EveryNoteTextFollowsTheRule) {
    const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int n = 0; n < 128; ++n) {
        // The longest text, such as "C#-2 | 001", has 10 characters plus the terminator, so 16 is
        // enough.
        char expected[16];
        // The integer division comes before the subtraction, so notes 0 to 11 get octave -2 and 12
        // to 23 get -1. Note 60 gives 60 % 12 = 0 and 60 / 12 - 2 = 3, hence "C3 | 060"; note 127
        // gives 7 and 8, hence "G8 | 127".
        std::snprintf(expected, sizeof(expected), "%s%d | %03d", names[n % 12], n / 12 - 2, n);
        EXPECT_STREQ(MIDI_NOTE_STR[size_t(n)], expected);
    }
}

// Ties the tempo tables to each other, so a division edited in one of a pair but not in the other
// fails here even if no spot check names it.
TEST(OptionTables, TheXYSyncMenuListsTheTimeQuantizationTexts) {
    for (size_t i = 0; i < XY_TIME_QUANTIZATION_STRING.size(); ++i)
        EXPECT_STREQ(XY_TEMPO_SYNC_TO_PERIOD_STRING[i], XY_TIME_QUANTIZATION_STRING[i]);
    // Shifted by one because the quantization table has "Off" in front: envelope entry 0, "1/32T",
    // is found at 1, and entry 29, "16/1*", at 30.
    for (size_t i = 0; i < ENVELOPE_SYNCED_LENGTH_STRING.size(); ++i)
        EXPECT_STREQ(XY_TIME_QUANTIZATION_STRING[i + 1], ENVELOPE_SYNCED_LENGTH_STRING[i]);
    // Starts at 1 because entry 0 is a bare "Off" in both tables, without the suffix. At 30,
    // "1/16T" plus " QB" must give "1/16T QB".
    for (size_t i = 1; i < FX_PERIOD_STRING.size(); ++i)
        EXPECT_EQ(std::string(FX_PERIOD_STRING[i]), std::string(LFO_TEMPO_SYNCED_PERIOD_STRING[i]) + " QB");
}

} // namespace
