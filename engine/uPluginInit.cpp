// Set-up: the idle running state, the folder paths, the sample rate and the host's transport.
#include <cmath>
#include <cstring>

#include "engine/uPlugin.h"
#include "platform/uPrefs.h"

// Gives the running state its idle values and builds the read-only tables.
void APlugin::initVariables() {
    hostTimeInfo = nullptr;
    programNameCopy.clear();
    editorRefreshPending = 0;
    clearCopyBuffers();

    // MIDI: bindings from the preferences, nothing captured, learning off; a channel outside 1..16
    // means all channels.
    for (int n = 0; n < MIDI_CONTROLLERS; ++n)
        midiControllerMap[n] = getMidiCC(n);
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        midiCaptureFlags[tag] = 0;
        midiCaptureValues[tag] = -1.0f;
    }
    setAllMidiControls();
    lastMidiController = 0;
    lastMidiValue = 0;
    midiLearnArmed = 0;
    midiLearnTag = 0;
    midiChannel = loadCheckedIntFromPrefs("Midi Channel") - 1;

    sampleCounter = 0;
    fxSampleCounter = 0;
    pitchBendSpringBack = 0;
    outputSamples[0] = outputSamples[1] = 0.0f;
    updateBaseNote();

    clearHostTransport();
    sampleRate = 44099.0f; // differs from 44100, so the constructor's setSampleRate runs fully
    tempo = 120.0f;
    keyboardLatched = 0;

    buildNoteRanges(partialCounts, noteToRange); // the sine, coefficient and wave tables are shared

    initializeVocoder();
    initializeFx();
    for (auto& w : waveHistory)
        w = 0.0f;
    for (auto& p : pitchTable)
        p = 0.0f;

    buildModulationTables(destinationKind, destinationForTag, modDestinationBase, voiceModDestinationBase,
                          modSourceFlags);
    for (int d = 0; d < NUM_MOD_DESTINATIONS; ++d)
        modDestinationValues[d] = modDestinationBase[d];
    for (auto& s : modSourceValues)
        s = 0.0f;
    modSourceValues[MOD_SOURCE_OFFSET] = MOD_SOURCE_OFFSET_VALUE;
    initModulation();
    initVoices();
}

// Reads the side-file folders and the help path from the preferences, writing back defaults.
void APlugin::setDirectoryPaths() {
    std::string* const members[] = {&bankFolder, &ecsFolder,  &helpPath, &modFolder,
                                    &oscFolder,  &bandFolder, &xyFolder, &tuningFolder};
    static_assert(std::size(PATH_PREF_KEYS) == std::size(members));
    for (size_t i = 0; i < std::size(members); ++i) {
        char buffer[256];
        loadPathFromPrefs(PATH_PREF_KEYS[i].key, buffer);
        *members[i] = buffer;
    }
    favouritesPath = bankFolder + "Star.txt";
    chosenFilePath.clear();
}

// Follows the host's sample rate: derives every rate constant and re-initialises the rate-dependent blocks.
// Changes below 0.01 Hz are ignored; the rate never drops below 1000 Hz.
void APlugin::setSampleRate(float rate) {
    if (!std::isfinite(rate)) return;
    const float r = rate < 1000.0f ? 1000.0f : rate;
    if (std::fabs(sampleRate - r) < 0.01f) return;

    AudioEffectX::setSampleRate(r);
    doubleRate = 2.0f * r;
    inverseRate = 1.0f / r;
    inverseDoubleRate = 1.0f / doubleRate;
    samplesPerBar = r * 240.0f / tempo;
    bandUpperLimit = 0.2f * doubleRate;
    tunedLowerLimit = 15.0f / doubleRate;
    coefficientScale = 262143.984375f / doubleRate;
    coefficientsStale = true;
    updateBaseNote();

    fxSmooth = 20.0f / r;
    fxSmoothInv = 1.0f - fxSmooth;
    for (int c = 0; c < 2; ++c)
        fxState.flangerHighpass[c] = fxState.phaserHighpass[c] = 0.0f;

    chorusDelay.reserve(chorusReach(r));
    chorusDelay.init(r);
    flangerDelay.init(r);
    delayLine.init(r);
    reverb.setSampleRate(r);
    fxRateConstant1 = 0.015197279f / r;
    fxRateConstant2 = 0.015409426f / r;

    globalAmpLfo.init(r);
    globalPitchLfo.init(r);
    globalPitchEnvelope.init(r);
    for (int v = 0; v < NUM_VOICES; ++v) {
        voiceAmpEnvelope[v].init(r);
        voicePitchEnvelope[v].init(r);
        voiceAmpLfo[v].init(r);
        voicePitchLfo[v].init(r);
    }

    initializeXY(XY_RESTART_ALL, -1);
    xyRecordStart = 0;
    volumeFollower.init(r);
    doAllVoicesOff();
}

// Follows the host's tempo and transport, every 16 samples and after a reset.
void APlugin::setHost() {
    if (hostTimeInfo) {
        const VstTimeInfo& t = *hostTimeInfo;
        if (t.flags & kVstTempoValid)
            tempo = std::isfinite(t.tempo) ? float(t.tempo < 1.0 ? 1.0 : t.tempo) : 120.0f;
        else
            tempo = 120.0f;
        samplesPerBar = sampleRate * 240.0f / tempo;
        const bool wasPlaying = transportWasPlaying != 0;
        transportPlaying = (t.flags & kVstTransportPlaying) ? 1 : 0;
        transportWasPlaying = uint8_t(transportPlaying);
        if (transportPlaying && !wasPlaying && !keyboardLatched) restartOnTransportStart();
        if (!transportPlaying && wasPlaying && !keyboardLatched) doAllVoicesOff();
    }
    const bool latch = getOnOff(TAG_KEYBOARD_LATCH);
    if (!latch && keyboardLatched) doAllVoicesOff();
    keyboardLatched = latch ? 1 : 0;
}

// A transport start: global LFOs restart, the global pitch envelope releases, the follower, XY replay and
// the effects' modulation phases start afresh.
void APlugin::restartOnTransportStart() {
    restartGlobalModulators();
    initializeXY(XY_RESTART_ALL, -1);
    xyRecordStart = 0;
    volumeFollower.init(sampleRate);
    holdCounter = 0;
    clearFxPhases();
}

// Both global LFOs restart and run; the global pitch envelope fades out quickly.
void APlugin::restartGlobalModulators() {
    globalAmpLfo.reset();
    globalAmpLfo.setOn();
    globalPitchLfo.reset();
    globalPitchLfo.setOn();
    globalPitchEnvelope.quickAmpEnvRelease();
}
