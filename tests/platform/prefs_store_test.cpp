// The preference store: layers kept apart, values persisted and seen by a second process, damaged lines.
#include "temp_prefs.h"

#include "cf/cfpreferences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Exercises the preference store in a scratch folder that each test sets up through TempPrefs. The
// helpers work on the kDomain domain and wrap their temporary keys in Ref; other tests go through
// TempPrefs' own setters. To check what reached the file and not just memory, tests reload the
// store, read the file itself or start prefs_probe as a second process. The probe is handed this
// process's environment, so it looks for its preferences where the test does.
extern char** environ;

namespace {

constexpr const char* kDomain = "org.example.store";

// Owns one CF reference and releases it at the end of the scope. Copying is barred because two
// owners would release it twice. textAt also puts null results in here, so this relies on
// CFRelease accepting null.
struct Ref {
    explicit Ref(CFTypeRef r = nullptr) : ref(r) {}
    ~Ref() { CFRelease(ref); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    CFTypeRef ref;
};

// The caller owns the result and must release it, which the tests do by handing it to a Ref.
CFStringRef str(const char* utf8) {
    return CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8);
}

// user and host together pick the layer to read. The result is nullopt both for a missing key and
// for a value that isn't text, so it can't tell a number from nothing. The text is taken out
// before v releases the value.
std::optional<std::string> textAt(const char* key, CFStringRef user, CFStringRef host) {
    Ref k(str(key)), d(str(kDomain));
    Ref v(
        CFPreferencesCopyValue(static_cast<CFStringRef>(k.ref), static_cast<CFStringRef>(d.ref), user, host));
    if (const cf::String* s = cf::as<cf::String>(v.ref)) return s->utf8();
    return std::nullopt;
}

// A null value removes the key from that layer. The caller keeps its own reference to value, and
// saving to disk is a separate step, syncDomain.
void setAt(const char* key, CFPropertyListRef value, CFStringRef user, CFStringRef host) {
    Ref k(str(key)), d(str(kDomain));
    CFPreferencesSetValue(static_cast<CFStringRef>(k.ref), value, static_cast<CFStringRef>(d.ref), user,
                          host);
}

// Names just one layer, but the reload test relies on this call also saving what was set for any
// user on the current host.
bool syncDomain() {
    Ref d(str(kDomain));
    return CFPreferencesSynchronize(static_cast<CFStringRef>(d.ref), kCFPreferencesCurrentUser,
                                    kCFPreferencesAnyHost);
}

// Binary mode keeps the bytes as stored. A file that can't be opened reads as empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PreferenceStore, KeepsLayersApartAndShowsWritesAtOnce) {
    TempPrefs prefs;
    Ref mine(str("mine")), theirs(str("theirs"));
    setAt("k", mine.ref, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    setAt("k", theirs.ref, kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
    EXPECT_EQ(textAt("k", kCFPreferencesCurrentUser, kCFPreferencesAnyHost), "mine");
    EXPECT_EQ(textAt("k", kCFPreferencesAnyUser, kCFPreferencesCurrentHost), "theirs");
    // This combination was never written, so nothing may leak in from the other two.
    EXPECT_EQ(textAt("k", kCFPreferencesAnyUser, kCFPreferencesAnyHost), std::nullopt);
    // After the removal the read must find nothing, and not fall back to "theirs" in the other
    // layer.
    setAt("k", nullptr, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    EXPECT_EQ(textAt("k", kCFPreferencesCurrentUser, kCFPreferencesAnyHost), std::nullopt);
}

TEST(PreferenceStore, PersistsTextAndIntegersAcrossReload) {
    TempPrefs prefs;
    // Holds the characters that could break a file of tab-separated lines with backslash escapes,
    // plus a two-byte letter. The key below has a tab as well.
    const char* awkward = "tab\there\nnew line \\ back\xC3\xA9";
    Ref text(str(awkward));
    // The edge case for parsing: its magnitude, 2147483648, doesn't fit in 32 signed bits, so
    // reading the digits first and negating afterwards would overflow.
    const std::int32_t minimum = INT32_MIN;
    Ref number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &minimum));
    setAt("key with\ttab", text.ref, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    setAt("n", number.ref, kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
    ASSERT_TRUE(syncDomain());

    // Only the domain's file is left in the folder: the temporary file was renamed over it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(prefs.folder())) {
        EXPECT_EQ(entry.path().filename(), std::string(kDomain) + ".prefs");
        ++files;
    }
    EXPECT_EQ(files, 1);

    // Without this the reads below could be answered from memory and would prove nothing about the
    // file.
    prefs.reload();
    EXPECT_EQ(textAt("key with\ttab", kCFPreferencesCurrentUser, kCFPreferencesAnyHost), awkward);
    std::int32_t value = 0;
    EXPECT_TRUE(CFPreferencesGetInt32Value("n", kDomain, kCFPreferencesAnyUser, kCFPreferencesCurrentHost,
                                           kCFStringEncodingUTF8, &value));
    EXPECT_EQ(value, INT32_MIN);
}

TEST(PreferenceStore, DamagedLinesAreSkippedAndTheRestLoads) {
    TempPrefs prefs;
    // A line is layer, type, key and value, split by tabs. The bad ones have no tabs, a number
    // beyond 32 bits, trailing text after digits, an unknown layer, an unknown escape and a
    // cut-off UTF-8 sequence. The last good line has no newline and must load all the same. The
    // stream closes with the statement, before the first read loads the file.
    std::ofstream(prefs.domainFile(kDomain), std::ios::binary) << "garbage without tabs\n"
                                                               << "user\ti\ttoo big\t99999999999\n"
                                                               << "user\ti\tnot a number\t12x\n"
                                                               << "nobody\ts\tk\tv\n"
                                                               << "user\ts\tbad escape\t\\q\n"
                                                               << "user\ts\tbad utf8\t\xC3\n"
                                                               << "user\ts\tgood\tfine\n"
                                                               << "all-host\ti\tcount\t-42";
    EXPECT_EQ(textAt("good", kCFPreferencesCurrentUser, kCFPreferencesAnyHost), "fine");
    std::int32_t value = 0;
    // Lines marked all-host belong to any user on the current host; those marked user belong to
    // the current user on any host.
    EXPECT_TRUE(CFPreferencesGetInt32Value("count", kDomain, kCFPreferencesAnyUser, kCFPreferencesCurrentHost,
                                           kCFStringEncodingUTF8, &value));
    EXPECT_EQ(value, -42);
    for (const char* key : {"too big", "not a number", "bad escape", "bad utf8"}) {
        // With no buffer and a size of 0 the call only tells whether a value exists.
        EXPECT_EQ(CFPreferencesGetCStringValue(key, kDomain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost,
                                               kCFStringEncodingUTF8, nullptr, 0),
                  kCFPreferencesNoValue)
            << key;
    }
}

TEST(PreferenceStore, StoresOnlyTextAndThirtyTwoBitIntegers) {
    TempPrefs prefs;
    const double real = 1.5;
    // 8589934592, beyond 32 bits; it must be refused as a whole rather than stored cut down.
    const std::int64_t wide = 1LL << 33;
    Ref r(CFNumberCreate(nullptr, kCFNumberFloat64Type, &real));
    Ref w(CFNumberCreate(nullptr, kCFNumberSInt64Type, &wide));
    setAt("real", r.ref, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    setAt("wide", w.ref, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    for (const char* key : {"real", "wide"})
        EXPECT_FALSE(CFPreferencesGetInt32Value(key, kDomain, kCFPreferencesCurrentUser,
                                                kCFPreferencesAnyHost, kCFStringEncodingUTF8, nullptr))
            << key;
}

TEST(PreferenceStore, RefusesDomainsThatAreNotPlainFileNames) {
    TempPrefs prefs;
    Ref v(str("x")), k(str("k"));
    // As part of a file name these would climb out of the folder, point into a subfolder, make a
    // hidden file or leave no name at all.
    for (const char* domain : {"../escape", "a/b", ".hidden", ""}) {
        Ref d(str(domain));
        // The setter returns nothing, so a refusal shows only in the failed synchronise and the
        // null read below.
        CFPreferencesSetAppValue(static_cast<CFStringRef>(k.ref), v.ref, static_cast<CFStringRef>(d.ref));
        EXPECT_FALSE(CFPreferencesAppSynchronize(static_cast<CFStringRef>(d.ref))) << domain;
        EXPECT_EQ(CFPreferencesCopyAppValue(static_cast<CFStringRef>(k.ref), static_cast<CFStringRef>(d.ref)),
                  nullptr);
    }
    EXPECT_TRUE(std::filesystem::is_empty(prefs.folder()));
    // Where "../escape" would have landed: beside the scratch folder, out of reach of the check
    // for emptiness.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(prefs.folder()).parent_path() / "escape.prefs"));
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
  public:
    // Keeps the name pointer without copying it, so the name must outlive the object; string
    // literals do. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was absent becomes absent again, which is not the same as set to empty.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PreferenceStore, FolderComesFromXdgConfigHomeThenHome) {
    TempPrefs prefs; // only for a scratch folder
    const std::string xdg = prefs.folder() + "/xdg";
    const std::string home = prefs.folder() + "/home";
    // The override has to be gone for the other two variables to count. Declared after prefs, so
    // it is restored before prefs is destroyed.
    ScopedEnv noOverride(kCFPreferencesFolderVariable, nullptr);
    ScopedEnv h("HOME", home.c_str());
    struct Case {
        const char* xdgValue;
        std::string expectedFile;
    };
    // An absolute XDG path is used, a relative one is ignored, and with none the folder is .config
    // under HOME.
    for (const Case& c : {Case{xdg.c_str(), xdg + "/" + kDomain + ".prefs"},
                          Case{"relative/ignored", home + "/.config/" + kDomain + ".prefs"},
                          Case{nullptr, home + "/.config/" + kDomain + ".prefs"}}) {
        ScopedEnv x("XDG_CONFIG_HOME", c.xdgValue);
        // Needed after each change of the variable, so that no domain loaded from the previous
        // folder is reused.
        CFPreferencesDropCaches();
        Ref v(str("v"));
        setAt("k", v.ref, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
        EXPECT_TRUE(syncDomain());
        EXPECT_TRUE(std::filesystem::exists(c.expectedFile)) << c.expectedFile;
        // The second and third case expect the same file, so one left behind would let the third
        // pass without writing anything.
        std::filesystem::remove(c.expectedFile);
    }
    // Keeps values cached here from showing up in later tests.
    CFPreferencesDropCaches();
}

// ---- a second process -------------------------------------------------------------------------

std::string runProbe(std::vector<std::string> args) {
    // By convention the first argument is the program itself, so the probe sees its mode as
    // argv[1].
    args.insert(args.begin(), PREFS_PROBE);
    // Holds pointers into the strings of args, which must not change from here until the spawn.
    // The list has to end with a null.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; it has no use for the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, PREFS_PROBE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char chunk[256];
    // Ends when read returns 0, which happens only once every write end is closed. That is why the
    // parent closes its own first; the child's go when it exits.
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    // posix_spawn returns an error number instead of setting errno; if it failed there is no child
    // to wait for.
    if (rc == 0) ::waitpid(pid, &status, 0);
    // A failure needs its own text, because empty output is what a successful set-int gives.
    return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "probe failed";
}

TEST(PreferenceStore, ASecondProcessSeesPersistedValues) {
    TempPrefs prefs;
    TempPrefs::setUserText("BankFolderDir", "/music/banks/");
    TempPrefs::setUserInt("A4", 432);
    // There is no synchronise call in this test, so the setters must already have put the values
    // in the file.
    EXPECT_EQ(runProbe({"text", "BankFolderDir"}), "/music/banks/");
    EXPECT_EQ(runProbe({"int", "A4"}), "432");
}

TEST(PreferenceStore, SynchronisingKeepsKeysAnotherProcessWrote) {
    TempPrefs prefs;
    TempPrefs::setUserText("Key", "Y"); // this process has the domain loaded from here on
    // Changes the file behind this process's back, while its own loaded copy has no key 7.
    ASSERT_EQ(runProbe({"set-int", "7", "300"}), "");
    // The critical write: saving the loaded copy as it stands would wipe the probe's key, so the
    // file's content has to be merged in.
    TempPrefs::setUserText("ToolTip", "N");
    std::int32_t tag = 0;
    // Read before the reload, so the merge must have reached this process's memory as well as the
    // file.
    EXPECT_TRUE(CFPreferencesGetInt32Value("7", "com.KVLD.Merivox", kCFPreferencesCurrentUser,
                                           kCFPreferencesAnyHost, kCFStringEncodingUTF8, &tag));
    EXPECT_EQ(tag, 300);
    prefs.reload();
    EXPECT_EQ(TempPrefs::userText("Key"), "Y");
    EXPECT_EQ(TempPrefs::userText("ToolTip"), "N");
    EXPECT_NE(readFile(prefs.domainFile()).find("user\ti\t7\t300"), std::string::npos);
}

} // namespace
