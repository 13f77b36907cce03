// Dictionaries: keys matched by value, every key and value retained, insertion order kept.
#include "cf/cfdictionary.h"

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0};

namespace cf {

CFTypeID Dictionary::classTypeId() {
    return kDictionaryTypeId;
}

Dictionary::~Dictionary() {
    for (auto& [key, value] : entries_) {
        CFRelease(key);
        CFRelease(value);
    }
}

CFTypeRef Dictionary::find(CFTypeRef key) const {
    for (const auto& [k, v] : entries_)
        if (CFEqual(k, key)) return v;
    return nullptr;
}

void Dictionary::set(CFTypeRef key, CFTypeRef value) {
    // The retain comes before the release below: setting the value already stored, with the
    // dictionary as its only owner, would otherwise delete it first.
    CFRetain(value);
    for (auto& [k, v] : entries_) {
        if (CFEqual(k, key)) {
            CFRelease(v);
            // The key object stored first stays; the equal key passed in is not retained.
            v = value;
            return;
        }
    }
    // CFRetain returns its argument, and value already got its reference at the top.
    entries_.emplace_back(CFRetain(key), value);
}

void Dictionary::remove(CFTypeRef key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (CFEqual(it->first, key)) {
            CFRelease(it->first);
            CFRelease(it->second);
            entries_.erase(it);
            return;
        }
    }
}

bool Dictionary::equals(const Object& other) const {
    const auto& o = static_cast<const Dictionary&>(other);
    if (entries_.size() != o.entries_.size()) return false;
    // Sizes match and keys are unique, so finding each entry of this dictionary in the other is
    // enough and insertion order plays no part. A missing key yields null, which CFEqual finds
    // unequal to a stored value.
    for (const auto& [k, v] : entries_)
        if (!CFEqual(o.find(k), v)) return false;
    return true;
}

} // namespace cf

namespace {

CFTypeRef object(const void* p) {
    return static_cast<CFTypeRef>(p);
}

} // namespace

CFTypeID CFDictionaryGetTypeID() {
    return cf::Dictionary::classTypeId();
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const CFDictionaryKeyCallBacks*,
                                                 const CFDictionaryValueCallBacks*) {
    return new cf::Dictionary();
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex, CFDictionaryRef dictionary) {
    auto* copy = new cf::Dictionary();
    // A null source or another kind of object gives an empty dictionary rather than null.
    if (const cf::Dictionary* d = cf::as<cf::Dictionary>(dictionary))
        for (const auto& [k, v] : d->entries())
            copy->set(k, v);
    return copy;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    const cf::Dictionary* d = cf::as<cf::Dictionary>(dictionary);
    return d != nullptr ? static_cast<CFIndex>(d->entries().size()) : 0;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    const cf::Dictionary* d = cf::as<cf::Dictionary>(dictionary);
    return d != nullptr && key != nullptr ? d->find(object(key)) : nullptr;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, const void* key, const void** value) {
    const void* found = CFDictionaryGetValue(dictionary, key);
    if (value != nullptr) *value = found;
    return found != nullptr;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, const void* key) {
    return CFDictionaryGetValue(dictionary, key) != nullptr;
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
    if (cf::as<cf::Dictionary>(dictionary) == nullptr || key == nullptr || value == nullptr) return;
    dictionary->set(object(key), object(value));
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key) {
    if (cf::as<cf::Dictionary>(dictionary) != nullptr && key != nullptr) dictionary->remove(object(key));
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys, const void** values) {
    const cf::Dictionary* d = cf::as<cf::Dictionary>(dictionary);
    if (d == nullptr) return;
    std::size_t i = 0;
    for (const auto& [k, v] : d->entries()) {
        // The pointers are written without a retain, and each array given must have room for the
        // full count.
        if (keys != nullptr) keys[i] = k;
        if (values != nullptr) values[i] = v;
        ++i;
    }
}
