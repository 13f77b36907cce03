// The unit's saved state (its class-info property list) in a file of our own: a header line, then
// typed values (dictionaries, arrays, strings, data, numbers), little-endian, with lengths.
#pragma once

#include <string>

#include "cf/cfbase.h"

// The bytes of a state file holding the property list; false with a message when it holds a value
// the file cannot keep. (The host writes them through its safe output files.)
bool encodeStateFile(CFPropertyListRef plist, std::string& bytes, std::string& error);

// Reads a property list the caller releases; null with the reason for a missing or damaged file.
CFPropertyListRef readStateFile(const std::string& path, std::string& error);
