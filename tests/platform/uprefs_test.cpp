// User settings: switch, text, integer and ranged keys, fallbacks, controller bindings, screen sizes.
#include "temp_prefs.h"

#include "platform/uPrefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

namespace {

// GoogleTest builds a new fixture for each test, so the tests can count on keys they did not write
// being missing.
class Prefs : public ::testing::Test {
  protected:
    TempPrefs prefs;
};

struct SwitchCase {
    const char* stored; // null: missing
    bool defaultValue;
    bool expected;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << (c.stored ? c.stored : "(missing)"); }
};

// TEST_P needs a fixture derived from TestWithParam, so this class holds its own TempPrefs instead
// of deriving from Prefs.
class SwitchPrefs : public ::testing::TestWithParam<SwitchCase> {
  protected:
    TempPrefs prefs;
};

TEST_P(SwitchPrefs, OnlyExactlyYAndNCount) {
    const SwitchCase& c = GetParam();
    if (c.stored != nullptr) saveStringToPrefs("Capture", c.stored);
    EXPECT_EQ(getRegisterIsOn("Capture", c.defaultValue), c.expected);
}

// Each near miss is paired with the default that a lenient reader would contradict: "y" and "Yes"
// with false, "n" and "No" with true. Accepting one of them would therefore fail its case.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchPrefs,
                         ::testing::Values(SwitchCase{"Y", false, true}, SwitchCase{"N", true, false},
                                           SwitchCase{"y", false, false}, SwitchCase{"n", true, true},
                                           SwitchCase{"Yes", false, false}, SwitchCase{"No", true, true},
                                           SwitchCase{"", true, true}, SwitchCase{"", false, false},
                                           SwitchCase{nullptr, true, true}, SwitchCase{" Y", false, false}));

TEST_F(Prefs, SwitchKeysUseTheirTableDefaults) {
    for (const char* key : {"Key", "ToolTip", "DialAnimation", "MidiPreset", "MidiBank", "Capture"})
        EXPECT_TRUE(getSwitchFromPrefs(key)) << key;
    for (const char* key : {"Big100", "Big125", "Big150", "Big200"})
        EXPECT_FALSE(getSwitchFromPrefs(key)) << key;
    saveStringToPrefs("ToolTip", "N");
    EXPECT_FALSE(getSwitchFromPrefs("ToolTip"));
}

// The size counts the terminator, so 126 characters need 127. Text that does not fit reads as
// empty instead of being cut, since a shortened folder path would point elsewhere.
TEST_F(Prefs, TextMustFitTheSizeGiven) {
    const std::string text126(126, 'a');
    saveStringToPrefs("ECSDir", text126);
    char buffer[256];
    loadStringFromPrefs("ECSDir", buffer, 127);
    EXPECT_EQ(std::string(buffer), text126);
    loadStringFromPrefs("ECSDir", buffer, 126);
    EXPECT_STREQ(buffer, "");

    const std::string text255(255, 'b');
    saveStringToPrefs("Tuning", text255);
    // The old content shows that a text too long to return clears the string rather than leaving
    // it alone.
    std::string out = "old";
    loadStringFromPrefs("Tuning", out, 255);
    EXPECT_EQ(out, ""); // 255 characters need 256 bytes
    loadStringFromPrefs("Tuning", out, 256);
    EXPECT_EQ(out, text255);
}

TEST_F(Prefs, SizesAboveTheBufferAreHeldToIt) {
    saveStringToPrefs("HelpDir", std::string(300, 'c'));
    char buffer[256 + 8];
    // The guard bytes past index 255 reveal a write that trusted the size of 100000 passed below.
    std::memset(buffer, 'x', sizeof buffer);
    loadStringFromPrefs("HelpDir", buffer, 100000); // the text does not fit 256 bytes
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[256], 'x');
    std::string out;
    // A std::string could grow to hold all 300 characters, yet this form keeps the same 256-byte
    // limit as the buffer form.
    loadStringFromPrefs("HelpDir", out, 100000);
    EXPECT_EQ(out, "");
}

TEST_F(Prefs, MacRomanTextRoundTrips) {
    // Callers use Mac OS Roman, while the stored text is UTF-8: 0x9F is saved as C3 BC and 0x8E as
    // C3 A9, and reading turns them back into single bytes.
    const char* path = "/Volumes/M\x9Fsik/B\x8Ender/"; // Mac OS Roman u-umlaut, e-acute
    saveStringToPrefs("BandPresetDir", path);
    EXPECT_EQ(TempPrefs::userText("BandPresetDir"), "/Volumes/M\xC3\xBCsik/B\xC3\xA9nder/");
    std::string out;
    loadStringFromPrefs("BandPresetDir", out, 127);
    EXPECT_EQ(out, path);
}

// The all-users fallback and when it is copied to the current user.
struct FallbackCase {
    const char* name;
    const char* mine;   // null: missing
    const char* theirs; // null: missing
    int size;
    const char* expected;
    const char* mineAfter; // the current user's stored text afterwards (null: missing)
    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
};

class FallbackPrefs : public ::testing::TestWithParam<FallbackCase> {
  protected:
    TempPrefs prefs;
};

TEST_P(FallbackPrefs, ReadsAndWritesBack) {
    const FallbackCase& c = GetParam();
    if (c.mine != nullptr) TempPrefs::setUserText("XYPresetDir", c.mine);
    if (c.theirs != nullptr) TempPrefs::setAllUsersText("XYPresetDir", c.theirs);
    char buffer[256];
    loadStringFromPrefs("XYPresetDir", buffer, c.size);
    EXPECT_STREQ(buffer, c.expected);
    // Read after the load on purpose: loading can itself store the all-users text for the current
    // user.
    const auto after = TempPrefs::userText("XYPresetDir");
    // A missing key must be compared with nullopt. Comparing the optional text with a null char
    // pointer would read through that pointer.
    if (c.mineAfter == nullptr)
        EXPECT_EQ(after, std::nullopt);
    else
        EXPECT_EQ(after, c.mineAfter);
}

// The cases keep only the pointer from c_str(), so this string has to live as long as the tests
// do. Its 200 characters exceed the size of 127 used with it.
const std::string kLong(200, 'L');

// The all-users text is copied to the current user if it was usable and the user's own text was
// missing or empty. TooLongMineIsKept returns "/all/" but leaves the user's 200 characters stored.
// The bytes in the last case have no Mac OS Roman form, so the result is empty and nothing is
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, FallbackPrefs,
    ::testing::Values(FallbackCase{"MineWins", "/mine/", "/all/", 127, "/mine/", "/mine/"},
                      FallbackCase{"MissingFallsBack", nullptr, "/all/", 127, "/all/", "/all/"},
                      FallbackCase{"EmptyFallsBack", "", "/all/", 127, "/all/", "/all/"},
                      FallbackCase{"NeitherIsEmpty", nullptr, nullptr, 127, "", nullptr},
                      FallbackCase{"EmptyAllUsersIsNotWritten", nullptr, "", 127, "", nullptr},
                      FallbackCase{"TooLongAllUsersIsNotWritten", "", kLong.c_str(), 127, "", ""},
                      FallbackCase{"TooLongMineIsKept", kLong.c_str(), "/all/", 127, "/all/", kLong.c_str()},
                      FallbackCase{"UnconvertibleAllUsers", nullptr, "\xE6\x97\xA5", 127, "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prefs, FallbackSkipsAValueOfAnotherKindWithoutReplacingIt) {
    // An integer under a text key is skipped on reading but still counts as the user's value, so
    // the fallback does not overwrite the 5.
    TempPrefs::setUserInt("ModPresetDir", 5);
    TempPrefs::setAllUsersText("ModPresetDir", "/all/");
    char buffer[256];
    loadStringFromPrefs("ModPresetDir", buffer, 127);
    EXPECT_STREQ(buffer, "/all/");
    EXPECT_EQ(loadIntFromPrefs("ModPresetDir"), 5);
}

// Text under the key and a missing key both read as 0, so a caller cannot tell them from a stored
// 0.
TEST_F(Prefs, IntegersAreReadFromTheCurrentUserOnly) {
    saveIntToPrefs("Bar Respond", 2);
    EXPECT_EQ(loadIntFromPrefs("Bar Respond"), 2);
    saveStringToPrefs("Midi Channel", "3");
    EXPECT_EQ(loadIntFromPrefs("Midi Channel"), 0); // text is not a number
    EXPECT_EQ(loadIntFromPrefs("missing"), 0);
}

struct RangeCase {
    const char* key;
    // The marker cannot double as a test value: a case with INT32_MIN saves nothing.
    int stored; // INT32_MIN: missing
    int expected;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.key << " " << c.stored; }
};

class RangedPrefs : public ::testing::TestWithParam<RangeCase> {
  protected:
    TempPrefs prefs;
};

TEST_P(RangedPrefs, OutOfRangeReadsAsTheDefault) {
    const RangeCase& c = GetParam();
    if (c.stored != INT32_MIN) saveIntToPrefs(c.key, c.stored);
    EXPECT_EQ(loadCheckedIntFromPrefs(c.key), c.expected);
}

// Values sit on both sides of each limit: A4 accepts 10 to 10000, and 16 and 2 are the highest
// accepted for the other two keys. A value outside is not moved to the nearest limit: 10001 gives
// 440, not 10000.
INSTANTIATE_TEST_SUITE_P(Cases, RangedPrefs,
                         ::testing::Values(RangeCase{"A4", INT32_MIN, 440}, RangeCase{"A4", 0, 440},
                                           RangeCase{"A4", 9, 440}, RangeCase{"A4", 10, 10},
                                           RangeCase{"A4", 10000, 10000}, RangeCase{"A4", 10001, 440},
                                           RangeCase{"A4", -440, 440}, RangeCase{"Midi Channel", 16, 16},
                                           RangeCase{"Midi Channel", 17, 0}, RangeCase{"Midi Channel", -1, 0},
                                           RangeCase{"Bar Respond", 2, 2}, RangeCase{"Bar Respond", 3, 0},
                                           RangeCase{"Bar Respond", INT32_MIN, 0}));

TEST_F(Prefs, ControllerBindings) {
    // The binding is stored under the controller number written as text, so controller 5 uses the
    // key "5".
    setMidiCC(5, 321);
    EXPECT_EQ(loadIntFromPrefs("5"), 321);
    EXPECT_EQ(getMidiCC(5), 321);
    // Tag 0 means no binding, which is also what an unset controller reads as.
    setMidiCC(5, 0);
    EXPECT_EQ(loadIntFromPrefs("5"), 0);
    EXPECT_EQ(getMidiCC(5), 0);
    setMidiCC(127, 2047);
    EXPECT_EQ(getMidiCC(127), 2047);
    // Controllers outside 0..127 have no key; stored tags outside 1..2047 are no binding.
    setMidiCC(128, 9);
    setMidiCC(-1, 9);
    EXPECT_EQ(loadIntFromPrefs("128"), 0);
    EXPECT_EQ(loadIntFromPrefs("-1"), 0);
    EXPECT_EQ(getMidiCC(128), 0);
    // Saved directly under the key, because the point is that getMidiCC checks what it reads,
    // whatever wrote it.
    for (const int bad : {2048, -3, 100000}) {
        saveIntToPrefs("9", bad);
        EXPECT_EQ(getMidiCC(9), 0) << bad;
    }
}

struct ScreenCase {
    // Entries a case does not list are null, and the loop in the test skips them.
    const char* on[3]; // switches set to "Y"
    int expected;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.expected; }
};

class ScreenPrefs : public ::testing::TestWithParam<ScreenCase> {
  protected:
    TempPrefs prefs;
};

TEST_P(ScreenPrefs, LastOfTheLargerSizesWins) {
    for (const char* key : GetParam().on)
        if (key != nullptr) saveStringToPrefs(key, "Y");
    EXPECT_EQ(loadScreenSizeFromPrefs(), GetParam().expected);
}

// The order in which the switches are saved makes no difference: "Big200" followed by "Big125"
// still gives 3. "Big100" alone gives 0, the same as no switch at all.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenPrefs,
                         ::testing::Values(ScreenCase{{}, 0}, ScreenCase{{"Big100"}, 0},
                                           ScreenCase{{"Big125"}, 1}, ScreenCase{{"Big150"}, 2},
                                           ScreenCase{{"Big200"}, 3}, ScreenCase{{"Big125", "Big150"}, 2},
                                           ScreenCase{{"Big200", "Big125"}, 3},
                                           ScreenCase{{"Big100", "Big125", "Big150"}, 2}));

TEST_F(Prefs, SavingAScreenSizeClearsTheOthers) {
    saveStringToPrefs("Big200", "Y");
    saveScreenSizeToPrefs(1);
    EXPECT_EQ(loadScreenSizeFromPrefs(), 1);
    // The first element names std::pair so that the list has a type; the bare braces after it
    // convert to that type. The other sizes must be stored as "N", not merely be missing.
    for (const auto& [key, expected] :
         {std::pair{"Big100", "N"}, {"Big125", "Y"}, {"Big150", "N"}, {"Big200", "N"}})
        EXPECT_EQ(TempPrefs::userText(key), expected) << key;
}

TEST_F(Prefs, PathKeysWriteTheirDefaultBack) {
    char buffer[256];
    for (const PathPrefKey& k : PATH_PREF_KEYS) {
        // The key is missing at this point, so the call both returns the table default and stores
        // it, as the second check confirms.
        loadPathFromPrefs(k.key, buffer);
        EXPECT_STREQ(buffer, k.defaultValue);
        EXPECT_EQ(TempPrefs::userText(k.key), k.defaultValue);
    }
    // A folder stored without its final slash gets one for BankFolderDir, but ECSDir comes back
    // exactly as stored.
    saveStringToPrefs("BankFolderDir", "/my/banks");
    loadPathFromPrefs("BankFolderDir", buffer);
    EXPECT_STREQ(buffer, "/my/banks/");
    saveStringToPrefs("ECSDir", "/my/ecs");
    loadPathFromPrefs("ECSDir", buffer);
    EXPECT_STREQ(buffer, "/my/ecs");
}

TEST(PrefsDomain, IsTheApplicationDomain) {
    TempPrefs prefs;
    EXPECT_STREQ(PREF_PATH_STRING, "com.KVLD.Merivox");
    // Something has to be saved first, as the next check looks for the settings file on disk.
    saveIntToPrefs("A4", 441);
    EXPECT_TRUE(std::filesystem::exists(prefs.domainFile("com.KVLD.Merivox")));
}

} // namespace
