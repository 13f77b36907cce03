// Preset folders: what is listed, in which order, how far, and stepping through them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sounds/uSoundBank.h"
#include "sound_fixture.h"

namespace {

// Lays out small banks of sound files in scratch folders and checks how they are listed, walked
// and searched. The fixture writes the files first, then the tests call the list functions
// directly or let a TSoundBank scan the folders and move its selection. Expected results are
// mostly compared by shown name, which this helper takes from a folder in listed order, so one
// comparison covers both content and order.
std::vector<std::string> namesOf(const TSoundFolder& folder) {
    std::vector<std::string> names;
    for (const TSoundEntry& s : folder.sounds)
        names.push_back(s.name);
    return names;
}

// A hidden file, a foreign extension and a directory with a sound's extension are passed over
// without being counted. The two .mvp files that cannot be parsed are left out too, but they do
// count as refused.
TEST(SoundBank, AFolderListsItsSoundFilesInNameOrderAndLeavesTheRestOut) {
    TScratchFolder bank;
    const std::string dir = bank.folder("Mine");
    writeSound(dir + "b choir.mvp", sampleSound("Choir", 1));
    writeSound(dir + "A robot.MVP", sampleSound("Robot", 2));
    writeSound(dir + "c.mvp", sampleSound("", 3)); // no name: the file's name is shown
    writeSound(dir + ".hidden.mvp", sampleSound("Hidden", 4));
    writeSound(dir + "notes.txt", sampleSound("Text", 5));
    writeText(dir + "broken.mvp", "Merivox Sound V9\nBroken\n");
    writeText(dir + "cut.mvp", std::string(SOUND_FILE_VERSION) + "\nCut short\n0.5\n");
    std::filesystem::create_directory(dir + "folder.mvp");

    const TSoundFolder folder = listSoundFolder(dir, false);
    EXPECT_EQ(folder.name, "Mine");
    // The order follows the file names, not the shown ones: "A robot.MVP", "b choir.mvp", "c.mvp"
    // give Robot, Choir, c. The first also shows that the extension matches in capitals.
    EXPECT_EQ(namesOf(folder), (std::vector<std::string>{"Robot", "Choir", "c"}));
    EXPECT_EQ(folder.refused, 2) << "a foreign and a truncated file";
    // The path is built from the name on disk, so the entry shown as "Choir" still leads to "b
    // choir.mvp". Valid indices here are 0 to 2.
    EXPECT_EQ(folder.soundPath(1), dir + "b choir.mvp");
    EXPECT_EQ(folder.soundPath(3), "") << "no path past the list";
}

TEST(SoundBank, AtMost256SoundsAFolderAndTheRestCounted) {
    TScratchFolder bank;
    const std::string dir = bank.folder("Big");
    // One text serves for all the files. Its empty name makes each entry show its file's name, so
    // the checks below can tell the files apart.
    const std::string text = formatSound(sampleSound("", 7));
    for (int i = 0; i < SOUNDS_PER_FOLDER + 3; ++i) {
        char name[16];
        // Zero padding makes text order equal number order; without it "10" would sort before "2".
        // The names run from 000 to 258.
        std::snprintf(name, sizeof name, "%03d.mvp", i);
        writeText(dir + name, text);
    }
    const TSoundFolder folder = listSoundFolder(dir, false);
    // Stops the test on a wrong count, since front() and back() need a list that is not empty.
    ASSERT_EQ(int(folder.sounds.size()), SOUNDS_PER_FOLDER);
    EXPECT_EQ(folder.sounds.front().name, "000");
    EXPECT_EQ(folder.sounds.back().name, "255") << "the first 256 by name";
    EXPECT_EQ(folder.notListed, 3);
}

TEST(SoundBank, FactoryFoldersComeFirstAndAStoredFolderThatIsGoneFallsBackToTheDataFolder) {
    TScratchFolder factory, user;
    // Named to sort last, so it can only come first because it is a factory folder.
    writeSound(factory.folder("Z Factory") + "a.mvp", sampleSound("F", 1));
    writeSound(user.folder("b user") + "a.mvp", sampleSound("U1", 2));
    writeSound(user.folder("A user") + "a.mvp", sampleSound("U2", 3));
    // Hidden folders are left out, which is why three folders are expected and not four.
    user.folder(".hidden");
    const std::vector<TSoundFolder> folders = listSoundFolders(factory.path, user.path);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].name, "Z Factory");
    EXPECT_TRUE(folders[0].factory);
    EXPECT_EQ(folders[1].name, "A user");
    EXPECT_EQ(folders[2].name, "b user");
    EXPECT_FALSE(folders[2].factory);
    EXPECT_EQ(listSoundFolders(factory.path, factory.path).size(), 1u) << "one bank is not listed twice";

    EXPECT_EQ(userBankFolder(user.path.substr(0, user.path.size() - 1)), user.path) << "a slash is added";
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string old = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(userBankFolder("/Applications/Veltrum/Merivox/Bank Folder/"),
              "/data/home/Merivox/Bank Folder/");
    // The environment belongs to the whole process, so later tests would see the changed value. A
    // variable that was unset is removed again, not left empty.
    if (saved)
        ::setenv("XDG_DATA_HOME", old.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(SoundBank, StepsWrapAtBothEndsOfTheFolderAndOfTheFolderList) {
    TScratchFolder user;
    for (const char* f : {"One", "Two"})
        for (const char* s : {"a.mvp", "b.mvp", "c.mvp"})
            writeSound(user.folder(f) + s, sampleSound(s, 1));
    user.folder("Three"); // empty
    TSoundBank bank;
    // With an empty factory path only the user bank supplies folders.
    bank.scan("", user.path);
    ASSERT_EQ(bank.getFolders().size(), 3u);
    ASSERT_TRUE(bank.selectFolder(0));
    EXPECT_EQ(bank.soundAfter(+1), 0) << "from no sound, forward starts at the first";
    EXPECT_EQ(bank.soundAfter(-1), 2) << "and backward at the last";
    bank.setSound(2);
    EXPECT_EQ(bank.soundAfter(+1), 0);
    bank.setSound(0);
    EXPECT_EQ(bank.soundAfter(-1), 2);

    // The selection is on folder 0, so one step back wraps to index 2.
    bank.stepFolder(-1);
    EXPECT_EQ(bank.getFolder()->name, "Two") << "name order: One, Three, Two; back from the first wraps";
    EXPECT_EQ(bank.getSoundIndex(), -1) << "a new folder has no sound chosen yet";
    // Steps may be larger than one: from index 2, two forward is 4, which wraps over three folders
    // to 1.
    bank.stepFolder(+2);
    EXPECT_EQ(bank.getFolder()->name, "Three");
    EXPECT_EQ(bank.soundAfter(+1), -1) << "an empty folder has nothing to step to";

    // A new listing keeps the folder and sound; a remembered path finds them again.
    ASSERT_TRUE(bank.selectByPath(user.path + "Two/", "b.mvp"));
    // The second scan rebuilds the list, yet folder "Two" and index 1 must survive it.
    bank.scan("", user.path);
    EXPECT_EQ(bank.getFolder()->name, "Two");
    EXPECT_EQ(bank.getSoundIndex(), 1);
    // Unlike selectPlace, a failed selectByPath keeps the selection that was there.
    EXPECT_FALSE(bank.selectByPath(user.path + "Gone/", "b.mvp"));
    EXPECT_EQ(bank.getFolder()->name, "Two") << "a folder that is gone changes nothing";
}

// A place selects its folder and sound; a place of no listed folder selects none, and from none
// the folder steps land on the first or the last folder.
TEST(SoundBank, APlaceSelectsItsFolderOrNoneAndStepsFromNoneEnterAtEitherEnd) {
    TScratchFolder user;
    for (const char* f : {"One", "Two"})
        for (const char* s : {"a.mvp", "b.mvp"})
            writeSound(user.folder(f) + s, sampleSound(s, 1));
    TSoundBank bank;
    bank.scan("", user.path);
    ASSERT_TRUE(bank.selectPlace({user.path + "Two/", "b.mvp"}));
    EXPECT_EQ(bank.getFolder()->name, "Two");
    EXPECT_EQ(bank.getSoundIndex(), 1);
    EXPECT_EQ(bank.getPlace().fileName, "b.mvp");
    // The first pass starts with "Two" selected and shows that an empty place clears it; the
    // second shows that a missing folder also ends with none.
    for (const TSoundPlace& none : {TSoundPlace{}, TSoundPlace{user.path + "Gone/", "a.mvp"}}) {
        EXPECT_FALSE(bank.selectPlace(none));
        EXPECT_EQ(bank.getFolder(), nullptr);
        EXPECT_EQ(bank.getPlace().folderPath, "");
        EXPECT_EQ(bank.soundAfter(+1), -1);
    }
    bank.stepFolder(+1);
    EXPECT_EQ(bank.getFolder()->name, "One") << "forward from no folder: the first";
    // The step before has selected "One", so the selection must be cleared again to test the
    // backward entry.
    bank.selectPlace({});
    bank.stepFolder(-1);
    EXPECT_EQ(bank.getFolder()->name, "Two") << "back from no folder: the last";
}

// The bank folder a sound file lies in, written as the lists write it, whichever way the file's
// path is spelled; a file outside the two banks' folders lies in none.
TEST(SoundBank, TheBankFolderOfASoundFile) {
    TScratchFolder factory, user, elsewhere;
    const std::string voices = factory.folder("Voices"), mine = user.folder("Mine");
    const std::string hidden = user.folder(".hidden");
    for (const std::string& file :
         {voices + "a.mvp", mine + "b.mvp", user.path + "c.mvp", hidden + "d.mvp", elsewhere.path + "e.mvp"})
        writeSound(file, sampleSound("x", 1));
    // Spelled from the current directory, so it only leads to the file while that directory stays
    // the same.
    const std::string relative =
        std::filesystem::relative(mine + "b.mvp", std::filesystem::current_path()).string();
    const struct {
        std::string path, folder;
    } cases[] = {
        {voices + "a.mvp", voices},
        {mine + "b.mvp", mine},
        {user.path + "Mine//b.mvp", mine},
        {relative, mine},
        {user.path + "c.mvp", ""}, // in the bank folder itself, no preset folder
        {hidden + "d.mvp", ""},    // a folder the lists leave out
        {elsewhere.path + "e.mvp", ""},
        {user.path + "Gone/f.mvp", ""},
    };
    // The last case is never written to disk: a file in a folder that does not exist lies in no
    // bank folder.
    for (const auto& c : cases)
        EXPECT_EQ(bankFolderOf(c.path, factory.path, user.path), c.folder) << c.path;
    // Ties the expected strings to the lists themselves, so a returned folder can be compared
    // directly with a listed folder's path.
    const std::vector<TSoundFolder> listed = listSoundFolders(factory.path, user.path);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, voices);
    EXPECT_EQ(listed[1].path, mine) << "the same spelling as the lists";
    EXPECT_EQ(bankFolderOf(mine + "b.mvp", "", ""), "") << "no bank";
}

TEST(SoundBank, FindsASoundByNameOrUniqueBeginningAndListsTheCandidatesOtherwise) {
    TScratchFolder user;
    const std::string dir = user.folder("Voices");
    writeSound(dir + "1.mvp", sampleSound("Robot Voice", 1));
    writeSound(dir + "2.mvp", sampleSound("Robot Choir", 2));
    writeSound(dir + "3.mvp", sampleSound("Whisper", 3));
    // The exact name comes last in file order, so a search that stopped at the first matching
    // beginning would return "Robot Voice".
    writeSound(dir + "4.mvp", sampleSound("Robot", 4));
    const std::vector<TSoundFolder> folders = listSoundFolders("", user.path);
    int f = -1, s = -1;
    std::string error;
    // Only one name begins this way, and the match ignores case.
    ASSERT_TRUE(findSound(folders, "whi", f, s, error)) << error;
    EXPECT_EQ(folders[size_t(f)].sounds[size_t(s)].name, "Whisper");
    ASSERT_TRUE(findSound(folders, "robot", f, s, error)) << "an exact name wins over longer ones: " << error;
    EXPECT_EQ(folders[size_t(f)].sounds[size_t(s)].name, "Robot");
    // The trailing space counts: it rules out the exact name "Robot" and leaves two beginnings, so
    // the search fails and names both candidates.
    EXPECT_FALSE(findSound(folders, "Robot ", f, s, error));
    EXPECT_NE(error.find("Robot Voice"), std::string::npos) << error;
    EXPECT_NE(error.find("Robot Choir"), std::string::npos) << error;
    EXPECT_FALSE(findSound(folders, "Bells", f, s, error));
    EXPECT_NE(error.find("no preset is called 'Bells'"), std::string::npos) << error;
    EXPECT_NE(error.find("Whisper (Voices)"), std::string::npos) << "the known names are listed: " << error;
}

} // namespace
