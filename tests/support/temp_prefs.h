// A fresh, empty preference folder for one test. The store is pointed at it (through the
// folder variable) and forgets whatever it had cached; the destructor removes the folder and
// restores the previous setting.
#pragma once

#include "cf/cfpreferences.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <stdlib.h>

class TempPrefs {
  public:
    TempPrefs() {
        const char* base = std::getenv("MERIVOX_TEST_TMP");
        std::filesystem::path root =
            base != nullptr && base[0] != 0 ? base : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        std::string pattern = (root / "prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        if (const char* old = std::getenv(kCFPreferencesFolderVariable)) previous_ = old;
        ::setenv(kCFPreferencesFolderVariable, dir_.c_str(), 1);
        CFPreferencesDropCaches();
    }
    ~TempPrefs() {
        CFPreferencesDropCaches();
        if (previous_)
            ::setenv(kCFPreferencesFolderVariable, previous_->c_str(), 1);
        else
            ::unsetenv(kCFPreferencesFolderVariable);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempPrefs(const TempPrefs&) = delete;
    TempPrefs& operator=(const TempPrefs&) = delete;

    const std::string& folder() const { return dir_; }
    std::string domainFile(const std::string& domain = "com.KVLD.Merivox") const {
        return dir_ + "/" + domain + ".prefs";
    }
    // Forgets the in-memory copy, as a new process would: the next read comes from the file.
    void reload() const { CFPreferencesDropCaches(); }

    // Writes a value into the all-users layer of this host, as an administrator would.
    static void setAllUsersText(const char* key, const char* value, const char* domain = "com.KVLD.Merivox") {
        setValue(key, CFStringCreateWithCString(nullptr, value, kCFStringEncodingUTF8), domain,
                 kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
    }
    // Writes a value for the current user directly in the store, bypassing the platform layer.
    static void setUserText(const char* key, const char* value, const char* domain = "com.KVLD.Merivox") {
        setValue(key, CFStringCreateWithCString(nullptr, value, kCFStringEncodingUTF8), domain,
                 kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    }
    static void setUserInt(const char* key, int value, const char* domain = "com.KVLD.Merivox") {
        const std::int32_t v = value;
        setValue(key, CFNumberCreate(nullptr, kCFNumberSInt32Type, &v), domain, kCFPreferencesCurrentUser,
                 kCFPreferencesAnyHost);
    }
    // The current user's text as stored (UTF-8), or nothing when missing or not text.
    static std::optional<std::string> userText(const char* key, const char* domain = "com.KVLD.Merivox") {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFStringRef d = CFStringCreateWithCString(nullptr, domain, kCFStringEncodingUTF8);
        CFPropertyListRef v = CFPreferencesCopyAppValue(k, d);
        std::optional<std::string> text;
        if (const cf::String* s = cf::as<cf::String>(v)) text = s->utf8();
        CFRelease(v);
        CFRelease(d);
        CFRelease(k);
        return text;
    }

  private:
    static void setValue(const char* key, CFPropertyListRef value, const char* domain, CFStringRef user,
                         CFStringRef host) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFStringRef d = CFStringCreateWithCString(nullptr, domain, kCFStringEncodingUTF8);
        CFPreferencesSetValue(k, value, d, user, host);
        CFPreferencesSynchronize(d, user, host);
        CFRelease(value);
        CFRelease(d);
        CFRelease(k);
    }

    std::string dir_;
    std::optional<std::string> previous_;
};
