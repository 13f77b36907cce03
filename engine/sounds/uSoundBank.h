// Where stored sounds live and how they are listed.
//
// A bank folder holds preset folders; a preset folder holds sound files. The factory bank comes
// with the plug-in and its folders are listed first; the user's bank folder (preference
// "BankFolderDir", or the data folder below when that folder does not exist) follows. Folders and
// sounds are listed in name order, at most SOUNDS_PER_FOLDER sounds a folder. Every path here is
// a folder found on disk joined with a name read from that folder: no name from a file, a menu or
// the command line is ever joined into a path.
#pragma once

#include <string>
#include <vector>

inline constexpr int SOUNDS_PER_FOLDER = 256;
// Preference keys of the folder and sound file chosen last, for the next session.
inline constexpr char PRESET_FOLDER_PREF[] = "PresetFolder";
inline constexpr char PRESET_FILE_PREF[] = "PresetFile";
inline constexpr int SOUNDS_PER_SUB_MENU = 32;

struct TSoundEntry {
    std::string fileName; // as found in its folder
    std::string name;     // as shown: the sound's own name, else the file's name without extension
};

struct TSoundFolder {
    std::string name; // as shown
    std::string path; // ends with '/'
    bool factory = false;
    std::vector<TSoundEntry> sounds;
    int notListed = 0; // sound files past the first SOUNDS_PER_FOLDER
    int refused = 0;   // files left out because they are plainly not sound files

    std::string soundPath(int index) const;
};

// The factory bank folder built and installed with the plug-in (ends with '/').
std::string factoryBankFolder();
// The user's bank folder: `stored` (the preference) when it names an existing folder, else
// $XDG_DATA_HOME/Merivox/Bank Folder/ (~/.local/share/... without it). Ends with '/'.
std::string userBankFolder(const std::string& stored);

// One preset folder: its sound files in name order (hidden files and other extensions left out).
TSoundFolder listSoundFolder(const std::string& path, bool factory);
// The preset folders of the factory bank, then those of the user's bank, each in name order.
std::vector<TSoundFolder> listSoundFolders(const std::string& factoryBank, const std::string& userBank);

// The preset folder a sound file lies in, written as the bank lists it (ending with '/'), when
// that is a folder of the factory bank or of the user's bank; empty when the file lies elsewhere.
std::string bankFolderOf(const std::string& soundPath, const std::string& factoryBank,
                         const std::string& userBank);

// Where the program came from: the preset folder shown and stepped, and the sound file of it that
// is playing. An empty folder is no folder (a sound from a path outside the bank, a restored
// state); an empty file is a folder with none of its sounds chosen yet.
struct TSoundPlace {
    std::string folderPath; // as the bank lists it, ending with '/'
    std::string fileName;   // as found in that folder
};

// Finds a sound by name in the folders: an exact name (case ignored), else the one sound whose name
// begins with `query`. False with a message listing the candidates (or all names when none fits).
bool findSound(const std::vector<TSoundFolder>& folders, const std::string& query, int& folder, int& sound,
               std::string& error);

// The listed folders and the current folder and sound within them (main thread only).
class TSoundBank {
  public:
    // Lists the folders again; the current folder and sound stay where they still are.
    void scan(const std::string& factoryBank, const std::string& userBank);
    const std::vector<TSoundFolder>& getFolders() const { return folders; }
    int getFolderIndex() const { return folderIndex; }
    int getSoundIndex() const { return soundIndex; }
    // The current folder, or null when there is none.
    const TSoundFolder* getFolder() const;
    // Selects a folder (no sound chosen in it yet); false for an index out of range.
    bool selectFolder(int index);
    // Moves to the folder `delta` away, wrapping at both ends; from no folder, to the first
    // (delta > 0) or the last.
    void stepFolder(int delta);
    // The sound `delta` away from the current one in the current folder, wrapping at both ends;
    // from no sound, the first (delta > 0) or the last. -1 when the folder is empty.
    int soundAfter(int delta) const;
    // Marks a sound of the current folder as current (-1: none).
    void setSound(int index);
    // Finds a folder by its path and a sound in it by its file name, as remembered; false (and
    // nothing changes) when the folder is gone. A missing sound leaves none chosen.
    bool selectByPath(const std::string& folderPath, const std::string& fileName);
    // Makes a place current: its folder and sound when the folder is listed, else no folder at all.
    bool selectPlace(const TSoundPlace& place);
    // The current folder and sound as a place (empty parts where there is none).
    TSoundPlace getPlace() const;

  private:
    std::vector<TSoundFolder> folders;
    int folderIndex = -1;
    int soundIndex = -1;
};
