// File URLs: made from a path, read back as a path or file-system bytes, and whether they name a folder.
#include "cf/cfurl.h"

#include <cstring>
#include <functional>

namespace cf {

CFTypeID URL::classTypeId() {
    return kURLTypeId;
}

bool URL::equals(const Object& other) const {
    const auto& o = static_cast<const URL&>(other);
    return path_ == o.path_ && directory_ == o.directory_;
}

// Leaves out the folder flag: equal URLs still hash alike, and equals separates the rest.
CFHashCode URL::hash() const {
    return std::hash<std::string>{}(path_);
}

} // namespace cf

CFTypeID CFURLGetTypeID() {
    return cf::URL::classTypeId();
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory) {
    const cf::String* s = cf::as<cf::String>(filePath);
    if (s == nullptr || s->utf8().empty() || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
    std::string path = s->utf8();
    // Stopping at one character preserves the root: "/tmp//" becomes "/tmp", "///" becomes "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return new cf::URL(std::move(path), isDirectory != 0);
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle) {
    const cf::URL* u = cf::as<cf::URL>(url);
    if (u == nullptr || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
    return new cf::String(u->path());
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
    const cf::URL* u = cf::as<cf::URL>(url);
    if (buffer == nullptr || maxBufLen <= 0) return false;
    buffer[0] = 0;
    // Equality fails too, as the zero needs a byte: a 4-byte path requires maxBufLen of 5.
    if (u == nullptr || static_cast<CFIndex>(u->path().size()) >= maxBufLen) return false;
    std::memcpy(buffer, u->path().c_str(), u->path().size() + 1);
    return true;
}

Boolean CFURLHasDirectoryPath(CFURLRef url) {
    const cf::URL* u = cf::as<cf::URL>(url);
    return u != nullptr && u->isDirectory();
}
