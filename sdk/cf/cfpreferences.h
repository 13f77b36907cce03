// Per-domain preference store.
//
// Each domain has four layers: current user or any user, each for any host or the current host.
// Values are text (CFString) or 32-bit integers (CFNumber); other values are not stored. All
// instances in the process share one in-memory copy per domain, so a write is seen at once by
// every later read. Synchronising a domain merges its changed keys into the file
// "<folder>/<domain>.prefs" (keeping keys other processes wrote) by writing a temporary file and
// renaming it over the old one. The folder is $MERIVOX_PREFS_DIR when set, else $XDG_CONFIG_HOME,
// else ~/.config. A domain's file is read on the first use of that domain; after that, reads are
// served from memory.
//
// Real-time use: once a domain is loaded, CFPreferencesGetCStringValue and
// CFPreferencesGetInt32Value allocate nothing, take no lock and touch no file (they are wait-free:
// writers publish a new copy and free the old one only after the readers have left).
// Everything else allocates and may lock; writers wait briefly for readers to leave.
#pragma once

#include "cf/cfbase.h"
#include "cf/cfnumber.h"
#include "cf/cfstring.h"

#include <cstdint>

extern const CFStringRef kCFPreferencesCurrentUser;
extern const CFStringRef kCFPreferencesAnyUser;
extern const CFStringRef kCFPreferencesCurrentHost;
extern const CFStringRef kCFPreferencesAnyHost;

// Environment variable that moves the preference folder (tests point it at a temporary folder).
inline constexpr char kCFPreferencesFolderVariable[] = "MERIVOX_PREFS_DIR";

// A new reference to the key's value (CFString or CFNumber), or null when missing.
CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName);
// Sets the key's value in memory; a null value removes the key. Persisted by synchronising.
void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID,
                           CFStringRef userName, CFStringRef hostName);
// Writes the domain's changes to its file; false when that failed (the changes stay pending).
Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);

// The same for the current user on any host.
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);
void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID);
Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);

enum CFPreferencesTextStatus {
    kCFPreferencesNoValue,       // key missing
    kCFPreferencesTextValue,     // text, converted into the buffer
    kCFPreferencesTextDidNotFit, // text that does not convert into the buffer (which holds empty text)
    kCFPreferencesNotText,       // a value of another kind
};

// Reads a text value into buffer, fit-or-fail, without creating objects. Key and domain are
// C strings in the same encoding as the result. Safe on a real-time thread (see above).
CFPreferencesTextStatus CFPreferencesGetCStringValue(const char* key, const char* applicationID,
                                                     CFStringRef userName, CFStringRef hostName,
                                                     CFStringEncoding encoding, char* buffer,
                                                     CFIndex bufferSize);
// Reads an integer value without creating objects; false when missing or not an integer.
Boolean CFPreferencesGetInt32Value(const char* key, const char* applicationID, CFStringRef userName,
                                   CFStringRef hostName, CFStringEncoding encoding, std::int32_t* value);

// Forgets every loaded domain and its unsynchronised changes; the next use reads the file again
// from the folder the environment names then. Only while no other thread uses the store.
void CFPreferencesDropCaches();
