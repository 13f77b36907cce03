// Sound files: one program (its name and the value of every tag) as plain text.
//
//   Merivox Sound V1.0      the version line
//   Robot Voice             the name (may be empty: the file's name is shown instead)
//   0                       2048 lines, the value of tags 0..2047 in order, each 0..1
//   ...
//
// Values are written in the shortest decimal form that reads back as the same float, with '.' as
// the decimal point whatever the locale, so a saved sound loads bit for bit. Every value line ends
// with a line end ('\r' before it is allowed). A file is read whole and refused whole: a missing or
// foreign version line, a value that is not a number from 0 to 1, too few values, a last value
// without its line end or anything after the last one, and nothing of it is used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/uPluginShared.h"

inline constexpr char SOUND_FILE_VERSION[] = "Merivox Sound V1.0";
inline constexpr char SOUND_FILE_EXTENSION[] = ".mvp";
// The longest name shown and stored: what the host's saved state keeps of a program name.
inline constexpr std::size_t SOUND_NAME_LENGTH = 27;
// Far above any valid file (2048 values of at most a dozen characters): larger ones are refused unread.
inline constexpr std::size_t SOUND_FILE_MAX_BYTES = 256 * 1024;

struct TSound {
    std::string name;
    float values[NUM_PARAMETERS] = {};
};

// A name as the menus show it: characters outside 32..126 become '?' (one per UTF-8 character),
// cut to SOUND_NAME_LENGTH characters.
std::string soundDisplayName(std::string_view raw);

// A file name for a sound called `name`: its display name with '/' and '\' replaced and leading
// dots and blanks dropped ("Sound" when nothing is left), followed by the extension.
std::string soundFileNameFor(std::string_view name);

// The text of a sound file.
std::string formatSound(const TSound& sound);
// Parses a whole sound file; false with the reason, and `out` as it was.
bool parseSound(std::string_view text, TSound& out, std::string& error);

// Reads and parses a sound file; false with a message naming the file, and `out` as it was.
bool readSoundFile(const std::string& path, TSound& out, std::string& error);
// Reads only the version and name lines (what a list needs); false for a file that is plainly not
// a sound file or too short to hold one.
bool readSoundHeader(const std::string& path, std::string& name, std::string& error);
// Writes the file through a temporary file in the same folder, so an existing file is replaced
// whole or not at all.
bool writeSoundFile(const std::string& path, const TSound& sound, std::string& error);
