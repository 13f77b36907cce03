// The editor's lifecycle: construction, open, the idle tick, the full refresh, close, and the
// entries the engine and the render thread call.
#include "editor/uEditor.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <thread>

#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorKeyboard.h"
#include "controls/uEditorSpecDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "engine/uPlugin.h"
#include "engine/uPluginShared.h"
#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {

// Readout names of the views that are not parameters.
constexpr std::array<const char*, 6> VU_READOUT_NAMES = {"VU Left Input",    "VU Right Input",
                                                         "VU Left Output",   "VU Right Output",
                                                         "VU Follower Left", "VU Follower Right"};
// Indexed by page number, the same index as pageButtons and midPage, so the order must follow the
// pages.
constexpr std::array<const char*, 6> PAGE_READOUT_VALUES = {
    "Wave-3D", "XY Controls", "Carrier Oscillator", "Modulators/Follower", "Group Triggers", "FX Controls"};
constexpr std::array<const char*, 3> XY_RECORD_READOUT_VALUES = {"Live", "Record", "Replay"};
constexpr std::array<const char*, 4> GROUP_READOUT_VALUES = {"Group 1", "Group 2", "Group 3", "Group 4"};

// The three size switches, read in this order: the last one on wins.
constexpr std::array<const char*, 3> SIZE_SWITCH_KEYS = {"Big125", "Big150", "Big200"};

// Rows of the locked tables whose knob shows the modulator's spread (the second knobs of 6 and 7).
constexpr bool lockedSpreadRow(int row) {
    return row == 6 || row == 8;
}

// Pairs a view with the texts shown while the mouse is over it. The pointer is just compared,
// never followed, so an entry whose view is not built is null and matches nothing.
struct TFixedReadout {
    const CView* view;
    const char* name;
    const char* value;
};

} // namespace

// The widget handles' release, for every widget type the editor holds.
template <class T> void releaseView(T*& view) {
    forgetAndNull(view);
}
// The template's body is in this file, so other files can link against just the types instantiated
// here. A new widget type held by the editor needs its own line in this list.
template void releaseView(CKickButton*&);
template void releaseView(TBandDisplay*&);
template void releaseView(TBandFreqDisplay*&);
template void releaseView(TEnvDisplay*&);
template void releaseView(TGroupDisplay*&);
template void releaseView(TKeyboardDisplay*&);
template void releaseView(TKnob*&);
template void releaseView(TMenuButton*&);
template void releaseView(TModDisplay*&);
template void releaseView(TOnOff*&);
template void releaseView(TOptionMenu*&);
template void releaseView(TRadioButton*&);
template void releaseView(TReadout*&);
template void releaseView(TSpecDisplay*&);
template void releaseView(TTextButton*&);
template void releaseView(TVerticalSlider*&);
template void releaseView(TVu*&);
template void releaseView(TXYDisplay*&);

// Brings every field to the closed state and works out the window size; no view is made until
// open().
uEditor::uEditor(APlugin* plugin) : AEffGUIEditor(plugin), plugin(plugin) {
    programChanged = 0;
    opened = 0;
    frame = nullptr;
    nControls = 0;
    editControl = nullptr;
    for (int i = 0; i < EDITOR_REGISTRY_SIZE; ++i) {
        controls[i] = nullptr;
        isKnob[i] = isOnOff[i] = skipResync[i] = 0;
        menuMax[i] = -1.0f;
        menuCount[i] = -1;
    }

    // Set to the opposite of the current state, so the first idle tick sees a difference and gives
    // the button its right picture.
    lastEditChanged = !getEditChanged();
    lastIdleTicks = getTicks();

    midPage = 0;
    lastVocoderMode = -1;
    xyEditGrouping = 0;
    keyboardDirty = vocScreenDirty = midPageDirty = bandDisplayDirty = 0;

    computerKeyboardOn = getBackRegValue("Key", true);
    showDialAnimation = getBackRegValue("DialAnimation", true);
    showToolTips = getBackRegValue("ToolTip", true);

    scaleIndex = 0;
    // Each switch that is on overwrites the index, so with Big125 and Big200 both on the result is
    // 3, and with none on it stays 0. SCALE_BIG therefore needs one more entry than there are
    // switches.
    for (int i = 0; i < static_cast<int>(SIZE_SWITCH_KEYS.size()); ++i)
        if (getBackRegValue(SIZE_SWITCH_KEYS[i], false)) scaleIndex = i + 1;
    scale = SCALE_BIG[scaleIndex];

    side = 0;
    rect.top = 0;
    rect.left = 0;
    // The layout is 1132 by 723 before scaling. The host may ask for this rectangle before the
    // window exists, so it is filled in here.
    rect.bottom = static_cast<int16_t>(getScaled(723));
    rect.right = static_cast<int16_t>(getScaled(1132));

    // The kit's edit gestures reach the engine, which tells the host and this editor.
    setEditHandlers([this](int32_t tag) { return this->plugin && this->plugin->beginEdit(tag); },
                    [this](int32_t tag) { return this->plugin && this->plugin->endEdit(tag); });
}

uEditor::~uEditor() {
    // Left open by its owner: the window goes without touching the engine's editor flags.
    if (frame || isOpen() || opened) closeWindow(false);
}

bool uEditor::open(void* parent) {
    if (!plugin) return false;
    // Opening an open editor replaces the old window.
    if (frame || isOpen() || opened) close();
    // Taken before anything else is built: resume() compares against this thread to decide whether
    // it may touch the views directly.
    mainThread = std::this_thread::get_id();
    AEffGUIEditor::open(parent);

    plugin->editorOpening = 1;
    plugin->editorOpened = 0;
    // Stays 0 until the views are complete, so enterFromOtherThread() turns the render thread away
    // while they are being made.
    opened = 0;
    editControl = nullptr;
    resumePending = 0;

    lastEditChanged = !getEditChanged();
    // The band menus and readouts about to be built are new: the first tick sets their bypass for
    // the mode and writes the readouts for the hovered view.
    lastVocoderMode = -1;
    lastHoverText.clear();

    dropTag = -1;
    dropReleased = 0;
    dropSavedValue = 0.f;
    // The tags from TAG_MODULATOR_CENTER to TAG_CARRIER_WIDTH, both included, are marked 0; the
    // others are marked 1.
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        droppable[tag] = tag >= TAG_MODULATOR_CENTER && tag <= TAG_CARRIER_WIDTH ? 0 : 1;

    // The pictures come first: the frame takes its size from the background, and the middle area
    // is sized by a page's background.
    createBitmaps();

    CBitmap* background = getEditorBitmap(10000);
    CRect frameSize(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    // The background's own size wins, so the frame fits the picture exactly. Without a usable
    // picture the scaled layout size from the constructor stands.
    if (background && background->getWidth() > 0 && background->getHeight() > 0)
        frameSize = CRect(0, 0, background->getWidth(), background->getHeight());
    frame = new CFrame(frameSize, this);
    frame->setBackground(background);
    frame->open(parent, PlatformType::kDefaultNative);
    frame->registerKeyboardHook(this);
    setKnobMode(kLinearMode);

    // Each part is scaled on its own and then added. The right edge is the scaled left edge plus
    // the scaled width, so rounding cannot change the width with the position.
    const int vx = getScaled(285), vy = getScaled(90);
    vocScreenContainer = new CViewContainer(CRect(vx, vy, vx + getScaled(838), vy + getScaled(87)));
    vocScreenContainer->useOffscreen(false);
    // Sized by the FX page's background; without that image, by the layout.
    midPageContainer = new CViewContainer(getMidPageAreaSize());
    midPageContainer->useOffscreen(false);

    // The registry is filled again from the start, so controls of an earlier window cannot be
    // counted in.
    nControls = 0;
    createFrontControls();
    createBackControls();
    showBackControls();

    plugin->editorOpening = 0;
    plugin->editorOpened = 1;
    // Must come before resume() below, since doResume() returns at once while opened is 0. With
    // firstResume set, that call builds both areas immediately instead of leaving them to the next
    // tick.
    opened = 1;
    firstResume = 1;

    resume();
    frame->enableTooltips(true, EDITOR_TOOLTIP_DELAY_MS);
    return true;
}

void uEditor::close() {
    closeWindow(true);
}

// Takes the window down in a fixed order: shut out other threads, wait for those inside, empty and
// release the areas, close the frame, then let the front and back sides clean up. With engineAlive
// false the engine's editor flags are left alone, since the engine may already be going away.
void uEditor::closeWindow(bool engineAlive) {
    // Cleared before the wait, so that no new caller gets in while the count runs down. A thread
    // between enterFromOtherThread() and leaveFromOtherThread() must not close the editor itself:
    // it would wait here for its own count forever.
    opened = 0;
    // Calls of other threads that are already inside finish before anything goes away.
    while (callsInside.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    AEffGUIEditor::close();
    if (!plugin) return;
    if (engineAlive) {
        plugin->editorOpening = 0;
        plugin->editorOpened = 0;
    }
    editControl = nullptr;
    resumePending = 0;

    removeBitmaps();
    if (frame) frame->unregisterKeyboardHook(this);
    // The loop goes over the addresses of the two members so that it can null them as well as
    // release them.
    for (CViewContainer** area : {&vocScreenContainer, &midPageContainer}) {
        CViewContainer* c = *area;
        if (!c) continue;
        // An area shown in the frame leaves it first, so the frame never holds a released view.
        if (CViewContainer* parent = c->getParentView()) parent->removeView(c, false);
        // The false keeps the container from releasing its children, so handles to them elsewhere
        // still count. The forget() after it gives up the editor's own hold on the container.
        c->removeAll(false);
        c->forget();
        *area = nullptr;
    }
    if (frame) {
        frame->removeAll(false);
        frame->close();
        frame = nullptr;
    }
    // Loops over the registry now find nothing, so the controls about to be cleaned up are not
    // reached through it.
    nControls = 0;
    zeroFront();
    cleanupFront();
    zeroBackside();
    cleanupBackside();
}

// --- Idle tick -----------------------------------------------------------------------------------

CView* uEditor::hoveredView() const {
    // A control being edited wins over the mouse position, so the readouts stay with a knob while
    // a drag carries the pointer away from it.
    if (editControl) return editControl;
    CPoint where;
    if (!frame->getCurrentMouseLocation(where)) return nullptr;
    CView* view = frame->getViewAt(where, GetViewOptions().deep());
    // The bare background counts as no view at all.
    if (view == frame) return nullptr;
    // Inside an area, the view under the mouse there.
    for (CViewContainer* area : {vocScreenContainer, midPageContainer}) {
        if (!area || view != area) continue;
        CPoint p(where);
        // The mouse position is in the frame's coordinates, but an area looks its children up in
        // those of its parent, so the point is converted first. Where no child is hit, the area
        // itself is returned.
        if (CViewContainer* parent = area->getParentView()) parent->frameToLocal(p);
        if (CView* inner = area->getViewAt(p, GetViewOptions().deep())) view = inner;
    }
    return view;
}

void uEditor::updateRings() {
    // A knob that is not built is skipped. The flag passed on to getDialMod() is set for the
    // spread rows of a locked table.
    auto ring = [this](TKnob* knob, bool flag) {
        if (knob) knob->setOuterValue(plugin->getDialMod(knob->getTag(), flag));
    };
    // Takes the knob tables by reference to array, which lets std::size() find the number of rows;
    // a pointer would lose it.
    auto rings = [&](auto& knobs, bool locked) {
        for (int row = 0; row < static_cast<int>(std::size(knobs)); ++row)
            ring(knobs[row], locked && lockedSpreadRow(row));
    };
    rings(frontKnobs, false);
    // Picks the knob table that belongs to the mode. The lock matters for the vocoder,
    // input-carrier, vocoder-additive and noise modes, which have a second table; the additive and
    // tuned modes have one table each and ignore it.
    const bool locked = plugin->getLockedVocoder();
    switch (plugin->getVocoderMode()) {
    case modes::VOCODER:
    case modes::INPUT_CARRIER:
        locked ? rings(vocLockedKnobs, true) : rings(vocKnobs, false);
        break;
    case modes::ADDITIVE:
        rings(additiveKnobs, false);
        break;
    case modes::VOCODER_ADDITIVE:
        locked ? rings(vocAddLockedKnobs, true) : rings(vocAddKnobs, false);
        break;
    case modes::NOISE:
        locked ? rings(noiseLockedKnobs, true) : rings(noiseKnobs, false);
        break;
    case modes::TUNED_NOISE:
        rings(tunedNoiseKnobs, false);
        break;
    case modes::TUNED_COMB:
        rings(tunedCombKnobs, false);
        break;
    default:
        break;
    }
    // Page 0 has a ring on the first XY knob alone, while page 1 uses the whole set. Page 4 falls
    // to the default and has no rings to update.
    switch (midPage) {
    case 0:
        ring(xyKnobs[0], false);
        break;
    case 1:
        rings(xyKnobs, false);
        break;
    case 2:
        rings(oscKnobs, false);
        break;
    case 3:
        rings(followerKnobs, false);
        break;
    case 5:
        rings(fxKnobs, false);
        break;
    default:
        break;
    }
}

// Looks the hovered view up in three places in turn: the fixed list, the octave buttons, then the
// control registry. The first hit ends the search, so a registered control that is also in the
// fixed list shows its fixed text.
void uEditor::updateReadouts(CView* hovered) {
    if (!hovered) return;
    std::string name, value, text;
    bool found = false;

    // Built on each call, because the view pointers change whenever the window or a page is
    // rebuilt.
    const TFixedReadout fixed[] = {
        {presetMenu, "Preset Menu", ""},
        {prevPresetButton, "Previous Preset", ""},
        {nextPresetButton, "Next Preset", ""},
        {folderMenu, "Folder Menu", ""},
        {prevFolderButton, "Previous Folder ", ""},
        {nextFolderButton, "Next Folder ", ""},
        {goToEditedButton, "Go to Edited Preset", ""},
        {goToOriginalButton, "Go to Original Preset", ""},
        {ecsMenu, "ECS Menu", ""},
        {helpButton, "Open Help", ""},
        {controlMenuButton, "Control Command Menu", ""},
        {vuMeters[0], VU_READOUT_NAMES[0], ""},
        {vuMeters[1], VU_READOUT_NAMES[1], ""},
        {vuMeters[2], VU_READOUT_NAMES[2], ""},
        {vuMeters[3], VU_READOUT_NAMES[3], ""},
        {vuMeters[4], VU_READOUT_NAMES[4], ""},
        {vuMeters[5], VU_READOUT_NAMES[5], ""},
        {showManagerButton, "Show Manager Screen", ""},
        {showBackButton, "Show BackScreen", ""},
        {nameReadout, "Parameter Name", ""},
        {valueReadout, "Parameter Value", ""},
        {pageButtons[0], "Select Screen", PAGE_READOUT_VALUES[0]},
        {pageButtons[1], "Select Screen", PAGE_READOUT_VALUES[1]},
        {pageButtons[2], "Select Screen", PAGE_READOUT_VALUES[2]},
        {pageButtons[3], "Select Screen", PAGE_READOUT_VALUES[3]},
        {pageButtons[4], "Select Screen", PAGE_READOUT_VALUES[4]},
        {pageButtons[5], "Select Screen", PAGE_READOUT_VALUES[5]},
        {bandFreqDisplay, "Vocoder/Carrier Band Frequency", ""},
        {envDisplay, "Vocoder/Carrier Envelope Follower", ""},
        {oscMenuButton, "Oscillator Command Menu", ""},
        {xyRecordButtons[0], "XY Record Mode", XY_RECORD_READOUT_VALUES[0]},
        {xyRecordButtons[1], "XY Record Mode", XY_RECORD_READOUT_VALUES[1]},
        {xyRecordButtons[2], "XY Record Mode", XY_RECORD_READOUT_VALUES[2]},
        {xyMenuButton, "XY Command Menu", ""},
        {xyDisplay, "XY Display", ""},
        {specDisplay, "3D Display", ""},
        {modDisplay, "Mod Display", ""},
        {groupDisplays[0], "Group Display", GROUP_READOUT_VALUES[0]},
        {groupDisplays[1], "Group Display", GROUP_READOUT_VALUES[1]},
        {groupDisplays[2], "Group Display", GROUP_READOUT_VALUES[2]},
        {groupDisplays[3], "Group Display", GROUP_READOUT_VALUES[3]},
        {pitchBendSlider, "Pitch-Bend", ""},
        {modWheelSlider, "Modulation Wheel", ""},
        {keyboardDisplay, "Keyboard", ""},
    };
    for (const TFixedReadout& f : fixed)
        if (f.view == hovered) {
            name = f.name;
            value = f.value;
            text = name + ":" + value;
            found = true;
            break;
        }

    char nameBuffer[256] = {};
    char valueBuffer[256] = {};
    if (!found)
        for (size_t i = 0; i < OCTAVE_TAGS.size(); ++i)
            if (hovered == octaveUpButtons[i] || hovered == octaveDownButtons[i]) {
                // The up and the down button of a pair both show the one parameter they step, name
                // and current value.
                plugin->getParameterName(OCTAVE_TAGS[i], nameBuffer);
                plugin->getParameterDisplay(OCTAVE_TAGS[i], valueBuffer);
                name = nameBuffer;
                value = valueBuffer;
                text = name + ":" + value;
                found = true;
                break;
            }
    if (!found)
        for (int i = 0; i < nControls; ++i) {
            CControl* c = controls[i];
            if (!c || c != hovered) continue;
            const int32_t tag = c->getTag();
            // Tags outside this range are not asked about, as they do not stand for a parameter
            // the readouts can name.
            if (tag < 0 || tag > LAST_CONTROL_TAG) continue;
            plugin->getParameterName(tag, nameBuffer);
            plugin->getParameterDisplay(tag, valueBuffer);
            name = nameBuffer;
            value = valueBuffer;
            text = name.empty() ? value : name + " : " + value;
            found = true;
            break;
        }
    // The value is part of the compared text, so turning a knob under a still mouse updates the
    // readouts, while an unchanged text costs no redraw. Over a view with no text the last readout
    // stays.
    if (!found || text == lastHoverText) return;
    if (nameReadout) {
        nameReadout->setString(name.c_str());
        nameReadout->setDirty();
    }
    if (valueReadout) {
        valueReadout->setString(value.c_str());
        valueReadout->setDirty();
    }
    lastHoverText = text;
}

// The regular work of the main thread: it carries out what other threads have asked for through
// flags, then brings rings, menus, displays and readouts up to date.
void uEditor::idle() {
    if (!frame || !plugin || !opened) return;
    // With the last tick at 0xFFFFFFF0 and now at 0x10, the unsigned difference is 0x20, so 32 ms
    // have passed although the counter started over.
    const uint32_t now = getTicks();
    if (now - lastIdleTicks < EDITOR_IDLE_INTERVAL_MS) return; // unsigned: a wrapped counter still works
    lastIdleTicks = now;

    // A refresh asked for by another thread runs here, on the main thread.
    if (resumePending.exchange(0)) doResume();

    // Looked up after the pending refresh, because that may replace the views of both areas.
    CView* hovered = hoveredView();

    if (hovered) {
        if (hovered == bandDisplay) {
            displayBandReadout();
        } else if (hovered == modDisplay) {
            dropMod();
        } else {
            for (int k = 0; k < 8; ++k)
                if (hovered == xyDestinationMenus[k]) {
                    dropXYMod(k);
                    break;
                }
        }
    }

    // Cleared after the drop calls above, so on the tick that follows the release they still find
    // the dragged tag. A release over any other view ends the drag here with nothing dropped.
    if (dropReleased) {
        dropTag = -1;
        dropReleased = 0;
    }

    if (side == 0) updateRings();

    // Tooltips are refreshed for the hovered knob or on/off button alone; the registry's marks
    // tell which cast is right, as the stored pointer is a plain CControl.
    if (showToolTips && hovered)
        for (int i = 0; i < nControls; ++i) {
            if (controls[i] != hovered) continue;
            if (isKnob[i]) {
                TKnob* knob = static_cast<TKnob*>(controls[i]);
                setToolKnob(knob);
            } else if (isOnOff[i]) {
                TOnOff* button = static_cast<TOnOff*>(controls[i]);
                setToolOnOff(button);
            }
            break;
        }

    // The exchange comes first in the condition, so the request is used up even when there is no
    // menu to update.
    if (programChanged.exchange(0) && presetMenu) {
        presetMenu->invalid();
        updatePresetMenu();
    }
    // A program change of the render thread (MIDI): the host is told here, and the folder and sound shown
    // follow its place in the bank.
    if (plugin->hostDisplayPending.exchange(0)) plugin->updateDisplay();
    followSoundPlace();

    const bool edited = getEditChanged();
    // The button is part of the condition, so without it the change is not marked as seen and is
    // picked up once the button exists.
    if (edited != static_cast<bool>(lastEditChanged) && goToEditedButton) {
        lastEditChanged = edited;
        goToEditedButton->setBackground(getEditorBitmap(edited ? 10013 : 10014));
        goToEditedButton->setDirty();
    }

    // These flags are read while the front is showing; a request made while the back is up waits
    // until the front returns. Each exchange clears its flag before the work starts, so a request
    // that arrives during the work is kept for the next tick.
    if (side == 0) {
        if (keyboardDisplay) keyboardDisplay->setLatched(plugin->getOnOff(TAG_KEYBOARD_LATCH));
        if (keyboardDirty.exchange(0) && keyboardDisplay) keyboardDisplay->setDirty();
        if (vocScreenDirty.exchange(0)) showVocScreen();
        if (midPageDirty.exchange(0)) showMidScreen();
        if (bandDisplayDirty.exchange(0)) {
            if (bandDisplay) {
                bandDisplay->setBandVarMode(plugin->getBandVar());
                bandDisplay->setDirty();
            }
            if (bandFreqDisplay) bandFreqDisplay->setDirty();
            if (envDisplay) envDisplay->setDirty();
        }
        if (bandDisplay) {
            // The index is held inside VOCODER_BANDS, so an out-of-range setting picks the nearest
            // end of the table instead of reading past it.
            bandDisplay->setBands(
                VOCODER_BANDS[std::clamp(plugin->getVocoderBands(), 0, int(VOCODER_BANDS.size()) - 1)]);
            // The display receives a counter that advances once every 50 ms, not the raw clock:
            // ticks 1000 to 1049 all give 20.
            bandDisplay->update(static_cast<int32_t>(lastIdleTicks / 50));
        }
    }

    const int mode = plugin->getVocoderMode();
    // The two menus are bypassed in the tuned modes. This runs when the mode changes, and open()
    // sets lastVocoderMode to -1 so that it also runs on the first tick for new menus.
    if (mode != lastVocoderMode) {
        lastVocoderMode = mode;
        const bool tuned = mode == modes::TUNED_NOISE || mode == modes::TUNED_COMB;
        if (bandCountMenu) bandCountMenu->setBypassed(tuned);
        if (bandVarMenu) bandVarMenu->setBypassed(tuned);
    }

    updateReadouts(hovered);

    AEffGUIEditor::idle();
}

// --- Full refresh --------------------------------------------------------------------------------

void uEditor::resume() {
    if (onMainThread()) {
        doResume();
        return;
    }
    // Off the main thread only the request is stored; the next idle tick runs it.
    if (!enterFromOtherThread()) return;
    // Stored between enter and leave, so closeWindow() waits for it and then clears it; a request
    // cannot survive into the next window.
    resumePending = 1;
    leaveFromOtherThread();
}

// Copies the engine's state into the views. It must run on the main thread, which resume() and
// idle() see to.
void uEditor::doResume() {
    if (!frame || !plugin || !opened) return;
    if (presetMenu) updatePresetMenu();
    for (TViewRef<TOptionMenu>* menu : {&vocoderModeMenu, &bandCountMenu, &bandVarMenu, &pitchBendUpMenu,
                                        &pitchBendDownMenu, &keyboardOctaveMenu})
        menuResume(*menu);
    if (a4Button) {
        char text[32];
        // The preference is shown as a whole number, so 440 reads "440hz".
        std::snprintf(text, sizeof text, "%dhz", loadCheckedIntFromPrefs("A4"));
        a4Button->setString(text);
        a4Button->setDirty();
    }
    for (int i = 0; i < nControls; ++i) {
        CControl* c = controls[i];
        // Controls marked in skipResync keep their own value, and tags outside the range below
        // have no parameter to read from.
        if (!c || skipResync[i]) continue;
        const int32_t tag = c->getTag();
        if (tag >= 0 && tag <= LAST_CONTROL_TAG) c->setValue(plugin->getParameter(tag));
    }
    // On the first pass the areas are still empty and are filled at once. Later passes just raise
    // flags, so several refreshes between two ticks lead to one rebuild.
    if (firstResume) {
        showVocScreen();
        showMidScreen();
    } else {
        vocScreenDirty = 1;
        midPageDirty = 1;
        bandDisplayDirty = 1;
    }
    firstResume = 0;
}

// --- Entries of the engine and the render thread -------------------------------------------------

void uEditor::setVU(float inL, float inR, float outL, float outR, float followerL, float followerR) {
    const float levels[6] = {inL, inR, outL, outR, followerL, followerR};
    // The levels are stored even when the editor is closed; the meters are touched only once the
    // thread has been let in.
    for (int i = 0; i < 6; ++i)
        vuLevels[i] = levels[i];
    if (!enterFromOtherThread()) return;
    for (int i = 0; i < 6; ++i)
        if (vuMeters[i]) vuMeters[i]->setVuValue(levels[i]);
    leaveFromOtherThread();
}

void uEditor::updateXYDisplay() {
    if (!enterFromOtherThread()) return;
    if (side == 0) {
        // Read once, since the main thread may change the page in between, and both tests below
        // must see the same one.
        const int page = midPage;
        if (page == 0 || page == 1) {
            if (xyDisplay) xyDisplay->setDirty();
        }
        // Page 0 shows the 3D display beside the XY display. Its counter advances every 250 ms.
        if (page == 0 && specDisplay) specDisplay->updateDisplay(static_cast<int32_t>(lastIdleTicks / 250));
    }
    leaveFromOtherThread();
}

void uEditor::setEditTag(int tag) {
    editTag = tag;
    // A negative tag or EDITOR_ONLY_TAG means that no control is being edited, and the readouts go
    // back to following the mouse. Otherwise the first registered control with the tag becomes the
    // one hoveredView() reports.
    if (tag < 0 || tag == EDITOR_ONLY_TAG) {
        editControl = nullptr;
        return;
    }
    for (int i = 0; i < nControls; ++i)
        if (controls[i] && controls[i]->getTag() == tag) {
            editControl = controls[i];
            return;
        }
}

bool uEditor::enterFromOtherThread() {
    // The count goes up before opened is read, while closeWindow() clears opened before it reads
    // the count. So a caller either finds the editor closed and backs out, or is counted and
    // waited for. With the two steps swapped, the window could vanish between the test and the
    // count.
    callsInside.fetch_add(1, std::memory_order_seq_cst);
    if (opened) return true;
    callsInside.fetch_sub(1, std::memory_order_seq_cst);
    return false;
}

// Must follow each successful enterFromOtherThread() exactly once. A missing call would leave
// closeWindow() waiting forever, and after a refusal it must not be called, as the count has
// already been taken back.
void uEditor::leaveFromOtherThread() {
    callsInside.fetch_sub(1, std::memory_order_seq_cst);
}
