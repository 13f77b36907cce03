// The sound file: lossless values in any locale, damaged files refused whole, shown names.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/sounds/uSoundFile.h"
#include "sound_fixture.h"

namespace {

// Compares the stored bytes, not the values. With == a zero that came back as -0.0 would pass;
// here it fails.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Tries the names in order and stops at the first installed locale whose decimal point is a comma.
// That locale stays set for the whole process, which the round-trip test relies on, so the caller
// has to restore the old one.
std::optional<std::string> commaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return name;
    return std::nullopt;
}

TEST(SoundFile, EveryValueReadsBackBitForBitInAnyLocale) {
    TSound sound = sampleSound("Round Trip", 1);
    // Values that lose bits when too few digits are written: 0.1 and 1/3 have no exact binary
    // form, nextafter gives the largest float below 1, and denorm_min is the smallest positive
    // float.
    const float awkward[] = {0.0f,
                             1.0f,
                             0.1f,
                             1e-7f,
                             std::nextafter(1.0f, 0.0f),
                             std::numeric_limits<float>::denorm_min(),
                             0.58333f,
                             1.0f / 3.0f};
    for (size_t i = 0; i < std::size(awkward); ++i)
        sound.values[i] = awkward[i];

    // Copied into a string because later setlocale calls may overwrite the storage behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (bool comma : {false, true}) {
        // commaLocale is called for its side effect as well as its answer. The short circuit keeps
        // the first pass in the locale the test started with.
        if (comma && !commaLocale()) continue; // no comma locale installed: the "C" pass still runs
        const std::string text = formatSound(sound);
        EXPECT_EQ(text.find(','), std::string::npos) << "numbers are written with a decimal point";
        TSound back;
        std::string error;
        ASSERT_TRUE(parseSound(text, back, error)) << error;
        EXPECT_EQ(back.name, "Round Trip");
        for (int t = 0; t < NUM_PARAMETERS; ++t)
            ASSERT_TRUE(sameBits(back.values[t], sound.values[t]))
                << "tag " << t << (comma ? " (comma locale)" : "");
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(SoundFile, DamagedOrForeignFilesAreRefusedWhole) {
    const std::string good = formatSound(sampleSound("Good", 2));
    // Skips two line ends, those of the version line and the name line, and so lands on the first
    // character of tag 0's value.
    const size_t firstValue = good.find('\n', good.find('\n') + 1) + 1;
    auto replaceLine = [&](int tagLine, const std::string& with) {
        std::string t = good;
        size_t start = firstValue;
        for (int i = 0; i < tagLine; ++i)
            start = t.find('\n', start) + 1;
        // The line end itself stays, so the number of lines is unchanged and only the value can
        // cause the refusal.
        t.replace(start, t.find('\n', start) - start, with);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The two cuts differ by where they fall. Searching back from size - 2 skips the final line
    // end, so the first drops the last value line whole and leaves 2047 values. The second removes
    // the final line end and two characters before it, leaving tag 2047, the last one, unfinished.
    const Case cases[] = {
        {"empty", "", "not a sound file"},
        {"another version", "Merivox Sound V2.0" + good.substr(good.find('\n')), "not a sound file"},
        {"a side file", "V1.0\n0.500000\n0.250000\n", "not a sound file"},
        {"name only", std::string(SOUND_FILE_VERSION) + "\nName\n", "ends after 0 of 2048"},
        {"cut after a value", good.substr(0, good.rfind('\n', good.size() - 2) + 1),
         "ends after 2047 of 2048"},
        {"cut inside a value", good.substr(0, good.size() - 3), "ends inside the value of tag 2047"},
        {"above 1", replaceLine(700, "1.5"), "line 703"},
        {"below 0", replaceLine(3, "-0.25"), "line 6"},
        {"not a number", replaceLine(10, "0.5x"), "line 13"},
        {"comma decimal", replaceLine(11, "0,5"), "line 14"},
        {"not finite", replaceLine(12, "nan"), "line 15"},
        {"text after the values", good + "0.5\n", "after the last value"},
    };
    for (const Case& c : cases) {
        // Starts from recognisable contents, so that even a partly applied file would show up in
        // the comparison with before.
        TSound out = sampleSound("Untouched", 3);
        const TSound before = out;
        std::string error;
        EXPECT_FALSE(parseSound(c.text, out, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The caller's sound is only ever replaced by a whole valid file.
        TScratchFolder dir;
        writeText(dir.path + "bad.mvp", c.text);
        EXPECT_FALSE(readSoundFile(dir.path + "bad.mvp", out, error)) << c.what;
        EXPECT_NE(error.find("bad.mvp"), std::string::npos) << "the message names the file: " << error;
        // Checked after both calls, so one comparison covers parsing from text and reading from
        // disk.
        EXPECT_EQ(out.name, before.name) << c.what;
        EXPECT_EQ(std::memcmp(out.values, before.values, sizeof out.values), 0) << c.what;
    }
    // Line ends written on another system and blank lines at the end are no damage.
    std::string crlf;
    for (char ch : good)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    TSound out;
    std::string error;
    EXPECT_TRUE(parseSound(crlf, out, error)) << error;
    // Spaces on a trailing line count as blank, whereas a further number after the last value is
    // refused in the table above.
    EXPECT_TRUE(parseSound(good + "\n  \n", out, error)) << error;
}

TEST(SoundFile, NamesAreShownPrintableAndWithinTheProgramNameLimit) {
    struct Case {
        std::string raw, shown;
    };
    const Case cases[] = {
        {"Robot Voice", "Robot Voice"},
        {"Ch\xC5\x93ur", "Ch?ur"},      // one '?' for a two-byte character
        {"Tab\there\x7F", "Tab?here?"}, // control characters and DEL
        {std::string(40, 'x'), std::string(SOUND_NAME_LENGTH, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundDisplayName(c.raw), c.shown) << c.raw;

    // A name never makes a path: no folder separators, no leading dot.
    EXPECT_EQ(soundFileNameFor("../../etc/passwd"), "-..-etc-passwd.mvp");
    // Only leading dots are dropped. In the path above the first ".." goes, each slash becomes
    // '-', and the later dots stay.
    EXPECT_EQ(soundFileNameFor(".hidden"), "hidden.mvp");
    // Nothing is left once the leading space and dots are gone, so the fallback name is used.
    EXPECT_EQ(soundFileNameFor(" ..."), "Sound.mvp");
    EXPECT_EQ(soundFileNameFor("A\\B"), "A-B.mvp");

    // A file's name line is shown the same way after reading it.
    TSound s = sampleSound("x", 4);
    // Both non-ASCII and too long, so replacement and shortening are exercised together.
    s.name = "Ch\xC5\x93ur with a rather long name indeed";
    TSound back;
    std::string error;
    ASSERT_TRUE(parseSound(formatSound(s), back, error)) << error;
    EXPECT_EQ(back.name, soundDisplayName(s.name));
}

TEST(SoundFile, WritingReplacesAFileWholeAndHeadersNeedTheWholeSize) {
    TScratchFolder dir;
    const std::string path = dir.path + "a.mvp";
    writeSound(path, sampleSound("First", 5));
    writeSound(path, sampleSound("Second", 6));
    TSound back;
    std::string error, name;
    ASSERT_TRUE(readSoundFile(path, back, error)) << error;
    EXPECT_EQ(back.name, "Second");
    // Counts the folder's entries. Two writes to the same path must leave just the one file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1)
        << "no temporary file left";
    ASSERT_TRUE(readSoundHeader(path, name, error)) << error;
    EXPECT_EQ(name, "Second");

    // The version and name lines are intact, but a single value is too little: the header reader
    // must refuse the file instead of returning its name.
    writeText(dir.path + "short.mvp", std::string(SOUND_FILE_VERSION) + "\nShort\n0.5\n");
    EXPECT_FALSE(readSoundHeader(dir.path + "short.mvp", name, error));
    EXPECT_FALSE(readSoundHeader(dir.path, name, error)) << "a folder is no sound file";
    // The parent folder does not exist, and the writer must report that with the path instead of
    // creating the folder.
    EXPECT_FALSE(writeSoundFile(dir.path + "missing/x.mvp", back, error));
    EXPECT_NE(error.find("missing/x.mvp"), std::string::npos) << error;
}

} // namespace
