// Writing and reading the saved state as typed little-endian values.
#include "state_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cf/cfarray.h"
#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "cf/cfnumber.h"
#include "cf/cfstring.h"
#include "safe_output.h"

namespace {

// Turns a property list into bytes and back. encode walks the tree of values and appends a tag
// byte for each, followed by a count, a length or eight raw bytes; TDecoder reads the same layout
// through one forward-moving cursor. Both recurse into containers and stop at the same depth, so
// nesting that could be written can also be read. encodeStateFile puts the header before the root
// value, and readStateFile checks that header, then accepts the root value only if it ends exactly
// where the file ends.
constexpr char MAGIC[] = "MERIVOX-STATE 1\n";
// The root is at depth 0 and depth 16 still passes, so a value may sit inside at most sixteen
// containers. This also bounds the recursion a damaged file can cause.
constexpr int MAX_DEPTH = 16;
constexpr uint64_t MAX_COUNT = 1u << 20;

// These letters are stored in the file, so changing one makes existing state files unreadable.
enum Tag : uint8_t { DICT = 'd', ARRAY = 'a', STRING = 's', DATA = 'b', INTEGER = 'i', REAL = 'r' };

// Writes the lowest byte first whatever the machine's own order: 0x1234 in 4 bytes becomes 34 12
// 00 00.
void put(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Appends while it walks, so after a false return the output still holds the part written so far.
// The string "ab" becomes 's', then 02 00 00 00, then the two letters: seven bytes.
bool encode(std::string& out, CFTypeRef v, int depth) {
    if (!v || depth > MAX_DEPTH) return false;
    const CFTypeID type = CFGetTypeID(v);
    if (type == CFDictionaryGetTypeID()) {
        auto d = static_cast<CFDictionaryRef>(v);
        const CFIndex n = CFDictionaryGetCount(d);
        const size_t count = static_cast<size_t>(n);
        std::vector<const void*> keys(count), values(count);
        // Keys and values at the same index form a pair. Both are borrowed from the dictionary, so
        // nothing is released here.
        CFDictionaryGetKeysAndValues(d, keys.data(), values.data());
        out.push_back(char(DICT));
        put(out, uint64_t(n), 4);
        for (CFIndex i = 0; i < n; ++i)
            if (!encode(out, static_cast<CFTypeRef>(keys[size_t(i)]), depth + 1) ||
                !encode(out, static_cast<CFTypeRef>(values[size_t(i)]), depth + 1))
                return false;
        return true;
    }
    if (type == CFArrayGetTypeID()) {
        auto a = static_cast<CFArrayRef>(v);
        const CFIndex n = CFArrayGetCount(a);
        out.push_back(char(ARRAY));
        put(out, uint64_t(n), 4);
        for (CFIndex i = 0; i < n; ++i)
            if (!encode(out, static_cast<CFTypeRef>(CFArrayGetValueAtIndex(a, i)), depth + 1)) return false;
        return true;
    }
    if (type == CFStringGetTypeID()) {
        auto s = static_cast<CFStringRef>(v);
        const CFIndex length = CFStringGetLength(s);
        // The length counts UTF-16 units, which need at most three UTF-8 bytes each, so four per
        // unit plus the final NUL has room for any string.
        std::vector<char> utf8(size_t(length) * 4 + 1);
        if (!CFStringGetCString(s, utf8.data(), CFIndex(utf8.size()), kCFStringEncodingUTF8)) return false;
        const size_t n = std::strlen(utf8.data());
        out.push_back(char(STRING));
        put(out, n, 4);
        out.append(utf8.data(), n);
        return true;
    }
    if (type == CFDataGetTypeID()) {
        auto d = static_cast<CFDataRef>(v);
        const CFIndex n = CFDataGetLength(d);
        out.push_back(char(DATA));
        put(out, uint64_t(n), 4);
        out.append(reinterpret_cast<const char*>(CFDataGetBytePtr(d)), size_t(n));
        return true;
    }
    if (type == CFNumberGetTypeID()) {
        auto num = static_cast<CFNumberRef>(v);
        const CFNumberType t = CFNumberGetType(num);
        if (t == kCFNumberFloat32Type || t == kCFNumberFloat64Type || t == kCFNumberDoubleType) {
            // A 32-bit float widens to double without loss, and its bit pattern is stored: 1.0
            // ends up as six zero bytes, then F0 3F.
            double x = 0;
            CFNumberGetValue(num, kCFNumberFloat64Type, &x);
            uint64_t bits;
            std::memcpy(&bits, &x, 8);
            out.push_back(char(REAL));
            put(out, bits, 8);
        } else {
            // The original width is not recorded, so a 32-bit integer comes back from the file as
            // a 64-bit number.
            int64_t x = 0;
            CFNumberGetValue(num, kCFNumberSInt64Type, &x);
            out.push_back(char(INTEGER));
            put(out, uint64_t(x), 8);
        }
        return true;
    }
    // A value of any other type, however deeply nested, fails the whole encoding instead of being
    // dropped silently.
    return false;
}

// Refers to the caller's bytes without copying them, so they must outlive the decoder. The cursor
// never moves past their end, which the size subtractions below depend on.
struct TDecoder {
    const std::vector<uint8_t>& data;
    size_t pos = 0;

    // Reverses put. When too few bytes remain, neither the cursor nor the result changes.
    bool get(uint64_t& v, int bytes) {
        if (data.size() - pos < size_t(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(data[pos + size_t(i)]) << (8 * i);
        pos += size_t(bytes);
        return true;
    }

    // A new object (released by the caller), or null for damaged input.
    CFTypeRef decode(int depth) {
        if (depth > MAX_DEPTH || pos >= data.size()) return nullptr;
        const uint8_t tag = data[pos++];
        uint64_t n = 0;
        switch (tag) {
        case DICT: {
            // Here the count means key and value pairs. The cap rejects an absurd count before any
            // element is read.
            if (!get(n, 4) || n > MAX_COUNT) return nullptr;
            CFMutableDictionaryRef d = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks);
            for (uint64_t i = 0; i < n; ++i) {
                CFTypeRef key = decode(depth + 1);
                // After a failed key the cursor no longer marks the start of a value, so none is
                // read.
                CFTypeRef value = key ? decode(depth + 1) : nullptr;
                if (!key || !value) {
                    if (key) CFRelease(key);
                    CFRelease(d);
                    return nullptr;
                }
                // The dictionary retains both objects, so our own references are released next. A
                // repeated key replaces the earlier value.
                CFDictionarySetValue(d, key, value);
                CFRelease(key);
                CFRelease(value);
            }
            return d;
        }
        case ARRAY: {
            if (!get(n, 4) || n > MAX_COUNT) return nullptr;
            CFMutableArrayRef a = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
            for (uint64_t i = 0; i < n; ++i) {
                CFTypeRef value = decode(depth + 1);
                if (!value) {
                    CFRelease(a);
                    return nullptr;
                }
                CFArrayAppendValue(a, value);
                CFRelease(value);
            }
            return a;
        }
        case STRING: {
            // Comparing with the bytes that remain avoids adding an untested length to the cursor.
            if (!get(n, 4) || n > data.size() - pos) return nullptr;
            const std::string text(reinterpret_cast<const char*>(data.data() + pos), size_t(n));
            pos += size_t(n);
            // The C string call below would stop at an inner NUL and shorten the text, so such
            // input counts as damage.
            if (text.find('\0') != std::string::npos) return nullptr;
            return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
        }
        case DATA: {
            if (!get(n, 4) || n > data.size() - pos) return nullptr;
            CFDataRef d = CFDataCreate(nullptr, data.data() + pos, CFIndex(n));
            pos += size_t(n);
            return d;
        }
        case INTEGER: {
            if (!get(n, 8)) return nullptr;
            const int64_t x = int64_t(n);
            return CFNumberCreate(nullptr, kCFNumberSInt64Type, &x);
        }
        case REAL: {
            if (!get(n, 8)) return nullptr;
            double x;
            std::memcpy(&x, &n, 8);
            return CFNumberCreate(nullptr, kCFNumberFloat64Type, &x);
        }
        default:
            return nullptr;
        }
    }
};

} // namespace

bool encodeStateFile(CFPropertyListRef plist, std::string& bytes, std::string& error) {
    // Replaces whatever the caller had in the buffer; only a true return means it holds a complete
    // file.
    bytes = MAGIC;
    if (!encode(bytes, plist, 0)) {
        error = "the unit's state holds a value that cannot be saved";
        return false;
    }
    return true;
}

CFPropertyListRef readStateFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read: " + systemReason(errno);
        return nullptr;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Leaves out the literal's terminating NUL: 16 bytes are compared, and decoding starts at
    // offset 16.
    const size_t magic = sizeof(MAGIC) - 1;
    if (data.size() < magic || std::memcmp(data.data(), MAGIC, magic) != 0) {
        error = "not a Merivox state file (made by --save-state)";
        return nullptr;
    }
    TDecoder decoder{data, magic};
    CFTypeRef plist = decoder.decode(0);
    // Bytes left over after the root value also count as damage, and the finished list must then
    // be released.
    if (!plist || decoder.pos != data.size()) {
        if (plist) CFRelease(plist);
        error = "the state file is damaged";
        return nullptr;
    }
    return plist;
}
