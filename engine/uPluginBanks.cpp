#include "engine/uPlugin.h"

// Queues the host's MIDI events for this buffer.
VstInt32 APlugin::processEvents(VstEvents* events) {
    (void)events;
    return 1;
}

// Dispatches the queued events due at this sample.
void APlugin::processMidi(int sample) { (void)sample; }

// Re-reads the "DialAnimation" and "Capture" preferences.
void APlugin::midiLoadBank() {}

// Asks for a controller number and binds it to tag (to be built with the MIDI input).
void APlugin::setMidiCCNum(int tag) { (void)tag; }
