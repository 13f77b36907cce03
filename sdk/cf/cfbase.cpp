// The object model's core: type registration, retain and release, equality and hashing.
#include "cf/cfbase.h"

#include <cstdint>

namespace cf {

namespace {
std::atomic<CFTypeID> gNextTypeId{kFirstRegisteredTypeId};
}

CFTypeID registerType() {
    return gNextTypeId.fetch_add(1, std::memory_order_relaxed);
}

CFHashCode Object::hash() const {
    return static_cast<CFHashCode>(reinterpret_cast<std::uintptr_t>(this));
}

void Object::retain() const {
    if (!immortal_) refs_.fetch_add(1, std::memory_order_relaxed);
}

void Object::release() const {
    if (immortal_) return;
    // fetch_sub returns the count before the drop, so 1 means this was the last reference; acq_rel
    // makes other threads' earlier writes visible to the deleting thread.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

CFIndex Object::retainCount() const {
    return refs_.load(std::memory_order_relaxed);
}

} // namespace cf

CFTypeRef CFRetain(CFTypeRef object) {
    if (object != nullptr) object->retain();
    return object;
}

void CFRelease(CFTypeRef object) {
    if (object != nullptr) object->release();
}

CFIndex CFGetRetainCount(CFTypeRef object) {
    return object != nullptr ? object->retainCount() : 0;
}

CFTypeID CFGetTypeID(CFTypeRef object) {
    return object != nullptr ? object->typeId() : 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    if (a == b) return true;
    // The type ids must match before equals runs, since overrides such as Array's cast other
    // without checking it.
    if (a == nullptr || b == nullptr || a->typeId() != b->typeId()) return false;
    return a->equals(*b);
}

CFHashCode CFHash(CFTypeRef object) {
    return object != nullptr ? object->hash() : 0;
}
