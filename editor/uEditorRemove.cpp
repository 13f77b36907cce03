// The tear-down: the editor's own references to its bitmaps and views are released and its
// pointers cleared, so that the next open starts from nothing. Sub-menus are owned by the entries
// of their main menus and go with them; their pointers are only cleared.
#include <iterator>

#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorKeyboard.h"
#include "controls/uEditorSpecDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"

using namespace VSTGUI;

namespace {

// An array member cannot bind to T*&, so a call such as release(frontKnobs) goes to the array
// overload below. The pointer comes in by reference so that the editor's member itself is cleared,
// not a copy of it.
template <class T> void release(T*& view) {
    forgetAndNull(view);
}

// N is deduced from the member's declaration, so resizing an array in the class needs no change
// here.
template <class T, size_t N> void release(T* (&views)[N]) {
    for (T*& v : views)
        forgetAndNull(v);
}

// Nulls the pointers without touching the views behind them. It is safe to run after the owning
// main menu has been released, because the old pointers are never followed.
template <class T, size_t N> void clear(T* (&views)[N]) {
    for (T*& v : views)
        v = nullptr;
}

} // namespace

void uEditor::removeBitmaps() {
    for (CBitmap*& bitmap : bitmaps)
        removeBitmap(bitmap);
}

void uEditor::removeBitmap(CBitmap*& bitmap) {
    forgetAndNull(bitmap);
}

// Other methods tell an absent control by its null pointer: displayBandReadout and
// updateFolderMenu test for it, and valueChanged rejects a null control before it compares
// identities, so a cleared member can no longer match.
void uEditor::zeroFront() {
    release(presetMenu);
    clear(presetSubMenus);
    release(prevPresetButton);
    release(nextPresetButton);
    release(prevFolderButton);
    release(nextFolderButton);
    release(folderMenu);
    release(goToEditedButton);
    release(goToOriginalButton);
    release(helpButton);
    release(showManagerButton);
    release(showBackButton);
    release(ecsMenu);
    release(nameReadout);
    release(valueReadout);
    release(vuMeters);
    release(controlMenuButton);
    release(frontKnobs);
    release(frontSwitches);
    release(vocKnobs);
    release(vocLockedKnobs);
    release(additiveKnobs);
    release(vocAddKnobs);
    release(vocAddLockedKnobs);
    release(noiseKnobs);
    release(noiseLockedKnobs);
    release(tunedNoiseKnobs);
    release(tunedCombKnobs);
    release(lockSwitch);
    release(additiveKeyboardSwitch);
    release(combTypeSwitch);
    release(octaveUpButtons);
    release(octaveDownButtons);
    release(vocoderModeMenu);
    release(bandCountMenu);
    release(bandVarMenu);
    release(tunedNoiseChordMenu);
    release(tunedCombChordMenu);
    release(envDisplay);
    release(bandDisplay);
    release(bandFreqDisplay);
    release(fxKnobs);
    release(fxSwitches);
    release(pageButtons);
    release(xyKnobs);
    release(xySwitches);
    release(xyRecordButtons);
    release(xyPlayModeMenu);
    release(xyLoopMenu);
    release(xySyncMenu);
    release(xyPointQuantMenu);
    release(xyTimeQuantMenu);
    release(xySpaceQuantMenu);
    // Source menus: the main menu, then its two sub-menus.
    for (TOptionMenu** menus : {xySpeedSourceMenu, ampLfoSourceMenu, pitchLfoSourceMenu}) {
        // The list holds plain pointers to the first element, so the array length is gone and the
        // three slots are handled by index. Only slot 0 is a reference of the editor's own.
        release(menus[0]);
        menus[1] = menus[2] = nullptr;
    }
    release(xyDestinationMenus);
    // Taking each group by reference keeps its array type, which clear needs to deduce the length.
    for (auto& group : xyDestinationSubMenus)
        clear(group);
    release(xyDisplay);
    release(specDisplay);
    release(xyMenuButton);
    release(oscMenuButton);
    release(oscKnobs);
    release(oscSwitches);
    release(playModeMenu);
    release(oscChordMenu);
    release(portamentoMenu);
    release(modDisplay);
    release(followerKnobs);
    release(followerSourceMenu);
    release(groupDisplays);
    release(pitchBendUpMenu);
    release(pitchBendDownMenu);
    release(keyboardOctaveMenu);
    release(pitchBendSlider);
    release(modWheelSlider);
    release(keyboardDisplay);
}

void uEditor::cleanupFront() {}

// Settings-side counterpart of zeroFront. After a modal box, valueChanged tests a4Button and
// tuningButton again before writing to them, and relies on the nulls left here.
void uEditor::zeroBackside() {
    release(backLogoButton);
    release(versionReadout);
    release(keyboardSwitch);
    release(midiPresetSwitch);
    release(midiBankSwitch);
    release(captureSwitch);
    release(midiChannelMenu);
    release(barRespondMenu);
    release(screenSizeMenu);
    release(a4Button);
    release(tuningButton);
    release(resetTuningButton);
}

// Clears without releasing, so it has to come after zeroBackside; run first, it would lose the
// pointer that the release there needs.
void uEditor::cleanupBackside() {
    backLogoButton = nullptr;
}
