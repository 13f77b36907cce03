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

// Slots that sound: on, or with their amp envelope still above 1e-5.
int APlugin::getNotesPlaying() {
    int n = 0;
    for (int v = 0; v < NUM_VOICES; ++v)
        if (voiceOn[v] || voiceAmpEnvelope[v].getValue() > 1e-5f) ++n;
    return n;
}

// Starts or re-targets a slot; minimal until the voice unit lands: only the slot's XY replay restart.
void APlugin::setNotePressed(int slot, int note, int velocity, bool retrigger) {
    (void)note;
    (void)velocity;
    if (!retrigger || slot < 0 || slot >= NUM_VOICES) return;
    initializeXY(3, slot);
    xyPlayMode = getXYPlayMode();
    if (xyPlayMode == 1) {
        initializeXY(0, -1);
        xyRecordTime.store(0, std::memory_order_relaxed);
    }
}
