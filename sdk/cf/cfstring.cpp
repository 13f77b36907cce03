// Strings: kept as checked UTF-8, converted to and from C strings in UTF-8, ASCII and Mac Roman.
#include "cf/cfstring.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace cf {

namespace {

// Unicode code points of Mac OS Roman bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr char32_t MAC_ROMAN_HIGH[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Lies above U+10FFFF, so it cannot collide with a decoded character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one code point at text[pos], advancing pos; kInvalid on malformed input.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t extra;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return kInvalid;
    }
    // The remaining count includes the lead byte, so a three-byte form (extra = 2) with only two
    // bytes left is refused before the loop could read past the end.
    if (text.size() - pos <= extra) return kInvalid;
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return kInvalid;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. Without it one character
    // could have several spellings, and byte comparison of strings would no longer match text
    // comparison.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    pos += extra + 1;
    return cp;
}

// Appends the UTF-8 form of cp at out[len] when it fits within size bytes.
bool putUtf8(char32_t cp, char* out, CFIndex& len, CFIndex size) {
    char bytes[4];
    int n;
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp), n = 1;
    } else if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F)), n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F)), n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (cp & 0x3F)), n = 4;
    }
    if (len + n > size) return false;
    std::memcpy(out + len, bytes, n);
    len += n;
    return true;
}

// Reverse lookup by linear scan of the table, or -1 when Mac Roman lacks the character. U+00E9
// sits at index 14, giving byte 0x8E.
int macRomanByte(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int i = 0; i < 128; ++i)
        if (MAC_ROMAN_HIGH[i] == cp) return 0x80 + i;
    return -1;
}

// Public conversions check this first, because the code after it treats whatever is neither UTF-8
// nor Mac Roman as ASCII.
bool knownEncoding(CFStringEncoding encoding) {
    return encoding == kCFStringEncodingMacRoman || encoding == kCFStringEncodingASCII ||
           encoding == kCFStringEncodingUTF8;
}

// Code point of the next character of a C string in the encoding, advancing pos.
char32_t nextInEncoding(std::string_view text, std::size_t& pos, CFStringEncoding encoding) {
    if (encoding == kCFStringEncodingUTF8) return nextCodePoint(text, pos);
    const unsigned char c = static_cast<unsigned char>(text[pos++]);
    if (c < 0x80) return c;
    return encoding == kCFStringEncodingMacRoman ? MAC_ROMAN_HIGH[c - 0x80] : kInvalid;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (nextCodePoint(text, pos) == kInvalid) return false;
    return true;
}

bool encodeText(std::string_view utf8, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    if (buffer == nullptr || bufferSize <= 0) return false;
    // Emptied before the encoding check, so an unknown encoding also leaves empty text behind.
    buffer[0] = 0;
    if (!knownEncoding(encoding)) return false;
    const CFIndex room = bufferSize - 1; // keeps a byte for the terminating zero
    CFIndex len = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, pos);
        bool ok;
        // A zero inside the text is refused, since it would end the C string early and silently
        // cut off the rest.
        if (cp == kInvalid || cp == 0) {
            ok = false;
        } else if (encoding == kCFStringEncodingUTF8) {
            ok = putUtf8(cp, buffer, len, room);
        } else {
            const int b =
                encoding == kCFStringEncodingMacRoman ? macRomanByte(cp) : (cp < 0x80 ? int(cp) : -1);
            ok = b >= 0 && len < room;
            if (ok) buffer[len++] = static_cast<char>(b);
        }
        if (!ok) {
            // Characters before the failing one are already in the buffer; this keeps a caller
            // from seeing truncated text.
            buffer[0] = 0;
            return false;
        }
    }
    buffer[len] = 0;
    return true;
}

bool decodeText(const char* cStr, CFStringEncoding encoding, std::string& utf8) {
    utf8.clear();
    if (cStr == nullptr || !knownEncoding(encoding)) return false;
    const std::string_view text(cStr);
    if (encoding == kCFStringEncodingUTF8) {
        if (!isValidUtf8(text)) return false;
        utf8.assign(text);
        return true;
    }
    // Only a first estimate: a single Mac Roman byte can grow to three UTF-8 bytes, and the string
    // then reallocates.
    utf8.reserve(text.size());
    char bytes[4];
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = nextInEncoding(text, pos, encoding);
        if (cp == kInvalid) {
            utf8.clear();
            return false;
        }
        // n restarts at 0 for each character, and four bytes hold the longest form, so the result
        // of putUtf8 needs no check.
        CFIndex n = 0;
        putUtf8(cp, bytes, n, 4);
        utf8.append(bytes, static_cast<std::size_t>(n));
    }
    return true;
}

// UTF-8 input takes the same loop and comes out byte for byte unchanged. On -1 the buffer may hold
// a partial text without a terminating zero, so callers must not read it. Example: the Mac Roman
// byte 0x8E needs a bufferSize of 3, two bytes plus the zero.
CFIndex decodeTextInto(const char* cStr, CFStringEncoding encoding, char* utf8, CFIndex bufferSize) {
    if (cStr == nullptr || utf8 == nullptr || bufferSize <= 0 || !knownEncoding(encoding)) return -1;
    const std::string_view text(cStr);
    const CFIndex room = bufferSize - 1;
    CFIndex len = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = nextInEncoding(text, pos, encoding);
        if (cp == kInvalid || !putUtf8(cp, utf8, len, room)) return -1;
    }
    utf8[len] = 0;
    return len;
}

CFTypeID String::classTypeId() {
    return kStringTypeId;
}

// The cast is unchecked, so other must already be known to be a String. Comparison is by bytes,
// with no Unicode normalisation: a precomposed accent differs from a letter plus combining accent.
bool String::equals(const Object& other) const {
    return utf8_ == static_cast<const String&>(other).utf8_;
}

CFHashCode String::hash() const {
    return std::hash<std::string>{}(utf8_);
}

CFStringRef constantString(const char* utf8) {
    static std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string. Each
    // object is held by pointer and entries are not erased here, so returned references stay put
    // as the table grows.
    static std::map<std::string, std::unique_ptr<String>, std::less<>> constants;
    const std::lock_guard lock(mutex);
    const std::string_view text(utf8 != nullptr ? utf8 : "");
    auto it = constants.find(text);
    if (it == constants.end()) {
        auto made = std::make_unique<String>(std::string(text));
        // Done before the object is published, because the table owns it and callers' releases
        // must not destroy it.
        made->makeImmortal();
        it = constants.emplace(std::string(text), std::move(made)).first;
    }
    return it->second.get();
}

} // namespace cf

CFTypeID CFStringGetTypeID() {
    return cf::String::classTypeId();
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
    std::string utf8;
    if (!cf::decodeText(cStr, encoding, utf8)) return nullptr;
    return new cf::String(std::move(utf8));
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    const cf::String* s = cf::as<cf::String>(string);
    if (s == nullptr) {
        if (buffer != nullptr && bufferSize > 0) buffer[0] = 0;
        return false;
    }
    return cf::encodeText(s->utf8(), buffer, bufferSize, encoding);
}

// Returns a pointer into the object, valid only while the string lives. Pure ASCII text has the
// same bytes in all three encodings, so it can be lent out unconverted; one byte of 0x80 or above
// rules that out for Mac Roman and ASCII.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
    const cf::String* s = cf::as<cf::String>(string);
    if (s == nullptr) return nullptr;
    if (encoding == kCFStringEncodingUTF8) return s->utf8().c_str();
    for (const char c : s->utf8())
        if (static_cast<unsigned char>(c) >= 0x80) return nullptr;
    return encoding == kCFStringEncodingMacRoman || encoding == kCFStringEncodingASCII ? s->utf8().c_str()
                                                                                       : nullptr;
}

// Counts from lead bytes alone, without decoding: C3 A9 gives 1, and F0 9F 98 80 gives 2.
CFIndex CFStringGetLength(CFStringRef string) {
    const cf::String* s = cf::as<cf::String>(string);
    if (s == nullptr) return 0;
    CFIndex units = 0;
    for (const char c : s->utf8()) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) ++units; // a lead byte starts a character
        if ((b & 0xF8) == 0xF0) ++units; // four-byte forms need a surrogate pair
    }
    return units;
}
