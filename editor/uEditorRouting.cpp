// Routing between the controls and the engine: every control's report, the engine's echo back
// into the controls, the dial drag-and-drop, the band readout, the keyboard hook and the help
// document.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "appkit/opener.h"
#include "controls/uEditorBarDisplay.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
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
    TOptionMenu* uEditor::*menu;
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
    return next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
}

// A typed A4 frequency: a decimal integer (no digits read as 0); outside 10..10000 it is 440.
int a4FromText(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return value < A4_MIN || value > A4_MAX ? A4_DEFAULT : static_cast<int>(value);
}

} // namespace

// A control's report. The editor's own controls are recognised by identity, in this order, and the
// first that matches ends the call; a button counts as pressed above one half. Every other control
// is a parameter, except the editor-only tag.
void uEditor::valueChanged(CControl* control) {
    if (!plugin || !frame || !control) return;
    const bool pressed = control->getValue() > 0.5f;
    const int tag = control->getTag();
    // An option menu sends its entry through the tag's menu scale.
    auto chooseEntry = [&] {
        if (tag >= 0 && tag < NUM_PARAMETERS) setMenuVar(tag, chosenIndex(control), menuMax[tag]);
    };
    // A source menu (main or sub-menu) sends the source its chosen text names.
    auto chooseSource = [&](int sourceTag) {
        const int source = findName(MOD_SOURCE_STRING, chosenText(control));
        if (source < 0) return;
        setMenuVar(sourceTag, source, MOD_SOURCE_SCALE);
        midPageDirty = 1;
    };
    auto isSourceMenu = [&](TOptionMenu* const(&menus)[3]) {
        return control == menus[0] || control == menus[1] || control == menus[2];
    };

    // The preset menu, its sub-menus and the preset buttons.
    if (control == presetMenu) {
        presetMenuChosen(chosenText(control));
        return;
    }
    for (int i = 0; i < 8; ++i)
        if (control == presetSubMenus[i]) {
            selectPreset(i, chosenIndex(control));
            return;
        }
    if (control == prevPresetButton || control == nextPresetButton) {
        if (pressed) changePresetDelta(control == prevPresetButton ? -1 : 1);
        return;
    }
    // The folder menu shows the current folder only; its buttons step through the folders.
    if (control == folderMenu) return;
    if (control == prevFolderButton || control == nextFolderButton) {
        if (pressed) changeFolderDelta(control == prevFolderButton ? -1 : 1);
        return;
    }
    // The controller-assignment menu.
    if (control == ecsMenu) {
        const std::string text = chosenText(control);
        if (text == "Load ECS")
            plugin->loadECS();
        else if (text == "Save ECS")
            plugin->saveECS();
        else if (text == "Clear MIDI")
            plugin->clearMidi();
        return;
    }
    // The help document.
    if (control == helpButton && pressed) {
        openHelp();
        return;
    }
    // Back to the edited or the original program.
    if ((control == goToEditedButton || control == goToOriginalButton) && pressed) {
        if (control == goToEditedButton)
            plugin->editProgram();
        else
            plugin->origProgram();
        resume();
        if (frame) frame->invalid();
        return;
    }
    // The keyboard section's menus; the echo redraws the keyboard for the octave.
    if (control == pitchBendUpMenu || control == pitchBendDownMenu || control == keyboardOctaveMenu) {
        chooseEntry();
        return;
    }
    // Vocoder mode, band variable, band count (which first resets the band table).
    if (control == vocoderModeMenu) {
        chooseEntry();
        vocScreenDirty = 1;
        return;
    }
    if (control == bandVarMenu) {
        chooseEntry();
        bandDisplayDirty = 1;
        return;
    }
    if (control == bandCountMenu) {
        for (int t = BAND_VAR_TAG.front(); t <= BAND_VAR_TAG.back(); ++t)
            plugin->setToDefaultValue(t);
        chooseEntry();
        bandDisplayDirty = 1;
        return;
    }
    // The octave buttons step their tag by an octave.
    for (int i = 0; i < static_cast<int>(OCTAVE_TAGS.size()); ++i) {
        const bool up = control == octaveUpButtons[i];
        if ((up || control == octaveDownButtons[i]) && pressed) {
            const int t = OCTAVE_TAGS[static_cast<size_t>(i)];
            plugin->setParameterAutomated(t, octaveStep(plugin->getParameter(t), up));
            vocScreenDirty = 1;
            midPageDirty = 1;
            return;
        }
    }
    // The middle page buttons.
    for (int i = 0; i < 6; ++i)
        if (control == pageButtons[i] && pressed) {
            midPage = i;
            midPageDirty = 1;
            return;
        }
    // The XY record modes, written without telling the host.
    for (int i = 0; i < 3; ++i)
        if (control == xyRecordButtons[i] && pressed) {
            plugin->setParameter(TAG_XY_RECORD_MODE, XY_RECORD_MODE_VALUES[i]);
            midPageDirty = 1;
            return;
        }
    // The XY page's menus.
    if (control == xyPlayModeMenu || control == xyLoopMenu || control == xySyncMenu ||
        control == xySpaceQuantMenu || control == xyTimeQuantMenu || control == xyPointQuantMenu) {
        chooseEntry();
        midPageDirty = 1;
        return;
    }
    // The XY speed source menu, by the chosen name.
    if (isSourceMenu(xySpeedSourceMenu)) {
        chooseSource(TAG_XY_SPEED_MOD_SOURCE);
        return;
    }
    // The XY destination menus, main or sub-menu, by the chosen name.
    for (int k = 0; k < 8; ++k) {
        bool mine = control == xyDestinationMenus[k];
        for (int g = 0; g < 9 && !mine; ++g)
            mine = control == xyDestinationSubMenus[g][k];
        if (!mine) continue;
        const int destination = findName(MOD_DESTINATION_STRING, chosenText(control));
        if (destination >= 0) {
            setMenuVar(XY_MOD_DESTINATION_TAG[static_cast<size_t>(k)], destination, MOD_DESTINATION_SCALE);
            midPageDirty = 1;
        }
        return;
    }
    // The oscillator and follower pages' menus.
    if (control == playModeMenu || control == oscChordMenu || control == portamentoMenu ||
        control == followerSourceMenu) {
        chooseEntry();
        midPageDirty = 1;
        return;
    }
    // The LFO control source menus.
    if (isSourceMenu(ampLfoSourceMenu)) {
        chooseSource(TAG_AMP_LFO_CONTROL_SOURCE);
        return;
    }
    if (isSourceMenu(pitchLfoSourceMenu)) {
        chooseSource(TAG_PITCH_LFO_CONTROL_SOURCE);
        return;
    }
    // The vocoder screen's chord menus.
    if (control == tunedNoiseChordMenu || control == tunedCombChordMenu) {
        chooseEntry();
        return;
    }
    // The logos.
    if (control == showManagerButton) return;
    if (control == showBackButton && pressed) {
        showBackControls();
        return;
    }
    if (control == backLogoButton && pressed) {
        hideBackside();
        return;
    }
    // The settings side's switches.
    if (control == keyboardSwitch || control == midiPresetSwitch || control == midiBankSwitch ||
        control == captureSwitch) {
        const bool on = control->getValue() > 0.5f;
        if (control == keyboardSwitch) {
            setBackRegValue("Key", on);
            computerKeyboardOn = on ? 1 : 0;
        } else if (control == midiPresetSwitch) {
            setBackRegValue("MidiPreset", on);
        } else if (control == midiBankSwitch) {
            setBackRegValue("MidiBank", on);
        } else {
            setBackRegValue("Capture", on);
            plugin->resetMidiCapture();
        }
        return;
    }
    // The screen size, applied at the next opening.
    if (control == screenSizeMenu) {
        TFrameHold hold(*this); // the size change tells the user in a modal message
        setScreenSize(chosenIndex(control));
        if (hold.stillOpen()) showBackControls();
        return;
    }
    // The MIDI input channel.
    if (control == midiChannelMenu) {
        const int index = chosenIndex(control);
        if (index < 0 || index >= static_cast<int>(MIDI_CHANNEL_STRING.size())) return;
        saveIntToPrefs("Midi Channel", index);
        midiChannelMenu->setString(MIDI_CHANNEL_STRING[static_cast<size_t>(index)]);
        midiChannelMenu->setDirty(true);
        plugin->updateMidiChannel(true);
        return;
    }
    // The band bars' response time.
    if (control == barRespondMenu) {
        const int index = chosenIndex(control);
        if (index < 0 || index >= static_cast<int>(BAR_RESPOND_TIME_STRING.size())) return;
        saveIntToPrefs("Bar Respond", index);
        barRespondMenu->setString(BAR_RESPOND_TIME_STRING[static_cast<size_t>(index)]);
        barRespondMenu->setDirty(true);
        plugin->updateBarRespond();
        return;
    }
    // Tuning reset, the A4 frequency and the tuning file.
    auto showTuningName = [&] {
        if (!tuningButton) return;
        char name[APlugin::TUNING_NAME_SIZE] = {};
        plugin->getTuningName(name);
        tuningButton->setString(name);
        tuningButton->setDirty(true);
    };
    if (control == resetTuningButton) {
        if (pressed) plugin->resetTuning();
        showTuningName();
        return;
    }
    // The input box and the file selector are modal: the editor may close while they are up.
    if (control == a4Button && pressed) {
        TFrameHold hold(*this);
        char entry[TEXT_SIZE] = "440";
        inputBox("A4 Tuning", "HZ", entry);
        entry[TEXT_SIZE - 1] = 0;
        const int a4 = a4FromText(entry);
        saveIntToPrefs("A4", a4);
        if (hold.stillOpen() && a4Button) {
            char text[32];
            std::snprintf(text, sizeof(text), "%dhz", a4);
            a4Button->setString(text);
            a4Button->setDirty(true);
        }
        plugin->updateBaseNote();
        return;
    }
    if (control == tuningButton && pressed) {
        TFrameHold hold(*this);
        plugin->loadTuning();
        if (hold.stillOpen()) showTuningName();
        return;
    }
    // Every other control is a parameter.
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
        float v = plugin->getParameter(tag);
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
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
    if (dropTag <= MAX_TAG - 1) {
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
