// Controller binding files: only 128 valid lines load, a save loads back, cancels and failures.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "midi_fixture.h"
#include "platform/uPrefs.h"
#include "scripted_dialogs.h"

namespace {

// Drives loadECS and saveECS with files written into the test's own preference folder, while
// scripted choosers and dialogs answer for the user. A binding lives in two places, the engine's
// midiControllerMap and the stored value that getMidiCC reads, and the accept and refuse checks
// compare both. bindSome sets known bindings first, so expectBindingsKept can show that a refused
// load changed neither copy. The scripts have to be in place before the engine call that uses
// them.
constexpr char PROBLEM[] = "Problem with ECS File";

// 128 bindings, one per line.
std::string lines(const std::vector<int>& values, const char* end = "\n") {
    std::string text;
    // The end text replaces only the newline after the last value: {1, 2} with an empty end gives
    // 1, newline, 2. An empty vector gives empty text.
    for (size_t n = 0; n < values.size(); ++n)
        text += std::to_string(values[n]) + (n + 1 < values.size() ? "\n" : end);
    return text;
}

std::vector<int> pattern(size_t count) {
    std::vector<int> v(count);
    // 37 and 2048 share no factor, so the values all differ at these counts and a shifted or
    // swapped line shows up. The product wraps: n = 56 gives 2072 % 2048 = 24, which keeps the
    // values in 0..2047.
    for (size_t n = 0; n < count; ++n)
        v[n] = int((n * 37) % 2048);
    return v;
}

class ControllerFiles : public MidiEngineTest {
  protected:
    std::string file(const std::string& name, const std::string& content) {
        const std::string path = prefs.folder() + "/" + name;
        // The temporary stream closes at the end of this statement, so the content is written out
        // before a load opens the path.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Bindings in place before a load.
    void bindSome() {
        // Zeroes the other 125 controllers, which expectBindingsKept requires to be 0.
        fx->clearMidi();
        for (int n : {1, 7, 74}) {
            fx->midiControllerMap[n] = 10 + n;
            setMidiCC(n, 10 + n);
        }
    }
    // Expects 11, 17 and 84 at controllers 1, 7 and 74. A failed ASSERT leaves this helper only,
    // and the calling test goes on.
    void expectBindingsKept() {
        for (int n = 0; n < 128; ++n) {
            const int expected = (n == 1 || n == 7 || n == 74) ? 10 + n : 0;
            ASSERT_EQ(fx->midiControllerMap[n], expected) << n;
            ASSERT_EQ(getMidiCC(n), expected) << n;
        }
    }
};

TEST_F(ControllerFiles, LoadAcceptsExactly128ValidLinesAndRefusesAnythingElse) {
    struct Case {
        const char* what;
        std::string content;
        bool accepted;
    };
    std::vector<int> withBig = pattern(128), withNegative = pattern(128);
    withBig[50] = 2048;
    withNegative[3] = -1;
    std::string notNumber = lines(pattern(128));
    notNumber.replace(notNumber.find("\n37\n") + 1, 2, "x7");
    std::string trailingText = lines(pattern(128));
    // Begins with valid digits, so a parser that stops at the first other character would take it
    // for 37.
    trailingText.replace(trailingText.find("\n37\n") + 1, 2, "37abc");
    // Blank lines may follow the 128 values but do not count as values: 127 lines plus blanks are
    // refused. The lone sign and the huge number stand where the last value belongs, so neither
    // may pass as number 128.
    const Case cases[] = {
        {"128 lines", lines(pattern(128)), true},
        {"128 lines and blank lines", lines(pattern(128)) + "\n\n  \n\t\n", true},
        {"no final newline", lines(pattern(128), ""), true},
        {"127 lines", lines(pattern(127)), false},
        {"127 lines and blank lines", lines(pattern(127)) + "\n\n\n", false},
        {"129 lines", lines(pattern(129)), false},
        {"a value of 2048", lines(withBig), false},
        {"a negative value", lines(withNegative), false},
        {"a line that is not a number", notNumber, false},
        {"text after a number", trailingText, false},
        {"128 lines and text", lines(pattern(128)) + "end\n", false},
        {"a lone sign at the end", lines(pattern(127)) + "\n-", false},
        {"a huge number", lines(pattern(127)) + "\n99999999999999999999\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bindSome();
        ScriptedFileChooser chooser;
        ScriptedDialogs dialogs;
        chooser.choose(file("test.ecs", c.content));
        fx->loadECS();
        if (c.accepted) {
            EXPECT_TRUE(dialogs.shown.empty());
            const std::vector<int> expected = pattern(128);
            for (int n = 0; n < 128; ++n) {
                ASSERT_EQ(fx->midiControllerMap[n], expected[size_t(n)]) << n;
                ASSERT_EQ(getMidiCC(n), expected[size_t(n)]) << n;
            }
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].label, PROBLEM);
            EXPECT_EQ(dialogs.shown[0].title, "Merivox");
            EXPECT_FALSE(dialogs.shown[0].hasCancelButton);
            expectBindingsKept();
        }
        // The path is empty again after success and failure alike.
        EXPECT_EQ(fx->chosenFilePath, "");
    }
}

TEST_F(ControllerFiles, LoadShowsItsSelectorAndResetsTheCapture) {
    fx->setParameter(1, 0.3f);
    // Stale capture state: the load must clear the flag and replace 0.9 by the parameter's present
    // 0.3.
    fx->midiCaptureFlags[1] = 1;
    fx->midiCaptureValues[1] = 0.9f;
    ScriptedFileChooser chooser;
    chooser.choose(file("a.ecs", lines(pattern(128))));
    fx->loadECS();

    ASSERT_EQ(chooser.seen.size(), 1u);
    const auto& seen = chooser.seen[0];
    EXPECT_EQ(seen.style, VSTGUI::CNewFileSelector::kSelectFile);
    EXPECT_EQ(seen.title, "ECS Load");
    EXPECT_EQ(seen.initialDirectory, fx->ecsFolder);
    EXPECT_EQ(seen.extensions, std::vector<std::string>{"ecs"});
    EXPECT_EQ(seen.defaultExtension, "ecs");
    EXPECT_EQ(fx->midiCaptureFlags[1], 0);
    EXPECT_EQ(float(fx->midiCaptureValues[1]), 0.3f);
}

TEST_F(ControllerFiles, CancelOrAMissingFile) {
    bindSome();
    {
        ScriptedFileChooser chooser;
        ScriptedDialogs dialogs;
        chooser.cancel();
        fx->loadECS();
        EXPECT_TRUE(dialogs.shown.empty());
    }
    {
        ScriptedFileChooser chooser;
        ScriptedDialogs dialogs;
        chooser.choose(prefs.folder() + "/missing.ecs");
        fx->loadECS();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, PROBLEM);
    }
    expectBindingsKept();
}

TEST_F(ControllerFiles, SaveWritesOneLinePerControllerThatLoadsBack) {
    bindSome();
    // Set in the map but not in the stored bindings, so the 2047 in the file can come only from
    // the map.
    fx->midiControllerMap[127] = 2047;
    const std::string path = prefs.folder() + "/mine.ecs";
    {
        ScriptedFileChooser chooser;
        ScriptedDialogs dialogs;
        // The name has no extension; the test reads mine.ecs, so the save has to add it.
        chooser.choose(prefs.folder() + "/mine");
        fx->saveECS();
        EXPECT_TRUE(dialogs.shown.empty());
        ASSERT_EQ(chooser.seen.size(), 1u);
        EXPECT_EQ(chooser.seen[0].style, VSTGUI::CNewFileSelector::kSelectSaveFile);
        EXPECT_EQ(chooser.seen[0].title, "ECS Save");
        EXPECT_EQ(chooser.seen[0].defaultSaveName, "Merivox.ecs");
        EXPECT_EQ(chooser.seen[0].initialDirectory, fx->ecsFolder);
    }
    std::vector<int> expected(128, 0);
    expected[1] = 11, expected[7] = 17, expected[74] = 84, expected[127] = 2047;
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), lines(expected));

    // Without this the map would still hold the expected values and the load would prove nothing.
    fx->clearMidi();
    ScriptedFileChooser chooser;
    chooser.choose(path);
    fx->loadECS();
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ(fx->midiControllerMap[n], expected[size_t(n)]) << n;
}

TEST_F(ControllerFiles, AFailedSaveShowsTheProblem) {
    std::vector<std::string> targets = {prefs.folder() + "/no such folder/x.ecs"};
    // The device does not exist on every system, so this target is added only where it can be
    // used.
    if (std::filesystem::exists("/dev/full")) {
        const std::string link = prefs.folder() + "/full.ecs";
        ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
        targets.push_back(link); // opens, but every write fails
    }
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        ScriptedFileChooser chooser;
        ScriptedDialogs dialogs;
        chooser.choose(target);
        fx->saveECS();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, PROBLEM);
        EXPECT_EQ(fx->chosenFilePath, "");
    }
    ScriptedFileChooser chooser;
    ScriptedDialogs dialogs;
    chooser.cancel();
    fx->saveECS();
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
