// The editor's bitmaps and its front side: the strip along the top, the band section, the vocoder
// screen and the middle pages, the keyboard section. Positions come from editor/uEditorLayout.h.
#include <algorithm>
#include <string>

#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorKeyboard.h"
#include "controls/uEditorSpecDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "editor/uEditorLayout.h"
#include "engine/uPlugin.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"
#include "gui/cframe.h"
#include "gui/cviewcontainer.h"

using namespace VSTGUI;

// The two tables of scales must agree value for value; a change to only one of them stops the
// build.
static_assert(layout::SCALES[0] == SCALE_BIG[0] && layout::SCALES[1] == SCALE_BIG[1] &&
              layout::SCALES[2] == SCALE_BIG[2] && layout::SCALES[3] == SCALE_BIG[3]);
// Every option menu's tag is an option tag: its options and scale come from the tag's row.
static_assert([] {
    using namespace layout;
    // The returned steps aren't used. The calls are evaluated while compiling, so a tag that
    // optionSteps() can't evaluate there fails the build. createFrontControls() depends on it: its
    // menu lambda dereferences the tag's row without a check. A menu built through that lambda
    // belongs in this list.
    for (const TMenuPlace& m : {VOCODER_MODE_MENU, BAND_COUNT_MENU, BAND_VAR_MENU, TUNED_CHORD_MENU,
                                PLAY_MODE_MENU, OSC_CHORD_MENU, PORTAMENTO_MENU, FOLLOWER_SOURCE_MENU,
                                PITCH_BEND_UP_MENU, PITCH_BEND_DOWN_MENU, KEYBOARD_OCTAVE_MENU})
        parameter_table::optionSteps(m.tag);
    for (const TMenuPlace& m : XY_MENUS)
        parameter_table::optionSteps(m.tag);
    return true;
}());

namespace {

// Option menus open at their top edge.
constexpr int32_t MENU_STYLE = 0x100;

// Skips null on either side, so a control that wasn't built for want of its image is just missing
// from the screen.
void attach(CViewContainer* container, CView* view) {
    if (container && view) container->addView(view);
}

// Every view of a row of handles.
template <typename Views> void attachAll(CViewContainer* container, const Views& views) {
    for (CView* view : views)
        attach(container, view);
}

void markDirty(CView* view) {
    if (view) view->setDirty(true);
}

template <typename View> void setBypassedLook(const View& view, bool state) {
    if (view) view->setBypassed(state);
}

} // namespace

// --- Bitmaps -------------------------------------------------------------------------------------

CBitmap* uEditor::getEditorBitmap(int base) const {
    // Gives a borrowed pointer that stays owned by bitmaps; callers don't forget() it. A non-null
    // result can still be an image that failed to load, which is why several callers that measure
    // it ask isLoaded() as well.
    for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i)
        if (EDITOR_BITMAP_BASES[i] == base) return bitmaps[i];
    return nullptr;
}

void uEditor::createBitmaps() {
    for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i) {
        // Releases the image of an earlier call first, so building again doesn't leak it. This has
        // to run before the controls are created, as they take their sizes from these images.
        if (bitmaps[i]) bitmaps[i]->forget();
        bitmaps[i] = new CBitmap(getBitmap(EDITOR_BITMAP_BASES[i]));
    }
}

CRect uEditor::getFrontFrameSize() const {
    const CBitmap* background = getEditorBitmap(10000);
    if (background && background->isLoaded())
        return CRect(0, 0, background->getWidth(), background->getHeight());
    return CRect(0, 0, getScaled(layout::EDITOR_SIZE.w), getScaled(layout::EDITOR_SIZE.h));
}

CRect uEditor::getMidPageAreaSize() const {
    const CCoord left = getScaled(layout::MID_PAGE_AREA.x), top = getScaled(layout::MID_PAGE_AREA.y);
    // Page image 10052 measures the area for all six pages, while the position comes from the
    // layout.
    const CBitmap* page = getEditorBitmap(10052);
    if (page && page->isLoaded()) return CRect(left, top, left + page->getWidth(), top + page->getHeight());
    return CRect(left, top, left + getScaled(layout::MID_PAGE_LAYOUT_SIZE.w),
                 top + getScaled(layout::MID_PAGE_LAYOUT_SIZE.h));
}

// --- Front side ----------------------------------------------------------------------------------

void uEditor::createFrontControls() {
    // Builds the front controls; showFrontControls(), showVocScreen() and showMidScreen() choose
    // which of them are on screen. Nothing is built again when a page or mode changes, so the
    // handles must outlive any removal from a container.
    if (!plugin) return;
    using namespace layout;
    auto bitmap = [this](int base) { return getEditorBitmap(base); };
    auto knob = [this](TKnob*& control, const TKnobPlace& k) {
        createKnob(control, k.tag, k.x, k.y, k.ring, k.c.x125, k.c.y125, k.c.x150, k.c.y150, k.c.x200,
                   k.c.y200);
    };
    // bitmapId is an int, so this picks the createOnOff() that loads an image for each switch, not
    // the one that takes a shared editor bitmap.
    auto onOff = [this](TOnOff*& control, const TTagPlace& p, int bitmapId, const TCorrections& c) {
        createOnOff(control, p.tag, p.x, p.y, bitmapId, c.x125, c.y125, c.x150, c.y150, c.x200, c.y200);
    };
    // An option menu lists its tag's options and sends them through the tag's option scale.
    auto menu = [this](TOptionMenu*& control, const TMenuPlace& m, bool stepZones, const TCorrections& c) {
        // The row gives scale, count and names together, so the list shown and the value sent
        // can't drift apart. createMenu() files scale and count by tag for menuResume().
        const parameter_table::TParameterKind& k = parameter_table::parameterRow(m.tag)->kind;
        createMenu(control, m.tag, m.x, m.y, m.w, k.steps.scale, k.steps.count, k.optionNames, stepZones,
                   c.x125, c.y125, c.x150, c.y150, c.x200, c.y200);
    };
    // Position and size are scaled and truncated separately, so boxes of equal size keep equal
    // pixel sizes wherever they lie. At scale 1.25, x = 3 and w = 10 give left 3 and right 3 + 12
    // = 15, where scaling x + w would give 16.
    auto rect = [this](const TBox& b) {
        const int left = getScaled(b.x), top = getScaled(b.y);
        return CRect(left, top, left + getScaled(b.w), top + getScaled(b.h));
    };
    const TCorrections none{};

    // 1..2: preset menu and its arrows.
    createPresetMenu();
    const TCorrections& pa = PRESET_ARROW_CORRECTIONS;
    createKickButton(prevPresetButton, PREV_PRESET_BUTTON.x, PREV_PRESET_BUTTON.y, bitmap(10010), pa.x125,
                     pa.y125, pa.x150, pa.y150, pa.x200, pa.y200);
    createKickButton(nextPresetButton, NEXT_PRESET_BUTTON.x, NEXT_PRESET_BUTTON.y, bitmap(10011), pa.x125,
                     pa.y125, pa.x150, pa.y150, pa.x200, pa.y200);

    // 3: the folder menu, one entry naming the preset folder.
    {
        const int left = getScaled(FOLDER_MENU.x);
        // The mask holds the index within 0 to 3.
        const int top = getScaled(FOLDER_MENU.y) + FOLDER_MENU_Y_CORRECTION[scaleIndex & 3];
        const CRect r(left, top, left + getScaled(FOLDER_MENU.w), top + getScaled(FOLDER_MENU.h));
        // Built by hand and not registered, so it takes no starting value and no menuMax row.
        folderMenu = new TOptionMenu(r, this, EDITOR_ONLY_TAG, nullptr, nullptr, MENU_STYLE, 0, false, false);
        folderMenu->addEntry(new CMenuItem(getPresetFolderName()));
        folderMenu->setFolderMenu(scaleIndex);
    }

    // 4: folder arrows.
    const TCorrections& fa = FOLDER_ARROW_CORRECTIONS;
    createKickButton(prevFolderButton, PREV_FOLDER_BUTTON.x, PREV_FOLDER_BUTTON.y, bitmap(10010), fa.x125,
                     fa.y125, fa.x150, fa.y150, fa.x200, fa.y200);
    createKickButton(nextFolderButton, NEXT_FOLDER_BUTTON.x, NEXT_FOLDER_BUTTON.y, bitmap(10011), fa.x125,
                     fa.y125, fa.x150, fa.y150, fa.x200, fa.y200);

    // 5: push buttons.
    createKickButton(goToEditedButton, GO_TO_EDITED_BUTTON.x, GO_TO_EDITED_BUTTON.y, bitmap(10012), 0, 0, 0,
                     0, 0, 0);
    createKickButton(goToOriginalButton, GO_TO_ORIGINAL_BUTTON.x, GO_TO_ORIGINAL_BUTTON.y, bitmap(10012), 0,
                     0, 0, 0, 0, 0);
    createKickButton(helpButton, HELP_BUTTON.x, HELP_BUTTON.y, bitmap(10012), 0, 0, 0, 0, 0, 0);

    // 6: the controller-assignment menu, on the two-state button's image.
    {
        CBitmap* button = bitmap(10012);
        // Half the image height, as the image stacks two states. Without the image the menu still
        // exists, but with an empty box.
        const CCoord w = button ? button->getWidth() : 0, h = button ? button->getHeight() / 2 : 0;
        const int left = getScaled(ECS_MENU.x), top = getScaled(ECS_MENU.y);
        ecsMenu = new TOptionMenu(CRect(left, top, left + w, top + h), this, ECS_MENU_TAG, button, nullptr,
                                  MENU_STYLE, 1, false, false);
        for (const char* entry : {"Load ECS", "Save ECS", "Clear MIDI"})
            ecsMenu->addEntry(entry);
        addControlMenu(ecsMenu);
    }

    // 7: manager and back-side logo buttons.
    createKickButton(showManagerButton, SHOW_MANAGER_BUTTON.x, SHOW_MANAGER_BUTTON.y, bitmap(10012), 0, 0, 0,
                     0, 0, 0);
    createKickButton(showBackButton, SHOW_BACK_BUTTON.x, SHOW_BACK_BUTTON.y, bitmap(10002), 0, 0, 0, 0, 0, 0);

    // 8: the name and value readouts.
    const TCorrections& rc = READOUT_CORRECTIONS;
    createReadout(nameReadout, EDITOR_ONLY_TAG, NAME_READOUT.x, NAME_READOUT.y, NAME_READOUT.w,
                  NAME_READOUT.h, "Veltrum", true, rc.x125, rc.y125, rc.x150, rc.y150, rc.x200, rc.y200);
    createReadout(valueReadout, EDITOR_ONLY_TAG, VALUE_READOUT.x, VALUE_READOUT.y, VALUE_READOUT.w,
                  VALUE_READOUT.h, "Merivox", true, rc.x125, rc.y125, rc.x150, rc.y150, rc.x200, rc.y200);

    // 9: level meters (the follower pair lives on the middle page).
    for (size_t i = 0; i < VU_METERS.size(); ++i) {
        // The follower pair is built here too: showFrontControls() puts meters 0 to 3 on the
        // frame, and showMidScreen() puts 4 and 5 on page 3.
        const int left = getScaled(VU_METERS[i].x), top = getScaled(VU_METERS[i].y);
        vuMeters[i] = new TVu(
            CRect(left, top, left + getScaled(VU_METER_SIZE.x), top + getScaled(VU_METER_SIZE.y)), this);
    }

    // 10: the Control menu hot spot.
    createMenuButton(controlMenuButton, CONTROL_MENU_BUTTON.x, CONTROL_MENU_BUTTON.y, CONTROL_MENU_BUTTON.w,
                     CONTROL_MENU_BUTTON.h, TMenuButton::kControlMenu, 0, 0, 0, 0, 0, 0);

    // 11..12: knobs and switches of the frame.
    for (size_t i = 0; i < FRONT_KNOBS.size(); ++i)
        knob(frontKnobs[i], FRONT_KNOBS[i]);
    for (size_t i = 0; i < FRONT_SWITCHES.size(); ++i)
        onOff(frontSwitches[i], FRONT_SWITCHES[i], 10012, none);

    // 13..16: the vocoder screen's knobs; locked and unlocked twins alternate row by row.
    for (size_t i = 0; i < VOC_NOT_LOCKED_KNOBS.size(); ++i) {
        // One index runs through both tables, so the locked table needs at least as many rows as
        // this one. Both twins exist from the start, and showVocScreen() attaches one set or the
        // other.
        knob(vocKnobs[i], VOC_NOT_LOCKED_KNOBS[i]);
        knob(vocLockedKnobs[i], VOC_LOCKED_KNOBS[i]);
    }
    for (size_t i = 0; i < ADDITIVE_KNOBS.size(); ++i)
        knob(additiveKnobs[i], ADDITIVE_KNOBS[i]);
    for (size_t i = 0; i < VOC_ADD_NOT_LOCKED_KNOBS.size(); ++i) {
        knob(vocAddKnobs[i], VOC_ADD_NOT_LOCKED_KNOBS[i]);
        knob(vocAddLockedKnobs[i], VOC_ADD_LOCKED_KNOBS[i]);
    }
    for (size_t i = 0; i < NOISE_NOT_LOCKED_KNOBS.size(); ++i) {
        knob(noiseKnobs[i], NOISE_NOT_LOCKED_KNOBS[i]);
        knob(noiseLockedKnobs[i], NOISE_LOCKED_KNOBS[i]);
    }
    for (size_t i = 0; i < TUNED_NOISE_KNOBS.size(); ++i)
        knob(tunedNoiseKnobs[i], TUNED_NOISE_KNOBS[i]);
    for (size_t i = 0; i < TUNED_COMB_KNOBS.size(); ++i)
        knob(tunedCombKnobs[i], TUNED_COMB_KNOBS[i]);

    // 17: the vocoder screen's switches.
    onOff(lockSwitch, LOCK_SWITCH, 10016, none);
    onOff(additiveKeyboardSwitch, ADDITIVE_KEYBOARD_SWITCH, 10012, none);
    onOff(combTypeSwitch, COMB_TYPE_SWITCH, 10015, none);

    // 18: octave buttons of the tuned modes, invisible hot spots over the background.
    for (int pair = 1; pair < 5; ++pair) {
        // The loop starts at 1 because pair 0 belongs to the oscillator page and has its own size.
        // Pairs 1 and 2 go with tuned noise, 3 and 4 with tuned comb.
        createKickButton(octaveDownButtons[pair], OCTAVE_DOWN_BUTTONS[pair].x, OCTAVE_DOWN_BUTTONS[pair].y,
                         OCTAVE_BUTTON_SIZE.x, OCTAVE_BUTTON_SIZE.y, 0, 0, 0, 0, 0, 0);
        createKickButton(octaveUpButtons[pair], OCTAVE_UP_BUTTONS[pair].x, OCTAVE_UP_BUTTONS[pair].y,
                         OCTAVE_BUTTON_SIZE.x, OCTAVE_BUTTON_SIZE.y, 0, 0, 0, 0, 0, 0);
    }

    // 19..20: mode, band count and band variable; the tuned modes' chord menus.
    menu(vocoderModeMenu, VOCODER_MODE_MENU, true, none);
    menu(bandCountMenu, BAND_COUNT_MENU, true, none);
    menu(bandVarMenu, BAND_VAR_MENU, true, none);
    menu(tunedNoiseChordMenu, TUNED_CHORD_MENU, true, none);
    // Both chord menus use the same row, so they share place, tag and parameter. Only one is on
    // screen at a time, and showVocScreen() brings it up to date with menuResume() when its mode
    // is shown.
    menu(tunedCombChordMenu, TUNED_CHORD_MENU, true, none);

    // 21..22: envelope, band and band-frequency displays.
    envDisplay = new TEnvDisplay(rect(ENV_DISPLAY), scaleIndex);
    bandDisplay = new TBandDisplay(rect(BAND_DISPLAY), 0, scaleIndex);
    bandFreqDisplay = new TBandFreqDisplay(rect(BAND_FREQ_DISPLAY), scaleIndex);

    // 23..24: effects page.
    for (size_t i = 0; i < FX_KNOBS.size(); ++i)
        knob(fxKnobs[i], FX_KNOBS[i]);
    for (size_t i = 0; i < FX_SWITCHES.size(); ++i)
        onOff(fxSwitches[i], FX_SWITCHES[i], 10012, PAGE_SWITCH_CORRECTIONS);

    // 25: page buttons.
    for (size_t i = 0; i < PAGE_BUTTONS.size(); ++i)
        createRadio(pageButtons[i], PAGE_BUTTONS[i].x, PAGE_BUTTONS[i].y, bitmap(10030 + static_cast<int>(i)),
                    0, 0, 0, 0, 0, 0);

    // 26..28: XY knobs, switches and record-mode buttons.
    for (size_t i = 0; i < XY_KNOBS.size(); ++i)
        knob(xyKnobs[i], XY_KNOBS[i]);
    for (size_t i = 0; i < XY_SWITCHES.size(); ++i)
        onOff(xySwitches[i], XY_SWITCHES[i], 10012, PAGE_SWITCH_CORRECTIONS);
    for (size_t i = 0; i < XY_RECORD_BUTTONS.size(); ++i)
        createRadio(xyRecordButtons[i], XY_RECORD_BUTTONS[i].x, XY_RECORD_BUTTONS[i].y, bitmap(10012), 0, 0,
                    0, 0, 0, 0);

    // 29: XY menus.
    menu(xyPlayModeMenu, XY_MENUS[0], true, PAGE_MENU_CORRECTIONS);
    menu(xySyncMenu, XY_MENUS[1], true, PAGE_MENU_CORRECTIONS);
    // The index into XY_MENUS is the only link between handle and row, and its order differs from
    // the attach order in showMidScreen(): here the space menu is 2 and the loop menu 3.
    menu(xySpaceQuantMenu, XY_MENUS[2], true, PAGE_MENU_CORRECTIONS);
    menu(xyLoopMenu, XY_MENUS[3], true, PAGE_MENU_CORRECTIONS);
    menu(xyPointQuantMenu, XY_MENUS[4], true, PAGE_MENU_CORRECTIONS);
    menu(xyTimeQuantMenu, XY_MENUS[5], true, PAGE_MENU_CORRECTIONS);

    // 30..31: XY speed source and the eight XY destinations.
    createSourceMenu(xySpeedSourceMenu[0], xySpeedSourceMenu[1], xySpeedSourceMenu[2],
                     XY_SPEED_SOURCE_MENU.tag, XY_SPEED_SOURCE_MENU.x, XY_SPEED_SOURCE_MENU.y,
                     XY_SPEED_SOURCE_MENU.w, 0, 0, 0, 0, 0, 0);
    // Place and tag share the index i: createXYDestinationMenu() takes the tag from
    // XY_MOD_DESTINATION_TAG and refuses an i beyond that table.
    for (int i = 0; i < 8; ++i)
        createXYDestinationMenu(i, XY_DESTINATION_MENUS[i].x, XY_DESTINATION_MENUS[i].y,
                                XY_DESTINATION_MENU_WIDTH, 0, 0, 0, 0, 0, 0);

    // 32: XY pad, its menu hot spot and the 3-D history.
    xyDisplay = new TXYDisplay(rect(XY_DISPLAY), this, scaleIndex);
    createMenuOnOffButton(xyMenuButton, XY_MENU_BUTTON.x, XY_MENU_BUTTON.y, TMenuButton::kXYMenu, 0, 0, 0, 0,
                          0, 0);
    specDisplay = new TSpecDisplay(rect(SPEC_DISPLAY), this, scaleIndex);

    // 33..35: carrier oscillator knobs, switches and its octave pair.
    for (size_t i = 0; i < OSC_KNOBS.size(); ++i)
        knob(oscKnobs[i], OSC_KNOBS[i]);
    for (size_t i = 0; i < OSC_SWITCHES.size(); ++i)
        onOff(oscSwitches[i], OSC_SWITCHES[i], 10012, PAGE_SWITCH_CORRECTIONS);
    createKickButton(octaveDownButtons[0], OCTAVE_DOWN_BUTTONS[0].x, OCTAVE_DOWN_BUTTONS[0].y,
                     OSC_OCTAVE_BUTTON_SIZE.x, OSC_OCTAVE_BUTTON_SIZE.y, 0, 0, 0, 0, 0, 0);
    createKickButton(octaveUpButtons[0], OCTAVE_UP_BUTTONS[0].x, OCTAVE_UP_BUTTONS[0].y,
                     OSC_OCTAVE_BUTTON_SIZE.x, OSC_OCTAVE_BUTTON_SIZE.y, 0, 0, 0, 0, 0, 0);

    // 36..37: play, chord and portamento menus; the LFO control sources; the oscillator menu hot spot.
    menu(playModeMenu, PLAY_MODE_MENU, true, none);
    menu(oscChordMenu, OSC_CHORD_MENU, true, none);
    menu(portamentoMenu, PORTAMENTO_MENU, true, PAGE_MENU_CORRECTIONS);
    // In each of these triples slot 0 is the main menu, 1 the MIDI sub-menu and 2 the modulation
    // sub-menu. showMidScreen() attaches only slot 0.
    createSourceMenu(ampLfoSourceMenu[0], ampLfoSourceMenu[1], ampLfoSourceMenu[2], AMP_LFO_SOURCE_MENU.tag,
                     AMP_LFO_SOURCE_MENU.x, AMP_LFO_SOURCE_MENU.y, AMP_LFO_SOURCE_MENU.w, 0, 0, 0, 0, 0, 0);
    createSourceMenu(pitchLfoSourceMenu[0], pitchLfoSourceMenu[1], pitchLfoSourceMenu[2],
                     PITCH_LFO_SOURCE_MENU.tag, PITCH_LFO_SOURCE_MENU.x, PITCH_LFO_SOURCE_MENU.y,
                     PITCH_LFO_SOURCE_MENU.w, 0, 0, 0, 0, 0, 0);
    createMenuOnOffButton(oscMenuButton, OSC_MENU_BUTTON.x, OSC_MENU_BUTTON.y, TMenuButton::kOscillatorMenu,
                          0, 0, 0, 0, 0, 0);

    // 38..40: modulation matrix, level follower and the band groups.
    modDisplay = new TModDisplay(rect(MOD_DISPLAY), this, scaleIndex);
    for (size_t i = 0; i < FOLLOWER_KNOBS.size(); ++i)
        knob(followerKnobs[i], FOLLOWER_KNOBS[i]);
    menu(followerSourceMenu, FOLLOWER_SOURCE_MENU, true, PAGE_MENU_CORRECTIONS);
    // The four displays share one size and differ in position and in g, which is passed on as the
    // group's number.
    for (int g = 0; g < 4; ++g) {
        groupDisplays[g] = new TGroupDisplay(
            rect({GROUP_DISPLAYS[g].x, GROUP_DISPLAYS[g].y, GROUP_DISPLAY_SIZE.x, GROUP_DISPLAY_SIZE.y}),
            this, scaleIndex, g);
    }

    // 41..43: the keyboard section.
    menu(pitchBendUpMenu, PITCH_BEND_UP_MENU, false, none);
    // Step zones are off for the keyboard section's menus, so a click anywhere in the box opens
    // the list.
    menu(pitchBendDownMenu, PITCH_BEND_DOWN_MENU, false, none);
    menu(keyboardOctaveMenu, KEYBOARD_OCTAVE_MENU, false, none);
    createVerticalSlider(pitchBendSlider, PITCH_BEND_SLIDER.tag, PITCH_BEND_SLIDER.x, PITCH_BEND_SLIDER.y, 0,
                         0, 0, 0, 0, 0);
    createVerticalSlider(modWheelSlider, MOD_WHEEL_SLIDER.tag, MOD_WHEEL_SLIDER.x, MOD_WHEEL_SLIDER.y, 0, 0,
                         0, 0, 0, 0);
    keyboardDisplay = new TKeyboardDisplay(rect(KEYBOARD_DISPLAY), scaleIndex);
}

// Only adds views and doesn't empty the frame, so a caller coming from the back side clears it
// first, as hideBackside() does. The two containers are attached before all else and lie beneath
// the rest; what is inside them is left to showVocScreen() and showMidScreen().
void uEditor::showFrontControls() {
    if (!frame) return;
    attach(frame, vocScreenContainer);
    attach(frame, midPageContainer);
    for (CView* view : std::initializer_list<CView*>{
             presetMenu, prevPresetButton, nextPresetButton, folderMenu, prevFolderButton, nextFolderButton,
             goToEditedButton, goToOriginalButton, ecsMenu, helpButton, showBackButton, showManagerButton,
             controlMenuButton, nameReadout, valueReadout, vuMeters[0], vuMeters[1], vuMeters[2],
             vuMeters[3]})
        attach(frame, view);
    attachAll(frame, frontKnobs);
    attachAll(frame, frontSwitches);
    attach(frame, vocoderModeMenu);
    attach(frame, bandCountMenu);
    attach(frame, bandVarMenu);
    attach(frame, bandDisplay);
    attach(frame, bandFreqDisplay);
    // The band setting may have changed while the front was off the frame, so the display gets it
    // again at each showing.
    if (bandDisplay && plugin) bandDisplay->setBandVarMode(plugin->getBandVar());
    // Lights one button of six: with midPage = 2, button 2 gets 1 and the others 0. A button that
    // wasn't built is skipped.
    for (int i = 0; i < 6; ++i) {
        if (!pageButtons[i]) continue;
        attach(frame, pageButtons[i]);
        pageButtons[i]->setValue(i == midPage ? 1.f : 0.f);
        pageButtons[i]->setDirty(true);
    }
    for (CView* view : std::initializer_list<CView*>{pitchBendSlider, modWheelSlider, pitchBendUpMenu,
                                                     pitchBendDownMenu, keyboardOctaveMenu, keyboardDisplay})
        attach(frame, view);
}

// --- Vocoder screen ------------------------------------------------------------------------------

void uEditor::showVocScreen() {
    // Rebuilds the vocoder screen from the plugin's present mode: empties the container, picks a
    // background, then attaches what that mode uses. It has to be called again when the mode, the
    // lock or the additive tracking changes, since nothing here watches them.
    CViewContainer* area = vocScreenContainer;
    if (!plugin || !area) return;
    // Views change on the main thread only; a call from elsewhere leaves the rebuild to the tick.
    if (!onMainThread()) {
        // Returns before the container is touched; setting the flag again before the tick has no
        // further effect.
        vocScreenDirty = 1;
        return;
    }
    // false keeps the views alive in their handles, so the same objects can be attached again for
    // another mode.
    area->removeAll(false);
    const int mode = plugin->getVocoderMode();
    const bool locked = plugin->getLockedVocoder();
    auto background = [&](int base) { area->setBackground(getEditorBitmap(base)); };
    auto octavePair = [&](int pair) {
        attach(area, octaveDownButtons[pair]);
        attach(area, octaveUpButtons[pair]);
    };
    switch (mode) {
    case modes::VOCODER:
    case modes::INPUT_CARRIER:
        background(10060);
        if (locked)
            attachAll(area, vocLockedKnobs);
        else
            attachAll(area, vocKnobs);
        attach(area, lockSwitch);
        attach(area, envDisplay);
        break;
    case modes::ADDITIVE:
        // The tracked variant changes the image only; knobs, switch and display stay the same.
        background(plugin->getAdditiveTracked() ? 10066 : 10061);
        attachAll(area, additiveKnobs);
        attach(area, additiveKeyboardSwitch);
        attach(area, envDisplay);
        break;
    case modes::VOCODER_ADDITIVE:
        background(10062);
        if (locked)
            attachAll(area, vocAddLockedKnobs);
        else
            attachAll(area, vocAddKnobs);
        attach(area, lockSwitch);
        attach(area, envDisplay);
        break;
    case modes::NOISE:
        background(10063);
        if (locked)
            attachAll(area, noiseLockedKnobs);
        else
            attachAll(area, noiseKnobs);
        attach(area, lockSwitch);
        attach(area, envDisplay);
        break;
    // No lock here: the tuned modes have a single knob set and don't attach lockSwitch.
    case modes::TUNED_NOISE:
        background(10064);
        attachAll(area, tunedNoiseKnobs);
        octavePair(1);
        octavePair(2);
        attach(area, tunedNoiseChordMenu);
        // Menus are flagged skipResync and get no value at registration, so the menu needs this
        // call to show the parameter's present entry.
        menuResume(tunedNoiseChordMenu);
        attach(area, envDisplay);
        break;
    // The one mode listed without envDisplay; combTypeSwitch is attached instead.
    case modes::TUNED_COMB:
        background(10065);
        attachAll(area, tunedCombKnobs);
        octavePair(3);
        octavePair(4);
        attach(area, tunedCombChordMenu);
        menuResume(tunedCombChordMenu);
        attach(area, combTypeSwitch);
        break;
    // An unlisted mode leaves the emptied container with the background it had before.
    default:
        break;
    }
    area->setDirty(true);
}

// --- Middle pages --------------------------------------------------------------------------------

void uEditor::showMidScreen() {
    // Same pattern as showVocScreen(), chosen by midPage instead of by the vocoder mode. Page 2
    // also depends on that mode, so a mode change while it is showing calls for a rebuild here
    // too.
    CViewContainer* area = midPageContainer;
    if (!plugin || !area) return;
    if (!onMainThread()) {
        midPageDirty = 1;
        return;
    }
    area->removeAll(false);
    // The page buttons sit on the frame, not in the container, so emptying the area leaves them in
    // place and only their light has to follow midPage.
    for (int i = 0; i < 6; ++i) {
        if (!pageButtons[i]) continue;
        pageButtons[i]->setValue(i == midPage ? 1.f : 0.f);
        pageButtons[i]->setDirty(true);
    }
    auto background = [&](int base) { area->setBackground(getEditorBitmap(base)); };
    auto recordButtons = [&] {
        // The mode is clamped because it indexes the button array: with three buttons, a mode of 5
        // would light button 2.
        const int recordMode = std::clamp(plugin->getXYRecordMode(), 0, int(std::size(xyRecordButtons)) - 1);
        for (int i = 0; i < int(std::size(xyRecordButtons)); ++i) {
            if (!xyRecordButtons[i]) continue;
            attach(area, xyRecordButtons[i]);
            // All go dark first and the chosen one is lit after the loop, which keeps one button
            // lit at most.
            xyRecordButtons[i]->setValue(0.f);
        }
        if (xyRecordButtons[recordMode]) xyRecordButtons[recordMode]->setValue(1.f);
    };
    switch (midPage) {
    case 0:
        background(10058);
        // Page 0 shares the first XY knob and switch, the record buttons and the pad with page 1.
        // That works because only one page is in the container at a time.
        attach(area, xyKnobs[0]);
        recordButtons();
        attach(area, xySwitches[0]);
        attach(area, xyMenuButton);
        attach(area, xyDisplay);
        markDirty(xyDisplay);
        attach(area, specDisplay);
        markDirty(specDisplay);
        break;
    case 1:
        background(10050);
        attachAll(area, xyKnobs);
        attachAll(area, xySwitches);
        recordButtons();
        for (TOptionMenu* m : std::initializer_list<TOptionMenu*>{
                 xyPlayModeMenu, xySyncMenu, xyLoopMenu, xyPointQuantMenu, xySpaceQuantMenu, xyTimeQuantMenu})
            attach(area, m);
        // The sub-menus aren't attached: they belong to entries of this main menu and open from
        // it.
        attach(area, xySpeedSourceMenu[0]);
        attachAll(area, xyDestinationMenus);
        menuResume(xyPlayModeMenu);
        menuResume(xyLoopMenu);
        menuResume(xySyncMenu);
        menuResume(xyPointQuantMenu);
        menuResume(xySpaceQuantMenu);
        menuResume(xyTimeQuantMenu);
        // Source and destination menus go through subMenuResume(), because their index counts over
        // the sub-menus' entries and not the main menu's.
        subMenuResume(xySpeedSourceMenu[0], layout::XY_SPEED_SOURCE_MENU.tag, MOD_SOURCE_SCALE,
                      NUM_MOD_SOURCES, MOD_SOURCE_STRING.data());
        for (size_t i = 0; i < XY_MOD_DESTINATION_TAG.size(); ++i)
            subMenuResume(xyDestinationMenus[i], XY_MOD_DESTINATION_TAG[i], MOD_DESTINATION_SCALE,
                          NUM_MOD_DESTINATIONS, MOD_DESTINATION_STRING.data());
        attach(area, xyMenuButton);
        markDirty(xyMenuButton);
        attach(area, xyDisplay);
        markDirty(xyDisplay);
        break;
    case 2: {
        const int mode = plugin->getVocoderMode();
        const bool tuned = mode == modes::TUNED_NOISE || mode == modes::TUNED_COMB;
        // Three looks of the oscillator page: 0 normal, 1 everything bypassed, 2 partly bypassed.
        // Tuned modes and a true getAdditiveTracked() are tested first and give 2; then VOCODER
        // and VOCODER_ADDITIVE give 0; what remains, such as NOISE or INPUT_CARRIER, gives 1.
        const int state = (tuned || plugin->getAdditiveTracked())                       ? 2
                          : (mode == modes::VOCODER || mode == modes::VOCODER_ADDITIVE) ? 0
                                                                                        : 1;
        background(state == 0 ? 10051 : state == 1 ? 10055 : 10056);
        attachAll(area, oscKnobs);
        attachAll(area, oscSwitches);
        attach(area, octaveDownButtons[0]);
        attach(area, octaveUpButtons[0]);
        // Kept in one array so that attaching and the bypassed look cover the same menus.
        TOptionMenu* const menus[] = {playModeMenu, oscChordMenu, portamentoMenu, ampLfoSourceMenu[0],
                                      pitchLfoSourceMenu[0]};
        attachAll(area, menus);
        attach(area, oscMenuButton);

        const bool allBypassed = state == 1;
        // The look is written for every knob, true or false, because the controls live on between
        // rebuilds and would otherwise keep the look of an earlier mode.
        for (size_t i = 0; i < layout::OSC_KNOBS.size(); ++i) {
            const int tag = layout::OSC_KNOBS[i].tag;
            // Only in state 2 is the tag list consulted; a knob not on it stays normal. In state 1
            // the list doesn't matter, since allBypassed already covers all knobs.
            const bool noOscillatorPart =
                state == 2 &&
                std::find(layout::OSC_STATE2_BYPASSED_TAGS.begin(), layout::OSC_STATE2_BYPASSED_TAGS.end(),
                          tag) != layout::OSC_STATE2_BYPASSED_TAGS.end();
            setBypassedLook(oscKnobs[i], allBypassed || noOscillatorPart);
        }
        // Switches, menus and the menu button follow allBypassed alone, so state 2 leaves them
        // normal.
        for (TOnOff* s : oscSwitches)
            setBypassedLook(s, allBypassed);
        for (TOptionMenu* m : menus)
            setBypassedLook(m, allBypassed);
        setBypassedLook(oscMenuButton, allBypassed);

        menuResume(playModeMenu);
        menuResume(oscChordMenu);
        menuResume(portamentoMenu);
        subMenuResume(ampLfoSourceMenu[0], layout::AMP_LFO_SOURCE_MENU.tag, MOD_SOURCE_SCALE, NUM_MOD_SOURCES,
                      MOD_SOURCE_STRING.data());
        subMenuResume(pitchLfoSourceMenu[0], layout::PITCH_LFO_SOURCE_MENU.tag, MOD_SOURCE_SCALE,
                      NUM_MOD_SOURCES, MOD_SOURCE_STRING.data());
        break;
    }
    case 3:
        background(10053);
        attachAll(area, followerKnobs);
        attach(area, followerSourceMenu);
        menuResume(followerSourceMenu);
        // The follower's meter pair, the two that showFrontControls() doesn't put on the frame.
        attach(area, vuMeters[4]);
        attach(area, vuMeters[5]);
        attach(area, modDisplay);
        break;
    case 4:
        background(10054);
        attachAll(area, groupDisplays);
        break;
    case 5:
        background(10052);
        attachAll(area, fxKnobs);
        attachAll(area, fxSwitches);
        break;
    // A midPage outside 0 to 5 lights no button and leaves the area empty, with the previous
    // background.
    default:
        break;
    }
    area->setDirty(true);
}
