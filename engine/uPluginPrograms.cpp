// Programs: choosing one, resets, compare, program names, and the chunk that saves and restores the state.
#include <cmath>
#include <cstring>

#include "engine/uPlugin.h"

namespace {

// "Default Preset" leaves these tags as they are: those between the keyboard's and the vocoder's.
constexpr int DEFAULT_KEEPS_FIRST = TAG_KEYBOARD_VELOCITY + 1;
constexpr int DEFAULT_KEEPS_LAST = TAG_VOCODER_MODE - 1;

} // namespace

// Applies the program record: every value through the setter, the copies for edit detection and
// comparison, and the audio path, soft takeover, undo buffers and editor brought in line. From another
// thread than the render side the store changes at once and the audio path follows at the next slice.
void APlugin::setProgram(VstInt32 index) {
    if (editorOpening) return;
    editChanged = 0;
    if (index != 0) return;
    if (curProgram != 0) curProgram = 0;

    TRenderSide side(*this);
    // Counted before the values change, so that the render thread's mode follow-ups wait for the reset.
    const uint32_t sequence = side.here() ? 0 : announceProgramHandOver();
    takeProgramValues();
    if (side.here()) {
        clearHostTransport();
        vocoderBandCount = getNumberOfVocoderBands();
        appliedVocoderMode = getVocoderMode();
    }

    currentValues[TAG_XY_MIDI_X] = 0.5f;
    currentValues[TAG_XY_MIDI_Y] = 0.5f;
    if (side.here()) centreXYPosition();
    setXYUndo(true);
    if (getXYRecordMode() == modes::RECORD_RECORD) {
        storeRecordValue(programRecord, TAG_XY_RECORD_MODE, 0.0f);
        editedValues[TAG_XY_RECORD_MODE] = 0.0f;
        currentValues[TAG_XY_RECORD_MODE] = 0.0f;
        originalValues[TAG_XY_RECORD_MODE] = 0.0f;
    }

    if (side.here()) {
        resetRunningState(true);
        applyProgramReset(0);
    } else {
        // The tags the reset writes, written here; the running state at the next slice.
        clearStoredNotes();
        setParameter(TAG_XY_MIDI_X, 0.5f);
        setParameter(TAG_XY_MIDI_Y, 0.5f);
        postCommand({TEngineCommand::PROGRAM_RESET, 0, 0, sequence});
    }
    editorRefreshPending = 1;

    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        const float v = getParameter(tag);
        groupUndo[tag] = v;
        modUndo[tag] = v;
        bandUndo[tag] = v;
        oscUndo[tag] = v;
    }
    if (pluginEditor) pluginEditor->programChanged = 1;
}

// The record's values, snapped and finite, into the store and the copies; soft takeover starts afresh.
void APlugin::takeProgramValues() {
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
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        setParameter(tag, loadRecordValue(programRecord, tag));
}

// The running state after a program change (render side). A reset posted by another thread first brings
// the audio path's caches and XY position in line, as setProgram does on the render side.
void APlugin::applyProgramReset(uint32_t sequence) {
    if (sequence != 0) {
        clearHostTransport();
        vocoderBandCount = getNumberOfVocoderBands();
        appliedVocoderMode = getVocoderMode();
        centreXYPosition();
        resetRunningState(false);
        programsApplied = sequence;
    }
    restartGlobalModulators();
    fxResetPending = 1;
    cachedPlayMode = getPlayMode();
    cachedPortamentoMode = getPortamentoMode();
    cachedChordMode = getChordMode();
    tuningFileLoaded = 0;
}

// Resets the audio path's running state: voices, envelopes, LFOs, modulation, follower and XY. From another
// thread than the render side the stored-note and XY MIDI tags change at once, the rest at the next slice.
void APlugin::resetEverything() {
    TRenderSide side(*this);
    if (side.here()) {
        resetRunningState(true);
        return;
    }
    clearStoredNotes();
    setParameter(TAG_XY_MIDI_X, 0.5f);
    setParameter(TAG_XY_MIDI_Y, 0.5f);
    postCommand({TEngineCommand::AUDIO_RESET});
}

void APlugin::resetRunningState(bool withTags) {
    clearHostTransport();
    setHost();
    updateMidiChannel(false);
    updateBarRespond();

    stopAllVoices();
    if (withTags) clearStoredNotes();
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
        for (auto& voice : voiceModDestinationValues)
            voice[d] = voiceModDestinationBase[d];
    }

    clearFollowerGate();
    clearXYTiming();
    initializeXY(XY_RESTART_ALL, -1);
    xyPlayMode = getXYPlayMode();

    if (withTags) {
        setParameter(TAG_XY_MIDI_X, 0.5f);
        setParameter(TAG_XY_MIDI_Y, 0.5f);
    }
    centreXYPosition();

    if (xyRecordMode == modes::RECORD_REPLAY) startXYReplay();
}

// --- Compare commands: whole value arrays over the live values, without the setter ---------------------

// Copies all values into the live values and the program record.
void APlugin::applyCompareValues(const TRelaxed<float>* values) {
    // Bypasses the setter, so nothing that depends on a parameter change runs here; the callers
    // refresh the editor themselves.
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
    // editedValues is not touched, so editProgram can still switch back afterwards.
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
    loadRecordName(programRecord, name);
}

bool APlugin::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    (void)category;
    if (index != 0) return false;
    getProgramName(text);
    return true;
}

// The record that travels as the chunk for this host, or none.
ProgramRecord* APlugin::chunkRecord(bool isPreset) {
    // The host checks run in this order and the first match decides. A null result makes getChunk
    // return 0 and setChunk ignore the data.
    if (maschineHost) return isPreset ? nullptr : &singleBankRecord;
    if (propVendorHost) return isPreset ? &singleBankRecord : &bankRecord;
    if (siblingHost) return isPreset ? nullptr : &bankRecord;
    return nullptr;
}

VstInt32 APlugin::getChunk(void** data, bool isPreset) {
    ProgramRecord* record = chunkRecord(isPreset);
    if (!record || !data) return 0;
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        record->values[tag] = loadRecordValue(programRecord, tag);
    loadRecordName(programRecord, record->name);
    *data = record;
    return VstInt32(sizeof(ProgramRecord));
}

VstInt32 APlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    ProgramRecord* record = chunkRecord(isPreset);
    if (!record || !data || byteSize < VstInt32(sizeof(ProgramRecord))) return 1;
    std::memcpy(record, data, sizeof(ProgramRecord));
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        storeRecordValue(programRecord, tag, record->values[tag]);
    storeRecordName(programRecord, record->name, sizeof(record->name) - 1);
    clearSoundPlace(); // a restored program comes from no folder
    setProgram(0);
    return 1;
}
