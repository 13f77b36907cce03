// File selectors and file-name helpers: titles, folders, extensions, refusals, forced extensions, names.
#include "scripted_dialogs.h"
#include "temp_prefs.h"

#include "platform/uFileSelect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

// Both buffers start with marker texts, so a selector that leaves them alone can be told from one
// that writes empty strings.
struct Buffers {
    Buffers() {
        std::strcpy(folder, "old folder");
        std::strcpy(path, "old path");
    }
    bool untouched() const {
        // Both texts must be intact: a selector that wrote the folder but not the path would count
        // as having touched the buffers.
        return std::strcmp(folder, "old folder") == 0 && std::strcmp(path, "old path") == 0;
    }
    char folder[256];
    char path[256];
};

TEST(LoadSelector, PassesTitleFolderAndOneExtension) {
    ScriptedFileChooser chooser;
    chooser.choose("/home/u/Band Presets/Vowels.bnd");
    Buffers b;
    fileSelectLoadDir("Load Band Preset", "/home/u/Band Presets/", "Load", "*.bnd", "", b.folder, b.path);
    ASSERT_EQ(chooser.seen.size(), 1u);
    const auto& seen = chooser.seen[0];
    EXPECT_EQ(seen.style, VSTGUI::CNewFileSelector::kSelectFile);
    EXPECT_EQ(seen.title, "Load Band Preset");
    EXPECT_EQ(seen.initialDirectory, "/home/u/Band Presets/");
    // The filter "*.bnd" reaches the chooser as the bare extension, without star or dot.
    EXPECT_EQ(seen.extensions, std::vector<std::string>{"bnd"});
    EXPECT_EQ(seen.defaultExtension, "bnd");
    EXPECT_FALSE(seen.allowMultiFileSelection);
    EXPECT_STREQ(b.path, "/home/u/Band Presets/Vowels.bnd");
    // The load form keeps the slash at the end of the folder. The save form drops it, as the
    // SaveRules cases show with "/d", so the two results are not interchangeable.
    EXPECT_STREQ(b.folder, "/home/u/Band Presets/");
}

TEST(LoadSelector, EveryExtensionOfTheFilterTheLastAsDefault) {
    ScriptedFileChooser chooser;
    Buffers b;
    // No choice is queued, since the test looks just at the request that reaches the chooser. The
    // filter is split at the semicolon, and its order matters because the last part becomes the
    // default extension.
    fileSelectLoadDir("Tuning Files", nullptr, "Load", "*.tun;*.scl", "", b.folder, b.path);
    ASSERT_EQ(chooser.seen.size(), 1u);
    EXPECT_EQ(chooser.seen[0].extensions, (std::vector<std::string>{"tun", "scl"}));
    EXPECT_EQ(chooser.seen[0].defaultExtension, "scl");
    EXPECT_EQ(chooser.seen[0].initialDirectory, ""); // null leaves the default
}

struct RefusedCase {
    const char* name;
    // An empty list stands for a cancelled selector. A list of two stands for a multiple
    // selection, which is refused as a whole instead of taking its first file.
    std::vector<std::string> chosen;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedLoads : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLoads, LeaveTheBuffersAlone) {
    ScriptedFileChooser chooser;
    chooser.choose(GetParam().chosen);
    Buffers b;
    fileSelectLoadDir("Load XY Preset", "/x/", "Load", "*.xy", "", b.folder, b.path);
    EXPECT_TRUE(b.untouched());
}

// The TooLong path is 1 + 255 = 256 bytes, which leaves no room for the terminator in a 256-byte
// buffer. It is refused, not cut, since a shortened path would name another file.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedLoads,
                         ::testing::Values(RefusedCase{"Cancel", {}},
                                           RefusedCase{"TwoFiles", {"/a.xy", "/b.xy"}},
                                           RefusedCase{"TooLong", {"/" + std::string(255, 'p')}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSelector, APathOf255BytesFits) {
    ScriptedFileChooser chooser;
    // 3 + 252 = 255 bytes, the longest path that still fits with its terminator. Together with the
    // 256-byte refusal above, this pins the limit from both sides.
    const std::string longest = "/d/" + std::string(252, 'p');
    chooser.choose(longest);
    Buffers b;
    fileSelectLoadDir("Load", "/", "Load", "*.xy", "", b.folder, b.path);
    EXPECT_EQ(std::string(b.path), longest);
    EXPECT_STREQ(b.folder, "/d/");
}

struct SaveCase {
    const char* name;
    // The forced extension is taken from this name. With null there is none to force, and the
    // typed path comes back as it is.
    const char* defaultName;
    const char* chosen;
    const char* path;
    const char* folder;
    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SaveRules : public ::testing::TestWithParam<SaveCase> {};

// The four characters include the dot: ".bnd" is forced, while ".xy" has three and leaves the
// typed name alone, even "/d/path.txt".
TEST_P(SaveRules, ForceFourCharacterExtensions) {
    const SaveCase& c = GetParam();
    ScriptedFileChooser chooser;
    chooser.choose(c.chosen);
    Buffers b;
    fileSelectSaveDir("Save Band Preset", "/d/", "Save", c.defaultName, b.folder, b.path);
    EXPECT_STREQ(b.path, c.path);
    EXPECT_STREQ(b.folder, c.folder);
}

// The name is cut at its first dot before the extension is added, so "a.b.txt" becomes "a" and
// then "a.mod". Dots in the folder do not count: "/d.x/name" gains ".ecs" at its end. The folder
// is the part before the last slash, which for "/x" is an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRules,
    ::testing::Values(SaveCase{"Appended", "Band.bnd", "/d/My Table", "/d/My Table.bnd", "/d"},
                      SaveCase{"Replaced", "Band.bnd", "/d/My.Table", "/d/My.bnd", "/d"},
                      SaveCase{"FromFirstDot", "Mod.mod", "/d/a.b.txt", "/d/a.mod", "/d"},
                      SaveCase{"DotInFolder", "Merivox.ecs", "/d.x/name", "/d.x/name.ecs", "/d.x"},
                      SaveCase{"AlreadyRight", "Osc.osc", "/d/Pad.osc", "/d/Pad.osc", "/d"},
                      SaveCase{"ShortExtensionForcesNothing", "XY.xy", "/d/path", "/d/path", "/d"},
                      SaveCase{"ShortExtensionKeepsTyped", "XY.xy", "/d/path.txt", "/d/path.txt", "/d"},
                      SaveCase{"NoDefaultName", nullptr, "/d/path.txt", "/d/path.txt", "/d"},
                      SaveCase{"AtRoot", "Band.bnd", "/x", "/x.bnd", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveSelector, PassesTitleFolderAndDefaultNameWithoutExtensions) {
    ScriptedFileChooser chooser;
    Buffers b;
    fileSelectSaveDir("Save XY Preset", "/x/XY Presets", "Save", "XY.xy", b.folder, b.path);
    ASSERT_EQ(chooser.seen.size(), 1u);
    EXPECT_EQ(chooser.seen[0].style, VSTGUI::CNewFileSelector::kSelectSaveFile);
    EXPECT_EQ(chooser.seen[0].title, "Save XY Preset");
    EXPECT_EQ(chooser.seen[0].initialDirectory, "/x/XY Presets");
    EXPECT_EQ(chooser.seen[0].defaultSaveName, "XY.xy");
    // Unlike the load form, no extension list is passed here; the extension travels within the
    // default name.
    EXPECT_TRUE(chooser.seen[0].extensions.empty());
    EXPECT_TRUE(b.untouched()); // cancelled
}

TEST(SaveSelector, AForcedExtensionThatOverflowsCountsAsCancel) {
    ScriptedFileChooser chooser;
    chooser.choose("/" + std::string(252, 'n')); // 253 bytes, 257 with ".bnd"
    Buffers b;
    fileSelectSaveDir("Save Band Preset", "/", "Save", "Band.bnd", b.folder, b.path);
    // The chosen 253 bytes would fit by themselves. The length that counts is the one after the
    // extension is forced, and on overflow neither buffer is written.
    EXPECT_TRUE(b.untouched());
}

// Works on a real folder that already holds My.bnd, because whether the question is asked depends
// on which files exist on disk.
class ReplaceQuestion : public ::testing::Test {
  protected:
    ReplaceQuestion() {
        std::filesystem::create_directories(dir);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test body runs.
        std::ofstream(dir + "/My.bnd") << "V1.0\n";
    }
    ~ReplaceQuestion() override { std::filesystem::remove_all(dir); }
    // The process id keeps test processes that run at the same time out of each other's folders.
    // The member is initialised before the constructor body, which needs it to create the folder.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("merivox-replace-" + std::to_string(::getpid()))).string();
    ScriptedFileChooser chooser;
    ScriptedDialogs dialogs;
    Buffers b;
};

TEST_F(ReplaceQuestion, AskedWhenTheForcedNameIsAnotherExistingFile) {
    // Both names turn into My.bnd, which exists and is not the file the user picked, so each of
    // the two saves asks once. The answers below are used in the same order: OK for the first
    // save, cancel for the second.
    chooser.choose(dir + "/My.Table").choose(dir + "/My.txt");
    dialogs.ok().cancel();
    fileSelectSaveDir("Save Band Preset", dir.c_str(), "Save", "Band.bnd", b.folder, b.path);
    EXPECT_EQ(std::string(b.path), dir + "/My.bnd");
    EXPECT_EQ(std::string(b.folder), dir);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Merivox");
    EXPECT_EQ(dialogs.shown[0].label, "\"My.bnd\" already exists. Do you want to replace it?");
    EXPECT_TRUE(dialogs.shown[0].hasCancelButton);

    // The first save has filled b, so the refused one needs fresh buffers for untouched() to mean
    // anything.
    Buffers refused;
    fileSelectSaveDir("Save Band Preset", dir.c_str(), "Save", "Band.bnd", refused.folder, refused.path);
    EXPECT_TRUE(refused.untouched());
}

TEST_F(ReplaceQuestion, NotAskedWhenTheUserChoseThatFile) {
    // The name already ends in ".bnd", so forcing the extension changes nothing and the question
    // is skipped, although the file exists.
    chooser.choose(dir + "/My.bnd");
    fileSelectSaveDir("Save Band Preset", dir.c_str(), "Save", "Band.bnd", b.folder, b.path);
    EXPECT_EQ(std::string(b.path), dir + "/My.bnd");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(StringForms, CopyInAndOut) {
    ScriptedFileChooser chooser;
    // One answer for each of the three calls below: a load, a save and a cancelled save.
    chooser.choose("/ecs/Live.ecs").choose("/ecs/Live set").cancel();
    std::string fifth = "fifth", folder, path;
    fileSelectLoadDirString("ECS Load", "/ecs/", "Load", "*.ecs", fifth, folder, path);
    EXPECT_EQ(path, "/ecs/Live.ecs");
    EXPECT_EQ(folder, "/ecs/");
    // The load form must hand this argument back unchanged.
    EXPECT_EQ(fifth, "fifth");
    fileSelectSaveDirString("ECS Save", "/ecs/", "Save", "Merivox.ecs", folder, path);
    EXPECT_EQ(path, "/ecs/Live set.ecs");
    // The folder held "/ecs/" from the load, so the lost slash shows that the save wrote it anew.
    EXPECT_EQ(folder, "/ecs");
    fileSelectSaveDirString("ECS Save", "/ecs/", "Save", "Merivox.ecs", folder, path);
    EXPECT_EQ(path, "/ecs/Live set.ecs"); // cancelled: kept
    ASSERT_EQ(chooser.seen.size(), 3u);
    EXPECT_EQ(chooser.seen[1].defaultSaveName, "Merivox.ecs");
}

// ---- utilities --------------------------------------------------------------------------------

// Test names show the input with control and non-ASCII bytes as hex.
void printEscaped(const char* text, std::ostream* os) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (const char* p = text; *p != 0; ++p) {
        // Where char is signed, a byte such as 0xC3 is negative, and c >> 4 would index before the
        // start of HEX. The cast keeps the index within 0 to 15.
        const unsigned char c = static_cast<unsigned char>(*p);
        // The backslash is written as hex too, so "C:\t" prints as "C:x5Ct".
        if (c < 0x20 || c >= 0x7F || c == '\\')
            *os << 'x' << HEX[c >> 4] << HEX[c & 15];
        else
            *os << *p;
    }
}

struct TextCase {
    const char* in;
    const char* out;
    friend void PrintTo(const TextCase& c, std::ostream* os) { printEscaped(c.in, os); }
};

class UpperCase : public ::testing::TestWithParam<TextCase> {};
// Bytes outside a to z pass through, so the two UTF-8 bytes of the accented letter survive and no
// locale is involved.
TEST_P(UpperCase, ChangesOnlyAToZ) {
    char buffer[256];
    // The function edits its argument in place, and a string literal must not be written to, hence
    // the copy.
    std::strcpy(buffer, GetParam().in);
    upperCase(buffer);
    EXPECT_STREQ(buffer, GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Cases, UpperCase,
                         ::testing::Values(TextCase{"maschine host", "MASCHINE HOST"}, TextCase{"", ""},
                                           TextCase{"Kore 2.1-x", "KORE 2.1-X"},
                                           TextCase{"caf\xC3\xA9", "CAF\xC3\xA9"}));

class SafeName : public ::testing::TestWithParam<TextCase> {};
TEST_P(SafeName, CutsAt28AndAtControlOrHighBytes) {
    char buffer[256];
    std::strcpy(buffer, GetParam().in);
    safeName(buffer);
    EXPECT_STREQ(buffer, GetParam().out);
}
// The cut comes at whichever limit is met first. Forty digits shrink to 28, while the accented
// letter ends "Host " after five characters, with the space kept. Exactly 28 characters stay
// whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeName,
    ::testing::Values(TextCase{"0123456789012345678901234567890123456789", "0123456789012345678901234567"},
                      TextCase{"Host \xC3\xA9 name", "Host "}, TextCase{"tab\there", "tab"}, TextCase{"", ""},
                      TextCase{"Logic Pro", "Logic Pro"},
                      TextCase{"0123456789012345678901234567", "0123456789012345678901234567"}));

class FileNameNoExtension : public ::testing::TestWithParam<TextCase> {};
TEST_P(FileNameNoExtension, KeepsTheNameOnly) {
    char out[256];
    // With "junk" in place, the cases that expect "" prove that an empty result is really written.
    std::strcpy(out, "junk");
    getFileNameNoExtension(GetParam().in, out);
    EXPECT_STREQ(out, GetParam().out);
}
// Here the last dot counts, unlike the forced extension on saving: "Just.a.tun" gives "Just.a". A
// backslash separates folders as a slash does, and ".tun" has nothing before its dot, so the name
// is empty.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameNoExtension,
                         ::testing::Values(TextCase{"/x/Tunings/Just.tun", "Just"},
                                           TextCase{"/x/Tunings/Just.a.tun", "Just.a"},
                                           TextCase{"Just.tun", "Just"}, TextCase{"C:\\t\\Pyth.tun", "Pyth"},
                                           TextCase{"/x/noext", "noext"}, TextCase{"", ""},
                                           TextCase{"/x/.tun", ""}));

TEST(FileNameNoExtension, KeepsAtMost254Bytes) {
    // The name is 300 letters long and comes back as 254, one fewer than a 256-byte buffer could
    // hold with its terminator.
    const std::string path = "/" + std::string(300, 'n') + ".tun";
    char out[256];
    getFileNameNoExtension(path.c_str(), out);
    EXPECT_EQ(std::string(out), std::string(254, 'n'));
}

class StripAllButNum : public ::testing::TestWithParam<TextCase> {};
TEST_P(StripAllButNum, KeepsDigitsSignsAndPoints) {
    char buffer[256];
    std::strcpy(buffer, GetParam().in);
    stripAllButNum(buffer);
    EXPECT_STREQ(buffer, GetParam().out);
}
// Characters are filtered, not parsed, so the result need not be the number that was typed: "1e-3"
// becomes "1-3", and the comma in "4,5" vanishes to give "45".
INSTANTIATE_TEST_SUITE_P(Cases, StripAllButNum,
                         ::testing::Values(TextCase{"-12.5 dB", "-12.5"}, TextCase{"abc", ""},
                                           TextCase{"", ""}, TextCase{"+3 / 4,5", "+345"},
                                           TextCase{"1e-3", "1-3"}));

} // namespace
