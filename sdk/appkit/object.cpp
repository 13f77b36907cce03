// Counted objects: retain and release, the weak slot that outlives its object, the live count.
#include "appkit/object.h"

namespace appkit {

namespace {
std::atomic<int64_t> gLiveObjects{0};
}

Object::Object() {
    gLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void Object::release() {
    if (references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Weak references read as null from here on, also while the subclasses' destructors run.
    if (slot) slot->object = nullptr;
    delete this;
}

const std::shared_ptr<WeakSlot>& Object::weakSlot() {
    if (!slot) {
        slot = std::make_shared<WeakSlot>();
        slot->object = this;
    }
    return slot;
}

int64_t Object::liveCount() {
    return gLiveObjects.load(std::memory_order_relaxed);
}

} // namespace appkit
