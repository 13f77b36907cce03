// The real editor over a real engine: a recording host callback, a private preference folder, the
// kit's clock under the test's control, scripted pop-up menus and dialogs, and mouse helpers that
// go through the frame as a platform would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/uEditor.h"
#include "engine/uPlugin.h"
#include "gui/cbaseobject.h"
#include "gui/cclock.h"
#include "gui/cframe.h"
#include "gui/cpopupchooser.h"
#include "gui/cviewcontainer.h"
#include "platform/uPrefs.h"
#include "recording_host.h"
#include "scripted_dialogs.h"
#include "temp_prefs.h"

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VSTGUI::setTickClock([this] { return now; });
        build();
    }
    void TearDown() override {
        closeEditor();
        fx.reset();
        VSTGUI::setTickClock({});
    }

    // A new engine (and editor); the screen size is read from the preferences at construction.
    void build() {
        closeEditor();
        fx.reset();
        fx.reset(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback)));
        host.calls.clear();
    }
    // Stores the screen size (0..3 = 100, 125, 150, 200 %) and builds a new engine and editor.
    void buildAtScale(int scaleIndex) {
        const char* keys[4] = {"Big100", "Big125", "Big150", "Big200"};
        for (int i = 0; i < 4; ++i)
            saveStringToPrefs(keys[i], i == scaleIndex ? "Y" : "N");
        build();
    }

    uEditor* editor() const { return fx->getPluginEditor(); }
    VSTGUI::CFrame* frame() const { return editor()->getFrame(); }

    // Opens in a parent that is no host view (the frame draws into its own image).
    bool openEditor() { return editor()->open(&parentWindow); }
    void closeEditor() {
        if (fx && editor() && editor()->isOpen()) editor()->close();
    }

    // Half a second of 16 partials spread over six octaves around 640 Hz through the engine, in
    // blocks of 512: every band of the bank hears something.
    void renderPartialTone() {
        const int frames = 22050;
        std::vector<float> tone(static_cast<size_t>(frames)), l(tone), r(tone);
        for (int i = 0; i < frames; ++i) {
            double x = 0;
            for (int k = 0; k < 16; ++k)
                x += std::sin(2 * M_PI * 640.0 * std::exp2((k / 8.0 - 1.0) * 3.0) * i / 44100.0 + k * k);
            tone[size_t(i)] = float(0.12 * x);
        }
        for (int pos = 0; pos < frames; pos += 512) {
            const int n = std::min(512, frames - pos);
            float* in[4] = {tone.data() + pos, tone.data() + pos, tone.data() + pos, tone.data() + pos};
            float* out[2] = {l.data() + pos, r.data() + pos};
            fx->processReplacing(in, out, n);
        }
    }

    // Advances the kit's clock and runs one idle tick of the editor.
    void tick(uint32_t ms = 50) {
        now += ms;
        editor()->idle();
    }

    // Mouse events in frame coordinates.
    VSTGUI::CMouseEventResult press(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return frame()->onMouseDown(p, VSTGUI::CButtonState(buttons));
    }
    VSTGUI::CMouseEventResult move(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return frame()->onMouseMoved(p, VSTGUI::CButtonState(buttons));
    }
    VSTGUI::CMouseEventResult release(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return frame()->onMouseUp(p, VSTGUI::CButtonState(buttons));
    }
    void click(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        press(x, y, buttons);
        release(x, y, buttons);
    }
    bool wheel(double x, double y, float distance, int32_t buttons = 0) {
        VSTGUI::CPoint p(x, y);
        frame()->setCurrentMouseLocation(p);
        return frame()->onWheel(p, distance, VSTGUI::CButtonState(buttons));
    }
    // Opens the editor and sets aside every view open built (the registry starts empty), for tests
    // that build and show views of their own.
    bool openBare() {
        if (!openEditor()) return false;
        startFromNothing();
        return true;
    }
    // Detaches and releases the views of both sides and empties the registry; the front counts as shown.
    void startFromNothing() {
        uEditor* e = editor();
        frame()->removeAll(false);
        for (VSTGUI::CViewContainer* area : {e->vocScreenContainer, e->midPageContainer})
            if (area) area->removeAll(false);
        e->zeroFront();
        e->zeroBackside();
        e->nControls = 0;
        e->editControl = nullptr;
        e->side = 0; // the test's own views stand for the front side
    }
    // Kit objects (views, bitmaps, menu items, fonts) alive in the process.
    static int64_t liveKitObjects() { return VSTGUI::CBaseObject::getLiveObjectCount(); }
    // Shows a view the editor built in the frame, as a side shows its views: the frame borrows the
    // editor's reference while it shows it.
    void show(VSTGUI::CView* view) { frame()->addView(view); }
    // Centre of a view in frame coordinates.
    static VSTGUI::CPoint centreOf(const VSTGUI::CView* view) {
        VSTGUI::CRect r = view->getViewSize();
        VSTGUI::CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (view->getParentView()) view->getParentView()->localToFrame(p);
        return p;
    }

    TempPrefs prefs;
    RecordingHost host;
    std::unique_ptr<APlugin> fx;
    VSTGUI::CScriptedPopupChooser chooser;
    VSTGUI::CPopupChooserScope chooserScope{&chooser};
    uint32_t now = 100000;
    int parentWindow = 0;
};
