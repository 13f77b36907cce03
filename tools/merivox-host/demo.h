// The built-in demo: a spoken phrase as modulator and a chord progression for the synthesizer.
#pragma once

#include <string>
#include <vector>

#include "audio_file.h"
#include "midi_events.h"

// The phrase spoken by espeak-ng when it is installed, else a sung vowel sequence made here; one
// channel at the given rate. `source` tells which was used.
TAudioBuffer makeDemoModulator(double sampleRate, std::string& source);

// A synthesized vowel sequence ("a e i o u" with consonant hiss), about seven seconds.
TAudioBuffer makeVowelSequence(double sampleRate);

// Chords (four notes each, two seconds a chord) covering `seconds`; the last is released at its end.
std::vector<TTimedMidi> makeDemoChords(double seconds);

// The factory sound the demo plays.
extern const char* const DEMO_PRESET;

// What the demo renders after its phrase: the chord's release and the vocoder's fade.
inline constexpr double DEMO_TAIL_SECONDS = 0.5;

// The spoken text of the demo.
extern const char* const DEMO_PHRASE;
