#include <cstring>

#include "editor/uEditor.h"
#include "engine/uPlugin.h"

namespace {

void copyName(char* to, const char* from) {
    std::memcpy(to, from, 32);
    to[31] = 0;
}

}  // namespace

void APlugin::setProgram(VstInt32 index) {
    if (editorOpening) return;
    editChanged = 0;
    if (index != 0) return;
    curProgram = 0;

    float* values = programRecord.values;
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        if (isSwitchTag[tag]) values[tag] = values[tag] < 0.5f ? 0.0f : 1.0f;

    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        editedValues[tag] = values[tag];
        lastSetValues[tag] = values[tag];
        originalValues[tag] = values[tag];
    }

    // The setter writes the record too; read each value before it does.
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) setParameter(tag, values[tag]);
    clearHostTransport();

    appliedVocoderMode = getVocoderMode();
    resetEverything();
    restartGlobalModulators();

    editorRefreshPending = 1;
    fxResetPending = 1;
    cachedPlayMode = getPlayMode();
    cachedPortamentoMode = getPortamentoMode();
    cachedChordMode = getChordMode();
    tuningFileLoaded = 0;

    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        const float v = getParameter(tag);
        groupUndo[tag] = v;
        modUndo[tag] = v;
        bandUndo[tag] = v;
        oscUndo[tag] = v;
    }
    if (pluginEditor) pluginEditor->programChanged = 1;
}

// Resets the audio path's running state: voices, envelopes, LFOs, modulation, follower and XY timing.
void APlugin::resetEverything() {
    clearHostTransport();
    setHost();
    doAllVoicesOff();
    for (int v = 0; v < NUM_VOICES; ++v) {
        voiceAmpEnvelope[v].reset();
        voicePitchEnvelope[v].reset();
    }
    restartGlobalModulators();
    for (int v = 0; v < NUM_VOICES; ++v) {
        voiceAmpLfo[v].reset();
        voiceAmpLfo[v].setOn();
        voicePitchLfo[v].reset();
        voicePitchLfo[v].setOn();
    }
    for (int d = 0; d < NUM_MOD_DESTINATIONS; ++d) modDestinationValues[d] = modDestinationBase[d];
    volumeFollower.gateOpen = false;
    holdCounter = 0;
}

void APlugin::getProgramName(char* name) {
    std::memcpy(name, programRecord.name, sizeof(programRecord.name));
    name[sizeof(programRecord.name) - 1] = 0;
}

bool APlugin::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    (void)category;
    if (index != 0) return false;
    getProgramName(text);
    return true;
}

// The record that travels as the chunk for this host, or none.
ProgramRecord* APlugin::chunkRecord(bool isPreset) {
    if (maschineHost) return isPreset ? nullptr : &singleBankRecord;
    if (propVendorHost) return isPreset ? &singleBankRecord : &bankRecord;
    if (siblingHost) return isPreset ? nullptr : &bankRecord;
    return nullptr;
}

VstInt32 APlugin::getChunk(void** data, bool isPreset) {
    ProgramRecord* record = chunkRecord(isPreset);
    if (!record || !data) return 0;
    std::memcpy(record->values, programRecord.values, sizeof(record->values));
    copyName(record->name, programRecord.name);
    *data = record;
    return VstInt32(sizeof(ProgramRecord));
}

VstInt32 APlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    ProgramRecord* record = chunkRecord(isPreset);
    if (!record || !data || byteSize < VstInt32(sizeof(ProgramRecord))) return 1;
    std::memcpy(record, data, sizeof(ProgramRecord));
    std::memcpy(programRecord.values, record->values, sizeof(programRecord.values));
    copyName(programRecord.name, record->name);
    setProgram(0);
    return 1;
}
