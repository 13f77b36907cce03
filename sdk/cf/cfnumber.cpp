// Numbers: stored as an integer or a double, read back in any type, a lossy conversion reported.
#include "cf/cfnumber.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace cf {

CFTypeID Number::classTypeId() {
    return kNumberTypeId;
}

bool Number::equals(const Object& other) const {
    const auto& o = static_cast<const Number&>(other);
    // With a real on either side both are compared as doubles, so integer 2 equals real 2.0.
    if (isReal() || o.isReal()) {
        const double a = isReal() ? real_ : static_cast<double>(integer_);
        const double b = o.isReal() ? o.real_ : static_cast<double>(o.integer_);
        return a == b;
    }
    return integer_ == o.integer_;
}

CFHashCode Number::hash() const {
    return isReal() ? std::hash<double>{}(real_) : std::hash<long long>{}(integer_);
}

} // namespace cf

namespace {

template <class T> bool fitsInteger(double v) {
    // The upper bound is minus the minimum, a power of two that a double holds exactly: v <
    // 2147483648 for 32 bits and v < 2^63 for 64 bits, whose maximum has no exact double.
    return std::isfinite(v) && v == std::trunc(v) &&
           v >= static_cast<double>(std::numeric_limits<T>::min()) &&
           v < -static_cast<double>(std::numeric_limits<T>::min());
}

// Only ever clears exact, so the caller must start it at true. For 32 bits, 3000000000 gives
// 2147483647 and false.
template <class T> T clampInteger(long long v, bool& exact) {
    if (v < std::numeric_limits<T>::min()) return exact = false, std::numeric_limits<T>::min();
    if (v > std::numeric_limits<T>::max()) return exact = false, std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

template <class T> T integerFromReal(double v, bool& exact) {
    exact = fitsInteger<T>(v);
    // NaN fails the range comparisons and would fall through to the cast, which is undefined for
    // it; the two range tests keep out values too large for T. 2.5 gives 2 with exact false.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v >= -static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

} // namespace

CFTypeID CFNumberGetTypeID() {
    return cf::Number::classTypeId();
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
    if (valuePtr == nullptr) return nullptr;
    switch (type) {
    case kCFNumberSInt32Type:
    case kCFNumberIntType: {
        std::int32_t v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new cf::Number(type, v, 0.0);
    }
    case kCFNumberSInt64Type: {
        std::int64_t v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new cf::Number(type, v, 0.0);
    }
    case kCFNumberFloat32Type: {
        float v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new cf::Number(type, 0, v);
    }
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: {
        double v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new cf::Number(type, 0, v);
    }
    default:
        return nullptr;
    }
}

CFNumberType CFNumberGetType(CFNumberRef number) {
    const cf::Number* n = cf::as<cf::Number>(number);
    return n != nullptr ? n->type() : 0;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
    const cf::Number* n = cf::as<cf::Number>(number);
    if (n == nullptr || valuePtr == nullptr) return false;
    bool exact = true;
    switch (type) {
    case kCFNumberSInt32Type:
    case kCFNumberIntType: {
        const std::int32_t v = n->isReal() ? integerFromReal<std::int32_t>(n->real(), exact)
                                           : clampInteger<std::int32_t>(n->integer(), exact);
        std::memcpy(valuePtr, &v, sizeof v);
        return exact;
    }
    case kCFNumberSInt64Type: {
        const std::int64_t v = n->isReal() ? integerFromReal<std::int64_t>(n->real(), exact) : n->integer();
        std::memcpy(valuePtr, &v, sizeof v);
        return exact;
    }
    case kCFNumberFloat32Type: {
        const double d = n->isReal() ? n->real() : static_cast<double>(n->integer());
        // A finite double beyond float range, such as 1e40, must not be cast, so it becomes an
        // infinity and counts as inexact.
        const bool inRange = !std::isfinite(d) || std::fabs(d) <= std::numeric_limits<float>::max();
        const float inf = std::numeric_limits<float>::infinity();
        const float v = inRange ? static_cast<float>(d) : (d > 0 ? inf : -inf);
        std::memcpy(valuePtr, &v, sizeof v);
        // NaN is tested apart since it never equals itself. 0.1 read as a float returns false
        // because rounding changes it.
        return inRange && (std::isnan(d) || static_cast<double>(v) == d);
    }
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: {
        const double v = n->isReal() ? n->real() : static_cast<double>(n->integer());
        std::memcpy(valuePtr, &v, sizeof v);
        // The largest 64-bit integer rounds up to 2^63, and casting that back would overflow, so v
        // is tested first. 2^53 + 1 is written as 2^53 and returns false.
        return n->isReal() || (v < 0x1p63 && static_cast<long long>(v) == n->integer());
    }
    default:
        return false;
    }
}
