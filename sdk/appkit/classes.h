// Classes looked up by name: a loaded plug-in registers the classes a host may ask for by name
// (a view factory named in a property, say) and removes them when it is unloaded.
#pragma once

#include <string>
#include <vector>

#include "appkit/object.h"

namespace appkit {

class APPKIT_API Class {
  public:
    using Factory = Object* (*)();
    Class(std::string name, Factory factory, std::vector<std::string> protocols);

    const std::string& name() const { return className; }
    // A new instance with one reference for the caller.
    Object* create() const { return factory(); }
    bool conformsTo(const std::string& protocol) const;

  private:
    std::string className;
    Factory factory;
    std::vector<std::string> protocolNames;
};

// Registers a class under its name; false (and nothing changes) when the name is taken or empty or
// the factory is missing.
APPKIT_API bool registerClass(const std::string& name, Class::Factory factory,
                              const std::vector<std::string>& protocols);
APPKIT_API void unregisterClass(const std::string& name);
// The class of that name, or null; valid until it is unregistered.
APPKIT_API const Class* classNamed(const std::string& name);

} // namespace appkit
