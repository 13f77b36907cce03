// The unit's saved state (its class-info property list) in a file of our own: a header line, then
// typed values (dictionaries, arrays, strings, data, numbers), little-endian, with lengths.
#pragma once

#include <string>

#include "cf/cfbase.h"

// Writes the property list; false with a message when it cannot be written.
bool writeStateFile(const std::string& path, CFPropertyListRef plist, std::string& error);

// Reads a property list the caller releases; null with a message for a missing or damaged file.
CFPropertyListRef readStateFile(const std::string& path, std::string& error);
