// The engine: every piece of the instrument's state, behind the VST-2.4-style plug-in interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/dsp/uDelay.h"
#include "engine/dsp/uEnvelope.h"
#include "engine/dsp/uLfo.h"
#include "engine/dsp/uNoiseGate.h"
#include "engine/dsp/uReverb.h"
#include "engine/uPluginShared.h"
#include "engine/uPluginTables.h"
#include "engine/uRelaxed.h"
#include "vst2/audioeffectx.h"

class uEditor;

// Tempo-synced periods of the chorus, flanger and phaser speeds, in bars; entry 0 is "Off".
inline constexpr int FX_PERIOD_COUNT = 31;
inline constexpr float FX_PERIOD[FX_PERIOD_COUNT] = {
    0.0f,        18.0f,        16.0f,        32.0f / 3.0f, 12.0f,        8.0f,         16.0f / 3.0f, 6.0f,
    4.0f,        8.0f / 3.0f,  3.0f,         2.0f,         4.0f / 3.0f,  1.5f,         1.0f,         2.0f / 3.0f,
    0.75f,       0.5f,         1.0f / 3.0f,  0.375f,       0.25f,        1.0f / 6.0f,  0.1875f,      0.125f,
    1.0f / 12.0f, 0.09375f,    0.0625f,      1.0f / 24.0f, 0.046875f,    0.03125f,     1.0f / 48.0f};

class APlugin : public AudioEffectX {
  public:
    explicit APlugin(audioMasterCallback audioMaster);
    ~APlugin() override;

    // --- Plug-in interface -------------------------------------------------------------------------
    void suspend() override {}
    void resume() override {}
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    void setParameter(VstInt32 tag, float value) override;
    float getParameter(VstInt32 tag) override;
    void setProgram(VstInt32 index) override;
    void setProgramName(char* name) override { (void)name; }
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 tag, char* label) override;
    void getParameterDisplay(VstInt32 tag, char* text) override;
    void getParameterName(VstInt32 tag, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    void __processDeprecated(float** inputs, float** outputs, VstInt32 frames) override;
    bool beginEdit(VstInt32 tag) override;
    bool endEdit(VstInt32 tag) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 0x10000; }
    VstIntPtr vendorSpecific(VstInt32 a, VstIntPtr b, void* pointer, float value) override;
    VstInt32 canDo(char* text) override;
    virtual float getVu() { return 0.0f; }

    // --- Parameter store ---------------------------------------------------------------------------
    float getParamMod(int tag, int destination);
    static bool isValidTag(int tag) { return tag >= 1 && tag <= MAX_TAG; }
    bool getOnOff(int tag);
    static bool getOnOff(float value) { return value >= 0.5f; }
    void setOnOff(int tag, bool on);
    void setOn(int tag);
    void setOff(int tag);
    void toggleOnOff(int tag);
    static int getSteppedValue(float value, float scale, int count);
    int getSteppedValue(int tag, float scale, int count);
    void copyParameter(int from, int to);
    void swapParameter(int a, int b);
    float getDefaultValue(int tag);
    void setToDefaultValue(int tag);
    std::string getStringFromParamStr(int start, int count, bool fromLive, bool fromTemp);
    void setStringFromParam(const std::string& text, int start, int count, bool toTemp);

    int getVocoderMode();
    int getVocoderBands();
    int getNumberOfVocoderBands();
    int getBandVar();
    int getCombFilterType();
    int getFollowerSource();
    int getKeyboardOctave();
    int getPitchBend(int tag);
    int getLFOSyncedSpeed(int tag);
    int getPlayMode();
    int getPortamentoMode();
    int getChordMode();
    bool getLockedVocoder();
    bool getLockedVocoderBand();
    bool getAdditiveTracked();
    bool getStoredNoteOn(int note);
    int getStoredNoteVelocity(int note);
    bool getEditChanged() const { return editChanged != 0; }

    // --- Names and defaults --------------------------------------------------------------------------
    void setDefaultSettings();

    // --- Editor link -------------------------------------------------------------------------------
    uEditor* getPluginEditor() { return pluginEditor; }
    bool isEditorOpen();
    void editorResume();
    void getWaveSpectrum(float* out);

    // --- Programs ------------------------------------------------------------------------------------
    void resetEverything();
    ProgramRecord& getProgramRecord() { return programRecord; }

    // --- Audio path entries used by other units ----------------------------------------------------
    void noteDown(int note, int velocity);
    void updateKeyboard();
    void doAllVoicesOff();

    // Host flags from host recognition.
    bool isPropVendorHost() const { return propVendorHost; }
    bool isMaschineHost() const { return maschineHost; }
    bool isKoreHost() const { return koreHost; }
    bool isSiblingHost() const { return siblingHost; }

    // --- Hand-off flags (one byte each; set by one side, cleared by the other) ---------------------
    TFlag editorOpening;
    TFlag editorOpened;
    TFlag editorRefreshPending;
    TFlag fxResetPending;
    TFlag replayStoredNotes;
    TFlag pitchBendSpringBack;
    TFlag tuningFileLoaded;

    static constexpr int MIDI_QUEUE_SLOTS = 251;

  protected:
    void recognizeHost();
    ProgramRecord* chunkRecord(bool isPreset);

    // Audio loop stages, in the order the sample loop runs them.
    void processMidi(int sample);
    void midiLoadBank();
    void setTuning();
    void setModSource(int source, float value);
    float whiteNoise();
    void controlBlockA();
    void controlBlockB();
    void controlBlockC();
    void controlBlockD();
    void controlBlockE();
    void followModesAndBandTable();
    void followGroups();
    void followOscillatorAndLfoSwitches();
    void routeModSlots();
    void followFollowerAndFxSwitches();
    void setHost();
    void updateXYStuff();
    void setFxVar();
    void doFX();
    void synthesizeVoices();
    void selectCarrier();
    void runFilterBank();
    void runBandFollowers();
    void mixVocoderModes();
    void setModulatorCarrierSources();
    void outputStage();
    void levelFollower();
    void updateMeters();
    void updateGlobalPitchEnvelope();
    void initVariables();
    void clearHostTransport() { transportPlaying = 0; transportWasPlaying = 0; }
    void restartOnTransportStart();
    void restartGlobalModulators();
    void setDirectoryPaths();

  public:
    // --- Members, in declaration order -------------------------------------------------------------
    float defaultValues[NUM_PARAMETERS];
    ProgramRecord bankRecord;
    ProgramRecord tempProgramRecord;
    ProgramRecord singleBankRecord;
    VstMidiEvent* pendingMidiEvents[MIDI_QUEUE_SLOTS];
    VstTimeInfo* hostTimeInfo = nullptr;
    TRelaxed<int32_t> queuedMidiCount{0};
    bool propVendorHost = false;
    bool maschineHost = false;
    bool koreHost = false;
    bool siblingHost = false;
    TFlag keyboardLatched;
    TFlag dialAnimationOn;
    TFlag captureOn;

    TRelaxed<float> editedValues[NUM_PARAMETERS];
    TRelaxed<float> originalValues[NUM_PARAMETERS];
    TRelaxed<float> lastSetValues[NUM_PARAMETERS];
    TRelaxed<float> currentValues[NUM_PARAMETERS];
    uint8_t isSwitchTag[NUM_PARAMETERS];

    // Side-file folders and paths.
    std::string ecsFolder, bankFolder, programNameCopy, favouritesPath, chosenFilePath, modFolder, bandFolder,
        xyFolder, oscFolder, tuningFolder;
    TFlag editChanged;

    // Section undo buffers.
    float groupUndo[NUM_PARAMETERS];
    float modUndo[NUM_PARAMETERS];
    float oscUndo[NUM_PARAMETERS];
    float bandUndo[NUM_PARAMETERS];

    ProgramRecord programRecord;
    std::string helpPath;
    float xyUndo[3][NUM_PARAMETERS];
    float pitchTable[128];
    TRelaxed<float> waveHistory[2048];

    // Global modulation destination offsets written by the audio path.
    TRelaxed<float> modDestinationValues[NUM_MOD_DESTINATIONS];
    TRelaxed<float> modSourceValues[NUM_MOD_SOURCES];

    // --- Tables built once by initVariables ------------------------------------------------------------
    float sineTable[SINE_TABLE_SIZE];
    float unipolarSineTable[SINE_TABLE_SIZE];
    float svfCoefficientTable[SVF_COEFFICIENT_TABLE_SIZE];
    WaveTableSet squareWaves;  // family A
    WaveTableSet sawWaves;     // family B
    int32_t partialCounts[WAVE_RANGE_COUNT];
    int32_t noteToRange[128];
    FourierWorkArrays fourierWork;
    int32_t destinationKind[NUM_MOD_DESTINATIONS];
    int32_t destinationForTag[NUM_PARAMETERS];
    float modDestinationBase[NUM_MOD_DESTINATIONS];
    float voiceModDestinationBase[NUM_MOD_DESTINATIONS];
    uint8_t modSourceFlags[NUM_MOD_SOURCES];

    // --- Modulators ------------------------------------------------------------------------------------
    static constexpr int NUM_VOICES = 32;
    TLfo globalAmpLfo;
    TLfo globalPitchLfo;
    TEnvelope globalPitchEnvelope;  // modulation source 37
    TLfo voiceAmpLfo[NUM_VOICES];
    TLfo voicePitchLfo[NUM_VOICES];
    TEnvelope voiceAmpEnvelope[NUM_VOICES];
    TEnvelope voicePitchEnvelope[NUM_VOICES];

    // --- Audio loop ----------------------------------------------------------------------------------
    uint32_t sampleCounter = 0;
    uint32_t fxSampleCounter = 0;
    float inputSamples[4] = {};
    float outputSamples[2] = {};
    uint64_t lastXYDisplayTime = 0;
    bool replayInProgress = false;  // stored notes replayed in the current buffer

    // Rate-dependent constants (setSampleRate) and the host's tempo and transport (setHost).
    float doubleRate = 88200.0f;
    float inverseRate = 1.0f / 44100.0f;
    float inverseDoubleRate = 1.0f / 88200.0f;
    float samplesPerBar = 44100.0f * 2.0f;
    float bandUpperLimit = 0.4f * 44100.0f;
    float tunedLowerLimit = 15.0f / 88200.0f;
    float coefficientScale = 262143.984375f / 88200.0f;
    float fxSmooth = 20.0f / 44100.0f;
    float fxSmoothInv = 1.0f - 20.0f / 44100.0f;
    float fxRateConstant1 = 0.015197279f / 44100.0f;
    float fxRateConstant2 = 0.015409426f / 44100.0f;
    float tempo = 120.0f;
    int32_t transportPlaying = 0;
    uint8_t transportWasPlaying = 0;

    // Caches refreshed by control block A.
    bool bypassOn = false, muteDryOn = false, muteWetOn = false;
    int appliedVocoderMode = 0;
    int cachedPlayMode = 0, cachedPortamentoMode = 0, cachedChordMode = 0;
    int unisonVoices = 1, usableVoiceSlots = 32;

    // --- Output and effects ----------------------------------------------------------------------------
    // Hand-over from the mode mix: its stereo result (0 left, 1 right) for the current sample, written
    // every sample before the output stage reads it.
    float vocoderOutput[2] = {};
    // The carrier of the current sample per channel (0 left, 1 right), each the mean of its two
    // sub-samples; written by the carrier stage, read by the follower source "Carrier".
    float carrierOutput[2] = {};

    // Control-rate set-up of the output stage, the follower and the effects.
    void updateOutputLevels();
    void updateOutputGains();
    void updateOutputFilters();
    void followOutputFilterSwitches();
    void setupFollower();
    void initializeFx();
    void clearFxPhases();
    float getTempoSyncedSpeed(float value);

    // Output stage: level laws (every 16 samples) and gains (every 4), left and right.
    float dryGain = 0.0f, wetGain = 0.0f, boostGain = 0.0f;
    float mainGainL = 1.0f, mainGainR = 1.0f;
    float dryGainL = 0.0f, dryGainR = 0.0f;
    float wetGainL = 0.0f, wetGainR = 0.0f;

    // Output high-pass and low-pass: switches, coefficient and damping, state per channel.
    struct TSvfState {
        float band = 0.0f, low = 0.0f, high = 0.0f;
    };
    bool highPassOn = false, lowPassOn = false;
    float highPassCoef = 0.0f, highPassDamp = 1.0f;
    float lowPassCoef = 0.0f, lowPassDamp = 1.0f;
    TSvfState highPassState[2];
    TSvfState lowPassState[2];
    float fxOutput[2] = {};  // effects output x 10, before the dry mix

    // Volume follower: source, input pair, gate threshold and hold.
    TNoiseGate volumeFollower;
    int32_t followerSource = 0;
    bool followerMono = false;  // switch 262: the modulator's right lane carries the left input
    float followerInput[2] = {};
    float followerThreshold = 0.0f;
    int32_t holdLength = 44;
    int32_t holdCounter = 0;

    // Smoothed levels of main input left, right, output left, right and the follower.
    TRelaxed<float> meterLevels[5];

    // Effects chain: switches, input and output pair, mixes.
    enum { FX_CHORUS, FX_FLANGER, FX_PHASER, FX_DELAY, FX_REVERB, FX_COUNT };
    bool fxBypass = false, chorusOn = false, flangerOn = false, phaserOn = false, delayOn = false,
         reverbOn = false;
    float fxIn[2] = {};
    float fxOut[2] = {};
    float fxSmoothedMix[FX_COUNT] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float fxMix[FX_COUNT] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

    // Chorus: two 24-bit phases, length and width, band filter of the wet signal.
    TDelay chorusDelay;
    uint32_t chorusPhase[2] = {};
    uint32_t chorusIncrement[2] = {};
    float chorusLength = 1.0f, chorusWidth = 0.0f;
    float chorusLowpassCoef = 0.0f, chorusLowpassInv = 1.0f;
    float chorusHighpassCoef = 0.0f, chorusHighpassInv = 1.0f;

    // Flanger.
    TDelay flangerDelay;
    uint32_t flangerPhase = 0, flangerIncrement = 0;
    float flangerLength = 44.0f, flangerWidth = 0.0f, flangerFeedback = 0.0f, flangerPan = 0.0f;

    // Phaser: three all-pass stages per channel with shared coefficients (b0 = a2, b1 = a1, b2 = 1).
    static constexpr int PHASER_RING_SIZE = 16384;
    static constexpr int PHASER_RING_DELAY = 65;
    uint32_t phaserPhase = 0, phaserIncrement = 0;
    float phaserPitch = 0.0f, phaserFeedback = 0.0f, phaserWidth = 0.0f, phaserPan = 0.0f;
    float phaserA1 = 0.0f, phaserA2 = 0.0f;
    float phaserDelayRing[PHASER_RING_SIZE] = {};

    // Per-sample filter states of the chain, cleared together.
    struct TAllpassStage {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };
    struct TFxState {
        float chorusLowpass[2] = {}, chorusHighpass[2] = {};
        float flangerHighpass[2] = {}, flangerEnvelope = 0.0f;
        TAllpassStage phaserStage[2][3] = {};
        float phaserLastOut[2] = {};
        float phaserHighpass[2] = {}, phaserEnvelope = 0.0f;
    };
    TFxState fxState;

    // Tape delay effect.
    TDelay delayLine;

    // Reverb with its pre-delay ring and four moving taps.
    static constexpr int PRE_DELAY_SIZE = 65536;
    TBasicReverb reverb;
    int32_t reverbPreDelay = 1;
    float reverbPreDelayRing[2][PRE_DELAY_SIZE] = {};
    float reverbTapPhase[4] = {};
    float reverbTapMax[4] = {};
    // ------------------------------------------------------------------------------------ end of block

  private:
    uEditor* pluginEditor = nullptr;  // the same object as the base's editor
    std::unique_ptr<VstMidiEvent[]> midiEventStorage;
};
