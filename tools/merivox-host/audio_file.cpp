#include "audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace {

std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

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
    out.channels.assign(size_t(info.channels), std::vector<float>(size_t(got)));
    for (sf_count_t f = 0; f < got; ++f)
        for (int c = 0; c < info.channels; ++c)
            out.channels[size_t(c)][size_t(f)] = interleaved[size_t(f) * size_t(info.channels) + size_t(c)];
    return true;
}

bool writeAudioFile(const std::string& path, const TAudioBuffer& in, std::string& error) {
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
    SF_INFO info{};
    info.samplerate = int(in.sampleRate + 0.5);
    info.channels = int(in.channels.size());
    info.format = major | SF_FORMAT_PCM_24;
    if (info.channels < 1) {
        error = "nothing to write";
        return false;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write audio file '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    const size_t frames = in.frames();
    std::vector<float> interleaved(frames * size_t(info.channels));
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < in.channels.size(); ++c)
            interleaved[f * in.channels.size() + c] = std::clamp(in.channels[c][f], -1.0f, 1.0f);
    const sf_count_t written = sf_writef_float(file, interleaved.data(), sf_count_t(frames));
    const int closed = sf_close(file);
    if (written != sf_count_t(frames) || closed != 0) {
        error = "cannot write audio file '" + path + "'";
        return false;
    }
    return true;
}
