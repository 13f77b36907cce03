// Audio files in and out (WAV, AIFF, FLAC), as planar float channels.
#pragma once

#include <string>
#include <vector>

struct TAudioBuffer {
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels;  // channels[c][frame]

    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads a whole file; on failure returns false and says why in `error`.
bool readAudioFile(const std::string& path, TAudioBuffer& out, std::string& error);

// Writes 24-bit PCM in the format the file name's extension names (.wav, .aif/.aiff, .flac).
bool writeAudioFile(const std::string& path, const TAudioBuffer& in, std::string& error);
