// The two exported entry points of the loadable plug-in.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "au/AUPlugInDispatch.h"
#include "cf/cfbundle.h"
#include "host/AUPLUGIN.h"
#include "host/AUPLUGINCocoaView.h"

#define AUPLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

AUPLUGIN_EXPORT AudioComponentPlugInInterface* AUPLUGINFactory(const AudioComponentDescription* desc);
AUPLUGIN_EXPORT ComponentResult AUPLUGINEntry(ComponentParameters* params, void* storage);

namespace {

// The plug-in's bundle is the folder that holds this module.
void registerOwnBundle() {
    static std::once_flag once;
    std::call_once(once, [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&AUPLUGINFactory), &info) == 0 || info.dli_fname == nullptr)
            return;
        std::string path = info.dli_fname;
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        cf::registerBundle("com.KVLD.Merivox.component", folder.c_str());
    });
}

// The view factory is there for hosts by name from the moment the plug-in is loaded.
__attribute__((constructor)) void registerClassesOnLoad() {
    registerCocoaViewClasses();
}
__attribute__((destructor)) void unregisterClassesOnUnload() {
    unregisterCocoaViewClasses();
}

} // namespace

AudioComponentPlugInInterface* AUPLUGINFactory(const AudioComponentDescription* desc) {
    registerOwnBundle();
    return AUMIDIEffectFactory<AUPLUGIN>::Factory(desc, AUPLUGIN::kDescription);
}

ComponentResult AUPLUGINEntry(ComponentParameters* params, void* storage) {
    registerOwnBundle();
    return AUMIDIEffectFactory<AUPLUGIN>::Entry(params, storage, AUPLUGIN::kDescription);
}
