// The back (settings) side: version, the yes/no settings, MIDI channel, bar response, the screen
// size of the next opening, A4 and the tuning file.
#include <algorithm>
#include <cstdio>

#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "editor/uEditorLayout.h"
#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"
#include "platform/uDialogs.h"
#include "platform/uPrefs.h"

using namespace VSTGUI;

namespace {

constexpr int BACK_BACKGROUND = 10001;
constexpr int FRONT_BACKGROUND = 10000;
constexpr int TWO_STATE_BUTTON = 10012;

// createMenu() files these scales in menuMax only for a tag inside the registry. The back menus
// show their stored choice through setString() in showBackControls(), not through menuResume().
constexpr float MIDI_CHANNEL_MENU_MAX = 16.99f;
constexpr float BAR_RESPOND_MENU_MAX = 2.99f;
constexpr float SCREEN_SIZE_MENU_MAX = 3.99f;

// Runs parallel to SCREEN_SIZE_PREF_KEYS: setScreenSize() uses one index for both, so the two
// orders must match.
constexpr const char* SCREEN_SIZE_MESSAGES[4] = {
    "When you next open Merivox, it'll open in 100% Screen Mode",
    "When you next open Merivox, it'll open in 125% Screen Mode",
    "When you next open Merivox, it'll open in 150% Screen Mode",
    "When you next open Merivox, it'll open in 200% Screen Mode",
};

} // namespace

// Builds the back side's views without adding them to the frame; showBackControls() does that. The
// bitmaps must exist already, because sizes are taken from them and a switch whose image is null
// isn't built.
void uEditor::createBackControls() {
    if (!plugin) return;

    // The return button covers the whole back side; without its background, the whole frame.
    CCoord w = 0, h = 0;
    if (CBitmap* back = getEditorBitmap(BACK_BACKGROUND); back && back->isLoaded()) {
        w = back->getWidth();
        h = back->getHeight();
    } else if (frame) {
        w = frame->getWidth();
        h = frame->getHeight();
    } else {
        w = rect.right - rect.left;
        h = rect.bottom - rect.top;
    }
    backLogoButton = new CKickButton(CRect(0, 0, w, h), this, EDITOR_ONLY_TAG, nullptr, CPoint(0, 0));

    // The menus open their pop-up anywhere in their box: a step zone would only step EDITOR_ONLY_TAG.
    const layout::TMenuPlace& channel = layout::MIDI_CHANNEL_MENU;
    createMenu(midiChannelMenu, channel.tag, channel.x, channel.y, channel.w, MIDI_CHANNEL_MENU_MAX,
               int(MIDI_CHANNEL_STRING.size()), MIDI_CHANNEL_STRING.data(), false, 0, 0, 0, 0, 0, 0);
    if (midiChannelMenu) midiChannelMenu->setBackMenu(scaleIndex);

    // The order pairs with layout::BACK_SWITCHES: index 0 is the keyboard switch, 3 the capture
    // switch. Reordering one side alone would put a switch at another's place.
    TViewRef<TOnOff>* switches[4] = {&keyboardSwitch, &midiPresetSwitch, &midiBankSwitch, &captureSwitch};
    for (size_t i = 0; i < 4; ++i)
        createOnOff(*switches[i], EDITOR_ONLY_TAG, layout::BACK_SWITCHES[i].x, layout::BACK_SWITCHES[i].y,
                    getEditorBitmap(TWO_STATE_BUTTON), 0, 0, 0, 0, 0, 0);

    const layout::TMenuPlace& bar = layout::BAR_RESPOND_MENU;
    createMenu(barRespondMenu, bar.tag, bar.x, bar.y, bar.w, BAR_RESPOND_MENU_MAX,
               int(BAR_RESPOND_TIME_STRING.size()), BAR_RESPOND_TIME_STRING.data(), false, 0, 0, 0, 0, 0, 0);
    if (barRespondMenu) barRespondMenu->setBackMenu(scaleIndex);

    const layout::TMenuPlace& size = layout::SCREEN_SIZE_MENU;
    createMenu(screenSizeMenu, size.tag, size.x, size.y, size.w, SCREEN_SIZE_MENU_MAX,
               int(SCREEN_SIZE_STRING.size()), SCREEN_SIZE_STRING.data(), false, 0, 0, 0, 0, 0, 0);
    if (screenSizeMenu) screenSizeMenu->setBackMenu(scaleIndex);

    const layout::TBox& a4 = layout::A4_BUTTON;
    createTextButton(a4Button, EDITOR_ONLY_TAG, a4.x, a4.y, a4.w, a4.h, "A4");
    const layout::TBox& tuning = layout::TUNING_BUTTON;
    createTextButton(tuningButton, EDITOR_ONLY_TAG, tuning.x, tuning.y, tuning.w, tuning.h, "Tuning");

    createKickButton(resetTuningButton, layout::RESET_TUNING_BUTTON.x, layout::RESET_TUNING_BUTTON.y,
                     getEditorBitmap(TWO_STATE_BUTTON), 0, 0, 0, 0, 0, 0);

    const int v = plugin->getVendorVersion();
    char text[64];
    // One byte per part: v = 0x010203 prints 1.2.3. The longest result, 22 characters of prefix
    // plus 255.255.255, needs 34 bytes with the terminator, so 64 is enough.
    std::snprintf(text, sizeof(text), "%s%s%s%d.%d.%d", "Mac ", "AU ", "Intel 64Bits : ", (v >> 16) & 255,
                  (v >> 8) & 255, v & 255);
    const layout::TBox& version = layout::VERSION_READOUT;
    const int left = getScaled(version.x), top = getScaled(version.y);
    versionReadout = new TReadout(CRect(left, top, left + getScaled(version.w), top + getScaled(version.h)),
                                  this, EDITOR_ONLY_TAG, text, scaleIndex, false);
}

void uEditor::showBackControls() {
    if (!frame) return;
    // false takes the views off without releasing them; the editor's handles keep them for the
    // next showing.
    frame->removeAll(false);
    if (!plugin) return;

    side = 2;
    frame->setBackground(getEditorBitmap(BACK_BACKGROUND));

    // The return button first, so that every later view lies above it.
    CView* first[] = {backLogoButton, versionReadout,  keyboardSwitch, midiPresetSwitch, midiBankSwitch,
                      captureSwitch,  midiChannelMenu, screenSizeMenu, barRespondMenu};
    for (CView* view : first)
        if (view) frame->addView(view);

    if (midiChannelMenu) {
        // The result indexes an array, so a stored number outside the list is moved to its nearest
        // end.
        const int c = std::clamp(loadIntFromPrefs("Midi Channel"), 0, int(MIDI_CHANNEL_STRING.size()) - 1);
        midiChannelMenu->setString(MIDI_CHANNEL_STRING[size_t(c)]);
        midiChannelMenu->setDirty();
    }

    // The keyboard switch follows a member of the editor; the next three read preferences with a
    // default of true, so only a stored N shows them off.
    if (keyboardSwitch) keyboardSwitch->setValue(computerKeyboardOn ? 1.0f : 0.0f);
    if (midiPresetSwitch) midiPresetSwitch->setValue(getBackRegValue("MidiPreset", true) ? 1.0f : 0.0f);
    if (midiBankSwitch) midiBankSwitch->setValue(getBackRegValue("MidiBank", true) ? 1.0f : 0.0f);
    if (captureSwitch) captureSwitch->setValue(getBackRegValue("Capture", true) ? 1.0f : 0.0f);

    if (screenSizeMenu) {
        // The size stored for the next opening: the last of the three that is on.
        int s = 0;
        // Key 0 isn't read, because s already starts there: no Y at all means the first size. With
        // Y under keys 1 and 3 the loop ends at s = 3.
        for (int i = 1; i < 4; ++i)
            if (getBackRegValue(SCREEN_SIZE_PREF_KEYS[i], false)) s = i;
        screenSizeMenu->setString(SCREEN_SIZE_STRING[size_t(s)]);
        screenSizeMenu->setDirty();
    }

    if (barRespondMenu) {
        const int b = std::clamp(loadIntFromPrefs("Bar Respond"), 0, int(BAR_RESPOND_TIME_STRING.size()) - 1);
        barRespondMenu->setString(BAR_RESPOND_TIME_STRING[size_t(b)]);
        barRespondMenu->setDirty();
    }

    CView* second[] = {resetTuningButton, tuningButton, a4Button};
    for (CView* view : second)
        if (view) frame->addView(view);

    if (tuningButton) {
        char name[APlugin::TUNING_NAME_SIZE] = {};
        plugin->getTuningName(name);
        tuningButton->setString(name);
        tuningButton->setDirty();
    }

    if (a4Button) {
        int a4 = loadIntFromPrefs("A4");
        // Only the shown number falls back to 440; the preference isn't rewritten. A stored 432
        // reads 432hz, a stored 0 reads 440hz.
        if (a4 < 10 || a4 > 10000) a4 = 440;
        char text[32];
        std::snprintf(text, sizeof(text), "%dhz", a4);
        a4Button->setString(text);
        a4Button->setDirty();
    }

    frame->setDirty();
}

// Undoes showBackControls(). The frame has to be emptied first, since showFrontControls() only
// adds views, and side returns to 0 only after resume() has run.
void uEditor::hideBackside() {
    if (!frame) return;
    frame->removeAll(false);
    frame->setBackground(getEditorBitmap(FRONT_BACKGROUND));
    showFrontControls();
    resume();
    side = 0;
    frame->invalid();
}

// Stores the choice for the next opening and leaves the open window as it is. Clearing all keys
// first keeps at most one Y: index 2 ends as N, N, Y, N with the 150% message. An index outside 0
// to 3 leaves all four at N, which showBackControls() shows as the first size, and gives no
// message.
void uEditor::setScreenSize(int index) {
    for (const char* key : SCREEN_SIZE_PREF_KEYS)
        saveStringToPrefs(key, "N");
    if (index < 0 || index > 3) return;
    saveStringToPrefs(SCREEN_SIZE_PREF_KEYS[index], "Y");
    messageBox(SCREEN_SIZE_MESSAGES[index], 2);
}
