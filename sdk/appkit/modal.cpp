// Modal sessions on panels, answered by the installed dialog responder in place of a user.
#include "appkit/modal.h"

#include <atomic>
#include <cstdio>

namespace appkit {

class ModalSession {
  public:
    explicit ModalSession(Panel& p) : panel(p) {}
    // Held by reference, so the panel must outlive its session.
    Panel& panel;
    ModalResponse state = ModalResponse::continues;
};

namespace {

class StandardErrorResponder final : public DialogResponder {
  public:
    DialogAnswer answer(Panel& panel) override {
        std::fprintf(stderr, "%s: %s\n", panel.title.c_str(), panel.label.stringValue.c_str());
        return DialogAnswer::cancel;
    }
};

StandardErrorResponder gDefaultResponder;
std::atomic<DialogResponder*> gResponder{nullptr};

} // namespace

DialogResponder* setDialogResponder(DialogResponder* responder) {
    DialogResponder* previous = gResponder.exchange(responder);
    return previous != nullptr ? previous : &gDefaultResponder;
}

DialogResponder& dialogResponder() {
    DialogResponder* r = gResponder.load();
    return r != nullptr ? *r : gDefaultResponder;
}

ModalSession* beginModalSession(Panel& panel) {
    panel.visible = true;
    return new ModalSession(panel);
}

ModalResponse runModalSession(ModalSession* session) {
    if (session == nullptr) return ModalResponse::aborted;
    if (session->state != ModalResponse::continues) return session->state;
    Panel& panel = session->panel;
    DialogAnswer a = dialogResponder().answer(panel);
    // The remapped answer skips cancelAction and ends as stopped, not aborted.
    if (a == DialogAnswer::cancel && !panel.hasCancelButton) a = DialogAnswer::close;
    switch (a) {
    case DialogAnswer::ok:
        // An action leaves the session running unless it changes the state itself. It must not end
        // the session, which is read again below.
        if (panel.okAction)
            panel.okAction();
        else
            session->state = ModalResponse::stopped;
        break;
    case DialogAnswer::cancel:
        if (panel.cancelAction)
            panel.cancelAction();
        else
            session->state = ModalResponse::aborted;
        break;
    case DialogAnswer::close:
        session->state = ModalResponse::stopped;
        break;
    }
    return session->state;
}

void stopModal(ModalSession* session) {
    if (session != nullptr) session->state = ModalResponse::stopped;
}

void abortModal(ModalSession* session) {
    if (session != nullptr) session->state = ModalResponse::aborted;
}

void endModalSession(ModalSession* session) {
    delete session;
}

} // namespace appkit
