// A second editor over the fixture's real engine, shown in a frame the test owns: for driving the
// menus and sides directly, and counting the refreshes they ask for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/uGuiResources.h"
#include "editor/uEditor.h"
#include "gui/cframe.h"
#include "gui/cpopupchooser.h"

class FramedEditor : public uEditor {
  public:
    explicit FramedEditor(APlugin* plugin, int scaleIndex = 0) : uEditor(plugin) {
        this->scaleIndex = scaleIndex;
        scale = SCALE_BIG[size_t(scaleIndex)];
    }
    ~FramedEditor() override { detach(); }

    // A frame of the editor's full size for this editor.
    VSTGUI::CFrame* attach() {
        detach();
        const int s = scaleIndex;
        frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, scaleInt(1132, s), scaleInt(723, s)), this);
        return frame;
    }
    void detach() {
        if (frame) frame->forget();
        frame = nullptr;
    }
    void resume() override {
        ++resumes;
        uEditor::resume();
    }

    int resumes = 0;
};

// The titles of the shown entries ("-" for a separator, "(off)" after a disabled one).
inline std::vector<std::string> shownTitles(const VSTGUI::CShownMenu& menu) {
    std::vector<std::string> out;
    for (const auto& e : menu.entries)
        out.push_back(e.separator ? "-" : e.title + (e.enabled ? "" : " (off)"));
    return out;
}
