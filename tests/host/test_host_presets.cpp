// The host's stored sounds: listing the folders, playing a preset by name or path, and a saved
// preset that plays back bit for bit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio_file.h"
#include "engine/sounds/uSoundFile.h"
#include "temp_folder.h"

namespace {

// Runs the host program through the shell and judges it by exit code, merged output and the files
// it leaves. Each test gets an emptied folder named after it, and run() points the host's
// preference and data variables into that folder, so sounds planted under userFolder belong to the
// bank the child sees. Files from one run feed the next: a preset saved by the host is read back,
// used as the base for further sounds, or given to a second run whose audio is compared sample by
// sample.
struct TRun {
    int status;
    std::string output;
};

// A private preference folder and data folder for the host, so the user's bank is ours.
class HostPresets : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testFolder("host-presets-" +
                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // testFolder only creates, and a folder set by the environment can outlive the process, so
        // leftovers of an earlier run are cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/prefs");
        // Has to lie under the XDG_DATA_HOME that run() passes, and needs its closing slash
        // because writeUserSound appends the file name directly.
        userFolder = dir + "/data/Merivox/Bank Folder/My Sounds/";
        std::filesystem::create_directories(userFolder);
    }

    TRun run(const std::string& args) {
        // The two assignments hold for this one command only. The paths are quoted here, but args
        // goes in as it is, so callers quote their own. 2>&1 is needed because popen reads
        // standard output alone.
        const std::string command = "MERIVOX_PREFS_DIR='" + dir + "/prefs' XDG_DATA_HOME='" + dir +
                                    "/data' '" + MERIVOX_HOST_PATH + "' " + args + " 2>&1";
        // -1 marks a run without a normal exit; exit codes are 0 to 255, so the two can't be
        // confused.
        TRun r{-1, ""};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), pipe))
            r.output += buffer;
        const int status = pclose(pipe);
        // pclose gives a wait status, not the exit code: on Linux an exit code of 1 arrives as
        // 256.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    TAudioBuffer read(const std::string& path) {
        TAudioBuffer b;
        std::string error;
        // ASSERT_TRUE can't be used in a function that returns a value, so after a failure the
        // caller still goes on with b.
        EXPECT_TRUE(readAudioFile(path, b, error)) << error;
        return b;
    }

    // Needs saved-default.mvp, so the test must first let the host save it. An ASSERT in here
    // leaves only this helper, not the calling test.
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
    // The very short render (80 frames) only serves to get saved-default.mvp written.
    ASSERT_EQ(run("-q --rate 8000 --length 0.01 -n C4 --save-preset '" + dir + "/saved-default.mvp' -o '" +
                  dir + "/x.wav'")
                  .status,
              0);
    // Written in reverse, so listing by creation order would put Second Of Mine first.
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
        // rfind from position 0 is a "starts with" check; the four spaces mark a sound and are cut
        // off before it is stored.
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
    // Leaves out the last folder, the user's own: with three folders, 0 and 1 are added.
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
    // Compared exactly: 0.55 must come through parsing, saving and reading as the same float.
    EXPECT_EQ(sound.values[2], 0.55f) << "the --set value is in the saved sound";

    const TRun second = run(render + "--preset '" + saved + "' -o '" + dir + "/b.wav'");
    ASSERT_EQ(second.status, 0) << second.output;
    const TAudioBuffer a = read(dir + "/a.wav"), b = read(dir + "/b.wav");
    // Checked first because the loop indexes b by a's channel count.
    ASSERT_EQ(a.channels.size(), b.channels.size());
    for (size_t c = 0; c < a.channels.size(); ++c)
        EXPECT_TRUE(a.channels[c] == b.channels[c]) << "channel " << c;

    // The same sound without the change differs.
    ASSERT_EQ(run(render + "--preset 'Robot Voice' -o '" + dir + "/c.wav'").status, 0);
    // Shows that the match above means something: had --set been ignored, a and c would be equal.
    EXPECT_FALSE(read(dir + "/c.wav").channels[0] == a.channels[0]);
}

TEST_F(HostPresets, UnknownOrDamagedPresetsStopWithAMessage) {
    const std::string out = dir + "/none.wav";
    // Starts with the current version line but carries a single value. The temporary stream closes
    // at the end of the statement, so the text is on disk before the host runs.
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
    for (const auto& c : cases) {
        const TRun r = run("-q --length 0.1 " + c.args + " -o '" + out + "'");
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
        // All cases share this path and none removes it, so one stray render also fails the cases
        // after it.
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing rendered after: " << c.args;
    }
}

TEST_F(HostPresets, TheDemoPlaysAFactorySound) {
    // Runs without -q, unlike the other renders here, because the check looks for a line in the
    // output.
    const TRun r = run("--length 1 -o '" + dir + "/demo.wav'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("sound \""), std::string::npos) << r.output;
}

} // namespace
