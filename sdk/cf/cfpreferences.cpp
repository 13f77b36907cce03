// The preference store: domains in memory with wait-free reads, their files loaded, merged and replaced.
#include "cf/cfpreferences.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Value {
    bool isText = false;
    std::int32_t number = 0;
    std::string text; // UTF-8
};

using Layer = std::map<std::string, Value, std::less<>>;

// Layer index: bit 0 = current host, bit 1 = any user.
constexpr int kLayerCount = 4;
// Indexed by layer number and written to the files, so a changed name or order would make
// parseFile drop or misplace values already saved.
constexpr const char* LAYER_NAMES[kLayerCount] = {"user", "user-host", "all", "all-host"};

// Never modified once published, because readers look at it without a lock; a change builds a new
// one.
struct Snapshot {
    Layer layers[kLayerCount];
};

// Created by domainFor and never deleted, so a Domain pointer stays valid after the lookup that
// returned it.
struct Domain {
    explicit Domain(std::string n) : name(std::move(n)) {}
    const std::string name;                         // UTF-8, never changes once published
    std::mutex writeMutex;                          // writers, loading and synchronising
    std::atomic<const Snapshot*> snapshot{nullptr}; // null until loaded
    std::set<std::pair<int, std::string>> pending;  // keys changed since the last synchronise
};

constexpr int kMaxDomains = 64;
std::atomic<Domain*> gDomains[kMaxDomains];
std::mutex gDomainsMutex;
// Readers inside a snapshot; a writer frees a replaced snapshot only when this is zero.
std::atomic<int> gReaders{0};

constexpr CFIndex kMaxKeyBytes = 1024;
constexpr CFIndex kMaxDomainBytes = 256;

// A domain name that is safe as a file name.
bool validDomainName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", and the characters allowed below leave out
    // the slash, so a name cannot lead out of the preference folder.
    if (name.empty() || name.size() >= static_cast<std::size_t>(kMaxDomainBytes) || name[0] == '.')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

Domain* findDomain(std::string_view name) {
    for (auto& slot : gDomains) {
        // Acquire pairs with the release store in domainFor, so the name is fully built when the
        // pointer is seen. Slots fill from the front and are not emptied, so the first null ends
        // the list.
        Domain* d = slot.load(std::memory_order_acquire);
        if (d == nullptr) break;
        if (d->name == name) return d;
    }
    return nullptr;
}

Domain* domainFor(std::string_view name) {
    if (Domain* d = findDomain(name)) return d;
    if (!validDomainName(name)) return nullptr;
    const std::lock_guard lock(gDomainsMutex);
    // Looked up again under the lock, as another thread may have added the name since the first
    // search; two Domain objects for one name would split its changes.
    if (Domain* d = findDomain(name)) return d;
    for (auto& slot : gDomains) {
        if (slot.load(std::memory_order_relaxed) == nullptr) {
            Domain* d = new Domain(std::string(name));
            slot.store(d, std::memory_order_release);
            return d;
        }
    }
    // All 64 slots are taken, so a further name gets no domain and calls for it fail.
    return nullptr;
}

int layerIndex(CFStringRef user, CFStringRef host) {
    // The two bits are combined: any user (2) with current host (1) gives 3, the all-host layer. A
    // null or unknown selector gives -1.
    const int userBit = CFEqual(user, kCFPreferencesCurrentUser) ? 0
                        : CFEqual(user, kCFPreferencesAnyUser)   ? 2
                                                                 : -1;
    const int hostBit = CFEqual(host, kCFPreferencesAnyHost)       ? 0
                        : CFEqual(host, kCFPreferencesCurrentHost) ? 1
                                                                   : -1;
    return userBit < 0 || hostBit < 0 ? -1 : (userBit | hostBit);
}

// ---- folder and file -------------------------------------------------------------------------

std::string preferenceFolder() {
    const auto nonEmpty = [](const char* v) { return v != nullptr && v[0] != 0; };
    if (const char* dir = std::getenv(kCFPreferencesFolderVariable); nonEmpty(dir)) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); nonEmpty(xdg) && xdg[0] == '/') return xdg;
    if (const char* home = std::getenv("HOME"); nonEmpty(home)) return std::string(home) + "/.config";
    return {};
}

std::string domainFile(const Domain& d) {
    const std::string folder = preferenceFolder();
    return folder.empty() ? std::string() : folder + "/" + d.name + ".prefs";
}

// Escapes the tab and newline that structure the file, and the backslash itself, so a key or text
// containing them stays in one field on one line. unescape reverses it.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

bool unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        switch (in[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    return cf::isValidUtf8(out);
}

bool parseInt32(std::string_view text, std::int32_t& value) {
    if (text.empty() || text.size() > 12) return false;
    // strtoll needs a terminated string, which a view into the file is not. Comparing end with the
    // full length rejects trailing text, as in 12x.
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// One value per line: layer, kind ("s" text, "i" integer), key and value, separated by tabs.
// Lines that do not parse are skipped, so a damaged file loses only its damaged lines.
void parseFile(const std::string& path, Snapshot& snap) {
    // An empty path or a file that cannot be opened leaves snap as it was, so a domain without a
    // file loads as empty.
    if (path.empty()) return;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return;
    std::string content;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        content.append(chunk, n);
    std::fclose(f);

    std::string key;
    std::string text;
    for (std::size_t pos = 0; pos < content.size();) {
        std::size_t eol = content.find('\n', pos);
        // A last line without a newline still counts; pos then passes the end and stops the loop.
        if (eol == std::string::npos) eol = content.size();
        const std::string_view line(content.data() + pos, eol - pos);
        pos = eol + 1;
        if (line.empty() || line[0] == '#') continue;
        std::string_view fields[4];
        std::size_t start = 0;
        int count = 0;
        for (; count < 4; ++count) {
            // The first three fields end at a tab and the fourth takes the rest of the line. With
            // fewer than three tabs count stays below 4 and the line is skipped.
            const std::size_t tab = count < 3 ? line.find('\t', start) : line.size();
            if (tab == std::string_view::npos) break;
            fields[count] = line.substr(start, tab - start);
            start = tab + 1;
        }
        if (count != 4) continue;
        int layer = -1;
        for (int i = 0; i < kLayerCount; ++i)
            if (fields[0] == LAYER_NAMES[i]) layer = i;
        if (layer < 0 || !unescape(fields[2], key) || key.empty()) continue;
        Value v;
        if (fields[1] == "s" && unescape(fields[3], text)) {
            v.isText = true;
            v.text = text;
        } else if (!(fields[1] == "i" && parseInt32(fields[3], v.number))) {
            continue;
        }
        snap.layers[layer][key] = std::move(v);
    }
}

bool writeFile(const std::string& path, const Snapshot& snap) {
    std::string content = "# Merivox preferences: layer, kind, key, value\n";
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (const auto& [key, value] : snap.layers[layer]) {
            content += LAYER_NAMES[layer];
            content += value.isText ? "\ts\t" : "\ti\t";
            appendEscaped(content, key);
            content += '\t';
            if (value.isText)
                appendEscaped(content, value.text);
            else
                content += std::to_string(value.number);
            content += '\n';
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The temporary file sits beside the target so that rename stays within one file system and
    // replaces the old file in one step; a process opening the path gets the old or the new
    // content, not half of each.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, or the loop might never end. A short write just
        // moves done forward.
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // fsync and close stand left of the && so that they run after a failed write as well and the
    // descriptor does not leak.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// ---- snapshots -------------------------------------------------------------------------------

// Publishes next (owned) and frees the snapshot it replaces once no reader can still see it.
// Called with the domain's writeMutex held.
void publish(Domain& d, const Snapshot* next) {
    // The swap comes before the reader check, and a reader raises gReaders before it loads the
    // pointer. With sequential consistency, either this thread sees the reader or the reader sees
    // next, so old is not deleted under it.
    const Snapshot* old = d.snapshot.exchange(next, std::memory_order_seq_cst);
    if (old == nullptr) return;
    // The counter is shared by all domains, so this waits for a moment with no reader anywhere. A
    // withSnapshot callback must not replace a snapshot: its thread would wait here for itself.
    while (gReaders.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    delete old;
}

// The caller holds writeMutex. A missing file still publishes an empty snapshot, so later reads do
// not look for it again.
void loadLocked(Domain& d) {
    if (d.snapshot.load(std::memory_order_relaxed) != nullptr) return;
    auto* snap = new Snapshot;
    parseFile(domainFile(d), *snap);
    publish(d, snap);
}

// Runs f on the domain's current snapshot, loading the domain first when needed.
template <class F> void withSnapshot(Domain& d, F&& f) {
    // Loops because CFPreferencesDropCaches may clear the snapshot between loading it and the next
    // attempt; f runs once.
    for (;;) {
        gReaders.fetch_add(1, std::memory_order_seq_cst);
        const Snapshot* snap = d.snapshot.load(std::memory_order_seq_cst);
        if (snap != nullptr) {
            f(*snap);
            gReaders.fetch_sub(1, std::memory_order_release);
            return;
        }
        // The count must drop before the lock is taken: a writer holding writeMutex may be waiting
        // in publish for zero, and both threads would then hang.
        gReaders.fetch_sub(1, std::memory_order_release);
        const std::lock_guard lock(d.writeMutex);
        loadLocked(d);
    }
}

// Sets (or with a null value removes) one key: a new snapshot with the change.
void change(Domain& d, int layer, const std::string& key, const Value* value) {
    const std::lock_guard lock(d.writeMutex);
    loadLocked(d);
    auto* next = new Snapshot(*d.snapshot.load(std::memory_order_relaxed));
    if (value != nullptr)
        next->layers[layer][key] = *value;
    else
        next->layers[layer].erase(key);
    publish(d, next);
    // Removals are recorded too, so that the next synchronise erases the key from the file.
    d.pending.emplace(layer, key);
}

const cf::String* stringArg(CFStringRef s) {
    return cf::as<cf::String>(s);
}

Domain* domainArg(CFStringRef applicationID) {
    const cf::String* id = stringArg(applicationID);
    return id != nullptr ? domainFor(id->utf8()) : nullptr;
}

// Finds a value by C-string key and domain without allocating; calls f(value or null).
template <class F>
bool lookup(const char* key, const char* applicationID, CFStringRef user, CFStringRef host,
            CFStringEncoding encoding, F&& f) {
    const int layer = layerIndex(user, host);
    char keyUtf8[kMaxKeyBytes];
    char domainUtf8[kMaxDomainBytes];
    if (layer < 0 || cf::decodeTextInto(key, encoding, keyUtf8, kMaxKeyBytes) <= 0 ||
        cf::decodeTextInto(applicationID, encoding, domainUtf8, kMaxDomainBytes) <= 0)
        return false;
    Domain* d = domainFor(domainUtf8);
    if (d == nullptr) return false;
    // The callback gets null for an absent key; when an argument was refused above, f is not
    // called at all. The Value pointer is valid only during the callback.
    withSnapshot(*d, [&](const Snapshot& snap) {
        const Layer& values = snap.layers[layer];
        const auto it = values.find(std::string_view(keyUtf8));
        f(it != values.end() ? &it->second : nullptr);
    });
    return true;
}

CFStringRef makeConstant(const char* text) {
    return cf::constantString(text);
}

} // namespace

const CFStringRef kCFPreferencesCurrentUser = makeConstant("kCFPreferencesCurrentUser");
const CFStringRef kCFPreferencesAnyUser = makeConstant("kCFPreferencesAnyUser");
const CFStringRef kCFPreferencesCurrentHost = makeConstant("kCFPreferencesCurrentHost");
const CFStringRef kCFPreferencesAnyHost = makeConstant("kCFPreferencesAnyHost");

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName) {
    const cf::String* k = stringArg(key);
    Domain* d = domainArg(applicationID);
    const int layer = layerIndex(userName, hostName);
    if (k == nullptr || d == nullptr || layer < 0) return nullptr;
    Value found;
    bool present = false;
    // The value is copied out here and the CF object is made later, so that the reader section,
    // which holds up writers, stays short.
    withSnapshot(*d, [&](const Snapshot& snap) {
        const auto it = snap.layers[layer].find(k->utf8());
        if (it != snap.layers[layer].end()) found = it->second, present = true;
    });
    if (!present) return nullptr;
    if (found.isText) return new cf::String(std::move(found.text));
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &found.number);
}

void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID,
                           CFStringRef userName, CFStringRef hostName) {
    const cf::String* k = stringArg(key);
    Domain* d = domainArg(applicationID);
    const int layer = layerIndex(userName, hostName);
    if (k == nullptr || k->utf8().empty() || d == nullptr || layer < 0) return;
    if (value == nullptr) {
        change(*d, layer, k->utf8(), nullptr);
        return;
    }
    // A real number with an exact 32-bit value is accepted: 3.0 is stored as 3, while 2.5 is
    // ignored and leaves the old value in place.
    Value v;
    if (const cf::String* s = cf::as<cf::String>(value)) {
        v.isText = true;
        v.text = s->utf8();
    } else if (const cf::Number* n = cf::as<cf::Number>(value);
               n == nullptr || !CFNumberGetValue(n, kCFNumberSInt32Type, &v.number)) {
        return; // only text and 32-bit integers are stored
    }
    change(*d, layer, k->utf8(), &v);
}

Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName) {
    Domain* d = domainArg(applicationID);
    if (d == nullptr || layerIndex(userName, hostName) < 0) return false;
    const std::lock_guard lock(d->writeMutex);
    loadLocked(*d);
    if (d->pending.empty()) return true;
    const std::string path = domainFile(*d);
    if (path.empty()) return false;
    // Merge: the file as other processes left it, with this process's changed keys on top.
    auto* merged = new Snapshot;
    parseFile(path, *merged);
    // Stays valid without counting as a reader, since a snapshot is replaced only under
    // writeMutex, which is held here.
    const Snapshot& mine = *d->snapshot.load(std::memory_order_relaxed);
    for (const auto& [layer, key] : d->pending) {
        const auto it = mine.layers[layer].find(key);
        if (it != mine.layers[layer].end())
            merged->layers[layer][key] = it->second;
        else
            merged->layers[layer].erase(key);
    }
    // On failure the snapshot and pending stay as they were, so a later call tries again.
    if (!writeFile(path, *merged)) {
        delete merged;
        return false;
    }
    publish(*d, merged);
    d->pending.clear();
    return true;
}

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
    return CFPreferencesCopyValue(key, applicationID, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID) {
    CFPreferencesSetValue(key, value, applicationID, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) {
    return CFPreferencesSynchronize(applicationID, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

CFPreferencesTextStatus CFPreferencesGetCStringValue(const char* key, const char* applicationID,
                                                     CFStringRef userName, CFStringRef hostName,
                                                     CFStringEncoding encoding, char* buffer,
                                                     CFIndex bufferSize) {
    // Cleared first, so that the buffer holds an empty string when there is no value or it is not
    // text.
    if (buffer != nullptr && bufferSize > 0) buffer[0] = 0;
    CFPreferencesTextStatus status = kCFPreferencesNoValue;
    lookup(key, applicationID, userName, hostName, encoding, [&](const Value* v) {
        if (v == nullptr) return;
        if (!v->isText)
            status = kCFPreferencesNotText;
        else if (cf::encodeText(v->text, buffer, bufferSize, encoding))
            status = kCFPreferencesTextValue;
        else
            status = kCFPreferencesTextDidNotFit;
    });
    return status;
}

Boolean CFPreferencesGetInt32Value(const char* key, const char* applicationID, CFStringRef userName,
                                   CFStringRef hostName, CFStringEncoding encoding, std::int32_t* value) {
    bool found = false;
    lookup(key, applicationID, userName, hostName, encoding, [&](const Value* v) {
        // The caller's integer is left untouched for a missing key or a text, and value may be
        // null when only presence matters.
        if (v == nullptr || v->isText) return;
        if (value != nullptr) *value = v->number;
        found = true;
    });
    return found;
}

void CFPreferencesDropCaches() {
    for (auto& slot : gDomains) {
        Domain* d = slot.load(std::memory_order_acquire);
        if (d == nullptr) break;
        const std::lock_guard lock(d->writeMutex);
        // With a null snapshot the next use reads the file again. Clearing pending discards
        // changes that were not synchronised.
        publish(*d, nullptr);
        d->pending.clear();
    }
}
