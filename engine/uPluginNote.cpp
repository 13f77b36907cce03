#include "engine/uPlugin.h"

// Starts a note with a MIDI velocity.
void APlugin::noteDown(int note, int velocity) {
    (void)note;
    (void)velocity;
}

// Asks the editor to redraw the on-screen keyboard.
void APlugin::updateKeyboard() {}

// Stops every voice at once.
void APlugin::doAllVoicesOff() {}

// Releases a note (voices unit; empty until it lands).
void APlugin::noteReleased(int note) { (void)note; }

// Reads the "Midi Channel" preference, optionally stopping all voices (voices unit; empty until it lands).
void APlugin::updateMidiChannel(bool stopVoices) { (void)stopVoices; }

// Reads the "Bar Respond" preference (voices unit; empty until it lands).
void APlugin::updateBarRespond() {}

// Whether a voice slot is in use (voices unit; none until it lands).
bool APlugin::getIsVoicePlaying(int slot) {
    (void)slot;
    return false;
}

// Sets one modulation source of one voice (modulation accessors; empty until they land).
void APlugin::setModSourceVoice(int voice, int source, float value) {
    (void)voice;
    (void)source;
    (void)value;
}
