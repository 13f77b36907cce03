// Modal panels: a panel with a title, a label, an optional text entry and OK (and Cancel)
// buttons, run in an application-modal session until a button or the user ends it.
//
// There is no window system here: a DialogResponder stands in for the user. The default one
// writes the panel's title and label to standard error and answers Cancel; tests install a
// scripted one.
#pragma once

#include <functional>
#include <string>

namespace appkit {

struct TextField {
    std::string stringValue; // UTF-8
    bool editable = false;
};

class Panel {
  public:
    std::string title;
    TextField label;
    TextField entry; // shown only when hasEntry
    bool hasEntry = false;
    bool hasCancelButton = false;
    std::function<void()> okAction;     // target of the OK button
    std::function<void()> cancelAction; // target of the Cancel button
    bool visible = false;

    void orderOut() { visible = false; }
};

enum class ModalResponse { continues, stopped, aborted };

class ModalSession;

ModalSession* beginModalSession(Panel& panel);
// One turn of the session: the user answers once; a button runs its action, which may stop or
// abort the session. Closing the panel without a button stops it.
ModalResponse runModalSession(ModalSession* session);
void stopModal(ModalSession* session);
void abortModal(ModalSession* session);
void endModalSession(ModalSession* session);

// What the user does with a panel: press OK, press Cancel, or close it without a button.
// Cancel on a panel without a Cancel button counts as closing it.
enum class DialogAnswer { ok, cancel, close };

class DialogResponder {
  public:
    virtual ~DialogResponder() = default;
    // May edit panel.entry.stringValue before answering, as a user types.
    virtual DialogAnswer answer(Panel& panel) = 0;
};

// Installs the responder for every later panel (null restores the default); returns the previous.
DialogResponder* setDialogResponder(DialogResponder* responder);
DialogResponder& dialogResponder();

} // namespace appkit
