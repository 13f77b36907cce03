// Modal open and save file selectors and the file-name utilities (selectors: main thread only).
// Output buffers are 256 bytes; a cancelled or refused choice leaves them exactly as they were.
#pragma once

#include <string>

// Open one file. filter names the allowed extensions ("*.bnd", or several separated by ';'),
// the last of them the default. On a choice, pathOut gets the path and folderOut the path up to
// and including its last '/'. buttonText and the fifth text are not shown.
void fileSelectLoadDir(const char* title, const char* initialDir, const char* buttonText, const char* filter,
                       const char* ignored, char* folderOut, char* pathOut);
// Save one file. A defaultName extension of a dot and three characters (".bnd") is forced onto
// the chosen name; folderOut gets the path up to its last '/' (without it). When forcing the
// extension names a different, existing file, the user is asked before it is replaced.
void fileSelectSaveDir(const char* title, const char* initialDir, const char* buttonText,
                       const char* defaultName, char* folderOut, char* pathOut);
void fileSelectLoadDirString(const std::string& title, const std::string& initialDir,
                             const std::string& buttonText, const std::string& filter, std::string& ignored,
                             std::string& folderOut, std::string& pathOut);
void fileSelectSaveDirString(const std::string& title, const std::string& initialDir,
                             const std::string& buttonText, const std::string& defaultName,
                             std::string& folderOut, std::string& pathOut);
// Does nothing.
void fileSelectLoad(const char* title, char* folderOut, char* pathOut, char* nameOut);

// Upper-cases a..z in place.
void upperCase(char* text);
// Cuts name in place at 28 bytes and at the first byte below 32 as a signed byte (so also 0x80..0xFF).
void safeName(char* name);
// The file name of path without folder and extension, at most 254 bytes, into out (256 bytes).
void getFileNameNoExtension(const char* path, char* out);
// Keeps only '0'..'9', '+', '-' and '.', in order, in place.
void stripAllButNum(char* text);

inline constexpr char REPLACE_QUESTION_FORMAT[] = "\"%s\" already exists. Do you want to replace it?";
