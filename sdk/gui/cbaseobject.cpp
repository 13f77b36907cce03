// Reference counting of the kit's objects and the count of those alive.
#include "gui/cbaseobject.h"

namespace VSTGUI {

namespace {
std::atomic<int64_t> liveObjects{0};
}

CBaseObject::CBaseObject() {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

// A copy is a new object with its own single reference; the source's count is not taken over.
CBaseObject::CBaseObject(const CBaseObject&) : CBaseObject() {}

CBaseObject::~CBaseObject() {
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void CBaseObject::forget() {
    if (nbReference.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int64_t CBaseObject::getLiveObjectCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

} // namespace VSTGUI
