// CF strings and numbers: Mac Roman round trips, whole-or-nothing conversion, bad UTF-8, lossy reads.
#include "cf/cfnumber.h"
#include "cf/cfstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// Creates CF strings and numbers, reads them back in the same or another encoding or number type,
// and checks both the returned flag and what was written to the caller's buffer. The two are
// checked apart because a failed read may still write: an empty string for text, a truncated value
// for a number. References from the Create calls are owned by the test and released at its end.
TEST(CFString, MacRomanBytesRoundTripThroughUnicode) {
    char all[256];
    // Starts at 1 because a zero byte would end the C string; values 1 to 255 fill slots 0 to 254
    // and the terminator takes the last.
    for (int i = 1; i < 256; ++i)
        all[i - 1] = static_cast<char>(i);
    all[255] = 0;
    CFStringRef s = CFStringCreateWithCString(nullptr, all, kCFStringEncodingMacRoman);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CFStringGetLength(s), 255);
    // Exactly large enough: 255 characters and the zero.
    char back[256];
    ASSERT_TRUE(CFStringGetCString(s, back, sizeof back, kCFStringEncodingMacRoman));
    EXPECT_STREQ(back, all);
    CFRelease(s);
}

TEST(CFString, MacRomanMapsToTheRightCharacters) {
    // 0x8E e-acute, 0xA5 bullet, 0xDB euro sign, 0xF0 the private-use logo.
    CFStringRef s = CFStringCreateWithCString(nullptr, "\x8E\xA5\xDB\xF0", kCFStringEncodingMacRoman);
    char utf8[32];
    ASSERT_TRUE(CFStringGetCString(s, utf8, sizeof utf8, kCFStringEncodingUTF8));
    // The four characters take 2, 3, 3 and 3 bytes in UTF-8, 11 in all.
    EXPECT_STREQ(utf8, "\xC3\xA9\xE2\x80\xA2\xE2\x82\xAC\xEF\xA3\xBF");
    CFRelease(s);
}

// One conversion to try: size is the room offered, including the closing zero, and encoding
// applies to the output only, as the text always goes in as UTF-8.
struct FitCase {
    const char* utf8;
    CFIndex size;
    CFStringEncoding encoding;
    bool fits;
    // googletest finds this by argument lookup and uses it to describe a failing case in words
    // instead of raw bytes.
    friend void PrintTo(const FitCase& c, std::ostream* os) {
        *os << std::strlen(c.utf8) << " bytes in " << c.size << " as "
            << (c.encoding == kCFStringEncodingUTF8    ? "UTF-8"
                : c.encoding == kCFStringEncodingASCII ? "ASCII"
                                                       : "MacRoman");
    }
};

class CFStringFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CFStringFit, ConvertsWholeOrNothing) {
    const FitCase& c = GetParam();
    CFStringRef s = CFStringCreateWithCString(nullptr, c.utf8, kCFStringEncodingUTF8);
    ASSERT_NE(s, nullptr);
    char buffer[64];
    // The filler makes a write past the end visible. buffer[c.size] is the first byte out of
    // bounds, so a case's size must stay below 64.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CFStringGetCString(s, buffer, c.size, c.encoding) != 0, c.fits);
    if (!c.fits) {
        // A failed conversion leaves no partial text: "abcd" with room for 4 must give "", not
        // "abc".
        EXPECT_STREQ(buffer, "");
    }
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the given size";
    CFRelease(s);
}

// The accented word has three letters: Mac Roman needs 3 + 1 = 4 bytes, UTF-8 needs 5 + 1 = 6.
// Even the empty string needs one byte, for its zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CFStringFit,
    ::testing::Values(FitCase{"abcd", 5, kCFStringEncodingMacRoman, true},  // exactly fits with its zero
                      FitCase{"abcd", 4, kCFStringEncodingMacRoman, false}, // one byte short
                      FitCase{"\xC3\xA9t\xC3\xA9", 4, kCFStringEncodingMacRoman, true}, // one byte per letter
                      FitCase{"\xC3\xA9t\xC3\xA9", 4, kCFStringEncodingUTF8, false},    // two bytes each
                      FitCase{"caf\xE6\x97\xA5", 32, kCFStringEncodingMacRoman, false}, // no such character
                      FitCase{"caf\xE6\x97\xA5", 32, kCFStringEncodingASCII, false},
                      FitCase{"", 1, kCFStringEncodingMacRoman, true}));

TEST(CFString, RejectsMalformedUtf8) {
    // In order: a sequence cut short, an overlong form, a surrogate, a code point above U+10FFFF,
    // and a byte that never occurs in UTF-8, placed after a good letter.
    for (const char* bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF"})
        EXPECT_EQ(CFStringCreateWithCString(nullptr, bad, kCFStringEncodingUTF8), nullptr) << bad;
}

TEST(CFObject, ReferencesTypesAndEquality) {
    CFStringRef a = CFStringCreateWithCString(nullptr, "abc", kCFStringEncodingUTF8);
    CFStringRef b = CFStringCreateWithCString(nullptr, "abc", kCFStringEncodingUTF8);
    const std::int32_t seven = 7;
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven);
    EXPECT_EQ(CFGetTypeID(a), CFStringGetTypeID());
    EXPECT_EQ(CFGetTypeID(n), CFNumberGetTypeID());
    EXPECT_NE(CFStringGetTypeID(), CFNumberGetTypeID());
    EXPECT_TRUE(CFEqual(a, b));
    // Equal objects must hash alike, or lookups by key would miss them.
    EXPECT_EQ(CFHash(a), CFHash(b));
    EXPECT_FALSE(CFEqual(a, n));
    EXPECT_EQ(CFRetain(a), a);
    // A new object starts with one reference, so one retain makes two.
    EXPECT_EQ(CFGetRetainCount(a), 2);
    CFRelease(a);
    EXPECT_EQ(CFGetRetainCount(a), 1);
    // Compares pointers: the same literal must yield the same object. These constants are not
    // released.
    EXPECT_EQ(CFSTR("k"), CFSTR("k"));
    CFRelease(a);
    CFRelease(b);
    CFRelease(n);
}

TEST(CFNumber, ReportsLossyConversions) {
    const double half = 2.5;
    // 2 to the power of 40 is too large for 32 bits but exact in a double, so only the first of
    // its two reads fails.
    const std::int64_t big = 1LL << 40;
    CFNumberRef h = CFNumberCreate(nullptr, kCFNumberFloat64Type, &half);
    CFNumberRef g = CFNumberCreate(nullptr, kCFNumberSInt64Type, &big);
    std::int32_t i = 0;
    double d = 0;
    // False reports the lost fraction, yet the truncated 2 is still stored.
    EXPECT_FALSE(CFNumberGetValue(h, kCFNumberSInt32Type, &i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(CFNumberGetValue(h, kCFNumberFloat64Type, &d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(CFNumberGetValue(g, kCFNumberSInt32Type, &i));
    EXPECT_TRUE(CFNumberGetValue(g, kCFNumberFloat64Type, &d));
    CFRelease(h);
    CFRelease(g);
}

} // namespace
