// The editor open in a host's view while a render thread runs: the host's main thread plays notes on the
// on-screen keyboard, restores saved states, steps through the stored sounds and folders and sends program
// and bank changes, and the view's timer ticks the editor (rings, meters, displays). Run under the thread
// sanitizer, no access may race.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "appkit/classes.h"
#include "appkit/runloop.h"
#include "cf/cfdictionary.h"
#include "editor/uEditor.h"
#include "engine/uPlugin.h"
#include "gui/cbuttonstate.h"
#include "gui/cclock.h"
#include "gui/cframe.h"
#include "gui/cframeplatformview.h"
#include "host/AUPLUGIN.h"
#include "host/AUPLUGINCocoaView.h"
#include "platform/uPrefs.h"
#include "signal_analysis.h"
#include "temp_prefs.h"
#include "test_clock.h"

namespace {

int gHandle;
AudioComponentInstance handle() {
    return reinterpret_cast<AudioComponentInstance>(&gHandle);
}

// A steady noise on the main input, as the modulator the vocoder needs to be heard.
struct NoiseInput {
    std::vector<float> samples = std::vector<float>(4096);
    NoiseInput() {
        uint32_t seed = 1;
        for (float& x : samples) {
            seed = seed * 1664525u + 1013904223u;
            x = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23) * 0.3f;
        }
    }
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                         UInt32 frames, AudioBufferList* ioData) {
        auto* self = static_cast<NoiseInput*>(refCon);
        if (frames > self->samples.size()) return -1;
        ioData->mNumberBuffers = 2;
        for (UInt32 c = 0; c < 2; ++c)
            ioData->mBuffers[c] = {1, frames * UInt32(sizeof(float)), self->samples.data()};
        return noErr;
    }
};

class EditorUnderRender : public ::testing::Test {
  protected:
    void SetUp() override {
        previousClock = appkit::setClock(&clock);
        VSTGUI::setTickClock([this] { return static_cast<uint32_t>(clock.time * 1000); });
        registerCocoaViewClasses();
        saveScreenSizeToPrefs(0);
        unit = new AUPLUGIN(handle());
        const AURenderCallbackStruct input{&NoiseInput::pull, &noise};
        ASSERT_EQ(unit->SetProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &input,
                                    sizeof input),
                  noErr);
        ASSERT_EQ(unit->DoInitialize(), noErr);
        auto* factory = static_cast<AUCocoaUIBase*>(appkit::classNamed(kCocoaViewFactoryClassName)->create());
        view = factory->uiViewForAudioUnit(handle(), appkit::Size{400, 300});
        factory->release();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->subviews().size(), 1u);
        auto* platform = dynamic_cast<VSTGUI::CFramePlatformView*>(view->subviews()[0]);
        ASSERT_NE(platform, nullptr);
        editor = dynamic_cast<uEditor*>(platform->getFrame()->getEditor());
        ASSERT_NE(editor, nullptr);
        engine = editor->getPlugin();
    }
    void TearDown() override {
        stopRender();
        if (view) view->release();
        delete unit;
        VSTGUI::setTickClock({});
        appkit::setClock(previousClock);
    }

    // Renders slices of 256 frames until stopped, keeping the loudest output sample seen.
    void startRender() {
        render = std::thread([this] {
            std::vector<float> l(256), r(256);
            AudioBufferListN<2> list;
            double sampleTime = 0;
            while (!stop.load()) {
                list.mBuffers[0] = {1, UInt32(l.size() * sizeof(float)), l.data()};
                list.mBuffers[1] = {1, UInt32(r.size() * sizeof(float)), r.data()};
                AudioTimeStamp ts{};
                ts.mSampleTime = sampleTime;
                ts.mFlags = kAudioTimeStampSampleTimeValid;
                AudioUnitRenderActionFlags flags = 0;
                unit->DoRender(flags, ts, 0, 256, *list.list());
                const float peak = signal_analysis::peakAbs(l);
                if (peak > loudest.load()) loudest = peak;
                sampleTime += 256;
                slices.fetch_add(1);
            }
        });
    }
    void stopRender() {
        stop = true;
        if (render.joinable()) render.join();
    }
    // Waits until the render thread has rendered n more slices.
    void waitSlices(int n) {
        const int target = slices.load() + n;
        while (slices.load() < target)
            std::this_thread::yield();
    }
    void mouse(bool down, double x, double y) {
        VSTGUI::CPoint p(x, y);
        VSTGUI::CFrame* frame = editor->getFrame();
        if (down)
            frame->onMouseDown(p, VSTGUI::CButtonState(VSTGUI::kLButton));
        else
            frame->onMouseUp(p, VSTGUI::CButtonState(VSTGUI::kLButton));
    }
    int run(double seconds) { return appkit::RunLoop::current().runFor(seconds); }

    TempPrefs prefs;
    NoiseInput noise;
    TestClock clock;
    appkit::Clock* previousClock = nullptr;
    AUPLUGIN* unit = nullptr;
    appkit::View* view = nullptr;
    uEditor* editor = nullptr;
    APlugin* engine = nullptr;
    std::thread render;
    std::atomic<bool> stop{false};
    std::atomic<int> slices{0};
    std::atomic<float> loudest{0};
};

// A white key of the front keyboard at 100 % (the keyboard's box starts at 282, 648).
constexpr double KEY_X = 300, KEY_Y = 700;

} // namespace

TEST_F(EditorUnderRender, KeyboardNotesStateRestoresAndSoundStepsWhileRendering) {
    // Two saved states that differ in a knob the test reads back.
    constexpr AudioUnitParameterID KNOB = 1;
    ASSERT_EQ(unit->SetParameter(KNOB, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
    CFPropertyListRef first = nullptr, second = nullptr;
    ASSERT_EQ(unit->SaveState(&first), noErr);
    ASSERT_EQ(unit->SetParameter(KNOB, kAudioUnitScope_Global, 0, 0.75f, 0), noErr);
    ASSERT_EQ(unit->SaveState(&second), noErr);

    startRender();
    waitSlices(4);
    for (int round = 0; round < 12; ++round) {
        mouse(true, KEY_X, KEY_Y);
        run(0.06);
        waitSlices(2);
        mouse(false, KEY_X, KEY_Y);
        run(0.04);
        ASSERT_EQ(unit->RestoreState(round % 2 == 0 ? first : second), noErr);
        AudioUnitParameterValue value = -1;
        ASSERT_EQ(unit->GetParameter(KNOB, kAudioUnitScope_Global, 0, value), noErr);
        EXPECT_EQ(value, round % 2 == 0 ? 0.25f : 0.75f)
            << "the store answers with the restored value at once";
        EXPECT_EQ(engine->getParameter(KNOB), value);
        run(0.04);
        editor->changePresetDelta(round % 3 == 2 ? -1 : 1);
        run(0.04);
        waitSlices(2);
        // A compare command, then a latched key let go by a second click and the latch released.
        static const char* const COMPARE[] = {"Default Preset", "Revert to Original Preset",
                                              "Revert to Edited Preset"};
        editor->presetMenuChosen(COMPARE[round % 3]);
        ASSERT_EQ(unit->SetParameter(TAG_KEYBOARD_LATCH, kAudioUnitScope_Global, 0, 1.0f, 0), noErr);
        for (int click = 0; click < 2; ++click) {
            mouse(true, KEY_X + 30, KEY_Y);
            mouse(false, KEY_X + 30, KEY_Y);
            run(0.04);
        }
        ASSERT_EQ(unit->SetParameter(TAG_KEYBOARD_LATCH, kAudioUnitScope_Global, 0, 0.0f, 0), noErr);
        run(0.04);
        // MIDI program and bank changes from the host, and a folder step in the editor, while rendering.
        unit->MIDIEvent(0xB0, 32, round % 3, 0);
        unit->MIDIEvent(0xC0, round % 4, 0, 16);
        waitSlices(2);
        run(0.04);
        editor->changeFolderDelta(round % 2 == 0 ? 1 : -1);
        run(0.04);
    }
    // A held note sounds while rendering goes on.
    loudest = 0;
    mouse(true, KEY_X, KEY_Y);
    waitSlices(40);
    run(0.1);
    EXPECT_GT(loudest.load(), 0.001f) << "the note from the on-screen keyboard is heard";
    EXPECT_GT(engine->getDialMod(30, false), -1.0f);
    mouse(false, KEY_X, KEY_Y);
    waitSlices(4);
    stopRender();
    CFRelease(first);
    CFRelease(second);
}
