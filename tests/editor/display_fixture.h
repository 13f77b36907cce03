// The data displays in a frame of their own over the real engine: the frame's editor is a uEditor
// over that engine that records the section menus it is asked for, and passes edit gestures to the
// engine as the editor does. Mouse events go through the frame as a platform would send them.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "controls/uEditorBarDisplay.h"
#include "controls/uGuiResources.h"
#include "editor/uEditorLayout.h"
#include "editor_fixture.h"
#include "gui/cdrawcontext.h"
#include "gui/crecordingcontext.h"
#include "gui/cviewcontainer.h"
#include "vst2/aeffectx.h"

// Records the section menus instead of showing them; everything else is the real editor.
class TRecordingEditor : public uEditor {
  public:
    struct MenuCall {
        std::string kind;
        VSTGUI::CPoint where;
        int argument;
    };

    explicit TRecordingEditor(APlugin* plugin) : uEditor(plugin) {
        setEditHandlers(
            [this, plugin](int32_t tag) {
                begun.push_back(tag);
                return plugin->beginEdit(tag);
            },
            [this, plugin](int32_t tag) {
                ended.push_back(tag);
                return plugin->endEdit(tag);
            });
    }
    ~TRecordingEditor() override { frame = nullptr; }

    void attach(VSTGUI::CFrame* f) { frame = f; }
    void showBandMenu(VSTGUI::CPoint& where) override { menus.push_back({"band", where, -1}); }
    void showModMenu(VSTGUI::CPoint& where, int slot) override { menus.push_back({"mod", where, slot}); }
    void showGroupMenu(VSTGUI::CPoint& where, int group) override {
        menus.push_back({"group", where, group});
    }

    std::vector<MenuCall> menus;
    std::vector<int32_t> begun, ended; // the tags of the gestures passed to the engine
};

using Calls = std::vector<VSTGUI::CRecordedCall>;

// The recorded calls of one operation, and a call's four coordinates as a rectangle.
inline Calls callsOf(const Calls& calls, const std::string& op) {
    Calls out;
    for (const auto& call : calls)
        if (call.op == op) out.push_back(call);
    return out;
}
inline VSTGUI::CRect rectOf(const VSTGUI::CRecordedCall& call) {
    return VSTGUI::CRect(call.values[0], call.values[1], call.values[2], call.values[3]);
}

class DisplayTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        makeFrame(0);
    }
    void TearDown() override {
        dropFrame();
        EditorTest::TearDown();
    }

    static VSTGUI::CRect scaled(const layout::TBox& b, int s, double dx = 0, double dy = 0) {
        const float f = SCALE_BIG[size_t(s)];
        const double x = int(float(b.x) * f) + dx, y = int(float(b.y) * f) + dy;
        return VSTGUI::CRect(x, y, x + int(float(b.w) * f), y + int(float(b.h) * f));
    }

    // A frame of the editor's size at a scale with every display of this unit in it; the table and
    // the group grids sit in a middle-page container as on the front side.
    void makeFrame(int s) {
        dropFrame();
        scale = s;
        recorder = std::make_unique<TRecordingEditor>(fx.get());
        const float f = SCALE_BIG[size_t(s)];
        testFrame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, int(1132 * f), int(723 * f)), recorder.get());
        testFrame->open(&parentWindow);
        recorder->attach(testFrame);
        testFrame->setBackgroundColor(VSTGUI::CColor(12, 16, 30, 255));

        band = new TBandDisplay(scaled(layout::BAND_DISPLAY, s), 0, s);
        freq = new TBandFreqDisplay(scaled(layout::BAND_FREQ_DISPLAY, s), s);
        env = new TEnvDisplay(scaled(layout::ENV_DISPLAY, s), s);
        testFrame->addView(env);
        testFrame->addView(band);
        testFrame->addView(freq);

        const VSTGUI::CRect pageRect = scaled(layout::MID_PAGE_LAYOUT_SIZE, s);
        page = new VSTGUI::CViewContainer(pageRect);
        testFrame->addView(page);
        mod = new TModDisplay(scaled(layout::MOD_DISPLAY, s), recorder.get(), s);
        page->addView(mod);
        for (int g = 0; g < 4; ++g) {
            const layout::TBox box{layout::GROUP_DISPLAYS[size_t(g)].x, layout::GROUP_DISPLAYS[size_t(g)].y,
                                   layout::GROUP_DISPLAY_SIZE.x, layout::GROUP_DISPLAY_SIZE.y};
            groups[g] = new TGroupDisplay(scaled(box, s), recorder.get(), s, g);
        }
        host.calls.clear();
    }
    // Puts the group grids on the page in place of the table (as the group page does).
    void showGroupPage() {
        page->removeView(mod, false);
        for (TGroupDisplay* g : groups)
            page->addView(g);
    }
    void dropFrame() {
        if (testFrame) {
            // Views off the page are still ours.
            for (TGroupDisplay*& g : groups)
                if (g && !g->isAttached()) g->forget();
            if (mod && !mod->isAttached()) mod->forget();
            testFrame->close();
            recorder->attach(nullptr);
        }
        testFrame = nullptr;
        band = nullptr;
        freq = nullptr;
        env = nullptr;
        mod = nullptr;
        page = nullptr;
        for (TGroupDisplay*& g : groups)
            g = nullptr;
        recorder.reset();
    }

    // Mouse events in frame coordinates, through the test frame.
    VSTGUI::CMouseEventResult press(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return testFrame->onMouseDown(p, VSTGUI::CButtonState(buttons));
    }
    VSTGUI::CMouseEventResult move(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return testFrame->onMouseMoved(p, VSTGUI::CButtonState(buttons));
    }
    VSTGUI::CMouseEventResult release(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        VSTGUI::CPoint p(x, y);
        return testFrame->onMouseUp(p, VSTGUI::CButtonState(buttons));
    }
    void click(double x, double y, int32_t buttons = VSTGUI::kLButton) {
        press(x, y, buttons);
        release(x, y, buttons);
    }
    bool wheel(double x, double y, float distance, int32_t buttons = 0) {
        VSTGUI::CPoint p(x, y);
        testFrame->setCurrentMouseLocation(p);
        return testFrame->onWheel(p, distance, VSTGUI::CButtonState(buttons));
    }

    // What a view draws, as recorded calls.
    static Calls recordDraw(VSTGUI::CView* view) {
        VSTGUI::CRecordingContext context;
        view->draw(&context);
        return context.getCalls();
    }

    // Host notifications.
    std::vector<RecordingHost::Call> automated() const { return host.callsOf(audioMasterAutomate); }
    size_t begins() const { return host.count(audioMasterBeginEdit); }
    size_t ends() const { return host.count(audioMasterEndEdit); }
    // Gestures the displays pass to the engine (the host hears only those of parameters).
    size_t editsBegun() const { return recorder->begun.size(); }
    size_t editsEnded() const { return recorder->ended.size(); }
    void clearCalls() {
        host.calls.clear();
        recorder->begun.clear();
        recorder->ended.clear();
    }

    void renderSilence(int frames) {
        std::vector<float> z(size_t(frames), 0.0f), l(z), r(z);
        float* in[4] = {z.data(), z.data(), z.data(), z.data()};
        float* out[2] = {l.data(), r.data()};
        fx->processReplacing(in, out, frames);
    }
    // Sets an option parameter and lets the audio loop take it.
    void setOption(int tag, int k, float optionScale) {
        fx->setParameter(tag, (float(k) + 0.1f) / optionScale);
        renderSilence(256);
    }
    void setMode(int mode) { setOption(TAG_VOCODER_MODE, mode, 9.99f); }
    void setBandCountIndex(int index) { setOption(TAG_VOCODER_BANDS, index, 9.99f); }

    int scale = 0;
    std::unique_ptr<TRecordingEditor> recorder;
    VSTGUI::CFrame* testFrame = nullptr;
    VSTGUI::CViewContainer* page = nullptr;
    TBandDisplay* band = nullptr;
    TBandFreqDisplay* freq = nullptr;
    TEnvDisplay* env = nullptr;
    TModDisplay* mod = nullptr;
    TGroupDisplay* groups[4] = {};
};
