// The offline host as a user runs it: a separate process, judged by its files, messages and exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio_file.h"

#include "temp_folder.h"

namespace {

// Starts the host through the shell for each check and looks at its exit code, merged output and
// files. writeTone makes the input audio, the host renders in its own process, and readAudioFile
// decodes the result so that its length and its rms() level can be checked. The tests share one
// folder that is not emptied, so file names must not clash between them, and missing.wav and
// none.mrvx must never be created there.
struct TRun {
    int status;
    std::string output;
};

std::string tempDir() { return testFolder("host-tool"); }

// Runs the host with the arguments (already quoted) and collects standard output and error.
TRun runHost(const std::string& args) {
    // Only the program path is quoted here. 2>&1 sends error messages into the pipe, which would
    // otherwise carry standard output alone.
    const std::string command = std::string("'") + MERIVOX_HOST_PATH + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // The status stays -1 if the pipe can't be opened, which no real exit code equals.
    TRun run{-1, ""};
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe)) run.output += buffer;
    // Called after reading to the end, since a child with much output would block on a full pipe
    // while being waited for.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Writes a 220 Hz sine with a peak of 0.3, the same in each channel, and returns its path. The
// frame count is seconds times rate, cut to a whole number: 1.5 s at 48000 gives 72000. Only the
// name's ending can tell the writer which format is wanted.
std::string writeTone(const std::string& name, int channels, double seconds, double rate = 48000) {
    TAudioBuffer b;
    b.sampleRate = rate;
    b.channels.assign(size_t(channels), std::vector<float>(size_t(seconds * rate)));
    for (auto& c : b.channels)
        for (size_t i = 0; i < c.size(); ++i) c[i] = 0.3f * float(std::sin(2 * M_PI * 220.0 * double(i) / rate));
    const std::string path = tempDir() + "/" + name;
    std::string error;
    EXPECT_TRUE(writeAudioFile(path, b, error)) << error;
    return path;
}

// Root mean square, summed in double; an empty channel gives 0 instead of a division by zero. A
// full-length 0.3 sine measures about 0.21.
double rms(const std::vector<float>& x) {
    double e = 0;
    for (float v : x) e += double(v) * v;
    return x.empty() ? 0 : std::sqrt(e / double(x.size()));
}

TEST(HostTool, RendersFilesToTheExpectedLengthAndChannels) {
    const std::string in = writeTone("in.wav", 1, 1.0);
    const std::string side = writeTone("side.flac", 2, 1.5);
    const std::string out = tempDir() + "/out.aiff";
    // 333 does not divide the 168000 output frames: 504 blocks leave 168, so a short last block
    // has to work too.
    const TRun run = runHost("-q -i '" + in + "' -s '" + side + "' -n A3:100:0:1 --block 333 -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    TAudioBuffer result;
    std::string error;
    ASSERT_TRUE(readAudioFile(out, result, error)) << error;
    // The rate follows the input files; the demo below, which has none, comes out at 44100.
    EXPECT_EQ(result.sampleRate, 48000);
    EXPECT_EQ(result.channels.size(), 2u);
    // The side chain is the longer input: 1.5 + 2 = 3.5 seconds.
    EXPECT_EQ(result.frames(), size_t(3.5 * 48000)) << "the longest input plus two seconds";
    EXPECT_GT(rms(result.channels[0]), 1e-4) << "a held note vocoded by a tone is heard";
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
    EXPECT_GT(rms(result.channels[0]), 1e-3) << "the demo is audible";
}

TEST(HostTool, StateRoundTripsThroughAFile) {
    const std::string state = tempDir() + "/state.mrvx";
    const std::string a = tempDir() + "/a.wav", b = tempDir() + "/b.wav", plain = tempDir() + "/plain.wav";
    // Shared by all three runs, so that only the wet setting can make their output differ.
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
    EXPECT_NEAR(rms(rb.channels[0]), rms(ra.channels[0]), 0.02 * rms(ra.channels[0]));
    // Rules out a state file that loads without effect, since b would then be as loud as plain.
    EXPECT_GT(rms(rp.channels[0]), 2.0 * rms(rb.channels[0]));
}

TEST(HostTool, BadInputGivesAMessageAndChangesNothing) {
    const std::string out = tempDir() + "/untouched.wav";
    {
        // The inner braces close the stream, so the word is on disk before the first run.
        std::ofstream(out) << "keep";
    }
    std::ofstream(tempDir() + "/junk.wav") << "not audio";
    // Has a proper header line and a broken body, so it has to fail as damaged; other.mrvx lacks
    // the header and must get a different message.
    std::ofstream(tempDir() + "/junk.mrvx") << "MERIVOX-STATE 1\nd\x05";
    std::ofstream(tempDir() + "/other.mrvx") << "something else";
    // Each case pairs one faulty option with a piece of the message it must cause, so failing for
    // another reason doesn't count.
    const struct {
        std::string args, message;
    } cases[] = {
        {"-i '" + tempDir() + "/missing.wav'", "cannot read audio file"},
        {"-i '" + tempDir() + "/junk.wav'", "cannot read audio file"},
        {"--load-state '" + tempDir() + "/junk.mrvx'", "damaged"},
        {"--load-state '" + tempDir() + "/other.mrvx'", "not a Merivox state file"},
        {"--load-state '" + tempDir() + "/none.mrvx'", "cannot read state file"},
        {"--set 'No Such Knob=0.5'", "unknown parameter"},
        {"--set 'Oscillator Volume=0.5'", "not unique"},
        {"--set 9999=0.5", "no parameter"},
        {"--set 1=2", "bad setting"},
        {"--frobnicate", "unknown option"},
        {"--block 0", "--block"},
        {"-n Z9", "bad note"},
        {"-m '" + tempDir() + "/junk.wav'", "not a standard MIDI file"},
    };
    for (const auto& c : cases) {
        // The output path itself is valid, so a host that opened it before checking its options
        // would wipe the word in it.
        const TRun run = runHost(c.args + " -o '" + out + "'");
        EXPECT_NE(run.status, 0) << c.args;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ": " << run.output;
        std::ifstream kept(out);
        std::string text;
        // Reads one word; if the file is gone or emptied, text stays empty and the comparison
        // fails.
        kept >> text;
        EXPECT_EQ(text, "keep") << "the output file is untouched after: " << c.args;
    }
}

TEST(HostTool, HelpListsTheOptions) {
    const TRun run = runHost("--help");
    EXPECT_EQ(run.status, 0);
    // The leading dashes matter: --list-presets and --save-preset have a single dash before
    // "preset", so neither can stand in for --preset.
    for (const char* option : {"--input", "--sidechain", "--output", "--midi", "--note", "--set", "--tempo",
                               "--play", "--block", "--load-state", "--save-state", "--preset", "--list-presets",
                               "--save-preset"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

}  // namespace
