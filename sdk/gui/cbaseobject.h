#pragma once
// Reference-counted base of every view, bitmap and menu item of the kit.
#include <atomic>
#include <cstdint>

namespace VSTGUI {

class CBaseObject {
  public:
    CBaseObject();
    CBaseObject(const CBaseObject&);
    CBaseObject& operator=(const CBaseObject&) { return *this; }
    virtual ~CBaseObject();

    // A new object holds one reference, owned by its creator.
    void remember() { nbReference.fetch_add(1, std::memory_order_relaxed); }
    // Releases one reference; the last one destroys the object.
    void forget();
    int32_t getNbReference() const { return nbReference.load(std::memory_order_relaxed); }

    // Number of kit objects alive in the process (tests check that a tear-down leaves none).
    static int64_t getLiveObjectCount();

  private:
    std::atomic<int32_t> nbReference{1};
};

// Releases an object if the pointer is set and clears the pointer.
template <class T> inline void forgetAndNull(T*& object) {
    if (object) {
        object->forget();
        object = nullptr;
    }
}

} // namespace VSTGUI
