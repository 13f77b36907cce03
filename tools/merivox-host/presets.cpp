#include "presets.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "cf/cfpreferences.h"
#include "cf/cfstring.h"
#include "unit.h"

namespace {

// The program as the unit's state carries it: a 28-byte name (27 characters and a zero), then the
// values as big-endian floats.
constexpr size_t STATE_NAME_BYTES = 28;
constexpr char PROGRAM_KEY[] = "mCompleteData";
constexpr char PREFERENCE_DOMAIN[] = "com.KVLD.Merivox";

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

CFStringRef keyString(const char* key) {
    return CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The unit's state as a dictionary: `state` holds the reference to release; null (the unit's error
// in `error`, nothing left to release) when the unit gives no dictionary.
const cf::Dictionary* copyStateDictionary(THostUnit& unit, CFPropertyListRef& state, std::string& error) {
    state = unit.copyState();
    const cf::Dictionary* dict = cf::as<cf::Dictionary>(state);
    if (!dict) {
        if (state) CFRelease(state);
        state = nullptr;
        error = unit.error();
    }
    return dict;
}

} // namespace

std::vector<TSoundFolder> hostSoundFolders() {
    return listSoundFolders(factoryBankFolder(), userBankFolder(storedBankFolder()));
}

void printSoundFolders(const std::vector<TSoundFolder>& folders, std::FILE* out) {
    for (const TSoundFolder& folder : folders) {
        std::fprintf(out, "%s\n", folder.name.c_str());
        for (const TSoundEntry& sound : folder.sounds)
            std::fprintf(out, "    %s\n", sound.name.c_str());
        if (folder.notListed > 0)
            std::fprintf(out, "    (%d more sound files not listed: at most %d a folder)\n", folder.notListed,
                         SOUNDS_PER_FOLDER);
    }
}

bool findPresetSound(const std::string& which, TSound& sound, std::string& path, std::string& error) {
    if (which.find('/') != std::string::npos || endsWith(which, SOUND_FILE_EXTENSION)) {
        path = which;
    } else {
        const std::vector<TSoundFolder> folders = hostSoundFolders();
        int f = -1, s = -1;
        if (!findSound(folders, which, f, s, error)) return false;
        path = folders[size_t(f)].soundPath(s);
    }
    return readSoundFile(path, sound, error);
}

bool loadPresetIntoUnit(THostUnit& unit, const std::string& path, std::string& error) {
    if (unit.loadSound(path)) return true;
    error = unit.error();
    return false;
}

bool savePresetFromUnit(THostUnit& unit, const std::string& path, std::string& error) {
    CFPropertyListRef state = nullptr;
    const cf::Dictionary* dict = copyStateDictionary(unit, state, error);
    if (!dict) return false;
    CFStringRef programKey = keyString(PROGRAM_KEY);
    const cf::Data* data = cf::as<cf::Data>(static_cast<CFTypeRef>(CFDictionaryGetValue(dict, programKey)));
    CFRelease(programKey);
    const size_t expected = STATE_NAME_BYTES + 4 * size_t(NUM_PARAMETERS);
    if (!data || size_t(CFDataGetLength(data)) != expected) {
        CFRelease(state);
        error = "the unit's state holds no program to save";
        return false;
    }
    const UInt8* p = CFDataGetBytePtr(data);
    // The sound is called after its file, so a sound of one's own lists under its own name.
    TSound sound;
    sound.name = soundDisplayName(std::filesystem::path(path).stem().string());
    for (int i = 0; i < NUM_PARAMETERS; ++i) {
        const UInt8* b = p + STATE_NAME_BYTES + 4 * size_t(i);
        const UInt32 u = (UInt32(b[0]) << 24) | (UInt32(b[1]) << 16) | (UInt32(b[2]) << 8) | UInt32(b[3]);
        float v = 0.0f;
        std::memcpy(&v, &u, sizeof u);
        sound.values[i] = v >= 0.0f && v <= 1.0f ? v : (v > 1.0f ? 1.0f : 0.0f);
    }
    CFRelease(state);
    return writeSoundFile(path, sound, error);
}
