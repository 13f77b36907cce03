#include "engine/uPlugin.h"

// The kind of the destination routed by matrix slot 0..9; 0 outside.
int APlugin::getModDestinationType(int slot) {
    if (slot < 0 || slot >= NUM_MATRIX_SLOTS) return 0;
    const int destination =
        getSteppedValue(MOD_DESTINATION_TAG[size_t(slot)], MOD_DESTINATION_SCALE, NUM_MOD_DESTINATIONS);
    return destinationKind[destination];
}
