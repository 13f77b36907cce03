// Arrays: creating, appending and reading values, retained only with the CF type callbacks.
#include "cf/cfarray.h"

const CFArrayCallBacks kCFTypeArrayCallBacks = {0};

namespace cf {

CFTypeID Array::classTypeId() {
    return kArrayTypeId;
}

Array::~Array() {
    if (retains_)
        for (const void* v : values_)
            CFRelease(static_cast<CFTypeRef>(v));
}

void Array::append(const void* value) {
    if (retains_) CFRetain(static_cast<CFTypeRef>(value));
    values_.push_back(value);
}

bool Array::equals(const Object& other) const {
    const auto& o = static_cast<const Array&>(other);
    if (values_.size() != o.values_.size()) return false;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // Elements are compared by value only when both arrays retain theirs; otherwise one side
        // may hold plain pointers that are no CF objects, so just the addresses are compared.
        const bool same = retains_ && o.retains_ ? CFEqual(static_cast<CFTypeRef>(values_[i]),
                                                           static_cast<CFTypeRef>(o.values_[i]))
                                                 : values_[i] == o.values_[i];
        if (!same) return false;
    }
    return true;
}

} // namespace cf

CFTypeID CFArrayGetTypeID() {
    return cf::Array::classTypeId();
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks) {
    if (count < 0 || (values == nullptr && count > 0)) return nullptr;
    // Only whether callBacks is null counts; its contents are not read.
    auto* array = new cf::Array(callBacks != nullptr);
    for (CFIndex i = 0; i < count; ++i)
        array->append(values[i]);
    return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks) {
    return new cf::Array(callBacks != nullptr);
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    const cf::Array* a = cf::as<cf::Array>(array);
    return a != nullptr ? static_cast<CFIndex>(a->values().size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    const cf::Array* a = cf::as<cf::Array>(array);
    if (a == nullptr || index < 0 || index >= static_cast<CFIndex>(a->values().size())) return nullptr;
    return a->values()[static_cast<std::size_t>(index)];
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
    if (cf::as<cf::Array>(array) != nullptr) array->append(value);
}
