// The host's command line: its options, their checks and its help text.
#pragma once

#include <string>
#include <vector>

#include "audio_file.h"

// Exit statuses: every output written; a file could not be read or written, or the render failed;
// the command line asks for something that cannot be done.
inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_PROCESSING = 1;
inline constexpr int EXIT_USAGE = 2;

// The sample rates the host renders at, given by --rate or by the inputs.
inline constexpr double MIN_RATE = 1000;
inline constexpr double MAX_RATE = 192000;
// The longest render --length takes, and the longest the notes and MIDI files may ask for.
inline constexpr double MAX_RENDER_SECONDS = 3600;

struct TOptions {
    std::string input, sidechain, output, midiFile, loadState, saveState, plugin, snapshot, side, preset,
        savePreset;
    std::vector<std::string> notes, sets;
    double tempo = 120, rate = 44100, length = -1, snapshotAt = -1;
    bool rateGiven = false;
    int block = 512;
    int scale = -1; // snapshot scale index, -1 when not given
    TSampleFormat sampleFormat = TSampleFormat::pcm24;
    bool play = false, quiet = false, help = false, version = false, listPresets = false,
         listParameters = false, force = false;
};

// Parses and checks the command line; false with a message (a usage error).
bool parseOptions(int argc, char** argv, TOptions& options, std::string& error);

// The help text; `demoPreset` is the sound the demo plays.
std::string usageText(const std::string& demoPreset);
