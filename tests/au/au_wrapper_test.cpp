// The wrapper's side of the engine seam, which a host cannot reach: the host callback's answers,
// the time information built from the host callbacks, and the events it sends to listeners.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "cf/cfbundle.h"
#include "engine/uPlugin.h"
#include "host/AUPLUGIN.h"
#include "host/TMidiQueue.h"

namespace {

int gHandle;
const AudioComponentInstance kHandle = reinterpret_cast<AudioComponentInstance>(&gHandle);

// GoogleTest builds a new fixture for every test, so listeners and stored parameters of one test
// do not reach the next. The effect's resvd1 carries the unit's address, which is how the callback
// gets from the effect to the wrapper.
struct Wrapper : ::testing::Test {
    Wrapper() : unit(kHandle) { effect.resvd1 = reinterpret_cast<VstIntPtr>(&unit); }
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0) {
        return AUPLUGINAudioMasterCallback(&effect, opcode, index, value, ptr, opt);
    }
    AUPLUGIN unit;
    AEffect effect;
};

struct Answer {
    VstInt32 opcode, index;
    VstIntPtr value;
    const char* text;
    VstIntPtr withWrapper, withoutWrapper;
};

TEST_F(Wrapper, CallbackAnswers) {
    // In the rows for opcode 4, value 0 asks about an input and 1 about an output, and the answer
    // 0 means connected. Without a wrapper each of these pins answers 1.
    const Answer table[] = {
        {1, 0, 0, nullptr, 0x10000, 0x10000},
        {2, 0, 0, nullptr, fourCharCode("Mrvx"), fourCharCode("Mrvx")},
        {4, 3, 0, nullptr, 0, 1}, // input pin 3 is connected even without a side chain
        {4, 4, 0, nullptr, 1, 1},
        {4, 1, 1, nullptr, 0, 1}, // output pin 1 of two
        {4, 2, 1, nullptr, 1, 1},
        {16, 0, 0, nullptr, 44100, 44100},
        {17, 0, 0, nullptr, VstIntPtr(AUBase::kDefaultMaxFramesPerSlice), 1024},
        {37, 0, 0, "supplyIdle", 1, 1},
        {37, 0, 0, "sendVstTimeInfo", 1, 1},
        {37, 0, 0, "receiveVstEvents", 0, 0},
        {37, 0, 0, "sendVstMidiEventFlagIsRealtime", 0, 0},
        {37, 0, 0, "<end>", 0, 0},
        {37, 0, 0, nullptr, 0, 0},
        {0, 2048, 0, nullptr, 1, 1},
        {43, -1, 0, nullptr, 1, 1},
        {44, 5, 0, nullptr, 1, 1},
        {42, 0, 0, nullptr, 1, 1},
        {45, 0, 0, nullptr, 0, 0},
        {3, 0, 0, nullptr, 0, 0},
    };
    // An answer of 1 does not mean that a listener heard anything: opcode 0 with index 2048
    // answers 1 here, while the listener test below expects no event from it.
    for (const Answer& a : table) {
        // The callback takes a plain void*, but these texts are string literals, so a row may hold
        // text only for an opcode that reads it. Opcodes 32 and 33 write into the buffer and have
        // their own test.
        void* ptr = const_cast<char*>(a.text);
        EXPECT_EQ(call(a.opcode, a.index, a.value, ptr), a.withWrapper) << a.opcode << " " << a.index;
        EXPECT_EQ(AUPLUGINAudioMasterCallback(nullptr, a.opcode, a.index, a.value, ptr, 0), a.withoutWrapper)
            << a.opcode << " " << a.index;
    }
    // This cannot be a table row, because with a wrapper opcode 7 answers the address of a record
    // rather than a fixed number.
    EXPECT_EQ(AUPLUGINAudioMasterCallback(nullptr, 7, 0, 0, nullptr, 0), 0);
    AEffect unwrapped; // the engine asks before the wrapper is stored in its record
    EXPECT_EQ(AUPLUGINAudioMasterCallback(&unwrapped, 7, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(AUPLUGINAudioMasterCallback(&unwrapped, 0, 1, 0, nullptr, 0.5f), 1);
}

TEST_F(Wrapper, VendorProductAndDirectory) {
    char text[256];
    EXPECT_EQ(AUPLUGINAudioMasterCallback(nullptr, 32, 0, 0, text, 0), 1);
    EXPECT_STREQ(text, "KVLD");
    EXPECT_EQ(call(33), 0);
    // The product name follows from the identifier of the main bundle. The last row is the one
    // before it cut short and has to give Default, so sharing a beginning is not enough for a
    // match.
    const struct {
        const char* bundle;
        const char* product;
    } hosts[] = {{nullptr, "Default"},
                 {"com.example.daw", "Default"},
                 {"com.native-instruments.Kore2", "Kore"},
                 {"com.native-instruments.Maschine", "Maschine Host"},
                 {"com.native-instruments.Mas", "Default"}};
    for (const auto& h : hosts) {
        cf::setMainBundleIdentifier(h.bundle);
        EXPECT_EQ(AUPLUGINAudioMasterCallback(nullptr, 33, 0, 0, text, 0), 1);
        EXPECT_STREQ(text, h.product) << (h.bundle ? h.bundle : "none");
    }
    // The identifier is set outside the fixture and outlives it, so it is cleared here for the
    // tests that follow.
    cf::setMainBundleIdentifier(nullptr);
    const auto* record = reinterpret_cast<const unsigned char*>(call(41));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(record, record + 80), std::vector<unsigned char>(80, 0));
}

// Host callbacks with scripted answers.
struct Host {
    // beatAndTempo writes its outputs before it returns this status. With -1 the caller is handed
    // a tempo of 90 along with the failure, and has to ignore it.
    OSStatus tempoStatus = noErr;
    double beat = 5.5, tempo = 90;
    OSStatus timeStatus = noErr;
    bool hasTransport = true;
    Boolean playing = true, changed = false;

    static OSStatus beatAndTempo(void* u, Float64* beat, Float64* tempo) {
        auto* h = static_cast<Host*>(u);
        *beat = h->beat;
        *tempo = h->tempo;
        return h->tempoStatus;
    }
    // The numerator 7.9 is expected to arrive as 7, so the fraction is cut off; rounding would
    // give 8.
    static OSStatus musicalTime(void* u, UInt32* next, Float32* num, UInt32* den, Float64* downBeat) {
        *next = 300;
        *num = 7.9f;
        *den = 8;
        *downBeat = 4;
        return static_cast<Host*>(u)->timeStatus;
    }
    static OSStatus transport(void* u, Boolean* playing, Boolean* changed, Float64*, Boolean*, Float64*,
                              Float64*) {
        auto* h = static_cast<Host*>(u);
        *playing = h->playing;
        *changed = h->changed;
        return noErr;
    }
    // The record points back to this Host and must not be used once the Host is gone. Each case
    // below therefore installs a new record before it asks for the time.
    HostCallbackInfo info(bool tempo, bool time) {
        return {this, tempo ? &beatAndTempo : nullptr, time ? &musicalTime : nullptr,
                hasTransport ? &transport : nullptr};
    }
};

struct TimeCase {
    bool tempo, time, transport;
    double hostTempo;
    OSStatus tempoStatus;
    bool returnsRecord;
    double tempoSeen;
    VstInt32 flags; // beyond nanoseconds and SMPTE
};

TEST_F(Wrapper, TimeInfoFromEachHostCallback) {
    ASSERT_EQ(unit.DoInitialize(), noErr);
    // One render leaves its time stamp for the engine's request.
    std::vector<float> l(64), r(64);
    AudioBufferListN<2> list;
    list.mBuffers[0] = {1, 256, l.data()};
    list.mBuffers[1] = {1, 256, r.data()};
    AudioTimeStamp ts{};
    ts.mSampleTime = 1000;
    ts.mHostTime = 777;
    ts.mSMPTETime.mType = 2;
    ts.mSMPTETime.mCounter = 42;
    ts.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid | kAudioTimeStampSMPTETimeValid;
    AudioUnitRenderActionFlags flags = 0;
    ASSERT_EQ(unit.DoRender(flags, ts, 0, 64, *list.list()), noErr);

    // Without a tempo callback, or when it returns an error, the tempo falls back to 120 and its
    // valid flag stays off. A callback that succeeds with tempo 0 leads to no record at all. The
    // first four rows offer a transport callback that says playing but expect no playing flag; the
    // fifth, which adds musical time, expects it. In the last row the transport callback is
    // missing and the changed flag is expected instead.
    const TimeCase cases[] = {
        {false, false, true, 0, noErr, true, 120, 0},
        {true, false, true, 90, noErr, true, 90, kVstTempoValid},
        {true, false, true, 0, noErr, false, 0, 0},
        {true, false, true, 90, -1, true, 120, 0},
        {true, true, true, 90, noErr, true, 90, kVstTempoValid | kVstTransportPlaying | 0x2A00},
        {true, true, false, 90, noErr, true, 90, kVstTempoValid | kVstTransportChanged | 0x2A00},
    };
    for (const TimeCase& c : cases) {
        Host host;
        host.tempo = c.hostTempo;
        host.tempoStatus = c.tempoStatus;
        host.hasTransport = c.transport;
        const HostCallbackInfo info = host.info(c.tempo, c.time);
        ASSERT_EQ(
            unit.SetProperty(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &info, sizeof info),
            noErr);
        const auto* t = reinterpret_cast<const VstTimeInfo*>(call(7));
        ASSERT_EQ(t != nullptr, c.returnsRecord) << c.hostTempo;
        if (!t) continue;
        EXPECT_EQ(t->tempo, c.tempoSeen);
        EXPECT_EQ(t->flags, c.flags | kVstNanosValid | kVstSmpteValid);
        EXPECT_EQ(t->samplePos, 1000);
        EXPECT_EQ(t->nanoSeconds, 777);
        EXPECT_EQ(t->smpteOffset, 42);
        // The time stamp's type 2 has to come out as 5, so the two numberings are mapped and not
        // copied.
        EXPECT_EQ(t->smpteFrameRate, 5);
        EXPECT_EQ(t->sampleRate, 44100);
        if (c.time) {
            EXPECT_EQ(t->timeSigNumerator, 7);
            EXPECT_EQ(t->timeSigDenominator, 8);
            EXPECT_EQ(t->samplesToNextClock, 300);
            EXPECT_EQ(t->ppqPos, 5.5);
            EXPECT_EQ(t->barStartPos, 4);
        }
    }
}

struct Heard {
    std::vector<AudioUnitEvent> events;
    std::vector<float> values;
    static void proc(void* u, void*, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue v) {
        static_cast<Heard*>(u)->events.push_back(*e);
        static_cast<Heard*>(u)->values.push_back(v);
    }
};

TEST_F(Wrapper, ParameterChangesAndGesturesReachListeners) {
    Heard heard;
    const AUEventListenerRegistration r{&Heard::proc, &heard};
    ASSERT_EQ(unit.SetProperty(kAUEventListenerProperty_Add, kAudioUnitScope_Global, 0, &r, sizeof r), noErr);
    call(43, 7);
    // The engine stores a value before it tells its host (here through the unit).
    unit.SetParameter(7, kAudioUnitScope_Global, 0, 0.25f, 0);
    // The unit has the value by now, and this call is the engine's report of it. The store and the
    // report together must give a single value event: the count of three below includes the begin
    // and the end.
    call(0, 7, 0, nullptr, 0.25f);
    call(44, 7);
    call(0, 2048, 0, nullptr, 0.25f);
    call(0, -1, 0, nullptr, 0.25f);
    ASSERT_EQ(heard.events.size(), 3u);
    EXPECT_EQ(heard.events[0].mEventType, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(heard.events[1].mEventType, kAudioUnitEvent_ParameterValueChange);
    EXPECT_EQ(heard.events[2].mEventType, kAudioUnitEvent_EndParameterChangeGesture);
    EXPECT_EQ(heard.events[1].mArgument.mParameter.mParameterID, 7u);
    EXPECT_EQ(heard.events[1].mArgument.mParameter.mAudioUnit, kHandle);
    EXPECT_EQ(heard.values[1], 0.25f);
    float stored = 0;
    ASSERT_EQ(unit.GetParameter(7, kAudioUnitScope_Global, 0, stored), noErr);
    EXPECT_EQ(stored, 0.25f);

    ASSERT_EQ(unit.SetProperty(kAUEventListenerProperty_Remove, kAudioUnitScope_Global, 0, &r, sizeof r),
              noErr);
    call(0, 7, 0, nullptr, 0.5f);
    EXPECT_EQ(heard.events.size(), 3u);

    // The store keeps what the engine holds, whatever value the call names.
    unit.SetParameter(7, kAudioUnitScope_Global, 0, std::numeric_limits<float>::quiet_NaN(), 0);
    // NaN compares unequal to everything, itself included, so the check for 0 also proves that no
    // NaN was stored.
    call(0, 7, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    ASSERT_EQ(unit.GetParameter(7, kAudioUnitScope_Global, 0, stored), noErr);
    EXPECT_EQ(stored, 0.0f);
    unit.SetParameter(7, kAudioUnitScope_Global, 0, 1.0f, 0);
    call(0, 7, 0, nullptr, 1.8f);
    ASSERT_EQ(unit.GetParameter(7, kAudioUnitScope_Global, 0, stored), noErr);
    EXPECT_EQ(stored, 1.0f);
}

TEST_F(Wrapper, UpdateDisplayRenamesPresetsAndAnnounces) {
    std::vector<AudioUnitPropertyID> heard;
    const AudioUnitPropertyListenerProc proc = [](void* u, AudioUnit, AudioUnitPropertyID id, AudioUnitScope,
                                                  AudioUnitElement) {
        static_cast<std::vector<AudioUnitPropertyID>*>(u)->push_back(id);
    };
    unit.AddPropertyListener(kAudioUnitProperty_CurrentPreset, proc, &heard);
    unit.AddPropertyListener(kAudioUnitProperty_FactoryPresets, proc, &heard);
    // Before DoInitialize just the factory presets are announced; afterwards the current preset
    // comes first and the factory presets second. Comparing whole lists checks order and repeats
    // too.
    call(42);
    EXPECT_EQ(heard, std::vector<AudioUnitPropertyID>{kAudioUnitProperty_FactoryPresets});
    heard.clear();
    ASSERT_EQ(unit.DoInitialize(), noErr);
    call(42);
    EXPECT_EQ(heard, (std::vector<AudioUnitPropertyID>{kAudioUnitProperty_CurrentPreset,
                                                       kAudioUnitProperty_FactoryPresets}));
    EXPECT_EQ(unit.GetCurrentPreset().presetNumber, 0);
}

TEST(MidiQueue, KeepsOrderDropsBeyondCapacityAndLosesNothingAcrossThreads) {
    auto queue = std::make_unique<TMidiQueue<1024>>();
    // The push with i = 1024 is the 1025th and must be refused, while all 1024 places hold a
    // message. The offset doubles as a sequence number.
    for (uint32_t i = 0; i < 1025; ++i)
        EXPECT_EQ(queue->push({0x90, 1, 2, i}), i < 1024) << i;
    TMidiMessage m;
    for (uint32_t i = 0; i < 1024; ++i) {
        ASSERT_TRUE(queue->pop(m));
        EXPECT_EQ(m.offset, i);
    }
    EXPECT_FALSE(queue->pop(m));

    // Two producers while the consumer drains: every message arrives once, each producer's in order.
    constexpr uint32_t perThread = 50000;
    std::vector<std::thread> producers;
    // The threads mark their messages by status, 0x90 and 0x91, and copy p because the loop
    // variable moves on. Together they send 100000 messages through 1024 places, so the places are
    // used many times over.
    for (uint8_t p = 0; p < 2; ++p)
        producers.emplace_back([&queue, p] {
            // A refused push is tried again with the same i, so a full queue delays a producer but
            // skips nothing.
            for (uint32_t i = 0; i < perThread; ++i)
                while (!queue->push({uint8_t(0x90 + p), 0, 0, i}))
                    std::this_thread::yield();
        });
    uint32_t next[2] = {0, 0};
    uint32_t received = 0;
    while (received < 2 * perThread) {
        if (!queue->pop(m)) continue;
        const int p = m.status - 0x90;
        // A lost message would leave a gap and a repeated one would bring back an old number;
        // either differs from the next offset due from that producer.
        ASSERT_EQ(m.offset, next[p]);
        ++next[p];
        ++received;
    }
    // Joining first means that no push can still be under way when the queue is found empty.
    for (auto& t : producers)
        t.join();
    EXPECT_FALSE(queue->pop(m));
}

} // namespace
