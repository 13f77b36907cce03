// Stored sounds in the offline host: --preset, --list-presets and --save-preset.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/sounds/uSoundBank.h"
#include "engine/sounds/uSoundFile.h"

class THostUnit;

// The factory folders, then the user's (the bank folder of the preference "BankFolderDir", as the
// plug-in finds it).
std::vector<TSoundFolder> hostSoundFolders();

// Each folder's name on a line of its own, its sounds below it, one a line, indented.
void printSoundFolders(const std::vector<TSoundFolder>& folders, std::FILE* out);

// The sound named by `which`: the path of a sound file when it holds a '/' or ends with the sound
// file extension, else a name (unique prefix accepted) from the folders. The sound is read, to be
// checked before the unit is touched, and `path` names its file. False with a message.
bool findPresetSound(const std::string& which, TSound& sound, std::string& path, std::string& error);

// Makes the sound file at `path` the unit's program, as a choice in the editor's preset lists
// does: the unit applies it whole and notes the preset folder it comes from.
bool loadPresetIntoUnit(THostUnit& unit, const std::string& path, std::string& error);
// Writes the unit's current program as a sound file, named after the file (without its extension).
bool savePresetFromUnit(THostUnit& unit, const std::string& path, std::string& error);
