// File URLs: an absolute or relative file-system path, and whether it names a folder.
#pragma once

#include "cf/cfbase.h"
#include "cf/cfdata.h"
#include "cf/cfstring.h"

#include <string>

namespace cf {
class URL;
}

using CFURLRef = const cf::URL*;
using CFURLPathStyle = CFIndex;

enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0 };

CFTypeID CFURLGetTypeID();
// Null for a missing or empty path or another path style.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
// The path as a new string (without a trailing separator, except for the root).
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle);
// The path as a zero-terminated UTF-8 C string, fit-or-fail.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
Boolean CFURLHasDirectoryPath(CFURLRef url);

namespace cf {

class URL final : public Object {
  public:
    static CFTypeID classTypeId();
    URL(std::string path, bool isDirectory)
        : Object(classTypeId()), path_(std::move(path)), directory_(isDirectory) {}
    const std::string& path() const { return path_; }
    bool isDirectory() const { return directory_; }
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;

  private:
    const std::string path_; // UTF-8
    const bool directory_;
};

} // namespace cf
