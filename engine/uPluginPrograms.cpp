#include <cmath>
#include <cstring>

#include "editor/uEditor.h"
#include "engine/uPlugin.h"

namespace {

void copyName(char* to, const char* from) {
    std::memcpy(to, from, 32);
    to[31] = 0;
}

}  // namespace

namespace {

// "Default Preset" leaves these tags as they are.
constexpr int DEFAULT_KEEPS_FIRST = 128;
constexpr int DEFAULT_KEEPS_LAST = 258;

}  // namespace

// Applies the program record: every value through the setter, the copies for edit detection and
// comparison, and the audio path, soft takeover, undo buffers and editor brought in line.
void APlugin::setProgram(VstInt32 index) {
    if (editorOpening) return;
    editChanged = 0;
    if (index != 0) return;
    curProgram = 0;

    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        float v = loadRecordValue(programRecord, tag);
        if (!std::isfinite(v)) v = defaultValues[tag];
        if (isSwitchTag[tag]) v = v < 0.5f ? 0.0f : 1.0f;
        storeRecordValue(programRecord, tag, v);
        editedValues[tag] = v;
        lastSetValues[tag] = v;
        originalValues[tag] = v;
        midiCaptureValues[tag] = v;
        midiCaptureFlags[tag] = 0;
    }

    // The setter writes the record too; read each value before it does.
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) setParameter(tag, loadRecordValue(programRecord, tag));
    clearHostTransport();

    vocoderBandCount = getNumberOfVocoderBands();
    appliedVocoderMode = getVocoderMode();

    currentValues[TAG_XY_MIDI_X] = 0.5f;
    currentValues[TAG_XY_MIDI_Y] = 0.5f;
    centreXYPosition();
    setXYUndo(true);
    if (getXYRecordMode() == modes::RECORD_RECORD) {
        storeRecordValue(programRecord, TAG_XY_RECORD_MODE, 0.0f);
        editedValues[TAG_XY_RECORD_MODE] = 0.0f;
        currentValues[TAG_XY_RECORD_MODE] = 0.0f;
        originalValues[TAG_XY_RECORD_MODE] = 0.0f;
    }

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

// Resets the audio path's running state: voices, envelopes, LFOs, modulation, follower and XY.
void APlugin::resetEverything() {
    clearHostTransport();
    setHost();
    updateMidiChannel(false);
    updateBarRespond();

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

    for (int d = 0; d < NUM_MOD_DESTINATIONS; ++d) {
        modDestinationValues[d] = modDestinationBase[d];
        for (auto& voice : voiceModDestinationValues) voice[d] = voiceModDestinationBase[d];
    }

    clearFollowerGate();
    clearXYTiming();
    initializeXY(2, -1);
    xyPlayMode = getXYPlayMode();

    setParameter(TAG_XY_MIDI_X, 0.5f);
    setParameter(TAG_XY_MIDI_Y, 0.5f);
    centreXYPosition();

    if (xyRecordMode == modes::RECORD_REPLAY) startXYReplay();
}

// --- Compare commands: whole value arrays over the live values, without the setter ---------------------

// Copies all values into the live values and the program record.
void APlugin::applyCompareValues(const TRelaxed<float>* values) {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        const float v = values[tag];
        currentValues[tag] = v;
        storeRecordValue(programRecord, tag, v);
    }
}

// "Default Preset".
void APlugin::defaultProgram() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        if (tag >= DEFAULT_KEEPS_FIRST && tag <= DEFAULT_KEEPS_LAST) continue;
        currentValues[tag] = defaultValues[tag];
        storeRecordValue(programRecord, tag, defaultValues[tag]);
    }
    editChanged = 1;
    if (isEditorOpen()) pluginEditor->resume();
}

// "Revert to Original Preset".
void APlugin::origProgram() {
    applyCompareValues(originalValues);
    editChanged = 0;
    if (isEditorOpen()) pluginEditor->resume();
}

// "Revert to Edited Preset".
void APlugin::editProgram() {
    applyCompareValues(editedValues);
    editChanged = 1;
    editorResume();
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
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) record->values[tag] = loadRecordValue(programRecord, tag);
    copyName(record->name, programRecord.name);
    *data = record;
    return VstInt32(sizeof(ProgramRecord));
}

VstInt32 APlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    ProgramRecord* record = chunkRecord(isPreset);
    if (!record || !data || byteSize < VstInt32(sizeof(ProgramRecord))) return 1;
    std::memcpy(record, data, sizeof(ProgramRecord));
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) storeRecordValue(programRecord, tag, record->values[tag]);
    copyName(programRecord.name, record->name);
    clearSoundPlace(); // a restored program comes from no folder
    setProgram(0);
    return 1;
}
