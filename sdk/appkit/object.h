// Counted objects with weak references: the root of the view, window and timer classes.
//
// A new object holds one reference, owned by its creator; retain adds one, release drops one and
// the last release destroys the object. A weak reference reads as null once its object is gone.
// This part of the kit is one shared library, so a host and the plug-ins it loads share one set of
// objects, one run loop per thread and one class table, as they would share the system's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#define APPKIT_API __attribute__((visibility("default")))

namespace appkit {

// What a weak reference points through; cleared when the object is destroyed.
struct WeakSlot {
    class Object* object = nullptr;
};

class APPKIT_API Object {
  public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() { references.fetch_add(1, std::memory_order_relaxed); }
    void release();
    int32_t retainCount() const { return references.load(std::memory_order_relaxed); }

    // The slot weak references share (made on first use). Main thread only.
    const std::shared_ptr<WeakSlot>& weakSlot();

    // Objects of this kit alive in the process.
    static int64_t liveCount();

  private:
    std::atomic<int32_t> references{1};
    std::shared_ptr<WeakSlot> slot;
};

// A reference that does not keep its object alive.
template <class T> class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* object) { reset(object); }
    void reset(T* object = nullptr) {
        typed = object;
        slot = object ? object->weakSlot() : nullptr;
    }
    T* get() const { return slot && slot->object ? typed : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

  private:
    T* typed = nullptr;
    std::shared_ptr<WeakSlot> slot;
};

// A reference that keeps its object alive for the holder's life.
template <class T> class Ref {
  public:
    Ref() = default;
    // Takes over a reference the caller owns (a new object), without adding one.
    static Ref adopt(T* object) {
        Ref r;
        r.object = object;
        return r;
    }
    Ref(T* o) : object(o) {
        if (object) object->retain();
    }
    Ref(const Ref& other) : Ref(other.object) {}
    Ref& operator=(const Ref& other) {
        Ref copy(other);
        std::swap(object, copy.object);
        return *this;
    }
    ~Ref() {
        if (object) object->release();
    }
    T* get() const { return object; }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

  private:
    T* object = nullptr;
};

} // namespace appkit
