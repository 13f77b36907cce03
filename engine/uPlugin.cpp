// The engine's plug-in interface and its render loop: construction, host queries, the audio callbacks,
// the runs of up to four samples and the control blocks they start.
#include "engine/uPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <immintrin.h>

#include "engine/dsp/uDspMath.h"
#include "platform/uFileSelect.h"

namespace {

constexpr char EFFECT_NAME[] = "Merivox";
constexpr char VENDOR_NAME[] = "Veltrum";
constexpr VstInt32 TIME_INFO_FILTER =
    kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying | kVstTransportChanged; // 0x603
// Least time between two XY redraws; 26 ms allows about 38 a second.
constexpr uint64_t XY_DISPLAY_INTERVAL_MS = 26;

// Uses the steady clock because callers subtract two readings as unsigned numbers: a clock set
// back would turn the difference into a huge value.
uint64_t steadyMilliseconds() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

APlugin::APlugin(audioMasterCallback audioMaster, TEditorFactory makeEditor)
    : AudioEffectX(audioMaster, 1, NUM_PARAMETERS) {
    // Member construction: every modulator at 44100 Hz.
    globalPitchEnvelope.init(44100.0f);
    for (int v = 0; v < NUM_VOICES; ++v) {
        voiceAmpEnvelope[v].init(44100.0f);
        voicePitchEnvelope[v].init(44100.0f);
        voiceAmpLfo[v].init(44100.0f);
        voicePitchLfo[v].init(44100.0f);
    }
    globalAmpLfo.init(44100.0f);
    globalPitchLfo.init(44100.0f);
    chorusDelay.init(44100.0f);
    flangerDelay.init(44100.0f);
    delayLine.init(44100.0f);
    volumeFollower.init(44100.0f);
    std::memset(defaultValues, 0, sizeof(defaultValues));
    std::memset(isSwitchTag, 0, sizeof(isSwitchTag));
    for (auto& level : xyUndo)
        for (auto& v : level)
            v = 0.0f;
    for (auto& p : pitchTable)
        p = 0.0f;
    std::memset(&bankRecord, 0, sizeof(bankRecord));
    std::memset(&tempProgramRecord, 0, sizeof(tempProgramRecord));
    std::memset(&singleBankRecord, 0, sizeof(singleBankRecord));

    std::memset(programRecord.values, 0, sizeof(programRecord.values));
    programRecord.name[0] = 0;
    helpPath.clear();
    hostTimeInfo = nullptr;
    isSynth(false);
    editorOpening = 0;
    editorOpened = 0;

    // The factory also places the editor in the base's editor field.
    if (makeEditor) pluginEditor = makeEditor(this);

    std::srand(static_cast<unsigned>(std::clock()));

    setNumInputs(4);
    setNumOutputs(2);
    queuedMidiCount = 0;
    canProcessReplacing(true);
    propVendorHost = maschineHost = koreHost = siblingHost = false;

    recognizeHost();
    programsAreChunks(propVendorHost || maschineHost || koreHost || siblingHost);

    setUniqueID(fourCharCode("Mrvx"));

    midiEventStorage = std::make_unique<VstMidiEvent[]>(MIDI_QUEUE_SLOTS);
    for (int i = 0; i < MIDI_QUEUE_SLOTS; ++i) {
        VstMidiEvent& e = midiEventStorage[i];
        std::memset(&e, 0, sizeof(e));
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent) - 2 * sizeof(VstInt32);
        e.deltaFrames = -99; // marks a free slot
        e.midiData[3] = 0;
        e.reserved1 = 99;
        e.noteLength = 0;
        e.noteOffset = 0;
        pendingMidiEvents[i] = &e;
    }

    // Both differ from 44100 by more than the setter's threshold, so the first setSampleRate runs fully.
    sampleRate = 44199.0f;
    setDefaultSettings();
    initVariables();
    setDirectoryPaths();
    rememberSoundPlace();
    setSampleRate(44100.0f);
    editChanged = 0;

    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        const float v = defaultValues[tag];
        currentValues[tag] = v;
        storeRecordValue(programRecord, tag, v);
        bankRecord.values[tag] = v;
        tempProgramRecord.values[tag] = v;
        singleBankRecord.values[tag] = v;
    }
    std::snprintf(bankRecord.name, sizeof(bankRecord.name), "%s", "Bank");
    std::snprintf(singleBankRecord.name, sizeof(singleBankRecord.name), "%s", "SingleBank");
    std::snprintf(tempProgramRecord.name, sizeof(tempProgramRecord.name), "%s", "TempProgram");

    setProgram(0);
}

APlugin::~APlugin() {
    // The editor goes while the engine is whole: closing it ends the gestures it has open, which
    // reach this engine and its host.
    if (pluginEditor) {
        if (pluginEditor->isOpen() || pluginEditor->hasFrame()) pluginEditor->close();
        delete pluginEditor;
        pluginEditor = nullptr;
        editor = nullptr;
    }
    for (auto& slot : pendingMidiEvents)
        slot = nullptr;
}

// Upper-casing makes the match independent of case. Two tests look only at the first four
// characters, so longer names pass too; the other two need the whole string. The zeroed buffers
// and forced last byte keep the strings terminated whatever the host writes within them.
void APlugin::recognizeHost() {
    char product[256] = {};
    char vendor[256] = {};
    getHostProductString(product);
    getHostVendorString(vendor);
    product[sizeof(product) - 1] = 0;
    vendor[sizeof(vendor) - 1] = 0;
    upperCase(product);
    upperCase(vendor);
    koreHost = std::strncmp(product, "KORE", 4) == 0;
    maschineHost = std::strcmp(product, "MASCHINE HOST") == 0;
    siblingHost = std::strcmp(product, "VT-SORVINA") == 0;
    propVendorHost = std::strncmp(vendor, "PROP", 4) == 0;
}

// --- Fixed interface answers -------------------------------------------------------------------------

VstInt32 APlugin::canDo(char* text) {
    static constexpr const char* CAN_DO[] = {
        "plugAsChannelInsert", "1in1out", "1in2out", "2in2out", "receiveVstTimeInfo", "receiveVstEvents",
        "receiveVstMidiEvent"};
    if (!text) return 0;
    for (const char* c : CAN_DO)
        if (std::strcmp(text, c) == 0) return 1;
    return 0;
}

bool APlugin::getEffectName(char* name) {
    // The size includes the terminator, so 8 bytes are written; the host's buffer must have room
    // for them.
    std::memcpy(name, EFFECT_NAME, sizeof(EFFECT_NAME));
    return true;
}

bool APlugin::getProductString(char* text) {
    std::memcpy(text, EFFECT_NAME, sizeof(EFFECT_NAME));
    return true;
}

bool APlugin::getVendorString(char* text) {
    std::memcpy(text, VENDOR_NAME, sizeof(VENDOR_NAME));
    return true;
}

bool APlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index > 1 || index < 0 || !properties) return false;
    std::snprintf(properties->label, sizeof(properties->label), "%s %d", EFFECT_NAME, int(index) + 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool APlugin::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index > 3 || index < 0 || !properties) return false;
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    if (index % 2 == 0)
        std::snprintf(properties->label, sizeof(properties->label), "In %d + %d", int(index) + 1,
                      int(index) + 2);
    return true;
}

VstIntPtr APlugin::vendorSpecific(VstInt32 a, VstIntPtr b, void* pointer, float value) {
    (void)pointer;
    // This pair of codes is the customary way for hosts to pass on the mouse wheel, with the
    // movement in value. A result of 1 tells the host that the editor used it.
    if (a == fourCharCode("stCA") && b == fourCharCode("Whee") && pluginEditor)
        return pluginEditor->onWheel(value) ? 1 : 0;
    return 0;
}

// --- Gestures and editor link --------------------------------------------------------------------------

void APlugin::setParameterAutomated(VstInt32 tag, float value) {
    setParameter(tag, value);
    callHost(audioMasterAutomate, tag, 0, nullptr, getParameter(tag));
}

// The editor hears every gesture (its readout follows the control); the host hears only those of
// parameters, never of the editor's own controls.
bool APlugin::beginEdit(VstInt32 tag) {
    if (pluginEditor) pluginEditor->setEditTag(tag);
    if (tag < 0 || tag >= NUM_PARAMETERS) return false;
    return AudioEffectX::beginEdit(tag);
}

bool APlugin::endEdit(VstInt32 tag) {
    if (pluginEditor) pluginEditor->setEditTag(-1);
    if (tag < 0 || tag >= NUM_PARAMETERS) return false;
    return AudioEffectX::endEdit(tag);
}

bool APlugin::isEditorOpen() {
    return pluginEditor && editorOpened && !editorOpening && pluginEditor->isOpen();
}

void APlugin::editorResume() {
    // While the editor is closed the request stays pending. The flag is cleared before resume, so
    // a request raised during the call is kept for the next pass.
    if (isEditorOpen() && editorRefreshPending) {
        editorRefreshPending = 0;
        pluginEditor->resume();
    }
}

void APlugin::getWaveSpectrum(float* out) {
    out[0] = waveHistory[0];
    for (int k = 1; k < 32; ++k)
        out[k] = waveHistory[64 * k - 1];
}

// --- Audio loop ----------------------------------------------------------------------------------------

void APlugin::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    // Slice start: notes and program resets posted by other threads, before anything else.
    if (!beginRenderSlice()) {
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[0][i] = outputs[1][i] = 0.0f;
        return;
    }
    hostTimeInfo = getTimeInfo(TIME_INFO_FILTER);

    if (pitchBendSpringBack.exchange(0)) {
        setParameterAutomated(TAG_KEYBOARD_PITCH_BEND, 0.5f);
        editorRefreshPending = 1;
    }

    if (isEditorOpen()) {
        const uint64_t now = steadyMilliseconds();
        if (now - lastXYDisplayTime >= XY_DISPLAY_INTERVAL_MS) {
            pluginEditor->updateXYDisplay();
            lastXYDisplayTime = now;
        }
    }

    clampQueuedMidi(frames);

    // Taken here so that a raise during this buffer waits for the next one.
    replayInProgress = replayStoredNotes.exchange(0) != 0;
    if (replayInProgress) {
        for (int n = 0; n < 128; ++n)
            if (getStoredNoteOn(n)) playNoteDown(n, getStoredNoteVelocity(n));
        updateKeyboard();
    }

    for (VstInt32 i = 0; i < frames;) {
        if (queuedMidiCount > 0) processMidi(int(i));
        renderRun(inputs, outputs, int(i), int(frames));
        i += runLength;
    }
    if (followersChanged) {
        followersChanged = false;
        publishFollowers();
    }
    replayInProgress = false;
    // Slice end: the copies the editor reads.
    endRenderSlice();
}

void APlugin::renderRun(float** inputs, float** outputs, int offset, int frames) {
    // The run's input (up to the next mark, as far as the slice goes: the run takes at most that), then the
    // first sample's sources and the control work due at it.
    const uint32_t c = sampleCounter;
    const int reach = std::min(RUN_MAX - int(c & 3u), frames - offset);
    if (reach == RUN_MAX) {
        static_assert(RUN_MAX == 4);
        for (int ch = 0; ch < 4; ++ch) {
            // Finite samples keep their bits (x - x is 0 only for them); the others become 0.
            const __m128 x = _mm_loadu_ps(inputs[ch] + offset);
            _mm_store_ps(runInput[ch], _mm_and_ps(x, _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps())));
        }
    } else {
        for (int s = 0; s < reach; ++s)
            for (int ch = 0; ch < 4; ++ch)
                runInput[ch][s] = finiteOrZero(inputs[ch][offset + s]);
    }
    if ((c & 0xFFFF) == 0) midiLoadBank();
    if ((c & 0xFFF) == 0) {
        editorResume();
        if (getOnOff(TAG_TUNING_ON)) {
            if (!tuningFileLoaded) {
                tuningFileLoaded = 1;
                setTuning();
            }
        } else {
            tuningFileLoaded = 0;
        }
    }

    setModSource(SOURCE_INPUT, (runInput[0][0] + runInput[1][0]) * 0.5f);
    setModSource(SOURCE_SIDE_INPUT, (runInput[2][0] + runInput[3][0]) * 0.5f);
    runNoise[0] = whiteNoise();
    runNoiseDrawn = 1;
    setModSource(SOURCE_NOISE, runNoise[0]);
    setModSource(SOURCE_UNIPOLAR_NOISE, 0.5f * runNoise[0] + 0.5f);

    if ((c & 127) == 0) controlBlockA();
    if ((c & 15) == 0) controlBlockB();
    if ((c & 3) == 0) controlBlockC();
    if ((c & 15) == 0) controlBlockD();
    if ((c & 3) == 0) controlBlockE();

    // The rest of the run, then every stage over all of it.
    const int n = runLengthFrom(offset, frames);
    runLength = n;
    runCounter = c;
    runFxCounter = fxSampleCounter;

    synthesizeVoices();
    selectCarrier();
    runFilterBank();
    runBandFollowers();
    mixVocoderModes();
    outputStage();
    levelFollower();
    updateMeters();
    updateGlobalPitchEnvelope();

    // The sources of the last sample; no stage read them inside the run.
    drawRunNoise(n - 1);
    const int last = n - 1;
    setModSource(SOURCE_INPUT, (runInput[0][last] + runInput[1][last]) * 0.5f);
    setModSource(SOURCE_SIDE_INPUT, (runInput[2][last] + runInput[3][last]) * 0.5f);
    setModSource(SOURCE_NOISE, runNoise[last]);
    setModSource(SOURCE_UNIPOLAR_NOISE, 0.5f * runNoise[last] + 0.5f);
    setModulatorCarrierSources();

    for (int s = 0; s < n; ++s) {
        outputs[0][offset + s] = runOutput[0][s];
        outputs[1][offset + s] = runOutput[1][s];
    }
    for (int ch = 0; ch < 4; ++ch)
        inputSamples[ch] = runInput[ch][last];
    outputSamples[0] = runOutput[0][last];
    outputSamples[1] = runOutput[1][last];
    sampleCounter = c + uint32_t(n);
    fxSampleCounter += uint32_t(n);
}

void APlugin::__processDeprecated(float** inputs, float** outputs, VstInt32 frames) {
    if (!beginRenderSlice()) return;
    hostTimeInfo = getTimeInfo(TIME_INFO_FILTER);
    clampQueuedMidi(frames);
    for (VstInt32 i = 0; i < frames; ++i) {
        if (queuedMidiCount > 0) processMidi(int(i));
        outputs[0][i] = inputs[2][i];
        outputs[1][i] = inputs[3][i];
    }
    endRenderSlice();
}

// Every 128 samples: mutes, modes and band table, groups, voice modes, switches, routing.
void APlugin::controlBlockA() {
    bypassOn = getOnOff(TAG_BYPASS);
    muteDryOn = getOnOff(TAG_MUTE_DRY);
    muteWetOn = getOnOff(TAG_MUTE_WET);

    followModesAndBandTable();
    followModeFlags();
    followGroups();
    followVoiceModes();
    followOscillatorAndLfoSwitches();
    followOutputFilterSwitches();
    routeModSlots();
    followFollowerAndFxSwitches();
}

// Every 128 samples: a change of play, portamento or chord mode stops every voice (not during a replay of
// stored notes, nor while a program's reset waits for the next slice); then the modes and the chord's voice
// layout are cached.
void APlugin::followVoiceModes() {
    const int play = getPlayMode();
    const int portamento = getPortamentoMode();
    const int chord = getChordMode();
    if ((play != cachedPlayMode || portamento != cachedPortamentoMode || chord != cachedChordMode) &&
        !replayInProgress && !replayStoredNotes && !programHandOverPending()) {
        doAllVoicesOff();
        setOff(TAG_KEYBOARD_LATCH);
    }
    cachedPlayMode = play;
    cachedPortamentoMode = portamento;
    cachedChordMode = chord;
    chordMode = chord;
    subVoicesPerNote = UNISON_VOICES[chord];
    usableVoices = NUMBER_OF_UNISON_VOICES[chord];
}

// Every 16 samples: host follow-up, level laws, global LFO and envelope set-up, XY.
void APlugin::controlBlockB() {
    setHost();
    updateOutputLevels();
    setOscillatorLevels();
    setGlobalModulatorsUp();
    updateXYStuff();
}

// Every 16 samples: band follower coefficients, follower gate set-up, effects set-up.
void APlugin::controlBlockD() {
    updateFollowerCoefficients();
    setupFollower();
    setFxVar();
}

// Every 4 samples: keyboard wheels, output gains and pans, symmetry, output filter coefficients.
void APlugin::controlBlockE() {
    runKeyboardControls();
    updateOutputGains();
    setOscillatorSymmetry();
    updateOutputFilters();
}

// --- Audio stages --------------------------------------------------------------------------------------

// Per-sample ramp of the global pitch envelope (source 37).
void APlugin::updateGlobalPitchEnvelope() {
    for (int s = 0; s < runLength; ++s)
        globalPitchEnvelope.update();
}

// --- Runs ------------------------------------------------------------------------------------------------

int APlugin::runLengthFrom(int offset, int frames) {
    int n = RUN_MAX - int(uint32_t(sampleCounter) & 3u);
    if (n > frames - offset) n = frames - offset;
    if (n > 1 && stagesNeedSampleBySample()) n = 1;
    if (queuedMidiCount > 0) {
        n = samplesToNextMidi(n);
        // The queue counts down over the run's other samples as it would sample by sample.
        countDownMidi(n - 1);
    }
    return n < 1 ? 1 : n;
}

namespace {

// The audio-rate sources: the inputs and the noise, written at a sample's start, and the follower,
// modulator, carrier, vocoder and output sources, written after the voices.
bool audioRateSource(int source) {
    return source >= SOURCE_VOLUME_FOLLOWER && source <= SOURCE_UNIPOLAR_NOISE;
}

} // namespace

bool APlugin::stagesNeedSampleBySample() {
    // The switches and the routing change in the 128-sample follow-up, three tags at any time: those are
    // looked at again only when one of them changed.
    const float tags[3] = {currentValues[TAG_PORTAMENTO_MODE], currentValues[TAG_XY_PLAY_MODE],
                           currentValues[TAG_XY_SPEED_MOD_SOURCE]};
    if (std::memcmp(tags, sampleBySampleTags, sizeof tags) != 0) {
        std::memcpy(sampleBySampleTags, tags, sizeof tags);
        const int portamento = getPortamentoMode();
        heldPortamento = portamento == modes::HELD_RATE || portamento == modes::HELD_TIME;
        // The follower's gate restarts the voices' XY replays in play mode "Follower"; a voice's replay
        // speed reads its source at the voice's 16-sample marks.
        xySampleBySample = getXYPlayMode() == modes::PLAY_FOLLOWER ||
                           audioRateSource(getModSourceFromTag(TAG_XY_SPEED_MOD_SOURCE));
    }
    // The voices of the vocoder modes "Vocoder" and "Vocoder+Additive" run one after the other over the run;
    // the "held" portamento modes count the sounding voices at a voice's 16-sample mark.
    const bool voiceByVoice =
        appliedVocoderMode == modes::VOCODER || appliedVocoderMode == modes::VOCODER_ADDITIVE;
    return routingReadsAudioRate || xySampleBySample || (voiceByVoice && heldPortamento);
}

void APlugin::findAudioRateReaders() {
    // A voice reads its LFO control sources every sample and its matrix at its own 4-sample marks, which
    // need not fall on a run's first sample.
    routingReadsAudioRate = audioRateSource(ampLfoControlSource) || audioRateSource(pitchLfoControlSource);
    for (int j = 0; j < activeModSlotCount; ++j)
        if (audioRateSource(modSlots[activeModSlots[j]].source)) routingReadsAudioRate = true;
}

void APlugin::drawRunNoise(int s) {
    for (; runNoiseDrawn <= s; ++runNoiseDrawn)
        runNoise[runNoiseDrawn] = whiteNoise();
}
