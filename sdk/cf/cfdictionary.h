// Dictionaries from CF objects to CF objects. Keys are matched by value (CFEqual); the dictionary
// holds a reference to every key and value it stores and keeps them in insertion order.
#pragma once

#include "cf/cfbase.h"

#include <utility>
#include <vector>

namespace cf {
class Dictionary;
}

using CFDictionaryRef = const cf::Dictionary*;
using CFMutableDictionaryRef = cf::Dictionary*;

struct CFDictionaryKeyCallBacks {
    CFIndex version;
};
struct CFDictionaryValueCallBacks {
    CFIndex version;
};
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

CFTypeID CFDictionaryGetTypeID();
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                     CFDictionaryRef dictionary);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
// The value stored under key, or null.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, const void* key, const void** value);
Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, const void* key);
// Adds or replaces; null keys and values are ignored.
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value);
void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key);
// Fills keys and values (either may be null) with CFDictionaryGetCount entries, in insertion order.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys, const void** values);

namespace cf {

class Dictionary final : public Object {
  public:
    static CFTypeID classTypeId();
    Dictionary() : Object(classTypeId()) {}
    ~Dictionary() override;
    const std::vector<std::pair<CFTypeRef, CFTypeRef>>& entries() const { return entries_; }
    CFTypeRef find(CFTypeRef key) const;
    void set(CFTypeRef key, CFTypeRef value);
    void remove(CFTypeRef key);
    bool equals(const Object& other) const override;
    CFHashCode hash() const override { return entries_.size(); }

  private:
    std::vector<std::pair<CFTypeRef, CFTypeRef>> entries_;
};

} // namespace cf
