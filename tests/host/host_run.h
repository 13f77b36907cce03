// Runs the real host binary as a user runs it: a process of its own, judged by its exit, its
// messages and the files it leaves.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct THostRun {
    int status = -1;            // the exit status, or -1 when the host did not exit
    int signal = 0;             // the signal that ended it
    std::string output;         // standard output and error together (error alone with separateOutput)
    std::string standardOutput; // with separateOutput
};

struct THostOptions {
    std::vector<std::string> environment; // NAME=VALUE added
    bool separateOutput = false;          // standard output apart from the messages
    std::string standardOutputFile;       // standard output into this file instead
    bool asNobody = false;                // run without root's rights (when the tests run as root)
};

// Runs the host with arguments given one by one (no shell between).
inline THostRun runHostArgs(const std::vector<std::string>& args, const THostOptions& options = {}) {
    THostRun run;
    int out[2], data[2];
    if (pipe(out) != 0 || pipe(data) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(options.separateOutput ? data[1] : out[1], STDOUT_FILENO);
        if (!options.standardOutputFile.empty()) {
            const int fd = open(options.standardOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            close(fd);
        }
        dup2(out[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], data[0], data[1]})
            close(fd);
        for (const std::string& e : options.environment)
            putenv(const_cast<char*>(e.c_str()));
        if (options.asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(MERIVOX_HOST_PATH)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(MERIVOX_HOST_PATH, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(data[1]);
    char buffer[4096];
    ssize_t n;
    // The messages are few: the audio is read first, then they.
    while ((n = read(data[0], buffer, sizeof buffer)) > 0)
        run.standardOutput.append(buffer, size_t(n));
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(n));
    close(out[0]);
    close(data[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    return run;
}

inline std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFileText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder (hidden ones too).
inline std::set<std::string> folderNames(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

// A fresh, empty folder.
inline std::string freshFolder(const std::string& path) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

#include <cmath>

#include "audio_file.h"
#include "demo.h"
#include "signal_analysis.h"

// A sine tone file of `channels` channels.
inline std::string writeToneFile(const std::string& path, int channels, double seconds, double rate = 44100,
                                 float amplitude = 0.3f) {
    TAudioBuffer b;
    b.sampleRate = rate;
    b.channels.assign(size_t(channels), std::vector<float>(size_t(seconds * rate)));
    for (auto& c : b.channels)
        c = signal_analysis::sine(int(c.size()), 220.0, rate, amplitude);
    std::string error;
    writeAudioFile(path, b, error);
    return path;
}

// The built-in vowel sequence raised to a peak of 0.99: a loud voice-like modulator.
inline std::string writeLoudVoice(const std::string& path, double rate = 44100) {
    TAudioBuffer b = makeVowelSequence(rate);
    const float peak = signal_analysis::peakAbs(b.channels[0]);
    for (float& x : b.channels[0])
        x *= 0.99f / peak;
    std::string error;
    writeAudioFile(path, b, error);
    return path;
}
