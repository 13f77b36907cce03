// The render thread calls into the editor (automation, meters, XY refresh, the pending full
// refresh) while the main thread opens, ticks and closes it over and over; the sanitizer build
// runs this to catch a call that is still inside while the window goes away.
#include <atomic>
#include <thread>

#include "editor_fixture.h"

TEST_F(EditorTest, RenderThreadCallsWhileTheMainThreadOpensAndCloses) {
    // The recording host is not made for two threads: the callback answers nothing meanwhile.
    RecordingHost::active() = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    APlugin* engine = fx.get();

    std::thread render([&] {
        constexpr int FRAMES = 64;
        float in[4][FRAMES] = {};
        float out[2][FRAMES] = {};
        float* inputs[4] = {in[0], in[1], in[2], in[3]};
        float* outputs[2] = {out[0], out[1]};
        for (int i = 0; !stop.load(); ++i) {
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
