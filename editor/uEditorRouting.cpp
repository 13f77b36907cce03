// Routing between the controls and the engine: every control's report, the engine's echo back
// into the controls, the dial drag-and-drop, the band readout, the keyboard hook and the help
// document.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "appkit/opener.h"
#include "controls/uEditorBarDisplay.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"
#include "platform/uDialogs.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {

// The record-mode buttons' values for "XY Record Mode" (Live, Record, Replay); the setter clamps the last.
constexpr float XY_RECORD_MODE_VALUES[3] = {0.05f, 0.55f, 1.05f};
constexpr float OCTAVE_STEPS = 72.0f;
constexpr int OCTAVE_SEMITONES = 12;
constexpr int A4_DEFAULT = 440;
constexpr int A4_MIN = 10;
constexpr int A4_MAX = 10000;
constexpr int TEXT_SIZE = 256;

// What the engine's echo of a tag does: the screens it marks, the option menu it re-selects, and
// whether the tag's registered controls take the value.
enum TEchoMark : uint8_t {
    kVocScreen = 1 << 0,
    kMidPage = 1 << 1,
    kBandDisplay = 1 << 2,
    kKeyboard = 1 << 3,
    kSetControls = 1 << 4,
};

struct TEchoRow {
    int32_t first, last;
    uint8_t marks;
    TViewRef<TOptionMenu> uEditor::*menu;
};

// Tags absent from the table set their controls and mark nothing; TAG_KEYBOARD_REDRAW is answered on
// its own.
constexpr TEchoRow ECHO_TAGS[] = {
    {TAG_MODULATOR_CENTER, TAG_MODULATOR_SPREAD, kBandDisplay | kSetControls, nullptr},
    {TAG_FOLLOWER_ATTACK, TAG_CARRIER_SPREAD, kBandDisplay | kSetControls, nullptr},
    {TAG_ADDITIVE_KEYBOARD, TAG_ADDITIVE_KEYBOARD, kVocScreen | kMidPage | kBandDisplay | kSetControls,
     nullptr},
    {TAG_VOCODER_MODE, TAG_VOCODER_MODE, kVocScreen | kMidPage | kBandDisplay, &uEditor::vocoderModeMenu},
    {TAG_VOCODER_BANDS, TAG_VOCODER_BANDS, kBandDisplay, &uEditor::bandCountMenu},
    {TAG_BAND_VAR, TAG_BAND_VAR, kBandDisplay | kVocScreen | kMidPage, &uEditor::bandVarMenu},
    {TAG_LOCK_CARRIER, TAG_LOCK_CARRIER, kVocScreen | kBandDisplay | kSetControls, nullptr},
    {TAG_PLAY_MODE, TAG_PORTAMENTO_MODE, kMidPage, nullptr},
    {TAG_CHORD_MODE, TAG_CHORD_MODE, kVocScreen | kMidPage, nullptr},
    {TAG_XY_RECORD_MODE, TAG_XY_EDIT, kMidPage, nullptr},
    {TAG_XY_X_MOD_DESTINATION, TAG_XY_Y_MOD_DESTINATION + NUM_XY_AXIS_SLOTS - 1, kMidPage, nullptr},
    {TAG_VOLUME_FOLLOWER_SOURCE, TAG_VOLUME_FOLLOWER_SOURCE, kMidPage, nullptr},
    {TAG_PITCH_BEND_UP, TAG_PITCH_BEND_UP, 0, &uEditor::pitchBendUpMenu},
    {TAG_PITCH_BEND_DOWN, TAG_PITCH_BEND_DOWN, 0, &uEditor::pitchBendDownMenu},
    {TAG_KEYBOARD_OCTAVE, TAG_KEYBOARD_OCTAVE, kKeyboard, &uEditor::keyboardOctaveMenu},
};

// First entry of a name table equal to text, or -1.
template <class Table> int findName(const Table& names, const std::string& text) {
    for (size_t i = 0; i < names.size(); ++i)
        if (text == names[i]) return static_cast<int>(i);
    return -1;
}

// A menu's current entry counted without separators, and its text.
int chosenIndex(CControl* control) {
    auto* menu = dynamic_cast<COptionMenu*>(control);
    return menu ? menu->getCurrentIndex(false) : -1;
}
std::string chosenText(CControl* control) {
    auto* menu = dynamic_cast<COptionMenu*>(control);
    return menu ? menu->getCurrentTitle() : std::string();
}

// The octave step of a value: whole 72ths truncated, one octave up or down, clamped to 0..1.
float octaveStep(float value, bool up) {
    const int steps = static_cast<int>(value * OCTAVE_STEPS) + (up ? OCTAVE_SEMITONES : -OCTAVE_SEMITONES);
    const float next = (static_cast<float>(steps) + 0.1f) / OCTAVE_STEPS;
    return clamp01(next);
}

// A typed A4 frequency: a decimal integer (no digits read as 0); outside 10..10000 it is 440.
int a4FromText(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return value < A4_MIN || value > A4_MAX ? A4_DEFAULT : static_cast<int>(value);
}

// --- Control reports -------------------------------------------------------------------------------

// One control's report as the routing rows see it.
struct TReport {
    uEditor& editor;
    APlugin& plugin;
    CControl* control;
    int32_t tag;
    bool pressed; // a button counts as pressed above one half
    int slot;     // which of the row's controls reported, in the row's order
};

// A row's controls: the slot of the reporting control among them, or -1.
using TFind = int (*)(const uEditor&, const CControl*);
using TRun = void (*)(const TReport&);

enum TPress : uint8_t {
    kAnyValue,    // the row takes every report of its controls
    kPressedOnly, // a released button passes the row by and ends as an editor-only control
};

struct TRouteRow {
    TFind find;
    TPress press;
    TRun run;
};

// Controls held in single members, slots in the order given.
template <auto... Members> int oneOf(const uEditor& e, const CControl* c) {
    const CControl* const held[] = {(e.*Members)...};
    for (int i = 0; i < static_cast<int>(sizeof...(Members)); ++i)
        if (held[i] == c) return i;
    return -1;
}

// Controls held in one array member (or a menu with its sub-menus), slots by index.
template <auto Member> int among(const uEditor& e, const CControl* c) {
    const auto& held = e.*Member;
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i] == c) return static_cast<int>(i);
    return -1;
}

// XY destination menu k, the main menu or one of its sub-menus: slot k.
int xyDestination(const uEditor& e, const CControl* c) {
    for (size_t k = 0; k < e.xyDestinationMenus.size(); ++k) {
        if (e.xyDestinationMenus[k] == c) return static_cast<int>(k);
        for (const auto& group : e.xyDestinationSubMenus)
            if (group[k] == c) return static_cast<int>(k);
    }
    return -1;
}

// The rows' slots index these tables.
static_assert(OCTAVE_TAGS.size() == layout::OCTAVE_UP_BUTTONS.size() &&
              OCTAVE_TAGS.size() == layout::OCTAVE_DOWN_BUTTONS.size());
static_assert(std::size(XY_RECORD_MODE_VALUES) == layout::XY_RECORD_BUTTONS.size());
static_assert(layout::PAGE_BUTTONS.size() == 6); // one per middle page

void nothing(const TReport&) {}

// An option menu sends its entry through the tag's menu scale.
void chooseEntry(const TReport& r) {
    if (r.tag >= 0 && r.tag < NUM_PARAMETERS)
        r.editor.setMenuVar(r.tag, chosenIndex(r.control), r.editor.menuMax[r.tag]);
}
void chooseEntryForMidPage(const TReport& r) {
    chooseEntry(r);
    r.editor.midPageDirty = 1;
}
void chooseVocoderMode(const TReport& r) {
    chooseEntry(r);
    r.editor.vocScreenDirty = 1;
}
void chooseBandVar(const TReport& r) {
    chooseEntry(r);
    r.editor.bandDisplayDirty = 1;
}
// A new band count first resets the band table.
void chooseBandCount(const TReport& r) {
    for (int t = BAND_VAR_TAG.front(); t <= BAND_VAR_TAG.back(); ++t)
        r.plugin.setToDefaultValue(t);
    chooseEntry(r);
    r.editor.bandDisplayDirty = 1;
}

// A source menu (main or sub-menu) sends the source its chosen text names.
template <int32_t SourceTag> void chooseSource(const TReport& r) {
    const int source = findName(MOD_SOURCE_STRING, chosenText(r.control));
    if (source < 0) return;
    r.editor.setMenuVar(SourceTag, source, MOD_SOURCE_SCALE);
    r.editor.midPageDirty = 1;
}
// An XY destination menu (main or sub-menu) sends the destination its chosen text names.
void chooseXYDestination(const TReport& r) {
    const int destination = findName(MOD_DESTINATION_STRING, chosenText(r.control));
    if (destination < 0) return;
    r.editor.setMenuVar(XY_MOD_DESTINATION_TAG[static_cast<size_t>(r.slot)], destination,
                        MOD_DESTINATION_SCALE);
    r.editor.midPageDirty = 1;
}

// The preset menu, its sub-menus and the preset and folder steps.
void choosePresetCommand(const TReport& r) {
    r.editor.presetMenuChosen(chosenText(r.control));
}
void choosePreset(const TReport& r) {
    r.editor.selectPreset(r.slot, chosenIndex(r.control));
}
void stepPreset(const TReport& r) {
    if (r.pressed) r.editor.changePresetDelta(r.slot == 0 ? -1 : 1);
}
void stepFolder(const TReport& r) {
    if (r.pressed) r.editor.changeFolderDelta(r.slot == 0 ? -1 : 1);
}

// The controller-assignment menu's commands, by the chosen text; any other text does nothing.
struct TEcsCommand {
    const char* text;
    void (APlugin::*run)();
};
constexpr TEcsCommand ECS_COMMANDS[] = {
    {"Load ECS", &APlugin::loadECS},
    {"Save ECS", &APlugin::saveECS},
    {"Clear MIDI", &APlugin::clearMidi},
};
void runEcsCommand(const TReport& r) {
    const std::string text = chosenText(r.control);
    for (const TEcsCommand& command : ECS_COMMANDS)
        if (text == command.text) {
            (r.plugin.*command.run)();
            return;
        }
}

void openHelp(const TReport& r) {
    r.editor.openHelp();
}
// Back to the edited (slot 0) or the original (slot 1) program.
void goToProgram(const TReport& r) {
    if (r.slot == 0)
        r.plugin.editProgram();
    else
        r.plugin.origProgram();
    r.editor.resume();
    if (CFrame* frame = r.editor.getFrame()) frame->invalid();
}

// The octave buttons step their tag by an octave.
template <bool Up> void stepOctave(const TReport& r) {
    const int t = OCTAVE_TAGS[static_cast<size_t>(r.slot)];
    r.plugin.setParameterAutomated(t, octaveStep(r.plugin.getParameter(t), Up));
    r.editor.vocScreenDirty = 1;
    r.editor.midPageDirty = 1;
}
void showPage(const TReport& r) {
    r.editor.midPage = r.slot;
    r.editor.midPageDirty = 1;
}
// The XY record modes, written without telling the host.
void writeRecordMode(const TReport& r) {
    r.plugin.setParameter(TAG_XY_RECORD_MODE, XY_RECORD_MODE_VALUES[r.slot]);
    r.editor.midPageDirty = 1;
}

void showBackside(const TReport& r) {
    r.editor.showBackControls();
}
void hideBackside(const TReport& r) {
    r.editor.hideBackside();
}

// The settings side's switches, in the row's order: stored as "Y" or "N"; the computer keyboard is
// followed at once, and a new capture setting resets the capture.
constexpr const char* SETTING_KEYS[4] = {"Key", "MidiPreset", "MidiBank", "Capture"};
void storeSetting(const TReport& r) {
    const bool on = r.control->getValue() > 0.5f;
    r.editor.setBackRegValue(SETTING_KEYS[r.slot], on);
    if (r.slot == 0) r.editor.computerKeyboardOn = on ? 1 : 0;
    if (r.slot == 3) r.plugin.resetMidiCapture();
}

// The screen size, applied at the next opening; the size change tells the user in a modal message.
void chooseScreenSize(const TReport& r) {
    uEditor::TFrameHold hold(r.editor);
    r.editor.setScreenSize(chosenIndex(r.control));
    if (hold.stillOpen()) r.editor.showBackControls();
}

// A settings menu of a string table: the chosen index stored and shown; false for no entry.
template <class Table> bool storeChoice(TOptionMenu* menu, const char* key, const Table& names) {
    const int index = chosenIndex(menu);
    if (index < 0 || index >= static_cast<int>(names.size())) return false;
    saveIntToPrefs(key, index);
    menu->setString(names[static_cast<size_t>(index)]);
    menu->setDirty(true);
    return true;
}
void chooseMidiChannel(const TReport& r) {
    if (storeChoice(r.editor.midiChannelMenu, "Midi Channel", MIDI_CHANNEL_STRING))
        r.plugin.updateMidiChannel(true);
}
void chooseBarRespond(const TReport& r) {
    if (storeChoice(r.editor.barRespondMenu, "Bar Respond", BAR_RESPOND_TIME_STRING))
        r.plugin.updateBarRespond();
}

// Tuning reset, the A4 frequency and the tuning file.
void showTuningName(const TReport& r) {
    TTextButton* button = r.editor.tuningButton;
    if (!button) return;
    char name[APlugin::TUNING_NAME_SIZE] = {};
    r.plugin.getTuningName(name);
    button->setString(name);
    button->setDirty(true);
}
void resetTuning(const TReport& r) {
    if (r.pressed) r.plugin.resetTuning();
    showTuningName(r);
}
// The input box and the file selector are modal: the editor may close while they are up.
void enterA4(const TReport& r) {
    uEditor::TFrameHold hold(r.editor);
    char entry[TEXT_SIZE] = "440";
    inputBox("A4 Tuning", "HZ", entry);
    entry[TEXT_SIZE - 1] = 0;
    const int a4 = a4FromText(entry);
    saveIntToPrefs("A4", a4);
    if (hold.stillOpen() && r.editor.a4Button) {
        char text[32];
        std::snprintf(text, sizeof(text), "%dhz", a4);
        r.editor.a4Button->setString(text);
        r.editor.a4Button->setDirty(true);
    }
    r.plugin.updateBaseNote();
}
void loadTuning(const TReport& r) {
    uEditor::TFrameHold hold(r.editor);
    r.plugin.loadTuning();
    if (hold.stillOpen()) showTuningName(r);
}

// The editor's own controls, recognised by identity in this order; the first row that takes a
// report ends it. Every other control is a parameter, except the editor-only tag.
constexpr TRouteRow ROUTES[] = {
    {oneOf<&uEditor::presetMenu>, kAnyValue, choosePresetCommand},
    {among<&uEditor::presetSubMenus>, kAnyValue, choosePreset},
    {oneOf<&uEditor::prevPresetButton, &uEditor::nextPresetButton>, kAnyValue, stepPreset},
    // The folder menu shows the current folder only; its buttons step through the folders.
    {oneOf<&uEditor::folderMenu>, kAnyValue, nothing},
    {oneOf<&uEditor::prevFolderButton, &uEditor::nextFolderButton>, kAnyValue, stepFolder},
    {oneOf<&uEditor::ecsMenu>, kAnyValue, runEcsCommand},
    {oneOf<&uEditor::helpButton>, kPressedOnly, openHelp},
    {oneOf<&uEditor::goToEditedButton, &uEditor::goToOriginalButton>, kPressedOnly, goToProgram},
    // The keyboard section's menus; the echo redraws the keyboard for the octave.
    {oneOf<&uEditor::pitchBendUpMenu, &uEditor::pitchBendDownMenu, &uEditor::keyboardOctaveMenu>, kAnyValue,
     chooseEntry},
    {oneOf<&uEditor::vocoderModeMenu>, kAnyValue, chooseVocoderMode},
    {oneOf<&uEditor::bandVarMenu>, kAnyValue, chooseBandVar},
    {oneOf<&uEditor::bandCountMenu>, kAnyValue, chooseBandCount},
    {among<&uEditor::octaveUpButtons>, kPressedOnly, stepOctave<true>},
    {among<&uEditor::octaveDownButtons>, kPressedOnly, stepOctave<false>},
    {among<&uEditor::pageButtons>, kPressedOnly, showPage},
    {among<&uEditor::xyRecordButtons>, kPressedOnly, writeRecordMode},
    {oneOf<&uEditor::xyPlayModeMenu, &uEditor::xyLoopMenu, &uEditor::xySyncMenu, &uEditor::xySpaceQuantMenu,
           &uEditor::xyTimeQuantMenu, &uEditor::xyPointQuantMenu>,
     kAnyValue, chooseEntryForMidPage},
    {among<&uEditor::xySpeedSourceMenu>, kAnyValue, chooseSource<TAG_XY_SPEED_MOD_SOURCE>},
    {xyDestination, kAnyValue, chooseXYDestination},
    {oneOf<&uEditor::playModeMenu, &uEditor::oscChordMenu, &uEditor::portamentoMenu,
           &uEditor::followerSourceMenu>,
     kAnyValue, chooseEntryForMidPage},
    {among<&uEditor::ampLfoSourceMenu>, kAnyValue, chooseSource<TAG_AMP_LFO_CONTROL_SOURCE>},
    {among<&uEditor::pitchLfoSourceMenu>, kAnyValue, chooseSource<TAG_PITCH_LFO_CONTROL_SOURCE>},
    // The vocoder screen's chord menus.
    {oneOf<&uEditor::tunedNoiseChordMenu, &uEditor::tunedCombChordMenu>, kAnyValue, chooseEntry},
    // The logos.
    {oneOf<&uEditor::showManagerButton>, kAnyValue, nothing},
    {oneOf<&uEditor::showBackButton>, kPressedOnly, showBackside},
    {oneOf<&uEditor::backLogoButton>, kPressedOnly, hideBackside},
    // The settings side.
    {oneOf<&uEditor::keyboardSwitch, &uEditor::midiPresetSwitch, &uEditor::midiBankSwitch,
           &uEditor::captureSwitch>,
     kAnyValue, storeSetting},
    {oneOf<&uEditor::screenSizeMenu>, kAnyValue, chooseScreenSize},
    {oneOf<&uEditor::midiChannelMenu>, kAnyValue, chooseMidiChannel},
    {oneOf<&uEditor::barRespondMenu>, kAnyValue, chooseBarRespond},
    {oneOf<&uEditor::resetTuningButton>, kAnyValue, resetTuning},
    {oneOf<&uEditor::a4Button>, kPressedOnly, enterA4},
    {oneOf<&uEditor::tuningButton>, kPressedOnly, loadTuning},
};

} // namespace

// A control's report: the first row of ROUTES that takes it handles it; any other control is a
// parameter, except the editor-only tag.
void uEditor::valueChanged(CControl* control) {
    if (!plugin || !frame || !control) return;
    const int32_t tag = control->getTag();
    const bool pressed = control->getValue() > 0.5f;
    for (const TRouteRow& row : ROUTES) {
        if (row.press == kPressedOnly && !pressed) continue;
        const int slot = row.find(*this, control);
        if (slot < 0) continue;
        row.run({*this, *plugin, control, tag, pressed, slot});
        return;
    }
    if (tag == EDITOR_ONLY_TAG) return;
    plugin->setParameterAutomated(tag, control->getValue());
}

void uEditor::setParameter(int32_t tag, float) {
    if (!enterFromOtherThread()) return;
    struct TLeave {
        uEditor* editor;
        ~TLeave() { editor->leaveFromOtherThread(); }
    } leave{this};
    if (!frame || !plugin || tag < 0 || tag >= NUM_PARAMETERS) return;

    if (tag == TAG_KEYBOARD_REDRAW) {
        // The engine's keyboard-redraw request, answered once.
        const float v = clamp01(plugin->getParameter(tag));
        if (v > 0.5f) {
            keyboardDirty = 1;
            plugin->setParameterAutomated(TAG_KEYBOARD_REDRAW, 0.0f);
        }
        return;
    }

    uint8_t marks = kSetControls;
    for (const TEchoRow& row : ECHO_TAGS)
        if (tag >= row.first && tag <= row.last) {
            marks = row.marks;
            if (row.menu) menuResume(this->*row.menu);
            break;
        }
    if (marks & kVocScreen) vocScreenDirty = 1;
    if (marks & kMidPage) midPageDirty = 1;
    if (marks & kBandDisplay) bandDisplayDirty = 1;
    if (marks & kKeyboard) keyboardDirty = 1;
    if (!(marks & kSetControls)) return;
    for (int32_t i = 0; i < nControls && i < EDITOR_REGISTRY_SIZE; ++i) {
        CControl* c = controls[i];
        if (!c || c->getTag() != tag) continue;
        c->setValue(plugin->getParameter(tag));
        c->setDirty(true);
    }
}

// --- Dial drag-and-drop ----------------------------------------------------------------------------

void uEditor::setDropTag(int tag) {
    if (!plugin) return;
    dropTag = tag;
    dropSavedValue = plugin->getParameter(tag);
    dropReleased = 0;
}

void uEditor::releasedDropDial() {
    dropReleased = 1;
}

// The drop common to the matrix and the XY destinations: false while there is nothing to do yet;
// true after the dragged knob got its value back, with the knob's destination (0 when it has none).
bool uEditor::takeDrop(int& destination) {
    destination = 0;
    if (!plugin) return false;
    // Only a parameter tag can be droppable; anything else ends the drag.
    if (dropTag < 0 || dropTag >= NUM_PARAMETERS || !droppable[dropTag]) {
        dropTag = -1;
        dropReleased = 0;
        return false;
    }
    if (!dropReleased) return false;
    plugin->setParameter(dropTag, dropSavedValue);
    if (dropTag <= LAST_CONTROL_TAG) {
        const int d = plugin->getDestinationForTag(dropTag);
        if (d != -1 && d != 0) destination = d;
    }
    dropTag = -1;
    dropReleased = 0;
    return true;
}

void uEditor::dropMod() {
    int destination = 0;
    if (!takeDrop(destination) || destination == 0) return;
    for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
        if (plugin->getModDestination(s) == 0) {
            plugin->setModVariables(s, false, 0.5f, -1, destination);
            midPageDirty = 1;
            return;
        }
}

void uEditor::dropXYMod(int k) {
    if (k < 0 || k >= static_cast<int>(XY_MOD_DESTINATION_TAG.size())) return;
    int destination = 0;
    if (!takeDrop(destination) || destination == 0) return;
    plugin->setModDestinationByTag(XY_MOD_DESTINATION_TAG[static_cast<size_t>(k)], destination);
    plugin->setParameter(XY_MOD_AMOUNT_TAG[static_cast<size_t>(k)], 1.0f);
    midPageDirty = 1;
}

void uEditor::displayBandReadout() {
    if (!plugin || !bandDisplay) return;
    const int band = bandDisplay->getBand();
    const int var = plugin->getBandVar();
    if (band < 0 || band >= NUM_BANDS_MAX || var < 0 || var > 3) return;
    const int tag = BAND_VAR_TAG[static_cast<size_t>(var * NUM_BANDS_MAX + band)];
    char name[TEXT_SIZE] = {};
    char value[TEXT_SIZE] = {};
    plugin->getParameterName(tag, name);
    plugin->getParameterDisplay(tag, value);
    const std::string hover = std::string(name) + value;
    if (hover == lastHoverText) return;
    if (nameReadout) {
        nameReadout->setString(name);
        nameReadout->setDirty(true);
    }
    if (valueReadout) {
        valueReadout->setString(value);
        valueReadout->setDirty(true);
    }
    lastHoverText = hover;
}

// --- Keyboard hook and help --------------------------------------------------------------------------

int32_t uEditor::onKeyDown(const CKeyCode& code, CFrame*) {
    if (!computerKeyboardOn) return -1;
    switch (code.virt) {
    case kVKeyUp:
        changePresetDelta(-1);
        return 1;
    case kVKeyDown:
        changePresetDelta(1);
        return 1;
    case kVKeyPageUp:
    case kVKeyPageDown:
        return 1;
    default:
        return -1;
    }
}

int32_t uEditor::onKeyUp(const CKeyCode&, CFrame*) {
    return -1;
}

void uEditor::openHelp() {
    if (plugin) appkit::openDocument(plugin->helpPath);
}
