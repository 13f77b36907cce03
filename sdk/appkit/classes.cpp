// The process-wide class table: registering, finding and removing classes by name, and their protocols.
#include "appkit/classes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace appkit {

namespace {
std::mutex gClassMutex;
// Never destroyed: a plug-in may remove its classes while the process exits.
std::map<std::string, std::unique_ptr<Class>>& classTable() {
    static auto* table = new std::map<std::string, std::unique_ptr<Class>>;
    return *table;
}
} // namespace

Class::Class(std::string name, Factory factory, std::vector<std::string> protocols)
    : className(std::move(name)), factory(factory), protocolNames(std::move(protocols)) {}

bool Class::conformsTo(const std::string& protocol) const {
    return std::find(protocolNames.begin(), protocolNames.end(), protocol) != protocolNames.end();
}

bool registerClass(const std::string& name, Class::Factory factory,
                   const std::vector<std::string>& protocols) {
    if (name.empty() || factory == nullptr) return false;
    std::lock_guard<std::mutex> lock(gClassMutex);
    auto& table = classTable();
    // The first registration wins; a second under the same name leaves it untouched.
    if (table.count(name) != 0) return false;
    table.emplace(name, std::make_unique<Class>(name, factory, protocols));
    return true;
}

void unregisterClass(const std::string& name) {
    std::lock_guard<std::mutex> lock(gClassMutex);
    // Destroys the Class, so pointers from classNamed must no longer be used. An unknown name does
    // nothing.
    classTable().erase(name);
}

const Class* classNamed(const std::string& name) {
    std::lock_guard<std::mutex> lock(gClassMutex);
    auto& table = classTable();
    auto it = table.find(name);
    // Registering other classes does not move this object. The lock covers the lookup only, not
    // later use of the pointer.
    return it == table.end() ? nullptr : it->second.get();
}

} // namespace appkit
