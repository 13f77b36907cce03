// The preset menu (program name, preset sub-menus, compare commands, screen sizes) and the Control
// menu (the user settings of the editor and the engine).
#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "editor/uEditorLayout.h"
#include "engine/uNumberText.h"
#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"
#include "gui/coptionmenu.h"
#include "platform/uDialogs.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {

// Builds the editor's lasting preset menu and, at each opening, a fresh Control menu that shows
// the current settings. createPresetMenu scales the menu's place, attaches the sub-menus and then
// has them filled; updatePresetMenu later changes just the name shown. presetMenuChosen receives
// the chosen text and compares it with the same wording that filled the menu. showControlMenu
// writes each switch's state into its line, so the returned text tells both the setting and its
// old state. Changes go to the stored preferences, to editor members or to the plugin, and the two
// members without a store of their own above are saved at the end.
constexpr int32_t PRESET_MENU_STYLE = 0x100;
constexpr int32_t PRESET_SUB_MENU_STYLE = 0x118;

// The position is the screen size index given to setScreenSize, so the order matters: "Set To 150%
// Screen" is 2.
constexpr const char* SET_SCREEN_COMMANDS[4] = {"Set To 100% Screen", "Set To 125% Screen",
                                                "Set To 150% Screen", "Set To 200% Screen"};
// Same order of sizes as above but other wording. Each handler compares with its own table, so the
// two sets can't stand in for each other.
constexpr const char* SET_SCREEN_SIZE_ENTRIES[4] = {"Set to 100% Screen Size", "Set to 125% Screen Size",
                                                    "Set to 150% Screen Size", "Set to 200% Screen Size"};
// The position is the number stored under "Bar Respond": 0 for fast, 1 for mid, 2 for slow.
constexpr const char* SET_BAR_RESPONSE_ENTRIES[3] = {
    "Set to Fast Bar Response Time", "Set to Mid Bar Response Time", "Set to Slow Bar Response Time"};

constexpr char ABOUT_TEXT[] =
    "Merivox vocoder synthesizer\n"
    "VST2.4 Plugin Version 1.0.0. for PC.\n"
    "4 to 32 bands, a 32-voice carrier synthesizer, an XY pad and an effects chain.\n";

// The colon and blank belong to the text that showControlMenu compares with, as in "Dial
// Animation: On".
const char* onOff(bool on) {
    return on ? ": On" : ": Off";
}

} // namespace

// --- Preset menu ---------------------------------------------------------------------------------

void uEditor::createPresetMenu() {
    if (!plugin) return;
    const layout::TBox& place = layout::PRESET_MENU;
    int x = place.x, y = place.y, w = place.w, h = place.h;
    // The layout is given for size 0, which uses the numbers as they are, without any rounding.
    if (scaleIndex != 0) {
        // The conversion to int drops the fraction: a width of 101 at scale 1.25 gives 126.25 and
        // so 126. The vertical position also gets a correction looked up by size.
        x = int(float(x) * scale);
        y = int(float(y) * scale) + layout::PRESET_MENU_Y_CORRECTION[size_t(scaleIndex)];
        w = int(float(w) * scale);
        h = int(float(h) * scale);
    }
    const CRect r(x, y, x + w, y + h);
    presetMenu = new TOptionMenu(r, this, EDITOR_ONLY_TAG, nullptr, nullptr, PRESET_MENU_STYLE, scaleIndex,
                                 false, false);
    // Each sub-menu goes to its entry, which keeps it; the editor's pointers only name them.
    for (size_t i = 0; i < PRESET_SUB_HEADER_STRING.size(); ++i) {
        // The sub-menus share the main menu's rectangle. As their entries keep them, releasing
        // them through presetSubMenus as well would be one release too many.
        presetSubMenus[i] = new TOptionMenu(r, this, EDITOR_ONLY_TAG, nullptr, nullptr, PRESET_SUB_MENU_STYLE,
                                            scaleIndex, true, false);
        presetMenu->addEntry(presetSubMenus[i], PRESET_SUB_HEADER_STRING[i]);
    }
    presetMenu->addEntry("-");
    // presetMenuChosen compares with these literals, so a line reworded here must be reworded
    // there too.
    presetMenu->addEntry("Default Preset");
    presetMenu->addEntry("-");
    presetMenu->addEntry("Revert to Original Preset");
    presetMenu->addEntry("Revert to Edited Preset");
    presetMenu->addEntry("-");
    for (const char* command : SET_SCREEN_COMMANDS)
        presetMenu->addEntry(command);
    presetMenu->setPresetMenu(scaleIndex);
    listSoundBank();
    fillPresetSubMenus();
}

// Rewrites the menu's text: main thread only (an off-thread resume leaves it to the idle tick). The
// box always names the sound playing ("Default" for a program never named), never a sub-menu title
// or a command of the menu; the folder menu follows the program's folder.
void uEditor::updatePresetMenu() {
    if (!plugin || !presetMenu) return;
    presetMenu->setString(plugin->getShownProgramName().c_str());
    presetMenu->invalid();
    presetMenu->setDirty();
    followSoundPlace();
}

void uEditor::presetMenuChosen(const std::string& text) {
    if (plugin) {
        if (text == "Revert to Original Preset") {
            plugin->origProgram();
        } else if (text == "Revert to Edited Preset") {
            plugin->editProgram();
        } else if (text == "Default Preset") {
            plugin->defaultProgram();
        } else {
            // Reached by any text that isn't one of the three program commands; one that matches
            // no size either changes nothing.
            for (int i = 0; i < 4; ++i)
                if (text == SET_SCREEN_COMMANDS[i]) setScreenSize(i);
        }
    }
    // Runs for every choice, even one that matched nothing or came without a plugin.
    resume();
}

// --- Control menu --------------------------------------------------------------------------------

void uEditor::showControlMenu(CPoint& where) {
    if (!frame || !plugin) return;
    COptionMenu* menu = newPopupMenu(where);
    if (!menu) return;

    // The clamps keep the three numbers inside the text tables they index below, whatever was
    // stored. Channel has 17 values, with 0 for Omni.
    const int size = std::clamp(int(scaleIndex), 0, 3);
    const int bar = std::clamp(loadIntFromPrefs("Bar Respond"), 0, 2);
    const int channel = std::clamp(loadIntFromPrefs("Midi Channel"), 0, 16);
    const bool toolTipsOff = [] {
        std::string stored;
        loadStringFromPrefs("ToolTip", stored, 127);
        // Only the exact text "N" means off; anything else, an empty text included, counts as on.
        return stored == "N";
    }();
    const bool midiPreset = getBackRegValue("MidiPreset", true);
    const bool midiBank = getBackRegValue("MidiBank", true);
    const bool capture = getBackRegValue("Capture", true);
    auto add = [menu](const std::string& text) { menu->addEntry(text); };

    add("-GControl Menu");
    add("-");
    // The current value stands in the title line, and the lines under it set a new one.
    add(std::string("-GScreen Size: ") + SHORT_SCREEN_SIZE_STRING[size_t(size)]);
    for (const char* entry : SET_SCREEN_SIZE_ENTRIES)
        add(entry);
    add("-");
    add(std::string("-GBar Response Time: ") + BAR_RESPOND_TIME_STRING[size_t(bar)]);
    for (const char* entry : SET_BAR_RESPONSE_ENTRIES)
        add(entry);
    add("-");
    add("-GDial Animation");
    // This switch and the keyboard one show the editor's members, while the three MIDI switches
    // show the stored values read above.
    add(std::string("Dial Animation") + onOff(showDialAnimation != 0));
    add("-");
    add("-GTool-Tips");
    add(std::string("Tool-Tips") + onOff(!toolTipsOff));
    add("-");
    add("-GComputer Keyboard");
    add(std::string("Computer Keyboard") + onOff(computerKeyboardOn != 0));
    add("-");
    add("-GMIDI Preset Change");
    add(std::string("MIDI Preset Change") + onOff(midiPreset));
    add("-");
    add("-GMIDI Bank Change");
    add(std::string("MIDI Bank Change") + onOff(midiBank));
    add("-");
    add("-GMIDI External Capture Mode");
    add(std::string("MIDI External Capture Mode") + onOff(capture));
    add("-");
    add(std::string("-GMIDI Input Channel: ") + MIDI_CHANNEL_STRING[size_t(channel)]);
    add("Set MIDI Input channel");
    add("-");
    add("Reset Everything");
    add("About Merivox");

    const std::string chosen = runPopupMenu(menu);

    // An empty text equals none of the entries, so a dismissed menu passes through these
    // comparisons without effect.
    for (int i = 0; i < 4; ++i)
        if (chosen == SET_SCREEN_SIZE_ENTRIES[i]) setScreenSize(i);
    for (int i = 0; i < 3; ++i)
        if (chosen == SET_BAR_RESPONSE_ENTRIES[i]) saveIntToPrefs("Bar Respond", i);

    // The line names the state before the click, so choosing "On" switches off and choosing "Off"
    // switches on.
    if (chosen == "Dial Animation: On") {
        setBackRegValue("DialAnimation", false);
        showDialAnimation = 0;
    } else if (chosen == "Dial Animation: Off") {
        setBackRegValue("DialAnimation", true);
        showDialAnimation = 1;
    } else if (chosen == "Tool-Tips: On") {
        // Just the member changes here, as with the keyboard below; both are stored after the
        // chain of commands.
        showToolTips = 0;
    } else if (chosen == "Tool-Tips: Off") {
        showToolTips = 1;
    } else if (chosen == "Computer Keyboard: Off") {
        computerKeyboardOn = 1;
    } else if (chosen == "Computer Keyboard: On") {
        computerKeyboardOn = 0;
    } else if (chosen == "MIDI Preset Change: Off" || chosen == "MIDI Preset Change: On") {
        // The comparison yields the new value: the "Off" line gives true and so switches on, the
        // "On" line gives false.
        setBackRegValue("MidiPreset", chosen == "MIDI Preset Change: Off");
    } else if (chosen == "MIDI Bank Change: Off" || chosen == "MIDI Bank Change: On") {
        setBackRegValue("MidiBank", chosen == "MIDI Bank Change: Off");
    } else if (chosen == "MIDI External Capture Mode: Off" || chosen == "MIDI External Capture Mode: On") {
        setBackRegValue("Capture", chosen == "MIDI External Capture Mode: Off");
        // Called after the new mode has been stored, and for both directions.
        plugin->resetMidiCapture();
    } else if (chosen == "Set MIDI Input channel") {
        char buffer[256];
        // Offers the stored channel as the starting text, unclamped, so an out-of-range value
        // shows up as it is.
        std::snprintf(buffer, sizeof(buffer), "%d", loadIntFromPrefs("Midi Channel"));
        inputBox("Set MIDI Input Channel (0 for Omni)", "MIDI Input Channel", buffer);
        // Read as a decimal integer, saturating: a number too large for an int is out of range
        // like any other; a text without leading digits (also Cancel's empty text) reads as 0.
        bool found = false;
        const long value = readCLong(buffer, found);
        // 0 to 16 are taken, both ends included; 17 or -1 leaves the stored channel as it was.
        if (value >= 0 && value <= 16) {
            // Stored first, so the new number is already in the preferences when the plugin
            // updates its channel.
            saveIntToPrefs("Midi Channel", int(value));
            plugin->updateMidiChannel(true);
        }
    } else if (chosen == "Reset Everything") {
        plugin->resetEverything();
    } else if (chosen == "About Merivox") {
        messageBox(ABOUT_TEXT, 2);
    }

    // Runs after every closing of the menu, also without a choice, and writes the members' present
    // values.
    setBackRegValue("ToolTip", showToolTips != 0);
    setBackRegValue("Key", computerKeyboardOn != 0);
    // Follows the loop that may have stored a new "Bar Respond" value.
    plugin->updateBarRespond();
    // Tested anew, because the test at the top was made before the pop-up and any dialog.
    if (frame) frame->setDirty();
}
