// Chord and pitch-bend tables of the carrier synthesizer's voices.
#pragma once

#include <array>
#include <cstdint>

#include "engine/uPluginStrings.h"

inline constexpr int NUM_CHORD_MODES = int(CHORD_MODE_STRING.size());
inline constexpr int MAX_SUB_VOICES = 8; // table width; a chord mode uses at most 5

// Sub-voices per key, by chord mode.
inline constexpr int32_t UNISON_VOICES[NUM_CHORD_MODES] = {1, 2, 2, 3, 2, 2, 3, 3, 3, 4, 5};

// Usable voice slots, by chord mode: slots x sub-voices never exceed 32.
inline constexpr int32_t NUMBER_OF_UNISON_VOICES[NUM_CHORD_MODES] = {32, 16, 16, 10, 16, 16,
                                                                     10, 10, 10, 8,  6};

// Semitone offset of each sub-voice's wave range, by chord mode.
inline constexpr int32_t UNISON_NOTE_OFFSET[NUM_CHORD_MODES][MAX_SUB_VOICES] = {
    {0},                 // Off
    {0, 12},             // + Oct
    {0, -12},            // - Oct
    {0, 12, -12},        // +/- Oct
    {0, 7},              // +7
    {0, -5},             // -5
    {0, 7, -5},          // +7,-5
    {0, 7, 12},          // +7, +Oct
    {0, -5, 12},         // -5, +Oct
    {0, 7, -5, 12},      // +7, -5, +Oct
    {0, 7, -5, 12, -12}, // +7, -5, +/-Oct
};

// Frequency ratio of each sub-voice, by chord mode.
inline constexpr float UNISON_DETUNE[NUM_CHORD_MODES][MAX_SUB_VOICES] = {
    {1.0f},
    {1.0f, 2.0f},
    {1.0f, 0.5f},
    {1.0f, 2.0f, 0.5f},
    {1.0f, 1.4983f},
    {1.0f, 0.7491f},
    {1.0f, 1.4983f, 0.7491f},
    {1.0f, 1.4983f, 2.0f},
    {1.0f, 0.7491f, 2.0f},
    {1.0f, 1.4983f, 0.7491f, 2.0f},
    {1.0f, 1.4983f, 0.7491f, 2.0f, 0.5f},
};

// Pitch-bend ranges in octaves: off, 1..12 semitones, then 2, 3 and 4 octaves.
inline constexpr std::array<float, 16> PITCH_BEND_RANGE_ARRAY = [] {
    std::array<float, 16> t{};
    for (int k = 0; k < 16; ++k)
        t[size_t(k)] = k < 12 ? float(k) / 12.0f : float(k - 11);
    return t;
}();
