// Modal message and text-input windows (main thread only; each call returns after OK or Cancel).
#pragma once

#include "appkit/modal.h"

#include <string>

inline constexpr char DIALOG_TITLE[] = "Merivox";

// Type 1: the OK/Cancel message window (its answer is discarded); any other type: the OK window.
void messageBox(const std::string& text, int type);
// Shows label as the prompt and title as the window title; buffer (256 bytes) holds the initial
// text on entry and the entered text on return (empty after Cancel).
void inputBox(const std::string& label, const std::string& title, char* buffer);
// 1 after OK, 2 after Cancel.
int messageBoxCancel(const char* text);
void outInt(int value);
void outFloat(float value);

void runInputWindow(const char* title, const char* label, char* buffer);
void runMessageWindowCancel(const char* title, const char* text, int* result);
void runMessageWindow(const char* title, const char* text);

class KVLDinputWindowController {
  public:
    void displayInputWindow(const char* title, const char* labelText, char* buffer);
    void OkButton();
    void CancelButton();

    appkit::TextField* label = nullptr;
    appkit::TextField* textField = nullptr;
    appkit::Panel myPanel;
    appkit::ModalSession* modalSession = nullptr;
    int keyret = 0; // 0 after OK, 1 after Cancel
};

class KVLDmessageWindowCancel {
  public:
    void displayMessageWindow(const char* title, const char* text, int* result);
    void OkButton();
    void CancelButton();

    appkit::TextField* label = nullptr;
    appkit::Panel myPanel;
    appkit::ModalSession* modalSession = nullptr;
    int result = 0; // 1 after OK, 2 after Cancel
};

class KVLDmessageWindowController {
  public:
    void displayMessageWindow(const char* title, const char* text);
    void OkButton();

    appkit::TextField* label = nullptr;
    appkit::Panel myPanel;
    appkit::ModalSession* modalSession = nullptr;
};
