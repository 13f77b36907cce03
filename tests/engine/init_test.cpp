// Construction: the folder settings written back or kept, and the tables built.
#include <memory>

#include "engine/uPlugin.h"
#include "platform/uPrefs.h"
#include "recording_host.h"
#include "temp_prefs.h"

#include <gtest/gtest.h>

namespace {

// Builds an engine as a host would, through the factory, and hands its ownership to the test.
// Construction reads the stored folders and fills the tables, so preferences have to be written
// before this call. The tests declare preferences and host ahead of the engine, which means that
// the engine is destroyed first.
std::unique_ptr<APlugin> makeEngine() {
    return std::unique_ptr<APlugin>(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback)));
}

TEST(EngineFolders, DefaultsAreWrittenBackWhenEmpty) {
    TempPrefs prefs;
    RecordingHost host;
    auto fx = makeEngine();
    EXPECT_EQ(fx->ecsFolder, "/Applications/Veltrum/Merivox/ECS/");
    EXPECT_EQ(fx->helpPath, HELP_DOCUMENT_PATH) << "the manual the build makes";
    EXPECT_EQ(fx->tuningFolder, "/Applications/Veltrum/Merivox/Tuning/");
    EXPECT_EQ(fx->favouritesPath, "/Applications/Veltrum/Merivox/Bank Folder/Star.txt");
    EXPECT_EQ(fx->chosenFilePath, "");
    prefs.reload();
    char stored[256];
    loadStringFromPrefs("ECSDir", stored, 256);
    EXPECT_STREQ(stored, "/Applications/Veltrum/Merivox/ECS/");
    loadStringFromPrefs("XYPresetDir", stored, 256);
    EXPECT_STREQ(stored, "/Applications/Veltrum/Merivox/XY Presets/");
}

// The slash has to be added before the favourites path is put together, or the result would be
// "/home/me/banksStar.txt". The modulation folder already ends in one and gets no second.
TEST(EngineFolders, StoredFoldersAreKeptAndTheBankFolderGetsItsSlash) {
    TempPrefs prefs;
    saveStringToPrefs("BankFolderDir", "/home/me/banks");
    saveStringToPrefs("ModPresetDir", "/home/me/mods/");
    RecordingHost host;
    auto fx = makeEngine();
    EXPECT_EQ(fx->bankFolder, "/home/me/banks/");
    EXPECT_EQ(fx->favouritesPath, "/home/me/banks/Star.txt");
    EXPECT_EQ(fx->modFolder, "/home/me/mods/");
}

TEST(EngineTables, BuiltAtConstruction) {
    RecordingHost host;
    auto fx = makeEngine();
    // Peak and trough lie 32768 entries apart, half a cycle, so a full cycle takes 65536 entries.
    EXPECT_EQ(fx->sineTable[16384], 1.0f);
    EXPECT_EQ(fx->sineTable[49152], -1.0f);
    EXPECT_EQ(fx->unipolarSineTable[16384], 1.0f);
    EXPECT_EQ(fx->svfCoefficientTable[0], 1e-15f);
    EXPECT_EQ(fx->noteToRange[60], 1);
    EXPECT_EQ(fx->partialCounts[22], 3);
    EXPECT_EQ(float(fx->modSourceValues[51]), 1.0f) << "source \"Offset\" is a constant 1";
}

} // namespace
