// User settings in the platform's preference store, under one application domain.
//
// Nothing here keeps state: every read goes to the store and every write is synchronised at
// once, so a value written by one plug-in instance is seen by the next read of any other.
// Keys, the domain and text values are Mac OS Roman C strings.
//
// Render thread: getRegisterIsOn, loadIntFromPrefs, loadCheckedIntFromPrefs and getMidiCC read
// the store's memory copy without allocating (for keys up to 15 bytes, which every key of the
// table below is), locking or file I/O, once the domain has been loaded, which the engine's
// construction does. A text read that falls back to the all-users value writes it back (once).
// Writes allocate and write the domain's file.
#pragma once

#include <string>

inline constexpr char PREF_PATH_STRING[] = "com.KVLD.Merivox";

// The help document that the build makes and places beside the plug-in's resources: the default
// of "HelpDir".
extern const char HELP_DOCUMENT_PATH[];

// Folder and path keys: the size they are read with and the default written back when missing.
struct PathPrefKey {
    const char* key;
    int size;
    const char* defaultValue;
    bool endsWithSlash; // a missing final '/' is added after reading
};

inline constexpr PathPrefKey PATH_PREF_KEYS[] = {
    {"BankFolderDir", 255, "/Applications/Veltrum/Merivox/Bank Folder/", true},
    {"ECSDir", 127, "/Applications/Veltrum/Merivox/ECS/", false},
    {"HelpDir", 127, HELP_DOCUMENT_PATH, false},
    {"ModPresetDir", 127, "/Applications/Veltrum/Merivox/Mod Presets/", false},
    {"OscPresetDir", 127, "/Applications/Veltrum/Merivox/Osc Presets/", false},
    {"BandPresetDir", 127, "/Applications/Veltrum/Merivox/Band Presets/", false},
    {"XYPresetDir", 127, "/Applications/Veltrum/Merivox/XY Presets/", false},
    {"Tuning", 255, "/Applications/Veltrum/Merivox/Tuning/", false},
};

// "Y"/"N" switches and their defaults.
struct SwitchPrefKey {
    const char* key;
    bool defaultOn;
};

inline constexpr SwitchPrefKey SWITCH_PREF_KEYS[] = {
    {"Key", true},     {"ToolTip", true}, {"DialAnimation", true}, {"MidiPreset", true}, {"MidiBank", true},
    {"Capture", true}, {"Big100", false}, {"Big125", false},       {"Big150", false},    {"Big200", false},
};

// Integer keys with a range: a value outside it (or a missing key) reads as the fallback.
struct IntPrefKey {
    const char* key;
    int minimum;
    int maximum;
    int fallback;
};

inline constexpr IntPrefKey INT_PREF_KEYS[] = {
    {"Midi Channel", 0, 16, 0}, // 0 = omni, 1..16 = that channel
    {"Bar Respond", 0, 2, 0},   // 0 fast, 1 mid, 2 slow
    {"A4", 10, 10000, 440},     // Hz
};

// Screen-size switches by scale index 0..3 (100, 125, 150, 200 %).
inline constexpr const char* SCREEN_SIZE_PREF_KEYS[4] = {"Big100", "Big125", "Big150", "Big200"};

// Controller bindings: one integer key per controller ("0".."127") holding a tag, 0 = none.
inline constexpr int MIDI_CC_COUNT = 128;
inline constexpr int MIDI_CC_FIRST_TAG = 1;
inline constexpr int MIDI_CC_LAST_TAG = 2047;

// Fills buffer (size bytes, at most 256) with the key's text; empty when missing or when it does
// not fit. Falls back to the all-users value and copies that into the current user's settings.
void loadStringFromPrefs(std::string key, char* buffer, int size);
void loadStringFromPrefs(std::string key, std::string& out, int size);
void saveStringToPrefs(const std::string& key, const std::string& value);
// The key's integer; 0 when missing or not a number.
int loadIntFromPrefs(const std::string& key);
void saveIntToPrefs(const std::string& key, int value);
// Exactly "Y" is true, exactly "N" false; anything else gives defaultValue.
bool getRegisterIsOn(const std::string& key, bool defaultValue);
// The tag bound to a controller 0..127; 0 when none or when the stored tag is not 1..2047.
int getMidiCC(int controller);
// Binds a controller 0..127 to a tag (0 clears); other controller numbers are ignored.
void setMidiCC(int controller, int tag);

// Key-table rules on top of the functions above.
// A path key read with its size; when empty its default is written back and returned (buffer of 256).
void loadPathFromPrefs(const std::string& key, char* buffer);
// A switch with the table's default (off for keys not in the table).
bool getSwitchFromPrefs(const std::string& key);
// An integer key with the table's range and fallback (loadIntFromPrefs for other keys).
int loadCheckedIntFromPrefs(const std::string& key);
// The scale index chosen for the next editor: the last of "Big125", "Big150", "Big200" that is
// on, else 0.
int loadScreenSizeFromPrefs();
// Sets all four screen-size switches to "N", then the one of scaleIndex (0..3) to "Y".
void saveScreenSizeToPrefs(int scaleIndex);
