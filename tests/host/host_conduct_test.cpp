// The host's conduct as a tool: what it says, how it exits, and that its outputs never harm what the
// user has: inputs, links, read-only files, targets of a render that failed or was interrupted.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "appkit/view.h"
#include "audio_file.h"
#include "engine/sounds/uSoundFile.h"
#include "host_run.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The two ways to fail: 2 for a command line that is wrong in itself, 1 for a file that cannot be
// read, written or used. Success is 0.
constexpr int USAGE = 2, PROCESSING = 1;

// The process id in the path keeps test processes that run at the same time out of each other's
// folders.
std::string folder(const std::string& name) {
    return freshFolder(testFolder("conduct-" + std::to_string(getpid()) + "/" + name));
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Samples at the output's limit of 0.999 in a 24-bit file as read back.
size_t samplesAtLimit(const TAudioBuffer& b) {
    // The limit as a 24-bit integer, about 8,380,218. Samples are scaled back to integers by 2^23
    // for the comparison, and the half step taken off absorbs rounding in the float values.
    const double limit = std::lrint(0.999f * 8388607.0f);
    size_t n = 0;
    for (const auto& c : b.channels)
        for (float x : c)
            n += std::fabs(double(x)) * 8388608.0 >= limit - 0.5;
    return n;
}

TAudioBuffer readBack(const std::string& path) {
    TAudioBuffer b;
    std::string error;
    // A failed read is reported but does not stop the caller, which goes on with whatever the
    // buffer holds; the frame and sample checks that follow have to stand that.
    EXPECT_TRUE(readAudioFile(path, b, error)) << error;
    return b;
}

// A file's mode bits.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask removes the file type and keeps the permission bits with setuid, setgid and sticky.
    // A link is followed, so the result is the mode of the file it names.
    return st.st_mode & 07777;
}

} // namespace

// Each bad request is refused before anything is rendered, with the option, the quoted path and the
// reason, with the status of its kind; the target is untouched and nothing is left beside it.
TEST(HostConduct, BadRequestsSayWhyWithTheirStatusAndChangeNoTarget) {
    const std::string d = folder("bad");
    const std::string voice = writeToneFile(d + "/voice.wav", 1, 1.0);
    // Differs from voice.wav only in its sample rate, for the case where the two inputs disagree.
    writeToneFile(d + "/voice48.wav", 1, 1.0, 48000);
    writeToneFile(d + "/quad.wav", 4, 0.5);
    // At 4 Hz even 100 seconds are just 400 frames, so the file is small but not empty, and the
    // rate is what gets it refused.
    writeToneFile(d + "/slow.wav", 1, 100.0, 4);
    writeToneFile(d + "/fast.wav", 1, 0.01, 384000);
    writeFileText(d + "/junk.wav", "not audio");
    // The right first line followed by broken content, so it must be reported as damaged, while
    // other.state fails on the first line and is reported as no state file at all.
    writeFileText(d + "/junk.state", std::string("MERIVOX-STATE 1\nd\x05", 18));
    writeFileText(d + "/other.state", "something else");
    writeFileText(d + "/junk.mid", "not midi");
    fs::create_directories(d + "/afolder.wav");
    writeFileText(d + "/out.wav", "keep");
    // Taken after the last fixture is written: later listings are compared with this one, so a
    // fixture added below it would look like a file the host left behind.
    const std::set<std::string> before = folderNames(d);
    const std::string out = d + "/out.wav";
    // Each message is a fragment of the expected output, long enough to show the option, the path
    // or the reason. For example, 1e-9 seconds at 44100 Hz is 0.0000441 of a frame, so it is
    // refused as less than one frame although it is above 0.
    const struct {
        std::vector<std::string> args;
        std::string message;
        int status;
    } cases[] = {
        {{"-i", d + "/missing.wav"},
         "-i '" + d + "/missing.wav': cannot read: no such file or directory",
         PROCESSING},
        {{"-i", d + "/junk.wav"}, "junk.wav': cannot read: it is not a WAV, AIFF or FLAC file", PROCESSING},
        {{"-i", d + "/afolder.wav"}, "afolder.wav': cannot read: it is a folder", PROCESSING},
        {{"-i", d + "/quad.wav"}, "quad.wav': it has 4 channels; the host takes mono or stereo", PROCESSING},
        {{"-i", d + "/slow.wav"},
         "slow.wav': its sample rate, 4 Hz, is outside the 1000 to 192000",
         PROCESSING},
        {{"-i", d + "/fast.wav"}, "its sample rate, 384000 Hz, is outside", PROCESSING},
        {{"-i", voice, "-s", d + "/voice48.wav"},
         "voice48.wav' is at 48000 Hz and -i '" + voice + "' at 44100 Hz",
         PROCESSING},
        {{"--load-state", d + "/junk.state"},
         "--load-state '" + d + "/junk.state': the state file is damaged",
         PROCESSING},
        {{"--load-state", d + "/other.state"}, "other.state': not a Merivox state file", PROCESSING},
        {{"--load-state", d + "/none.state"}, "none.state': cannot read: no such file", PROCESSING},
        {{"-m", d + "/junk.mid"}, "-m '" + d + "/junk.mid': not a standard MIDI file", PROCESSING},
        {{"-m", d}, "': cannot read: it is a folder", PROCESSING},
        {{"--plugin", d + "/none.so"}, "--plugin '" + d + "/none.so': cannot read: no such file", PROCESSING},
        {{"--save-state", d + "/no/such/x.state"},
         "--save-state '" + d + "/no/such/x.state': cannot write: the folder '" + d +
             "/no/such' does not exist",
         PROCESSING},
        {{"--save-state", d + "/afolder.wav"}, "afolder.wav': cannot write: it is a folder", PROCESSING},
        {{"--snapshot", d + "/nodir/s.png"},
         "--snapshot '" + d + "/nodir/s.png': cannot write: the folder",
         PROCESSING},
        {{"--set", "No Such Knob=0.5"},
         "--set 'No Such Knob=0.5': no parameter is called 'No Such Knob'",
         USAGE},
        {{"--set", "wet volum=0.5"}, "nearest: 'Wet Volume'", USAGE},
        {{"--set", "Oscillator Volume=0.5"}, "'Oscillator Volume' is the name of tags 30 and 34", USAGE},
        {{"--set", "9999=0.5"}, "there is no tag 9999", USAGE},
        {{"--set", "Vocoder Bands=17 Bands"},
         "not '17 Bands' (its options include '12 Bands', '16 Bands'",
         USAGE},
        {{"--set", "1"}, "give NAME=VALUE", USAGE},
        {{"--frobnicate"}, "unknown option '--frobnicate'", USAGE},
        {{"--block", "0"}, "--block '0': the slice is a whole number of frames from 1 to 8192", USAGE},
        {{"-n", "Z9"}, "-n 'Z9': not a note", USAGE},
        {{"--length", "-3"}, "--length: the render length is above 0", USAGE},
        {{"--length", "0"}, "--length: the render length is above 0", USAGE},
        {{"--length", "1e-9"}, "--length: 1e-09 seconds is less than one frame at 44100 Hz", USAGE},
        {{"--rate", "999"}, "--rate: the sample rate is from 1000 to 192000 Hz", USAGE},
        {{"--rate", "384000"}, "--rate: the sample rate is from 1000 to 192000 Hz", USAGE},
        {{"--snapshot", d + "/s.jpg"}, "s.jpg': the snapshot is a PNG image: name it .png", USAGE},
        {{"--snapshot-at", "1"}, "--scale, --side and --snapshot-at go with --snapshot", USAGE},
        {{"--snapshot", d + "/s.png", "--length", "1", "--snapshot-at", "2"},
         "2 s is after the end of the render, 1 s",
         USAGE},
        {{"--sample-format", "8"}, "--sample-format '8': the sample format is 16, 24 or 32f", USAGE},
        {{"-o", d + "/x.mp3"}, "x.mp3': unknown output format", USAGE},
        {{"-o", d + "/x.flac", "--sample-format", "32f"}, "x.flac': FLAC holds 16 or 24-bit samples", USAGE},
        {{"--preset", "No Such Sound"},
         "--preset 'No Such Sound': no preset is called 'No Such Sound'",
         USAGE},
        {{"-n", "60:100:0:1e9"}, "more than the 3600 a render may last", USAGE},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        std::string shown;
        for (const std::string& a : args)
            shown += a + " ";
        // Cases without an output of their own get the existing out.wav, so that each refusal is
        // also tried against a target that has something to lose. Cases that test -o itself keep
        // theirs.
        if (std::find(args.begin(), args.end(), "-o") == args.end()) {
            args.push_back("-o");
            args.push_back(out);
        }
        const THostRun run = runHostArgs(args);
        EXPECT_EQ(run.status, c.status) << shown << run.output;
        EXPECT_TRUE(has(run.output, "merivox-host: ") && has(run.output, c.message)) << shown << "\n"
                                                                                     << run.output;
        // Checked after each case rather than once at the end, so a failure names the arguments
        // that caused it.
        EXPECT_EQ(readFileText(out), "keep") << shown;
        EXPECT_EQ(folderNames(d), before) << "a file was left or made by: " << shown;
    }
}

// -i x -o x, a link to an input, and every other output option naming an input or another output are
// refused (compared as files, not names), and the file stays as it was.
TEST(HostConduct, NoOutputIsAnInputOrAnotherOutput) {
    const std::string d = folder("same");
    const std::string take = writeToneFile(d + "/take.wav", 1, 0.5);
    // The recording's bytes before any run; each case below must leave exactly these.
    const std::string recording = readFileText(take);
    // The symbolic link differs from take.wav in path and resolves to it, while the hard link is a
    // second name with nothing to resolve. Comparing resolved paths would catch the first but not
    // the second, so the files' identity has to be compared.
    fs::create_symlink("take.wav", d + "/link.wav");
    fs::create_hard_link(take, d + "/hard.wav");
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // It is a valid file, one track with only its end marker, so the case using it is refused for
    // the clash of files and not for bad MIDI.
    writeFileText(d + "/song.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26));
    const std::string song = readFileText(d + "/song.mid");
    const std::string out = d + "/out.wav";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-i", take, "-o", take}, "-o '" + take + "' is the file of -i '" + take + "'"},
        {{"-i", take, "-o", d + "/link.wav"}, "link.wav' is the file of -i '" + take + "'"},
        {{"-i", d + "/link.wav", "-o", d + "/hard.wav"}, "hard.wav' is the file of -i '" + d + "/link.wav'"},
        {{"-i", take, "--save-preset", take, "--force", "-o", out}, ""},
        {{"-i", take, "--save-state", take, "-o", out}, "--save-state '" + take + "' is the file of -i"},
        {{"-i", take, "--save-preset", d + "/sound.mvp", "--force", "-o", out}, ""},
        {{"-i", take, "--preset", d + "/sound.mvp", "--save-preset", d + "/sound.mvp", "--force", "-o", out},
         "--save-preset '" + d + "/sound.mvp' is the file of --preset"},
        {{"-i", take, "-m", d + "/song.mid", "--save-state", d + "/song.mid", "-o", out},
         "is the file of -m"},
        {{"-s", take, "--snapshot", d + "/x.png", "-o", take}, "is the file of -s"},
        {{"-i", take, "-o", out, "--save-state", out},
         "--save-state '" + out + "' and -o '" + out + "' are one file"},
    };
    // The order of the cases matters: the sixth writes sound.mvp, which the seventh then names
    // both as the preset to load and as the one to save. An empty message marks a case that must
    // succeed.
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        const THostRun run = runHostArgs(c.args);
        if (c.message.empty()) {
            // A sound file is named .mvp: take.wav.mvp is another file, and the recording stays.
            EXPECT_EQ(run.status, 0) << shown << run.output;
            // Argument 3 is the path given to --save-preset. A path that already ends in .mvp is
            // used as it is; take.wav gets the extension added and becomes take.wav.mvp.
            EXPECT_TRUE(fs::exists(c.args[3].find(".mvp") != std::string::npos ? c.args[3] : take + ".mvp"))
                << shown;
        } else {
            // A clash between outputs and inputs counts as a mistake in the command line, not as a
            // failed write, hence status 2.
            EXPECT_EQ(run.status, USAGE) << shown << run.output;
            EXPECT_TRUE(has(run.output, c.message)) << shown << "\n" << run.output;
        }
        EXPECT_EQ(readFileText(take), recording) << shown;
        EXPECT_EQ(readFileText(d + "/song.mid"), song) << shown;
        // Renaming a finished file onto link.wav would replace the link itself, which the
        // unchanged contents of take.wav would not reveal.
        EXPECT_TRUE(fs::is_symlink(d + "/link.wav"));
    }
}

// A link is written through to its file, which keeps its permissions (a link to nowhere makes the
// file it names); a file or folder the user may not write is refused with the system's reason.
TEST(HostConduct, LinksAreWrittenThroughAndPermissionsKept) {
    const std::string d = folder("links");
    // The run without root's rights needs to be able to write in this folder. The refusals further
    // down then come from the locked file and the closed folder themselves.
    fs::permissions(d, fs::perms::all);
    // The mode set next, 0640, is neither the 0600 typical of a temporary file nor the 0644 of a
    // new file under a common umask, so finding it afterwards shows that it was carried over.
    const std::string real = writeToneFile(d + "/real.wav", 1, 0.1);
    ::chmod(real.c_str(), 0640);
    fs::create_symlink("real.wav", d + "/link.wav");
    fs::create_symlink("made.wav", d + "/dangling.wav");
    const THostRun owner = runHostArgs({"-q", "-n", "C3", "--length", "0.5", "-o", d + "/link.wav"});
    ASSERT_EQ(owner.status, 0) << owner.output;
    EXPECT_TRUE(fs::is_symlink(d + "/link.wav"));
    EXPECT_EQ(fs::read_symlink(d + "/link.wav"), "real.wav");
    // The old recording had 0.1 seconds, so 22050 frames show that the render reached the file
    // behind the link.
    EXPECT_EQ(readBack(real).frames(), size_t(0.5 * 44100));
    EXPECT_EQ(modeOf(real), 0640u) << "the target keeps its permissions";
    const THostRun dangling = runHostArgs({"-q", "-n", "C3", "--length", "0.25", "-o", d + "/dangling.wav"});
    ASSERT_EQ(dangling.status, 0) << dangling.output;
    EXPECT_TRUE(fs::is_symlink(d + "/dangling.wav"));
    // The link named a file that did not exist; it must now exist with 0.25 seconds, 11025 frames,
    // and the link must still be a link.
    EXPECT_EQ(readBack(d + "/made.wav").frames(), size_t(0.25 * 44100));

    // Refused: a read-only file, and a new file in a folder the user may not write (run without
    // root's rights, which would write them anyway).
    THostOptions asUser;
    asUser.asNobody = true;
    // The folder around it is writable, so the system would allow a new file to be renamed over
    // this one. The refusal therefore depends on the host respecting the mode of the file itself.
    const std::string locked = writeToneFile(d + "/locked.wav", 1, 0.1);
    ::chmod(locked.c_str(), 0444);
    const std::string closed = d + "/closed";
    fs::create_directories(closed);
    ::chmod(closed.c_str(), 0555);
    const std::string kept = readFileText(locked);
    for (const std::string& target : {locked, closed + "/new.wav"}) {
        const THostRun refused = runHostArgs({"-q", "-n", "C3", "--length", "0.5", "-o", target}, asUser);
        EXPECT_EQ(refused.status, PROCESSING) << target << refused.output;
        // The first letter is left out so that the system's wording matches with a capital or
        // without.
        EXPECT_TRUE(has(refused.output, "-o '" + target + "': cannot write: ") &&
                    has(refused.output, "ermission denied"))
            << refused.output;
    }
    EXPECT_EQ(readFileText(locked), kept);
    EXPECT_EQ(modeOf(locked), 0444u);
    EXPECT_TRUE(folderNames(closed).empty());
    ::chmod(closed.c_str(), 0755);
}

// SIGINT and SIGTERM during a long render end the host as the signal does; every target is as it was
// and no temporary file is left, beside the targets or in the temporary folder.
TEST(HostConduct, ASignalMidRenderLeavesTheTargetsAndNoTemporaryFile) {
    // One full run per signal, each in a folder of its own, so that leftovers of the first cannot
    // affect the second.
    for (int sig : {SIGINT, SIGTERM}) {
        const std::string d = folder("signal-" + std::to_string(sig));
        // Made before the listing below, so the folder counts as present from the start. The host
        // gets it as TMPDIR, which lets the test see exactly what this run puts there.
        const std::string tmp = freshFolder(d + "/tmp");
        writeFileText(d + "/out.wav", "keep");
        writeFileText(d + "/kept.state", "keep state");
        const std::set<std::string> before = folderNames(d);
        // Started by hand rather than through runHostArgs, because the test needs the process id
        // while the host is still running, to send the signal and to read how it ended.
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            setenv("TMPDIR", tmp.c_str(), 1);
            // A render of 1800 seconds with its snapshot at 1700 is still far from finished when
            // the signal arrives, so all three targets are pending at that moment.
            execl(MERIVOX_HOST_PATH, MERIVOX_HOST_PATH, "-n", "C3:100:0:1800", "--length", "1800",
                  "--save-state", (d + "/kept.state").c_str(), "--snapshot", (d + "/shot.png").c_str(),
                  "--snapshot-at", "1700", "-o", (d + "/out.wav").c_str(), static_cast<char*>(nullptr));
            // Reached only if the host could not be started. Leaving with _exit keeps the child
            // from running the test program's exit handlers and from flushing its copied buffers.
            _exit(127);
        }
        // Waits until the render has written a good part of its temporary file.
        bool rendering = false;
        // Waits at least 30 seconds in total before giving up, 6000 rounds of 5 ms, and stops as
        // soon as the render is seen.
        for (int i = 0; i < 6000 && !rendering; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (const std::string& name : folderNames(d)) {
                std::error_code ec;
                // The temporary file sits beside its target under a hidden name that begins with
                // .out.wav. At six bytes a frame, 24-bit stereo, 200000 bytes are about 33,333
                // frames or 0.76 seconds of audio, so the render is well past its setup.
                if (name.rfind(".out.wav", 0) == 0 && fs::file_size(d + "/" + name, ec) > 200000)
                    rendering = true;
            }
        }
        ASSERT_TRUE(rendering) << "the render did not start";
        // Without this check the later one for an empty folder would prove nothing, as it would
        // also pass if the host had never put anything there.
        EXPECT_FALSE(folderNames(tmp).empty()) << "the snapshot's private preferences are in place";
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Exiting with a code such as 130 would not pass: after cleaning up, the host has to die
        // of the signal itself, so that a shell or script that started it sees an interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended as the signal ends a process";
        EXPECT_EQ(readFileText(d + "/out.wav"), "keep");
        EXPECT_EQ(readFileText(d + "/kept.state"), "keep state");
        EXPECT_EQ(folderNames(d), before) << "a temporary file was left";
        EXPECT_TRUE(folderNames(tmp).empty()) << "the private preferences were left";
    }
}

// Outputs are created before the render and replaced together: when one cannot be made, none of the
// targets changes, however many were asked for.
TEST(HostConduct, OutputsAreAllWrittenOrNoneChanges) {
    const std::string d = folder("together");
    writeFileText(d + "/out.wav", "keep");
    writeFileText(d + "/s.state", "keep");
    writeFileText(d + "/p.mvp", "keep");
    const std::set<std::string> before = folderNames(d);
    // Three of the outputs could be written; only the snapshot's folder is missing. It is named
    // last, so a host that finished its outputs one by one in this order would already have
    // replaced the others.
    const THostRun failed = runHostArgs({"-q", "-n", "C3", "--length", "0.5", "-o", d + "/out.wav",
                                         "--save-state", d + "/s.state", "--save-preset", d + "/p.mvp",
                                         "--force", "--snapshot", d + "/missing/x.png"});
    EXPECT_EQ(failed.status, PROCESSING) << failed.output;
    for (const char* name : {"/out.wav", "/s.state", "/p.mvp"})
        EXPECT_EQ(readFileText(d + name), "keep") << name;
    EXPECT_EQ(folderNames(d), before);
    // The same request with a snapshot that can be written, which shows that the failure above
    // came from that one path. It runs without -q because the summary lines are checked below.
    const THostRun done =
        runHostArgs({"-n", "C3", "--length", "0.5", "-o", d + "/out.wav", "--save-state", d + "/s.state",
                     "--save-preset", d + "/p.mvp", "--force", "--snapshot", d + "/x.png"});
    ASSERT_EQ(done.status, 0) << done.output;
    for (const char* name : {"/out.wav", "/s.state", "/p.mvp", "/x.png"})
        EXPECT_NE(readFileText(d + name), "keep") << name;
    // The sound's name in the summary, "p", is the file name without its extension.
    for (const std::string& line :
         {"wrote '" + d + "/out.wav'", "wrote the state '" + d + "/s.state'",
          "wrote the sound \"p\" to '" + d + "/p.mvp'", "wrote the snapshot '" + d + "/x.png'"})
        EXPECT_TRUE(has(done.output, line)) << line << "\n" << done.output;
    // Three of the four targets existed before, so only x.png adds a name to the folder.
    EXPECT_EQ(folderNames(d).size(), before.size() + 1) << "no temporary file is left";
}

// A user's own X.tmp and a link planted at X.tmp are never touched: every output goes through a
// temporary file of a unique name made exclusively, the snapshot's and the state's as the audio's.
TEST(HostConduct, PlantedTemporaryNamesAreLeftAlone) {
    const std::string d = folder("planted");
    // Both links below lead to this file. An output that opened its own name plus .tmp would
    // follow the link and overwrite it, so its text shows whether that happened.
    writeFileText(d + "/victim.txt", "precious");
    writeFileText(d + "/s.state.tmp", "mine");
    fs::create_symlink("victim.txt", d + "/shot.png.tmp");
    fs::create_symlink("victim.txt", d + "/p.mvp.tmp");
    const THostRun run =
        runHostArgs({"-q", "-n", "C3", "--length", "0.3", "--save-state", d + "/s.state", "--snapshot",
                     d + "/shot.png", "--save-preset", d + "/p.mvp", "-o", d + "/o.wav"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFileText(d + "/victim.txt"), "precious");
    EXPECT_EQ(readFileText(d + "/s.state.tmp"), "mine");
    EXPECT_TRUE(fs::is_symlink(d + "/shot.png.tmp"));
    EXPECT_TRUE(fs::is_symlink(d + "/p.mvp.tmp"));
    // Makes sure the state was really written, since untouched decoys alone would also fit a run
    // that wrote nothing.
    EXPECT_TRUE(has(readFileText(d + "/s.state"), "MERIVOX-STATE"));

    // The image writer of the view kit as well.
    fs::create_symlink("victim.txt", d + "/kit.png.tmp");
    // Called directly, without the host, so the writer has to avoid the planted name by itself.
    appkit::Image image(4, 4);
    ASSERT_TRUE(image.writePNG(d + "/kit.png"));
    EXPECT_EQ(readFileText(d + "/victim.txt"), "precious");
    // A PNG file starts with a byte that is not text, followed by the letters PNG, hence the
    // offset of 1.
    EXPECT_EQ(readFileText(d + "/kit.png").substr(1, 3), "PNG");
}

// Any name the file system takes works for every output: 250 to 255 bytes with the extension.
TEST(HostConduct, LongFileNamesAreWritten) {
    const std::string d = folder("long");
    // 251 bytes and a four-byte ending make 255, the usual limit for one name. There is no room
    // left for a suffix, so a temporary name made by adding to the full name would be refused by
    // the file system.
    const std::string stem(251, 'n');
    // The preset is given without an extension: the host adds .mvp, and the result is 255 bytes
    // long as well. The state's name gets an extra x because its ending is one byte shorter.
    const THostRun run = runHostArgs({"-q", "-n", "C3", "--length", "0.2", "-o", d + "/" + stem + ".wav",
                                      "--save-state", d + "/" + stem + "x.st", "--save-preset",
                                      d + "/" + stem, "--snapshot", d + "/" + stem + ".png"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& name : {stem + ".wav", stem + "x.st", stem + ".mvp", stem + ".png"})
        EXPECT_TRUE(fs::exists(d + "/" + name)) << name.size();
    // The sound file writer of the engine, for a 255-byte name.
    TSound sound;
    sound.name = "Long";
    std::string error;
    const std::string longest = d + "/" + std::string(251, 's') + SOUND_FILE_EXTENSION;
    ASSERT_TRUE(writeSoundFile(longest, sound, error)) << error;
    TSound back;
    EXPECT_TRUE(readSoundFile(longest, back, error)) << error;
    // The four outputs of the host and the one sound file written directly.
    EXPECT_EQ(folderNames(d).size(), 5u) << "no temporary file is left";
}

// -o - writes the WAV to standard output, a pipe or a file, sample for sample the file -o writes; the
// summary then goes to standard error. Each sample format is written as asked, 24-bit by default.
TEST(HostConduct, StandardOutputAndSampleFormats) {
    const std::string d = folder("formats");
    const std::string voice = writeToneFile(d + "/voice.wav", 1, 0.5);
    const std::vector<std::string> render = {"-i", voice, "-n", "C3", "--length", "0.6"};
    // An empty format means that the option is not given at all, which must give the same 24-bit
    // samples as asking for 24.
    for (const auto& [format, subtype] : {std::pair<std::string, int>{"", SF_FORMAT_PCM_24},
                                          {"16", SF_FORMAT_PCM_16},
                                          {"24", SF_FORMAT_PCM_24},
                                          {"32f", SF_FORMAT_FLOAT}}) {
        std::vector<std::string> file = render, stream = render;
        if (!format.empty())
            for (auto* a : {&file, &stream})
                a->insert(a->end(), {"--sample-format", format});
        file.insert(file.end(), {"-o", d + "/file.wav"});
        stream.insert(stream.end(), {"-o", "-"});
        ASSERT_EQ(runHostArgs(file).status, 0) << format;
        THostOptions separate;
        // The two streams are captured apart because the summary, mixed into the audio, would
        // break the WAV data. The summary is then found in output and the audio in standardOutput.
        separate.separateOutput = true;
        const THostRun piped = runHostArgs(stream, separate);
        ASSERT_EQ(piped.status, 0) << format << piped.output;
        EXPECT_TRUE(has(piped.output, "wrote the audio to standard output")) << piped.output;
        // Saved to a file so that the same reader can open both results.
        writeFileText(d + "/stream.wav", piped.standardOutput);
        // Into a file as well (`-o - > file`): every byte as -o writes it, but for a float file's
        // header, where libsndfile adds chunks of its own.
        THostOptions redirected;
        redirected.standardOutputFile = d + "/redirected.wav";
        const THostRun intoFile = runHostArgs(stream, redirected);
        ASSERT_EQ(intoFile.status, 0) << format << intoFile.output;
        // Only the bytes of float files are exempt; their samples are still compared below through
        // the piped copy.
        if (subtype != SF_FORMAT_FLOAT) {
            EXPECT_EQ(readFileText(d + "/redirected.wav"), readFileText(d + "/file.wav")) << format;
        }
        SF_INFO info{};
        SNDFILE* f = sf_open((d + "/stream.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << format << sf_strerror(nullptr);
        sf_close(f);
        // The mask removes the container type and leaves the sample encoding.
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, subtype) << format;
        EXPECT_EQ(info.channels, 2);
        // 26460 frames, more than the half second of input, so --length sets the end and not the
        // file. A pipe cannot be rewound to correct the header, so the length has to be right when
        // the header goes out.
        EXPECT_EQ(info.frames, sf_count_t(0.6 * 44100));
        const TAudioBuffer a = readBack(d + "/file.wav"), b = readBack(d + "/stream.wav");
        ASSERT_EQ(a.channels.size(), b.channels.size());
        // Compared exactly, without a tolerance: both paths must write the same sample values, not
        // merely similar ones.
        for (size_t c = 0; c < a.channels.size(); ++c)
            EXPECT_TRUE(a.channels[c] == b.channels[c]) << format;
    }
}

// A render that reaches the output's limit says how many samples it clipped, per channel, and by how
// much less level it would not have: that render, made, does not clip. The exit status stays 0.
TEST(HostConduct, ClippingIsCountedWithTheGainThatAvoidsIt) {
    const std::string d = folder("clip");
    const std::string voice = writeLoudVoice(d + "/voice.wav");
    // With the dry signal off, the output follows the wet volume alone. That is why lowering this
    // one setting by the advised amount must lower the whole output by as much.
    const std::vector<std::string> chord = {"-i", voice,        "-n",    "A1:100:0:6",
                                            "-n", "C3:100:0:6", "-n",    "E3:100:0:6",
                                            "-n", "G3:100:0:6", "--set", "Dry Volume=Off"};
    std::vector<std::string> loud = chord;
    loud.insert(loud.end(), {"--set", "Wet Volume=20 dB", "-o", d + "/loud.wav"});
    const THostRun run = runHostArgs(loud);
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t at = run.output.find("warning: ");
    ASSERT_NE(at, std::string::npos) << run.output;
    size_t total = 0, left = 0, right = 0;
    double less = 0;
    // Removes every comma, both the one between left and right and those that group thousands, so
    // that a count such as 12,345 is read whole. The pattern below is written without commas for
    // the same reason.
    std::string warning = run.output.substr(at);
    warning.erase(std::remove(warning.begin(), warning.end(), ','), warning.end());
    ASSERT_EQ(std::sscanf(warning.c_str(),
                          "warning: %zu samples reached the output's limit of +-0.999 (left %zu right %zu)",
                          &total, &left, &right),
              3)
        << warning;
    const TAudioBuffer b = readBack(d + "/loud.wav");
    // The count in the message is checked against the file itself, over both channels, so it has
    // to be made on what is really written.
    EXPECT_EQ(total, samplesAtLimit(b)) << warning;
    EXPECT_EQ(total, left + right);
    const size_t gain = warning.find("; ");
    ASSERT_NE(gain, std::string::npos) << warning;
    ASSERT_EQ(std::sscanf(warning.c_str() + gain, "; %lf dB less level", &less), 1) << warning;
    EXPECT_GT(less, 0.0);
    std::vector<std::string> quieter = chord;
    char wet[64];
    // If the advice is 7.3 dB, the second render uses 20 - 7.3 = 12.7 dB. One decimal is kept, so
    // the advice must hold at that precision.
    std::snprintf(wet, sizeof wet, "Wet Volume=%.1f dB", 20.0 - less);
    quieter.insert(quieter.end(), {"--set", wet, "-o", d + "/quieter.wav"});
    const THostRun second = runHostArgs(quieter);
    ASSERT_EQ(second.status, 0) << second.output;
    // The warning must be gone and the file must hold no sample at the limit; either alone could
    // be wrong without the other.
    EXPECT_FALSE(has(second.output, "limit")) << wet << "\n" << second.output;
    EXPECT_EQ(samplesAtLimit(readBack(d + "/quieter.wav")), 0u) << wet;
}

// The host says before rendering when the mode needs an input that is missing or leaves one unused,
// or an input is shorter than its header or empty, and calls a silent output silent.
TEST(HostConduct, SilenceAndUnusedInputsAreNamed) {
    const std::string d = folder("silence");
    const std::string voice = writeToneFile(d + "/voice.wav", 1, 0.5);
    const std::string whole = readFileText(writeToneFile(d + "/whole.wav", 2, 1.0));
    // A third of the bytes with the header unchanged, so the header still promises a full second.
    writeFileText(d + "/truncated.wav", whole.substr(0, whole.size() / 3));
    writeToneFile(d + "/empty.wav", 1, 0.0);
    // Several fragments can be expected from one run: an input that holds no audio, for instance,
    // is named as such and the output is also called silent.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> said;
    } cases[] = {
        {{"-n", "C3"},
         {"warning: there is no main input (-i)", "24-bit, silent)", "warning: the output is silent"}},
        {{"-i", voice, "-s", voice, "-n", "C3"},
         {"-s '" + voice + "' is not used: the sound plays in the \"Vocoder\" mode"}},
        {{"-i", voice, "--set", "Vocoder Mode=Vocoder Input Carrier"},
         {"mode takes its carrier from the side chain (-s), which is not given", "silent"}},
        {{"-i", d + "/truncated.wav", "-n", "C3"},
         // A 44-byte header, then six bytes a frame.
         {"warning: -i '" + d + "/truncated.wav' is shorter than its header says (truncated?): its " +
          std::to_string((whole.size() / 3 - 44) / 6 / 1000) + "," +
          std::to_string((whole.size() / 3 - 44) / 6 % 1000) + " frames are used"}},
        {{"-i", d + "/empty.wav", "-n", "C3"},
         {"warning: -i '" + d + "/empty.wav' holds no audio", "silent"}},
    };
    // Each run ends with status 0: these are warnings, and the file is still written.
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--length", "0.5", "-o", d + "/out.wav"});
        const THostRun run = runHostArgs(args);
        EXPECT_EQ(run.status, 0) << run.output;
        for (const std::string& s : c.said)
            EXPECT_TRUE(has(run.output, s)) << s << "\n" << run.output;
    }
}

TEST(HostConduct, HelpAndVersion) {
    const THostRun help = runHostArgs({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"--input",
                             "--sidechain",
                             "--output",
                             "--midi",
                             "--note",
                             "--set",
                             "--tempo",
                             "--play",
                             "--rate",
                             "--length",
                             "--block",
                             "--load-state",
                             "--save-state",
                             "--preset",
                             "--list-presets",
                             "--list-parameters",
                             "--save-preset",
                             "--force",
                             "--snapshot",
                             "--snapshot-at",
                             "--scale",
                             "--side",
                             "--sample-format",
                             "--plugin",
                             "--quiet",
                             "--version",
                             "--help",
                             "Given none of -i, -s, -m and -n",
                             "C3 = 60",
                             "always stereo",
                             "- writes WAV to standard",
                             "Exit status: 0",
                             "1 when a file",
                             "2 when the command line"})
        EXPECT_TRUE(has(help.output, text)) << text;
    size_t widest = 0;
    std::istringstream lines(help.output);
    for (std::string line; std::getline(lines, line);)
        widest = std::max(widest, line.size());
    // Keeps the help readable in a terminal 100 columns wide; one longer line anywhere in it fails
    // the test.
    EXPECT_LE(widest, 100u);
    const THostRun version = runHostArgs({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared whole, so any additional line of output would fail.
    EXPECT_EQ(version.output, "merivox-host 1.0.0\n");
}
