// The message and text-input windows on the kit's panels, each run as a modal session.
#include "platform/uDialogs.h"

#include "platform/uText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Runs the panel's modal session until a button (or closing the panel) ends it.
void runPanel(appkit::Panel& panel, appkit::ModalSession*& session) {
    // The session goes into the caller's member before the loop starts, because the button actions
    // run inside the loop and pass that same member to stopModal or abortModal.
    session = appkit::beginModalSession(panel);
    while (appkit::runModalSession(session) == appkit::ModalResponse::continues) {
    }
}

// Must be the last step of a window, after the answer has been read. It ends the session, clears
// the member so that no ended session can be reached through it, and then hides the panel.
void finishPanel(appkit::Panel& panel, appkit::ModalSession*& session) {
    appkit::endModalSession(session);
    session = nullptr;
    panel.orderOut();
}

// A null title or text shows as empty. label is left pointing into the panel, so it is valid only
// as long as the controller that owns the panel.
void setUp(appkit::Panel& panel, appkit::TextField*& label, const char* title, const char* text) {
    panel.title = title != nullptr ? title : "";
    panel.label.stringValue = text != nullptr ? text : "";
    label = &panel.label;
}

} // namespace

void KVLDinputWindowController::displayInputWindow(const char* title, const char* labelText, char* buffer) {
    setUp(myPanel, label, title, labelText);
    myPanel.hasEntry = true;
    myPanel.hasCancelButton = true;
    myPanel.entry.editable = true;
    myPanel.entry.stringValue = buffer != nullptr ? buffer : "";
    textField = &myPanel.entry;
    // Both actions hold a pointer to this controller, which stays in place because runPanel below
    // does not return before the session is over.
    myPanel.okAction = [this] { OkButton(); };
    myPanel.cancelAction = [this] { CancelButton(); };
    runPanel(myPanel, modalSession);
    if (buffer != nullptr) {
        // After Cancel the caller gets an empty text, not the initial one back. The entry is read
        // here, before finishPanel takes the panel down.
        if (keyret == 0)
            copyText(buffer, textField->stringValue.c_str());
        else
            buffer[0] = 0;
    }
    finishPanel(myPanel, modalSession);
}

void KVLDinputWindowController::OkButton() {
    keyret = 0;
    appkit::stopModal(modalSession);
}

void KVLDinputWindowController::CancelButton() {
    keyret = 1;
    appkit::abortModal(modalSession);
}

void KVLDmessageWindowCancel::displayMessageWindow(const char* title, const char* text, int* resultOut) {
    setUp(myPanel, label, title, text);
    myPanel.hasCancelButton = true;
    myPanel.okAction = [this] { OkButton(); };
    myPanel.cancelAction = [this] { CancelButton(); };
    runPanel(myPanel, modalSession);
    if (resultOut != nullptr) *resultOut = result;
    finishPanel(myPanel, modalSession);
}

void KVLDmessageWindowCancel::OkButton() {
    result = 1;
    appkit::stopModal(modalSession);
}

void KVLDmessageWindowCancel::CancelButton() {
    result = 2;
    appkit::abortModal(modalSession);
}

void KVLDmessageWindowController::displayMessageWindow(const char* title, const char* text) {
    setUp(myPanel, label, title, text);
    myPanel.okAction = [this] { OkButton(); };
    runPanel(myPanel, modalSession);
    finishPanel(myPanel, modalSession);
}

void KVLDmessageWindowController::OkButton() {
    appkit::stopModal(modalSession);
}

void runInputWindow(const char* title, const char* label, char* buffer) {
    // The temporary controller lives until the end of this statement, which covers the whole modal
    // session. Each call therefore starts with a fresh panel and a fresh answer.
    KVLDinputWindowController().displayInputWindow(title, label, buffer);
}

void runMessageWindowCancel(const char* title, const char* text, int* result) {
    KVLDmessageWindowCancel().displayMessageWindow(title, text, result);
}

void runMessageWindow(const char* title, const char* text) {
    KVLDmessageWindowController().displayMessageWindow(title, text);
}

void messageBox(const std::string& text, int type) {
    if (type == 1) {
        int ignored = 0;
        runMessageWindowCancel(DIALOG_TITLE, text.c_str(), &ignored);
    } else {
        runMessageWindow(DIALOG_TITLE, text.c_str());
    }
}

void inputBox(const std::string& label, const std::string& title, char* buffer) {
    runInputWindow(title.c_str(), label.c_str(), buffer);
}

int messageBoxCancel(const char* text) {
    int result = 2;
    runMessageWindowCancel(DIALOG_TITLE, text, &result);
    return result;
}

void outInt(int value) {
    // The longest int text, "-2147483648", takes 11 characters and the final zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    runMessageWindow(DIALOG_TITLE, text);
}

void outFloat(float value) {
    // int(value x 10000), held to the int range (NaN shows 0).
    const double scaled = static_cast<double>(value) * 10000.0;
    // The limits are tested before the cast because casting a double outside the int range is
    // undefined. NaN fails both comparisons and the last test, so 0 stays. As an example, 0.5
    // shows 5000, and 1.23456 shows 12345 because the cast drops the fraction.
    int shown = 0;
    if (scaled >= static_cast<double>(std::numeric_limits<int>::max()))
        shown = std::numeric_limits<int>::max();
    else if (scaled <= static_cast<double>(std::numeric_limits<int>::min()))
        shown = std::numeric_limits<int>::min();
    else if (!std::isnan(scaled))
        shown = static_cast<int>(scaled);
    outInt(shown);
}
