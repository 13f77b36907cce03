// Immutable Unicode strings, kept as UTF-8, with conversion to and from C strings.
//
// Conversion to a C string is fit-or-fail: it succeeds only when every character exists in the
// target encoding and the whole text plus its terminating zero fits the buffer.
#pragma once

#include "cf/cfbase.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cf {
class String;
}

using CFStringRef = const cf::String*;
using CFStringEncoding = std::uint32_t;

enum : CFStringEncoding {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUTF8 = 0x08000100,
};

CFTypeID CFStringGetTypeID();
// Null when cStr is null or not valid text in the encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* cStr, CFStringEncoding encoding);
// Fit-or-fail copy into buffer; on failure the buffer holds empty text (when it has room for it).
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
// The text itself when it is already in that encoding, else null.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
// Length in UTF-16 code units.
CFIndex CFStringGetLength(CFStringRef string);

// A string constant that lives as long as the process; the same text gives the same object.
#define CFSTR(text) (cf::constantString("" text))

namespace cf {

class String final : public Object {
  public:
    static CFTypeID classTypeId();
    explicit String(std::string utf8) : Object(classTypeId()), utf8_(std::move(utf8)) {}
    const std::string& utf8() const { return utf8_; }
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;

  private:
    const std::string utf8_;
};

CFStringRef constantString(const char* utf8);

// Fit-or-fail conversion of UTF-8 text into a C string; allocates nothing.
bool encodeText(std::string_view utf8, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
// C string to UTF-8; false when the bytes are not valid in the encoding.
bool decodeText(const char* cStr, CFStringEncoding encoding, std::string& utf8);
// The same into a fixed buffer without allocating: the UTF-8 length, or -1 when invalid or too long.
CFIndex decodeTextInto(const char* cStr, CFStringEncoding encoding, char* utf8, CFIndex bufferSize);
// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view text);

} // namespace cf
