// Tuning files: good and damaged ones, the reload after a program change, the stored name, the A4 base.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scripted_dialogs.h"
#include "temp_prefs.h"
#include "tests/engine/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Loads tuning files by two routes, through loadTuning with a scripted file chooser and through
// rendering, which reloads the file named in the program's parameters from tuningFolder. Both fill
// pitchTable, whose 128 entries are in semitones, so 6050 cents in a file become 60.5. Several
// tests first shift the whole table by 0.25, so that an entry the load failed to rewrite shows up
// in detuned(). A separate tag switches microtuning on and off, and the stored name outlives that
// switch. Files lie in a folder named after the running test and are removed afterwards.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// An engine with its own tuning folder and a second folder elsewhere for the file selector.
class Tuning : public EngineTest {
  protected:
    void SetUp() override {
        // The base class comes first because the engine it sets up is used below.
        EngineTest::SetUp();
        const char* base = std::getenv("MERIVOX_TEST_TMP");
        // An unset or empty variable falls back to the system's temporary folder. The pointer from
        // c_str() stays valid to the end of the full expression, long enough for fs::path to copy
        // the text.
        root = fs::path(base && base[0] ? base : fs::temp_directory_path().c_str()) /
               ("tuning-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, so each test starts with two empty
        // folders.
        fs::remove_all(root);
        fs::create_directories(root / "Tuning");
        fs::create_directories(root / "Elsewhere");
        fx->tuningFolder = (root / "Tuning").string();
    }
    void TearDown() override { fs::remove_all(root); }

    // Binary mode keeps "\n" and "\r\n" exactly as the cases spell them. The stream is a
    // temporary, so the file is flushed and closed before the path is returned.
    std::string write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Chooses the file in the tuning selector.
    void load(const std::string& path) {
        ScriptedFileChooser chooser;
        chooser.choose(path);
        fx->loadTuning();
    }

    // Stores one character per parameter in the middle of its step, so that truncation gives it
    // back despite float rounding: 'A' is 65, stored as 65.5 / 255.99, and times 255.99 it
    // truncates to 65. Unused places become 0, and the cast keeps bytes above 127 from turning
    // negative.
    void setNameTags(const std::string& name) {
        for (int i = 0; i < TUNING_NAME_LENGTH; ++i) {
            const float c = i < int(name.size()) ? float(static_cast<unsigned char>(name[size_t(i)])) : 0.0f;
            fx->setParameter(TAG_TUNING_NAME + i, c == 0.0f ? 0.0f : (c + 0.5f) / 255.99f);
        }
    }

    std::string tuningName() {
        char text[APlugin::TUNING_NAME_SIZE];
        fx->getTuningName(text);
        return text;
    }

    // Entries that differ from equal temperament.
    std::map<int, float> detuned() {
        // Entry n of equal temperament is n itself. An empty map therefore means that the whole
        // table is back to normal, not that nothing was loaded.
        std::map<int, float> out;
        for (int n = 0; n < 128; ++n)
            if (std::fabs(fx->pitchTable[n] - float(n)) > 1e-6f) out[n] = fx->pitchTable[n];
        return out;
    }

    // Moves each entry off its normal pitch, so all 128 appear in detuned() until a load rewrites
    // them.
    void setTable(float offset) {
        for (int n = 0; n < 128; ++n)
            fx->pitchTable[n] = float(n) + offset;
    }

    fs::path root;
};

// One case serves both routes. hasSection tells whether a recognised header is found, which
// decides the name and the switch even when the section has no usable note; detuned lists the
// entries that end up off equal temperament.
struct FileCase {
    const char* what;
    std::string text;
    bool hasSection;
    std::map<int, float> detuned;
};

const std::vector<FileCase>& fileCases() {
    static const std::vector<FileCase> cases = {
        {"one note", "[Tuning]\nnote 60=6050\n", true, {{60, 60.5f}}},
        {"exact section wins", "[Tuning]\nnote 60=6100\n[Exact Tuning]\nnote 60=6050\n", true, {{60, 60.5f}}},
        {"exact section before the other",
         "[Exact Tuning]\nnote 1=150\n; end\n[Tuning]\nnote 2=300\n",
         true,
         {{1, 1.5f}}},
        {"last header of a kind", "[Tuning]\nnote 3=400\n[Tuning]\nnote 4=500\n", true, {{4, 5.0f}}},
        {"empty section", "[Tuning]\n; end\nnote 60=6050\n", true, {}},
        {"no header", "note 60=6050\n", false, {}},
        {"empty file", "", false, {}},
        {"lower-case header", "[tuning]\nnote 60=6050\n", false, {}},
        {"notes before the header", "note 5=600\n[Exact Tuning]\nnote 6=700\n", true, {{6, 7.0f}}},
        {"windows line ends",
         "[Tuning]\r\nnote 60=6050\r\nnote 61=\r\nnote 62=6150\r\n",
         true,
         {{60, 60.5f}, {62, 61.5f}}},
        {"no final line end", "[Tuning]\nnote 60=6050", true, {{60, 60.5f}}},
        {"range ends",
         "[Tuning]\nnote 0=-100\nnote 127=12750\nnote 128=100\nnote -1=100\n",
         true,
         {{0, -1.0f}, {127, 127.5f}}},
        {"short and broken lines",
         "[Tuning]\nnote\nnote 5\nnote=\nnote 5=\nnote =500\nnote 7 6900\nnote 8==900\nnote",
         true,
         {}},
        {"separator, blanks and a further '='",
         "[Tuning]\nnote_9=950\nnote 10 = 1050\nnote 11=1150=5\n",
         true,
         {{9, 9.5f}, {10, 10.5f}, {11, 11.5f}}},
        {"a note without a number is note 0", "[Tuning]\nnote x=100\n", true, {{0, 1.0f}}},
        {"cents without a number are 0", "[Tuning]\nnote 12=abc\n", true, {{12, 0.0f}}},
        {"cents that are not finite", "[Tuning]\nnote 13=nan\nnote 14=inf\n", true, {}},
        {"cents beyond 256 semitones",
         "[Tuning]\nnote 60=1e41\nnote 61=-1e41\nnote 62=25601\nnote 63=25600\nnote 64=-25600\n",
         true,
         {{63, 256.0f}, {64, -256.0f}}},
        {"a note line longer than a piece",
         "[Tuning]\nnote 60=" + repeat("9", 10000) + "\nnote 61=6150\nnote 62=6250" + repeat(" ", 200) + "\n",
         true,
         {{61, 61.5f}}},
        {"other lines ignored",
         "[Tuning]\nNote 20=100\n  note 21=100\nname=x\nnote 22=2250\n",
         true,
         {{22, 22.5f}}},
        {"long line read in pieces",
         "[Tuning]\n" + repeat("x", 127) + "note 60=6050\n" + repeat("y", 300) + "\n",
         true,
         {{60, 60.5f}}},
        {"note on line 512", "[Tuning]\n" + repeat("x\n", 510) + "note 60=6050\n", true, {{60, 60.5f}}},
        {"note on line 513", "[Tuning]\n" + repeat("x\n", 511) + "note 60=6050\n", true, {}},
        {"header on line 513", repeat("x\n", 512) + "[Tuning]\nnote 60=6050\n", false, {}},
    };
    return cases;
}

TEST_F(Tuning, ReadsGoodAndDamagedFiles) {
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.what);
        // Switch, name and table are put back for each case, so nothing left by the previous file
        // can make this one pass.
        fx->setParameter(TAG_TUNING_ON, 0.0f);
        setNameTags("");
        setTable(0.25f);
        load(write(root / "Elsewhere" / "Case.tun", c.text));
        // This holds for files without a section too: they bring the table back to equal
        // temperament instead of leaving the 0.25 shift.
        EXPECT_EQ(detuned(), c.detuned);
        EXPECT_EQ(fx->getOnOff(TAG_TUNING_ON), c.hasSection);
        // The name is the file name without its extension. Without a section the switch stays off,
        // and the default name is reported.
        EXPECT_EQ(tuningName(), c.hasSection ? "Case" : "Default Tuning");
    }
}

TEST_F(Tuning, RenderThreadReloadsTheNamedFileAfterAProgramChange) {
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.what);
        // The file is overwritten under one name, so each pass has to read it from disk again to
        // see the new text.
        write(root / "Tuning" / "Case.tun", c.text);
        setNameTags("Case");
        fx->setParameter(TAG_TUNING_ON, 1.0f);
        setTable(0.25f);
        fx->setProgram(0);
        // A block of 4096 samples contains one such mark wherever the previous pass stopped.
        renderSilence(4096); // the next 4096-sample mark
        EXPECT_EQ(detuned(), c.detuned);
        // The flag is set for damaged and empty files too, not just for those that gave notes.
        EXPECT_TRUE(fx->tuningFileLoaded);
    }
}

TEST_F(Tuning, NameIsStoredInParametersAndReadBack) {
    load(write(root / "Elsewhere" / "Just Intonation.tun", "[Tuning]\nnote 64=6386\n"));
    const std::string name = "Just Intonation";
    for (int i = 0; i < TUNING_NAME_LENGTH; ++i) {
        const float v = fx->getParameter(TAG_TUNING_NAME + i);
        const int c = int(v * 255.99f);
        EXPECT_EQ(c, i < int(name.size()) ? name[size_t(i)] : 0) << i;
        if (i >= int(name.size())) {
            // The stored terminator sits in the middle of step 0, while setNameTags writes plain
            // 0; both truncate to character 0.
            EXPECT_FLOAT_EQ(v, 0.5f / 255.99f) << "character 0, " << i;
        }
        // The program record must hold the same values, as the name is part of the program.
        EXPECT_EQ(fx->getProgramRecord().values[TAG_TUNING_NAME + i], v) << i;
    }
    EXPECT_TRUE(fx->getOnOff(TAG_TUNING_ON));
    EXPECT_EQ(tuningName(), name);
    fx->setParameter(TAG_TUNING_ON, 0.0f);
    EXPECT_EQ(tuningName(), "Default Tuning");
}

TEST_F(Tuning, LongNameKeepsItsFirstFortyCharacters) {
    const std::string name = repeat("Abcdefghi", 5); // 45 characters
    // A bare header is enough for the name to be taken over.
    load(write(root / "Elsewhere" / (name + ".tun"), "[Tuning]\n"));
    EXPECT_EQ(tuningName(), name.substr(0, 40));
}

TEST_F(Tuning, SelectorShowsTheTuningFolder) {
    ScriptedFileChooser chooser;
    // The test looks only at what the selector was asked to show, so no file has to be chosen.
    chooser.cancel();
    fx->loadTuning();
    ASSERT_EQ(chooser.seen.size(), 1u);
    EXPECT_EQ(chooser.seen[0].title, "Tuning Files");
    EXPECT_EQ(chooser.seen[0].initialDirectory, fx->tuningFolder);
    EXPECT_EQ(chooser.seen[0].extensions, std::vector<std::string>{"tun"});
}

TEST_F(Tuning, LoadedTuningStaysInForceAcrossControlTicks) {
    // The file is not in the tuning folder, so a reload by name would lose it.
    load(write(root / "Elsewhere" / "Away.tun", "[Tuning]\nnote 60=6050\n"));
    // Long enough to cross three marks wherever the count starts.
    renderSilence(3 * 4096 + 1);
    EXPECT_EQ(detuned(), (std::map<int, float>{{60, 60.5f}}));

    // Also when microtuning was off and a tick saw it off.
    fx->resetTuning();
    // This lets a tick see microtuning off before the next load turns it on. That change of the
    // switch must not count as a reason to reload by name.
    renderSilence(4096);
    load(write(root / "Elsewhere" / "Away.tun", "[Tuning]\nnote 61=6150\n"));
    renderSilence(2 * 4096);
    EXPECT_EQ(detuned(), (std::map<int, float>{{61, 61.5f}}));
}

TEST_F(Tuning, CancelledSelectorKeepsTheTuning) {
    load(write(root / "Elsewhere" / "Kept.tun", "[Tuning]\nnote 60=6050\n"));
    ScriptedFileChooser chooser;
    chooser.cancel();
    fx->loadTuning();
    EXPECT_EQ(detuned(), (std::map<int, float>{{60, 60.5f}}));
    EXPECT_EQ(tuningName(), "Kept");
}

TEST_F(Tuning, FileWithoutSectionKeepsNameAndSwitch) {
    load(write(root / "Elsewhere" / "Kept.tun", "[Tuning]\nnote 60=6050\n"));
    // The table goes back to equal temperament, but the name and the switch still come from the
    // first file.
    load(write(root / "Elsewhere" / "Broken.tun", "note 61=6150\n"));
    EXPECT_TRUE(detuned().empty());
    EXPECT_EQ(tuningName(), "Kept");
    load((root / "Elsewhere" / "Missing.tun").string());
    EXPECT_EQ(tuningName(), "Kept");
}

TEST_F(Tuning, ResetGoesToEqualTemperamentAndKeepsTheName) {
    load(write(root / "Elsewhere" / "Kept.tun", "[Tuning]\nnote 60=6050\n"));
    fx->resetTuning();
    EXPECT_FALSE(fx->getOnOff(TAG_TUNING_ON));
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ(float(fx->pitchTable[n]), float(n));
    // The name is hidden while the switch is off, so it is turned on again to show that the reset
    // left the characters in place.
    fx->setParameter(TAG_TUNING_ON, 1.0f);
    EXPECT_EQ(tuningName(), "Kept");
}

TEST_F(Tuning, NameFromTheProgramOpensOnlyAPlainFileInTheTuningFolder) {
    const std::string tuned = "[Tuning]\nnote 60=6050\n";
    // The refused names below have a real file behind them, so opening one by mistake would show
    // up as 60.5 at note 60.
    write(root / "Tuning" / "sub" / "x.tun", tuned);
    write(root / "Elsewhere" / "y.tun", tuned);
    write(root / "Tuning" / ".hidden.tun", tuned);
    // The literal is split because a hex escape takes all hex digits that follow, and b is one:
    // joined, it would be the single character 0x1b.
    write(root / "Tuning" /
              "a\x01"
              "b.tun",
          tuned);
    // The file that an empty name would lead to once the extension is added.
    write(root / "Tuning" / ".tun", tuned);
    write(root / "Tuning" / "Plain.tun", tuned);
    struct Case {
        std::string name;
        bool opens;
    };
    const Case cases[] = {
        {"Plain", true},
        {"sub/x", false},
        {"../Elsewhere/y", false},
        {"sub\\x", false},
        {".hidden", false},
        {"a\x01"
         "b",
         false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setNameTags(c.name);
        fx->setParameter(TAG_TUNING_ON, 1.0f);
        setTable(0.25f);
        fx->setProgram(0);
        renderSilence(4096);
        // A refused name must still reset the table, so the 0.25 shift has to be gone in those
        // cases as well.
        const std::map<int, float> expected =
            c.opens ? std::map<int, float>{{60, 60.5f}} : std::map<int, float>{};
        EXPECT_EQ(detuned(), expected);
    }
}

TEST_F(Tuning, OverlongPathIsRefused) {
    fx->tuningFolder = "/" + repeat("f", 250);
    setNameTags("Plain");
    fx->setParameter(TAG_TUNING_ON, 1.0f);
    setTable(0.25f);
    // One sample is enough here to bring the tick that rewrites the table; the refused path must
    // leave equal temperament, not the shifted values.
    renderSilence(1);
    EXPECT_TRUE(detuned().empty());
}

TEST_F(Tuning, A4PreferenceSetsBaseIncrementAndRatio) {
    struct Case {
        std::optional<int> stored;
        int used;
    };
    // Values from 10 to 10000 are used, both ends included. Anything outside, or no stored value,
    // gives 440.
    const Case cases[] = {{std::nullopt, 440}, {9, 440},     {10, 10}, {432, 432},
                          {10000, 10000},      {10001, 440}, {-5, 440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        // Created anew for each case, so a number stored by an earlier one does not reach the case
        // with nothing stored.
        TempPrefs prefs;
        if (c.stored) TempPrefs::setUserInt("A4", *c.stored);
        fx->updateBaseNote();
        EXPECT_FLOAT_EQ(fx->a4Ratio, float(c.used) / 440.0f);
        // The increment is cycles per sample of the A two octaves below A4: with A4 at 432 it is
        // 108 / 44100.
        EXPECT_FLOAT_EQ(fx->baseIncrement, 110.0f / 44100.0f * float(c.used) / 440.0f);
    }
}

TEST_F(Tuning, SampleRateChangeRecomputesTheBaseIncrement) {
    TempPrefs prefs;
    TempPrefs::setUserInt("A4", 432);
    // updateBaseNote is not called here, so the rate change itself has to pick up the stored 432
    // and give 108 / 48000 = 0.00225.
    fx->setSampleRate(48000.0f);
    EXPECT_NEAR(fx->a4Ratio, 0.98182f, 1e-5f);
    EXPECT_FLOAT_EQ(fx->baseIncrement, 110.0f / 48000.0f * (432.0f / 440.0f));
}

} // namespace
