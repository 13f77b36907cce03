// What the open editor says of the sound playing: the preset box names it after every menu command
// and whatever loaded it, and the folder menu, the preset lists and the arrows follow its folder,
// also for a sound loaded by name from another folder, and say so for a sound from no folder.
#include <cstring>
#include <string>
#include <vector>

#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "gui/coptionmenu.h"
#include "gui/crecordingcontext.h"
#include "sounds/sound_fixture.h"

namespace {

using namespace VSTGUI;

class SoundPlaceTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        saveStringToPrefs("BankFolderDir", bank.path);
        amber = bank.folder("Amber");
        birch = bank.folder("Birch");
        writeSound(amber + "1.mvp", sound("Alpha", 0.2f));
        writeSound(amber + "2.mvp", sound("Bravo", 0.3f));
        writeSound(amber + "3.mvp", sound("Charlie", 0.4f));
        writeSound(birch + "1.mvp", sound("Delta", 0.5f));
        writeSound(birch + "2.mvp", sound("Echo", 0.6f));
        build(); // the engine reads the bank folder when it is made
    }

    // Opens the editor and turns to its front side.
    void openFront() {
        ASSERT_TRUE(openEditor());
        click(10, 10); // the editor opens on its back side; a click returns to the front
        ASSERT_EQ(int(editor()->side), 0);
    }

    // The engine's defaults with the wet level changed, so each sound is told apart by its value.
    TSound sound(const std::string& name, float wet) {
        TSound s;
        s.name = name;
        std::memcpy(s.values, fx->defaultValues, sizeof s.values);
        s.values[2] = wet;
        return s;
    }

    // The text a control draws (its first drawn string).
    static std::string drawnText(CView* view) {
        CRecordingContext context;
        view->draw(&context);
        const CRecordedCall* text = context.find("drawString");
        return text ? text->text : std::string("<nothing drawn>");
    }
    std::string box() { return drawnText(editor()->presetMenu); }
    std::string folder() { return drawnText(editor()->folderMenu); }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        COptionMenu* m = editor()->presetSubMenus[0];
        for (int i = 0; i < m->getNbEntries(); ++i)
            names.push_back(m->getEntry(i)->getTitle());
        return names;
    }

    // A choice in the preset menu, through a click on it.
    void choose(const std::vector<std::string>& path) {
        chooser.pickPath(path);
        const CPoint p = centreOf(editor()->presetMenu);
        click(p.x, p.y);
        tick();
    }
    void clickOn(CView* view) {
        const CPoint p = centreOf(view);
        click(p.x, p.y);
        tick();
    }

    TScratchFolder bank;
    std::string amber, birch;
    ScriptedDialogs dialogs; // answers the screen-size notice
};

// The box names the sound playing after every command of the preset menu, never the command or a
// sub-menu's title; a program never named is "Default".
TEST_F(SoundPlaceTest, TheBoxNamesTheSoundAfterEveryPresetMenuCommand) {
    openFront();
    EXPECT_EQ(box(), "Default") << "a fresh editor";
    const std::vector<std::string> commands[] = {
        {"Revert to Original Preset"}, {"Revert to Edited Preset"}, {"Default Preset"},
        {"Set To 125% Screen"},        {"Set To 100% Screen"},      {"no such entry"}};
    for (const auto& command : commands) {
        choose(command);
        EXPECT_EQ(box(), "Default") << command[0];
    }

    // A sound chosen from the menu keeps its name across the compare commands, as the program does.
    for (int i = 0; i < 24 && folder() != "Amber"; ++i)
        clickOn(editor()->nextFolderButton); // the user's folders follow the factory's
    ASSERT_EQ(folder(), "Amber");
    choose({"Preset 1-32", "Bravo"});
    EXPECT_EQ(box(), "Bravo");
    EXPECT_EQ(fx->getParameter(2), 0.3f);
    fx->setParameter(2, 0.9f);
    for (const auto& command : commands) {
        choose(command);
        EXPECT_EQ(box(), "Bravo") << command[0];
        EXPECT_EQ(folder(), "Amber") << command[0];
    }
    EXPECT_EQ(fx->getParameter(2), fx->defaultValues[2]) << "the last compare command was Default Preset";
}

// Whatever loads a sound, the box names it and the folder menu, the lists and the arrows follow its
// folder; a sound from no folder of the bank says so.
TEST_F(SoundPlaceTest, TheFolderFollowsTheSoundWhateverLoadedIt) {
    openFront();
    EXPECT_EQ(folder(), "No Preset Folder") << "the default program comes from no folder";
    EXPECT_TRUE(listed().empty());

    // A sound of Birch loaded by name, as the host's --preset does (the unit loads its file).
    std::vector<TSoundFolder> folders = listSoundFolders(fx->factoryBank(), fx->userBank());
    int f = -1, s = -1;
    std::string error;
    ASSERT_TRUE(findSound(folders, "Delta", f, s, error)) << error;
    ASSERT_TRUE(fx->loadSoundFile(folders[size_t(f)].soundPath(s), error)) << error;
    tick();
    EXPECT_EQ(box(), "Delta");
    EXPECT_EQ(folder(), "Birch");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Delta", "Echo"}));
    clickOn(editor()->nextPresetButton);
    EXPECT_EQ(box(), "Echo") << "the arrows step the sound's own folder";
    EXPECT_EQ(fx->getParameter(2), 0.6f);

    // The editor's folder steps change the folder; a sound of another folder by name brings it back.
    clickOn(editor()->prevFolderButton);
    EXPECT_EQ(folder(), "Amber");
    EXPECT_EQ(box(), "Echo") << "browsing loads nothing";
    ASSERT_TRUE(fx->loadSoundFile(birch + "1.mvp", error)) << error;
    tick();
    EXPECT_EQ(folder(), "Birch");
    clickOn(editor()->prevPresetButton);
    EXPECT_EQ(box(), "Echo") << "back from the first wraps to the last of Birch";

    // A restored state: its name, and no folder.
    ProgramRecord restored = fx->getProgramRecord();
    std::snprintf(restored.name, sizeof restored.name, "%s", "Song Pad");
    fx->siblingHost = true; // a host the chunk travels with
    fx->setChunk(&restored, sizeof restored, false);
    tick();
    EXPECT_EQ(box(), "Song Pad");
    EXPECT_EQ(folder(), "No Preset Folder");
    EXPECT_TRUE(listed().empty());
    // From no folder a step enters the bank at its first folder's first sound.
    clickOn(editor()->nextPresetButton);
    EXPECT_EQ(folder(), folders.front().name);
    EXPECT_EQ(box(), folders.front().sounds.front().name);

    // A sound file outside the bank: its name, no folder.
    TScratchFolder elsewhere;
    writeSound(elsewhere.path + "loose.mvp", sound("", 0.7f));
    ASSERT_TRUE(fx->loadSoundFile(elsewhere.path + "loose.mvp", error)) << error;
    tick();
    EXPECT_EQ(box(), "loose") << "a sound without a name of its own is called after its file";
    EXPECT_EQ(folder(), "No Preset Folder");
    clickOn(editor()->prevFolderButton);
    EXPECT_EQ(folder(), "Birch") << "from no folder a step back lands on the last folder";
}

// A new session returns to the folder and sound of the last one while its folder is still in the
// bank; the program itself is the default until a sound is loaded.
TEST_F(SoundPlaceTest, ANewSessionReturnsToTheLastPlace) {
    openFront();
    std::string error;
    ASSERT_TRUE(fx->loadSoundFile(birch + "1.mvp", error)) << error;
    tick();
    clickOn(editor()->nextPresetButton); // the editor remembers what it loads
    ASSERT_EQ(box(), "Echo");

    build();
    EXPECT_EQ(fx->getSoundPlace().folderPath, birch);
    EXPECT_EQ(fx->getSoundPlace().fileName, "2.mvp");
    openFront();
    EXPECT_EQ(box(), "Default");
    EXPECT_EQ(folder(), "Birch");
    clickOn(editor()->prevPresetButton);
    EXPECT_EQ(box(), "Delta");

    // The remembered folder gone from the bank: no folder.
    closeEditor();
    saveStringToPrefs("PresetFolder", bank.path + "Gone/");
    build();
    EXPECT_TRUE(fx->getSoundPlace().folderPath.empty());
    openFront();
    EXPECT_EQ(folder(), "No Preset Folder");
}

} // namespace

namespace {
// The sum of a frame image's pixels in a rectangle (frame coordinates).
uint64_t pixelSum(COffscreenContext* image, const CRect& r) {
    uint64_t sum = 0;
    for (int32_t y = int32_t(r.top); y < int32_t(r.bottom); ++y)
        for (int32_t x = int32_t(r.left); x < int32_t(r.right); ++x) {
            const CColor c = image->getPixel(x, y);
            sum += uint64_t(c.red) + c.green + c.blue;
        }
    return sum;
}
CRect frameRectOf(const CView* view) {
    CRect r = view->getViewSize();
    CPoint origin(0, 0);
    if (view->getParentView()) view->getParentView()->localToFrame(origin);
    return r.offset(origin.x, origin.y);
}
} // namespace

// A restored state whose name is not UTF-8 (saved elsewhere, or damaged): the box shows it, and the
// editor goes on drawing what changes afterwards.
TEST_F(SoundPlaceTest, ANameThatIsNotUtf8IsShownAndTheEditorKeepsDrawing) {
    openFront();
    ProgramRecord restored = fx->getProgramRecord();
    std::snprintf(restored.name, sizeof restored.name, "%s", "Ch\xf6re");
    fx->siblingHost = true; // a host the chunk travels with
    fx->setChunk(&restored, sizeof restored, false);
    tick();
    EXPECT_EQ(box(), "Ch\xf6re");

    CControl* wet = nullptr;
    for (TKnob* k : editor()->frontKnobs)
        if (k && k->getTag() == 2) wet = k;
    ASSERT_NE(wet, nullptr);
    COffscreenContext* image = frame()->getBackBuffer();
    const CRect knob = frameRectOf(wet), name = frameRectOf(editor()->presetMenu);
    for (int round = 0; round < 3; ++round) {
        fx->setParameterAutomated(2, 0.0f);
        tick();
        const uint64_t low = pixelSum(image, knob);
        fx->setParameterAutomated(2, 1.0f);
        tick();
        EXPECT_NE(pixelSum(image, knob), low) << "the knob is drawn at its new value";
    }
    // The box shows the name: its readable letters and a mark for the byte it cannot read.
    const uint64_t shown = pixelSum(image, name);
    std::snprintf(restored.name, sizeof restored.name, "%s", "Ch");
    fx->setChunk(&restored, sizeof restored, false);
    tick();
    EXPECT_GT(shown, pixelSum(image, name));
}
