// The real editor opened and turned to its front side, with helpers to set the engine's modes and
// to read what an area shows.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorKeyboard.h"
#include "controls/uEditorSpecDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"
#include "gui/cviewcontainer.h"

class FrontTest : public EditorTest {
  protected:
    // Opens the editor at a screen size and shows the front side, as the back side's return does
    // without its refresh.
    uEditor* openFront(int scaleIndex = 0) {
        buildAtScale(scaleIndex);
        EXPECT_TRUE(openEditor());
        showFront();
        return editor();
    }
    void showFront() {
        frame()->removeAll(false);
        frame()->setBackground(editor()->getEditorBitmap(10000));
        editor()->showFrontControls();
        editor()->side = 0;
    }

    // Stores option k of an option tag the way the engine writes it.
    void setOption(int tag, int k, float scale) {
        fx->setParameter(tag, (static_cast<float>(k) + 0.1f) / scale);
    }
    void setMode(int mode) { setOption(259, mode, 9.99f); }
    void setSwitch(int tag, bool on) { fx->setOnOff(tag, on); }
    // Lets the render thread apply the mode (the additive tracking follows the applied mode).
    void applyMode() {
        std::vector<float> z(256, 0.0f), l(z), r(z);
        float* in[4] = {z.data(), z.data(), z.data(), z.data()};
        float* out[2] = {l.data(), r.data()};
        fx->processReplacing(in, out, 256);
    }

    static std::vector<VSTGUI::CView*> childrenOf(const VSTGUI::CViewContainer* c) {
        std::vector<VSTGUI::CView*> v;
        for (int i = 0; i < c->getNbViews(); ++i)
            v.push_back(c->getView(i));
        return v;
    }
    // The resource id of an area's background (-1 without one).
    static int backgroundId(const VSTGUI::CView* v) {
        return v->getBackground() ? v->getBackground()->getResourceId() : -1;
    }
    int idOf(int base) const { return base + 1000 * editor()->scaleIndex; }

    // A row of views (an array or a row of the editor's handles), or single views.
    template <typename Views>
    requires requires(const Views& views) { std::begin(views); }
    static void append(std::vector<VSTGUI::CView*>& out, const Views& views) {
        for (VSTGUI::CView* v : views)
            out.push_back(v);
    }
    template <typename... View> static void append(std::vector<VSTGUI::CView*>& out, const View&... views) {
        (out.push_back(static_cast<VSTGUI::CView*>(views)), ...);
    }
};
