// MIDI input for the offline host: standard MIDI files and notes given on the command line, as
// timed three-byte channel messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TTimedMidi {
    double seconds = 0.0;
    uint8_t bytes[3] = {0, 0, 0};
};

// Reads the channel messages of a standard MIDI file (format 0 or 1) with their times, following its
// tempo changes; false with the reason for a file that is missing or damaged.
bool readMidiFile(const std::string& path, std::vector<TTimedMidi>& out, std::string& error);

// A note "NOTE[:VELOCITY[:START[:LENGTH]]]": note number 0..127 or a name such as C3, F#2, Bb-1,
// octaves counted as the editor's keyboard labels count them (C3 = 60, C-2 = 0, G8 = 127);
// velocity 1..127 (default 100); start and length in seconds (defaults 0 and 1). False with the reason.
bool parseNoteSpec(const std::string& spec, std::vector<TTimedMidi>& out, std::string& error);

// A note name such as "A3" or "C#2" (C3 = 60) as a MIDI note number, or -1.
int noteFromName(const std::string& name);

// Sorts by time, note-offs before note-ons at the same time.
void sortMidi(std::vector<TTimedMidi>& events);
