// Reading and writing numbers in the "C" locale, whatever locale the host has set.
#pragma once

#include <cstddef>

// The decimal number at the start of text, read as strtod reads it; found is false (and the
// result 0) when text starts with no number. end, when given, receives the first unread char.
double readCDouble(const char* text, bool& found, const char** end = nullptr);
// The decimal integer at the start of text, as strtol reads it (saturating at long's range).
long readCLong(const char* text, bool& found);
// x in fixed-point notation with the given decimals ("%.*f"), always terminated; out holds size bytes.
void writeCFixed(char* out, std::size_t size, double x, int decimals);
