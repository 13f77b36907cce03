// The offline host as a user runs it: a separate process, judged by its files, messages and exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio_file.h"
#include "demo.h"
#include "long_render.h"

#include "signal_analysis.h"
#include "temp_folder.h"

namespace sa = signal_analysis;

namespace {

struct TRun {
    int status;
    std::string output;
};

std::string tempDir() {
    return testFolder("host-tool");
}

// Runs the host with the arguments (already quoted) and collects standard output and error.
TRun runHost(const std::string& args) {
    const std::string command = std::string("'") + MERIVOX_HOST_PATH + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    TRun run{-1, ""};
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the host in a process of its own, optionally unable to write files beyond a size, and reports
// its exit status, what it printed and its peak memory.
struct TMeasuredRun {
    int status = -1;
    std::string output;
    long peakKilobytes = 0;
};

TMeasuredRun runMeasured(const std::string& args, long fileSizeLimit = -1) {
    const std::string command = std::string("exec '") + MERIVOX_HOST_PATH + "' " + args;
    TMeasuredRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (fileSizeLimit >= 0) {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakKilobytes = usage.ru_maxrss;
    }
    return run;
}

std::string writeTone(const std::string& name, int channels, double seconds, double rate = 48000) {
    TAudioBuffer b;
    b.sampleRate = rate;
    b.channels.assign(size_t(channels), std::vector<float>(size_t(seconds * rate)));
    for (auto& c : b.channels)
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = 0.3f * float(std::sin(2 * M_PI * 220.0 * double(i) / rate));
    const std::string path = tempDir() + "/" + name;
    std::string error;
    EXPECT_TRUE(writeAudioFile(path, b, error)) << error;
    return path;
}

TEST(HostTool, RendersFilesToTheExpectedLengthAndChannels) {
    const std::string in = writeTone("in.wav", 1, 1.0);
    const std::string side = writeTone("side.flac", 2, 1.5);
    const std::string out = tempDir() + "/out.aiff";
    const TRun run =
        runHost("-q -i '" + in + "' -s '" + side + "' -n A3:100:0:1 --block 333 -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    TAudioBuffer result;
    std::string error;
    ASSERT_TRUE(readAudioFile(out, result, error)) << error;
    EXPECT_EQ(result.sampleRate, 48000);
    EXPECT_EQ(result.channels.size(), 2u);
    EXPECT_EQ(result.frames(), size_t(3.5 * 48000)) << "the longest input plus two seconds";
    EXPECT_GT(sa::rms(result.channels[0]), 1e-4) << "a held note vocoded by a tone is heard";
}

TEST(HostTool, DemoRendersWithoutInputFiles) {
    const std::string out = tempDir() + "/demo.wav";
    const TRun run = runHost("-o '" + out + "' --length 3");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("demo modulator"), std::string::npos) << run.output;
    TAudioBuffer result;
    std::string error;
    ASSERT_TRUE(readAudioFile(out, result, error)) << error;
    EXPECT_EQ(result.frames(), size_t(3 * 44100));
    EXPECT_GT(sa::rms(result.channels[0]), 1e-3) << "the demo is audible";
}

// The demo ends with its phrase and the chord's release, not seconds of silence after them, and
// its sound plays it below the output's clip, spoken or sung by the built-in vowels.
TEST(HostTool, DemoLengthFollowsThePhraseBelowTheClip) {
    const std::string out = tempDir() + "/whole-demo.wav";
    const TRun run = runHost("-o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    TAudioBuffer result;
    std::string error;
    ASSERT_TRUE(readAudioFile(out, result, error)) << error;
    const std::vector<float>& left = result.channels[0];
    float peak = 0;
    for (float x : left)
        peak = std::max(peak, std::fabs(x));
    size_t last = left.size();
    while (last > 0 && std::fabs(left[last - 1]) < 1e-3f * peak)
        --last;
    EXPECT_LT(double(left.size() - last) / 44100.0, 0.5) << "at most the fade of the release is quiet";
    for (const std::vector<float>& channel : result.channels)
        for (float x : channel)
            peak = std::max(peak, std::fabs(x));
    EXPECT_LT(20.0 * std::log10(peak), -1.0) << "the demo reaches the clip";
    if (run.output.find("built-in vowels") != std::string::npos) {
        EXPECT_EQ(result.frames(), makeVowelSequence(44100).frames() + size_t(DEMO_TAIL_SECONDS * 44100));
    }
}

TEST(HostTool, StateRoundTripsThroughAFile) {
    const std::string state = tempDir() + "/state.mrvx";
    const std::string a = tempDir() + "/a.wav", b = tempDir() + "/b.wav", plain = tempDir() + "/plain.wav";
    const std::string note = "-q -n C4 --length 1 -i '" + writeTone("voice.wav", 1, 1.0) + "' ";
    ASSERT_EQ(runHost(note + "--set 'Wet Volume=0.3' --save-state '" + state + "' -o '" + a + "'").status, 0);
    const TRun run = runHost(note + "--load-state '" + state + "' -o '" + b + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(runHost(note + "-o '" + plain + "'").status, 0);
    TAudioBuffer ra, rb, rp;
    std::string error;
    ASSERT_TRUE(readAudioFile(a, ra, error));
    ASSERT_TRUE(readAudioFile(b, rb, error));
    ASSERT_TRUE(readAudioFile(plain, rp, error));
    // The restored wet level is the saved one, not the default.
    EXPECT_NEAR(sa::rms(rb.channels[0]), sa::rms(ra.channels[0]), 0.02 * sa::rms(ra.channels[0]));
    EXPECT_GT(sa::rms(rp.channels[0]), 2.0 * sa::rms(rb.channels[0]));
}

TEST(HostTool, BadInputGivesAMessageAndChangesNothing) {
    const std::string out = tempDir() + "/untouched.wav";
    { std::ofstream(out) << "keep"; }
    std::ofstream(tempDir() + "/junk.wav") << "not audio";
    std::ofstream(tempDir() + "/junk.mrvx") << "MERIVOX-STATE 1\nd\x05";
    std::ofstream(tempDir() + "/other.mrvx") << "something else";
    const struct {
        std::string args, message;
    } cases[] = {
        {"-i '" + tempDir() + "/missing.wav'", "missing.wav': cannot read: no such file"},
        {"-i '" + tempDir() + "/junk.wav'", "junk.wav': cannot read: it is not a WAV, AIFF or FLAC file"},
        {"--load-state '" + tempDir() + "/junk.mrvx'", "damaged"},
        {"--load-state '" + tempDir() + "/other.mrvx'", "not a Merivox state file"},
        {"--load-state '" + tempDir() + "/none.mrvx'", "none.mrvx': cannot read: no such file"},
        {"--set 'No Such Knob=0.5'", "no parameter is called 'No Such Knob'"},
        {"--set 'Oscillator Volume=0.5'", "is the name of tags 30 and 34"},
        {"--set 9999=0.5", "no tag 9999"},
        {"--set 1=loud", "takes a number from 0 to 1 or a value as it shows it"},
        {"--frobnicate", "unknown option"},
        {"--block 0", "--block"},
        {"-n Z9", "-n 'Z9': not a note"},
        {"-m '" + tempDir() + "/junk.wav'", "not a standard MIDI file"},
    };
    for (const auto& c : cases) {
        const TRun run = runHost(c.args + " -o '" + out + "'");
        EXPECT_NE(run.status, 0) << c.args;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ": " << run.output;
        std::ifstream kept(out);
        std::string text;
        kept >> text;
        EXPECT_EQ(text, "keep") << "the output file is untouched after: " << c.args;
    }
}

// The inputs are read and the output written slice by slice: a file many slices long takes no more
// memory than a short one, and sounds as the host rendered it when it held whole files.
TEST(HostTool, LongFilesStreamWithBoundedMemoryAndTheSameAudio) {
    const std::string dir = tempDir();
    std::string error;
    struct {
        double seconds;
        std::string main, side, out;
        TMeasuredRun run;
    } renders[] = {
        {long_render::SHORT_SECONDS,
         dir + "/short-main.wav",
         dir + "/short-side.wav",
         dir + "/short.wav",
         {}},
        {long_render::SECONDS, dir + "/long-main.wav", dir + "/long-side.wav", dir + "/long.wav", {}}};
    for (auto& r : renders) {
        ASSERT_TRUE(writeAudioFile(r.main, long_render::input(r.seconds, 130.0), error)) << error;
        ASSERT_TRUE(writeAudioFile(r.side, long_render::input(r.seconds, 196.0), error)) << error;
        r.run = runMeasured(long_render::arguments(r.main, r.side, r.out));
        ASSERT_EQ(r.run.status, 0) << r.run.output;
    }
    // Held whole, the long inputs and output would take some 8 MB more.
    EXPECT_LE(renders[1].run.peakKilobytes, renders[0].run.peakKilobytes + 3 * 1024)
        << "short " << renders[0].run.peakKilobytes << " KB, long " << renders[1].run.peakKilobytes << " KB";

    std::ifstream reference(std::string(MERIVOX_HOST_REFERENCE_DIR) + "/long-render.digest");
    std::string expected;
    reference >> expected;
    char actual[17];
    std::snprintf(actual, sizeof actual, "%016llx",
                  static_cast<unsigned long long>(long_render::digest(renders[1].out)));
    EXPECT_EQ(std::string(actual), expected) << "the long render's samples";
}

// A render that cannot write its output to the end leaves no file under the output's name: neither a
// half-written one nor the temporary one beside it, and a file that was there stays as it was.
TEST(HostTool, AFailedWriteLeavesNoOutputFile) {
    const std::string dir = tempDir() + "/failed-write";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string kept = dir + "/kept.wav", fresh = dir + "/fresh.aiff";
    std::ofstream(kept) << "keep";
    for (const std::string& out : {kept, fresh}) {
        const TMeasuredRun run = runMeasured("-q -n A3:100:0:8 -o '" + out + "'", 64 * 1024);
        EXPECT_NE(run.status, 0) << out;
        EXPECT_NE(run.output.find("'" + out + "': cannot write: file too large"), std::string::npos)
            << run.output;
    }
    std::ifstream in(kept);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(std::filesystem::exists(fresh));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "kept.wav") << "left behind";
    }
    EXPECT_EQ(entries, 1u);
}

// A format-0 MIDI file with the given ticks a quarter and track events, ending the track.
std::string writeMidi(const std::string& name, uint8_t division, std::vector<uint8_t> track) {
    for (uint8_t b : {0x00, 0xFF, 0x2F, 0x00})
        track.push_back(b);
    std::vector<uint8_t> file = {'M', 'T', 'h',      'd', 0,   0,   0,   6, 0, 0, 0,
                                 1,   0,   division, 'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    const std::string path = tempDir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

// Notes and MIDI files that would render for hours are refused with a message before anything is
// rendered or written; with --length the far events simply never play.
TEST(HostTool, AbsurdRenderLengthsAreRefused) {
    const std::string farDelta = writeMidi("far.mid", 96, {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100});
    // 16.8 s a quarter of one tick, a note at tick 2000: nine hours.
    const std::string slowTempo =
        writeMidi("slow.mid", 1, {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x8F, 0x50, 0x90, 60, 100});
    const std::string out = tempDir() + "/absurd.wav";
    for (const std::string& args :
         {std::string("-n 60:100:0:1e9"), std::string("-n 60:100:1e300:1e300"),
          std::string("-n 60:100:3599:1"), "-m '" + farDelta + "'", "-m '" + slowTempo + "'"}) {
        std::remove(out.c_str());
        const TRun run = runHost("-q " + args + " -o '" + out + "'");
        // Notes on the command line are a usage error; a MIDI file's content is a processing error.
        EXPECT_EQ(run.status, args.rfind("-n", 0) == 0 ? 2 : 1) << args << ": " << run.output;
        EXPECT_NE(run.output.find("more than the 3600 a render may last"), std::string::npos)
            << args << ": " << run.output;
        EXPECT_FALSE(std::ifstream(out).good()) << args << ": no output file";
    }
    const TRun run = runHost("-q -n 60:100:0:1e9 -m '" + farDelta + "' --length 1 -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    TAudioBuffer result;
    std::string error;
    ASSERT_TRUE(readAudioFile(out, result, error)) << error;
    EXPECT_EQ(result.frames(), size_t(44100));
}

TEST(HostTool, HelpListsTheOptions) {
    const TRun run = runHost("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--input", "--sidechain", "--output", "--midi", "--note", "--set", "--tempo", "--play", "--block",
          "--load-state", "--save-state", "--preset", "--list-presets", "--save-preset"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

} // namespace
