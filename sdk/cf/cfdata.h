// Immutable byte buffers.
#pragma once

#include "cf/cfbase.h"

#include <cstdint>
#include <vector>

namespace cf {
class Data;
}

using UInt8 = std::uint8_t;
using CFDataRef = const cf::Data*;

CFTypeID CFDataGetTypeID();
// A copy of length bytes; null when length is negative or bytes is null with a non-zero length.
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef data);
// The bytes, valid as long as the object; null for an empty or missing object.
const UInt8* CFDataGetBytePtr(CFDataRef data);

namespace cf {

class Data final : public Object {
  public:
    static CFTypeID classTypeId();
    explicit Data(std::vector<UInt8> bytes) : Object(classTypeId()), bytes_(std::move(bytes)) {}
    const std::vector<UInt8>& bytes() const { return bytes_; }
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;

  private:
    const std::vector<UInt8> bytes_;
};

} // namespace cf
