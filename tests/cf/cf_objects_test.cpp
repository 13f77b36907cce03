// CF data, dictionaries, arrays, URLs and bundles: equality by value, what each holds, bundles by id.
#include "cf/cfarray.h"
#include "cf/cfbundle.h"
#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "cf/cfnumber.h"
#include "cf/cfstring.h"
#include "cf/cfurl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Checks a Core Foundation style object layer through its C calls. The helpers turn C strings into
// CF strings and back, so the tests can compare plain text. Most checks rest on reference counts:
// what a Create or Copy call returns is released by the test, while what a Get call returns is
// not. The bundle tests also touch state that outlives a single test, so they undo what they set.
CFStringRef text(const char* s) {
    return CFStringCreateWithCString(nullptr, s, kCFStringEncodingUTF8);
}

// Null becomes a visible marker because building a std::string from a null pointer is undefined; a
// failed lookup then shows up as a readable mismatch.
std::string utf8(CFStringRef s) {
    const char* p = CFStringGetCStringPtr(s, kCFStringEncodingUTF8);
    return p != nullptr ? p : "<null>";
}

TEST(CFData, CopiesBytesAndComparesByValue) {
    UInt8 bytes[] = {0x3F, 0x00, 0x00, 0x00};
    CFDataRef a = CFDataCreate(nullptr, bytes, 4);
    // Changing the source after the first create makes the two objects differ: a still starts with
    // 0x3F, b with 0.
    bytes[0] = 0;
    CFDataRef b = CFDataCreate(nullptr, bytes, 4);
    ASSERT_EQ(CFDataGetLength(a), 4);
    EXPECT_EQ(CFDataGetBytePtr(a)[0], 0x3F) << "the data keeps its own copy";
    EXPECT_FALSE(CFEqual(a, b));
    // A null pointer is refused when the length is 3, yet accepted below with length 0, which
    // gives a real, empty object.
    EXPECT_EQ(CFDataCreate(nullptr, nullptr, 3), nullptr);
    EXPECT_EQ(CFDataCreate(nullptr, bytes, -1), nullptr);
    CFDataRef empty = CFDataCreate(nullptr, nullptr, 0);
    EXPECT_EQ(CFDataGetLength(empty), 0);
    EXPECT_EQ(CFGetTypeID(a), CFDataGetTypeID());
    CFRelease(a);
    CFRelease(b);
    CFRelease(empty);
}

TEST(CFDictionary, KeysMatchByValueAndEntriesAreOwned) {
    CFMutableDictionaryRef d = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                         &kCFTypeDictionaryValueCallBacks);
    CFStringRef key = text("mCurPreset");
    const std::int32_t one = 1, two = 2;
    CFNumberRef v1 = CFNumberCreate(nullptr, kCFNumberSInt32Type, &one);
    CFNumberRef v2 = CFNumberCreate(nullptr, kCFNumberSInt32Type, &two);
    CFDictionarySetValue(d, key, v1);
    // One count is the test's own from the create call, the second is the dictionary's.
    EXPECT_EQ(CFGetRetainCount(v1), 2);
    // Another string with the same text finds and replaces the entry.
    CFDictionarySetValue(d, CFSTR("mCurPreset"), v2);
    EXPECT_EQ(CFDictionaryGetCount(d), 1);
    EXPECT_EQ(CFGetRetainCount(v1), 1) << "the replaced value is released";
    // This compares pointers: the dictionary hands back the very object stored, not an equal one.
    EXPECT_EQ(CFDictionaryGetValue(d, key), v2);
    EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("missing")), nullptr);

    // The copy takes its own hold on v2, so removing the entry from d leaves the copy's entry
    // readable. Once both dictionaries are gone, just the creator's count remains.
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, d);
    EXPECT_TRUE(CFEqual(copy, d));
    CFDictionaryRemoveValue(d, key);
    EXPECT_EQ(CFDictionaryGetCount(d), 0);
    EXPECT_FALSE(CFDictionaryContainsKey(d, key));
    EXPECT_EQ(CFDictionaryGetValue(copy, key), v2);
    CFRelease(copy);
    CFRelease(d);
    EXPECT_EQ(CFGetRetainCount(v2), 1);
    CFRelease(v1);
    CFRelease(v2);
    CFRelease(key);
}

TEST(CFArray, RetainsObjectsOnlyWithTypeCallBacks) {
    CFStringRef s = text("Default");
    const void* values[] = {s, s};
    CFArrayRef owned = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
    // The same string fills two slots and is retained for both: 1 + 2 = 3.
    EXPECT_EQ(CFGetRetainCount(s), 3);
    int plain[2] = {7, 8};
    const void* pointers[] = {&plain[0], &plain[1]};
    // Null callbacks make the array store bare pointers. These point to ints, which have no
    // reference count to raise.
    CFArrayRef unowned = CFArrayCreate(nullptr, pointers, 2, nullptr);
    EXPECT_EQ(CFArrayGetCount(unowned), 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(unowned, 1), &plain[1]);
    EXPECT_EQ(CFArrayGetValueAtIndex(unowned, 2), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(unowned, -1), nullptr);
    CFRelease(unowned);
    CFRelease(owned);
    EXPECT_EQ(CFGetRetainCount(s), 1);
    CFRelease(s);
}

TEST(CFURL, KeepsThePathOfAFolder) {
    CFStringRef path = text("/opt/plug-ins/Merivox/");
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, true);
    ASSERT_NE(url, nullptr);
    CFStringRef back = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    // The closing slash is dropped from the path; that it names a folder is remembered separately.
    EXPECT_EQ(utf8(back), "/opt/plug-ins/Merivox");
    EXPECT_TRUE(CFURLHasDirectoryPath(url));
    UInt8 small[8];
    // The path has 21 characters plus a terminator, too many for 8 bytes. The buffer starts
    // uninitialised, so the zero checked next must come from the failing call.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, small, sizeof small));
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR(""), kCFURLPOSIXPathStyle, true), nullptr);
    CFRelease(back);
    CFRelease(url);
    CFRelease(path);
}

TEST(CFBundle, RegisteredFoldersAreFoundByIdentifier) {
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.example.unknown")), nullptr);
    ASSERT_TRUE(cf::registerBundle("org.example.tool", "/opt/tool"));
    CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR("org.example.tool"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(utf8(CFBundleGetIdentifier(bundle)), "org.example.tool");
    CFURLRef url = CFBundleCopyBundleURL(bundle);
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    EXPECT_EQ(utf8(path), "/opt/tool");
    CFRelease(path);
    CFRelease(url);
    // Unregistering ends the lookup by identifier and keeps the entry from leaking into later
    // tests.
    cf::unregisterBundle("org.example.tool");
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.example.tool")), nullptr);
    EXPECT_FALSE(cf::registerBundle("", "/opt/tool"));
}

TEST(CFBundle, MainBundleIdentifierComesFromTheHostOrTheEnvironment) {
    ::unsetenv(kCFBundleMainIdentifierVariable);
    EXPECT_EQ(CFBundleGetIdentifier(CFBundleGetMainBundle()), nullptr);
    ::setenv(kCFBundleMainIdentifierVariable, "com.example.host", 1);
    EXPECT_EQ(utf8(CFBundleGetIdentifier(CFBundleGetMainBundle())), "com.example.host");
    // A name set by the host wins over the environment variable, which still holds the other name
    // here.
    cf::setMainBundleIdentifier("com.example.other");
    EXPECT_EQ(utf8(CFBundleGetIdentifier(CFBundleGetMainBundle())), "com.example.other");
    cf::setMainBundleIdentifier(nullptr);
    ::unsetenv(kCFBundleMainIdentifierVariable);
}

} // namespace
