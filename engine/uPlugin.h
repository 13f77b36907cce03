// The engine: every piece of the instrument's state, behind the VST-2.4-style plug-in interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/dsp/uEnvelope.h"
#include "engine/dsp/uLfo.h"
#include "engine/uPluginShared.h"
#include "engine/uPluginTables.h"
#include "engine/uRelaxed.h"
#include "vst2/audioeffectx.h"

class uEditor;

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

    // --- Display texts ---------------------------------------------------------------------------------
    static constexpr int DISPLAY_TEXT_SIZE = 37;  // what a display request's buffer holds
    // The display text of tag at the given value, leaving the live value alone.
    void getParameterDisplayForValue(VstInt32 tag, float value, char* text);
    static std::string getFloatString(float x, int decimals);
    static std::string getDBString(float value, float offset, float scale, bool allowOff);
    std::string getFilterFrequencyString(int tag, bool alwaysHz);
    static std::string getEnvLenString(float value, bool synced, bool withSeconds);
    std::string getLfoSpeedString(int tag, float divisor, float exponent, bool allowOff);
    std::string getLfoSpeedString(int tag, float syncValue);
    std::string toFreqString(int tag, float divisor, float exponent);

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

  private:
    uEditor* pluginEditor = nullptr;  // the same object as the base's editor
    std::unique_ptr<VstMidiEvent[]> midiEventStorage;
};
