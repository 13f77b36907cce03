// Stored sounds in the editor: the preset sub-menus list the current folder, the preset buttons,
// the arrow keys and the wheel step through it, the folder menu and its buttons change the folder.
// Loading fills the program record and applies it (a program change like any other).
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

constexpr int PREF_TEXT_SIZE = 255;
constexpr char SOUND_PROBLEM_TEXT[] = "Problem with Preset File";
constexpr int MESSAGE_OK_ONLY = 2;
constexpr char NO_FOLDER_TEXT[] = "No Preset Folder";

} // namespace

void uEditor::listSoundBank() {
    if (!plugin) return;
    soundBank.scan(factoryBankFolder(), userBankFolder(plugin->bankFolder));
    if (!soundBankListed) {
        soundBankListed = true;
        std::string folder, file;
        loadStringFromPrefs(PRESET_FOLDER_PREF, folder, PREF_TEXT_SIZE);
        loadStringFromPrefs(PRESET_FILE_PREF, file, PREF_TEXT_SIZE);
        if (!folder.empty()) soundBank.selectByPath(folder, file);
    }
    // MIDI program changes pick from the folders as listed now.
    plugin->prepareStoredSounds();
}

void uEditor::refreshSoundBank() {
    listSoundBank();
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
    const int next = soundBank.soundAfter(delta);
    if (next >= 0) loadStoredSound(next);
}

void uEditor::changeFolderDelta(int delta) {
    if (!plugin || delta == 0) return;
    if (!soundBankListed) refreshSoundBank();
    soundBank.stepFolder(delta);
    if (const TSoundFolder* folder = soundBank.getFolder()) {
        saveStringToPrefs(PRESET_FOLDER_PREF, folder->path);
        saveStringToPrefs(PRESET_FILE_PREF, "");
        plugin->prepareStoredSounds(false);
    }
    fillPresetSubMenus();
    updateFolderMenu();
}

void uEditor::followMidiSoundChoice() {
    std::string folderPath, fileName;
    if (!plugin || !plugin->takeMidiSoundChoice(folderPath, fileName)) return;
    if (!soundBankListed) listSoundBank();
    if (!soundBank.selectByPath(folderPath, fileName)) return;
    saveStringToPrefs(PRESET_FOLDER_PREF, folderPath);
    saveStringToPrefs(PRESET_FILE_PREF, fileName);
    fillPresetSubMenus();
    updateFolderMenu();
}
