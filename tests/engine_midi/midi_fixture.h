// An engine with its own empty preference folder, a recording host, and helpers that hand MIDI
// blocks to it the way the wrapper does (processEvents, then processReplacing).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "editor/uPluginInstance.h"
#include "engine/uPlugin.h"
#include "recording_host.h"
#include "temp_prefs.h"

// Records every parameter write with the sample it happened at.
class RecordingEngine : public APlugin {
  public:
    explicit RecordingEngine(audioMasterCallback audioMaster) : APlugin(audioMaster, &makePluginEditor) {}

    struct Write {
        int tag;
        float value;
        uint32_t sample; // sampleCounter at the write
    };

    void setParameter(VstInt32 tag, float value) override {
        if (recording) writes.push_back({int(tag), value, sampleCounter});
        APlugin::setParameter(tag, value);
    }

    std::vector<Write> writesOf(int tag) const {
        std::vector<Write> out;
        for (const Write& w : writes)
            if (w.tag == tag) out.push_back(w);
        return out;
    }

    bool recording = false;
    std::vector<Write> writes;
};

inline VstMidiEvent midiEvent(VstInt32 delta, int status, int data1, int data2) {
    VstMidiEvent e;
    std::memset(&e, 0, sizeof(e));
    e.type = kVstMidiType;
    e.byteSize = 24;
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
    return e;
}

// A VstEvents block of any length (the SDK record declares room for two pointers).
class EventBlock {
  public:
    explicit EventBlock(const std::vector<VstMidiEvent>& events) : events_(events) {
        const size_t n = events_.size();
        raw_ = ::operator new(sizeof(VstEvents) + (n + 2) * sizeof(VstEvent*));
        block_ = new (raw_) VstEvents{};
        block_->numEvents = VstInt32(n);
        VstEvent** list = block_->events;
        for (size_t k = 0; k < n; ++k)
            list[k] = reinterpret_cast<VstEvent*>(&events_[k]);
    }
    ~EventBlock() { ::operator delete(raw_); }
    EventBlock(const EventBlock&) = delete;
    EventBlock& operator=(const EventBlock&) = delete;

    VstEvents* get() { return block_; }
    VstEvent** list() { return block_->events; }

  private:
    std::vector<VstMidiEvent> events_;
    void* raw_ = nullptr;
    VstEvents* block_ = nullptr;
};

class MidiEngineTest : public ::testing::Test {
  protected:
    void SetUp() override { build(); }

    // A new engine; it reads the preferences as they are now.
    void build() {
        fx.reset();
        fx = std::make_unique<RecordingEngine>(&RecordingHost::callback);
        host.calls.clear();
    }

    void send(const std::vector<VstMidiEvent>& events) {
        EventBlock block(events);
        EXPECT_EQ(fx->dispatcher(effProcessEvents, 0, 0, block.get(), 0.0f), 1);
    }

    void render(int frames) {
        std::vector<float> in(size_t(frames > 0 ? frames : 1), 0.0f), outL(in), outR(in);
        float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        fx->processReplacing(inputs, outputs, frames);
    }

    // One buffer with these events; its writes are recorded with their samples.
    void play(const std::vector<VstMidiEvent>& events, int frames) {
        bufferStart = fx->sampleCounter;
        fx->writes.clear();
        fx->recording = true;
        send(events);
        render(frames);
        fx->recording = false;
    }

    // Controller message on channel 1 at the start of a one-sample buffer.
    void controller(int number, int value) { play({midiEvent(0, 0xB0, number, value)}, 1); }

    float value(int tag) { return fx->getParameter(tag); }

    TempPrefs prefs; // before the engine, which reads the preferences when it is built
    RecordingHost host;
    std::unique_ptr<RecordingEngine> fx;
    uint32_t bufferStart = 0;
};
