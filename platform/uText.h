// Texts passed between the platform layer and its callers: zero-terminated, in 256-byte buffers.
#pragma once

#include <cstddef>

inline constexpr int TEXT_BUFFER_SIZE = 256;

// Copies src into dst (a buffer of size bytes, at most TEXT_BUFFER_SIZE used), always
// terminated; a cut keeps whole UTF-8 characters. Returns false when src had to be cut.
bool copyText(char* dst, const char* src, int size = TEXT_BUFFER_SIZE);

// The largest length not above limit that does not split a UTF-8 character of text (of length len).
std::size_t utf8CutLength(const char* text, std::size_t len, std::size_t limit);
