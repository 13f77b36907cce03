// Core of the object model: reference-counted objects tagged with a type id.
//
// Every object starts with one reference held by its creator (the "Create"/"Copy" rule);
// CFRelease of the last reference deletes it. A new kind of object derives from cf::Object,
// takes its id from cf::registerType() once, and implements equals() and hash() when two
// distinct objects can be equal (see cfstring.cpp for the pattern).
//
// The layer's own types have fixed ids (cf::TypeIds), so that objects pass between two modules that
// each carry their own copy of this layer, such as a host and the plug-in it loaded.
#pragma once

#include <atomic>
#include <cstdint>

namespace cf {
class Object;
}

using CFIndex = long;
using CFTypeID = unsigned long;
using CFHashCode = unsigned long;
using Boolean = unsigned char;
using CFTypeRef = const cf::Object*;
using CFPropertyListRef = CFTypeRef;

// Allocators are accepted for call compatibility only; every object comes from the heap.
using CFAllocatorRef = const void*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

enum : CFIndex { kCFNotFound = -1 };

namespace cf {

class Object {
  public:
    explicit Object(CFTypeID typeId) : typeId_(typeId) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    CFTypeID typeId() const { return typeId_; }
    // Value equality between two objects of the same type id; identity by default.
    virtual bool equals(const Object& other) const { return this == &other; }
    virtual CFHashCode hash() const;

    void retain() const;
    // Drops one reference; deletes the object when it was the last.
    void release() const;
    CFIndex retainCount() const;
    // For constants that live as long as the process: retain and release do nothing.
    void makeImmortal() { immortal_ = true; }

  private:
    const CFTypeID typeId_;
    bool immortal_ = false;
    mutable std::atomic<CFIndex> refs_{1};
};

// Fixed ids of the layer's own types; registerType() gives ids above these.
enum TypeIds : CFTypeID {
    kStringTypeId = 1,
    kNumberTypeId,
    kDataTypeId,
    kDictionaryTypeId,
    kArrayTypeId,
    kURLTypeId,
    kBundleTypeId,
    kFirstRegisteredTypeId = 64,
};

// A fresh type id, distinct from every other; call once per type (a function-local static).
CFTypeID registerType();

// The object as type T when its type id is T's, else null.
template <class T> const T* as(CFTypeRef ref) {
    return ref != nullptr && ref->typeId() == T::classTypeId() ? static_cast<const T*>(ref) : nullptr;
}

} // namespace cf

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFHashCode CFHash(CFTypeRef object);
