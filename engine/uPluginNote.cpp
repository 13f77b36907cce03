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
