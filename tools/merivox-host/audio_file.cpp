/*
 * Reads and writes audio files through libsndfile, converting between its interleaved samples and
 * one float array per channel. A source plays either an open file or a buffer in memory, and fills
 * up with silence past the end. A sink writes to a temporary file beside the target and renames it
 * on commit, so the target changes only once the new file is complete. The order is open, any
 * number of writes, then commit; abandon drops the unfinished file. Two free functions handle a
 * whole file in one call.
 */
#include "audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// "Take.WAV" gives "wav". A dot inside a folder name does not count: "a.d/take" gives an empty
// string.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

// --- Reading ---------------------------------------------------------------------------------------------

TAudioSource::~TAudioSource() {
    if (file) sf_close(file);
}

bool TAudioSource::open(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = "cannot read audio file '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(f);
        error = "audio file '" + path + "' has no channels";
        return false;
    }
    // The old file is closed only after the new one has opened and passed its checks, so a failed
    // open leaves the current source playable.
    if (file) sf_close(file);
    file = f;
    memory = {};
    rate = info.samplerate;
    channelCount = info.channels;
    frameCount = size_t(info.frames);
    position = 0;
    missing = 0;
    return true;
}

void TAudioSource::assign(TAudioBuffer buffer) {
    if (file) sf_close(file);
    // A null file is what makes read() take its samples from memory.
    file = nullptr;
    memory = std::move(buffer);
    // Taken from memory because buffer has been moved from.
    rate = memory.sampleRate;
    channelCount = int(memory.channels.size());
    frameCount = memory.frames();
    position = 0;
    missing = 0;
}

// The caller's out decides how many channels are delivered. Each gets at least the requested
// length and is never shortened, so only the first frames samples belong to this call.
void TAudioSource::read(size_t frames, std::vector<std::vector<float>>& out) {
    // A mono source read into two channels gives wanted = 1, and the second channel is silent.
    const size_t wanted = std::min(out.size(), size_t(std::max(channelCount, 0)));
    for (auto& c : out)
        if (c.size() < frames) c.resize(frames);
    // At position 900 of 1000, a request for 256 frames finds 100 available, and the fill below
    // makes the other 156 silent.
    const size_t available = position < frameCount ? std::min(frames, frameCount - position) : 0;
    size_t got = available;
    if (file && available > 0) {
        interleaved.resize(available * size_t(channelCount));
        const sf_count_t n = sf_readf_float(file, interleaved.data(), sf_count_t(available));
        got = n > 0 ? size_t(n) : 0;
        if (got < available) missing += available - got; // the file ends before its header says
        for (size_t f = 0; f < got; ++f)
            for (size_t c = 0; c < wanted; ++c)
                out[c][f] = interleaved[f * size_t(channelCount) + c];
    } else if (available > 0) {
        for (size_t c = 0; c < wanted; ++c)
            std::copy_n(memory.channels[c].begin() + std::ptrdiff_t(position), available, out[c].begin());
    }
    // Delivered channels are cleared from the first frame not read, the others from the start, so
    // no samples of an earlier block remain.
    for (size_t c = 0; c < out.size(); ++c)
        std::fill(out[c].begin() + std::ptrdiff_t(c < wanted ? got : 0),
                  out[c].begin() + std::ptrdiff_t(frames), 0.0f);
    // Advances by the full request, silence included, so the position may run past the end.
    position += frames;
}

bool readAudioFile(const std::string& path, TAudioBuffer& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read audio file '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        error = "audio file '" + path + "' has no channels";
        return false;
    }
    std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (got < 0) {
        error = "cannot read audio file '" + path + "'";
        return false;
    }
    out.sampleRate = info.samplerate;
    // Sized by the frames actually read, not by the header's count, so a file that ends early
    // gives a shorter buffer. out is untouched until here, so every failure leaves it as it was.
    out.channels.assign(size_t(info.channels), std::vector<float>(size_t(got)));
    for (sf_count_t f = 0; f < got; ++f)
        for (int c = 0; c < info.channels; ++c)
            out.channels[size_t(c)][size_t(f)] = interleaved[size_t(f) * size_t(info.channels) + size_t(c)];
    return true;
}

// --- Writing ---------------------------------------------------------------------------------------------

bool TAudioSink::open(const std::string& path, double sampleRate, int channels, std::string& error) {
    // Drops an earlier uncommitted file first, even if this open then fails.
    abandon();
    const std::string ext = lowerExtension(path);
    int major = SF_FORMAT_WAV;
    if (ext == "aif" || ext == "aiff")
        major = SF_FORMAT_AIFF;
    else if (ext == "flac")
        major = SF_FORMAT_FLAC;
    else if (ext != "wav") {
        error = "unknown output format '" + path + "' (use .wav, .aiff or .flac)";
        return false;
    }
    if (channels < 1) {
        error = "nothing to write";
        return false;
    }
    // Beside the target, so that the rename stays within one file system.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "out/mix.wav" gives "out/.mix.wav.XXXXXX", and plain "mix.wav" gives "./.mix.wav.XXXXXX".
    std::string pattern = folder + (slash == std::string::npos ? "/" : "") + "." + name + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot write audio file '" + path + "'";
        return false;
    }
    // The permissions a newly created file would get, not mkstemp's private ones.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // permissions 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    SF_INFO info{};
    info.samplerate = int(sampleRate + 0.5);
    info.channels = channels;
    info.format = major | SF_FORMAT_PCM_24;
    // SF_TRUE hands the descriptor over, so sf_close also closes it.
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        ::close(fd);
        std::remove(pattern.c_str());
        error = "cannot write audio file '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    // Set only once the file is open, so write and commit messages name the right target.
    target = path;
    temporary = pattern;
    channelCount = channels;
    return true;
}

bool TAudioSink::write(const std::vector<const float*>& channels, size_t frames, std::string& error) {
    if (!file || channels.size() != size_t(channelCount)) {
        error = "cannot write audio file '" + target + "'";
        return false;
    }
    interleaved.resize(frames * size_t(channelCount));
    // Samples are clamped to full scale as they are interleaved: 1.3 is stored as 1.0.
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < channels.size(); ++c)
            interleaved[f * channels.size() + c] = std::clamp(channels[c][f], -1.0f, 1.0f);
    if (sf_writef_float(file, interleaved.data(), sf_count_t(frames)) != sf_count_t(frames)) {
        error = "cannot write audio file '" + target + "'";
        return false;
    }
    return true;
}

bool TAudioSink::commit(std::string& error) {
    if (!file) {
        error = "cannot write audio file '" + target + "'";
        return false;
    }
    // Closed before the rename because closing writes out buffered samples and completes the
    // header.
    const int closed = sf_close(file);
    // Cleared at once so that abandon() below does not close the file a second time.
    file = nullptr;
    // A failed close skips the rename, so an existing target keeps its old contents.
    if (closed != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot write audio file '" + target + "'";
        abandon();
        return false;
    }
    temporary.clear();
    return true;
}

// May be called repeatedly; after a successful commit there is nothing left to close or remove.
void TAudioSink::abandon() {
    if (file) sf_close(file);
    file = nullptr;
    if (!temporary.empty()) std::remove(temporary.c_str());
    temporary.clear();
}

bool writeAudioFile(const std::string& path, const TAudioBuffer& in, std::string& error) {
    TAudioSink sink;
    if (!sink.open(path, in.sampleRate, int(in.channels.size()), error)) return false;
    std::vector<const float*> channels;
    for (const auto& c : in.channels)
        channels.push_back(c.data());
    // Commits only after a full write. A buffer without channels has already been refused by open.
    return sink.write(channels, in.frames(), error) && sink.commit(error);
}
