// Stored sounds in the engine: applying and loading a sound, the current sound folder and place.
#include <cstring>
#include <filesystem>

#include "engine/sounds/uSoundBank.h"
#include "engine/sounds/uSoundFile.h"
#include "engine/uPlugin.h"
#include "platform/uPrefs.h"

// A name of SOUND_NAME_LENGTH characters still leaves a zero at the end.
static_assert(SOUND_NAME_LENGTH < sizeof(ProgramRecord::name));

namespace {

// What a program that was never named is called (the host's factory preset carries the same name).
constexpr char UNNAMED_PROGRAM_NAME[] = "Default";
constexpr int PREF_TEXT_SIZE = 255;

} // namespace

void APlugin::applySound(const TSound& sound) {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        storeRecordValue(programRecord, tag, sound.values[tag]);
    const std::string name = soundDisplayName(sound.name);
    storeRecordName(programRecord, name.data(), name.size());
    setProgram(0);
    // The host reads the new program's values and name again.
    updateDisplay();
}

bool APlugin::loadSoundFile(const std::string& path, std::string& error) {
    TSound sound;
    if (!readSoundFile(path, sound, error)) return false;
    const std::filesystem::path file(path);
    if (soundDisplayName(sound.name).empty()) sound.name = file.stem().string();
    const std::string folder = bankFolderOf(path, factoryBank(), userBank());
    soundPlace = {folder, folder.empty() ? std::string() : file.filename().string()};
    publishCurrentFolder();
    applySound(sound);
    return true;
}

void APlugin::setSoundFolder(const std::string& folderPath) {
    soundPlace = {folderPath, std::string()};
    publishCurrentFolder();
}

void APlugin::clearSoundPlace() {
    soundPlace = {};
    publishCurrentFolder();
}

const TSoundPlace& APlugin::getSoundPlace() {
    takeMidiSoundChoice();
    return soundPlace;
}

void APlugin::rememberSoundPlace() {
    std::string folder, file;
    loadStringFromPrefs(PRESET_FOLDER_PREF, folder, PREF_TEXT_SIZE);
    loadStringFromPrefs(PRESET_FILE_PREF, file, PREF_TEXT_SIZE);
    // Only a folder that is still one of the bank's is remembered.
    const std::string listed =
        folder.empty() ? std::string() : bankFolderOf(folder, factoryBank(), userBank());
    soundPlace = {listed, listed.empty() ? std::string() : file};
    publishCurrentFolder();
}

std::string APlugin::factoryBank() const {
    return factoryBankFolder();
}

std::string APlugin::userBank() const {
    return userBankFolder(bankFolder);
}

std::string APlugin::getShownProgramName() {
    char name[sizeof(ProgramRecord::name)] = {};
    getProgramName(name);
    return std::strspn(name, " ") == std::strlen(name) ? std::string(UNNAMED_PROGRAM_NAME)
                                                       : std::string(name);
}
