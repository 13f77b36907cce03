// Stored sounds from the editor: the preset sub-menus list the current folder, a choice loads a
// sound as the program, the preset steps wrap, the folder steps change the lists, a damaged file
// changes nothing, and the folder and sound are remembered for the next session.
#include <cstring>
#include <vector>

#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "gui/coptionmenu.h"
#include "scripted_dialogs.h"
#include "signal_analysis.h"
#include "sounds/sound_fixture.h"

namespace {

using namespace VSTGUI;

class StoredSoundsTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        saveStringToPrefs("BankFolderDir", bank.path);
        folder = bank.folder("Three");
        // Three sounds that differ in level and carrier, and a foreign file that is left out.
        writeSound(folder + "1 alpha.mvp", sound("Alpha", {{TAG_WET_VOLUME, 0.67f}}));
        writeSound(folder + "2 bravo.mvp", sound("Bravo", {{TAG_WET_VOLUME, 0.3f}}));
        writeSound(folder + "3 charlie.mvp", sound("Charlie", {{TAG_VOCODER_MODE, 3.1f / 9.99f}}));
        writeText(folder + "4 side file.mvp", "V1.0\n0.5\n");
        build(); // the engine reads the bank folder when it is made
        makeSubMenus();
        editor()->refreshSoundBank();
        goToFolder("Three");
    }
    void TearDown() override {
        releaseSubMenus();
        EditorTest::TearDown();
    }
    void releaseSubMenus() {
        for (TOptionMenu*& m : editor()->presetSubMenus)
            if (m) {
                m->forget();
                m = nullptr;
            }
    }

    // The engine's defaults with a few values changed.
    TSound sound(const std::string& name, std::vector<std::pair<int, float>> changes) {
        TSound s;
        s.name = name;
        std::memcpy(s.values, fx->defaultValues, sizeof s.values);
        for (auto [tag, v] : changes)
            s.values[tag] = v;
        return s;
    }

    // Stand-ins for the preset menu's eight sub-menus, as the preset menu makes them.
    void makeSubMenus() {
        for (TOptionMenu*& m : editor()->presetSubMenus)
            m = new TOptionMenu(CRect(0, 0, 100, 15), editor(), EDITOR_ONLY_TAG, nullptr, nullptr, 0x118, 0,
                                true, false);
    }

    void goToFolder(const std::string& name) {
        for (size_t i = 0; i <= editor()->soundBank.getFolders().size(); ++i) {
            if (editor()->getPresetFolderName() == name) return;
            editor()->changeFolderDelta(+1);
        }
        FAIL() << "no folder " << name;
    }

    std::vector<std::string> entries(int subMenu) {
        std::vector<std::string> names;
        COptionMenu* m = editor()->presetSubMenus[subMenu];
        for (int i = 0; i < m->getNbEntries(); ++i)
            names.push_back(m->getEntry(i)->getTitle());
        return names;
    }

    std::string programName() {
        char name[32];
        fx->getProgramName(name);
        return name;
    }

    // Output level of a vowel-like input with a held chord, after the program settles.
    double renderedLevel() {
        const int frames = 22050;
        std::vector<float> in = signal_analysis::sine(frames, 220.0, 44100.0, 0.3), outL(frames),
                           outR(frames);
        std::vector<float> noise = signal_analysis::whiteNoise(frames, 0.1);
        for (int i = 0; i < frames; ++i)
            in[size_t(i)] += noise[size_t(i)];
        fx->noteDown(57, 100);
        fx->noteDown(64, 100);
        float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        fx->processReplacing(inputs, outputs, frames);
        return signal_analysis::rms(outL, size_t(frames / 2));
    }

    TScratchFolder bank;
    std::string folder;
};

TEST_F(StoredSoundsTest, AFolderOfThreeSoundsIsListedInOrderAndAChoiceAppliesExactlyItsValues) {
    EXPECT_EQ(entries(0), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(entries(i).empty()) << "sub-menu " << i;

    editor()->selectPreset(0, 1);
    TSound stored;
    std::string error;
    ASSERT_TRUE(readSoundFile(folder + "2 bravo.mvp", stored, error)) << error;
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        if (tag == TAG_KEYBOARD_REDRAW)
            continue; // the engine's own request to the editor on a program change
        ASSERT_EQ(fx->getParameter(tag), stored.values[tag]) << "tag " << tag;
    }
    EXPECT_EQ(programName(), "Bravo");
    EXPECT_FALSE(fx->getEditChanged()) << "a freshly loaded sound is not edited";
    EXPECT_GE(host.count(audioMasterUpdateDisplay), 1u) << "the host is told to read the program again";

    const double bravo = renderedLevel();
    editor()->selectPreset(0, 0);
    EXPECT_EQ(programName(), "Alpha");
    const double alpha = renderedLevel();
    EXPECT_GT(alpha, 1e-3) << "the louder sound is heard";
    EXPECT_LT(bravo, 0.25 * alpha) << "Bravo's wet level is 22 dB lower";
}

TEST_F(StoredSoundsTest, PreviousAndNextWrapAtTheEndsOfTheFolder) {
    editor()->selectPreset(0, 0);
    editor()->changePresetDelta(-1);
    EXPECT_EQ(programName(), "Charlie");
    EXPECT_EQ(fx->getVocoderMode(), 3);
    editor()->changePresetDelta(+1);
    EXPECT_EQ(programName(), "Alpha");
    editor()->changePresetDelta(+1);
    EXPECT_EQ(programName(), "Bravo");
}

TEST_F(StoredSoundsTest, ADamagedSoundIsRefusedWithAMessageAndChangesNothing) {
    std::string text = formatSound(sound("Damaged", {{TAG_WET_VOLUME, 0.1f}}));
    text.replace(text.find("\n0.5\n"), 5, "\n7\n");
    writeText(folder + "2b damaged.mvp", text);
    editor()->refreshSoundBank();
    ASSERT_EQ(entries(0), (std::vector<std::string>{"Alpha", "Bravo", "Damaged", "Charlie"}))
        << "its first lines are sound, so it is listed";

    editor()->selectPreset(0, 0);
    fx->setParameter(TAG_WET_VOLUME, 0.5f); // an edit, which the refused load must keep
    std::vector<float> before(NUM_PARAMETERS);
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        before[size_t(tag)] = fx->getParameter(tag);
    const size_t told = host.count(audioMasterUpdateDisplay);

    ScriptedDialogs dialogs;
    dialogs.ok();
    editor()->selectPreset(0, 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].label.find("Problem with Preset File"), std::string::npos);
    EXPECT_NE(dialogs.shown[0].label.find("2b damaged.mvp"), std::string::npos) << dialogs.shown[0].label;
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        ASSERT_EQ(fx->getParameter(tag), before[size_t(tag)]) << "tag " << tag;
    EXPECT_EQ(programName(), "Alpha");
    EXPECT_TRUE(fx->getEditChanged());
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), told);

    editor()->changePresetDelta(+1);
    EXPECT_EQ(programName(), "Charlie") << "the next step goes past the refused file";
}

TEST_F(StoredSoundsTest, TheFolderAndSoundAreRememberedForTheNextSession) {
    editor()->selectPreset(0, 1);
    releaseSubMenus();
    build(); // a new engine and editor, as in the next session
    makeSubMenus();
    editor()->refreshSoundBank();
    EXPECT_EQ(editor()->getPresetFolderName(), "Three");
    EXPECT_EQ(entries(0).size(), 3u);
    EXPECT_EQ(programName(), "") << "remembering moves the lists, it loads nothing";
    editor()->changePresetDelta(+1);
    EXPECT_EQ(programName(), "Charlie");
}

TEST_F(StoredSoundsTest, FolderStepsWrapAndTheListsFollow) {
    const std::vector<TSoundFolder>& folders = editor()->soundBank.getFolders();
    ASSERT_GE(folders.size(), 2u) << "the factory bank and the user's folder";
    EXPECT_TRUE(folders.front().factory) << "factory folders come first";
    EXPECT_EQ(folders.back().name, "Three") << "the user's folders after them";

    editor()->changeFolderDelta(+1);
    EXPECT_EQ(editor()->getPresetFolderName(), folders.front().name) << "forward from the last wraps";
    EXPECT_EQ(entries(0).front(), folders.front().sounds.front().name);
    editor()->changeFolderDelta(-1);
    EXPECT_EQ(editor()->getPresetFolderName(), "Three");
    EXPECT_EQ(entries(0).size(), 3u);

    // More sounds than the sub-menus hold: the first 256, and one disabled line saying so.
    const std::string big = bank.folder("Zz Big");
    const std::string text = formatSound(sound("", {}));
    for (int i = 0; i < SOUNDS_PER_FOLDER + 2; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.mvp", i);
        writeText(big + name, text);
    }
    editor()->refreshSoundBank();
    goToFolder("Zz Big");
    EXPECT_EQ(entries(0).front(), "000");
    ASSERT_EQ(entries(7).size(), 33u);
    EXPECT_EQ(entries(7)[31], "255");
    EXPECT_FALSE(editor()->presetSubMenus[7]->getEntry(32)->isEnabled());
    EXPECT_NE(entries(7)[32].find("2 more"), std::string::npos) << entries(7)[32];
}

// The same folders through the opened editor: the sub-menus are filled at open, the arrow buttons
// and the wheel over the menus step the folder and the sound.
TEST_F(StoredSoundsTest, TheOpenEditorsArrowsAndWheelStepFoldersAndSounds) {
    releaseSubMenus(); // the open builds the real ones
    bank.folder("Two");
    writeSound(bank.folder("Two") + "only.mvp", sound("Only", {{TAG_WET_VOLUME, 0.5f}}));
    saveStringToPrefs("PresetFolder", folder);
    saveStringToPrefs("PresetFile", "");
    build();
    ASSERT_TRUE(openEditor());
    uEditor* e = editor();
    ASSERT_NE(e->nextFolderButton, nullptr);
    ASSERT_EQ(e->getPresetFolderName(), "Three");
    EXPECT_EQ(entries(0), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(e->folderMenu->getEntry(0)->getTitle(), "Three");

    // The editor opens on its back side; a click on it returns to the front.
    click(10, 10);
    ASSERT_EQ(int(e->side), 0);
    const CPoint next = centreOf(e->nextFolderButton);
    click(next.x, next.y);
    EXPECT_EQ(e->getPresetFolderName(), "Two");
    EXPECT_EQ(e->folderMenu->getEntry(0)->getTitle(), "Two");
    EXPECT_EQ(entries(0), std::vector<std::string>{"Only"});
    const CPoint prev = centreOf(e->prevFolderButton);
    click(prev.x, prev.y);
    EXPECT_EQ(e->getPresetFolderName(), "Three");

    // A wheel step down over the preset menu loads the next sound; over the folder menu, a folder.
    const CPoint preset = centreOf(e->presetMenu);
    wheel(preset.x, preset.y, -1.0f);
    EXPECT_EQ(programName(), "Alpha");
    wheel(preset.x, preset.y, -1.0f);
    EXPECT_EQ(programName(), "Bravo");
    const CPoint folderMenu = centreOf(e->folderMenu);
    wheel(folderMenu.x, folderMenu.y, -1.0f);
    EXPECT_EQ(e->getPresetFolderName(), "Two");
    closeEditor(); // the preset menu's entries release the real sub-menus
}

// A MIDI program change loads the sound as a choice in the preset menu would, from the folder a bank select
// chose; the open editor learns of it at its next tick: the preset box names the sound, the folder menu its
// folder, the steps go on from it, and the host is told.
TEST_F(StoredSoundsTest, AMidiProgramChangeLoadsTheSoundAndTheEditorFollows) {
    releaseSubMenus();
    writeSound(bank.folder("Two") + "only.mvp", sound("Only", {{TAG_WET_VOLUME, 0.5f}}));
    saveStringToPrefs("PresetFolder", bank.path + "Two/");
    saveStringToPrefs("PresetFile", "");
    build();
    ASSERT_TRUE(openEditor());
    uEditor* e = editor();
    click(10, 10); // to the front
    ASSERT_EQ(e->getPresetFolderName(), "Two");
    int three = -1;
    for (size_t f = 0; f < e->soundBank.getFolders().size(); ++f)
        if (e->soundBank.getFolders()[f].name == "Three") three = int(f);
    ASSERT_GE(three, 0);

    VstMidiEvent events[3] = {};
    const unsigned char bytes[3][2] = {{0, uint8_t(three / 128)}, {32, uint8_t(three % 128)}, {1, 0}};
    for (int k = 0; k < 3; ++k) {
        events[k].type = kVstMidiType;
        events[k].byteSize = 24;
        events[k].deltaFrames = 10;
        events[k].midiData[0] = char(k < 2 ? 0xB0 : 0xC0);
        events[k].midiData[1] = char(k < 2 ? bytes[k][0] : 1);
        events[k].midiData[2] = char(k < 2 ? bytes[k][1] : 0);
    }
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    } block{3,
            0,
            {reinterpret_cast<VstEvent*>(&events[0]), reinterpret_cast<VstEvent*>(&events[1]),
             reinterpret_cast<VstEvent*>(&events[2])}};
    fx->processEvents(reinterpret_cast<VstEvents*>(&block));
    std::vector<float> in(64), l(64), r(64);
    float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
    float* outputs[2] = {l.data(), r.data()};
    fx->processReplacing(inputs, outputs, 64);
    EXPECT_EQ(programName(), "Bravo");
    EXPECT_EQ(fx->getParameter(TAG_WET_VOLUME), 0.3f);

    const size_t told = host.count(audioMasterUpdateDisplay);
    tick();
    EXPECT_EQ(e->presetMenu->getString(), "Bravo");
    EXPECT_EQ(e->folderMenu->getEntry(0)->getTitle(), "Three");
    EXPECT_EQ(entries(0), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), told + 1)
        << "the host reads the new program on this thread";
    e->changePresetDelta(+1);
    EXPECT_EQ(programName(), "Charlie") << "the steps go on from the sound MIDI chose";
    closeEditor();
}

} // namespace
