// Reading and writing the user's settings through the platform's preference store.
#include "platform/uPrefs.h"

#include "platform/uText.h"

#include "cf/cfpreferences.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#ifndef MERIVOX_HELP_FILE
#error "MERIVOX_HELP_FILE names the help document the build makes"
#endif
// The header's extern declaration gives this const array external linkage, which the path table
// there needs because it stores the array's address.
const char HELP_DOCUMENT_PATH[] = MERIVOX_HELP_FILE;

namespace {

constexpr CFStringEncoding kEncoding = kCFStringEncodingMacRoman;

// value stays owned by the caller, while the key string made here is released here. Synchronising
// straight after setting is what lets the next read by another instance see the new value.
void saveValue(const char* key, CFPropertyListRef value) {
    CFStringRef k = CFStringCreateWithCString(kCFAllocatorDefault, key, kEncoding);
    CFStringRef domain = cf::constantString(PREF_PATH_STRING);
    if (k != nullptr && value != nullptr) {
        CFPreferencesSetAppValue(k, value, domain);
        CFPreferencesAppSynchronize(domain);
    }
    CFRelease(k);
}

void saveText(const char* key, const char* value) {
    CFStringRef v = CFStringCreateWithCString(kCFAllocatorDefault, value, kEncoding);
    saveValue(key, v);
    CFRelease(v);
}

// Tries the current user's value first and the all-users value second. An empty text counts as
// missing in the first place. With a null buffer or a size of 0 or less nothing is written, so
// such callers must not read the buffer.
void loadText(const char* key, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    size = std::min(size, TEXT_BUFFER_SIZE);
    buffer[0] = 0;
    const CFPreferencesTextStatus mine = CFPreferencesGetCStringValue(
        key, PREF_PATH_STRING, kCFPreferencesCurrentUser, kCFPreferencesAnyHost, kEncoding, buffer, size);
    if (mine == kCFPreferencesTextValue && buffer[0] != 0) return;
    const CFPreferencesTextStatus all = CFPreferencesGetCStringValue(
        key, PREF_PATH_STRING, kCFPreferencesAnyUser, kCFPreferencesCurrentHost, kEncoding, buffer, size);
    if (all != kCFPreferencesTextValue) {
        // The failed read may have left something behind, so the buffer is emptied again to keep
        // the promise of an empty text.
        buffer[0] = 0;
        return;
    }
    // Copy it to the current user only where that replaces nothing: a missing or empty value,
    // never one that merely failed to fit or is of another kind.
    const bool replaceable = mine == kCFPreferencesNoValue || mine == kCFPreferencesTextValue;
    if (replaceable && buffer[0] != 0) saveText(key, buffer);
}

int loadInt(const char* key) {
    std::int32_t value = 0;
    if (!CFPreferencesGetInt32Value(key, PREF_PATH_STRING, kCFPreferencesCurrentUser, kCFPreferencesAnyHost,
                                    kEncoding, &value))
        return 0;
    return value;
}

void saveInt(const char* key, int value) {
    // CFNumberCreate reads exactly 32 bits through the pointer, hence the fixed-width copy.
    const std::int32_t v = value;
    CFNumberRef n = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &v);
    saveValue(key, n);
    CFRelease(n);
}

// Decimal text of a controller number, without allocating.
struct ControllerKey {
    // The 12 bytes hold the longest int text, 11 characters, and the zero that to_chars does not
    // write.
    explicit ControllerKey(int controller) {
        const auto r = std::to_chars(text, text + sizeof text - 1, controller);
        *r.ptr = 0;
    }
    char text[12];
};

bool validController(int controller) {
    return controller >= 0 && controller < MIDI_CC_COUNT;
}

} // namespace

void loadStringFromPrefs(std::string key, char* buffer, int size) {
    loadText(key.c_str(), buffer, size);
}

void loadStringFromPrefs(std::string key, std::string& out, int size) {
    char buffer[TEXT_BUFFER_SIZE];
    loadText(key.c_str(), buffer, std::min(size, TEXT_BUFFER_SIZE));
    // With a size of 0 or less loadText leaves the array uninitialised, so it must not be read
    // then.
    out = size > 0 ? buffer : "";
}

void saveStringToPrefs(const std::string& key, const std::string& value) {
    saveText(key.c_str(), value.c_str());
}

int loadIntFromPrefs(const std::string& key) {
    return loadInt(key.c_str());
}

void saveIntToPrefs(const std::string& key, int value) {
    saveInt(key.c_str(), value);
}

bool getRegisterIsOn(const std::string& key, bool defaultValue) {
    char buffer[TEXT_BUFFER_SIZE];
    loadText(key.c_str(), buffer, 127);
    if (std::strcmp(buffer, "Y") == 0) return true;
    if (std::strcmp(buffer, "N") == 0) return false;
    return defaultValue;
}

int getMidiCC(int controller) {
    if (!validController(controller)) return 0;
    // The temporary key lives until the end of the statement, long enough for the read. A missing
    // binding reads as 0, which the range test below also turns into 0.
    const int tag = loadInt(ControllerKey(controller).text);
    return tag >= MIDI_CC_FIRST_TAG && tag <= MIDI_CC_LAST_TAG ? tag : 0;
}

void setMidiCC(int controller, int tag) {
    if (validController(controller)) saveInt(ControllerKey(controller).text, tag);
}

void loadPathFromPrefs(const std::string& key, char* buffer) {
    if (buffer == nullptr) return;
    const PathPrefKey* entry = nullptr;
    for (const PathPrefKey& k : PATH_PREF_KEYS)
        if (key == k.key) entry = &k;
    // Keys outside the table are read with 255 bytes and get neither a default nor an added slash.
    // Table sizes stay below the 256 bytes that the buffer must have.
    loadText(key.c_str(), buffer, entry != nullptr ? entry->size : TEXT_BUFFER_SIZE - 1);
    if (entry == nullptr) return;
    if (buffer[0] == 0) {
        // The default is stored as well as returned, so the next read finds it as the current
        // user's value.
        saveText(entry->key, entry->defaultValue);
        copyText(buffer, entry->defaultValue);
    }
    const std::size_t len = std::strlen(buffer);
    // The last condition leaves room for both the slash and the zero: a text of 254 bytes still
    // gets its slash, one of 255 does not.
    if (entry->endsWithSlash && len > 0 && buffer[len - 1] != '/' && len + 1 < TEXT_BUFFER_SIZE) {
        buffer[len] = '/';
        buffer[len + 1] = 0;
    }
}

bool getSwitchFromPrefs(const std::string& key) {
    for (const SwitchPrefKey& k : SWITCH_PREF_KEYS)
        if (key == k.key) return getRegisterIsOn(key, k.defaultOn);
    return getRegisterIsOn(key, false);
}

int loadCheckedIntFromPrefs(const std::string& key) {
    // A missing key reads as 0 and then goes through the range test. "A4" allows 10 to 10000, so a
    // missing value gives its fallback of 440.
    const int value = loadInt(key.c_str());
    for (const IntPrefKey& k : INT_PREF_KEYS)
        if (key == k.key) return value >= k.minimum && value <= k.maximum ? value : k.fallback;
    return value;
}

int loadScreenSizeFromPrefs() {
    int index = 0;
    // Starts at 1 because index 0 is already the answer when no larger size is on. The loop does
    // not stop at a match, so the largest size wins if several are on.
    for (int i = 1; i < 4; ++i)
        if (getRegisterIsOn(SCREEN_SIZE_PREF_KEYS[i], false)) index = i;
    return index;
}

void saveScreenSizeToPrefs(int scaleIndex) {
    if (scaleIndex < 0 || scaleIndex > 3) return;
    // The reset includes the chosen key, so it has to come before the "Y". The range test above
    // keeps the table index valid.
    for (const char* key : SCREEN_SIZE_PREF_KEYS)
        saveText(key, "N");
    saveText(SCREEN_SIZE_PREF_KEYS[scaleIndex], "Y");
}
