#include "engine/uPlugin.h"

// Loads the tuning file named in the program (render thread, once per program).
void APlugin::setTuning() {}
