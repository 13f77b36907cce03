// Modulation routing accessors.
#include "engine/uPlugin.h"

// Sets a source in the global set and in one voice's set (minimal until the routing unit lands).
void APlugin::setModSourceVoice(int voice, int source, float value) {
    if (unsigned(voice) >= unsigned(NUM_VOICES) || unsigned(source) >= unsigned(NUM_MOD_SOURCES)) return;
    modSourceValues[source] = value;
    voiceModSourceValues[voice][source] = value;
}

// The source index chosen by a source tag (minimal until the routing unit lands).
int APlugin::getModSourceFromTag(int tag) {
    return isValidTag(tag) ? getSteppedValue(tag, MOD_SOURCE_SCALE, NUM_MOD_SOURCES) : 0;
}
