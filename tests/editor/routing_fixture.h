// The open editor with controls placed in its frame the way the factories place them: each stored
// in its editor member, parameter controls entered in the registry, option menus with their
// scale.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "engine/uPluginStrings.h"
#include "gui/cbuttons.h"
#include "gui/coptionmenu.h"

// A user who types into the modal window while the host closes the editor behind it.
class ClosingDialogs final : public appkit::DialogResponder {
  public:
    ClosingDialogs(std::function<void()> whileShown, std::string typed)
        : whileShown(std::move(whileShown)), typed(std::move(typed)),
          previous(appkit::setDialogResponder(this)) {}
    ~ClosingDialogs() override { appkit::setDialogResponder(previous); }
    appkit::DialogAnswer answer(appkit::Panel& panel) override {
        if (whileShown) whileShown();
        panel.entry.stringValue = typed;
        return appkit::DialogAnswer::ok;
    }

  private:
    std::function<void()> whileShown;
    std::string typed;
    appkit::DialogResponder* previous;
};

class RoutedEditorTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openRouted();
    }
    void TearDown() override {
        unplaceAll();
        EditorTest::TearDown();
    }

    // Opens the editor and turns it to the front side.
    void openRouted() {
        ASSERT_TRUE(openEditor());
        ASSERT_NE(frame(), nullptr);
        showFront();
    }
    void showFront() {
        frame()->removeAll(false);
        frame()->setBackground(editor()->getEditorBitmap(10000));
        editor()->showFrontControls();
        editor()->side = 0;
    }
    // Shows a middle page, or the vocoder screen of a mode, with their controls.
    void showPage(int page) {
        editor()->midPage = page;
        editor()->showMidScreen();
    }
    void showMode(int mode) {
        fx->setParameter(TAG_VOCODER_MODE, (float(mode) + 0.1f) / 9.99f);
        editor()->showVocScreen();
    }
    // Takes the controls placed without a member out again; the editor's close releases the others.
    void unplaceAll() {
        for (VSTGUI::CView* v : loose) {
            if (editor() && frame() && v->getParentView() == frame()) frame()->removeView(v, true);
            v->forget();
        }
        loose.clear();
    }

    // The host releases the view. The editor's close takes every view out of the frame without
    // releasing it and releases the ones it keeps in its members; the test releases its own.
    void hostClosesEditor() {
        std::vector<VSTGUI::CView*> shown;
        for (VSTGUI::CView* v : loose)
            if (frame() && v->getParentView() == frame()) shown.push_back(v);
        editor()->close();
        for (VSTGUI::CView* v : shown)
            v->forget();
        unplaceAll();
    }

    // Shows control in the frame and stores it in the editor's member, which owns it from then on.
    template <class T, class Member> T* place(Member& member, T* control) {
        frame()->addView(control);
        member = control;
        return control;
    }
    // The editor's control in member, or, where the editor builds none, one made by make.
    template <class Member, class F> auto ensure(Member& member, F make) -> decltype(make()) {
        if (!member) place(member, make());
        return member;
    }
    // Shows a control in the frame without an editor member (a parameter control).
    template <class T> T* place(T* control) {
        frame()->addView(control);
        control->remember();
        loose.push_back(control);
        return control;
    }
    // Enters a control in the registry, as the factories do.
    void registerControl(VSTGUI::CControl* control) {
        editor()->addControl(control, dynamic_cast<TKnob*>(control) != nullptr,
                             dynamic_cast<TOnOff*>(control) != nullptr);
    }

    static VSTGUI::CRect slot(int i) {
        const double x = 10 + (i % 20) * 50, y = 10 + (i / 20) * 30;
        return VSTGUI::CRect(x, y, x + 40, y + 20);
    }
    VSTGUI::CKickButton* kick(int i, int tag = EDITOR_ONLY_TAG) {
        return new VSTGUI::CKickButton(slot(i), editor(), tag, nullptr);
    }
    // An option menu of the editor: the entries and the tag's scale, as the factory builds it.
    TOptionMenu* menu(int i, int tag, float scale, const std::vector<std::string>& entries) {
        auto* m = new TOptionMenu(slot(i), editor(), tag, nullptr, nullptr, 0x100, 0, true, false);
        for (const std::string& e : entries)
            m->addEntry(e);
        if (tag >= 0 && tag < EDITOR_REGISTRY_SIZE) {
            editor()->menuMax[tag] = scale;
            editor()->menuCount[tag] = static_cast<int32_t>(entries.size());
        }
        return m;
    }
    TKnob* knob(int i, int tag) {
        return new TKnob(slot(i), editor(), tag, nullptr, nullptr, VSTGUI::CPoint(0, 0), 149, true);
    }
    TTextButton* textButton(int i, const char* text) {
        return new TTextButton(slot(i), editor(), EDITOR_ONLY_TAG, text, 0, true);
    }
    TOnOff* onOff(int i, int tag) { return new TOnOff(slot(i), editor(), tag, nullptr, true, 0); }

    // Reports a value as the control does when the user moves it.
    void report(VSTGUI::CControl* control, float value) {
        control->setValue(value);
        control->valueChanged();
    }
    // Opens a menu through the frame with a click and picks an entry.
    void choose(VSTGUI::CControl* control, const std::string& title) {
        chooser.pick(title);
        const VSTGUI::CPoint p = centreOf(control);
        click(p.x, p.y);
    }
    void choosePath(VSTGUI::CControl* control, const std::vector<std::string>& path) {
        chooser.pickPath(path);
        const VSTGUI::CPoint p = centreOf(control);
        click(p.x, p.y);
    }

    // A shown menu in the texts that build it: "-" a separator, "-G" a disabled line, ">" a
    // sub-menu entry (its own entries are in its CShownMenuEntry).
    static std::vector<std::string> texts(const std::vector<VSTGUI::CShownMenuEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries)
            out.push_back(e.separator   ? "-"
                          : e.isSubmenu ? ">" + e.title
                                        : (e.enabled ? "" : "-G") + e.title);
        return out;
    }
    std::vector<std::string> lastShown() const {
        return chooser.shown().empty() ? std::vector<std::string>{} : texts(chooser.shown().back().entries);
    }
    // Every parameter value, to show that something changed nothing.
    std::vector<float> allValues() {
        std::vector<float> v(NUM_PARAMETERS);
        for (int t = 0; t < NUM_PARAMETERS; ++t)
            v[size_t(t)] = fx->getParameter(t);
        return v;
    }

    float value(int tag) { return fx->getParameter(tag); }
    // Host notifications of one tag: automate (0), begin edit (43), end edit (44).
    size_t automated(int tag) const {
        size_t n = 0;
        for (const auto& c : host.callsOf(audioMasterAutomate))
            n += c.index == tag;
        return n;
    }
    void clearFlags() {
        uEditor* e = editor();
        e->vocScreenDirty = 0;
        e->midPageDirty = 0;
        e->bandDisplayDirty = 0;
        e->keyboardDirty = 0;
    }

    std::vector<VSTGUI::CView*> loose; // placed without a member; the test holds a reference
};
