// The engine: every piece of the instrument's state, behind the VST-2.4-style plug-in interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/dsp/uEnvelope.h"
#include "engine/dsp/uLfo.h"
#include "engine/dsp/uNoiseGate.h"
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
    TRelaxed<float> xyUndo[3][NUM_PARAMETERS];  // written on both threads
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

    // === XY pad =====================================================================================
    // Position, recording and replay of the XY pad; it feeds modulation sources 32..36.

    // Replay state of the global pad and of each voice slot.
    struct XYReplayState {
        TRelaxed<float> smoothedX{0.0f}, smoothedY{0.0f};  // current position; the sources follow it
        TRelaxed<float> rawX{0.0f}, rawY{0.0f};            // path position before smoothing
        TRelaxed<float> heldX{0.0f}, heldY{0.0f};          // position at the last time-quantisation instant
        TRelaxed<double> position{0.0};                    // replay position in path points
        TRelaxed<double> rate{0.0};                        // path points per 16 samples at speed 1
        TRelaxed<double> quantCounter{1.0};                // time-quantisation phase
        TRelaxed<double> quantStep{0.0};                   // its step per 16 samples; -1 when off
    };

    static constexpr int XY_PATH_POINTS = 128;
    static constexpr int XY_RECORD_LENGTH = 500000;  // one entry per millisecond
    static constexpr int XY_SECTION_SIZE = 297;      // XY_COMMANDS_TAGS

    // Periods in bars by the option of "XY Sync" and "XY Time Quantization"; 0 is off.
    static constexpr float INV_PERIOD_ARRAY[31] = {
        0.0f,         1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f,
        1.0f / 12.0f, 1.0f / 8.0f,  3.0f / 16.0f, 1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,
        1.0f / 2.0f,  3.0f / 4.0f,  2.0f / 3.0f,  1.0f,         1.5f,         4.0f / 3.0f,  2.0f,
        3.0f,         8.0f / 3.0f,  4.0f,         6.0f,         16.0f / 3.0f, 8.0f,         12.0f,
        32.0f / 3.0f, 16.0f,        18.0f};
    // Path points in use by the option of "XY Point Quantization".
    static constexpr int32_t XY_QUANTIZATION[7] = {128, 64, 32, 16, 8, 4, 2};
    // Levels per axis by the option of "XY Space Quantization"; 0 is off.
    static constexpr int32_t XY_SNAP_AMOUNT[5] = {0, 32, 16, 8, 4};
    static constexpr int32_t MOD_SOURCE_XY[2] = {32, 34};
    static constexpr int32_t MOD_SOURCE_UNIPOLAR_XY[2] = {33, 35};

    // Option getters.
    int getXYRecordMode();
    int getXYLoopMode();
    int getXYPlayMode();
    int getXYSyncedToPeriod();
    int getXYPointQuantization();
    int getXYTimeQuantization();
    int getXYSpaceQuantization();
    int getXYToFreeDestination(int tag);
    bool getHasXYPath();

    // Position.
    float snapXYValue(float u);
    void setSnapedXYModSource(int axis, float p);
    void setSnapedXYModSource(int voice, int axis, float p);
    void setXY(float x, float y);
    void setXY(int i, float x, float y);
    void setXYPoint(int i, float x, float y);
    void updateXYDirect(int voice);
    void getXYEditor(float& x, float& y);
    void getXYEditor(int voice, float& x, float& y);
    float getXYCurrentX(int voice);
    float getXYCurrentY(int voice);
    float getMidiX();
    float getMidiY();
    bool getXChanged() { return xChanged.exchange(0) != 0; }
    bool getYChanged() { return yChanged.exchange(0) != 0; }
    bool getUpdateXY() { return xyDisplayUpdate != 0; }
    void setUpdateXY(bool on) { xyDisplayUpdate = on ? 1 : 0; }
    bool getChangedXY() { return xyChanged != 0; }
    void setChangedXY(bool on) { xyChanged = on ? 1 : 0; }

    // Recording.
    void startXYRecord();
    void setXYRecord(float x, float y);
    void updateXYRecord();
    void endXYRecord();
    void setXYZeroTime();

    // Undo.
    void setXYUndo(bool all);
    void doUndoXY();

    // Replay.
    void initializeXY(int mode, int voice);
    void startXYReplay();
    void startXYReplay(int voice);
    void resetGlobalXY();
    void updateXYReplay();
    void updateXYReplay(int voice);
    int getXYQuantPos(int i, int offset, int loop);
    float getXYQuantInter(float position);

    XYReplayState xyGlobal;
    XYReplayState xyVoices[NUM_VOICES];
    // Modes as last cached; the display and the keyboard's note starts read or write them on the main thread.
    TRelaxed<int32_t> xyRecordMode{0};
    TRelaxed<int32_t> xyPlayMode{0};
    TRelaxed<int32_t> xyLoopMode{0};
    int32_t xyPointCount = 128;
    int32_t xyPointStep = 1;
    double xyPathSpan = double(127.9999f);
    TFlag xyDisplayUpdate{0};
    TFlag xyChanged{0};
    TFlag xChanged{0}, yChanged{0};
    float lastMidiX = 0.0f, lastMidiY = 0.0f;
    // Recording hand-over: the main thread writes the start, the latest position and the flag (release);
    // the render thread samples them into the buffer and publishes the index it wrote (release).
    std::atomic<uint8_t> xyRecording{0};
    TRelaxed<int64_t> xyRecordStart{0};
    std::atomic<int64_t> xyRecordTime{0};
    TRelaxed<float> xyRecordInputX{0.0f}, xyRecordInputY{0.0f};
    TRelaxed<float> xyRecordX[XY_RECORD_LENGTH];
    TRelaxed<float> xyRecordY[XY_RECORD_LENGTH];

    // From other units, declared here until they land: per-voice modulation sets and voice state
    // (modulation routing, voices and notes) and the volume follower's gate.
    void setModSourceVoice(int voice, int source, float value);
    int getModSourceFromTag(int tag);
    int getNotesPlaying();
    void setNotePressed(int slot, int note, int velocity, bool retrigger);
    TRelaxed<float> voiceModSourceValues[NUM_VOICES][NUM_MOD_SOURCES];
    TRelaxed<float> voiceModDestinationValues[NUM_VOICES][NUM_MOD_DESTINATIONS];
    TFlag voiceOn[NUM_VOICES];
    TNoiseGate volumeFollower;

  private:
    // Sources 32..36 from a position and a destination set; the global set writes with setModSource,
    // a voice's set (voice >= 0) into the global set and that voice's.
    void setXYSources(float x, float y, int voice);
    // One replay step of a state up to time quantisation; false when the sources are not to be written.
    bool advanceXYReplay(XYReplayState& s, int voice);

  public:
    // === End of XY pad ==============================================================================

    // --- Audio loop ----------------------------------------------------------------------------------
    TRelaxed<uint32_t> sampleCounter{0};  // read by the XY recording on the main thread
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

    // === Filter bank ================================================================================
    // n bands (4..32) of state-variable band-pass filters, four lanes each, run as two sub-samples per
    // output sample; the modulator lanes feed per-band followers.
    enum : int {
        LANE_CARRIER_RIGHT = 0,
        LANE_CARRIER_LEFT = 1,
        LANE_MODULATOR_RIGHT = 2,
        LANE_MODULATOR_LEFT = 3,
        NUM_LANES = 4,
    };
    static constexpr int NUM_BAND_GROUPS = 4;
    static constexpr int MAX_SUB_VOICES = 8;
    static constexpr int COMB_LINE_LENGTH = 8192;

    // One value per lane of a band, kept together so that the four lanes run as one vector.
    struct alignas(16) TLanes {
        float lane[NUM_LANES];
    };
    // A band's filter: coefficient, output gain and state per lane; damping per lane is for the
    // per-voice tuned filters, which reuse the bank's bands.
    struct TBandFilter {
        TLanes coefficient, gain, band, low, high, damping;
    };

    // Clears the bank: filter state, inputs, followers, pan gains and the additive phases.
    void initializeVocoderFilters();
    // Clears the bank and the comb lines of the tuned comb.
    void initializeVocoder();
    // Coefficients, lane gains, pan gains and additive steps of the n bands from centre, spread, width,
    // shifts and groups (every 4 samples).
    void updateBandCoefficients();
    // Attack, decay and hold step of the band followers (every 16 samples).
    void updateFollowerCoefficients();
    // Envelope of one follower side: rises at the attack rate, holds, then decays.
    void followBand(TRelaxed<float>& envelope, float& hold, float x) const;

    // Band table, refreshed every 128 samples for the active bands.
    float bandGain[NUM_BANDS_MAX] = {};
    float bandPan[NUM_BANDS_MAX] = {};
    float modulatorShift[NUM_BANDS_MAX] = {};  // octaves
    float carrierShift[NUM_BANDS_MAX] = {};    // octaves
    uint8_t groupMembership[NUM_BAND_GROUPS][NUM_BANDS_MAX] = {};

    // Caches refreshed every 128 samples (the band count also by setProgram).
    int vocoderBandCount = 16;
    int bandRows = 4;  // n / 4
    float inverseBandSpan = 1.0f / 15.0f;  // 1 / (n - 1)
    float bandLevel = 0.5f;                // 1 / sqrt(n / 4)
    float bandPosition[NUM_BANDS_MAX] = {};  // -1 at the lowest band, +1 at the highest
    bool monoOn = false;
    bool lockedOn = false;
    bool trackedOn = false;
    bool bankOn = true;  // the bank and its followers run (modes 0, 1, 2, 3, 6)

    // Filter state.
    TBandFilter bandFilters[NUM_BANDS_MAX] = {};
    TLanes bankDamping = {};                                   // q: carrier lanes, then modulator lanes
    TLanes bankSaturation = {{0.001f, 0.001f, 0.001f, 0.001f}};  // k
    TLanes bankOffset = {{1e-15f, 1e-15f, 1e-15f, 1e-15f}};      // against denormals
    TLanes laneInput[2] = {};                                  // the two sub-samples
    // The carrier of the current sample, [sub-sample][0 left, 1 right], written by the carrier stage.
    float carrierSamples[2][2] = {};
    // Sum of both sub-sample outputs per lane and band.
    float bandOutput[NUM_LANES][NUM_BANDS_MAX] = {};

    // Band followers, published for the band display: left envelopes (lane 3) at 0..31, right
    // envelopes (lane 2) at 32..63.
    TRelaxed<float> bandFollowers[2 * NUM_BANDS_MAX];
    float followerHold[2][NUM_BANDS_MAX] = {};  // left, right
    float followerAttack = 0.0f;
    float followerDecay = 0.0f;
    float followerHoldStep = 1.0f;

    // Output gains per band: group volume, band gain and pan.
    float panGainLeft[NUM_BANDS_MAX] = {};
    float panGainRight[NUM_BANDS_MAX] = {};
    // 24-bit per-sample phase step of each band's carrier frequency (modes 1 and 2).
    int32_t additiveIncrement[NUM_BANDS_MAX] = {};

    // State of the mode stage that the bank's resets clear.
    int32_t additivePhase[NUM_VOICES][MAX_SUB_VOICES][NUM_BANDS_MAX] = {};
    float additiveFactor[NUM_VOICES][MAX_SUB_VOICES] = {};
    int32_t combDelay[NUM_BANDS_MAX] = {};     // 1/256 samples
    int32_t combPosition[NUM_BANDS_MAX] = {};  // 21 bits
    float combLines[NUM_BANDS_MAX][2][COMB_LINE_LENGTH] = {};

    // The mode mix handed to the output stage.
    float vocoderMix[2] = {};
    // === End of filter bank =========================================================================

  private:
    uEditor* pluginEditor = nullptr;  // the same object as the base's editor
    std::unique_ptr<VstMidiEvent[]> midiEventStorage;
};
