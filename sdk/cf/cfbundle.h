// Bundles by identifier. A bundle is a folder known by a reverse-DNS identifier; here the folders come
// from a registry that the host, the plug-in or a test fills (cf::registerBundle). The main bundle
// stands for the host application: its identifier is the one given to cf::setMainBundleIdentifier,
// else the value of $MERIVOX_MAIN_BUNDLE_ID, else none.
#pragma once

#include "cf/cfbase.h"
#include "cf/cfstring.h"
#include "cf/cfurl.h"

namespace cf {
class Bundle;
}

using CFBundleRef = const cf::Bundle*;

inline constexpr char kCFBundleMainIdentifierVariable[] = "MERIVOX_MAIN_BUNDLE_ID";

CFTypeID CFBundleGetTypeID();
// The registered bundle with this identifier (not retained; it lives as long as the process), or null.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
// The host application's bundle; never null.
CFBundleRef CFBundleGetMainBundle();
// The identifier (not retained), or null when the bundle has none.
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
// A new URL of the bundle's folder, or null when it has none.
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);

namespace cf {

class Bundle final : public Object {
  public:
    static CFTypeID classTypeId();
    Bundle(CFStringRef identifier, std::string folder);
    CFStringRef identifier() const;
    const std::string& folder() const { return folder_; }
    void setFolder(std::string folder) { folder_ = std::move(folder); }

  private:
    CFStringRef identifier_; // null for the main bundle, whose identifier is looked up on each use
    std::string folder_;
};

// Registers (or moves) the bundle with this identifier to the folder; false for an empty identifier
// or folder.
bool registerBundle(const char* identifierUtf8, const char* folderUtf8);
// Forgets a registered bundle's folder; the bundle object stays valid but is no longer found.
void unregisterBundle(const char* identifierUtf8);
// Sets the main bundle's identifier (null: back to the environment variable).
void setMainBundleIdentifier(const char* identifierUtf8);

} // namespace cf
