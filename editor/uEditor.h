// The plug-in's editor: created with the engine, opened into a host view, built from the widgets of
// controls/. Its members are flat fields, grouped by the unit that owns them.
//
// Threads: open, close, idle, the menus and the control callbacks run on the main thread.
// setParameter, setVU, updateXYDisplay and resume may come from the render thread; they pass the
// in-use guard, only set control values and raise flags, and close waits until none is inside.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "controls/uGuiResources.h"
#include "controls/uWidgetHost.h"
#include "editor/uEditorLayout.h"
#include "editor/uEditorViews.h"
#include "engine/sounds/uSoundBank.h"
#include "engine/uEditorLink.h"
#include "engine/uPluginShared.h"
#include "engine/uPluginStrings.h"
#include "engine/uRelaxed.h"
#include "gui/aeffguieditor.h"
#include "gui/ccontrol.h"

namespace VSTGUI {
class CBitmap;
class CKickButton;
class COptionMenu;
class CViewContainer;
} // namespace VSTGUI

class APlugin;
class TKnob;
class TOptionMenu;
class TVerticalSlider;
class TOnOff;
class TRadioButton;
class TMenuButton;
class TReadout;
class TTextButton;
class TVu;
class TBandDisplay;
class TBandFreqDisplay;
class TEnvDisplay;
class TModDisplay;
class TGroupDisplay;
class TXYDisplay;
class TSpecDisplay;
class TKeyboardDisplay;

// The bitmaps the editor loads for its screen size, by base id (id = base + 1000 × scale index).
constexpr std::array<int32_t, 47> EDITOR_BITMAP_BASES = {
    10000, 10001, 10002, 10008, 10010, 10011, 10012, 10013, 10014, 10015, 10016, 10020,
    10021, 10022, 10023, 10024, 10025, 10030, 10031, 10032, 10033, 10034, 10035, 10050,
    10051, 10052, 10053, 10054, 10055, 10056, 10058, 10060, 10061, 10062, 10063, 10064,
    10065, 10066, 10107, 10113, 10114, 10100, 10101, 10202, 10203, 10204, 10205};

// Titles of the eight preset sub-menus, and the XY axis names of the parameter menu.
constexpr std::array<const char*, 8> PRESET_SUB_HEADER_STRING = {
    "Preset 1-32",    "Preset 33-64",   "Preset 65-96",   "Preset 97-128",
    "Preset 129-160", "Preset 161-192", "Preset 193-224", "Preset 225-256"};
// The presets each preset sub-menu stands for: PRESET_START[i] .. PRESET_END[i] - 1, 32 per sub-menu.
constexpr int32_t PRESETS_PER_SUB_MENU = 32;
constexpr std::array<int32_t, 8> PRESET_START = [] {
    std::array<int32_t, 8> start{};
    for (int32_t i = 0; i < 8; ++i)
        start[size_t(i)] = i * PRESETS_PER_SUB_MENU;
    return start;
}();
constexpr std::array<int32_t, 8> PRESET_END = [] {
    std::array<int32_t, 8> end{};
    for (int32_t i = 0; i < 8; ++i)
        end[size_t(i)] = (i + 1) * PRESETS_PER_SUB_MENU;
    return end;
}();
constexpr std::array<const char*, 4> XY_X_STRING = {"XY X 1", "XY X 2", "XY X 3", "XY X 4"};
constexpr std::array<const char*, 4> XY_Y_STRING = {"XY Y 1", "XY Y 2", "XY Y 3", "XY Y 4"};

constexpr int32_t EDITOR_REGISTRY_SIZE = 10000;
// The idle tick works at most this often, whatever the host's timer does.
constexpr uint32_t EDITOR_IDLE_INTERVAL_MS = 50;
// How long the mouse rests on a control before its tooltip shows.
constexpr uint32_t EDITOR_TOOLTIP_DELAY_MS = 200;

// The engine reaches it through TEditorLink, the widgets through TWidgetHost.
class uEditor : public VSTGUI::AEffGUIEditor,
                public VSTGUI::IControlListener,
                public VSTGUI::IKeyboardHook,
                public TEditorLink,
                public TWidgetHost {
  public:
    explicit uEditor(APlugin* plugin);
    ~uEditor() override;

    APlugin* getPlugin() const override { return plugin; }

    // --- Lifecycle -------------------------------------------------------------------------------
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool isOpen() override { return AEffGUIEditor::isOpen(); }
    bool hasFrame() override { return getFrame() != nullptr; }
    bool onWheel(float distance) override { return AEffGUIEditor::onWheel(distance); }
    // Full refresh of every control from the engine.
    void resume() override;
    // The engine's echo of a parameter change (any thread).
    void setParameter(int32_t tag, float value) override;
    // Meter levels from the render thread: input L/R, output L/R, follower L/R.
    void setVU(float inL, float inR, float outL, float outR, float followerL, float followerR) override;
    // The render thread asks for the XY and 3-D displays to follow.
    void updateXYDisplay() override;
    // The engine reports the control being edited (beginEdit/endEdit); below 0 or EDITOR_ONLY_TAG clears it.
    void setEditTag(int tag) override;
    int getEditTag() const { return editTag; }
    int getPresetsInColumns() const { return PRESETS_PER_SUB_MENU; }
    bool isOpened() const { return opened != 0; }

    // --- Routing (controls to engine and back) ---------------------------------------------------
    void valueChanged(VSTGUI::CControl* control) override;
    int32_t onKeyDown(const VSTGUI::CKeyCode& code, VSTGUI::CFrame* frame) override;
    int32_t onKeyUp(const VSTGUI::CKeyCode& code, VSTGUI::CFrame* frame) override;
    // Dial drag-and-drop: a knob pressed, a knob released, and the drops the idle tick takes.
    void setDropTag(int tag) override;
    void releasedDropDial() override;
    void dropMod();
    void dropXYMod(int k);
    void displayBandReadout();
    // Opens the help document with the platform's document opener.
    void openHelp();
    // The part of a drop the matrix and the XY destinations share: false while there is nothing to
    // do; true once the dragged knob has its value back, with its destination (0 for none).
    bool takeDrop(int& destination);

    // --- Stored sounds: preset and folder stepping -----------------------------------------------
    // Steps the current sound by delta within the current folder (wrapping) and loads it.
    void changePresetDelta(int delta) override;
    // Steps the current preset folder by delta (wrapping); the lists follow, no sound is loaded.
    void changeFolderDelta(int delta) override;
    // Loads the sound chosen in preset sub-menu `subMenu` at entry `index`.
    virtual void selectPreset(int subMenu, int index);
    // Lists the preset folders again, at the engine's place (its program's folder and sound).
    void listSoundBank();
    // Lists them and fills the preset sub-menus and the folder menu (at every opening).
    void refreshSoundBank();
    // Once the engine's place has changed (a sound loaded by any road, a state restore), the lists
    // and the folder menu show its folder and step from its sound. Main thread.
    void followSoundPlace();
    // A folder step of the editor: the engine's place, the remembered folder and the lists follow.
    void showSteppedFolder();
    // The current preset folder's name: the folder menu's single entry.
    std::string getPresetFolderName();
    // Sub-menu i gets the names of sounds 32 i .. 32 i + 31 of the current folder.
    void fillPresetSubMenus();
    // The folder menu's entry names the current folder.
    void updateFolderMenu();
    // Loads sound `index` of the current folder; a refused file is reported and changes nothing.
    bool loadStoredSound(int index);

    // --- Preset menu and Control menu ------------------------------------------------------------
    void createPresetMenu();
    void updatePresetMenu();
    // The preset menu's choice, by the chosen entry's text; then the full refresh (resume).
    void presetMenuChosen(const std::string& text);
    void showControlMenu(VSTGUI::CPoint& where) override;

    // --- Pop-up menus ----------------------------------------------------------------------------
    // A pop-up menu for the point under the mouse (tag EDITOR_ONLY_TAG, no listener, style 0x110, 16 × 16
    // centred on the frame's mouse position, which replaces `where`); null without a frame.
    VSTGUI::COptionMenu* newPopupMenu(VSTGUI::CPoint& where);
    // Shows a menu built by newPopupMenu: adds it to the frame, pops it up, the frame loses the
    // focus; returns the chosen text (empty when closed without a choice), then removes and
    // releases the menu. `stillOpen` tells whether the same frame is still open afterwards.
    std::string runPopupMenu(VSTGUI::COptionMenu* menu, bool* stillOpen = nullptr) override;
    void midiLearnMenu(VSTGUI::CControl* control, VSTGUI::CPoint& where) override;
    void showBandMenu(VSTGUI::CPoint& where) override;
    void showGroupMenu(VSTGUI::CPoint& where, int group) override;
    void showModMenu(VSTGUI::CPoint& where, int slot) override;
    void showOscMenu(VSTGUI::CPoint& where) override;
    void showXYMenu(VSTGUI::CPoint& where) override;
    // A menu of fixed entries whose chosen text goes to command; then resume and a full redraw, or
    // (withResume false) the frame and the modulation display marked dirty.
    void runCommandMenu(VSTGUI::CPoint& where, const char* const* entries, size_t count,
                        const std::function<void(const std::string&)>& command, bool withResume);
    // Holds the frame shown now across a pop-up or a modal window, in which the editor may close.
    class TFrameHold {
      public:
        explicit TFrameHold(uEditor& editor);
        ~TFrameHold();
        TFrameHold(const TFrameHold&) = delete;
        TFrameHold& operator=(const TFrameHold&) = delete;
        // The held frame is still the editor's frame and still open.
        bool stillOpen() const;
        VSTGUI::CFrame* get() const { return held; }

      private:
        uEditor& editor;
        VSTGUI::CFrame* held;
    };

    // --- Control factory and registry ------------------------------------------------------------
    // Placement: v at 100 %, otherwise int(v × scale) + the correction of the current size.
    int getScaled(int v, int c125 = 0, int c150 = 0, int c200 = 0) const;
    int getScaled(float v, int c125, int c150, int c200) const;
    float getScaled(float v, float c125, float c150, float c200) const;

    void createOnOff(TOnOff*& control, int tag, int x, int y, int bitmapId, int c125x, int c125y, int c150x,
                     int c150y, int c200x, int c200y);
    void createOnOff(TOnOff*& control, int tag, int x, int y, VSTGUI::CBitmap* bitmap, int c125x, int c125y,
                     int c150x, int c150y, int c200x, int c200y);
    void createRadio(TRadioButton*& control, int x, int y, VSTGUI::CBitmap* bitmap, int c125x, int c125y,
                     int c150x, int c150y, int c200x, int c200y);
    void createMenuOnOffButton(TMenuButton*& control, int x, int y, int kind, int c125x, int c125y, int c150x,
                               int c150y, int c200x, int c200y);
    void createMenuButton(TMenuButton*& control, int x, int y, int w, int h, int kind, int c125x, int c125y,
                          int c150x, int c150y, int c200x, int c200y);
    void createKickButton(VSTGUI::CKickButton*& control, int x, int y, VSTGUI::CBitmap* bitmap, int c125x,
                          int c125y, int c150x, int c150y, int c200x, int c200y);
    void createKickButton(VSTGUI::CKickButton*& control, int x, int y, int w, int h, int c125x, int c125y,
                          int c150x, int c150y, int c200x, int c200y);
    void createKnob(TKnob*& control, int tag, int x, int y, int ringId, int c125x, int c125y, int c150x,
                    int c150y, int c200x, int c200y);
    void createVerticalSlider(TVerticalSlider*& control, int tag, int x, int y, int c125x, int c125y,
                              int c150x, int c150y, int c200x, int c200y);
    void createReadout(TReadout*& control, int tag, int x, int y, int w, int h, const std::string& text,
                       bool centred, int c125x, int c125y, int c150x, int c150y, int c200x, int c200y);
    void createTextButton(TTextButton*& control, int tag, int x, int y, int w, int h, const char* text);
    void createMenu(TOptionMenu*& control, int tag, int x, int y, int w, float menuMax, int count,
                    const char* const* entries, bool stepZones, int c125x, int c125y, int c150x, int c150y,
                    int c200x, int c200y);
    void createSourceMenu(TOptionMenu*& control, TOptionMenu*& midiSub, TOptionMenu*& modSub, int tag, int x,
                          int y, int w, int c125x, int c125y, int c150x, int c150y, int c200x, int c200y);
    void createXYDestinationMenu(int i, int x, int y, int w, int c125x, int c125y, int c150x, int c150y,
                                 int c200x, int c200y);

    void addControl(VSTGUI::CControl* control, bool isKnob, bool isOnOff);
    void addControlMenu(VSTGUI::CControl* menu);
    void setMenuVar(int tag, int index, float menuMax);
    void menuResume(TOptionMenu*& menu);
    void subMenuResume(TOptionMenu*& menu, int tag, float scale, int count, const char* const* names);
    void setToolKnob(TKnob*& knob);
    void setToolOnOff(TOnOff*& button);
    bool getEditChanged() const;
    bool getBackRegValue(const std::string& key, bool defaultValue) const;
    void setBackRegValue(const std::string& key, bool on);

    // --- Bitmaps and front side ------------------------------------------------------------------
    int getBitmap(int base) const { return base + 1000 * scaleIndex; }
    // The loaded bitmap of a base id (null when not loaded or not one of the editor's).
    VSTGUI::CBitmap* getEditorBitmap(int base) const override;
    void createBitmaps();
    // The frame's size: that of the front background, or the editor's rectangle when it is missing.
    VSTGUI::CRect getFrontFrameSize() const;
    // The middle-page area: at its place, sized by the FX page background, or by the layout when
    // that image is missing.
    VSTGUI::CRect getMidPageAreaSize() const;
    void createFrontControls();
    void showFrontControls();
    void showVocScreen();
    void showMidScreen();

    // --- Back side -------------------------------------------------------------------------------
    void createBackControls();
    void showBackControls();
    void hideBackside();
    void setScreenSize(int index);

    // --- Tear-down -------------------------------------------------------------------------------
    void removeBitmaps();
    void removeBitmap(VSTGUI::CBitmap*& bitmap);
    void zeroFront();
    void cleanupFront();
    void zeroBackside();
    void cleanupBackside();

    // ===== Members ===============================================================================

    // Lifecycle and state.
    TFlag computerKeyboardOn;
    VSTGUI::CControl* editControl = nullptr;
    // Sequentially consistent with callsInside: close stores 0 then waits for the calls inside,
    // a call from another thread counts itself in and then reads it.
    std::atomic<unsigned char> opened{0};
    TFlag firstResume;
    TFlag lastEditChanged;
    TFlag vocScreenDirty;
    TFlag midPageDirty;
    TFlag bandDisplayDirty;
    TFlag showDialAnimation;
    TFlag showToolTips;
    TFlag resumePending;       // a resume asked for off the main thread, run by the next idle tick
    TRelaxed<int> editTag{-1}; // the tag last reported by setEditTag
    TRelaxed<float> vuLevels[layout::VU_METERS.size()]; // the latest meter levels, in setVU's order

    // Control registry.
    int32_t nControls = 0;
    VSTGUI::CControl* controls[EDITOR_REGISTRY_SIZE] = {};
    uint8_t isKnob[EDITOR_REGISTRY_SIZE] = {};
    uint8_t isOnOff[EDITOR_REGISTRY_SIZE] = {};
    uint8_t skipResync[EDITOR_REGISTRY_SIZE] = {};
    float menuMax[EDITOR_REGISTRY_SIZE];
    int32_t menuCount[EDITOR_REGISTRY_SIZE];

    int32_t scaleIndex = 0;
    TRelaxed<int32_t> side{0};    // read by updateXYDisplay on the render thread
    TRelaxed<int32_t> midPage{0}; // likewise
    int32_t lastVocoderMode = -1;
    int32_t xyEditGrouping = 0;
    TRelaxed<uint32_t> lastIdleTicks{0};
    float scale = 1.0f;
    std::string lastHoverText;
    VSTGUI::CBitmap* bitmaps[EDITOR_BITMAP_BASES.size()] = {};
    VSTGUI::CViewContainer* vocScreenContainer = nullptr;
    VSTGUI::CViewContainer* midPageContainer = nullptr;

    // Stored sounds: the listed folders and the current folder and sound (main thread).
    TSoundBank soundBank;
    bool soundBankListed = false;
    TSoundPlace followedPlace; // the engine's place as the lists last followed it

    // Dial drag-and-drop.
    int32_t dropTag = -1;
    uint8_t dropReleased = 0;
    uint8_t droppable[NUM_PARAMETERS] = {};
    float dropSavedValue = 0.f;

    // The widgets, each held by its handle: zeroFront releases the front set, zeroBackside the
    // back set, each in declaration order. A widget member is a handle of one of the two sets.
    TViewSet frontViews;
    TViewSet backViews;

    // Front side.
    TViewRef<TOptionMenu> presetMenu{frontViews};
    TViewArray<TViewLink<TOptionMenu>, 8> presetSubMenus{frontViews}; // owned by the preset menu's entries
    TViewRef<VSTGUI::CKickButton> prevPresetButton{frontViews};
    TViewRef<VSTGUI::CKickButton> nextPresetButton{frontViews};
    TViewRef<VSTGUI::CKickButton> prevFolderButton{frontViews};
    TViewRef<VSTGUI::CKickButton> nextFolderButton{frontViews};
    TViewRef<TOptionMenu> folderMenu{frontViews};
    TViewRef<VSTGUI::CKickButton> goToEditedButton{frontViews};
    TViewRef<VSTGUI::CKickButton> goToOriginalButton{frontViews};
    TViewRef<VSTGUI::CKickButton> helpButton{frontViews};
    TViewRef<VSTGUI::CKickButton> showManagerButton{frontViews};
    TViewRef<VSTGUI::CKickButton> showBackButton{frontViews};
    TViewRef<TOptionMenu> ecsMenu{frontViews};
    TViewRef<TReadout> nameReadout{frontViews};
    TViewRef<TReadout> valueReadout{frontViews};
    TViewArray<TViewRef<TVu>, layout::VU_METERS.size()> vuMeters{frontViews};
    TViewRef<TMenuButton> controlMenuButton{frontViews};
    TViewArray<TViewRef<TKnob>, layout::FRONT_KNOBS.size()> frontKnobs{frontViews};
    TViewArray<TViewRef<TOnOff>, layout::FRONT_SWITCHES.size()> frontSwitches{frontViews};
    TViewArray<TViewRef<TKnob>, layout::VOC_NOT_LOCKED_KNOBS.size()> vocKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::VOC_LOCKED_KNOBS.size()> vocLockedKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::ADDITIVE_KNOBS.size()> additiveKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::VOC_ADD_NOT_LOCKED_KNOBS.size()> vocAddKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::VOC_ADD_LOCKED_KNOBS.size()> vocAddLockedKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::NOISE_NOT_LOCKED_KNOBS.size()> noiseKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::NOISE_LOCKED_KNOBS.size()> noiseLockedKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::TUNED_NOISE_KNOBS.size()> tunedNoiseKnobs{frontViews};
    TViewArray<TViewRef<TKnob>, layout::TUNED_COMB_KNOBS.size()> tunedCombKnobs{frontViews};
    TViewRef<TOnOff> lockSwitch{frontViews};
    TViewRef<TOnOff> additiveKeyboardSwitch{frontViews};
    TViewRef<TOnOff> combTypeSwitch{frontViews};
    TViewArray<TViewRef<VSTGUI::CKickButton>, layout::OCTAVE_UP_BUTTONS.size()> octaveUpButtons{frontViews};
    TViewArray<TViewRef<VSTGUI::CKickButton>, layout::OCTAVE_DOWN_BUTTONS.size()> octaveDownButtons{
        frontViews};
    TViewRef<TOptionMenu> vocoderModeMenu{frontViews};
    TViewRef<TOptionMenu> bandCountMenu{frontViews};
    TViewRef<TOptionMenu> bandVarMenu{frontViews};
    TViewRef<TOptionMenu> tunedNoiseChordMenu{frontViews};
    TViewRef<TOptionMenu> tunedCombChordMenu{frontViews};
    TViewRef<TEnvDisplay> envDisplay{frontViews};
    TViewRef<TBandDisplay> bandDisplay{frontViews};
    TViewRef<TBandFreqDisplay> bandFreqDisplay{frontViews};
    TViewArray<TViewRef<TKnob>, layout::FX_KNOBS.size()> fxKnobs{frontViews};
    TViewArray<TViewRef<TOnOff>, layout::FX_SWITCHES.size()> fxSwitches{frontViews};
    TViewArray<TViewRef<TRadioButton>, layout::PAGE_BUTTONS.size()> pageButtons{frontViews};
    TViewArray<TViewRef<TKnob>, layout::XY_KNOBS.size()> xyKnobs{frontViews};
    TViewArray<TViewRef<TOnOff>, layout::XY_SWITCHES.size()> xySwitches{frontViews};
    TViewArray<TViewRef<TRadioButton>, layout::XY_RECORD_BUTTONS.size()> xyRecordButtons{frontViews};
    TViewRef<TOptionMenu> xyPlayModeMenu{frontViews};
    TViewRef<TOptionMenu> xyLoopMenu{frontViews};
    TViewRef<TOptionMenu> xySyncMenu{frontViews};
    TViewRef<TOptionMenu> xyPointQuantMenu{frontViews};
    TViewRef<TOptionMenu> xyTimeQuantMenu{frontViews};
    TViewRef<TOptionMenu> xySpaceQuantMenu{frontViews};
    TMenuViews<TOptionMenu, 2> xySpeedSourceMenu{frontViews}; // main menu, MIDI and modulation sub-menus
    TMenuViews<TOptionMenu, 2> ampLfoSourceMenu{frontViews};
    TMenuViews<TOptionMenu, 2> pitchLfoSourceMenu{frontViews};
    TViewArray<TViewRef<TOptionMenu>, XY_MOD_DESTINATION_TAG.size()> xyDestinationMenus{frontViews};
    // Sub-menu g of XY destination menu k, owned by that menu's entries.
    TViewArray<TViewArray<TViewLink<TOptionMenu>, XY_MOD_DESTINATION_TAG.size()>,
               MOD_DESTINATION_HEADER_STRING.size()>
        xyDestinationSubMenus{frontViews};
    TViewRef<TXYDisplay> xyDisplay{frontViews};
    TViewRef<TSpecDisplay> specDisplay{frontViews};
    TViewRef<TMenuButton> xyMenuButton{frontViews};
    TViewRef<TMenuButton> oscMenuButton{frontViews};
    TViewArray<TViewRef<TKnob>, layout::OSC_KNOBS.size()> oscKnobs{frontViews};
    TViewArray<TViewRef<TOnOff>, layout::OSC_SWITCHES.size()> oscSwitches{frontViews};
    TViewRef<TOptionMenu> playModeMenu{frontViews};
    TViewRef<TOptionMenu> oscChordMenu{frontViews};
    TViewRef<TOptionMenu> portamentoMenu{frontViews};
    TViewRef<TModDisplay> modDisplay{frontViews};
    TViewArray<TViewRef<TKnob>, layout::FOLLOWER_KNOBS.size()> followerKnobs{frontViews};
    TViewRef<TOptionMenu> followerSourceMenu{frontViews};
    TViewArray<TViewRef<TGroupDisplay>, layout::GROUP_DISPLAYS.size()> groupDisplays{frontViews};
    TViewRef<TOptionMenu> pitchBendUpMenu{frontViews};
    TViewRef<TOptionMenu> pitchBendDownMenu{frontViews};
    TViewRef<TOptionMenu> keyboardOctaveMenu{frontViews};
    TViewRef<TVerticalSlider> pitchBendSlider{frontViews};
    TViewRef<TVerticalSlider> modWheelSlider{frontViews};
    TViewRef<TKeyboardDisplay> keyboardDisplay{frontViews};

    // Back side.
    TViewRef<VSTGUI::CKickButton> backLogoButton{backViews};
    TViewRef<TReadout> versionReadout{backViews};
    TViewRef<TOnOff> keyboardSwitch{backViews};
    TViewRef<TOnOff> midiPresetSwitch{backViews};
    TViewRef<TOnOff> midiBankSwitch{backViews};
    TViewRef<TOnOff> captureSwitch{backViews};
    TViewRef<TOptionMenu> midiChannelMenu{backViews};
    TViewRef<TOptionMenu> barRespondMenu{backViews};
    TViewRef<TOptionMenu> screenSizeMenu{backViews};
    TViewRef<TTextButton> a4Button{backViews};
    TViewRef<TTextButton> tuningButton{backViews};
    TViewRef<VSTGUI::CKickButton> resetTuningButton{backViews};

  protected:
    // Registers a control: kind 0 plain, 1 knob, 2 on/off, 3 menu.
    void registerControl(VSTGUI::CControl* control, int kind);
    // Guards an entry from another thread: false when the editor is not open.
    bool enterFromOtherThread();
    void leaveFromOtherThread();
    // The resume work itself (main thread).
    void doResume();
    // Takes the window down; the engine's flags only while the engine is alive.
    void closeWindow(bool engineAlive);
    // The view the readouts and tooltips follow: the edited control, else the one under the mouse.
    VSTGUI::CView* hoveredView() const;
    void updateRings();
    void updateReadouts(VSTGUI::CView* hovered);
    bool onMainThread() const { return std::this_thread::get_id() == mainThread.load(); }

    APlugin* plugin;
    std::atomic<int32_t> callsInside{0};
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};
