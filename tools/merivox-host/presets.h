// Stored sounds in the offline host: --preset, --list-presets and --save-preset.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/sounds/uSoundBank.h"
#include "engine/sounds/uSoundFile.h"

class THostUnit;

// One sound file of a preset folder, as the host finds it.
struct THostSound {
    std::string fileName;
    std::string name; // as the editor shows it (the file's name when the sound has none)
    bool damaged = false;
    std::string reason;  // why it cannot be played
    bool inMenu = false; // among the sounds the editor's preset menu lists for its folder
};

struct THostFolder {
    std::string name, path; // path ends with '/'
    bool factory = false;
    std::vector<THostSound> sounds; // every sound file, in name order
};

// The factory folders, then the user's (the bank folder of the preference "BankFolderDir", as the
// plug-in finds it), with every sound file of each, damaged ones with their reasons.
std::vector<THostFolder> hostSoundFolders();

// Each folder's name on a line of its own, its sounds below it, one a line, indented; damaged
// ones with their reasons, and a note where the editor's menu lists only some of the folder.
void printSoundFolders(const std::vector<THostFolder>& folders, std::FILE* out);

// The sound named by `which`: the path of a sound file when it holds a '/' or ends with the sound
// file extension, else a name from the folders (case and surrounding blanks ignored; a unique
// beginning is enough). `path` is the file read and `folder` the folder's name (empty for a path).
// False with the reason: `usage` tells whether the name matched nothing (a usage error) or the
// file could not be read.
bool findPresetSound(const std::string& which, TSound& sound, std::string& path, std::string& folder,
                     bool& usage, std::string& error);

// Makes the sound file at `path` the unit's program, as a choice in the editor's preset lists
// does: the unit applies it whole and notes the preset folder it comes from.
bool loadPresetIntoUnit(THostUnit& unit, const std::string& path, std::string& error);
// The unit's current program as a sound called `name` (the text of a sound file).
bool presetFromUnit(THostUnit& unit, const std::string& name, TSound& sound, std::string& error);

// The file --save-preset writes for FILE: FILE itself when it ends with the sound file extension
// (case ignored), else FILE with it added.
std::string presetFileName(const std::string& path);
