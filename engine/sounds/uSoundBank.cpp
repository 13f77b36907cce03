// Finding the bank folders and listing their preset folders and sound files in name order.
#include "engine/sounds/uSoundBank.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/sounds/uSoundFile.h"

namespace fs = std::filesystem;

namespace {

// Lists the preset folders of a factory and a user bank from disk, finds presets by name and keeps
// the current folder and sound. listSoundFolders builds the list, factory folders first, by
// reading the header of each sound file it lists; TSoundBank holds that list with two indices into
// it, where -1 means none. Folder paths end in a slash and serve as identity, compared as plain
// strings, so a selection can be found again after a rescan. Disk queries report through error
// codes, and a folder that cannot be read simply adds nothing.
constexpr size_t EXTENSION_LENGTH = sizeof(SOUND_FILE_EXTENSION) - 1;

// Folds only ASCII letters, so the bytes of UTF-8 names stay intact and the locale has no
// influence.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // The size test must come first, because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool startsIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Name order: letters compared without case, ties in byte order.
bool nameBefore(const std::string& a, const std::string& b) {
    const auto la = [](unsigned char x, unsigned char y) { return lower(char(x)) < lower(char(y)); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), la)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), la)) return false;
    // Makes "Pad" come before "pad". Two different names never tie, so the sorted list does not
    // depend on the order in which the disk returns them.
    return a < b;
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool isSoundFileName(const std::string& name) {
    const std::string ext = SOUND_FILE_EXTENSION;
    return !name.empty() && name[0] != '.' && name.size() > ext.size() &&
           equalsIgnoringCase(name.substr(name.size() - ext.size()), ext);
}

// Names of the entries of a folder that pass `keep`, in name order; nothing when it cannot be read.
template <class Keep> std::vector<std::string> folderEntries(const std::string& path, Keep keep) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    // An error while stepping ends the loop and keeps the names gathered so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && keep(*it, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), nameBefore);
    return names;
}

} // namespace

std::string TSoundFolder::soundPath(int index) const {
    if (index < 0 || index >= int(sounds.size())) return {};
    return path + sounds[size_t(index)].fileName;
}

std::string factoryBankFolder() {
    return withSlash(MERIVOX_FACTORY_BANK_DIR);
}

std::string userBankFolder(const std::string& stored) {
    // The stored folder wins only while it exists. Otherwise the path is built from the
    // environment, where relative values are ignored, and may name a folder that does not exist
    // yet; the result is empty when neither variable helps.
    if (isFolder(stored)) return withSlash(stored);
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        data = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return withSlash(data) + "Merivox/Bank Folder/";
}

TSoundFolder listSoundFolder(const std::string& path, bool factory) {
    TSoundFolder folder;
    folder.path = withSlash(path);
    folder.factory = factory;
    // The path ends in a slash, so its own filename is empty and the folder's name comes from the
    // parent path.
    folder.name = soundDisplayName(fs::path(folder.path).parent_path().filename().string());
    const std::vector<std::string> files =
        folderEntries(folder.path, [](const fs::directory_entry& e, auto& n) {
            std::error_code ec;
            return isSoundFileName(n) && e.is_regular_file(ec);
        });
    for (size_t i = 0; i < files.size(); ++i) {
        // Only accepted sounds count towards the limit, since refused files take no place. The
        // rest are counted unopened: with 10 files and the limit reached at i = 8, notListed is 2.
        if (int(folder.sounds.size()) == SOUNDS_PER_FOLDER) {
            folder.notListed = int(files.size() - i);
            break;
        }
        std::string name, error;
        if (!readSoundHeader(folder.path + files[i], name, error)) {
            ++folder.refused;
            continue;
        }
        // isSoundFileName made sure that the name is longer than the extension, so the cut leaves
        // at least one character.
        if (name.empty()) name = soundDisplayName(files[i].substr(0, files[i].size() - EXTENSION_LENGTH));
        folder.sounds.push_back({files[i], name});
    }
    return folder;
}

std::vector<TSoundFolder> listSoundFolders(const std::string& factoryBank, const std::string& userBank) {
    std::vector<TSoundFolder> folders;
    auto addBank = [&folders](const std::string& bank, bool factory) {
        if (!isFolder(bank)) return;
        const std::string base = withSlash(bank);
        for (const std::string& name : folderEntries(base, [](const fs::directory_entry&e, auto&) {
                 std::error_code ec;
                 return e.is_directory(ec);
             }))
            folders.push_back(listSoundFolder(base + name, factory));
    };
    addBank(factoryBank, true);
    std::error_code ec;
    // When both paths lead to the same directory, it is listed once, as the factory bank. If the
    // comparison fails, it yields false and addBank checks the user path itself.
    if (!isFolder(factoryBank) || !fs::equivalent(factoryBank, userBank, ec)) addBank(userBank, false);
    return folders;
}

std::string bankFolderOf(const std::string& soundPath, const std::string& factoryBank,
                         const std::string& userBank) {
    std::error_code ec;
    const fs::path file = fs::absolute(soundPath, ec);
    if (ec || !file.has_parent_path()) return {};
    const fs::path folder = file.parent_path();
    const std::string name = folder.filename().string();
    // Hidden folders are refused here just as folderEntries skips them.
    if (name.empty() || name[0] == '.' || !isFolder(folder.string())) return {};
    for (const std::string& bank : {factoryBank, userBank}) {
        if (!isFolder(bank)) continue;
        // Compares directories on disk, so a relative or linked path still matches, but returns
        // the bank's own spelling. That gives the same string as TSoundFolder::path, which
        // selectByPath needs.
        if (fs::equivalent(folder.parent_path(), bank, ec) && !ec) return withSlash(bank) + name + '/';
        ec.clear();
    }
    return {};
}

bool findSound(const std::vector<TSoundFolder>& folders, const std::string& query, int& folder, int& sound,
               std::string& error) {
    std::vector<std::pair<int, int>> exact, prefixed;
    for (size_t f = 0; f < folders.size(); ++f)
        for (size_t s = 0; s < folders[f].sounds.size(); ++s) {
            const std::string& name = folders[f].sounds[s].name;
            if (equalsIgnoringCase(name, query))
                exact.emplace_back(int(f), int(s));
            else if (!query.empty() && startsIgnoringCase(name, query))
                prefixed.emplace_back(int(f), int(s));
        }
    const auto& found = exact.empty() ? prefixed : exact;
    // An exact name wins over longer ones: "Pad" picks "Pad" even beside "Pad 2", and of several
    // exact matches the first in list order is taken. A prefix counts only when it fits a single
    // preset. On failure folder and sound stay untouched.
    if (found.size() == 1 || !exact.empty()) {
        folder = found.front().first;
        sound = found.front().second;
        return true;
    }
    auto names = [&folders](const std::vector<std::pair<int, int>>& list) {
        std::string text;
        for (const auto& [f, s] : list) {
            text += "\n  " + folders[size_t(f)].sounds[size_t(s)].name + " (" + folders[size_t(f)].name + ")";
        }
        return text;
    };
    if (!found.empty()) {
        error = "more than one preset begins with '" + query + "':" + names(found);
        return false;
    }
    std::vector<std::pair<int, int>> all;
    for (size_t f = 0; f < folders.size(); ++f)
        for (size_t s = 0; s < folders[f].sounds.size(); ++s)
            all.emplace_back(int(f), int(s));
    error = "no preset is called '" + query + "'" +
            (all.empty() ? std::string(" (no presets were found)") : "; the presets are:" + names(all));
    return false;
}

// --- The current folder and sound ----------------------------------------------------------------

void TSoundBank::scan(const std::string& factoryBank, const std::string& userBank) {
    const TSoundFolder* old = getFolder();
    // Copies the strings, because replacing the list below destroys the folder that old points to.
    // If that folder is gone the first one stays selected, and if only the file is gone no sound
    // is.
    const std::string oldPath = old ? old->path : std::string();
    const std::string oldFile =
        old && soundIndex >= 0 ? old->sounds[size_t(soundIndex)].fileName : std::string();
    folders = listSoundFolders(factoryBank, userBank);
    folderIndex = folders.empty() ? -1 : 0;
    soundIndex = -1;
    if (!oldPath.empty()) selectByPath(oldPath, oldFile);
}

const TSoundFolder* TSoundBank::getFolder() const {
    // The pointer refers into the list and holds only until the next scan.
    return folderIndex >= 0 && folderIndex < int(folders.size()) ? &folders[size_t(folderIndex)] : nullptr;
}

bool TSoundBank::selectFolder(int index) {
    if (index < 0 || index >= int(folders.size())) return false;
    folderIndex = index;
    soundIndex = -1;
    return true;
}

void TSoundBank::stepFolder(int delta) {
    const int n = int(folders.size());
    if (n == 0) return;
    // From no folder, a step forward lands on the first and a step back on the last.
    const int from = folderIndex >= 0 ? folderIndex : delta > 0 ? -1 : 0;
    // The second modulo handles negative steps: with 5 folders, going back from 0 gives -1, then
    // 4. A change of folder also drops the current sound.
    selectFolder(((from + delta) % n + n) % n);
}

int TSoundBank::soundAfter(int delta) const {
    // Only computes the neighbour, wrapping at both ends, and leaves the selection alone; setSound
    // applies it.
    const TSoundFolder* folder = getFolder();
    const int n = folder ? int(folder->sounds.size()) : 0;
    if (n == 0) return -1;
    if (soundIndex < 0) return delta > 0 ? 0 : n - 1;
    return ((soundIndex + delta) % n + n) % n;
}

void TSoundBank::setSound(int index) {
    const TSoundFolder* folder = getFolder();
    // Anything out of range becomes -1, so other methods may index the sounds after checking only
    // for a negative value.
    soundIndex = folder && index >= 0 && index < int(folder->sounds.size()) ? index : -1;
}

bool TSoundBank::selectByPath(const std::string& folderPath, const std::string& fileName) {
    for (size_t f = 0; f < folders.size(); ++f) {
        // Needs the exact spelling with the closing slash. A known folder counts as success even
        // when the file is missing, which leaves no sound selected; an unknown folder changes
        // nothing.
        if (folders[f].path != folderPath) continue;
        folderIndex = int(f);
        soundIndex = -1;
        for (size_t s = 0; s < folders[f].sounds.size(); ++s)
            if (folders[f].sounds[s].fileName == fileName) soundIndex = int(s);
        return true;
    }
    return false;
}

bool TSoundBank::selectPlace(const TSoundPlace& place) {
    // Unlike selectByPath, a failure here clears the selection instead of keeping the previous
    // one.
    if (!place.folderPath.empty() && selectByPath(place.folderPath, place.fileName)) return true;
    folderIndex = -1;
    soundIndex = -1;
    return false;
}

TSoundPlace TSoundBank::getPlace() const {
    const TSoundFolder* folder = getFolder();
    if (!folder) return {};
    // An empty file name stands for a folder without a chosen sound, and selectPlace turns it back
    // into that state.
    return {folder->path, soundIndex >= 0 ? folder->sounds[size_t(soundIndex)].fileName : std::string()};
}
