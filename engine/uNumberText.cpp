// Number reading and writing through a "C" locale of its own.
#include "engine/uNumberText.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Made once at load time, so the render thread never creates it.
const locale_t C_LOCALE = newlocale(LC_ALL_MASK, "C", locale_t(0));

} // namespace

double readCDouble(const char* text, bool& found, const char** end) {
    found = false;
    if (end) *end = text;
    if (text == nullptr || C_LOCALE == locale_t(0)) return 0.0;
    char* stop = nullptr;
    const double x = strtod_l(text, &stop, C_LOCALE);
    // strtod_l leaves stop at the start when it converts nothing, which tells "no number" from a
    // real 0.
    if (stop == text) return 0.0;
    found = true;
    if (end) *end = stop;
    return x;
}

long readCLong(const char* text, bool& found) {
    found = false;
    if (text == nullptr || C_LOCALE == locale_t(0)) return 0;
    char* stop = nullptr;
    const long n = strtol_l(text, &stop, 10, C_LOCALE);
    found = stop != text;
    return found ? n : 0;
}

void writeCFixed(char* out, std::size_t size, double x, int decimals) {
    if (out == nullptr || size == 0) return;
    // One byte is kept for the terminator. 12.34 with two decimals needs five characters, so a
    // size of 5 gives an empty string, not a shortened number.
    const auto r = std::to_chars(out, out + size - 1, x, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        out[0] = 0;
        return;
    }
    *r.ptr = 0;
}
