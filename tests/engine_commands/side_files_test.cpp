// The band, modulation, oscillator and XY side presets: round trips in any locale, damaged files refused.
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "commands_fixture.h"

namespace {

// What differs between the four kinds of preset file, so that one test body can serve them: how to
// load and save, the texts expected in selectors and messages, and the tags in the order their
// values have in the file.
struct FileKind {
    const char* name;
    std::function<void(APlugin&)> load;
    std::function<void(APlugin&)> save;
    // A pointer to member, because the table is built before a test has its plugin. The test
    // applies it to its own instance to read the folder the selector should start in.
    std::string APlugin::*folder;
    const char* loadTitle;
    const char* saveTitle;
    const char* extension;
    const char* defaultName;
    const char* problem;
    std::vector<int> tags;
    friend void PrintTo(const FileKind& k, std::ostream* os) { *os << k.name; }
};

// Some tests below pick a kind by position: 0 is Band, 2 is Osc and 3 is XY. Add new kinds at the
// end, or change those indices too. XY commands are chosen by number, 29 to load and 30 to save.
const std::vector<FileKind> KINDS = {
    {"Band",
     [](APlugin& fx) { fx.doBandCommand("Load Preset", 2); },
     [](APlugin& fx) { fx.doBandCommand("Save Preset", 2); },
     &APlugin::bandFolder,
     "Load Band Preset",
     "Save Band Preset",
     "bnd",
     "Band.bnd",
     "Problem with Band Preset File",
     {BAND_VAR_TAG.begin(), BAND_VAR_TAG.end()}},
    {"Mod",
     [](APlugin& fx) { fx.doModCommand("Load Preset", 12); },
     [](APlugin& fx) { fx.doModCommand("Save Preset", 12); },
     &APlugin::modFolder,
     "Load Mod Preset",
     "Save Mod Preset",
     "mod",
     "Mod.mod",
     "Problem with Mod Preset File",
     {MOD_COMMANDS_TAGS.begin(), MOD_COMMANDS_TAGS.end()}},
    {"Osc",
     [](APlugin& fx) { fx.doOscCommand("Load Preset"); },
     [](APlugin& fx) { fx.doOscCommand("Save Preset"); },
     &APlugin::oscFolder,
     "Load Osc Preset",
     "Save Osc Preset",
     "osc",
     "Osc.osc",
     "Problem with Osc Preset File",
     {OSC_COMMANDS_TAGS.begin(), OSC_COMMANDS_TAGS.end()}},
    {"XY",
     [](APlugin& fx) { fx.doXYCommand(29); },
     [](APlugin& fx) { fx.doXYCommand(30); },
     &APlugin::xyFolder,
     "Load XY Preset",
     "Save XY Preset",
     "xy",
     "XY.xy",
     "Problem with XY Preset File",
     {XY_COMMANDS_TAGS.begin(), XY_COMMANDS_TAGS.end()}},
};

// "%f" in the "C" locale, whatever the test's locale.
std::string sixDecimals(float v) {
    char text[64];
    // to_chars does not depend on the locale and writes no terminating zero, so the string is
    // built up to the returned end.
    const auto end = std::to_chars(text, text + sizeof(text), double(v), std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the plugin opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// The first locale found whose decimal separator is a comma.
std::optional<std::string> commaLocale() {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    std::optional<std::string> found;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                             "it_IT.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
        // setlocale returns null for a locale that is not installed. The separator is then not
        // looked at, as it would still be that of the locale set before.
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
            found = name;
            break;
        }
    }
    // The search itself switches locales, so the one found at the start is put back. Switching for
    // the test is left to useLocale().
    std::setlocale(LC_NUMERIC, saved.c_str());
    return found;
}

enum class NumberLocale { c, comma };

// A fresh folder for the files of one test, and the numeric locale the test asks for.
class SideFileTest : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        const char* base = std::getenv("MERIVOX_TEST_TMP");
        // An unset or empty variable falls back to the system's temporary folder.
        const std::filesystem::path root = base && base[0] ? base : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        // mkdtemp replaces the six X characters at the end of the string in place, so pattern
        // holds the real folder name afterwards.
        std::string pattern = (root / "side-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        savedLocale = std::setlocale(LC_NUMERIC, nullptr);
    }
    void TearDown() override {
        // The numeric locale belongs to the whole process. Left on a comma locale, it would carry
        // over into the tests that run next.
        std::setlocale(LC_NUMERIC, savedLocale.c_str());
        std::error_code ec;
        // The error code overload does not throw on file system errors, so a folder that cannot be
        // removed does not fail the test.
        std::filesystem::remove_all(dir, ec);
    }

    // Switches the numbers of this process to the locale; false when no comma locale is installed.
    bool useLocale(NumberLocale locale) {
        if (locale == NumberLocale::c) return true;
        const std::optional<std::string> name = commaLocale();
        if (!name) return false;
        std::setlocale(LC_NUMERIC, name->c_str());
        // Proves that printf-style output really uses the comma now. Without that, a run in the
        // comma locale would show nothing more than the one in "C".
        char probe[16];
        std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
        EXPECT_STREQ(probe, "0,5");
        return true;
    }

    std::string file(const FileKind& kind, const char* stem) const {
        return dir + "/" + stem + "." + kind.extension;
    }

    std::string dir;
    std::string savedLocale;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body.
#define USE_LOCALE(locale)                                                                                   \
    if (!useLocale(locale)) GTEST_SKIP() << "no comma-decimal locale installed"

const char* localeName(NumberLocale l) {
    return l == NumberLocale::c ? "C" : "Comma";
}

class RoundTrip : public SideFileTest,
                  public ::testing::WithParamInterface<std::tuple<FileKind, NumberLocale>> {};

// Saving writes "V1.0" and each value with six decimals; loading brings exactly those values back and
// leaves every other tag alone.
TEST_P(RoundTrip, SavesAndLoadsTheSection) {
    const auto& [kind, locale] = GetParam();
    USE_LOCALE(locale);
    fillPattern();
    // Seven decimals, one more than the file keeps. The value is saved as 0.123457, so the check
    // after loading shows that it came from the file and not from memory.
    fx->setParameter(kind.tags[1], 0.1234567f);
    const Values saved = values();
    const std::string path = file(kind, "saved");

    // Lives through both saving and loading, so the check at the end covers a message from either.
    ScriptedDialogs dialogs;
    {
        ScriptedFileChooser chooser;
        chooser.choose(path);
        kind.save(*fx);
        ASSERT_EQ(chooser.seen.size(), 1u);
        EXPECT_EQ(chooser.seen[0].style, VSTGUI::CNewFileSelector::kSelectSaveFile);
        EXPECT_EQ(chooser.seen[0].title, kind.saveTitle);
        EXPECT_EQ(chooser.seen[0].initialDirectory, (*fx).*kind.folder);
        EXPECT_EQ(chooser.seen[0].defaultSaveName, kind.defaultName);
    }
    // The file must match byte for byte: the version line, then one value per line in the order of
    // kind.tags, with a point as separator in the comma locale too.
    std::string expectedText = "V1.0\n";
    for (int tag : kind.tags)
        expectedText += sixDecimals(saved[size_t(tag)]) + "\n";
    EXPECT_EQ(readFile(path), expectedText);

    // Wipes the section so that loading has to bring the values back.
    for (int tag : kind.tags)
        fx->setParameter(tag, 0.0f);
    // Moves further parameters away from their saved values: switches are flipped, others set to
    // 0.01. A load that reset or restored these would differ from expected, which is taken after
    // this step.
    for (int tag : XY_OUTSIDE_TAGS)
        fx->setParameter(tag, fx->isSwitchTag[tag] ? 1.0f - saved[size_t(tag)] : 0.01f);
    Values expected = values();
    for (int tag : kind.tags) {
        const std::string text = sixDecimals(saved[size_t(tag)]);
        // Expects the float parsed from the six-decimal text, not the saved float, since the two
        // can differ by the rounding of the text.
        std::from_chars(text.data(), text.data() + text.size(), expected[size_t(tag)]);
    }
    {
        ScriptedFileChooser chooser;
        chooser.choose(path);
        kind.load(*fx);
        ASSERT_EQ(chooser.seen.size(), 1u);
        EXPECT_EQ(chooser.seen[0].style, VSTGUI::CNewFileSelector::kSelectFile);
        EXPECT_EQ(chooser.seen[0].title, kind.loadTitle);
        EXPECT_EQ(chooser.seen[0].initialDirectory, (*fx).*kind.folder);
        EXPECT_EQ(chooser.seen[0].extensions, std::vector<std::string>{kind.extension});
    }
    expectValues(values(), expected, "after loading");
    EXPECT_FLOAT_EQ(fx->getParameter(kind.tags[1]), 0.123457f);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(fx->chosenFilePath.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(KINDS),
                                            ::testing::Values(NumberLocale::c, NumberLocale::comma)),
                         [](const auto& info) {
                             // Joins kind and locale into names such as BandC and BandComma, which
                             // keeps them unique.
                             return std::string(std::get<0>(info.param).name) +
                                    localeName(std::get<1>(info.param));
                         });

// Text of a file with `count` values, one of them (at `at`) replaced.
std::string valuesText(int count, int at = -1, const char* replacement = "") {
    std::string text = "V1.0\n";
    for (int i = 0; i < count; ++i)
        text += i == at ? std::string(replacement) + "\n" : "0.250000\n";
    return text;
}

struct Damage {
    const char* name;
    // Receives the number of values the kind needs. An empty string means an empty file, which is
    // a different case from no file.
    std::function<std::optional<std::string>(int count)> content; // nothing: no file at all
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// Bad values sit at the start, middle and end. JustAboveOne spoils the last value, so a loader
// that applied values while reading would already have changed the rest. Truncated cuts inside a
// number: for 128 values it keeps 5 + 9 * 64 + 3 = 584 characters, that is 64 whole values and
// "0.2", which still reads as a number but leaves the count short.
const std::vector<Damage> DAMAGES = {
    {"Missing", [](int) { return std::nullopt; }},
    {"Empty", [](int) { return std::string(); }},
    {"VersionOnly", [](int) { return std::string("V1.0\n"); }},
    {"OneValueShort", [](int n) { return valuesText(n - 1); }},
    {"AboveOne", [](int n) { return valuesText(n, n / 2, "1.5"); }},
    {"JustAboveOne", [](int n) { return valuesText(n, n - 1, "1.000001"); }},
    {"BelowZero", [](int n) { return valuesText(n, 0, "-0.100000"); }},
    {"NotANumber", [](int n) { return valuesText(n, 3, "abc"); }},
    {"NaN", [](int n) { return valuesText(n, n / 3, "nan"); }},
    {"CommaDecimal", [](int n) { return valuesText(n, 2, "0,5"); }},
    {"Truncated", [](int n) { return valuesText(n).substr(0, size_t(5 + 9 * (n / 2) + 3)); }},
};

class DamagedFile : public SideFileTest,
                    public ::testing::WithParamInterface<std::tuple<FileKind, Damage, NumberLocale>> {};

// A damaged file shows the kind's problem text once and changes nothing.
TEST_P(DamagedFile, IsRefusedWithTheMessage) {
    const auto& [kind, damage, locale] = GetParam();
    USE_LOCALE(locale);
    fillPattern();
    const Values before = values();
    const std::string path = file(kind, "damaged");
    // For nullopt nothing is written, so the chooser returns a path that does not exist.
    if (const auto text = damage.content(int(kind.tags.size()))) writeFile(path, *text);

    ScriptedDialogs dialogs;
    ScriptedFileChooser chooser;
    chooser.choose(path);
    kind.load(*fx);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Merivox");
    EXPECT_EQ(dialogs.shown[0].label, kind.problem);
    // The message is a plain notice: it has no text entry and no Cancel button.
    EXPECT_FALSE(dialogs.shown[0].hasEntry);
    EXPECT_FALSE(dialogs.shown[0].hasCancelButton);
    // Loading the XY section pushes an undo level, nothing else.
    expectValues(values(), before, "after the refused file");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(KINDS), ::testing::ValuesIn(DAMAGES),
                                            ::testing::Values(NumberLocale::c, NumberLocale::comma)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name +
                                    localeName(std::get<2>(info.param));
                         });

// The first token is skipped whatever it is, however long.
TEST_F(SideFileTest, AnyFirstTokenIsSkipped) {
    const FileKind& kind = KINDS[2];
    // The second token has 4000 characters, so a loader that reads the first word into a short
    // fixed buffer would not pass.
    for (const std::string& first : {std::string("V2.7"), std::string(4000, 'V')}) {
        fillPattern();
        std::string text = first + "\n";
        for (size_t i = 0; i < kind.tags.size(); ++i)
            text += "0.625000\n";
        const std::string path = file(kind, "other");
        writeFile(path, text);
        ScriptedDialogs dialogs;
        ScriptedFileChooser chooser;
        chooser.choose(path);
        kind.load(*fx);
        EXPECT_TRUE(dialogs.shown.empty()) << first.size();
        // Switch tags hold just on or off, so 0.625 reads back as 1.0 there. Other tags keep
        // 0.625.
        for (int tag : kind.tags)
            EXPECT_FLOAT_EQ(fx->getParameter(tag), fx->isSwitchTag[tag] ? 1.0f : 0.625f) << tag;
    }
}

// Cancelling a selector changes nothing, and never falls back to a file chosen earlier.
TEST_F(SideFileTest, CancelledSelectorsDoNothing) {
    const FileKind& kind = KINDS[0];
    fillPattern();
    const std::string path = file(kind, "first");
    writeFile(path, valuesText(128));
    ScriptedDialogs dialogs;
    ScriptedFileChooser chooser;
    // The answers are used in order: the first load gets the path, the second load and the save
    // are cancelled.
    chooser.choose(path).cancel().cancel();
    kind.load(*fx);
    // The file holds 0.25 for this tag. If the cancelled load reused the earlier path, 0.75 would
    // turn back into 0.25.
    fx->setParameter(350, 0.75f);
    const Values before = values();

    kind.load(*fx);
    kind.save(*fx);
    // Three selectors were opened, so the cancelled commands did ask and were not skipped for
    // another reason.
    EXPECT_EQ(chooser.seen.size(), 3u);
    expectValues(values(), before, "after the cancelled selectors");
    EXPECT_TRUE(dialogs.shown.empty());
    // The folder still holds just the file written above, so the cancelled save created no new
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
}

// A save that cannot open its file, or whose data cannot be written, shows the problem text.
TEST_F(SideFileTest, FailedSavesShowTheMessage) {
    // The two paths fail at different stages. The first lies in a folder that does not exist, so
    // opening fails; /dev/full can be opened, but writing to it reports a full device.
    const struct {
        const FileKind& kind;
        std::string path;
    } cases[] = {{KINDS[0], dir + "/no such folder/Band.bnd"}, {KINDS[3], "/dev/full"}};
    for (const auto& c : cases) {
        // Not every system has this device, so its case is left out where it does not exist.
        if (c.path == "/dev/full" && !std::filesystem::exists(c.path)) continue;
        ScriptedDialogs dialogs;
        ScriptedFileChooser chooser;
        chooser.choose(c.path);
        c.kind.save(*fx);
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.path;
        EXPECT_EQ(dialogs.shown[0].label, c.kind.problem);
    }
}

} // namespace
