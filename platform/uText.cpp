// Bounded text copies that never split a UTF-8 character.
#include "platform/uText.h"

#include <cstring>

std::size_t utf8CutLength(const char* text, std::size_t len, std::size_t limit) {
    if (len <= limit) return len;
    const auto continuation = [&](std::size_t i) {
        return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    // A character is at most 4 bytes: back up over at most 3 continuation bytes.
    std::size_t cut = limit;
    while (cut > 0 && limit - cut < 3 && continuation(cut))
        --cut;
    // Still being on a continuation byte here means that the text is not valid UTF-8, so it is cut
    // at the plain limit.
    return continuation(cut) ? limit : cut;
}

bool copyText(char* dst, const char* src, int size) {
    if (dst == nullptr || size <= 0) return false;
    if (size > TEXT_BUFFER_SIZE) size = TEXT_BUFFER_SIZE;
    if (src == nullptr) {
        dst[0] = 0;
        return true;
    }
    const std::size_t len = std::strlen(src);
    const std::size_t n = utf8CutLength(src, len, static_cast<std::size_t>(size - 1));
    std::memmove(dst, src, n);
    dst[n] = 0;
    return n == len;
}
