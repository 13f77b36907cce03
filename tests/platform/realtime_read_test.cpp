// Settings read on the render thread allocate nothing and stay consistent while another thread writes.
#include "temp_prefs.h"

#include "platform/uPrefs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string_view>
#include <thread>

namespace {
thread_local bool tForbidAllocation = false;
std::atomic<bool> gAllocatedWhileForbidden{false};
} // namespace

// Replacement allocation functions; GCC cannot see that new and delete here pair malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (tForbidAllocation) gAllocatedWhileForbidden = true;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(RealtimeReads, CachedSwitchesAndIntegersDoNotAllocate) {
    TempPrefs prefs;
    saveStringToPrefs("DialAnimation", "N");
    saveIntToPrefs("A4", 432);
    setMidiCC(64, 124);
    tForbidAllocation = true;
    const bool dial = getRegisterIsOn("DialAnimation", true);
    const bool capture = getRegisterIsOn("Capture", true);
    const int a4 = loadCheckedIntFromPrefs("A4");
    const int cc = getMidiCC(64);
    tForbidAllocation = false;
    EXPECT_FALSE(gAllocatedWhileForbidden.load());
    EXPECT_FALSE(dial);
    EXPECT_TRUE(capture);
    EXPECT_EQ(a4, 432);
    EXPECT_EQ(cc, 124);
}

// A reader on another thread keeps reading while values are replaced; every read sees one of the
// written values (and the sanitizer build sees no use of a freed copy).
TEST(RealtimeReads, ReadsStayConsistentWhileAnotherThreadWrites) {
    TempPrefs prefs;
    saveStringToPrefs("Capture", "Y");
    std::atomic<bool> done{false};
    std::atomic<bool> bad{false};
    std::thread reader([&] {
        while (!done.load()) {
            char buffer[256];
            loadStringFromPrefs("Capture", buffer, 127);
            if (std::string_view(buffer) != "Y" && std::string_view(buffer) != "N") bad = true;
        }
    });
    CFStringRef key = CFSTR("Capture");
    CFStringRef domain = CFSTR("com.KVLD.Merivox");
    for (int i = 0; i < 2000; ++i) {
        CFPreferencesSetAppValue(key, i % 2 ? CFSTR("Y") : CFSTR("N"), domain);
        CFPreferencesSetAppValue(CFSTR("other"), CFSTR("x"), domain);
    }
    done = true;
    reader.join();
    EXPECT_FALSE(bad.load());
}

} // namespace
