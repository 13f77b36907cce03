// Stored sounds in the editor: the preset sub-menus list the current folder, the preset buttons,
// the arrow keys and the wheel step through it, the folder menu and its buttons change the folder.
// Loading fills the program record and applies it (a program change like any other). The current
// folder and sound follow the engine's note of where its program came from, whatever chose it.
#include <iterator>
#include <string>

#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "engine/uPlugin.h"
#include "gui/coptionmenu.h"
#include "platform/uDialogs.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {

constexpr char SOUND_PROBLEM_TEXT[] = "Problem with Preset File";
constexpr int MESSAGE_OK_ONLY = 2;
// The folder menu's text when the sound playing comes from no folder of the bank.
constexpr char NO_FOLDER_TEXT[] = "No Preset Folder";

} // namespace

void uEditor::listSoundBank() {
    if (!plugin) return;
    soundBank.scan(plugin->factoryBank(), plugin->userBank());
    soundBankListed = true;
    // MIDI program changes pick from the folders as listed now.
    plugin->prepareStoredSounds();
    followedPlace = plugin->getSoundPlace();
    soundBank.selectPlace(followedPlace);
}

void uEditor::refreshSoundBank() {
    listSoundBank();
    fillPresetSubMenus();
    updateFolderMenu();
}

void uEditor::followSoundPlace() {
    if (!plugin) return;
    const TSoundPlace& place = plugin->getSoundPlace();
    if (soundBankListed && place.folderPath == followedPlace.folderPath &&
        place.fileName == followedPlace.fileName)
        return;
    const TSoundFolder* before = soundBank.getFolder();
    const std::string shownFolder = before ? before->path : std::string();
    followedPlace = place;
    // A folder the lists do not hold yet (made since they were read) has them read again.
    if (!soundBankListed || (!soundBank.selectPlace(place) && !place.folderPath.empty())) listSoundBank();
    const TSoundFolder* after = soundBank.getFolder();
    if ((after ? after->path : std::string()) != shownFolder) fillPresetSubMenus();
    updateFolderMenu();
}

void uEditor::showSteppedFolder() {
    const TSoundFolder* folder = soundBank.getFolder();
    if (plugin && folder) {
        plugin->setSoundFolder(folder->path);
        followedPlace = plugin->getSoundPlace();
        saveStringToPrefs(PRESET_FOLDER_PREF, folder->path);
        saveStringToPrefs(PRESET_FILE_PREF, "");
    }
    fillPresetSubMenus();
    updateFolderMenu();
}

std::string uEditor::getPresetFolderName() {
    if (!soundBankListed) listSoundBank();
    const TSoundFolder* folder = soundBank.getFolder();
    return folder ? folder->name : NO_FOLDER_TEXT;
}

void uEditor::fillPresetSubMenus() {
    const TSoundFolder* folder = soundBank.getFolder();
    const int count = folder ? int(folder->sounds.size()) : 0;
    for (int i = 0; i < int(std::size(presetSubMenus)); ++i) {
        COptionMenu* menu = presetSubMenus[i];
        if (!menu) continue;
        menu->removeAllEntry();
        // Entries are added as items, so a name such as "-" is shown, not read as a separator.
        for (int k = i * SOUNDS_PER_SUB_MENU; k < (i + 1) * SOUNDS_PER_SUB_MENU && k < count; ++k)
            menu->addEntry(new CMenuItem(folder->sounds[size_t(k)].name));
        if (i + 1 == int(std::size(presetSubMenus)) && folder && folder->notListed > 0)
            menu->addEntry(new CMenuItem("+ " + std::to_string(folder->notListed) + " more not listed (" +
                                             std::to_string(SOUNDS_PER_FOLDER) + " a folder)",
                                         CMenuItem::kDisabled));
    }
}

void uEditor::updateFolderMenu() {
    if (!folderMenu) return;
    folderMenu->removeAllEntry();
    folderMenu->addEntry(new CMenuItem(getPresetFolderName()));
    folderMenu->setValue(0.0f);
    folderMenu->setDirty();
}

bool uEditor::loadStoredSound(int index) {
    const TSoundFolder* folder = soundBank.getFolder();
    if (!plugin || !folder || index < 0 || index >= int(folder->sounds.size())) return false;
    // The position moves even to a refused file, so the next step goes past it.
    soundBank.setSound(index);
    std::string error;
    if (!plugin->loadSoundFile(folder->soundPath(index), error)) {
        messageBox(std::string(SOUND_PROBLEM_TEXT) + "\n" + error, MESSAGE_OK_ONLY);
        return false;
    }
    saveStringToPrefs(PRESET_FOLDER_PREF, folder->path);
    saveStringToPrefs(PRESET_FILE_PREF, folder->sounds[size_t(index)].fileName);
    followSoundPlace();
    return true;
}

void uEditor::selectPreset(int subMenu, int index) {
    if (!plugin || subMenu < 0 || subMenu >= int(std::size(presetSubMenus)) || index < 0 ||
        index >= SOUNDS_PER_SUB_MENU)
        return;
    if (!soundBankListed) refreshSoundBank();
    loadStoredSound(subMenu * SOUNDS_PER_SUB_MENU + index);
}

void uEditor::changePresetDelta(int delta) {
    if (!plugin || delta == 0) return;
    if (!soundBankListed) refreshSoundBank();
    // From a sound of no folder, a step enters the bank at its first (or, backwards, last) folder.
    if (!soundBank.getFolder()) {
        soundBank.stepFolder(delta);
        showSteppedFolder();
    }
    const int next = soundBank.soundAfter(delta);
    if (next >= 0) loadStoredSound(next);
}

void uEditor::changeFolderDelta(int delta) {
    if (!plugin || delta == 0) return;
    if (!soundBankListed) refreshSoundBank();
    soundBank.stepFolder(delta);
    showSteppedFolder();
}
