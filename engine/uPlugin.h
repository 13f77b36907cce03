// The engine: every piece of the instrument's state, behind the VST-2.4-style plug-in interface.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "engine/dsp/uAdditiveKernel.h"
#include "engine/dsp/uBankKernel.h"
#include "engine/dsp/uDelay.h"
#include "engine/dsp/uEnvelope.h"
#include "engine/dsp/uLfo.h"
#include "engine/dsp/uNoiseGate.h"
#include "engine/dsp/uOscillatorKernel.h"
#include "engine/dsp/uReverb.h"
#include "engine/sounds/uSoundBank.h"
#include "engine/sounds/uSoundFile.h"
#include "engine/sounds/uSoundSet.h"
#include "engine/uEditorLink.h"
#include "engine/uEngineCommands.h"
#include "engine/uPluginShared.h"
#include "engine/uPluginTables.h"
#include "engine/uPluginVoiceTables.h"
#include "engine/uRelaxed.h"
#include "vst2/audioeffectx.h"

class uEditor;

// Tempo-synced periods of the chorus, flanger and phaser speeds, in bars; entry 0 is "Off".
inline constexpr int FX_PERIOD_COUNT = int(FX_PERIOD_STRING.size());
inline constexpr float FX_PERIOD[FX_PERIOD_COUNT] = {
    0.0f,         18.0f,       16.0f,       32.0f / 3.0f, 12.0f,       8.0f,        16.0f / 3.0f, 6.0f,
    4.0f,         8.0f / 3.0f, 3.0f,        2.0f,         4.0f / 3.0f, 1.5f,        1.0f,         2.0f / 3.0f,
    0.75f,        0.5f,        1.0f / 3.0f, 0.375f,       0.25f,       1.0f / 6.0f, 0.1875f,      0.125f,
    1.0f / 12.0f, 0.09375f,    0.0625f,     1.0f / 24.0f, 0.046875f,   0.03125f,    1.0f / 48.0f};

class APlugin : public AudioEffectX {
  public:
    // makeEditor builds the editor object (createEffectInstance passes the plug-in's own); without
    // one the engine has no editor.
    explicit APlugin(audioMasterCallback audioMaster, TEditorFactory makeEditor = nullptr);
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
    // Stores the value and tells the host the value as stored (clamped, switches snapped).
    void setParameterAutomated(VstInt32 tag, float value) override;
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
    bool getOnOff(int tag) { return isValidTag(tag) && currentValues[tag] >= 0.5f; }
    static bool getOnOff(float value) { return value >= 0.5f; }
    void setOnOff(int tag, bool on);
    void setOn(int tag);
    void setOff(int tag);
    void toggleOnOff(int tag);
    static int getSteppedValue(float value, float scale, int count);
    int getSteppedValue(int tag, float scale, int count);
    // The option an option tag's value chooses, by the scale and count of the tag's descriptor row.
    template <int TAG> int getOption() {
        constexpr parameter_table::TOptionSteps steps = parameter_table::optionSteps(TAG);
        return getSteppedValue(TAG, steps.scale, steps.count);
    }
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
    static constexpr int DISPLAY_TEXT_SIZE = 37; // what a display request's buffer holds
    // The display text of tag at the given value, leaving the live value alone.
    void getParameterDisplayForValue(VstInt32 tag, float value, char* text);
    static std::string getFloatString(float x, int decimals);
    static std::string getDBString(float value, float offset, float scale, bool allowOff);
    std::string getFilterFrequencyString(int tag, bool alwaysHz);
    static std::string getEnvLenString(float value, bool synced, bool withSeconds);
    std::string getLfoSpeedString(int tag, float divisor, float exponent, bool allowOff);
    std::string getLfoSpeedString(int tag, float syncValue);
    std::string toFreqString(int tag, float divisor, float exponent);

    // --- Entry and tuning ----------------------------------------------------------------------------
    static constexpr int ENTRY_BUFFER_SIZE = 256; // the text-input window's buffer
    static constexpr int TUNING_MAX_LINES = 512;  // a tuning file is read this far
    static constexpr int TUNING_LINE_SIZE = 128;  // one line piece, terminator included
    static constexpr int TUNING_NAME_SIZE = TUNING_NAME_LENGTH + 1;
    void setNumValue(int tag);
    // The value `text` gives the tag, read as setNumValue reads what is typed in its input box;
    // false when the tag has no typed entry or the text holds no number.
    bool valueFromEntry(int tag, const char* text, float& value);
    void changeDelta(int tag, int delta, bool toEnd);
    void getLimitedValue(int tag, float scale, int count, const std::string* names);
    void loadTuning();
    void resetTuning();
    // The tuning's name, or "Default Tuning" while microtuning is off; text holds TUNING_NAME_SIZE bytes.
    void getTuningName(char* text);
    void updateBaseNote();
    // --- End of entry and tuning ---------------------------------------------------------------------

    // --- Editor link -------------------------------------------------------------------------------
    // The concrete editor, for the editor's side (defined there); the engine calls it through
    // pluginEditor.
    uEditor* getPluginEditor();
    bool isEditorOpen();
    void editorResume();
    void getWaveSpectrum(float* out);

    // --- Programs ------------------------------------------------------------------------------------
    void resetEverything();
    ProgramRecord& getProgramRecord() { return programRecord; }
    // Stored sounds (main thread): a sound file becomes the program (record filled, setProgram(0), the
    // host told) only when all of it is valid; false with the reason, and nothing changes. A sound
    // without a name of its own is named after its file, as the preset lists show it. The sound's
    // place becomes its bank folder and file (no folder for a file outside the bank).
    bool loadSoundFile(const std::string& path, std::string& error);
    void applySound(const TSound& sound);
    // The program's place in the bank (main thread): the folder the editor shows and steps, and the
    // sound of it that is playing. At construction the place remembered from the last session.
    // A sound a MIDI program change chose on the render thread counts from the first read after it.
    const TSoundPlace& getSoundPlace();
    // The editor's folder steps: that folder, none of its sounds chosen.
    void setSoundFolder(const std::string& folderPath);
    // The place remembered from the last session (preferences "PresetFolder", "PresetFile") when
    // its folder is still one of the bank's, else no folder. Run by the constructor.
    void rememberSoundPlace();
    // A state restore: the program now comes from no folder.
    void clearSoundPlace();
    // The factory bank and the user's bank folder (preference "BankFolderDir") as the lists read them.
    std::string factoryBank() const;
    std::string userBank() const;
    // The name the editor shows for the program: its own, or "Default" for one never named.
    std::string getShownProgramName();

    // MIDI program and bank changes pick stored sounds read ahead (main thread): every sound of every
    // preset folder, the current folder being the folder of the program's place (the first folder for a
    // program from no folder). Until the first call a program change finds no sound; afterwards every
    // change of the place hands the render thread its folder.
    void prepareStoredSounds();
    // Render thread (the wrapper's slice): true once after a MIDI program change applied a sound.
    bool takeMidiProgramApplied() { return midiProgramApplied.exchange(0) != 0; }
    TFlag hostDisplayPending; // a program change of the render thread that the host is yet to be told of

    // Host flags from host recognition.
    bool isPropVendorHost() const { return propVendorHost; }
    bool isMaschineHost() const { return maschineHost; }
    bool isKoreHost() const { return koreHost; }
    bool isSiblingHost() const { return siblingHost; }

    // ==== Section commands ==========================================================================
    // Menu commands of the band groups, band table, modulation matrix, oscillator section and XY pad,
    // their undo and copy buffers, and their side preset files (".bnd", ".mod", ".osc", ".xy").
    void doGroupCommand(const std::string& text, int group);
    void doBandCommand(const std::string& text, int row);
    void doModCommand(const std::string& text, int slot);
    void doOscCommand(const std::string& text);
    void doXYCommand(int number);
    void setGroupUndo();
    void setBandUndo();
    void setModUndo();
    void setOscUndo();
    void loadBandPreset();
    void saveBandPreset();
    void loadModPreset();
    void saveModPreset();
    void loadOscPreset();
    void saveOscPreset();
    void loadXYPreset();
    void saveXYPreset();
    void setModVariables(int slot, bool bypass, float amount, int source, int destination);
    void setModDestinationByTag(int tag, int destination);

    static constexpr int BAND_SECTION_SIZE = int(BAND_VAR_TAG.size());
    static constexpr int MOD_SECTION_SIZE = int(MOD_COMMANDS_TAGS.size());
    static constexpr int SLOT_SECTION_SIZE = 4; // bypass, source, destination, amount
    static constexpr int OSC_SECTION_SIZE = int(OSC_COMMANDS_TAGS.size());
    static constexpr int XY_SECTION_SIZE = int(XY_COMMANDS_TAGS.size());

    // Copy buffers: a first entry below 0 marks a buffer as empty (the slot buffer is never empty).
    float bandCopyBuffer[BAND_SECTION_SIZE];
    float modCopyBuffer[MOD_SECTION_SIZE];
    float slotCopyBuffer[SLOT_SECTION_SIZE];
    float oscCopyBuffer[OSC_SECTION_SIZE];
    float xyCopyBuffer[XY_SECTION_SIZE];

    // What a side preset file is called in its selectors and its problem message.
    struct SidePresetKind {
        const char* loadTitle;
        const char* saveTitle;
        const char* filter;
        const char* defaultName;
        const char* problemText;
    };

  protected:
    void clearCopyBuffers();
    // Reads a side preset file into the tags, in order; nothing changes unless the whole file is valid.
    void loadSidePreset(const SidePresetKind& kind, const std::string& folder, std::span<const int32_t> tags);
    void saveSidePreset(const SidePresetKind& kind, const std::string& folder, std::span<const int32_t> tags);

  public:
    // ==== End of section commands ===================================================================

    // --- Hand-off flags (one byte each; set by one side, cleared by the other) ---------------------
    TFlag editorOpening;
    TFlag editorOpened;
    TFlag editorRefreshPending;
    TFlag fxResetPending;
    TFlag replayStoredNotes;
    TFlag pitchBendSpringBack;
    TFlag tuningFileLoaded;

    static constexpr int MIDI_QUEUE_SLOTS = 251;

    // --- Thread hand-over ------------------------------------------------------------------------------
    // Render state (voices, envelopes, LFOs, XY replay, the caches of the audio path) belongs to the thread
    // that renders. A note, a voice stop or a program's reset asked for on another thread is posted as a
    // command and applied at the start of the next slice, before anything else; the parameter store is
    // written at once on any thread. Before the first render, the calling thread holds the engine for the
    // moment of its call and applies at once, so an engine that does not render yet answers as before.
    // What the editor shows of render state it reads from copies published at the end of each slice.
    class TRenderSide {
      public:
        explicit TRenderSide(APlugin& engine);
        ~TRenderSide();
        TRenderSide(const TRenderSide&) = delete;
        TRenderSide& operator=(const TRenderSide&) = delete;
        bool here() const { return mine; } // this thread may touch render state now

      private:
        APlugin& engine;
        bool mine = false;
        bool claimed = false;
    };
    static constexpr int COMMAND_QUEUE_SIZE = 1024;
    // Published for the editor: slots in use or sounding (getNotesPlaying) and the oscillator levels.
    TRelaxed<int32_t> shownNotesPlaying{0};
    TRelaxed<float> shownOscillatorLevels[4]; // main, oscillators, noise, sub

  protected:
    // Thread hand-over (see TRenderSide).
    enum : uint8_t { RENDER_NOT_STARTED, RENDER_CLAIMED, RENDER_STARTED };
    std::atomic<uint8_t> renderState{RENDER_NOT_STARTED};
    std::atomic<const void*> renderThread{nullptr}; // the thread of the last slice
    std::atomic<const void*> claimThread{nullptr}; // the thread that holds the engine before the first render
    int32_t renderSideDepth = 0; // calls of the thread that holds the render side, a slice among them
    TCommandQueue<TEngineCommand, COMMAND_QUEUE_SIZE> postedCommands;
    std::atomic<uint32_t> overflowCommands{0}; // one bit per kind that a full queue could not take
    std::atomic<uint32_t> programsPosted{0};   // program resets posted, counted before their values change
    uint32_t programsApplied = 0;              // the last of them the render side has applied
    // Takes the render side at the start of a slice and applies the posted commands; false while another
    // thread holds the engine before the first render (the slice is then silent).
    bool beginRenderSlice();
    void endRenderSlice();
    // Posts a command for the next slice; a full queue drops notes but keeps stops and resets.
    void postCommand(const TEngineCommand& command);
    void applyPostedCommands();
    void applyCommand(const TEngineCommand& command);
    // A program's values are in the store but its reset waits for the next slice: the mode follow-ups
    // leave voices alone meanwhile, as that reset takes care of them.
    bool programHandOverPending();
    // Counts a program reset about to be posted, before its values reach the store; its sequence number.
    uint32_t announceProgramHandOver();
    // The copies of render state that the editor reads.
    void publishForEditor();
    // setProgram's steps on the store (values, copies, capture) and on the running state.
    void takeProgramValues();
    void applyProgramReset(uint32_t sequence);
    // resetEverything's steps; without the tags the running state alone.
    void resetRunningState(bool withTags);

    void recognizeHost();
    ProgramRecord* chunkRecord(bool isPreset);

    // The audio loop runs in runs: pieces of a slice that end at the next 4-sample mark of the control
    // schedule and at the next MIDI event, so that control work and events fall on a run's first sample.
    // Each stage then takes the whole run before the next stage starts; a stage keeps the order of its
    // operations inside every sample, so the output does not depend on how the slice is cut.
    void renderRun(float** inputs, float** outputs, int offset, int frames);
    // Samples from the current one to the next 4-sample mark, the next MIDI event and the slice end;
    // 1 while a stage reads, sample by sample, a value a later stage writes.
    int runLengthFrom(int offset, int frames);
    // Whether a stage reads, sample by sample, an audio-rate source that a later stage or a later sample's
    // input writes (then the stages go sample by sample).
    bool stagesNeedSampleBySample();
    // Whether the routing (the matrix's active slots, the LFO control sources) reads an audio-rate source.
    void findAudioRateReaders();
    bool routingReadsAudioRate = false;
    bool heldPortamento = false;
    bool xySampleBySample = false;
    float sampleBySampleTags[3] = {-1.0f, -1.0f, -1.0f}; // portamento mode, XY play mode, XY speed source
    // Samples until the next queued MIDI event is due (the first is at least 1), or `limit`.
    int samplesToNextMidi(int limit);
    // The countdown of the queued MIDI events over samples with nothing due.
    void countDownMidi(int samples);
    // The white-noise draws of the "Noise" source up to sample s of the run, in their place in the
    // shared sequence: a stage that draws noise asks for them before its own draws of that sample.
    void drawRunNoise(int s);

    // Audio loop stages, in the order the run runs them.
    void processMidi(int sample);
    void midiLoadBank();
    void setTuning();
    void controlBlockA();
    void controlBlockB();
    void controlBlockC();
    void controlBlockD();
    void controlBlockE();
    void followModesAndBandTable();
    void followModeChangeBeforeNote();
    void followVoiceModes();
    void followGroups();
    void followOscillatorAndLfoSwitches();
    void routeModSlots();
    void followFollowerAndFxSwitches();
    void setHost();
    void updateXYStuff();
    void setFxVar();
    void doFX();
    // One stage of the effects chain over the whole run, in place on runFx.
    void runChorus();
    void runFlanger();
    void runPhaser();
    void runDelay();
    void runReverb();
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
    void clearHostTransport() {
        transportPlaying = 0;
        transportWasPlaying = 0;
    }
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
    TRelaxed<float> groupUndo[NUM_PARAMETERS]; // also taken by a program change on the render thread
    TRelaxed<float> modUndo[NUM_PARAMETERS];
    TRelaxed<float> oscUndo[NUM_PARAMETERS];
    TRelaxed<float> bandUndo[NUM_PARAMETERS];

    ProgramRecord programRecord;
    std::string helpPath;
    TRelaxed<float> xyUndo[3][NUM_PARAMETERS]; // written on both threads
    TRelaxed<float> pitchTable[128]; // semitones above note 0, read by the voices while TAG_TUNING_ON is on
    TRelaxed<float> waveHistory[2048];

    // Global modulation destination offsets written by the audio path.
    TRelaxed<float> modDestinationValues[NUM_MOD_DESTINATIONS];
    TRelaxed<float> modSourceValues[NUM_MOD_SOURCES];

    // --- Tables built once by initVariables ------------------------------------------------------------
    // The sine, coefficient and wave tables are shared by every engine of the process.
    const TEngineTables& tables = engineTables();
    const float* const sineTable = tables.sineTable;
    const float* const unipolarSineTable = tables.unipolarSineTable;
    const float* const svfCoefficientTable = tables.svfCoefficientTable;
    const float (*const squareWaves)[WAVE_TABLE_SIZE] = tables.squareWaves; // family A
    const float (*const sawWaves)[WAVE_TABLE_SIZE] = tables.sawWaves;       // family B
    int32_t partialCounts[WAVE_RANGE_COUNT];
    int32_t noteToRange[128];
    int32_t destinationKind[NUM_MOD_DESTINATIONS];
    int32_t destinationForTag[NUM_PARAMETERS];
    float modDestinationBase[NUM_MOD_DESTINATIONS];
    float voiceModDestinationBase[NUM_MOD_DESTINATIONS];
    uint8_t modSourceFlags[NUM_MOD_SOURCES];

    // --- Modulators ------------------------------------------------------------------------------------
    static constexpr int NUM_VOICES = 32;
    TLfo globalAmpLfo;
    TLfo globalPitchLfo;
    TEnvelope globalPitchEnvelope; // modulation source 37
    TLfo voiceAmpLfo[NUM_VOICES];
    TLfo voicePitchLfo[NUM_VOICES];
    TEnvelope voiceAmpEnvelope[NUM_VOICES];
    TEnvelope voicePitchEnvelope[NUM_VOICES];

    // === XY pad =====================================================================================
    // Position, recording and replay of the XY pad; it feeds modulation sources 32..36.

    // Replay state of the global pad and of each voice slot.
    struct XYReplayState {
        TRelaxed<float> smoothedX{0.0f}, smoothedY{0.0f}; // current position; the sources follow it
        TRelaxed<float> rawX{0.0f}, rawY{0.0f};           // path position before smoothing
        TRelaxed<float> heldX{0.0f}, heldY{0.0f};         // position at the last time-quantisation instant
        TRelaxed<double> position{0.0};                   // replay position in path points
        TRelaxed<double> rate{0.0};                       // path points per 16 samples at speed 1
        TRelaxed<double> quantCounter{1.0};               // time-quantisation phase
        TRelaxed<double> quantStep{0.0};                  // its step per 16 samples; -1 when off
    };

    static constexpr int XY_PATH_POINTS = NUM_XY_PATH_POINTS;
    static constexpr int XY_RECORD_LENGTH = 500000; // one entry per millisecond

    // Periods in bars by the option of "XY Sync" and "XY Time Quantization"; 0 is off.
    static constexpr float INV_PERIOD_ARRAY[XY_TIME_QUANTIZATION_STRING.size()] = {
        0.0f,         1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f,
        1.0f / 12.0f, 1.0f / 8.0f,  3.0f / 16.0f, 1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,
        1.0f / 2.0f,  3.0f / 4.0f,  2.0f / 3.0f,  1.0f,         1.5f,         4.0f / 3.0f,  2.0f,
        3.0f,         8.0f / 3.0f,  4.0f,         6.0f,         16.0f / 3.0f, 8.0f,         12.0f,
        32.0f / 3.0f, 16.0f,        18.0f};
    // XY_QUANTIZATION and XY_SNAP_AMOUNT: engine/uPluginParameterTable.h.
    static constexpr int32_t MOD_SOURCE_XY[2] = {SOURCE_XY_X, SOURCE_XY_Y};
    static constexpr int32_t MOD_SOURCE_UNIPOLAR_XY[2] = {SOURCE_XY_UNIPOLAR_X, SOURCE_XY_UNIPOLAR_Y};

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

    // Replay. initializeXY restarts the replay of the global pad, of every voice, of both, or of one voice.
    enum TXYRestart : int {
        XY_RESTART_GLOBAL = 0,
        XY_RESTART_VOICES = 1,
        XY_RESTART_ALL = 2,
        XY_RESTART_VOICE = 3
    };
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
    // The recording, one entry per millisecond: allocated (zeroed) by the first recording, on the main
    // thread before it raises xyRecording, so an engine that never records does not carry its 4 MB.
    std::unique_ptr<TRelaxed<float>[]> xyRecordX;
    std::unique_ptr<TRelaxed<float>[]> xyRecordY;
    // The recorded value at index i, 0 before the first recording.
    float xyRecorded(const std::unique_ptr<TRelaxed<float>[]>& track, int64_t i) const {
        return track ? float(track[size_t(i)]) : 0.0f;
    }

  private:
    // Sources 32..36 from a position and a destination set; the global set writes with setModSource,
    // a voice's set (voice >= 0) into the global set and that voice's.
    void setXYSources(float x, float y, int voice);
    // One replay step of a state up to time quantisation; false when the sources are not to be written.
    bool advanceXYReplay(XYReplayState& s, int voice);

  public:
    // === End of XY pad ==============================================================================

    // --- Audio loop ----------------------------------------------------------------------------------
    TRelaxed<uint32_t> sampleCounter{0}; // read by the XY recording on the main thread
    uint32_t fxSampleCounter = 0;
    float inputSamples[4] = {}; // the last sample's
    float outputSamples[2] = {};

    // The current run: its length, counters at its first sample and the signals between the stages, one
    // entry per sample.
    static constexpr int RUN_MAX = 4;
    int runLength = 0;
    uint32_t runCounter = 0;
    uint32_t runFxCounter = 0;
    alignas(16) float runInput[4][RUN_MAX] = {}; // finite inputs: main left, right, side left, right
    alignas(16) float runNoise[RUN_MAX] = {};    // the "Noise" source's draw
    int runNoiseDrawn = 0;
    alignas(16) float runSynth[2][2][RUN_MAX] = {};    // the voices' sum, [sub-sample][0 left, 1 right]
    alignas(16) float runCarrier[2][2][RUN_MAX] = {};  // the bank's carrier, [sub-sample][0 left, 1 right]
    alignas(16) float runCarrierMean[2][RUN_MAX] = {}; // the carrier's mean of both sub-samples
    // Summed output of both sub-samples per band and lane.
    alignas(32) float runBand[32][4][RUN_MAX] = {};
    alignas(64) float runBandFirst[32 * 4] = {};    // the first sample's, per band and lane
    alignas(16) float runVocoder[2][RUN_MAX] = {};  // the mode mix, left and right
    alignas(16) float runFx[2][RUN_MAX] = {};       // the effects chain's signal, in place
    alignas(16) float runFxOutput[2][RUN_MAX] = {}; // effects output x 10
    alignas(16) float runOutput[2][RUN_MAX] = {};
    alignas(16) float runFollower[RUN_MAX] = {}; // the volume follower's level
    uint64_t lastXYDisplayTime = 0;
    bool replayInProgress = false; // stored notes replayed in the current buffer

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

    // --- Entry and tuning ----------------------------------------------------------------------------
    TRelaxed<float> baseIncrement{110.0f / 44100.0f};     // phase increment of note 57 at the A4 pitch
    TRelaxed<float> a4Ratio{1.0f};                        // A4 / 440
    char tuningLines[TUNING_MAX_LINES][TUNING_LINE_SIZE]; // line store of the render thread's reload
    // --- End of entry and tuning ---------------------------------------------------------------------

    // Caches refreshed by control block A.
    bool bypassOn = false, muteDryOn = false, muteWetOn = false;
    TRelaxed<int> appliedVocoderMode{0}; // also read by the editor (getAdditiveTracked)
    int cachedPlayMode = 0, cachedPortamentoMode = 0, cachedChordMode = 0;

    // ===== Voices ======================================================================================
    // Note entries from any thread (the on-screen keyboard, a host): on the render side at once, from
    // another thread at the start of the next slice.
    void noteDown(int note, int velocity);
    void noteReleased(int note);
    // A note-off that also acts while the keyboard is latched (a second click on a latched key).
    void releaseLatchedNote(int note);
    // The same on the render side (MIDI, the replay of stored notes, posted commands).
    void playNoteDown(int note, int velocity);
    void playNoteReleased(int note);
    void releaseNote(int note);
    void setNotePressed(int slot, int note, int velocity, bool retrigger);
    void setVoiceOff(int slot, bool quick);
    void setVoiceOn(int slot);
    int getNextCurrentVoice();
    void doAllVoicesOff();
    void stopAllVoices();    // the voices' part of doAllVoicesOff (render side)
    void clearStoredNotes(); // its tags' part
    void updateMidiChannel(bool stopVoices);
    void updateBarRespond();
    void updateKeyboard();
    float getPitchBendValue(int rangeTag, float bend);
    bool getIsVoicePlaying(int slot);
    bool getIsAnyVoiceOn();
    int getNotesPlaying();
    int getNotesOn();
    float getTuning(int note);
    bool getVoicesAudible();
    static int midiChannelFromPreference(int value);
    void initVoices();

    // Chord layout as one consistent snapshot: usable slots x sub-voices never exceed 32.
    struct TVoiceLayout {
        int usable;
        int subVoices;
    };
    TVoiceLayout getVoiceLayout();

    static constexpr int HELD_NOTE_CAPACITY = 128;
    TRelaxed<uint8_t> voiceOn[NUM_VOICES];
    TRelaxed<int32_t> voiceNote[NUM_VOICES];
    TRelaxed<float> voicePitch[NUM_VOICES];        // target, octaves from note 57
    TRelaxed<float> voiceVelocity[NUM_VOICES];     // velocity / 127.99
    TRelaxed<float> voiceVelocityGain[NUM_VOICES]; // velocity scaled by tag 31
    TRelaxed<float> glidePos[NUM_VOICES];          // sounding pitch, octaves from note 57
    TRelaxed<float> glideStep[NUM_VOICES];         // octaves per 16 samples
    TRelaxed<float> glideDir[NUM_VOICES];
    TRelaxed<float> voiceFrequency[NUM_VOICES]; // phase increment: note frequency / (2 x sample rate)
    TRelaxed<uint32_t> voiceSampleCounter[NUM_VOICES];
    TRelaxed<float> glideSource{-10.0f};
    TRelaxed<int32_t> currentVoice{0};
    TRelaxed<int32_t> heldNoteStack[HELD_NOTE_CAPACITY];
    TRelaxed<int32_t> heldNoteTop{-1};
    TRelaxed<int32_t> phraseVelocity{0};
    TFlag legatoActive;
    TFlag firstNotePending;
    TRelaxed<int32_t> chordMode{0}, subVoicesPerNote{1}, usableVoices{NUM_VOICES};
    TRelaxed<int32_t> barRespond{0};
    TRelaxed<float> barDecay{0.0f};

    // Clears the per-key band-pass and comb state of one tuned-mode key.
    void clearTunedKeyFilters(int key);

    // ===== Modulation ==================================================================================
    void setModSource(int source, float value) {
        if (unsigned(source) >= unsigned(NUM_MOD_SOURCES)) return;
        modSourceValues[source] = value;
        if (MOD_SOURCE_PER_VOICE[size_t(source)] || voiceSourceApart[source])
            setVoicesModSource(source, value);
    }
    // The voices' part of setModSource: every voice's set takes the value, and the voices share it again.
    void setVoicesModSource(int source, float value);
    void setModSourceVoice(int voice, int source, float value);
    // The global value of every source the voice stage wrote, as the last write in sample order left it.
    void finishVoiceSourceWrites();
    static bool isValidSlot(int slot) { return unsigned(slot) < unsigned(NUM_MATRIX_SLOTS); }
    int getModSourceFromTag(int tag);
    int getModSource(int slot);
    int getModDestination(int slot);
    int getModDestinationFromTag(int tag);
    int getDestinationForTag(int tag);
    int getModDestinationType(int slot);
    float getModAmount(int slot);
    bool getModBypass(int slot);
    float getDialMod(int tag, bool spreadView);
    void doVoiceRarer(int voice);
    void doVoiceMod(int voice);
    void setGlobalModulatorsUp();
    void setPitchEnvelopeUp(TEnvelope& env, const TRelaxed<float>* d);
    void runGlobalModulation();
    void runKeyboardControls();
    int runModMatrix(TRelaxed<float>* destinations, int voice, int32_t* written);
    // The value a voice sees of a source (the global value for voice -1).
    float getVoiceSource(int voice, int source) const;
    float voiceSource(int voice, int source) const {
        return MOD_SOURCE_PER_VOICE[size_t(source)] || voiceSourceApart[source]
                   ? float(voiceModSourceValues[voice][source])
                   : float(modSourceValues[source]);
    }
    // A parameter's value by a tag known to be valid, without the virtual call.
    float paramValue(int tag) const { return currentValues[tag]; }
    void initModulation();
    // Linear gain of a decibel knob: 10^((scale x v - offset) / 20), exactly 0 below 0.0001.
    static float decibelGain(float v, float scale, float offset);

    struct TModSlot {
        int32_t source;
        int32_t destination;
        uint8_t bypass;
    };
    TModSlot modSlots[NUM_MOD_SLOTS] = {};
    // The slots that act, refreshed with the routing; a change to modSlots needs findActiveModSlots.
    int32_t activeModSlots[NUM_MOD_SLOTS] = {};
    int32_t activeModSlotCount = 0;
    void findActiveModSlots();
    TRelaxed<float> voiceModSourceValues[NUM_VOICES][NUM_MOD_SOURCES];
    TRelaxed<float> voiceModDestinationValues[NUM_VOICES][NUM_MOD_DESTINATIONS];
    // Sources outside MOD_SOURCE_PER_VOICE that a voice was given a value of its own (the voices then hold
    // them apart until the next setModSource).
    TFlag voiceSourceApart[NUM_MOD_SOURCES];
    // Destinations each voice's last matrix pass wrote.
    int32_t voiceModWritten[NUM_VOICES] = {};
    // The voice stage's current run sample (-1 outside it) and, per source it wrote, the latest write in
    // sample order: run sample x voices + voice, and its value.
    static_assert(NUM_MOD_SOURCES <= 64);
    int voiceStageSample = -1;
    uint64_t voiceSourcesWritten = 0;
    int32_t voiceSourceWriteKey[NUM_MOD_SOURCES] = {};
    float voiceSourceWriteValue[NUM_MOD_SOURCES] = {};
    int32_t voiceModWrittenList[NUM_VOICES][NUM_MOD_SLOTS] = {};
    // Destinations the global matrix pass wrote last (the others hold their base).
    int32_t globalModWritten = 0;
    int32_t globalModWrittenList[NUM_MOD_SLOTS] = {};
    float globalAmpLfoValue = 0.0f, globalPitchLfoValue = 0.0f;
    bool ampLfoFree = false, pitchLfoFree = false;
    int ampLfoControlSource = 0, pitchLfoControlSource = 0;
    float smoothedWheel = 0.0f, lastWheel = 0.0f;
    float pitchBendOctaves = 0.0f, smoothedBend = 0.0f;
    float bendBaseIncrement = 110.0f / 44100.0f; // note 57's phase increment with the bend applied

    // ===== Oscillators =================================================================================
    // One white-noise draw in -1..1 from the shared seed.
    static float whiteNoise();
    // 15 random bits from the shared seed.
    static int32_t randomBits15();
    float doPinkNoise(int n);
    void setUpVoiceOscillators(int voice, float pitchEnvSemis, float pitchLfoDepth);
    // Voice `voice`, the run's slot-th sounding voice, over the run: its control work, its oscillators'
    // steps and settings into its lanes of the run's oscillator set.
    void synthesizeVoice(int voice, const TVoiceLayout& layout, int slot);
    void finishStoppedVoice(int voice);
    // Adds the sounding voices' oscillators and noise pairs to the carrier, sample by sample.
    void runNoisePass(const int* voices, int count);
    void setOscillatorLevels();
    void setOscillatorSymmetry();
    void resetVoiceNoise(int voice);

    // The process-wide noise seed (tests may set it).
    static inline TRelaxed<uint32_t> RandSeed{1};

    static constexpr int NUM_PINK_GENERATORS = 68;
    static constexpr int PINK_ROWS = 7;
    struct TPinkNoise {
        TRelaxed<uint32_t> counter;
        TRelaxed<float> rows[PINK_ROWS];
        TRelaxed<float> sum;
    };
    TPinkNoise pinkNoise[NUM_PINK_GENERATORS];

    // Per voice: sub-voice increments and wave ranges (every 4 voice samples), phases, noise filters.
    // The inputs of each voice's oscillator settings when they were last taken.
    struct TOscillatorInputs {
        float tune; // octaves
        float frequency;
        int32_t note, chord;
        float subOctaves;
        int32_t subNote;
        float spread;
    };
    TOscillatorInputs oscillatorInputs[NUM_VOICES] = {};
    bool oscillatorInputsKnown[NUM_VOICES] = {};
    float detunedIncrement[NUM_VOICES][MAX_SUB_VOICES] = {};
    int32_t waveRange[NUM_VOICES][MAX_SUB_VOICES] = {};
    // The phases belong to the render thread; a note start (on either thread) asks for them to restart.
    float oscPhase[NUM_VOICES][MAX_SUB_VOICES][3] = {}; // main, spread up, spread down
    float subPhase[NUM_VOICES][MAX_SUB_VOICES] = {};
    TFlag phaseRestart[NUM_VOICES];
    float spreadUp[NUM_VOICES] = {}, spreadDown[NUM_VOICES] = {};
    float subRatio[NUM_VOICES] = {};
    int32_t subRange[NUM_VOICES] = {};
    TRelaxed<float> noiseBand[NUM_VOICES][2], noiseLow[NUM_VOICES][2], noiseHigh[NUM_VOICES][2];

    // Shared oscillator settings: symmetry point and slopes (every 4 samples), levels (every 16),
    // switches (every 128).
    struct TSymmetry {
        float point = 0.5f, riseSlope = 2.0f, fallSlope = 2.0f;
    };
    TSymmetry oscSymmetry, subSymmetry;
    float oscMainLevel = 0.0f, oscLevel = 0.0f, noiseLevel = 0.0f, subLevel = 0.0f;
    bool oscillatorOn = false, noiseOn = false, subOscillatorOn = false;

    // The synthesizer carrier of the run's last sample (modes 0 and 2): [sub-sample][0 left, 1 right],
    // the sum over all voices + 1e-15; silence (1e-15) in the other modes.
    float synthCarrier[2][2] = {};
    // Per voice over the run: the samples it sounds, its oscillators' sum per sub-sample and the settings
    // of its noise pair.
    struct TVoiceNoise {
        float colour, coefficient, damping, gain;
    };
    int voiceRunSounding[NUM_VOICES] = {};
    // The run's oscillator sets (the sub-oscillators' apart): per sample each lane's step and wave start,
    // per sounding voice the wave mix, and the lanes' phases while the kernel runs; per voice the gains.
    static_assert(NUM_VOICES * 3 <= OSCILLATOR_SET && NUM_VOICES <= OSCILLATOR_VOICES &&
                  RUN_MAX <= OSCILLATOR_RUN);
    alignas(32) float voiceSetStep[RUN_MAX][OSCILLATOR_SET + OSCILLATOR_SLACK] = {};
    alignas(32) int32_t voiceSetStart[RUN_MAX][OSCILLATOR_SET + OSCILLATOR_SLACK] = {};
    alignas(32) float voiceSetSubStep[RUN_MAX][OSCILLATOR_SET + OSCILLATOR_SLACK] = {};
    alignas(32) int32_t voiceSetSubStart[RUN_MAX][OSCILLATOR_SET + OSCILLATOR_SLACK] = {};
    alignas(32) float voiceSetPhase[OSCILLATOR_SET + OSCILLATOR_SLACK] = {};
    float voiceSetMix[NUM_VOICES][RUN_MAX] = {};
    float voiceRunOscGain[NUM_VOICES][RUN_MAX] = {};
    float voiceRunSubGain[NUM_VOICES][RUN_MAX] = {};
    float voiceRunMono[NUM_VOICES][2][RUN_MAX] = {};
    TVoiceNoise voiceRunNoise[NUM_VOICES][RUN_MAX] = {};
    // Mode 2: per voice, the samples after which it was still on, and after each its additive base factor
    // and amplitude.
    int voiceRunAdditiveSamples[NUM_VOICES] = {};
    float voiceRunAdditiveBase[NUM_VOICES][RUN_MAX] = {};
    float voiceRunAdditiveAmplitude[NUM_VOICES][RUN_MAX] = {};
    // The sounding sub-voices of the additive kernel's call.
    TAdditiveVoice additiveVoices[NUM_VOICES * MAX_SUB_VOICES] = {};
    // ===== End of voices, modulation and oscillators ===================================================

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
    static constexpr int COMB_LINE_LENGTH = 8192;

    // Runs every vector kernel in the given instruction set (the baseline where the CPU lacks it).
    void useInstructionSet(TInstructionSet set);
    TAdditiveKernelFunction additiveKernel = additiveKernelFunction(bestInstructionSet());
    TOscillatorKernelFunction oscillatorKernel = oscillatorKernelFunction(bestInstructionSet());

    // 2^x of the last argument, kept while the argument stays the same (bit for bit).
    struct TExp2Cache {
        float argument = 0.0f, value = 1.0f;
        float operator()(float x) {
            if (std::bit_cast<uint32_t>(x) != std::bit_cast<uint32_t>(argument)) {
                argument = x;
                value = std::exp2(x);
            }
            return value;
        }
    };
    // Per voice: the pitch-envelope and pitch-LFO factors, the glide and the tuning of the additive factors.
    TExp2Cache envelopeExp[NUM_VOICES], lfoExp[NUM_VOICES], glideExp[NUM_VOICES], tuneExp[NUM_VOICES];
    // Per voice: the oscillators' semitones, sub ratio, spread and noise high-pass.
    TExp2Cache semitoneExp[NUM_VOICES], subExp[NUM_VOICES], spreadUpExp[NUM_VOICES],
        spreadDownExp[NUM_VOICES], noiseExp[NUM_VOICES];
    TExp2Cache xyMultiExp[NUM_VOICES]; // each voice's XY multiplier
    TExp2Cache bendExp;                // the smoothed pitch bend's factor

    // A control-rate law of one argument, kept while the argument stays the same (bit for bit), so that a
    // knob or destination that stays costs no library call.
    template <class T> struct TLawCache {
        T argument{}, value{};
        bool known = false;
        template <class Law> T operator()(T x, Law law) {
            if (!known || std::memcmp(&x, &argument, sizeof(T)) != 0) {
                known = true;
                argument = x;
                value = law(x);
            }
            return value;
        }
    };
    // The output, oscillator and follower levels; the followers' rates; the effects' rates and filters;
    // the global XY multiplier.
    TLawCache<float> dryLaw, wetLaw, boostLaw, oscMainLaw, oscLaw, noiseLaw, subLaw, thresholdLaw, holdLaw;
    TLawCache<float> followerSpeedLaw, attackTimeLaw, holdTimeLaw, decayTimeLaw, attackLaw, decayLaw;
    TLawCache<double> chorusRateLaw, chorusRateModLaw;
    TLawCache<float> chorusLowpassLaw, chorusHighpassLaw, xyMultiLaw;
    TLawCache<float> bandGainLaw[NUM_BANDS_MAX]; // each band's volume

    // Index of a band's lane in the bank's arrays.
    static constexpr int bankIndex(int band, int lane) { return band * NUM_LANES + lane; }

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
    void followBand(float& envelope, float& hold, float x) const;
    // Copies the followers to the band display's, once per slice after they changed.
    void publishFollowers();
    bool followersChanged = false;

    // Band table, refreshed every 128 samples for the active bands.
    float bandGain[NUM_BANDS_MAX] = {};
    float bandPan[NUM_BANDS_MAX] = {};
    float modulatorShift[NUM_BANDS_MAX] = {}; // octaves
    float carrierShift[NUM_BANDS_MAX] = {};   // octaves
    uint8_t groupMembership[NUM_BAND_GROUPS][NUM_BANDS_MAX] = {};

    // Caches refreshed every 128 samples (the band count also by setProgram).
    TRelaxed<int> vocoderBandCount{16};     // also read by the band display (getVocoderVol)
    int bandRows = 4;                       // n / 4
    float inverseBandSpan = 1.0f / 15.0f;   // 1 / (n - 1)
    float bandLevel = 0.5f;                 // 1 / sqrt(n / 4)
    float bandPosition[NUM_BANDS_MAX] = {}; // -1 at the lowest band, +1 at the highest
    bool monoOn = false;                    // switch 262: the right lanes carry the left inputs
    bool lockedOn = false;
    bool trackedOn = false;
    bool bankOn = true; // the bank and its followers run (modes 0, 1, 2, 3, 6)

    // Filter state of every band and lane, and the kernel that runs it (chosen by the CPU).
    TBankState bank = {};
    TBankKernelFunction bankKernel = bankKernelFunction(bestInstructionSet());
    TFollowerKernelFunction followerKernel = followerKernelFunction(bestInstructionSet());
    float bankDamping[NUM_LANES] = {};                       // q: carrier lanes, then modulator lanes
    float slotDamping[NUM_BANDS_MAX * NUM_LANES] = {};       // per band, for the tuned filters
    alignas(16) float laneInput[2][RUN_MAX][NUM_LANES] = {}; // the two sub-samples of each sample of the run
    // The carrier of the run's last sample, [sub-sample][0 left, 1 right], written by the carrier stage.
    float carrierSamples[2][2] = {};
    // The coefficient update's inputs when it last ran; it runs again when one differs or it is stale
    // (every 128 samples, a filter reset, a sample-rate change).
    struct TCoefficientInputs {
        float tags[6];
        float destinations[28];
    };
    TCoefficientInputs coefficientInputs = {};
    TFlag coefficientsStale{1}; // also raised by a mode change that a note start takes up
    // The global matrix wrote one of the bank's destinations since the coefficients were last taken.
    bool bankDestinationsMoved = true;
    // The global destinations the coefficients read: modulator centre to additive shift, and the groups'.
    static constexpr bool bankDestination(int d) {
        return (d >= D_MODULATOR_CENTER && d <= D_ADDITIVE_SHIFT) ||
               (d >= D_GROUP_VOLUME && d < D_GROUP_CARRIER_SHIFT + NUM_BAND_GROUPS);
    }

    // Band followers, published for the band display: left envelopes (lane 3) at 0..31, right
    // envelopes (lane 2) at 32..63.
    TRelaxed<float> bandFollowers[2 * NUM_BANDS_MAX];
    float followerEnvelope[2 * NUM_BANDS_MAX] = {}; // the render thread's own
    float followerHold[2][NUM_BANDS_MAX] = {};      // left, right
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
    int32_t combDelay[NUM_BANDS_MAX] = {};    // 1/256 samples
    int32_t combPosition[NUM_BANDS_MAX] = {}; // 21 bits
    float combLines[NUM_BANDS_MAX][2][COMB_LINE_LENGTH] = {};

    // === End of filter bank =========================================================================

    // === Vocoder modes ================================================================================
    // Carrier of each mode and the mix of the band signals into the stereo pair for the output stage;
    // additive sines, per-voice tuned band-passes and combs.
    // Every 128 samples: the mode flags and the comb type.
    void followModeFlags();
    // A voice's pitch-envelope factor and pitch-LFO ratio.
    void voicePitchFactors(int v, float& envelopeFactor, float& lfoFactor);
    // Tracked additive sines of every sounding voice for one sample of mode 1, added to left and right; the
    // voices also run their modulation, envelopes and counters.
    void mixTrackedAdditive(float& left, float& right);
    // The additive half of mode 2 over the run, from what the voice stage left of each voice: each sample's
    // sines added to left[s] and right[s]; in a sample without sound the sines' phases only move on.
    void mixVoiceAdditive(const bool* sound, float* left, float* right);
    // Per-voice tuned band-pass pairs (mode 4) or tuned combs (mode 5) on the main input at sample s of the
    // run, added to left and right.
    void mixTunedVoices(int s, bool comb, float& left, float& right);
    // Every 4 voice samples in modes 4 and 5: the frequencies, widths, gains and comb settings of a
    // voice's slots.
    void setUpTunedSlots(int voice, float pitchEnvFactor, float pitchLfoFactor, int slots, bool comb);

    bool synthesizerOn = true;     // the voice oscillators run (modes 0, 2)
    bool combNegativeFeed = false; // comb type option 1
    float combAmount[NUM_BANDS_MAX] = {};
    float tunedNoise[2] = {}; // the last per-voice noise pair (left, right) of modes 4 and 5
    float tunedFrequency[NUM_BANDS_MAX] = {};
    // Limited input band-pass frequency of every tuned slot, published for the band display.
    TRelaxed<float> tunedSlotFrequency[NUM_BANDS_MAX];

    // Band display levels: one bar per band, or 32 logarithmic bins of the held voices in the tuned modes.
    float getVocoderVol(int band);
    void getBandVol(float* levels);
    // Rise-at-once, fall-by-barDecay smoothing of bar i towards x; returns the bar's new value.
    float smoothBar(int i, float x);
    float bandDisplayLevels[NUM_BANDS_MAX] = {};
    // === End of vocoder modes =========================================================================

    // ==== MIDI ===========================================================================================
    // MIDI queue, controller learning and soft takeover, controller-assignment files; the compare copies.
  public:
    static constexpr int MIDI_QUEUE_CAPACITY = MIDI_QUEUE_SLOTS - 1; // slot 0 is never used
    static constexpr VstInt32 MIDI_FREE_SLOT = -99;                  // delta frames of a free slot
    static constexpr int MIDI_CONTROLLERS = 128;

    void setMidiLatch(int tag, bool on);
    void setMidiCCNum(int tag);
    void setAllMidiControls();
    void clearMidi();
    void resetMidiCapture();
    void loadECS();
    void saveECS();

    void unSelectThenSetProgram() { setProgram(0); }
    void defaultProgram();
    void origProgram();
    void editProgram();

    TRelaxed<int32_t> midiControllerMap[MIDI_CONTROLLERS]; // controller -> bound tag, 0 = none
    TRelaxed<float> midiCaptureValues[NUM_PARAMETERS]; // value captured at the last program or capture reset
    TFlag midiCaptureFlags[NUM_PARAMETERS];            // 1 once a tag's controller has taken over
    TFlag midiLearnArmed;
    TRelaxed<int32_t> midiLearnTag{0};
    TRelaxed<int32_t> midiChannel{-1}; // -1 all channels, else 0..15
    int32_t lastMidiController = 0;
    int32_t lastMidiValue = 0;

  protected:
    // MIDI program and bank changes (render thread).
    void followStoredSounds();
    void midiProgramChange(int program);
    void midiBankSelect(int controller, int value);
    TSoundSetHandOver storedSounds;
    int32_t midiFolder = -1; // the folder program changes choose from (render thread)
    int32_t bankSelectCoarse = 0, bankSelectFine = 0;
    TFlag midiProgramApplied;
    TFlag midiSoundChosen;
    TRelaxed<uint64_t> midiSoundChoice{0}; // the set's listing, the folder and the sound of the last choice
    // Main thread: the sets' current folder follows the program's place; a MIDI choice becomes the place.
    void publishCurrentFolder();
    void takeMidiSoundChoice();

    void queueMidiEvent(const VstEvent& event);
    void clampQueuedMidi(VstInt32 frames);
    void dispatchMidi(const VstMidiEvent& event);
    void midiController(int controller, int value);
    void applyCompareValues(const TRelaxed<float>* values);

    bool midiSlotFresh[MIDI_QUEUE_SLOTS] = {}; // queued since the last buffer began
    bool midiQueuedSinceBuffer = false;

  public:
    // Resets that the program change asks of other units.
    void centreXYPosition();
    void clearXYTiming();
    void clearFollowerGate();
    // ==== end MIDI =======================================================================================

    // --- Output and effects ----------------------------------------------------------------------------
    // The mode mix's stereo result (0 left, 1 right) of the run's last sample; the run's own are in
    // runVocoder.
    float vocoderOutput[2] = {};
    // The carrier of the run's last sample per channel (0 left, 1 right), each the mean of its two
    // sub-samples; the run's own, read by the follower source "Carrier", are in runCarrierMean.
    float carrierOutput[2] = {};

    // Control-rate set-up of the output stage, the follower and the effects.
    void updateOutputLevels();
    void updateOutputGains();
    void updateOutputFilters();
    void followOutputFilterSwitches();
    void setupFollower();
    void initializeFx();
    void clearFxPhases();
    // Silences one stage of the effects chain (FX_CHORUS .. FX_REVERB).
    void resetFxStage(int fx);
    float getTempoSyncedSpeed(float value);

    // Output stage: level laws (every 16 samples) and gains (every 4), left and right.
    float dryGain = 0.0f, wetGain = 0.0f, boostGain = 0.0f;
    float mainGainL = 1.0f, mainGainR = 1.0f;
    float dryGainL = 0.0f, dryGainR = 0.0f;
    TRelaxed<float> wetGainL{0.0f}, wetGainR{0.0f}; // also read by the band display (getBandVol)

    // Output high-pass and low-pass: switches, coefficient and damping, state per channel.
    struct TSvfState {
        float band = 0.0f, low = 0.0f, high = 0.0f;
    };
    bool highPassOn = false, lowPassOn = false;
    float highPassCoef = 0.0f, highPassDamp = 1.0f;
    float lowPassCoef = 0.0f, lowPassDamp = 1.0f;
    TSvfState highPassState[2];
    TSvfState lowPassState[2];
    float fxOutput[2] = {}; // effects output x 10, before the dry mix, of the run's last sample

    // Volume follower: source, input pair, gate threshold and hold.
    TNoiseGate volumeFollower;
    int32_t followerSource = 0;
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
    float fxIn[2] = {}; // the run's last sample into and out of the chain (runFx holds the run's own)
    float fxOut[2] = {};
    float fxSmoothedMix[FX_COUNT] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float fxMix[FX_COUNT] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

    // Chorus: two 24-bit phases, length and width, band filter of the wet signal.
    // Each delay line holds what its own longest length needs: the chorus 50 ms at the highest rate set so
    // far (reserved with the rate), the flanger its longest sweep, the tape delay the full 262143 samples.
    static constexpr float FLANGER_REACH = 16383.0f + 10.0f;
    static float chorusReach(float rate) { return rate * 0.05f + 1.0f; }
    TDelay chorusDelay{chorusReach(44100.0f)};
    uint32_t chorusPhase[2] = {};
    uint32_t chorusIncrement[2] = {};
    float chorusLength = 1.0f, chorusWidth = 0.0f;
    float chorusLowpassCoef = 0.0f, chorusLowpassInv = 1.0f;
    float chorusHighpassCoef = 0.0f, chorusHighpassInv = 1.0f;

    // Flanger.
    TDelay flangerDelay{FLANGER_REACH};
    uint32_t flangerPhase = 0, flangerIncrement = 0;
    float flangerLength = 44.0f, flangerWidth = 0.0f, flangerFeedback = 0.0f, flangerPan = 0.0f;

    // Phaser: three second-order all-pass stages per channel with shared coefficients, each stage a
    // normalised lattice of two rotations (reflection coefficients k1, k2 and their complements
    // c = sqrt(1 - k^2)), so coefficients may move at any speed without the stages gaining energy.
    static constexpr int PHASER_RING_SIZE = 16384;
    static constexpr int PHASER_RING_DELAY = 65;
    uint32_t phaserPhase = 0, phaserIncrement = 0;
    float phaserPitch = 0.0f, phaserFeedback = 0.0f, phaserWidth = 0.0f, phaserPan = 0.0f;
    struct TAllpassLattice {
        float k1 = 0.0f, c1 = 1.0f, k2 = 0.0f, c2 = 1.0f;
    };
    TAllpassLattice phaserLattice;
    float phaserDelayRing[PHASER_RING_SIZE] = {};

    // Per-sample filter states of the chain, cleared together.
    struct TAllpassStage {
        float inner = 0.0f, outer = 0.0f; // delayed outputs of the inner and outer rotation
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
    // Read at construction from the last session's place (main thread only afterwards).
    TSoundPlace soundPlace;
    TEditorLink* pluginEditor = nullptr; // the same object as the base's editor
    std::unique_ptr<VstMidiEvent[]> midiEventStorage;
};
