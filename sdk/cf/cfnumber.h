// Immutable numbers: integers up to 64 bits and doubles, read back in any supported type.
#pragma once

#include "cf/cfbase.h"

namespace cf {
class Number;
}

using CFNumberRef = const cf::Number*;
using CFNumberType = CFIndex;

enum : CFNumberType {
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberIntType = 9,
    kCFNumberDoubleType = 13,
};

CFTypeID CFNumberGetTypeID();
// Null for an unsupported type or a null value pointer.
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* valuePtr);
CFNumberType CFNumberGetType(CFNumberRef number);
// Writes the value in the requested type; false (with the nearest value written) when that loses
// information or the type is unsupported.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);

namespace cf {

class Number final : public Object {
  public:
    static CFTypeID classTypeId();
    Number(CFNumberType type, long long integer, double real)
        : Object(classTypeId()), type_(type), integer_(integer), real_(real) {}
    CFNumberType type() const { return type_; }
    bool isReal() const {
        return type_ == kCFNumberFloat32Type || type_ == kCFNumberFloat64Type || type_ == kCFNumberDoubleType;
    }
    long long integer() const { return integer_; }
    double real() const { return real_; }
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;

  private:
    const CFNumberType type_;
    const long long integer_; // used when !isReal()
    const double real_;       // used when isReal()
};

} // namespace cf
