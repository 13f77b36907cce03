// The protocol of an Audio Unit's Cocoa view factory: a host reads the factory's class name from
// the unit's Cocoa UI property, looks the class up by name, makes an instance and asks it for a
// view of the unit.
#pragma once

#include <string>

#include "appkit/view.h"
#include "au/AUTypes.h"

inline constexpr char kAUCocoaUIBaseProtocol[] = "AUCocoaUIBase";

class AUCocoaUIBase : public appkit::Object {
  public:
    virtual unsigned interfaceVersion() = 0;
    virtual std::string description() = 0;
    // A new view showing the unit (one reference for the caller); the size is a wish.
    virtual appkit::View* uiViewForAudioUnit(AudioUnit unit, appkit::Size preferredSize) = 0;
};
