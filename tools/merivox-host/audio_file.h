// Audio files in and out (WAV, AIFF, FLAC), as planar float channels: whole, or slice by slice.
#pragma once

#include <sndfile.h>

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

// An input read slice by slice, from a file or from a buffer in memory; past its end it reads silence.
class TAudioSource {
  public:
    TAudioSource() = default;
    ~TAudioSource();
    TAudioSource(const TAudioSource&) = delete;
    TAudioSource& operator=(const TAudioSource&) = delete;

    // Opens a file for reading; on failure returns false and says why in `error`.
    bool open(const std::string& path, std::string& error);
    // Reads from a buffer in memory (which it keeps).
    void assign(TAudioBuffer buffer);

    double sampleRate() const { return rate; }
    int channels() const { return channelCount; } // all the file has; read delivers the first two
    size_t frames() const { return frameCount; }
    // Frames a file held fewer than its header promised, known once read has reached them.
    size_t missingFrames() const { return missing; }

    // The next `frames` frames of the first `out.size()` channels (at most two) into out[c][0..frames).
    void read(size_t frames, std::vector<std::vector<float>>& out);

  private:
    SNDFILE* file = nullptr;
    TAudioBuffer memory;
    std::vector<float> interleaved;
    double rate = 44100.0;
    int channelCount = 0;
    size_t frameCount = 0;
    size_t position = 0;
    size_t missing = 0;
};

// The output written slice by slice into a temporary file beside the target, which takes the target's
// name only when commit succeeds: a render that fails leaves no half-written file under that name.
class TAudioSink {
  public:
    TAudioSink() = default;
    ~TAudioSink() { abandon(); }
    TAudioSink(const TAudioSink&) = delete;
    TAudioSink& operator=(const TAudioSink&) = delete;

    // Starts 24-bit PCM in the format the target's extension names (.wav, .aif/.aiff, .flac).
    bool open(const std::string& path, double sampleRate, int channels, std::string& error);
    // Appends frames of planar channels (as many as open was given), limited to -1..1.
    bool write(const std::vector<const float*>& channels, size_t frames, std::string& error);
    // Finishes the file and gives it the target's name.
    bool commit(std::string& error);
    // Drops the temporary file (when not committed).
    void abandon();

  private:
    SNDFILE* file = nullptr;
    std::string target, temporary;
    std::vector<float> interleaved;
    int channelCount = 0;
};
