// Widgets in a frame of their own whose editor is a recording editor over the real engine: the
// editor operations the widgets call are logged, the reports reach the editor's routing, and the
// edit gestures reach the engine and so the recording host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "gui/cbitmap.h"
#include "gui/crecordingcontext.h"

// Logs the menu, drop-tag, preset and folder calls that widgets make and stores their value
// reports, then hands the reports on to uEditor so that the engine still receives them. Edit
// gestures go to the plugin's beginEdit and endEdit, and from there to the recording host.
// WidgetTest builds such an editor with a frame and images for one scale index, sends mouse events
// into the frame and reads back what a view draws. Frame, images and editor depend on one another,
// so makeFrame first releases the old set in the order frame, images, editor.
class RecordingEditor : public uEditor {
  public:
    struct Report {
        int32_t tag;
        float value;
    };

    explicit RecordingEditor(APlugin* plugin) : uEditor(plugin) {
        // The handlers keep a raw plugin pointer, so the plugin has to outlive this editor.
        setEditHandlers([plugin](int32_t tag) { return plugin->beginEdit(tag); },
                        [plugin](int32_t tag) { return plugin->endEdit(tag); });
    }

    void valueChanged(VSTGUI::CControl* control) override {
        // Stored before the hook and the routing run, so the entry holds the value as reported
        // even if they change the control.
        reports.push_back({control->getTag(), control->getValue()});
        // A hook may take the control out of its frame. The routing below still uses the pointer,
        // so such a test must hold its own reference.
        if (onReport) onReport(control);
        uEditor::valueChanged(control);
    }
    void midiLearnMenu(VSTGUI::CControl* control, VSTGUI::CPoint&) override {
        calls.push_back("midiLearnMenu " + std::to_string(control->getTag()));
    }
    void setDropTag(int tag) override { calls.push_back("setDropTag " + std::to_string(tag)); }
    void releasedDropDial() override { calls.push_back("releasedDropDial"); }
    void showOscMenu(VSTGUI::CPoint&) override { calls.push_back("showOscMenu"); }
    void showXYMenu(VSTGUI::CPoint&) override { calls.push_back("showXYMenu"); }
    void showControlMenu(VSTGUI::CPoint&) override { calls.push_back("showControlMenu"); }
    void changePresetDelta(int delta) override {
        calls.push_back("changePresetDelta " + std::to_string(delta));
    }
    void changeFolderDelta(int delta) override {
        calls.push_back("changeFolderDelta " + std::to_string(delta));
    }
    int32_t controlModifierClicked(VSTGUI::CControl* control, VSTGUI::CButtonState buttons) override {
        // The number holds the mouse button bit as well as the modifiers, so expected texts are
        // built from the same sum, such as kLButton | kAlt.
        calls.push_back("modifierClicked " + std::to_string(int32_t(buttons)));
        // The base class is asked first, and the result is reduced to 0 or 1. The flag decides
        // only when the base answers 0.
        return uEditor::controlModifierClicked(control, buttons) || consumeModifierClicks;
    }

    std::vector<Report> reports;
    std::vector<std::string> calls;
    std::function<void(VSTGUI::CControl*)> onReport;
    bool consumeModifierClicks = false;
};

class WidgetTest : public EditorTest {
  protected:
    static constexpr int kFrameWidth = 400;
    static constexpr int kFrameHeight = 300;

    void SetUp() override {
        EditorTest::SetUp();
        makeFrame(0);
    }
    void TearDown() override {
        // Runs while the plugin is still there, because the editor and its gesture handlers point
        // to it.
        releaseFrame();
        EditorTest::TearDown();
    }

    // A new recording editor at a scale index, with the images of that size and an open frame.
    void makeFrame(int scaleIndex) {
        releaseFrame();
        rec = std::make_unique<RecordingEditor>(fx.get());
        rec->scaleIndex = scaleIndex;
        rec->scale = SCALE_BIG[scaleIndex];
        // Slot i belongs to base i, and the scale index adds 1000 per step: base 10020 at index 2
        // becomes 12020. Slots of unwanted bases are left alone.
        for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i)
            if (wanted(EDITOR_BITMAP_BASES[i]))
                rec->bitmaps[i] = new VSTGUI::CBitmap(EDITOR_BITMAP_BASES[i] + 1000 * scaleIndex);
        view = new VSTGUI::CFrame(
            VSTGUI::CRect(0, 0, scaleInt(kFrameWidth, scaleIndex), scaleInt(kFrameHeight, scaleIndex)),
            rec.get());
        view->setBackgroundColor(VSTGUI::CColor(24, 28, 40, 255));
        view->open(&parentWindow);
        // Drops whatever set-up sent to the host, so tests count from zero.
        host.calls.clear();
    }
    void closeFrame() {
        if (view) view->close();
        view = nullptr;
    }
    void releaseBitmaps() {
        if (!rec) return;
        // Taken by reference, so the slot itself becomes null and a later releaseFrame does not
        // release the image twice.
        for (VSTGUI::CBitmap*& b : rec->bitmaps)
            VSTGUI::forgetAndNull(b);
    }
    void releaseFrame() {
        closeFrame();
        releaseBitmaps();
        rec.reset();
    }

    VSTGUI::CBitmap* bitmap(int base) const { return rec->getEditorBitmap(base); }
    // Adds a widget to the frame (which takes the new reference).
    template <class T> T* add(T* widget) {
        view->addView(widget);
        return widget;
    }

    // Mouse events through the widgets' frame, in frame coordinates.
    VSTGUI::CMouseEventResult press(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        // The frame's handlers take the point by reference, so it needs a variable.
        VSTGUI::CPoint p(x, y);
        return view->onMouseDown(p, VSTGUI::CButtonState(buttons));
    }
    VSTGUI::CMouseEventResult move(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return view->onMouseMoved(p, VSTGUI::CButtonState(buttons));
    }
    VSTGUI::CMouseEventResult release(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return view->onMouseUp(p, VSTGUI::CButtonState(buttons));
    }
    void click(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        press(x, y, buttons);
        // Sent whatever the press answered, so a click also tries a release that the widget did
        // not ask for.
        release(x, y, buttons);
    }
    bool wheel(double x, double y, float distance, int32_t buttons = 0) {
        VSTGUI::CPoint p(x, y);
        return view->onWheel(p, distance, VSTGUI::CButtonState(buttons));
    }

    // The host's gesture notifications and automation calls since the last clear.
    size_t begins() const { return host.count(audioMasterBeginEdit); }
    size_t ends() const { return host.count(audioMasterEndEdit); }

    // What a view draws, call by call.
    static std::vector<VSTGUI::CRecordedCall> drawCalls(VSTGUI::CView* v) {
        VSTGUI::CRecordingContext context;
        // Draws directly, whether or not the view is dirty, into a context that starts empty.
        v->draw(&context);
        return context.getCalls();
    }
    static std::vector<VSTGUI::CRecordedCall> callsOf(VSTGUI::CView* v, const std::string& op) {
        std::vector<VSTGUI::CRecordedCall> out;
        for (const auto& c : drawCalls(v))
            if (c.op == op) out.push_back(c);
        return out;
    }

    std::unique_ptr<RecordingEditor> rec;
    VSTGUI::CFrame* view = nullptr;

  private:
    // Creates just the images these widgets need. A test that uses another base must add it here.
    static bool wanted(int base) {
        return base == 10008 || base == 10012 || (base >= 10020 && base <= 10025) || base == 10030 ||
               base == 10113;
    }
};
