// Notes, voice stops and program changes asked for on another thread than the one that renders reach the
// voices at the start of the next slice: the store answers at once, the voices wait, and the render is the
// same, bit for bit, as when the render thread itself made the call between the two slices.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/uPlugin.h"
#include "recording_host.h"
#include "temp_prefs.h"

namespace {

// A thread that runs one job at a time for the caller, who waits until it is done: the engine's render
// thread, driven step by step.
class RenderThread {
  public:
    RenderThread() : thread([this] { loop(); }) {}
    ~RenderThread() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }
    void run(std::function<void()> work) {
        std::unique_lock lock(mutex);
        job = std::move(work);
        wake.notify_all();
        done.wait(lock, [this] { return !job; });
    }

  private:
    void loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || job; });
            if (quit) return;
            job();
            job = nullptr;
            done.notify_all();
        }
    }
    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<void()> job;
    bool quit = false;
    std::thread thread;
};

constexpr int SLICE = 256;

// One engine rendered on its own render thread from a steady noise on every input.
struct Rendered {
    Rendered() : fx(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback))) {
        uint32_t seed = 7;
        for (float& x : input) {
            seed = seed * 1664525u + 1013904223u;
            x = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23) * 0.3f;
        }
    }
    void slices(int n) {
        render.run([&] {
            for (int k = 0; k < n; ++k) {
                std::vector<float> l(SLICE), r(SLICE);
                float* in[4] = {input.data(), input.data(), input.data(), input.data()};
                float* out[2] = {l.data(), r.data()};
                fx->processReplacing(in, out, SLICE);
                heard.insert(heard.end(), l.begin(), l.end());
                heard.insert(heard.end(), r.begin(), r.end());
            }
        });
    }
    bool anyVoiceOn() {
        for (int v = 0; v < APlugin::NUM_VOICES; ++v)
            if (fx->voiceOn[v]) return true;
        return false;
    }
    std::vector<float> input = std::vector<float>(SLICE);
    std::unique_ptr<APlugin> fx;
    RenderThread render;
    std::vector<float> heard;
};

struct Command {
    const char* what;
    std::function<void(APlugin&)> before; // on the render thread, before the first slices
    std::function<void(APlugin&)> call;   // between two slices
    // What the store answers right after the call, and whether a voice is in use before the next slice
    // and six slices on (a released voice has faded by then).
    std::function<bool(APlugin&)> storeAnswers;
    bool voicesBefore, voicesAfter;
};

void restoreState(APlugin& fx) {
    ProgramRecord& record = fx.getProgramRecord();
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        storeRecordValue(record, tag, fx.defaultValues[tag]);
    storeRecordValue(record, 1, 0.2f);
    storeRecordValue(record, TAG_VOCODER_BANDS, 0.75f);
    storeRecordValue(record, TAG_PLAY_MODE, 1.1f / 9.99f); // Mono
    fx.setProgram(0);
}

const Command COMMANDS[] = {
    {"a note", nullptr, [](APlugin& fx) { fx.noteDown(60, 100); },
     [](APlugin& fx) { return fx.getParameter(TAG_STORED_NOTE + 60) == 0.0f; }, false, true},
    {"a note-off", [](APlugin& fx) { fx.noteDown(60, 100); }, [](APlugin& fx) { fx.noteReleased(60); },
     [](APlugin& fx) { return fx.getParameter(TAG_STORED_NOTE + 60) == 1.0f; }, true, false},
    {"a latched note let go",
     [](APlugin& fx) {
         fx.setParameter(TAG_KEYBOARD_LATCH, 1.0f);
         fx.noteDown(60, 100);
     },
     [](APlugin& fx) { fx.releaseLatchedNote(60); },
     [](APlugin& fx) { return fx.getParameter(TAG_STORED_NOTE + 60) == 1.0f; }, true, false},
    {"every voice off", [](APlugin& fx) { fx.noteDown(60, 100); }, [](APlugin& fx) { fx.doAllVoicesOff(); },
     [](APlugin& fx) { return fx.getParameter(TAG_STORED_NOTE + 60) == 0.0f; }, true, false},
    {"an audio reset", [](APlugin& fx) { fx.noteDown(64, 90); }, [](APlugin& fx) { fx.resetEverything(); },
     [](APlugin& fx) { return fx.getParameter(TAG_STORED_NOTE + 64) == 0.0f; }, true, false},
    {"a state restore", [](APlugin& fx) { fx.noteDown(60, 100); }, restoreState,
     [](APlugin& fx) { return fx.getParameter(1) == 0.2f && fx.getParameter(TAG_VOCODER_BANDS) == 0.75f; },
     true, false},
};

class HandOver : public ::testing::TestWithParam<Command> {
    TempPrefs prefs;
    RecordingHost host;
};

} // namespace

TEST_P(HandOver, AppliesAtTheNextSliceAsTheRenderThreadWould) {
    const Command& c = GetParam();
    Rendered onRender, fromMain;
    for (Rendered* r : {&onRender, &fromMain}) {
        if (c.before) r->render.run([&] { c.before(*r->fx); });
        r->slices(4);
    }

    onRender.render.run([&] { c.call(*onRender.fx); });
    c.call(*fromMain.fx);
    EXPECT_TRUE(c.storeAnswers(*fromMain.fx)) << c.what << ": the store answers at once";
    EXPECT_EQ(fromMain.anyVoiceOn(), c.voicesBefore) << c.what << ": the voices wait for the next slice";

    for (Rendered* r : {&onRender, &fromMain})
        r->slices(6);
    EXPECT_EQ(fromMain.anyVoiceOn(), c.voicesAfter) << c.what;
    EXPECT_EQ(onRender.anyVoiceOn(), c.voicesAfter) << c.what;
    ASSERT_EQ(fromMain.heard.size(), onRender.heard.size());
    EXPECT_TRUE(fromMain.heard == onRender.heard) << c.what << ": the render is the same, bit for bit";
}

INSTANTIATE_TEST_SUITE_P(Commands, HandOver, ::testing::ValuesIn(COMMANDS), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

// More notes than the queue holds, then a state restore, while the render thread waits: the notes that fit
// are played in order, and the program's reset still comes after them.
TEST(HandOverQueue, AFullQueueDropsNotesButKeepsTheProgramReset) {
    TempPrefs prefs;
    RecordingHost host;
    Rendered r;
    r.slices(1);
    for (int k = 0; k < 3 * APlugin::COMMAND_QUEUE_SIZE; ++k) {
        r.fx->noteDown(40 + k % 40, 100);
        r.fx->noteReleased(40 + k % 40);
    }
    restoreState(*r.fx);
    r.slices(1);
    EXPECT_FALSE(r.anyVoiceOn()) << "the reset came last";
    EXPECT_EQ(r.fx->getParameter(1), 0.2f);
    // The hand-over is over: a play mode changed now by automation stops a voice again at its block.
    r.render.run([&] { r.fx->noteDown(60, 100); });
    r.slices(1);
    ASSERT_TRUE(r.anyVoiceOn());
    r.fx->setParameter(TAG_PLAY_MODE, 0.0f);
    r.slices(2);
    EXPECT_FALSE(r.anyVoiceOn());
}
