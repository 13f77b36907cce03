// Audio files in and out (WAV, AIFF, FLAC), as planar float channels: whole, or slice by slice.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <string>
#include <vector>

class TOutputFile;

struct TAudioBuffer {
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels; // channels[c][frame]

    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// The samples of an output file.
enum class TSampleFormat { pcm16, pcm24, float32 };

// The container a file name's extension names (.wav, .aif/.aiff, .flac; "-" is WAV), as a libsndfile
// major format, or 0 for any other name.
int audioContainerFor(const std::string& path);

// The largest data a WAV or AIFF file can hold (its sizes are 32-bit), in bytes.
inline constexpr unsigned long long MAX_RIFF_DATA_BYTES = 0xFFFFFFFFull - 64;

// Reads a whole file; on failure returns false and says why in `error`.
bool readAudioFile(const std::string& path, TAudioBuffer& out, std::string& error);

// Writes 24-bit PCM in the format the file name's extension names, through a safe output file.
bool writeAudioFile(const std::string& path, const TAudioBuffer& in, std::string& error);

// An input read slice by slice, from a file or from a buffer in memory; past its end it reads silence.
class TAudioSource {
  public:
    TAudioSource() = default;
    ~TAudioSource();
    TAudioSource(const TAudioSource&) = delete;
    TAudioSource& operator=(const TAudioSource&) = delete;

    // Opens a file ("-": standard input) for reading; on failure returns false with the reason.
    bool open(const std::string& path, std::string& error);
    // Reads from a buffer in memory (which it keeps).
    void assign(TAudioBuffer buffer);

    double sampleRate() const { return rate; }
    int channels() const { return channelCount; } // all the file has; read delivers the first two
    size_t frames() const { return frameCount; }
    // The file holds less audio than its header says (frames() counts what it holds).
    bool truncated() const { return shorterThanHeader; }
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
    bool shorterThanHeader = false;
};

// The output written slice by slice: into the temporary file of a safe output file, in the format
// its target's extension names, or as a WAV stream (standard output).
class TAudioSink {
  public:
    TAudioSink() = default;
    ~TAudioSink() { abandon(); }
    TAudioSink(const TAudioSink&) = delete;
    TAudioSink& operator=(const TAudioSink&) = delete;

    // Starts the file; `output` stays the caller's, who commits it once finish succeeds.
    bool open(TOutputFile& output, double sampleRate, int channels, TSampleFormat format, std::string& error);
    // Starts a WAV stream of exactly `frames` frames on a descriptor that need not seek; `label`
    // names it in messages.
    bool openStream(int fd, const std::string& label, size_t frames, double sampleRate, int channels,
                    TSampleFormat format, std::string& error);
    // Appends frames of planar channels (as many as open was given), limited to -1..1.
    bool write(const std::vector<const float*>& channels, size_t frames, std::string& error);
    // Completes the file (its header); false with a message.
    bool finish(std::string& error);
    // Stops without completing (the caller drops the output file).
    void abandon();

    // Where a stream goes.
    struct TStream {
        int fd;
        sf_count_t written;
    };

  private:
    std::string failure(const std::string& reason) const;

    SNDFILE* file = nullptr;
    TStream stream{-1, 0};
    std::string label;
    std::vector<float> interleaved;
    int channelCount = 0;
};
