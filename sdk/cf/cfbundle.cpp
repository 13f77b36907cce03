// The bundle registry: folders registered by identifier, the main bundle, a bundle's identifier and URL.
#include "cf/cfbundle.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace cf {

namespace {

struct Registry {
    std::mutex mutex;
    // Bundles are never deleted: callers hold them without a reference.
    std::map<std::string, std::unique_ptr<Bundle>, std::less<>> bundles;
    std::string mainIdentifier;
    bool mainIdentifierSet = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

CFTypeID Bundle::classTypeId() {
    return kBundleTypeId;
}

Bundle::Bundle(CFStringRef identifier, std::string folder)
    : Object(classTypeId()), identifier_(identifier), folder_(std::move(folder)) {
    // Callers get bundles without a reference of their own, so a stray CFRelease must not delete
    // an object that the registry's unique_ptr owns.
    makeImmortal();
}

CFStringRef Bundle::identifier() const {
    if (identifier_ != nullptr) return identifier_;
    Registry& r = registry();
    std::string id;
    {
        const std::lock_guard lock(r.mutex);
        // An identifier set explicitly wins even when it is an empty string: the environment
        // variable is then not consulted and the result is null.
        if (r.mainIdentifierSet) {
            id = r.mainIdentifier;
        } else if (const char* env = std::getenv(kCFBundleMainIdentifierVariable)) {
            id = env;
        }
    }
    if (id.empty() || !isValidUtf8(id)) return nullptr;
    return constantString(id.c_str());
}

bool registerBundle(const char* identifierUtf8, const char* folderUtf8) {
    if (identifierUtf8 == nullptr || folderUtf8 == nullptr || identifierUtf8[0] == 0 || folderUtf8[0] == 0)
        return false;
    if (!isValidUtf8(identifierUtf8) || !isValidUtf8(folderUtf8)) return false;
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    auto it = r.bundles.find(std::string_view(identifierUtf8));
    if (it != r.bundles.end()) {
        it->second->setFolder(folderUtf8);
    } else {
        r.bundles.emplace(identifierUtf8,
                          std::make_unique<Bundle>(constantString(identifierUtf8), std::string(folderUtf8)));
    }
    return true;
}

void unregisterBundle(const char* identifierUtf8) {
    if (identifierUtf8 == nullptr) return;
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    auto it = r.bundles.find(std::string_view(identifierUtf8));
    if (it != r.bundles.end()) it->second->setFolder({});
}

void setMainBundleIdentifier(const char* identifierUtf8) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.mainIdentifierSet = identifierUtf8 != nullptr;
    r.mainIdentifier = identifierUtf8 != nullptr ? identifierUtf8 : "";
}

} // namespace cf

CFTypeID CFBundleGetTypeID() {
    return cf::Bundle::classTypeId();
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
    const cf::String* id = cf::as<cf::String>(bundleID);
    if (id == nullptr) return nullptr;
    cf::Registry& r = cf::registry();
    const std::lock_guard lock(r.mutex);
    auto it = r.bundles.find(id->utf8());
    // An unregistered bundle is still in the map, so finding the entry is not enough.
    return it != r.bundles.end() && !it->second->folder().empty() ? it->second.get() : nullptr;
}

CFBundleRef CFBundleGetMainBundle() {
    static cf::Bundle* main = new cf::Bundle(nullptr, std::string());
    return main;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    const cf::Bundle* b = cf::as<cf::Bundle>(bundle);
    return b != nullptr ? b->identifier() : nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
    const cf::Bundle* b = cf::as<cf::Bundle>(bundle);
    if (b == nullptr) return nullptr;
    std::string folder;
    {
        // The folder is copied under the lock because registerBundle or unregisterBundle may
        // replace the string on another thread.
        const std::lock_guard lock(cf::registry().mutex);
        folder = b->folder();
    }
    if (folder.empty()) return nullptr;
    return new cf::URL(std::move(folder), true);
}
