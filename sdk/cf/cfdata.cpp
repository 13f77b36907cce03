// Byte buffers: copied at creation, compared and hashed by content.
#include "cf/cfdata.h"

#include <functional>
#include <string_view>

namespace cf {

CFTypeID Data::classTypeId() {
    return kDataTypeId;
}

bool Data::equals(const Object& other) const {
    return bytes_ == static_cast<const Data&>(other).bytes_;
}

CFHashCode Data::hash() const {
    const std::string_view view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    return std::hash<std::string_view>{}(view);
}

} // namespace cf

CFTypeID CFDataGetTypeID() {
    return cf::Data::classTypeId();
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    // A null pointer with length 0 passes and gives an empty object.
    if (length < 0 || (bytes == nullptr && length > 0)) return nullptr;
    return new cf::Data(std::vector<UInt8>(bytes, bytes + length));
}

CFIndex CFDataGetLength(CFDataRef data) {
    const cf::Data* d = cf::as<cf::Data>(data);
    return d != nullptr ? static_cast<CFIndex>(d->bytes().size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef data) {
    const cf::Data* d = cf::as<cf::Data>(data);
    // An empty vector's data() may be non-null, so emptiness is tested to return null in every
    // such case.
    return d != nullptr && !d->bytes().empty() ? d->bytes().data() : nullptr;
}
