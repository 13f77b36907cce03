// MIDI program and bank changes: a program change picks a sound of the current preset folder, a bank
// select picks the folder for the program changes that follow. The sounds are read ahead on the main thread
// (prepareStoredSounds); the render thread only picks a prepared record and applies it as setProgram does.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/uPlugin.h"
#include "platform/uPrefs.h"

namespace {

// Built once, so that the render thread's reads do not construct them.
const std::string MIDI_PRESET_KEY = "MidiPreset";
const std::string MIDI_BANK_KEY = "MidiBank";
constexpr int CC_BANK_SELECT = 0;
constexpr int CC_BANK_SELECT_FINE = 32;

uint64_t packChoice(uint32_t listing, int folder, int sound) {
    return uint64_t(listing) << 32 | uint64_t(uint16_t(folder)) << 16 | uint64_t(uint16_t(sound));
}

// The path of a set's current folder, or null.
const std::string* currentPath(const TSoundSet* set) {
    const TPreparedFolder* folder = set ? set->folder(set->currentFolder) : nullptr;
    return folder ? &folder->path : nullptr;
}

} // namespace

void APlugin::prepareStoredSounds() {
    const TSoundSet* newest = storedSounds.newest();
    auto set = std::make_unique<TSoundSet>();
    set->listing = newest ? newest->listing + 1 : 1;
    set->folders = prepareFolders(listSoundFolders(factoryBank(), userBank()));
    set->currentFolder = std::max(set->findFolder(soundPlace.folderPath), set->folders.empty() ? -1 : 0);
    storedSounds.publish(std::move(set));
}

// The same folders with the place's folder current; nothing before the first preparation.
void APlugin::publishCurrentFolder() {
    const TSoundSet* newest = storedSounds.newest();
    if (!newest) return;
    const int current = std::max(newest->findFolder(soundPlace.folderPath), newest->folders.empty() ? -1 : 0);
    if (current == newest->currentFolder) return;
    auto set = std::make_unique<TSoundSet>();
    set->listing = newest->listing;
    set->folders = newest->folders;
    set->currentFolder = current;
    storedSounds.publish(std::move(set));
}

// Slice start: a newer set is taken. When its current folder differs from the last set's (the user chose
// another folder) the program changes follow it; else they stay in the folder a bank select chose.
void APlugin::followStoredSounds() {
    const TSoundSet* before = nullptr;
    const TSoundSet* next = storedSounds.takeNewer(before);
    if (!next) return;
    const std::string* was = currentPath(before);
    const std::string* now = currentPath(next);
    const bool sameCurrent = before && (was && now ? *was == *now : was == now);
    if (!sameCurrent) {
        midiFolder = next->currentFolder;
    } else if (const TPreparedFolder* chosen = before->folder(midiFolder)) {
        const int found = next->findFolder(chosen->path);
        midiFolder = found >= 0 ? found : next->currentFolder;
    }
    storedSounds.giveBack();
}

// Status 0xC0 with "MidiPreset" on: sound `program` of the folder, as a choice in the preset menu would
// load it; a number beyond the folder's sounds, or a sound that did not read, changes nothing.
void APlugin::midiProgramChange(int program) {
    if (!getRegisterIsOn(MIDI_PRESET_KEY, true)) return;
    const TSoundSet* set = storedSounds.current();
    const TPreparedFolder* folder = set ? set->folder(midiFolder) : nullptr;
    if (!folder || program < 0 || program >= int(folder->sounds.size())) return;
    const TPreparedSound& sound = folder->sounds[size_t(program)];
    if (!sound.valid) return;
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        storeRecordValue(programRecord, tag, sound.record.values[tag]);
    storeRecordName(programRecord, sound.record.name, sizeof(sound.record.name) - 1);
    // The program's place for the main thread, noted before the editor learns of the change.
    midiSoundChoice = packChoice(set->listing, midiFolder, program);
    midiSoundChosen = 1;
    setProgram(0);
    // The wrapper's store follows at the end of the slice; the host and the editor on the main thread.
    midiProgramApplied = 1;
    hostDisplayPending = 1;
}

// Controllers 0 and 32 with "MidiBank" on: the coarse and fine part of the folder number (coarse x 128 +
// fine) for the program changes that follow; a folder that does not exist makes them change nothing.
void APlugin::midiBankSelect(int controller, int value) {
    if (controller != CC_BANK_SELECT && controller != CC_BANK_SELECT_FINE) return;
    if (!getRegisterIsOn(MIDI_BANK_KEY, true)) return;
    (controller == CC_BANK_SELECT ? bankSelectCoarse : bankSelectFine) = value;
    midiFolder = bankSelectCoarse * 128 + bankSelectFine;
}

// The sound the last MIDI program change chose becomes the program's place and is remembered for the next
// session, as a choice in the preset menu is.
void APlugin::takeMidiSoundChoice() {
    if (!midiSoundChosen.exchange(0)) return;
    const uint64_t choice = midiSoundChoice;
    const TSoundSet* set = storedSounds.newest();
    if (!set || set->listing != uint32_t(choice >> 32)) return;
    const TPreparedFolder* folder = set->folder(int(uint16_t(choice >> 16)));
    const size_t sound = uint16_t(choice);
    if (!folder || sound >= folder->sounds.size()) return;
    soundPlace = {folder->path, folder->sounds[sound].fileName};
    saveStringToPrefs(PRESET_FOLDER_PREF, soundPlace.folderPath);
    saveStringToPrefs(PRESET_FILE_PREF, soundPlace.fileName);
    publishCurrentFolder();
}
