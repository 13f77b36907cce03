// The host's stored sounds: listing the folders, playing a preset by name or path, and a saved
// preset that plays back bit for bit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio_file.h"
#include "engine/sounds/uSoundBank.h"
#include "engine/sounds/uSoundFile.h"
#include "temp_folder.h"

namespace {

// Runs the host binary through the shell, in a scratch folder made anew for each test, and judges
// it by its exit status, its messages and the files it leaves. Sounds reach the host either as
// files put into the user's bank folder or as presets that an earlier run saved, and the results
// are read back in-process with the engine's own readers. The helper that writes user sounds
// starts from saved-default.mvp in the scratch folder, so a test that uses it first runs the host
// once with --save-preset to create that file. The value at index 2, the wet volume, serves as the
// mark that tells one sound from another.
struct TRun {
    int status;
    std::string output;
};

// A private preference folder and data folder for the host, so the user's bank is ours.
class HostPresets : public ::testing::Test {
  protected:
    // The folder carries the running test's name, so tests do not meet in it. Removing it first
    // matters because leftovers would change results: --save-preset refuses an existing file, and
    // several tests check that no output file exists.
    void SetUp() override {
        dir = testFolder("host-presets-" +
                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/prefs");
        // The closing slash is needed: file names are appended directly, and the program change
        // test compares this text with a listed folder's path.
        userFolder = dir + "/data/Merivox/Bank Folder/My Sounds/";
        std::filesystem::create_directories(userFolder);
    }

    // The arguments are pasted into a shell command, so callers put single quotes around names and
    // paths with blanks. The two variables stand before the command and so hold for that one
    // process only, and 2>&1 brings the messages into the same text as standard output.
    TRun run(const std::string& args) {
        const std::string command = "MERIVOX_PREFS_DIR='" + dir + "/prefs' XDG_DATA_HOME='" + dir +
                                    "/data' '" + MERIVOX_HOST_PATH + "' " + args + " 2>&1";
        TRun r{-1, ""};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[512];
        // A line longer than 511 characters arrives in pieces, which the appending joins again.
        // Reading to the end before pclose keeps the host from stalling on a full pipe.
        while (std::fgets(buffer, sizeof(buffer), pipe))
            r.output += buffer;
        const int status = pclose(pipe);
        // pclose returns a wait status, not the exit code itself, and WEXITSTATUS has a meaning
        // only after a normal exit; anything else is reported as -1.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // EXPECT is used because ASSERT can only stand in a function that returns void; after a failed
    // read the test goes on with whatever the buffer holds.
    TAudioBuffer read(const std::string& path) {
        TAudioBuffer b;
        std::string error;
        EXPECT_TRUE(readAudioFile(path, b, error)) << error;
        return b;
    }

    // Copies the host's saved default and changes only its name and wet volume. A failed ASSERT in
    // here ends this helper, not the test that called it.
    void writeUserSound(const std::string& file, const std::string& name, float wet) {
        TSound s;
        s.name = name;
        TSound base;
        std::string error;
        ASSERT_TRUE(readSoundFile(dir + "/saved-default.mvp", base, error)) << error;
        s = base;
        s.name = name;
        s.values[2] = wet;
        ASSERT_TRUE(writeSoundFile(userFolder + file, s, error)) << error;
    }

    std::string dir, userFolder;
};

TEST_F(HostPresets, ListsEachFolderWithItsSoundsIndentedFactoryFirst) {
    // A very short render whose audio is not looked at; it is run for the saved-default.mvp it
    // leaves.
    ASSERT_EQ(run("-q --rate 8000 --length 0.01 -n C4 --save-preset '" + dir + "/saved-default.mvp' -o '" +
                  dir + "/x.wav'")
                  .status,
              0);
    // Written in reverse, so the order expected below cannot come from the order of creation.
    writeUserSound("b.mvp", "Second Of Mine", 0.5f);
    writeUserSound("a.mvp", "First Of Mine", 0.4f);
    const TRun r = run("--list-presets");
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    std::vector<std::string> folders;
    std::vector<std::vector<std::string>> sounds;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        // With position 0, rfind tests the beginning of the line only. Four blanks mark a sound,
        // which goes to the folder read last; both vectors grow together, so sounds[f] belongs to
        // folders[f].
        if (line.rfind("    ", 0) == 0) {
            ASSERT_FALSE(folders.empty()) << "a sound before any folder: " << line;
            sounds.back().push_back(line.substr(4));
        } else {
            folders.push_back(line);
            sounds.emplace_back();
        }
    }
    ASSERT_GE(folders.size(), 2u) << r.output;
    EXPECT_EQ(folders.back(), "My Sounds") << "the user's folders follow the factory's";
    EXPECT_EQ(sounds.back(), (std::vector<std::string>{"First Of Mine", "Second Of Mine"}));
    size_t factorySounds = 0;
    // Leaves out the last folder, the user's own: with three folders, 0 and 1 are added up.
    for (size_t f = 0; f + 1 < folders.size(); ++f)
        factorySounds += sounds[f].size();
    EXPECT_GE(factorySounds, 32u);
}

TEST_F(HostPresets, ASavedPresetPlaysBackBitForBit) {
    const std::string render = "-q --length 2 ";
    // A factory sound by a unique beginning of its name, changed by --set, saved.
    const std::string saved = dir + "/mine.mvp";
    const TRun first = run(render + "--preset 'Robot V' --set 'Wet Volume=0.55' --save-preset '" + saved +
                           "' -o '" + dir + "/a.wav'");
    ASSERT_EQ(first.status, 0) << first.output;
    TSound sound;
    std::string error;
    ASSERT_TRUE(readSoundFile(saved, sound, error)) << error;
    EXPECT_EQ(sound.name, "mine") << "a saved sound is called after its file";
    // A plain number from 0 to 1 is taken as the raw value, so no conversion from decibels stands
    // between the setting and this exact comparison.
    EXPECT_EQ(sound.values[2], 0.55f) << "the --set value is in the saved sound";

    // No --set this time: the changed wet volume can come only from the saved file.
    const TRun second = run(render + "--preset '" + saved + "' -o '" + dir + "/b.wav'");
    ASSERT_EQ(second.status, 0) << second.output;
    const TAudioBuffer a = read(dir + "/a.wav"), b = read(dir + "/b.wav");
    ASSERT_EQ(a.channels.size(), b.channels.size());
    for (size_t c = 0; c < a.channels.size(); ++c)
        EXPECT_TRUE(a.channels[c] == b.channels[c]) << "channel " << c;

    // The same sound without the change differs.
    ASSERT_EQ(run(render + "--preset 'Robot Voice' -o '" + dir + "/c.wav'").status, 0);
    // Guards the comparison above: if the setting had no effect on the audio, the two equal
    // renders would prove little.
    EXPECT_FALSE(read(dir + "/c.wav").channels[0] == a.channels[0]);
}

TEST_F(HostPresets, UnknownOrDamagedPresetsStopWithAMessage) {
    const std::string out = dir + "/none.wav";
    // The version line and the name are in order but a single value follows, so it is the missing
    // values that make the file damaged.
    std::ofstream(dir + "/bad.mvp") << SOUND_FILE_VERSION << "\nBad\n0.5\n";
    const struct {
        std::string args, message;
    } cases[] = {
        {"--preset 'No Such Sound'", "no preset is called 'No Such Sound'"},
        {"--preset 'Robot Voise'", "nearest: 'Robot Voice'"}, // the nearest names are named
        {"--preset '" + dir + "/bad.mvp'", "bad.mvp': damaged: "},
        {"--preset '" + dir + "/missing.mvp'", "missing.mvp': cannot read"},
        {"--save-preset '" + dir + "/no/such/folder/x.mvp'", "cannot write"},
    };
    // All cases share one output path, so a file left by one would fail the later ones too. The
    // unwritable --save-preset target must likewise be noticed before any audio is written.
    for (const auto& c : cases) {
        const TRun r = run("-q --length 0.1 " + c.args + " -o '" + out + "'");
        EXPECT_NE(r.status, 0) << c.args;
        // The status alone is not enough: a host that could not be started also gives a status
        // other than 0.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing rendered after: " << c.args;
    }
}

// A MIDI file's bank select and program change pick a sound of the user's folder during the render; the
// saved state holds it.
TEST_F(HostPresets, AProgramChangeInAMidiFilePicksTheSound) {
    ASSERT_EQ(run("-q --rate 8000 --length 0.01 -n C4 --save-preset '" + dir + "/saved-default.mvp' -o '" +
                  dir + "/x.wav'")
                  .status,
              0);
    writeUserSound("a.mvp", "First Of Mine", 0.4f);
    writeUserSound("b.mvp", "Second Of Mine", 0.5f);
    // Lists the same two roots the host will see, so that a folder's index here can serve as its
    // bank number.
    const std::vector<TSoundFolder> folders =
        listSoundFolders(factoryBankFolder(), dir + "/data/Merivox/Bank Folder/");
    // The index is sent as two 7-bit halves, since MIDI data bytes end at 127: folder 130 would go
    // out as 1 and 2. The check below stops the test before a -1 could be split that way.
    int mine = -1;
    for (size_t f = 0; f < folders.size(); ++f)
        if (folders[f].path == userFolder) mine = int(f);
    ASSERT_GE(mine, 0);

    // Format 0, 96 ticks a quarter: bank select (coarse, fine), program 1, a note; the note ends at 96.
    const std::vector<uint8_t> track = {0x00, 0xB0, 0,   uint8_t(mine / 128),
                                        0x00, 0xB0, 32,  uint8_t(mine % 128),
                                        0x00, 0xC0, 1,   0x00,
                                        0x90, 60,   100, 0x60,
                                        0x80, 60,   0,   0x00,
                                        0xFF, 0x2F, 0x00};
    // The track length is a four-byte big-endian number of which only the lowest byte is filled
    // in, so the track must stay under 256 bytes; it has 23.
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                                 1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // host opens it.
    std::ofstream(dir + "/change.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    const TRun played = run("-q --length 0.5 -m '" + dir + "/change.mid' --save-state '" + dir +
                            "/after.state' -o '" + dir + "/played.wav'");
    ASSERT_EQ(played.status, 0) << played.output;
    // A second run turns the saved state into a preset, which readSoundFile can read.
    const TRun saved = run("-q --length 0.01 --load-state '" + dir + "/after.state' --save-preset '" + dir +
                           "/after.mvp' -o '" + dir + "/y.wav'");
    ASSERT_EQ(saved.status, 0) << saved.output;
    TSound after;
    std::string error;
    ASSERT_TRUE(readSoundFile(dir + "/after.mvp", after, error)) << error;
    // Programs count from 0, so program 1 is b.mvp with 0.5; the first sound would give 0.4.
    EXPECT_EQ(after.values[2], 0.5f) << "the second sound of the user's folder is the program";
}

TEST_F(HostPresets, TheDemoPlaysAFactorySound) {
    const TRun r = run("--length 1 -o '" + dir + "/demo.wav'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("sound \""), std::string::npos) << r.output;
}

} // namespace

namespace {

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
size_t lineCount(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

// Every sound file of a folder is listed and playable, past the 256 the editor's menu lists, with a
// note of how many the menu leaves out; a damaged one is listed with its reason, and refused with it.
TEST_F(HostPresets, DamagedAndManySoundsAreListedAndReachable) {
    TSound sound;
    for (float& v : sound.values)
        v = 0.5f;
    std::string error;
    // The padded numbers make alphabetical order the same as numerical order, which puts sounds
    // 257 to 300 at the end.
    for (int i = 1; i <= 300; ++i) {
        char name[32], file[32];
        std::snprintf(name, sizeof name, "Sound %03d", i);
        std::snprintf(file, sizeof file, "s%03d.mvp", i);
        sound.name = name;
        ASSERT_TRUE(writeSoundFile(userFolder + file, sound, error)) << error;
    }
    std::ofstream(userFolder + "broken.mvp") << SOUND_FILE_VERSION << "\nBroken\n0.5\n";
    const TRun list = run("--list-presets");
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("\n    Sound 300\n"), std::string::npos);
    // The damaged file is listed by its file name without the extension, not by the "Broken"
    // written inside it.
    EXPECT_NE(list.output.find("\n    broken (broken.mvp: damaged: the file ends after"), std::string::npos)
        << list.output.substr(list.output.find("My Sounds"), 300);
    // 300 readable sounds less 256 leaves 44; the damaged file is not part of that count.
    EXPECT_NE(
        list.output.find("(44 of these sounds are not in the editor's preset menu, which lists at most 256"),
        std::string::npos);

    // Number 290 lies past the menu's 256, and the small letter shows that case does not matter.
    const TRun far = run("--length 0.1 --preset 'sound 290' -o '" + dir + "/far.wav'");
    ASSERT_EQ(far.status, 0) << far.output;
    EXPECT_NE(far.output.find("sound \"Sound 290\" (folder \"My Sounds\""), std::string::npos) << far.output;
    const TRun broken = run("--length 0.1 --preset broken -o '" + dir + "/broken.wav'");
    // A preset that is found but cannot be read ends with 1, a name that matches nothing with 2.
    EXPECT_EQ(broken.status, 1) << broken.output;
    EXPECT_NE(broken.output.find("--preset 'broken': '" + userFolder + "broken.mvp': damaged: "),
              std::string::npos)
        << broken.output;
    // An unknown name is answered with the nearest names, not the whole bank.
    const TRun unknown = run("--length 0.1 --preset 'Sound 3000' -o '" + dir + "/none.wav'");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.output.find("nearest: 'Sound 300'"), std::string::npos) << unknown.output;
    EXPECT_LE(lineCount(unknown.output), 2u) << unknown.output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/none.wav"));
}

// --save-preset adds the extension the bank lists, says what it wrote, and replaces an existing file
// only with --force.
TEST_F(HostPresets, SavedSoundsGetTheirExtensionAndReplaceOnlyWithForce) {
    const std::string render = "--length 0.1 -n C3 -o '" + dir + "/x.wav' ";
    const TRun first = run(render + "--set 'Wet Volume=0.4' --save-preset '" + dir + "/mine'");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("wrote the sound \"mine\" to '" + dir + "/mine.mvp'"), std::string::npos)
        << first.output;
    TSound saved;
    std::string error;
    ASSERT_TRUE(readSoundFile(dir + "/mine.mvp", saved, error)) << error;
    EXPECT_EQ(saved.values[2], 0.4f);
    // The extension must be added to the name, not written as a second file beside the bare one.
    EXPECT_FALSE(std::filesystem::exists(dir + "/mine"));

    // A different value from the first run, so that a replaced file would show in the reading
    // below.
    const TRun again = run(render + "--set 'Wet Volume=0.6' --save-preset '" + dir + "/mine'");
    EXPECT_EQ(again.status, 2) << again.output;
    EXPECT_NE(again.output.find("mine.mvp': the file exists; give --force to replace it"), std::string::npos)
        << again.output;
    ASSERT_TRUE(readSoundFile(dir + "/mine.mvp", saved, error)) << error;
    EXPECT_EQ(saved.values[2], 0.4f) << "unchanged";

    // Here the path already ends in .mvp; the value read from mine.mvp shows that no second
    // extension was added.
    const TRun forced = run(render + "--set 'Wet Volume=0.6' --force --save-preset '" + dir + "/mine.mvp'");
    ASSERT_EQ(forced.status, 0) << forced.output;
    ASSERT_TRUE(readSoundFile(dir + "/mine.mvp", saved, error)) << error;
    EXPECT_EQ(saved.values[2], 0.6f);
}
