// Scripted users for the modal panels and the file selectors. Each installs itself for its
// lifetime, answers from its script in order, records what it was shown, and cancels once the
// script has run out.
#pragma once

#include "appkit/modal.h"
#include "gui/cfileselector.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Queue the answers with chained calls, for example ok("Name").cancel(), then run the code that
// opens the panels. Each panel uses up one step, and shown keeps what each one displayed.
class ScriptedDialogs final : public appkit::DialogResponder {
  public:
    // A copy of the panel's contents, which stays readable after the panel itself is gone.
    struct Shown {
        std::string title;
        std::string label;
        std::string initialText;
        bool hasEntry;
        bool hasCancelButton;
    };

    // Keeps the responder it replaces so the destructor can put it back. Nested instances must
    // therefore end in reverse order of creation.
    ScriptedDialogs() : previous_(appkit::setDialogResponder(this)) {}
    ~ScriptedDialogs() override { appkit::setDialogResponder(previous_); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Presses OK, after typing text into the entry when given.
    ScriptedDialogs& ok(std::optional<std::string> typed = std::nullopt) {
        return push(appkit::DialogAnswer::ok, std::move(typed));
    }
    // Text given here still lands in the entry, so a test can check that the caller ignores it
    // after a cancel.
    ScriptedDialogs& cancel(std::optional<std::string> typed = std::nullopt) {
        return push(appkit::DialogAnswer::cancel, std::move(typed));
    }
    // Ends the session without pressing a button.
    ScriptedDialogs& close() { return push(appkit::DialogAnswer::close, std::nullopt); }

    appkit::DialogAnswer answer(appkit::Panel& panel) override {
        // Recorded before the step is applied, so initialText is what the panel opened with and
        // not what the script types.
        shown.push_back({panel.title, panel.label.stringValue, panel.entry.stringValue, panel.hasEntry,
                         panel.hasCancelButton});
        // A panel beyond the script is still recorded, so a test can detect it by the size of
        // shown.
        if (script_.empty()) return appkit::DialogAnswer::cancel;
        Step step = std::move(script_.front());
        script_.pop_front();
        // No text leaves the entry as it was, while an empty string clears it.
        if (step.typed) panel.entry.stringValue = *step.typed;
        return step.answer;
    }

    std::vector<Shown> shown;

  private:
    struct Step {
        appkit::DialogAnswer answer;
        std::optional<std::string> typed;
    };
    ScriptedDialogs& push(appkit::DialogAnswer a, std::optional<std::string> typed) {
        script_.push_back({a, std::move(typed)});
        return *this;
    }

    appkit::DialogResponder* previous_;
    std::deque<Step> script_;
};

// The same scheme for file selectors: each request takes the next list of paths, and seen keeps
// the settings the selector had at that moment.
class ScriptedFileChooser final : public VSTGUI::IFileChooser {
  public:
    struct Seen {
        VSTGUI::CNewFileSelector::Style style;
        std::string title;
        std::string initialDirectory;
        std::string defaultSaveName;
        std::vector<std::string> extensions;
        std::optional<std::string> defaultExtension;
        bool allowMultiFileSelection;
    };

    ScriptedFileChooser() : previous_(VSTGUI::CNewFileSelector::setChooser(this)) {}
    ~ScriptedFileChooser() override { VSTGUI::CNewFileSelector::setChooser(previous_); }
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    ScriptedFileChooser& choose(std::string path) {
        // Wraps the path in a one-element vector, which selects the overload below.
        return choose(std::vector<std::string>{std::move(path)});
    }
    ScriptedFileChooser& choose(std::vector<std::string> paths) {
        script_.push_back(std::move(paths));
        return *this;
    }
    // A cancel is an empty list of paths, the same result the chooser gives when the script has
    // run out.
    ScriptedFileChooser& cancel() { return choose(std::vector<std::string>{}); }

    std::vector<std::string> chooseFiles(const VSTGUI::CNewFileSelector& selector) override {
        // Fields are filled in declaration order. Extensions and the default extension start empty
        // because they need the steps below.
        Seen s{selector.getStyle(),
               selector.getTitle(),
               selector.getInitialDirectory(),
               selector.getDefaultSaveName(),
               {},
               std::nullopt,
               selector.getAllowMultiFileSelection()};
        for (const auto& e : selector.getExtensions())
            s.extensions.push_back(e.getExtension());
        // A null pointer means the selector has no default, and the field then stays unset.
        if (const auto* d = selector.getDefaultExtension()) s.defaultExtension = d->getExtension();
        seen.push_back(std::move(s));
        if (script_.empty()) return {};
        std::vector<std::string> paths = std::move(script_.front());
        script_.pop_front();
        return paths;
    }

    std::vector<Seen> seen;

  private:
    VSTGUI::IFileChooser* previous_;
    std::deque<std::vector<std::string>> script_;
};
