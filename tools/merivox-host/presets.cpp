// Finding, listing, loading and saving stored sounds for the host.
#include "presets.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "cf/cfpreferences.h"
#include "cf/cfstring.h"
#include "names.h"
#include "unit.h"

namespace {

// The program as the unit's state carries it: a 28-byte name (27 characters and a zero), then the
// values as big-endian floats.
constexpr size_t STATE_NAME_BYTES = 28;
constexpr char PROGRAM_KEY[] = "mCompleteData";
constexpr char PREFERENCE_DOMAIN[] = "com.KVLD.Merivox";

// Empty when the preference is missing, is not a string, cannot be written in Mac Roman, or does
// not fit in 256 bytes with its closing zero. `text` is a view of `value`, so its characters are
// copied out before the release. CFRelease must not be given null, hence the test on `value`.
std::string storedBankFolder() {
    CFStringRef key = CFStringCreateWithCString(nullptr, "BankFolderDir", kCFStringEncodingUTF8);
    CFStringRef domain = CFStringCreateWithCString(nullptr, PREFERENCE_DOMAIN, kCFStringEncodingUTF8);
    CFPropertyListRef value = CFPreferencesCopyAppValue(key, domain);
    std::string folder;
    char buffer[256];
    if (const cf::String* text = cf::as<cf::String>(value))
        if (CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingMacRoman)) folder = buffer;
    if (value) CFRelease(value);
    CFRelease(domain);
    CFRelease(key);
    return folder;
}

// The caller owns the string and has to release it.
CFStringRef keyString(const char* key) {
    return CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
}

// The unit's state as a dictionary: `state` holds the reference to release; null (the unit's error
// in `error`, nothing left to release) when the unit gives no dictionary.
const cf::Dictionary* copyStateDictionary(THostUnit& unit, CFPropertyListRef& state, std::string& error) {
    state = unit.copyState();
    const cf::Dictionary* dict = cf::as<cf::Dictionary>(state);
    // A state of some other type still carries a reference, which is released here so that callers
    // can simply return on null.
    if (!dict) {
        if (state) CFRelease(state);
        state = nullptr;
        error = unit.error();
    }
    return dict;
}

// Changes ASCII letters only, whatever the locale; the bytes of accented or multi-byte characters
// pass through unchanged.
char lowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    // Without this check the subtraction below would wrap around for a text shorter than the
    // ending. A text equal to the ending counts as a match.
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (lowerChar(text[text.size() - end.size() + i]) != lowerChar(end[i])) return false;
    return true;
}

// The order the bank lists names in: letters compared without case, ties in byte order.
bool nameBefore(const std::string& a, const std::string& b) {
    // "Bass" and "bass" are equal both ways round under this comparison, so the byte order decides
    // and puts "Bass" first. The tie-break gives different names a definite order, so the listing
    // does not depend on the order the directory returns them in.
    const auto la = [](unsigned char x, unsigned char y) { return lowerChar(char(x)) < lowerChar(char(y)); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), la)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), la)) return false;
    return a < b;
}

// Reads and parses a whole sound file; false with the reason in plain words.
bool readSoundAt(const std::string& path, TSound& sound, std::string& reason) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        reason = "cannot read: " + ec.message();
        return false;
    }
    // Checked before reading, because the whole file is then held in memory.
    if (size > SOUND_FILE_MAX_BYTES) {
        reason = "too large for a sound file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is no failure; a file that would not open has failed without
    // reaching its end.
    if (!in && !in.eof()) {
        reason = "cannot read it";
        return false;
    }
    if (!parseSound(text, sound, reason)) {
        reason = "damaged: " + reason;
        return false;
    }
    return true;
}

} // namespace

// Takes the folders from the bank's own list but reads each directory itself, so sounds the menu
// leaves out appear too. Every matching file is parsed in full on each call.
std::vector<THostFolder> hostSoundFolders() {
    namespace fs = std::filesystem;
    std::vector<THostFolder> folders;
    for (const TSoundFolder& bankFolder :
         listSoundFolders(factoryBankFolder(), userBankFolder(storedBankFolder()))) {
        THostFolder folder{bankFolder.name, bankFolder.path, bankFolder.factory, {}};
        std::vector<std::string> files;
        std::error_code ec;
        fs::directory_iterator it(folder.path, fs::directory_options::skip_permission_denied, ec);
        // Errors go to `ec` instead of being thrown. A folder that cannot be opened stays in the
        // result without sounds, and one that fails midway keeps the files found so far.
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            // Hidden files are skipped, as are names that are nothing but the extension, which
            // would leave no name to show.
            const std::string name = it->path().filename().string();
            std::error_code regular;
            if (!name.empty() && name[0] != '.' && name.size() > std::strlen(SOUND_FILE_EXTENSION) &&
                endsWithIgnoringCase(name, SOUND_FILE_EXTENSION) && it->is_regular_file(regular))
                files.push_back(name);
        }
        std::sort(files.begin(), files.end(), nameBefore);
        for (const std::string& file : files) {
            THostSound sound;
            sound.fileName = file;
            TSound read;
            // A damaged file stays in the list with its reason, under its file name less the
            // extension, as does a sound whose stored name is empty. The path is joined without a
            // separator, so folder.path has to end in one.
            sound.damaged = !readSoundAt(folder.path + file, read, sound.reason);
            sound.name =
                !sound.damaged && !read.name.empty()
                    ? soundDisplayName(read.name)
                    : soundDisplayName(file.substr(0, file.size() - std::strlen(SOUND_FILE_EXTENSION)));
            for (const TSoundEntry& listed : bankFolder.sounds)
                sound.inMenu = sound.inMenu || listed.fileName == file;
            folder.sounds.push_back(sound);
        }
        folders.push_back(std::move(folder));
    }
    return folders;
}

void printSoundFolders(const std::vector<THostFolder>& folders, std::FILE* out) {
    for (const THostFolder& folder : folders) {
        std::fprintf(out, "%s\n", folder.name.c_str());
        int beyondMenu = 0;
        for (const THostSound& sound : folder.sounds) {
            if (sound.damaged)
                std::fprintf(out, "    %s (%s: %s)\n", sound.name.c_str(), sound.fileName.c_str(),
                             sound.reason.c_str());
            else
                std::fprintf(out, "    %s\n", sound.name.c_str());
            // Adds 1 for a readable sound outside the menu. Damaged files are left out of the
            // count, since the note below says --preset can play those it counts.
            beyondMenu += !sound.damaged && !sound.inMenu;
        }
        if (beyondMenu > 0)
            std::fprintf(
                out,
                "    (%d of these sounds are not in the editor's preset menu, which lists at most %d "
                "a folder; --preset plays them all)\n",
                beyondMenu, SOUNDS_PER_FOLDER);
    }
}

// `usage` tells the two kinds of failure apart: true when the name matches no preset or several,
// false when a file could not be read or parsed. `path` is set once a file has been chosen, even
// if reading it then fails.
bool findPresetSound(const std::string& which, TSound& sound, std::string& path, std::string& folderName,
                     bool& usage, std::string& error) {
    usage = false;
    folderName.clear();
    // A slash or the extension marks a path, which is read as given without searching the folders.
    // `folderName` stays empty, and the error is the bare reason, without the path that the search
    // below puts in front.
    if (which.find('/') != std::string::npos || endsWithIgnoringCase(which, SOUND_FILE_EXTENSION)) {
        path = which;
        return readSoundAt(which, sound, error);
    }
    const std::vector<THostFolder> folders = hostSoundFolders();
    const std::string wanted = matchKey(which);
    // These point into `folders`, which therefore must not change or go away while they are in
    // use.
    struct TFound {
        const THostFolder* folder;
        const THostSound* sound;
    };
    std::vector<TFound> exact, prefixed;
    std::vector<std::string> all;
    for (const THostFolder& f : folders)
        for (const THostSound& s : f.sounds) {
            const std::string key = matchKey(s.name);
            all.push_back(s.name);
            // Exact matches and beginnings are kept apart. The test for an empty key matters
            // because an empty text begins every name and would match them all.
            if (key == wanted)
                exact.push_back({&f, &s});
            else if (!wanted.empty() && key.rfind(wanted, 0) == 0)
                prefixed.push_back({&f, &s});
        }
    // Beginnings count only when no name matches exactly: with "Pad" and "Pad Two" stored, "Pad"
    // picks the first, and "Pad T" finds the second.
    const std::vector<TFound>& found = exact.empty() ? prefixed : exact;
    // Several exact matches are accepted, but several beginnings are refused as ambiguous.
    if (found.empty() || (exact.empty() && found.size() > 1)) {
        usage = true;
        if (found.empty()) {
            const std::vector<std::string> near = nearestNames(which, all, 5);
            error = "no preset is called '" + which + "'" +
                    (all.empty() ? std::string(" (no presets were found)")
                                 : (near.empty() ? std::string() : "; nearest: " + quotedList(near)) +
                                       " (--list-presets lists them all)");
        } else {
            std::vector<std::string> names;
            for (const TFound& f : found)
                names.push_back(f.sound->name + " (" + f.folder->name + ")");
            // Shortens the quoted names only; `found` keeps the full count, so 11 matches give
            // eight names "and 3 more".
            if (names.size() > 8) names.resize(8);
            error = "more than one preset begins with '" + which + "': " + quotedList(names) +
                    (found.size() > 8 ? " and " + std::to_string(found.size() - 8) + " more" : "");
        }
        return false;
    }
    // An exact name that several folders hold plays the first, as the editor's search would.
    const TFound& f = found.front();
    path = f.folder->path + f.sound->fileName;
    folderName = f.folder->name;
    if (f.sound->damaged) {
        error = "'" + path + "': " + f.sound->reason;
        return false;
    }
    // The listing kept names and not values, so the file is read again. This can still fail if the
    // file has changed since.
    if (readSoundAt(path, sound, error)) return true;
    error = "'" + path + "': " + error;
    return false;
}

// The extension is recognised in either case, so a path that already has it in capitals does not
// get a second one.
std::string presetFileName(const std::string& path) {
    return endsWithIgnoringCase(path, SOUND_FILE_EXTENSION) ? path : path + SOUND_FILE_EXTENSION;
}

bool loadPresetIntoUnit(THostUnit& unit, const std::string& path, std::string& error) {
    if (unit.loadSound(path)) return true;
    error = unit.error();
    return false;
}

bool presetFromUnit(THostUnit& unit, const std::string& name, TSound& sound, std::string& error) {
    CFPropertyListRef state = nullptr;
    const cf::Dictionary* dict = copyStateDictionary(unit, state, error);
    if (!dict) return false;
    CFStringRef programKey = keyString(PROGRAM_KEY);
    // The dictionary lends this reference, so it is not released separately; it lasts as long as
    // `state`.
    const cf::Data* data = cf::as<cf::Data>(static_cast<CFTypeRef>(CFDictionaryGetValue(dict, programKey)));
    CFRelease(programKey);
    const size_t expected = STATE_NAME_BYTES + 4 * size_t(NUM_PARAMETERS);
    // The length must match exactly, since the loop below reads all NUM_PARAMETERS values without
    // further checks. With 10 parameters it would be 28 + 4 * 10 = 68 bytes.
    if (!data || size_t(CFDataGetLength(data)) != expected) {
        CFRelease(state);
        error = "the unit's state holds no program to save";
        return false;
    }
    const UInt8* p = CFDataGetBytePtr(data);
    // The sound takes the name passed in; the one in the first 28 bytes of the state is skipped.
    sound.name = soundDisplayName(name);
    for (int i = 0; i < NUM_PARAMETERS; ++i) {
        const UInt8* b = p + STATE_NAME_BYTES + 4 * size_t(i);
        // Building the number by shifts gives the same result on a machine of either byte order:
        // the bytes 3F 00 00 00 become 0x3F000000, which is 0.5 as a float.
        const UInt32 u = (UInt32(b[0]) << 24) | (UInt32(b[1]) << 16) | (UInt32(b[2]) << 8) | UInt32(b[3]);
        float v = 0.0f;
        std::memcpy(&v, &u, sizeof u);
        // Keeps values within 0 to 1: 1.2 becomes 1 and -0.1 becomes 0. NaN fails every comparison
        // and so also becomes 0.
        sound.values[i] = v >= 0.0f && v <= 1.0f ? v : (v > 1.0f ? 1.0f : 0.0f);
    }
    // Released only now because `p` points into data that `state` keeps alive.
    CFRelease(state);
    return true;
}
