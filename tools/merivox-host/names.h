// Names typed at the command line matched against the names the plug-in shows.
#pragma once

#include <string>
#include <vector>

// A name as it is compared: letters in lower case, blanks at both ends dropped and each inner run of
// blanks made one space.
std::string matchKey(const std::string& name);

// At most `count` of `candidates` nearest to `query`, nearest first: names that begin with it or hold
// it, then those a few edits away (fewest first). Equal candidates are given once; empty ones never.
std::vector<std::string> nearestNames(const std::string& query, const std::vector<std::string>& candidates,
                                      size_t count);

// "'a', 'b' or 'c'".
std::string quotedList(const std::vector<std::string>& names, const char* last = "or");
