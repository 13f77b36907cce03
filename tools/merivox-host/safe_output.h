// Output files of the host, written so that a target is replaced whole or not at all.
//
// Each output is checked before anything is rendered and written into a temporary file created
// exclusively, under a unique name, in the folder of its target (after following a symbolic link
// to the file it names), with the target's permissions. The prepared outputs take their targets'
// names together at the end: either every target is replaced, or none changes. SIGINT, SIGTERM
// and SIGHUP remove the temporary files before the process ends as the signal ends it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A file's identity on its file system.
struct TFileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const TFileId&) const = default;
};

// The identity of the file at `path` (links followed); false when there is none.
bool fileIdOf(const std::string& path, TFileId& id);
// The identity of an open descriptor's file; false when it is not a regular file.
bool fileIdOf(int fd, TFileId& id);

// The system's reason for errno `error` in plain words.
std::string systemReason(int error);

class TOutputFile {
  public:
    TOutputFile() = default;
    ~TOutputFile() { abandon(); }
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Checks that `path` can take the output of `option` and creates the temporary file beside its
    // target. Refused with a message: an empty name, a folder, a missing folder, a target that is
    // not a regular file, a target or folder the user may not write.
    bool open(const std::string& option, const std::string& path, std::string& error);

    // The temporary file's descriptor, or -1; `release` hands it over (the caller closes it).
    int descriptor() const { return fd; }
    int releaseDescriptor();
    // Writes all of `bytes` to the temporary file and closes it.
    bool writeAll(const std::string& bytes, std::string& error);
    // Closes the temporary file (when still open here); false with a message when it fails.
    bool close(std::string& error);

    // Removes the temporary file (unless committed).
    void abandon();

    const std::string& option() const { return optionName; }
    const std::string& path() const { return given; }
    // The file that is replaced: the target after its links.
    const std::string& target() const { return resolved; }
    // Whether the target exists, and its identity then.
    bool targetExists() const { return existed; }
    const TFileId& targetId() const { return id; }

    // A message for a failure of this output: "OPTION 'PATH': cannot write: REASON".
    std::string failure(const std::string& reason) const;

  private:
    friend bool commitOutputs(const std::vector<TOutputFile*>& outputs, std::string& error);

    std::string optionName, given, resolved, temporary;
    int fd = -1;
    int slot = -1;
    bool existed = false;
    TFileId id;
};

// Gives each output's temporary file its target's name, all or none: on failure every target is as it
// was, the temporary files are gone and `error` says why. Signals wait until it is done.
bool commitOutputs(const std::vector<TOutputFile*>& outputs, std::string& error);

// Installs the handlers that remove the registered temporary files on SIGINT, SIGTERM and SIGHUP.
void installCleanupOnSignals();

// Registers a file or an empty folder of this run (removed by the signal handlers); its slot, or -1.
// Files before folders: a folder is removed after the files registered before it.
int registerCleanup(const std::string& path, bool folder);
void unregisterCleanup(int slot);

// Checks that an input `path` is a file that can be read: false with "OPTION 'PATH': cannot read:
// REASON". Its identity in `id`.
bool checkInputFile(const std::string& option, const std::string& path, TFileId& id, std::string& error);
