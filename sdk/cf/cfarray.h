// Ordered arrays of values. With kCFTypeArrayCallBacks the array holds a reference to each CF object
// it stores; with no callbacks it stores plain pointers and owns nothing.
#pragma once

#include "cf/cfbase.h"

#include <vector>

namespace cf {
class Array;
}

using CFArrayRef = const cf::Array*;
using CFMutableArrayRef = cf::Array*;

struct CFArrayCallBacks {
    CFIndex version;
};
extern const CFArrayCallBacks kCFTypeArrayCallBacks;

CFTypeID CFArrayGetTypeID();
// Null when count is negative or values is null with a non-zero count.
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks);
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks);
CFIndex CFArrayGetCount(CFArrayRef array);
// The value at index, or null when the index is out of range.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);

namespace cf {

class Array final : public Object {
  public:
    static CFTypeID classTypeId();
    explicit Array(bool retains) : Object(classTypeId()), retains_(retains) {}
    ~Array() override;
    bool retains() const { return retains_; }
    const std::vector<const void*>& values() const { return values_; }
    void append(const void* value);
    bool equals(const Object& other) const override;
    CFHashCode hash() const override { return values_.size(); }

  private:
    const bool retains_;
    std::vector<const void*> values_;
};

} // namespace cf
