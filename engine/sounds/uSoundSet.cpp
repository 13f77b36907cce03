// Reading every listed sound ahead into a sound set, and handing the newest set to the render thread.
#include "engine/sounds/uSoundSet.h"

#include <algorithm>
#include <cstring>

#include "engine/sounds/uSoundFile.h"

int TSoundSet::findFolder(const std::string& path) const {
    for (size_t f = 0; f < folders.size(); ++f)
        if (folders[f]->path == path) return int(f);
    return -1;
}

namespace {

std::shared_ptr<const TPreparedFolder> readFolder(const TSoundFolder& listed) {
    auto folder = std::make_shared<TPreparedFolder>();
    folder->path = listed.path;
    folder->sounds.resize(listed.sounds.size());
    for (size_t s = 0; s < listed.sounds.size(); ++s) {
        TPreparedSound& prepared = folder->sounds[s];
        prepared.fileName = listed.sounds[s].fileName;
        TSound sound;
        std::string error;
        // An unreadable sound keeps its slot, with its file name and `valid` false, so that
        // indexes here match those of the listed folder.
        if (!readSoundFile(listed.soundPath(int(s)), sound, error)) continue;
        std::memcpy(prepared.record.values, sound.values, sizeof(prepared.record.values));
        const std::string name = soundDisplayName(sound.name);
        // The record starts zeroed and its last byte is never written, so the name stays
        // terminated.
        std::memcpy(prepared.record.name, name.data(),
                    std::min(name.size(), sizeof(prepared.record.name) - 1));
        prepared.valid = true;
    }
    return folder;
}

} // namespace

std::vector<std::shared_ptr<const TPreparedFolder>> prepareFolders(const std::vector<TSoundFolder>& listed) {
    std::vector<std::shared_ptr<const TPreparedFolder>> folders;
    folders.reserve(listed.size());
    for (const TSoundFolder& l : listed)
        folders.push_back(readFolder(l));
    return folders;
}

// Both threads must be done with the sets by now. `newestSet` is not deleted because it only
// points to a set held in `incoming` or `active`.
TSoundSetHandOver::~TSoundSetHandOver() {
    delete incoming.load();
    delete retired.load();
    delete previous;
    delete active;
}

void TSoundSetHandOver::publish(std::unique_ptr<TSoundSet> set) {
    // The acquire pairs with the release in giveBack: the render thread's last reads of the set
    // come before its deletion.
    delete retired.exchange(nullptr, std::memory_order_acquire);
    newestSet = set.release();
    // A set the render thread never took goes at once.
    delete incoming.exchange(newestSet, std::memory_order_acq_rel);
}

const TSoundSet* TSoundSetHandOver::takeNewer(const TSoundSet*& before) {
    before = nullptr;
    // One set given back at a time: a newer one waits until the main thread has freed it.
    if (incoming.load(std::memory_order_relaxed) == nullptr ||
        retired.load(std::memory_order_acquire) != nullptr)
        return nullptr;
    // A publish may swap in a newer set after the check above; the exchange then simply takes that
    // one.
    TSoundSet* next = incoming.exchange(nullptr, std::memory_order_acq_rel);
    if (next == nullptr) return nullptr;
    // giveBack has to be called before the next set is taken, or this line would lose the earlier
    // `previous`.
    previous = active;
    active = next;
    before = previous;
    return active;
}

void TSoundSetHandOver::giveBack() {
    // This cannot overwrite a waiting set, since takeNewer moves on only while `retired` is empty
    // and only this thread fills it. After the first set is taken, `previous` is null and nothing
    // is given back.
    if (previous != nullptr) retired.store(previous, std::memory_order_release);
    previous = nullptr;
}
