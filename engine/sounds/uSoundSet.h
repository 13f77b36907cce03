// Stored sounds read ahead for the render thread: every listed sound of every preset folder, parsed on
// the main thread into an immutable set that the render thread picks records from (a MIDI program change)
// without reading a file, allocating or locking.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sounds/uSoundBank.h"
#include "engine/uPluginShared.h"

// One listed sound, as the preset menu lists it: its record (values and the name the engine shows), or
// not valid when the file does not read as a whole sound.
struct TPreparedSound {
    std::string fileName;
    bool valid = false;
    ProgramRecord record = {};
};

struct TPreparedFolder {
    std::string path; // ends with '/'
    std::vector<TPreparedSound> sounds;
};

struct TSoundSet {
    uint32_t listing = 0; // counts the times one engine read the folders; sets of one reading share them
    std::vector<std::shared_ptr<const TPreparedFolder>> folders;
    int currentFolder = -1; // the current preset folder when the set was made, -1 for none

    const TPreparedFolder* folder(int index) const {
        return index >= 0 && index < int(folders.size()) ? folders[size_t(index)].get() : nullptr;
    }
    // The index of the folder at a path, -1 when it is not in the set.
    int findFolder(const std::string& path) const;
};

// Reads every listed sound of the listed folders.
std::vector<std::shared_ptr<const TPreparedFolder>> prepareFolders(const std::vector<TSoundFolder>& listed);

// Hands sets from the main thread to the render thread without a lock: the main thread publishes, the
// render thread adopts the newest set at a slice start and gives back the one it used, which the main
// thread frees at its next publish (or at the end). At most three sets live at once.
class TSoundSetHandOver {
  public:
    TSoundSetHandOver() = default;
    TSoundSetHandOver(const TSoundSetHandOver&) = delete;
    TSoundSetHandOver& operator=(const TSoundSetHandOver&) = delete;
    ~TSoundSetHandOver();

    // Main thread: a new set for the render thread; the newest one published, null before the first.
    void publish(std::unique_ptr<TSoundSet> set);
    const TSoundSet* newest() const { return newestSet; }

    // Render thread: moves to a newer set when there is one and returns it (null when none); `before` is
    // the set used until then, valid until giveBack.
    const TSoundSet* takeNewer(const TSoundSet*& before);
    void giveBack();
    const TSoundSet* current() const { return active; }

  private:
    std::atomic<TSoundSet*> incoming{nullptr};
    std::atomic<TSoundSet*> retired{nullptr};
    TSoundSet* active = nullptr;    // render thread
    TSoundSet* previous = nullptr;  // render thread: the set before the last takeNewer
    TSoundSet* newestSet = nullptr; // main thread
};
