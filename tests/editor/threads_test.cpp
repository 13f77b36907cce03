// The render thread calls into the editor (automation, meters, XY refresh, the pending full
// refresh) while the main thread opens, ticks and closes it over and over; the sanitizer build
// runs this to catch a call that is still inside while the window goes away.
#include <atomic>
#include <chrono>
#include <thread>

#include "controls/uEditorXYDisplay.h"
#include "editor_fixture.h"

TEST_F(EditorTest, RenderThreadCallsWhileTheMainThreadOpensAndCloses) {
    // The recording host is not made for two threads: the callback answers nothing meanwhile.
    RecordingHost::active() = nullptr;
    std::atomic<bool> stop{false}, pause{false}, paused{false};
    std::atomic<int> blocks{0};
    APlugin* engine = fx.get();

    std::thread render([&] {
        constexpr int FRAMES = 64;
        float in[4][FRAMES] = {};
        float out[2][FRAMES] = {};
        float* inputs[4] = {in[0], in[1], in[2], in[3]};
        float* outputs[2] = {out[0], out[1]};
        for (int i = 0; !stop.load(); ++i) {
            if (pause.load()) {
                paused = true;
                while (pause.load())
                    std::this_thread::yield();
                paused = false;
            }
            engine->setParameter(1 + i % 120, static_cast<float>(i % 11) / 10.f);
            engine->processReplacing(inputs, outputs, FRAMES);
            if (engine->isEditorOpen()) {
                engine->getPluginEditor()->setVU(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f);
                engine->getPluginEditor()->updateXYDisplay();
            }
            engine->editorRefreshPending = 1;
            engine->editorResume();
            blocks.fetch_add(1);
        }
    });

    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(openEditor());
        // An XY pad for the render thread's refresh to mark, placed while that thread waits
        // outside the editor, as a side's views are built before the editor is open.
        pause = true;
        while (!paused.load())
            std::this_thread::yield();
        if (!editor()->xyDisplay)
            editor()->xyDisplay = new TXYDisplay(VSTGUI::CRect(12, 11, 212, 211), editor(), 0);
        editor()->midPage = 1;
        pause = false;
        for (int k = 0; k < 3; ++k)
            tick(50);
        editor()->close();
    }
    // Leave the render thread some time with the editor open at the end, too.
    ASSERT_TRUE(openEditor());
    const int seen = blocks.load();
    while (blocks.load() < seen + 200)
        std::this_thread::yield();
    tick(50);
    editor()->close();

    stop = true;
    render.join();
    RecordingHost::active() = &host;
    EXPECT_FALSE(fx->isEditorOpen());
    EXPECT_GT(blocks.load(), 200);
}

namespace {
// The editor's guard for calls of other threads, reachable from the test.
class GuardedEditor : public uEditor {
  public:
    using uEditor::uEditor;
    bool enter() { return enterFromOtherThread(); }
    void leave() { leaveFromOtherThread(); }
};
} // namespace

TEST_F(EditorTest, CloseWaitsForACallOfAnotherThreadThatIsInside) {
    GuardedEditor guarded(fx.get());
    ASSERT_TRUE(guarded.open(&parentWindow));
    std::atomic<bool> inside{false}, done{false}, closed{false};
    std::thread render([&] {
        if (!guarded.enter()) return;
        inside = true;
        while (!done.load())
            std::this_thread::yield();
        guarded.leave();
    });
    while (!inside.load())
        std::this_thread::yield();
    std::thread closer([&] {
        guarded.close();
        closed = true;
    });
    while (guarded.opened)
        std::this_thread::yield();
    EXPECT_FALSE(guarded.enter()) << "a new call is turned away once close has begun";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed.load()) << "the window stays until the call inside has left";
    EXPECT_NE(guarded.getFrame(), nullptr);
    done = true;
    render.join();
    closer.join();
    EXPECT_TRUE(closed.load());
    EXPECT_EQ(guarded.getFrame(), nullptr);
}
