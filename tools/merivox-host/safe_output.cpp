// Checking the outputs before rendering, and writing each through a temporary file renamed over its target.
#include "safe_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// --- The cleanup registry: read by the signal handler, so plain fixed storage only -------------------

enum SlotState : int { FREE = 0, FILE_SLOT = 1, FOLDER_SLOT = 2 };

// One entry of the cleanup registry. The handler may run between any two instructions, so an entry
// needs no allocation or lock, and `path` counts only while `state` is not FREE.
struct TSlot {
    volatile sig_atomic_t state = FREE;
    char path[PATH_MAX] = {};
};

// With every slot taken, registerCleanup returns -1 and the caller's file goes on without signal
// cleanup.
constexpr int SLOT_COUNT = 32;
TSlot slots[SLOT_COUNT];

constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Goes over the slots twice, files first, because rmdir fails on a folder that still holds a
// registered file. It uses only calls that are permitted inside a signal handler.
void removeRegistered(int signal) {
    for (int kind : {int(FILE_SLOT), int(FOLDER_SLOT)})
        for (TSlot& s : slots)
            if (s.state == kind) {
                if (kind == FILE_SLOT)
                    ::unlink(s.path);
                else
                    ::rmdir(s.path);
            }
    // Ends the process as the signal ends it: blocked while the handler runs, it is delivered on return.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

// Holds the cleanup signals back for the lifetime of a scope. One that arrives meanwhile stays
// pending and is delivered once the destructor restores the mask.
class TBlockedSignals {
  public:
    TBlockedSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : CLEANUP_SIGNALS)
            sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &previous);
    }
    // Restores the earlier mask instead of unblocking the three signals, so one that was already
    // blocked stays blocked.
    ~TBlockedSignals() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }
    TBlockedSignals(const TBlockedSignals&) = delete;
    TBlockedSignals& operator=(const TBlockedSignals&) = delete;

  private:
    sigset_t previous;
};

// --- Paths ---------------------------------------------------------------------------------------------

std::string folderOf(const std::string& path) {
    // "out.wav" gives ".", "/out.wav" gives "/" and "a/b.wav" gives "a", so appending "/" and a
    // name always yields a usable path.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    // A path ending in '/' gives an empty name, which TOutputFile::open refuses as a folder.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (the path itself when it is no link); a link to nowhere
// ends at the name it gives. False with errno when the chain cannot be followed.
bool followLinks(const std::string& path, std::string& out) {
    std::string p = path;
    // The hop limit ends a loop of links, which is then reported as ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            // A missing file is a valid end: the output will be created under that name. Other
            // errors, such as a folder that may not be searched, are passed on in errno.
            if (errno != ENOENT) return false;
            out = p;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            out = p;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buffer, sizeof buffer);
        if (n < 0) return false;
        // readlink cuts silently and adds no terminator, so a completely filled buffer may hold
        // only part of the link.
        if (size_t(n) >= sizeof buffer) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string link(buffer, size_t(n));
        // A relative link counts from the folder of the link itself, not from the working
        // directory: "a/l" pointing to "../x" becomes "a/../x".
        p = link.empty() || link[0] == '/' ? link : folderOf(p) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// At most `bytes` of a name, not cut inside a UTF-8 character.
std::string shortened(const std::string& name, size_t bytes) {
    if (name.size() <= bytes) return name;
    // `name[n]` is the first byte dropped. While it is a continuation byte (10xxxxxx), the cut
    // would split a character, so it moves back: with a two-byte character at bytes 199 and 200, a
    // limit of 200 keeps 199 bytes.
    size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

// A unique name beside `target` made by mkostemp with `tag`: the descriptor (the file exists, empty,
// mode 0600) and its name, or -1 with errno. Short enough for any name the file system accepts.
int createUnique(const std::string& target, const char* tag, std::string& name) {
    // "." + at most 200 bytes + tag + ".XXXXXX" stays below the 255-byte name limit.
    name = folderOf(target) + "/." + shortened(nameOf(target), 200) + tag + ".XXXXXX";
    // mkostemp replaces the X's inside `name` itself, so the caller gets the real name back.
    // O_CLOEXEC keeps the descriptor out of programs started later.
    return ::mkostemp(name.data(), O_CLOEXEC);
}

} // namespace

// --- Identities and reasons ------------------------------------------------------------------------------

bool fileIdOf(const std::string& path, TFileId& id) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

bool fileIdOf(int fd, TFileId& id) {
    struct stat st {};
    // Pipes, terminals and devices are turned down here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

std::string systemReason(int error) {
    std::string text = std::strerror(error);
    // Lowers the first letter so that the text fits after a colon, but leaves a word whose second
    // letter is a capital too, such as an acronym.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
        (text.size() < 2 || text[1] < 'A' || text[1] > 'Z'))
        text[0] = char(text[0] - 'A' + 'a');
    return text;
}

// --- One output ------------------------------------------------------------------------------------------

std::string TOutputFile::failure(const std::string& reason) const {
    return optionName + " '" + given + "': cannot write: " + reason;
}

bool TOutputFile::open(const std::string& option, const std::string& path, std::string& error) {
    // An object can be opened again: what an earlier open left behind is removed first.
    abandon();
    optionName = option;
    given = path;
    existed = false;
    if (path.empty()) {
        error = option + " needs a file name";
        return false;
    }
    // The link is resolved before the temporary file is placed. Renaming over the link would
    // replace the link itself, and a temporary file in the link's folder could lie on another file
    // system, where rename fails.
    if (!followLinks(path, resolved)) {
        error = failure(systemReason(errno));
        return false;
    }
    const std::string name = nameOf(resolved), folder = folderOf(resolved);
    struct stat st {};
    if (name.empty() || name == "." || name == ".." ||
        (::stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        error = failure("it is a folder");
        return false;
    }
    if (::stat(resolved.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = failure("it is not a regular file");
            return false;
        }
        // Renaming into place would replace a file the user has made read-only.
        if (::access(resolved.c_str(), W_OK) != 0) {
            error = failure(systemReason(errno));
            return false;
        }
        existed = true;
        id = {st.st_dev, st.st_ino};
    } else if (errno != ENOENT) {
        error = failure(systemReason(errno));
        return false;
    } else {
        struct stat fs {};
        if (::stat(folder.c_str(), &fs) != 0) {
            error =
                failure(errno == ENOENT ? "the folder '" + folder + "' does not exist" : systemReason(errno));
            return false;
        }
        if (!S_ISDIR(fs.st_mode)) {
            error = failure("'" + folder + "' is not a folder");
            return false;
        }
    }
    // Creating the temporary file and renaming it both change the folder, so write and search
    // permission are needed there even when the target itself is writable.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = failure("the folder '" + folder + "': " + systemReason(errno));
        return false;
    }
    fd = createUnique(resolved, "", temporary);
    if (fd < 0) {
        temporary.clear();
        error = failure(systemReason(errno));
        return false;
    }
    slot = registerCleanup(temporary, false);
    // `st` still holds the target's data from the check above. The owner is set before the mode,
    // since changing the owner can clear the set-user-ID and set-group-ID bits.
    if (existed) {
        // The target's permissions and, where the system allows it, its owner and group.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only the owner's own group or root may keep another; the mode is kept regardless.
        }
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        // The mask can only be read by setting it, so it is put back at once. mkostemp made the
        // file 0600; with a mask of 022 it becomes 0644, like any newly created file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return true;
}

// Only the descriptor is given up. The temporary file stays registered and is still renamed by
// commitOutputs or removed by abandon.
int TOutputFile::releaseDescriptor() {
    const int d = fd;
    fd = -1;
    return d;
}

bool TOutputFile::writeAll(const std::string& bytes, std::string& error) {
    if (fd < 0) {
        error = failure("the file is not open");
        return false;
    }
    size_t done = 0;
    // write may take only part of the data, so the loop resumes at `done`. An interrupted call is
    // repeated, and a result of 0 counts as an I/O error so that the loop cannot spin forever.
    // Empty `bytes` leave an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = failure(systemReason(n < 0 ? errno : EIO));
            return false;
        }
        done += size_t(n);
    }
    return close(error);
}

bool TOutputFile::close(std::string& error) {
    if (fd < 0) return true;
    // The data is flushed before the rename gives it the target's name. EINVAL means the file does
    // not support syncing, which is accepted. Each errno is saved at once because the next call
    // may overwrite it.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    // Cleared even after a failure, so that abandon does not close the same number a second time.
    fd = -1;
    if (!synced || !closed) {
        error = failure(systemReason(!synced ? syncError : closeError));
        return false;
    }
    return true;
}

// Can be called repeatedly. After a commit `temporary` is empty, so the destructor removes
// nothing. The slot is freed after the unlink, which keeps the file covered by the handler until
// it is gone.
void TOutputFile::abandon() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
    unregisterCleanup(slot);
    slot = -1;
}

// --- All outputs together ----------------------------------------------------------------------------------

bool commitOutputs(const std::vector<TOutputFile*>& outputs, std::string& error) {
    const TBlockedSignals blocked;
    // Everything is flushed and closed before the first rename, so a full disk shows up while all
    // targets are still untouched.
    for (TOutputFile* o : outputs)
        if (o->fd >= 0 && !o->close(error)) {
            for (TOutputFile* a : outputs)
                a->abandon();
            return false;
        }
    // A second name for each target that exists, so that it can come back if a later rename fails.
    std::vector<std::string> backups(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        struct stat st {};
        if (::lstat(outputs[i]->resolved.c_str(), &st) != 0) continue;
        // link refuses a name that exists, so the unique file is removed first and its name
        // reused. If another process takes the name in between, EEXIST leads to a new attempt;
        // other errors end the attempts. The target keeps its own name throughout.
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::string name;
            const int fd = createUnique(outputs[i]->resolved, ".old", name);
            if (fd < 0) break;
            ::close(fd);
            ::unlink(name.c_str());
            if (::link(outputs[i]->resolved.c_str(), name.c_str()) == 0) {
                backups[i] = name;
                break;
            }
            if (errno != EEXIST) break;
        }
    }
    size_t done = 0;
    int renameError = 0;
    for (; done < outputs.size(); ++done) {
        TOutputFile& o = *outputs[done];
        if (::rename(o.temporary.c_str(), o.resolved.c_str()) != 0) {
            renameError = errno;
            break;
        }
        // The temporary name no longer exists, so abandon must not try to remove it.
        o.temporary.clear();
        unregisterCleanup(o.slot);
        o.slot = -1;
    }
    if (done < outputs.size()) {
        error = outputs[done]->failure(systemReason(renameError));
        // Undoes the renames before `done`: a target with a backup gets its old file back, and one
        // that did not exist at open is deleted. With three outputs and a failure at index 2,
        // outputs 0 and 1 are undone.
        for (size_t i = 0; i < done; ++i) {
            if (!backups[i].empty()) {
                ::rename(backups[i].c_str(), outputs[i]->resolved.c_str());
                backups[i].clear();
            } else if (!outputs[i]->existed) {
                ::unlink(outputs[i]->resolved.c_str());
            }
        }
        for (TOutputFile* o : outputs)
            o->abandon();
    }
    // Backups used for undoing were cleared above. Those left are spare second names, and removing
    // them leaves the targets in place.
    for (const std::string& b : backups)
        if (!b.empty()) ::unlink(b.c_str());
    return done == outputs.size();
}

// --- Signals
// -------------------------------------------------------------------------------------------------

void installCleanupOnSignals() {
    for (int s : CLEANUP_SIGNALS) {
        struct sigaction current {};
        ::sigaction(s, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue; // left ignored, as the caller asked (nohup)
        struct sigaction action {};
        action.sa_handler = removeRegistered;
        sigemptyset(&action.sa_mask);
        // All three signals are blocked while the handler runs, so a second one cannot interrupt
        // the removal.
        for (int other : CLEANUP_SIGNALS)
            sigaddset(&action.sa_mask, other);
        ::sigaction(s, &action, nullptr);
    }
}

int registerCleanup(const std::string& path, bool folder) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (slots[i].state == FREE) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            // The path must be complete before the state announces it. The fence stops the
            // compiler from swapping the two, which would let the handler act on a half-written
            // path.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slots[i].state = folder ? FOLDER_SLOT : FILE_SLOT;
            return i;
        }
    return -1;
}

void unregisterCleanup(int slot) {
    // Accepts the -1 of a failed registration, so callers need not check it.
    if (slot >= 0 && slot < SLOT_COUNT) slots[slot].state = FREE;
}

// --- Inputs
// ----------------------------------------------------------------------------------------------------

bool checkInputFile(const std::string& option, const std::string& path, TFileId& id, std::string& error) {
    const std::string what = option + " '" + path + "': cannot read: ";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = what + systemReason(errno);
        return false;
    }
    // Only folders are refused by type, so a pipe or device passes if it is readable. `id` is set
    // only on success.
    if (S_ISDIR(st.st_mode)) {
        error = what + "it is a folder, not a file";
        return false;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        error = what + systemReason(errno);
        return false;
    }
    id = {st.st_dev, st.st_ino};
    return true;
}
