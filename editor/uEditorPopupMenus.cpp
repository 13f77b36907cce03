// The editor's pop-up menus: the one road every pop-up takes, the parameter context menu and the
// command menus of the band table, band groups, modulation matrix, oscillator and XY pad.
//
// The host may close the editor while a pop-up, or a modal window of the command chosen in it, is
// up. So every handler holds the frame it showed the menu in, reads the control's tag before the
// pop-up, and afterwards touches the frame and the displays only while that frame is still open.
#include <cstdlib>
#include <iterator>
#include <string>

#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "editor/uEditor.h"
#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"
#include "gui/coptionmenu.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {

// Shared by the top-level pop-ups and their sub-menus, so both open in the same style.
constexpr int32_t POPUP_STYLE = 0x110;
// Limits the name in the parameter menu's title. With the "-G" in front, that line holds at most
// 128 characters.
constexpr int PARAMETER_NAME_MAX = 126;
constexpr int TEXT_SIZE = 256;

// The band, group and oscillator menus' first lines are titles like the others': sent, a title
// would name no command and yet replace the section's undo point.
constexpr const char* BAND_MENU[] = {"-GBand Menu",
                                     "-",
                                     "Clear Volume",
                                     "Clear Pan",
                                     "Clear Modulation Frequency Shift",
                                     "Clear Carrier Frequency Shift",
                                     "Clear All",
                                     "Copy",
                                     "Paste",
                                     "Set All to First",
                                     "Interpolate First to Last",
                                     "-",
                                     "Load Preset",
                                     "Save Preset",
                                     "-",
                                     "Undo"};

// The chosen line is handed on as text, so these strings are the command names that doGroupCommand
// receives as well as the labels. Changing a label here changes the command sent. The band, matrix
// and oscillator tables work the same way.
constexpr const char* GROUP_MENU[] = {"-GGroup Menu",
                                      "-",
                                      "Select All In Group",
                                      "Unselect All In Group",
                                      "Unselect All Groups",
                                      "Copy To",
                                      "Copy To All",
                                      "Swap With",
                                      "-",
                                      "Undo"};

constexpr const char* MOD_MENU[] = {"-GMod Matrix Menu",
                                    "-",
                                    "Clear",
                                    "Copy",
                                    "Paste",
                                    "Reset Mod Amount",
                                    "Bypass All",
                                    "UnBypass All",
                                    "-",
                                    "Copy Slot",
                                    "Paste Slot",
                                    "Clear Slot",
                                    "Swap Slot With Next",
                                    "Swap Slot With Previous",
                                    "Reset Slot Amount",
                                    "Enter Amount",
                                    "Bypass Slot",
                                    "UnBypass Slot",
                                    "-",
                                    "Load Preset",
                                    "Save Preset",
                                    "-",
                                    "Undo"};

constexpr const char* OSC_MENU[] = {"-GOsc Menu", "-",           "Reset",       "Copy", "Paste",
                                    "-",          "Load Preset", "Save Preset", "-",    "Undo"};

// The XY menu: each entry's text and the command number it sends (0: a title or separator;
// negative: the edit grouping -1 - n; the two latch lines get their text at the opening).
struct TXYEntry {
    // Not always the text on screen: showXYMenu may append a grouping mark or a controller number,
    // so a choice is matched against the extended copy.
    const char* text;
    int number;
};
// These two numbers do double duty: they are sent to doXYCommand, and they tell showXYMenu which
// lines get the controller suffix.
constexpr int XY_LATCH_X = 24;
constexpr int XY_LATCH_Y = 25;
// The table order is the order on screen. The numbers are explicit, so a line can be moved without
// changing what it sends.
constexpr TXYEntry XY_MENU[] = {
    {"-GXY Menu", 0},
    {"-", 0},
    {"Set Edit On", 1},
    {"Set Edit Off", 2},
    {"Edit Grouping Single", -1},
    {"Edit Grouping Narrow", -2},
    {"Edit Grouping Wide", -3},
    {"-", 0},
    {"Reset Position", 3},
    {"Reset All", 4},
    {"Reset Modulation", 5},
    {"Clear Modulation", 6},
    {"Copy", 7},
    {"Paste", 8},
    {"-", 0},
    {"Set to Circle", 9},
    {"Set to Square", 10},
    {"Set to Horizontal Line", 11},
    {"Set to Vertical Line", 12},
    {"Set to Diagonal Line", 13},
    {"Set to Spiral In", 14},
    {"Set to Spiral Out", 15},
    {"Reverse", 16},
    {"Flip Horizontally", 17},
    {"Flip Vertically", 18},
    {"Rotate", 19},
    {"Snap to grid", 20},
    {"Smooth", 21},
    {"Scale X & Y", 22},
    {"-", 0},
    {"Undo", 23},
    {"-", 0},
    {"Latch XY X", XY_LATCH_X},
    {"Latch XY Y", XY_LATCH_Y},
    {"Set XY X CC", 26},
    {"Set XY Y CC", 27},
    {"Unlatch XY", 28},
    {"-", 0},
    {"Load XY Preset", 29},
    {"Save XY Preset", 30},
};
constexpr const char* GROUPING_MARK = " <<<";

// The parameter menu's value and MIDI commands, after the bindings.
constexpr const char* PARAMETER_COMMANDS[] = {"-",
                                              "Set to Default",
                                              "Set to Minimum",
                                              "Set to Maximum",
                                              "Set to Mid",
                                              "Set to Value",
                                              "Set to Random",
                                              "Increase",
                                              "Decrease",
                                              "-",
                                              "Latch to MIDI",
                                              "Unlatch MIDI",
                                              "Set MIDI CC",
                                              "Clear All MIDI"};
// midiLearnMenu compares the chosen text with these exact spellings, so a change here needs the
// same change in its branches.
constexpr const char* SLOT_COMMANDS[] = {"Default Modulations Slot Amount", "Bypass Modulations Slot",
                                         "UnBypass Modulations Slot", "Clear Modulation Slot"};
// Both ends are inclusive indices into MOD_SOURCE_STRING, giving 31 lines. Index 0 is offered in
// neither sub-menu.
constexpr int MIDI_SOURCES_FIRST = 1, MIDI_SOURCES_LAST = 31;
// Continues directly after the MIDI range and gives 20 lines, 32 to 51 inclusive.
constexpr int MOD_SOURCES_FIRST = 32, MOD_SOURCES_LAST = 51;

// The XY routes in the order the slot commands visit them: X1, Y1, X2, Y2, X3, Y3, X4, Y4; route k
// is 0..3 for X1..X4 and 4..7 for Y1..Y4.
constexpr int XY_ROUTE_ORDER[8] = {0, 4, 1, 5, 2, 6, 3, 7};

// Appends to whatever the menu already holds, so callers can add titles first and fixed commands
// afterwards.
void addEntries(COptionMenu* menu, const char* const* entries, size_t count) {
    for (size_t i = 0; i < count; ++i)
        menu->addEntry(entries[i]);
}

// A sub-menu of a pop-up: built like it, on its rectangle.
COptionMenu* newSubMenu(const COptionMenu* menu) {
    return new COptionMenu(menu->getViewSize(), nullptr, EDITOR_ONLY_TAG, nullptr, nullptr, POPUP_STYLE);
}

// The highest controller bound to a tag, or -1.
int highestControllerOf(int tag) {
    // The loop has no early exit, so a later match overwrites an earlier one. With controllers 7
    // and 74 both bound to the tag, the result is 74.
    int found = -1;
    for (int c = 0; c < MIDI_CC_COUNT; ++c)
        if (getMidiCC(c) == tag) found = c;
    return found;
}

} // namespace

// --- The frame hold ----------------------------------------------------------------------------------

uEditor::TFrameHold::TFrameHold(uEditor& editor) : editor(editor), held(editor.frame) {
    // The reference keeps the frame object alive after the editor has dropped it. That also means
    // its address can't be reused by a new frame, which makes the pointer comparison in stillOpen
    // reliable.
    if (held) held->remember();
}

// Balances the constructor's remember. If the editor has closed meanwhile, this may be the last
// reference, so the frame must not be used once the hold is gone.
uEditor::TFrameHold::~TFrameHold() {
    if (held) held->forget();
}

// False if there was no frame at the start, if the editor now has none or a different one, or if
// the same frame has been closed. A reopened editor with a new frame therefore doesn't count as
// still open.
bool uEditor::TFrameHold::stillOpen() const {
    return held && editor.frame == held && held->isOpen();
}

// --- The pop-up road ---------------------------------------------------------------------------------

COptionMenu* uEditor::newPopupMenu(CPoint& where) {
    // Callers take null as "no menu". The new menu carries one creation reference, which
    // runPopupMenu consumes, so a return between the two calls would have to forget the menu.
    if (!frame) return nullptr;
    // Overwrites the caller's point with the current mouse position; the value passed in isn't
    // used.
    frame->getCurrentMouseLocation(where);
    // A 16 by 16 box centred on the mouse. At (100, 50) it runs from (92, 42) to (108, 58).
    CRect r(where.x - 8, where.y - 8, where.x + 8, where.y + 8);
    return new COptionMenu(r, nullptr, EDITOR_ONLY_TAG, nullptr, nullptr, POPUP_STYLE);
}

// Takes over the menu's creation reference on every path and returns the chosen entry's title. An
// empty string means that no entry was chosen or that the menu couldn't be shown.
std::string uEditor::runPopupMenu(COptionMenu* menu, bool* stillOpen) {
    // Set before the early returns, so the caller gets a defined answer on those paths too.
    if (stillOpen) *stillOpen = false;
    if (!menu) return {};
    if (!frame) {
        // The menu never reached a parent here, so its creation reference has to be released by
        // hand.
        menu->forget();
        return {};
    }
    TFrameHold hold(*this);
    // Work goes through this pointer, not the frame member, because the member may change while
    // popup() is running.
    CFrame* shownIn = hold.get();
    menu->remember();       // our own hold while it is shown
    shownIn->addView(menu); // takes the creation reference
    menu->popup();
    std::string text;
    int32_t index = -1;
    // The choice may lie in a sub-menu. The index counts within the menu returned here, not within
    // the top-level one. The title is copied into a string because the menu is released below.
    if (COptionMenu* holder = menu->getLastItemMenu(index))
        if (CMenuItem* item = holder->getEntry(index)) text = item->getTitle();
    const bool same = hold.stillOpen();
    // Only done on an open frame; a closed one is merely kept alive by the hold.
    if (same) shownIn->loseFocus();
    // The count is 2 while the menu is shown: the frame's reference and ours. Removing the view
    // with true drops the frame's. If the menu has already left the frame but still counts more
    // than 1, that reference is dropped directly instead. Either way one remains for the last
    // forget.
    if (menu->getParentView() == shownIn)
        shownIn->removeView(menu, true);
    else if (menu->getNbReference() > 1)
        menu->forget(); // a closing editor took it out of the frame without releasing it
    menu->forget();
    if (stillOpen) *stillOpen = same;
    return text;
}

// --- The parameter context menu ----------------------------------------------------------------------

void uEditor::midiLearnMenu(CControl* control, CPoint& where) {
    if (!frame || !plugin || !control) return;
    const int t = control->getTag();
    // The tag later indexes defaultValues directly, so an invalid one has to stop here.
    if (!APlugin::isValidTag(t)) return;
    // Lives until the end of the method, beyond the hold inside runPopupMenu, so the last check
    // also covers an editor closed while the chosen command was running.
    TFrameHold hold(*this);
    COptionMenu* menu = newPopupMenu(where);
    if (!menu) return;

    // Zeroed, and used first for the name and then for the value text; each is copied into the
    // menu before the buffer is written again.
    char text[TEXT_SIZE] = {};
    plugin->getParameterName(t, text);
    menu->addEntry("-G" + std::string(text).substr(0, PARAMETER_NAME_MAX));
    plugin->getParameterDisplay(t, text);
    menu->addEntry("-G" + std::string(text));
    menu->addEntry("-");
    bool bound = false;
    // Lists every controller bound to this parameter, one title line each, since several can share
    // a tag.
    for (int c = 0; c < MIDI_CC_COUNT; ++c)
        if (getMidiCC(c) == t) {
            menu->addEntry("-GMidi CC :" + std::to_string(c));
            bound = true;
        }
    if (!bound) menu->addEntry("-GNot Latched");
    addEntries(menu, PARAMETER_COMMANDS, std::size(PARAMETER_COMMANDS));

    // Destination 0 names no parameter: it counts as none, like -1.
    const int d = plugin->getDestinationForTag(t);
    // Decides both whether the modulation lines are shown and whether they are acted on. It also
    // guarantees that d is not 0, the value which marks a free matrix slot below.
    const bool modulated = d != -1 && d != 0;
    if (modulated) {
        menu->addEntry("-");
        menu->addEntry("-GModulated By :");
        menu->addEntry("-");
        // Stays false when no slot or XY route targets this parameter. The closing separator is
        // then left out, which avoids two in a row.
        bool any = false;
        for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
            if (plugin->getModDestination(s) == d) {
                const int source = plugin->getModSource(s);
                // A source outside the table gives an empty name instead of an out-of-range read.
                // Slots are shown from 1, so index 0 reads "Slot 1".
                const char* name =
                    source >= 0 && source < NUM_MOD_SOURCES ? MOD_SOURCE_STRING[size_t(source)] : "";
                menu->addEntry("-GSlot " + std::to_string(s + 1) + " " + name);
                any = true;
            }
        for (int i = 0; i < 4; ++i)
            if (plugin->getModDestinationFromTag(XY_X_MOD_DESTINATION_TAG[size_t(i)]) == d) {
                menu->addEntry("-GXY X " + std::to_string(i + 1));
                any = true;
            }
        for (int i = 0; i < 4; ++i)
            if (plugin->getModDestinationFromTag(XY_Y_MOD_DESTINATION_TAG[size_t(i)]) == d) {
                menu->addEntry("-GXY Y " + std::to_string(i + 1));
                any = true;
            }
        if (any) menu->addEntry("-");

        // Only the source's text comes back from the pop-up, so both source sub-menus are resolved
        // later by one search through MOD_SOURCE_STRING.
        COptionMenu* midiSources = newSubMenu(menu);
        for (int j = MIDI_SOURCES_FIRST; j <= MIDI_SOURCES_LAST; ++j)
            midiSources->addEntry(MOD_SOURCE_STRING[size_t(j)]);
        menu->addEntry(midiSources, "Set Modulation Matrix To MIDI Source");
        COptionMenu* modSources = newSubMenu(menu);
        for (int j = MOD_SOURCES_FIRST; j <= MOD_SOURCES_LAST; ++j)
            modSources->addEntry(MOD_SOURCE_STRING[size_t(j)]);
        menu->addEntry(modSources, "Set Modulation Matrix To Mod Source");
        menu->addEntry("-");
        COptionMenu* xAxes = newSubMenu(menu);
        addEntries(xAxes, XY_X_STRING.data(), XY_X_STRING.size());
        menu->addEntry(xAxes, "Modulate by XY X");
        COptionMenu* yAxes = newSubMenu(menu);
        addEntries(yAxes, XY_Y_STRING.data(), XY_Y_STRING.size());
        menu->addEntry(yAxes, "Modulate by XY Y");
        menu->addEntry("-");
        addEntries(menu, SLOT_COMMANDS, std::size(SLOT_COMMANDS));
    }

    // Consumes the menu. From here on only the text, the tag and d are used, and the chosen
    // command is carried out even if the editor was closed meanwhile.
    const std::string chosen = runPopupMenu(menu);

    // The value and MIDI commands.
    if (chosen == "Set to Default")
        plugin->setParameterAutomated(t, plugin->defaultValues[t]);
    else if (chosen == "Set to Minimum")
        plugin->setParameterAutomated(t, 0.0f);
    else if (chosen == "Set to Maximum")
        plugin->setParameterAutomated(t, 1.0f);
    else if (chosen == "Set to Mid")
        plugin->setParameterAutomated(t, 0.5f);
    else if (chosen == "Set to Random")
        plugin->setParameterAutomated(t, static_cast<float>((std::rand() & 0x7FFF) / 32767.0));
    else if (chosen == "Set to Value")
        plugin->setNumValue(t);
    else if (chosen == "Increase")
        plugin->changeDelta(t, 1, false);
    else if (chosen == "Decrease")
        plugin->changeDelta(t, -1, false);
    else if (chosen == "Latch to MIDI")
        plugin->setMidiLatch(t, true);
    else if (chosen == "Unlatch MIDI")
        plugin->setMidiLatch(t, false);
    else if (chosen == "Set MIDI CC")
        plugin->setMidiCCNum(t);
    else if (chosen == "Clear All MIDI")
        plugin->clearMidi();

    // The modulation commands, for a parameter that has a destination.
    if (modulated && !chosen.empty()) {
        // Turns the text back into an axis index, or -1. The order of tests below matters: axis
        // names first, then source names, then the slot commands.
        const int xAxis = [&] {
            for (size_t i = 0; i < XY_X_STRING.size(); ++i)
                if (chosen == XY_X_STRING[i]) return static_cast<int>(i);
            return -1;
        }();
        const int yAxis = [&] {
            for (size_t i = 0; i < XY_Y_STRING.size(); ++i)
                if (chosen == XY_Y_STRING[i]) return static_cast<int>(i);
            return -1;
        }();
        // The first matching name wins, because the loop ends as soon as source is no longer
        // negative.
        int source = -1;
        for (size_t j = 0; j < MOD_SOURCE_STRING.size() && source < 0; ++j)
            if (chosen == MOD_SOURCE_STRING[j]) source = static_cast<int>(j);
        // Visits the slots and the XY routes whose destination is d.
        auto forRoutes = [&](auto&& slot, auto&& route) {
            // A slot callback may clear its own slot: the walk goes by index, and each destination
            // is read just before its callback.
            for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
                if (plugin->getModDestination(s) == d) slot(s);
            for (int k : XY_ROUTE_ORDER)
                if (plugin->getModDestinationFromTag(XY_MOD_DESTINATION_TAG[size_t(k)]) == d) route(k);
        };

        if (xAxis >= 0 || yAxis >= 0) {
            // The chosen axis is pointed at d whatever it was routed to before. The third X line
            // gives xAxis 2 and so XY_X_MOD_DESTINATION_TAG[2].
            const int tag = xAxis >= 0 ? XY_X_MOD_DESTINATION_TAG[size_t(xAxis)]
                                       : XY_Y_MOD_DESTINATION_TAG[size_t(yAxis)];
            plugin->setModDestinationByTag(tag, d);
            midPageDirty = 1;
        } else if (source >= 0) {
            // Takes the first slot whose destination is 0 and stops, so one choice fills one slot.
            // If all slots are in use, nothing is changed and the page isn't marked.
            for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
                if (plugin->getModDestination(s) == 0) {
                    plugin->setModVariables(s, false, 0.5f, source, d);
                    midPageDirty = 1;
                    break;
                }
        } else if (chosen == "Clear Modulation Slot") {
            forRoutes([&](int s) { plugin->setModVariables(s, false, 0.5f, 0, 0); },
                      [&](int k) {
                          // In the destination, amount and bypass tag tables the XY routes follow
                          // the matrix slots, hence the offset. Route 4, which is Y1, sits at
                          // NUM_MATRIX_SLOTS + 4.
                          plugin->setToDefaultValue(MOD_DESTINATION_TAG[size_t(NUM_MATRIX_SLOTS + k)]);
                          plugin->setToDefaultValue(MOD_AMOUNT_TAG[size_t(NUM_MATRIX_SLOTS + k)]);
                          plugin->setToDefaultValue(MOD_BYPASS_TAG[size_t(NUM_MATRIX_SLOTS + k)]);
                      });
            midPageDirty = 1;
        } else if (chosen == "Default Modulations Slot Amount") {
            forRoutes(
                [&](int s) {
                    // Restores the amount and lifts the bypass but leaves source and destination
                    // alone, so the routing survives, unlike with the clear command.
                    plugin->setParameter(MOD_AMOUNT_TAG[size_t(s)], 0.5f);
                    plugin->setParameter(MOD_BYPASS_TAG[size_t(s)], 0.0f);
                },
                [&](int k) {
                    plugin->setToDefaultValue(MOD_AMOUNT_TAG[size_t(NUM_MATRIX_SLOTS + k)]);
                    plugin->setToDefaultValue(MOD_BYPASS_TAG[size_t(NUM_MATRIX_SLOTS + k)]);
                });
            midPageDirty = 1;
        } else if (chosen == "Bypass Modulations Slot" || chosen == "UnBypass Modulations Slot") {
            const bool on = chosen == "Bypass Modulations Slot";
            // One setter serves both commands and both kinds of route; the chosen text only
            // decides between on and off.
            auto set = [&](int tag) { on ? plugin->setOn(tag) : plugin->setOff(tag); };
            forRoutes([&](int s) { set(MOD_BYPASS_TAG[size_t(s)]); },
                      [&](int k) { set(MOD_BYPASS_TAG[size_t(NUM_MATRIX_SLOTS + k)]); });
            midPageDirty = 1;
        }
    }

    // Reached after a cancelled menu as well, so the display is refreshed either way.
    if (hold.stillOpen()) {
        resume();
        frame->invalid();
    }
}

// --- The section command menus -----------------------------------------------------------------------

// Shows a menu of fixed entries and hands the chosen text to the command; then the refresh.
void uEditor::runCommandMenu(CPoint& where, const char* const* entries, size_t count,
                             const std::function<void(const std::string&)>& command, bool withResume) {
    if (!frame || !plugin) return;
    TFrameHold hold(*this);
    COptionMenu* menu = newPopupMenu(where);
    if (!menu) return;
    addEntries(menu, entries, count);
    const std::string chosen = runPopupMenu(menu);
    // An empty text means nothing was chosen. The command runs before the open check, because it
    // acts on the plugin and doesn't need the frame.
    if (!chosen.empty()) command(chosen);
    if (!hold.stillOpen()) return;
    if (withResume) {
        resume();
        frame->invalid();
    } else {
        // The lighter refresh, used by the modulation matrix menu: it marks the frame and the
        // matrix display dirty without calling resume.
        frame->setDirty(true);
        if (modDisplay) modDisplay->setDirty(true);
    }
}

// The band variable is read when the command runs, not when the menu opens.
void uEditor::showBandMenu(CPoint& where) {
    runCommandMenu(
        where, BAND_MENU, std::size(BAND_MENU),
        [this](const std::string& text) { plugin->doBandCommand(text, plugin->getBandVar()); }, true);
}

// The group is captured by value, so the command applies to the group given at the call, whatever
// happens while the menu is up.
void uEditor::showGroupMenu(CPoint& where, int group) {
    runCommandMenu(
        where, GROUP_MENU, std::size(GROUP_MENU),
        [this, group](const std::string& text) { plugin->doGroupCommand(text, group); }, true);
}

// Passes false for the resume flag, unlike the other section menus, and so gets the lighter
// refresh.
void uEditor::showModMenu(CPoint& where, int slot) {
    runCommandMenu(
        where, MOD_MENU, std::size(MOD_MENU),
        [this, slot](const std::string& text) { plugin->doModCommand(text, slot); }, false);
}

void uEditor::showOscMenu(CPoint& where) {
    runCommandMenu(
        where, OSC_MENU, std::size(OSC_MENU), [this](const std::string& text) { plugin->doOscCommand(text); },
        true);
}

// Doesn't use runCommandMenu because its lines are partly built at opening and its choices are
// sent as numbers, not text.
void uEditor::showXYMenu(CPoint& where) {
    if (!frame || !plugin) return;
    TFrameHold hold(*this);
    COptionMenu* menu = newPopupMenu(where);
    if (!menu) return;

    // The texts as shown: the current grouping marked, the latch lines naming their controller.
    std::string shown[std::size(XY_MENU)];
    // shown[i] always belongs to XY_MENU[i]; the search after the pop-up relies on the two having
    // the same order.
    for (size_t i = 0; i < std::size(XY_MENU); ++i) {
        const TXYEntry& entry = XY_MENU[i];
        shown[i] = entry.text;
        // Decodes the negative numbers: -1 is grouping 0, -2 is 1 and -3 is 2. With xyEditGrouping
        // at 2, "Edit Grouping Wide" gets the mark.
        if (entry.number < 0 && -1 - entry.number == xyEditGrouping) shown[i] += GROUPING_MARK;
        if (entry.number == XY_LATCH_X || entry.number == XY_LATCH_Y) {
            // If several controllers are bound to the axis, only the highest is named. With none,
            // the line keeps its plain text.
            const int c = highestControllerOf(entry.number == XY_LATCH_X ? TAG_XY_MIDI_X : TAG_XY_MIDI_Y);
            if (c >= 0) shown[i] += " - Currently Latched to CC " + std::to_string(c);
        }
        menu->addEntry(shown[i]);
    }

    const std::string chosen = runPopupMenu(menu);
    int number = 0;
    bool grouping = false;
    if (!chosen.empty())
        for (size_t i = 0; i < std::size(XY_MENU); ++i)
            if (XY_MENU[i].number != 0 && chosen == shown[i]) {
                number = XY_MENU[i].number;
                // A grouping line is taken only unmarked, that is when it is not the current one.
                grouping = number < 0 && -1 - number != xyEditGrouping;
                break;
            }
    // Choosing the current grouping leaves grouping false and number negative, so neither branch
    // runs and only the refresh follows.
    if (grouping) {
        // The editor keeps the new grouping even if the frame has closed; only the display update
        // needs an open one.
        xyEditGrouping = -1 - number;
        if (hold.stillOpen() && xyDisplay) xyDisplay->setGrouping(xyEditGrouping);
    } else if (number > 0) {
        plugin->doXYCommand(number);
    }
    if (hold.stillOpen()) {
        resume();
        frame->invalid();
    }
}
