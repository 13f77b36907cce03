// Reading and writing audio files through libsndfile, whole or slice by slice.
#include "audio_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "safe_output.h"

namespace {

// Reads audio from a file or a memory buffer and writes it to a file or a forward-only stream,
// with libsndfile converting the samples. A TAudioSource is filled by open or assign, then read
// hands out consecutive slices padded with silence. A TAudioSink goes through open or openStream,
// then write as often as needed, then finish; failures come back as false with a text in error.
// For streams the WAV header is written here by hand, and libsndfile sends the bare samples after
// it through the stream callbacks.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder name: "/a.b/take" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // The cast matters because tolower is undefined for negative char values, which bytes of
    // non-ASCII names can have.
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

int subtypeOf(TSampleFormat format) {
    switch (format) {
    case TSampleFormat::pcm16:
        return SF_FORMAT_PCM_16;
    case TSampleFormat::float32:
        return SF_FORMAT_FLOAT;
    case TSampleFormat::pcm24:
        break;
    }
    // Reached by pcm24, which breaks out of the switch.
    return SF_FORMAT_PCM_24;
}

int bytesOf(TSampleFormat format) {
    return format == TSampleFormat::pcm16 ? 2 : (format == TSampleFormat::pcm24 ? 3 : 4);
}

// Lowest byte first, as RIFF files store numbers: 0x1234 in two bytes gives 34 12. Bytes of v
// above the given count are dropped.
void putLittle(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A write-only stream for libsndfile: it writes in order and only asks where it is.
sf_count_t streamLength(void* user) {
    return static_cast<TAudioSink::TStream*>(user)->written;
}
sf_count_t streamSeek(sf_count_t offset, int whence, void* user) {
    auto* s = static_cast<TAudioSink::TStream*>(user);
    const sf_count_t to =
        whence == SEEK_SET ? offset : (whence == SEEK_CUR ? s->written + offset : s->written + offset);
    // Only a seek to the present position succeeds. After 100 bytes, SEEK_SET to 100 returns 100,
    // while SEEK_SET to 0 returns -1, as nothing already sent can be revisited.
    return to == s->written ? to : -1;
}
sf_count_t streamRead(void*, sf_count_t, void*) {
    return 0;
}
sf_count_t streamWrite(const void* data, sf_count_t count, void* user) {
    auto* s = static_cast<TAudioSink::TStream*>(user);
    sf_count_t done = 0;
    // A pipe may take only part of the data, so the rest is offered again. An interrupted call is
    // repeated; any other failure ends the loop with a short count, from which the caller learns
    // of the error.
    while (done < count) {
        const ssize_t n = ::write(s->fd, static_cast<const char*>(data) + done, size_t(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    s->written += done;
    return done;
}
sf_count_t streamTell(void* user) {
    return static_cast<TAudioSink::TStream*>(user)->written;
}
SF_VIRTUAL_IO streamIO = {streamLength, streamSeek, streamRead, streamWrite, streamTell};

// The reason libsndfile gives for a file it cannot read, in plain words.
std::string unreadableReason(SNDFILE* file) {
    // A null file asks libsndfile for the error of the last failed open, when there is no handle
    // to ask.
    switch (sf_error(file)) {
    case SF_ERR_UNRECOGNISED_FORMAT:
        return "it is not a WAV, AIFF or FLAC file";
    case SF_ERR_SYSTEM:
        return errno != 0 ? systemReason(errno) : "it cannot be read";
    case SF_ERR_UNSUPPORTED_ENCODING:
        return "its sample encoding is not supported";
    default:
        return std::string("it is damaged (") + sf_strerror(file) + ")";
    }
}

} // namespace

int audioContainerFor(const std::string& path) {
    // A stream has no extension to go by, so "-" means WAV. Zero is the answer for an unknown
    // extension, and callers test for it.
    if (path == "-") return SF_FORMAT_WAV;
    const std::string ext = lowerExtension(path);
    if (ext == "wav") return SF_FORMAT_WAV;
    if (ext == "aif" || ext == "aiff") return SF_FORMAT_AIFF;
    if (ext == "flac") return SF_FORMAT_FLAC;
    return 0;
}

// --- Reading ---------------------------------------------------------------------------------------------

TAudioSource::~TAudioSource() {
    if (file) sf_close(file);
}

bool TAudioSource::open(const std::string& path, std::string& error) {
    SF_INFO info{};
    // Cleared so that the reason given below cannot come from an earlier, unrelated error.
    errno = 0;
    // SF_FALSE keeps sf_close from closing standard input, which this object does not own.
    SNDFILE* f = path == "-" ? sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE)
                             : sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = unreadableReason(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(f);
        error = "it holds no channels";
        return false;
    }
    // libsndfile counts the frames a file holds and notes where its header promised more.
    char log[4096] = {};
    sf_command(f, SFC_GET_LOG_INFO, log, sizeof log);
    bool shorter = false;
    const std::string text = log;
    // Looks through libsndfile's log line by line for a WAV "data" or AIFF "SSND" entry that says
    // what the size should be. The min turns a missing last newline into the end of the text, and
    // start then passes the end and stops the loop.
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if ((line.rfind("data", 0) == 0 || line.rfind("SSND", 0) == 0) &&
            line.find("should be") != std::string::npos)
            shorter = true;
        start = end + 1;
    }
    // The previous source is released only now that the new one is accepted, so a failed open
    // leaves this object as it was.
    if (file) sf_close(file);
    file = f;
    memory = {};
    rate = info.samplerate;
    channelCount = info.channels;
    frameCount = size_t(info.frames);
    position = 0;
    missing = 0;
    shorterThanHeader = shorter;
    return true;
}

void TAudioSource::assign(TAudioBuffer buffer) {
    if (file) sf_close(file);
    file = nullptr;
    memory = std::move(buffer);
    // Taken from memory, not from buffer, whose contents have just been moved away.
    rate = memory.sampleRate;
    channelCount = int(memory.channels.size());
    frameCount = memory.frames();
    position = 0;
    missing = 0;
    shorterThanHeader = false;
}

void TAudioSource::read(size_t frames, std::vector<std::vector<float>>& out) {
    // Channels present on both sides. Extra output channels become silence, and extra source
    // channels are dropped.
    const size_t wanted = std::min(out.size(), size_t(std::max(channelCount, 0)));
    // Buffers only grow, so a caller can reuse them for shorter slices; samples beyond the
    // requested frames are left as they are.
    for (auto& c : out)
        if (c.size() < frames) c.resize(frames);
    // The test comes first because the unsigned subtraction would wrap once position is past the
    // end. With 1000 frames, position 900 and 256 wanted, 100 are available and the other 156
    // become zeros.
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
    // Reused buffers still hold the slice before, so whatever was not filled must be cleared: from
    // got on in the copied channels, from 0 in the others.
    for (size_t c = 0; c < out.size(); ++c)
        std::fill(out[c].begin() + std::ptrdiff_t(c < wanted ? got : 0),
                  out[c].begin() + std::ptrdiff_t(frames), 0.0f);
    // Moves on by the frames asked for, even past the end, so position counts the time handed out
    // and not the samples found.
    position += frames;
}

bool readAudioFile(const std::string& path, TAudioBuffer& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read audio file '" + path + "': " + unreadableReason(nullptr);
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
    // Sized by the frames actually read, which may be fewer than the header announced. The output
    // is untouched on the failure paths above.
    out.channels.assign(size_t(info.channels), std::vector<float>(size_t(got)));
    for (sf_count_t f = 0; f < got; ++f)
        for (int c = 0; c < info.channels; ++c)
            out.channels[size_t(c)][size_t(f)] = interleaved[size_t(f) * size_t(info.channels) + size_t(c)];
    return true;
}

// --- Writing ---------------------------------------------------------------------------------------------

std::string TAudioSink::failure(const std::string& reason) const {
    return label + ": cannot write: " + reason;
}

bool TAudioSink::open(TOutputFile& output, double sampleRate, int channels, TSampleFormat format,
                      std::string& error) {
    // Closes any file still open from an earlier use before its handle is replaced.
    abandon();
    // Set before the checks, since failure() builds its text from it.
    label = output.option() + " '" + output.path() + "'";
    const int major = audioContainerFor(output.target());
    if (major == 0) {
        error = label + ": unknown output format (name it .wav, .aiff or .flac)";
        return false;
    }
    if (channels < 1 || output.descriptor() < 0) {
        error = failure("nothing to write");
        return false;
    }
    SF_INFO info{};
    // Rounds to the nearest whole rate: 44099.6 becomes 44100.
    info.samplerate = int(sampleRate + 0.5);
    info.channels = channels;
    info.format = major | subtypeOf(format);
    if (!sf_format_check(&info)) {
        error = label + ": this format cannot hold these samples";
        return false;
    }
    errno = 0;
    // The descriptor stays with the output file, which still needs it after the sink has closed
    // its handle.
    file = sf_open_fd(output.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!file) {
        error = failure(errno != 0 ? systemReason(errno) : sf_strerror(nullptr));
        return false;
    }
    channelCount = channels;
    return true;
}

bool TAudioSink::openStream(int fd, const std::string& name, size_t frames, double sampleRate, int channels,
                            TSampleFormat format, std::string& error) {
    abandon();
    label = name;
    const int bytes = bytesOf(format);
    // Computed in a wide type and checked before the sizes below are narrowed to the 32 bits that
    // a WAV header has for them.
    const unsigned long long data = (unsigned long long)frames * unsigned(channels) * unsigned(bytes);
    if (channels < 1 || data > MAX_RIFF_DATA_BYTES) {
        error = failure("the audio is too long for a WAV file");
        return false;
    }
    // The header with the sizes the render will fill: a stream cannot go back to complete them.
    const bool isFloat = format == TSampleFormat::float32;
    const uint32_t rate = uint32_t(sampleRate + 0.5);
    const uint32_t fmtBytes = isFloat ? 18 : 16;
    // Everything after the first 8 bytes of the file. For 100 stereo frames of pcm16 the data is
    // 400 bytes, so this is 4 + 24 + 0 + 8 + 400 = 436, behind a header of 44 bytes in a file of
    // 444.
    const uint32_t riffBytes = 4 + (8 + fmtBytes) + (isFloat ? 12 : 0) + 8 + uint32_t(data);
    std::string header = "RIFF";
    putLittle(header, riffBytes, 4);
    header += "WAVEfmt ";
    putLittle(header, fmtBytes, 4);
    // The WAV format tag: 3 for floating-point samples, 1 for integer PCM.
    putLittle(header, isFloat ? 3 : 1, 2);
    putLittle(header, uint32_t(channels), 2);
    putLittle(header, rate, 4);
    putLittle(header, rate * uint32_t(channels * bytes), 4);
    putLittle(header, uint32_t(channels * bytes), 2);
    putLittle(header, uint32_t(8 * bytes), 2);
    // Floating-point WAV carries an empty format extension and a fact chunk with the frames per
    // channel; these are the 2 and 12 extra bytes counted above.
    if (isFloat) {
        putLittle(header, 0, 2);
        header += "fact";
        putLittle(header, 4, 4);
        putLittle(header, uint32_t(frames), 4);
    }
    header += "data";
    putLittle(header, uint32_t(data), 4);
    for (size_t done = 0; done < header.size();) {
        const ssize_t n = ::write(fd, header.data() + done, header.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so a general input/output error is reported in
            // its place.
            error = failure(systemReason(n < 0 ? errno : EIO));
            return false;
        }
        done += size_t(n);
    }
    // The samples themselves as libsndfile writes them into a WAV file, passed straight on to the
    // descriptor (a pipe or a file already holding the header).
    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = channels;
    // Raw, because the header is already out and a second one would land among the samples;
    // little-endian, because WAV data is.
    info.format = SF_FORMAT_RAW | subtypeOf(format) | SF_ENDIAN_LITTLE;
    // Counting starts at 0 after the header, so libsndfile sees positions within the samples only.
    // It keeps the address of this member, so the sink must stay in place while the file is open.
    stream = {fd, 0};
    errno = 0;
    file = sf_open_virtual(&streamIO, SFM_WRITE, &info, &stream);
    if (!file) {
        error = failure(errno != 0 ? systemReason(errno) : sf_strerror(nullptr));
        return false;
    }
    channelCount = channels;
    return true;
}

bool TAudioSink::write(const std::vector<const float*>& channels, size_t frames, std::string& error) {
    // The channel count must match the one given at opening, or the interleaving would shift
    // samples between channels.
    if (!file || channels.size() != size_t(channelCount)) {
        error = failure("the file is not open");
        return false;
    }
    interleaved.resize(frames * size_t(channelCount));
    // Puts the channels side by side frame by frame and limits them to -1..1, in float32 output
    // too: 1.5 is stored as 1.0.
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < channels.size(); ++c)
            interleaved[f * channels.size() + c] = std::clamp(channels[c][f], -1.0f, 1.0f);
    errno = 0;
    if (sf_writef_float(file, interleaved.data(), sf_count_t(frames)) != sf_count_t(frames)) {
        error = failure(errno != 0 ? systemReason(errno) : sf_strerror(file));
        return false;
    }
    return true;
}

bool TAudioSink::finish(std::string& error) {
    if (!file) {
        error = failure("the file is not open");
        return false;
    }
    errno = 0;
    // Flushes before closing, while errno is still clear to record a failure.
    sf_write_sync(file);
    const int closed = sf_close(file);
    // The handle is gone even when closing failed; clearing it keeps a later abandon() from
    // closing it twice.
    file = nullptr;
    if (closed != 0) {
        error = failure(errno != 0 ? systemReason(errno) : sf_error_number(closed));
        return false;
    }
    return true;
}

void TAudioSink::abandon() {
    if (file) sf_close(file);
    file = nullptr;
}

bool writeAudioFile(const std::string& path, const TAudioBuffer& in, std::string& error) {
    TOutputFile output;
    TAudioSink sink;
    if (!output.open("audio file", path, error) ||
        !sink.open(output, in.sampleRate, int(in.channels.size()), TSampleFormat::pcm24, error))
        return false;
    std::vector<const float*> channels;
    for (const auto& c : in.channels)
        channels.push_back(c.data());
    // The order matters: finish completes the file, and only then is the output committed. Any
    // failure before that skips the commit and returns false with its reason.
    return sink.write(channels, in.frames(), error) && sink.finish(error) && commitOutputs({&output}, error);
}
