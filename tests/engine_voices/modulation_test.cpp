// The modulation matrix: destinations by tag, slot rules, voice passes, the wheel, the audio sources.
#include <cmath>
#include <functional>

#include "voice_fixture.h"

namespace {

class Modulation : public VoiceTest {};

// --- Routing tables and accessors
// ------------------------------------------------------------------------------

TEST_F(Modulation, TagsFindTheirDestinations) {
    struct Case {
        int tag, destination;
    };
    // The numbers do not run in parallel: tag 19 has destination 22 while tag 21 has 19, so the
    // mapping cannot be replaced by an offset. A valid tag without a destination answers -1; a tag
    // outside 1 to 2047 answers 0.
    const Case cases[] = {
        {1, 2},
        {2, 3},
        {6, 7},
        {8, 9},
        {9, 11},
        {14, 16},
        {15, 23},
        {16, 24},
        {17, 20},
        {19, 22},
        {21, 19},
        {22, 25},
        {23, 26},
        {25, 27},
        {26, 28},
        {28, 29},
        {30, 31},
        {32, 32},
        {34, 33},
        {36, 35},
        {37, 37},
        {39, 39},
        {41, 41},
        {43, 43},
        {44, 47},
        {47, 50},
        {48, 52},
        {51, 55},
        {52, 58},
        {53, 57},
        {54, 61},
        {55, 63},
        {56, 62},
        {57, 66},
        {60, 83},
        {65, 88},
        {67, 89},
        {72, 94},
        {74, 95},
        {79, 100},
        {81, 101},
        {82, 102},
        {84, 105},
        {87, 108},
        {89, 109},
        {96, 116},
        {97, 121},
        {104, 128},
        {109, 139},
        {112, 142},
        {330, 129},
        {339, 138},
        // no destination
        {3, -1},
        {5, -1},
        {20, -1},
        {24, -1},
        {27, -1},
        {31, -1},
        {33, -1},
        {38, -1},
        {42, -1},
        {58, -1},
        {59, -1},
        {66, -1},
        {73, -1},
        {80, -1},
        {83, -1},
        {88, -1},
        {105, -1},
        {108, -1},
        {113, -1},
        {124, -1},
        {126, -1},
        {259, -1},
        {329, -1},
        {340, -1},
        {2047, -1},
        // invalid tags
        {0, 0},
        {2048, 0},
        {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fx->getDestinationForTag(c.tag), c.destination) << "tag " << c.tag;
}

TEST_F(Modulation, SlotsReportTheirDestinationKind) {
    struct Case {
        int destination, kind;
    };
    // Kind 1 adds to a value, 2 is a gain factor, 3 a pitch and 4 a rate. Destination 0, no
    // routing, still reports kind 1; kind 0 is left for slots that do not exist.
    const Case cases[] = {
        {1, 2},   {2, 2},  {3, 2},  {31, 2}, {33, 2}, {39, 2}, {43, 2},  {67, 2},  {70, 2},
        {139, 2}, {17, 3}, {18, 3}, {20, 3}, {23, 3}, {25, 3}, {35, 3},  {44, 3},  {10, 4},
        {46, 4},  {51, 4}, {57, 4}, {62, 4}, {85, 4}, {91, 4}, {98, 4},  {103, 4}, {115, 4},
        {118, 4}, {0, 1},  {4, 1},  {19, 1}, {36, 1}, {45, 1}, {129, 1}, {142, 1},
    };
    for (const Case& c : cases) {
        // Tag 335 is the destination of slot 5, as these tags start at 330 for slot 0.
        setOption(335, c.destination, 199.99f);
        EXPECT_EQ(fx->getModDestination(5), c.destination);
        EXPECT_EQ(fx->getModDestinationType(5), c.kind) << "destination " << c.destination;
    }
}

TEST_F(Modulation, SlotAccessorsAnswerOnlyForTheTenUserSlots) {
    route(9, 38, 7, 0.8f);
    // The bypass tags start at 310, so 319 belongs to slot 9, the last user slot.
    fx->setOn(319);
    EXPECT_EQ(fx->getModSource(9), 38);
    EXPECT_EQ(fx->getModDestination(9), 7);
    EXPECT_FLOAT_EQ(fx->getModAmount(9), 0.8f);
    EXPECT_TRUE(fx->getModBypass(9));
    EXPECT_EQ(fx->getModSourceFromTag(329), 38);
    EXPECT_EQ(fx->getModDestinationFromTag(339), 7);
    // 10 is the first number past the user slots. Each accessor must answer with a zero or false
    // for these and not read outside its tables.
    for (const int slot : {10, -1, 17}) {
        EXPECT_FALSE(APlugin::isValidSlot(slot));
        EXPECT_EQ(fx->getModSource(slot), 0);
        EXPECT_EQ(fx->getModDestination(slot), 0);
        EXPECT_EQ(fx->getModDestinationType(slot), 0);
        EXPECT_EQ(fx->getModAmount(slot), 0.0f);
        EXPECT_FALSE(fx->getModBypass(slot));
    }
    EXPECT_EQ(fx->getModSourceFromTag(0), 0);
    EXPECT_EQ(fx->getModDestinationFromTag(2048), 0);
    // A knob at its very top must give the last option and not one past the end.
    fx->setParameter(320, 1.0f);
    fx->setParameter(330, 1.0f);
    EXPECT_EQ(fx->getModSource(0), 51) << "the last option";
    EXPECT_EQ(fx->getModDestination(0), 142);
}

TEST_F(Modulation, SourcesReachTheGlobalSetAndTheVoices) {
    // A global set writes the global value and the copy of every voice.
    fx->setModSource(13, 0.25f);
    EXPECT_EQ(float(fx->modSourceValues[13]), 0.25f);
    for (int v = 0; v < APlugin::NUM_VOICES; ++v)
        EXPECT_EQ(fx->getVoiceSource(v, 13), 0.25f);
    // A voice set writes that voice and the global value, but leaves the other voices alone. The
    // global value thus shows whichever set came last.
    fx->setModSourceVoice(4, 14, 0.5f);
    EXPECT_EQ(float(fx->modSourceValues[14]), 0.5f);
    EXPECT_EQ(fx->getVoiceSource(4, 14), 0.5f);
    EXPECT_EQ(fx->getVoiceSource(3, 14), 0.0f);
    fx->setModSource(14, 0.75f);
    for (int v = 0; v < APlugin::NUM_VOICES; ++v)
        EXPECT_EQ(fx->getVoiceSource(v, 14), 0.75f) << "a global set reaches every voice again";
    // 52 is one past the last source and 32 one past the last voice. Clamping the source to 51
    // instead of ignoring it would overwrite the constant, which the loop at the end checks in
    // each voice.
    fx->setModSource(52, 9.0f);
    fx->setModSourceVoice(32, 13, 9.0f);
    fx->setModSourceVoice(-1, 13, 9.0f);
    EXPECT_EQ(float(fx->modSourceValues[13]), 0.25f) << "out-of-range sets change nothing";
    for (int v = 0; v < APlugin::NUM_VOICES; ++v)
        EXPECT_EQ(fx->getVoiceSource(v, 51), 1.0f);
}

// --- The matrix rule
// -----------------------------------------------------------------------------------------------

// Source 38 is the amp LFO (a gain source), 13 a MIDI controller held at 0.6.
struct RuleCase {
    const char* name;
    int source;
    int destination;
    float amountTag;
    // Gets the source value x and the destination's base value, both read after the render, and
    // returns what the matrix should have produced.
    std::function<float(float x, float base)> expected;
};

// The amount tag t means 2t - 1: 0.75 is +0.5, 0.25 is -0.5. Only a gain source on a gain
// destination scales: +0.5 gives 0.5x + 0.5, which is 1 at full source. Other pairs add, so a MIDI
// source at 0.6 with +0.5 makes a gain of 1.3.
const RuleCase RULES[] = {
    {"gain kind, gain source, amount +1: the factor follows the source", 38, 1, 1.0f,
     [](float x, float) { return x; }},
    {"gain kind, gain source, amount -1: the factor closes with the source", 38, 1, 0.0f,
     [](float x, float) { return 1.0f - std::fabs(x); }},
    {"gain kind, gain source, amount 0: no change", 38, 1, 0.5f, [](float, float) { return 1.0f; }},
    {"gain kind, gain source, amount +0.5", 38, 139, 0.75f, [](float x, float) { return x * 0.5f + 0.5f; }},
    {"gain kind, MIDI source: added", 13, 2, 0.75f, [](float x, float) { return 1.0f + x * 0.5f; }},
    {"additive kind, gain source: added", 38, 7, 0.0f, [](float x, float) { return -x; }},
    {"additive kind, MIDI source: added", 13, 59, 1.0f, [](float x, float) { return x; }},
    {"pitch kind: added", 38, 17, 0.75f, [](float x, float) { return 0.5f * x; }},
    {"rate kind: added", 13, 57, 0.25f, [](float x, float) { return -0.5f * x; }},
};

TEST_F(Modulation, MatrixRuleForEachKind) {
    for (const RuleCase& c : RULES) {
        SCOPED_TRACE(c.name);
        // A new engine per rule, so that the route of the previous rule cannot act as well.
        build();
        // A fast LFO makes the 40 readings fall on many different source values instead of nearly
        // the same one.
        fx->setParameter(53, 0.95f); // a fast amp LFO
        route(0, c.source, c.destination, c.amountTag);
        fx->setModSource(13, 0.6f);
        applyModes();
        for (int i = 0; i < 40; ++i) {
            renderSilence(100);
            const float x = fx->modSourceValues[c.source];
            const float base = fx->modDestinationBase[c.destination];
            // Source and destination are read after the same render, so the destination must have
            // been computed from the source's current value and not from an earlier one.
            EXPECT_NEAR(float(fx->modDestinationValues[c.destination]), c.expected(x, base), 1e-6f);
        }
    }
}

TEST_F(Modulation, SlotsSkippedWhenBypassedOrUnrouted) {
    fx->setModSource(13, 0.6f);
    route(0, 13, 7, 1.0f);
    // Tag 310 bypasses slot 0, which is otherwise routed fully and would give 0.6.
    fx->setOn(310);
    // Slot 1 has a destination but source 0, and slot 2 a source but destination 0. Either one
    // missing makes the slot idle.
    route(1, 0, 8, 1.0f);
    route(2, 13, 0, 1.0f);
    applyModes();
    renderSilence(4);
    EXPECT_EQ(float(fx->modDestinationValues[7]), 0.0f);
    EXPECT_EQ(float(fx->modDestinationValues[8]), 0.0f);
    // Lifting the bypass brings the 0.6 back, which proves that the zero above came from the
    // bypass and not from a bad route.
    fx->setOff(310);
    applyModes();
    renderSilence(4);
    EXPECT_FLOAT_EQ(float(fx->modDestinationValues[7]), 0.6f);
}

TEST_F(Modulation, TwoSlotsOnOneDestinationCombine) {
    fx->setModSource(13, 0.6f);
    fx->setModSource(14, 0.2f);
    route(0, 13, 7, 1.0f);
    // Amount tag 0 is -1, so the second slot subtracts its 0.2 from the first slot's 0.6.
    route(1, 14, 7, 0.0f);
    // At amount +1 the factor of a gain destination is the source itself, and two such slots
    // multiply.
    route(2, 40, 1, 1.0f); // pitch LFO l
    route(3, 39, 1, 1.0f); // amp LFO 0.5 l + 0.5
    applyModes();
    renderSilence(300);
    EXPECT_FLOAT_EQ(float(fx->modDestinationValues[7]), 0.6f - 0.2f);
    EXPECT_FLOAT_EQ(float(fx->modDestinationValues[1]), fx->modSourceValues[40] * fx->modSourceValues[39]);
}

// --- Amount modulation
// ----------------------------------------------------------------------------------------------

TEST_F(Modulation, AmountModulationActsOnLaterSlotsAndInTheVoicePasses) {
    struct Case {
        const char* name;
        int modulatingSlot, modulatedSlot;
        // The value from the global pass and the one from the pass of voice 0.
        float global, voice; // destination 7 afterwards
    };
    // The global pass goes through the slots in rising order. When slot 3 modulates slot 0, slot 0
    // has already been worked out with its stored amount of zero; the voice pass comes later and
    // finds the amount in place.
    const Case cases[] = {
        {"a later slot's amount comes too late for the global pass", 3, 0, 0.0f, 1.0f},
        {"an earlier slot's amount acts in the global pass", 0, 3, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        // The modulating slot opens the other slot's amount fully from the constant source.
        route(c.modulatingSlot, 51, MOD_DESTINATION_MOD_AMOUNT[size_t(c.modulatedSlot)], 1.0f);
        // The tag 0.5 is an amount of zero, so whatever arrives at destination 7 is owed to the
        // amount modulation alone.
        route(c.modulatedSlot, 51, 7, 0.5f);
        applyModes();
        // Without a note no voice is in use, and there would be no voice pass to look at.
        fx->noteDown(60, 100);
        renderSilence(64);
        EXPECT_FLOAT_EQ(float(fx->modDestinationValues[MOD_DESTINATION_MOD_AMOUNT[size_t(c.modulatedSlot)]]),
                        1.0f);
        EXPECT_FLOAT_EQ(float(fx->modDestinationValues[7]), c.global);
        EXPECT_FLOAT_EQ(float(fx->voiceModDestinationValues[0][7]), c.voice);
    }
}

TEST_F(Modulation, VoicePassesUseTheVoicesOwnSources) {
    route(0, 8, 34, 1.0f); // note velocity to the saw/square mix
    applyModes();
    fx->noteDown(60, 127);
    // The second note goes to voice 1 and must not overwrite the global velocity taken from the
    // first.
    fx->noteDown(64, 64);
    renderSilence(64);
    // Velocity is divided by 127.99, so the hardest note gives 0.9999 at most and stays below 1.
    EXPECT_FLOAT_EQ(float(fx->voiceModDestinationValues[0][34]), 127.0f / 127.99f);
    EXPECT_FLOAT_EQ(float(fx->voiceModDestinationValues[1][34]), 64.0f / 127.99f);
    EXPECT_FLOAT_EQ(float(fx->modDestinationValues[34]), 127.0f / 127.99f) << "the first note of a phrase";
}

TEST_F(Modulation, FreeLfoSwitchMakesVoicesFollowTheGlobalLfo) {
    fx->setParameter(53, 0.9f);
    fx->setOn(275);
    applyModes();
    // The notes start 700 samples apart. LFOs restarted by their own notes would be out of phase
    // by that much, so equality with the global one shows that both voices follow it.
    fx->noteDown(60, 100);
    renderSilence(700);
    fx->noteDown(67, 100);
    for (int i = 0; i < 10; ++i) {
        renderSilence(64);
        for (const int v : {0, 1})
            EXPECT_EQ(float(fx->voiceModSourceValues[v][38]), float(fx->modSourceValues[38]));
    }
}

TEST_F(Modulation, VoiceXYReplayFollowsTheRecordModeCachedEvery16Samples) {
    struct Case {
        const char* name;
        // Zero starts the note in the same block as the switch; 16 is sure to cross one block
        // boundary first.
        int samplesBeforeNote; // after the record mode is switched to "Replay"
        bool replayed;         // the voice's first 16-sample work steps its replay
    };
    const Case cases[] = {
        {"switched within the current 16-sample block: not seen yet", 0, false},
        {"seen by the next 16-sample block", 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        setOption(282, 2, 3.0f); // "MIDI Poly"
        applyModes();
        // Stopping at sample 8 puts the switch inside a block. With no wait the note starts at
        // sample 8, before the boundary at 16; with 16 samples it starts at 24, after it.
        renderSilence(8);        // half-way between two 16-sample blocks
        setOption(280, 2, 2.0f); // "Replay"
        renderSilence(c.samplesBeforeNote);
        fx->noteDown(60, 100);
        // A single sample runs the new voice's first piece of work, before another boundary can
        // refresh the cached mode.
        renderSilence(1);
        EXPECT_EQ(fx->xyVoices[0].rate > 0.0, c.replayed);
        // 32 more samples cross a boundary in both cases, so a late switch delays the replay but
        // does not lose it.
        renderSilence(32);
        EXPECT_GT(fx->xyVoices[0].rate, 0.0) << "replays once the mode is seen";
    }
}

// --- Keyboard wheel
// --------------------------------------------------------------------------------------------------

TEST_F(Modulation, WheelIsSmoothedAndMovesControllerOnesTagWithSoftTakeover) {
    // Controller 1, the wheel, is mapped to tag 6, and the captured 0.3 is the value it has to
    // come near before it may move that tag.
    fx->midiControllerMap[1] = 6;
    fx->captureOn = 1;
    fx->midiCaptureValues[6] = 0.3f;
    const float before = fx->getParameter(6);
    fx->setParameter(126, 0.8f);
    renderSilence(4);
    EXPECT_EQ(fx->getParameter(6), before) << "far from the captured value: no takeover";
    // One smoothing step has run in the four samples, about 0.005 of the way from 0 to 0.8, giving
    // 0.004. The source follows the wheel even while the tag waits for takeover.
    EXPECT_NEAR(float(fx->modSourceValues[1]), 0.8f * 0.004999995f, 1e-6f);
    // Only 0.005 from the captured value, which is close enough to take over.
    fx->setParameter(126, 0.305f);
    renderSilence(4);
    EXPECT_FLOAT_EQ(fx->getParameter(6), 0.305f);
    fx->setParameter(126, 0.9f);
    renderSilence(4);
    EXPECT_FLOAT_EQ(fx->getParameter(6), 0.9f) << "taken over: follows from now on";
    // One second, long enough for the smoothing to finish.
    renderSilence(44100);
    EXPECT_NEAR(float(fx->modSourceValues[2]), 0.9f, 1e-3f);
}

// --- Knob rings
// ------------------------------------------------------------------------------------------------------

TEST_F(Modulation, DialModulationLaws) {
    // With this off getDialMod() gives back the plain knob value, as the end of the test shows.
    fx->dialAnimationOn = 1;
    fx->setParameter(6, 0.4f);
    fx->setParameter(7, 0.3f);
    fx->setParameter(1, 0.6f);
    fx->setParameter(109, 0.7f);
    fx->setParameter(30, 0.5f);
    fx->setParameter(35, 0.2f);
    fx->setModSource(13, 0.1f);
    route(0, 13, 7, 1.0f);   // + 0.1 to the modulator centre
    route(1, 13, 14, 1.0f);  // + 0.1 to the carrier centre
    route(2, 13, 31, 0.0f);  // oscillator volume factor 1 - 0.1
    route(3, 51, 34, 0.75f); // + 0.5 to the saw/square mix
    route(4, 13, 15, 1.0f);  // + 0.1 to the carrier spread
    applyModes();
    // The rings read computed destination values, so something must be rendered after the routing.
    renderSilence(8);

    EXPECT_EQ(fx->getDialMod(0, false), 0.0f);
    EXPECT_EQ(fx->getDialMod(2048, false), 0.0f);
    EXPECT_EQ(fx->getDialMod(31, false), fx->getParameter(31)) << "no destination: the plain value";
    // 0.4 from the knob plus 0.1 of modulation. The spread view below adds the carrier's 0.1 as
    // well.
    EXPECT_FLOAT_EQ(fx->getDialMod(6, false), 0.5f);
    EXPECT_FLOAT_EQ(fx->getDialMod(6, true), 0.6f) << "spread view adds the carrier centre";
    EXPECT_FLOAT_EQ(fx->getDialMod(7, true), 0.4f) << "spread view adds the carrier spread";
    EXPECT_NEAR(fx->getDialMod(1, false), 0.6f, 1e-5f) << "the dry law inverts the knob's decibels";
    EXPECT_NEAR(fx->getDialMod(109, false), 0.7f, 1e-5f) << "so does the follower boost law";
    // The volume factor 0.9 exists already, but without a voice it must not show.
    EXPECT_EQ(fx->getDialMod(30, false), 0.5f) << "no voice: the oscillator volume shows its knob";
    EXPECT_FLOAT_EQ(fx->getDialMod(35, false), 0.7f) << "no voice: knob plus global modulation";

    // A gain of zero has no finite decibel value, so this case cannot go through the inverse law.
    fx->setParameter(1, 0.0f);
    renderSilence(16);
    EXPECT_EQ(fx->getDialMod(1, false), 0.0f) << "a silent dry gain rings at 0";

    fx->noteDown(60, 100);
    renderSilence(8);
    // The knob spans 50 dB, and log10 / 2.5 is 20 log10 / 50. The factor 0.9 is -0.92 dB, which
    // moves the ring from 0.5 to 0.482.
    EXPECT_NEAR(fx->getDialMod(30, false), 0.5f + std::log10(0.9f) / 2.5f, 1e-5f)
        << "the voice's volume factor";
    EXPECT_FLOAT_EQ(fx->getDialMod(35, false), 0.7f) << "knob plus the current voice's modulation";
    // 0.8 plus the modulation of 0.5 would be 1.3. Nothing is rendered in between: the knob is
    // read at the call.
    fx->setParameter(35, 0.8f);
    EXPECT_EQ(fx->getDialMod(35, false), 1.0f) << "limited to 1";

    fx->dialAnimationOn = 0;
    EXPECT_EQ(fx->getDialMod(6, true), 0.4f) << "animation off: the plain value";
}

} // namespace

namespace {

TEST_F(Modulation, AudioSourcesFollowTheInputsAndTheCarrier) {
    // The note gives the synth carrier something to play; source 46 would otherwise be silent.
    fx->noteDown(69, 100);
    std::vector<float> left(64, 0.2f), right(64, 0.6f), outL(64), outR(64);
    render(left.data(), right.data(), outL.data(), outR.data(), 64);
    // The mean of the two inputs, (0.2 + 0.6) / 2.
    EXPECT_FLOAT_EQ(float(fx->modSourceValues[43]), 0.4f);
    EXPECT_FLOAT_EQ(float(fx->modSourceValues[45]), 0.4f);
    EXPECT_FLOAT_EQ(float(fx->modSourceValues[46]), 0.5f * (fx->synthCarrier[0][0] + fx->synthCarrier[0][1]));
    // Keeps the comparison above from passing as zero against zero.
    EXPECT_NE(float(fx->modSourceValues[46]), 0.0f);
    fx->setOn(262); // Mono: the left input alone, from the next 128-sample block
    render(left.data(), right.data(), outL.data(), outR.data(), 64);
    // The first two renders fill block one, 64 samples each. Only this third one starts a new
    // block and sees Mono.
    render(left.data(), right.data(), outL.data(), outR.data(), 64);
    EXPECT_FLOAT_EQ(float(fx->modSourceValues[45]), 0.2f);
    // Voice 7 plays no note, yet it gets the input level as well.
    EXPECT_FLOAT_EQ(fx->getVoiceSource(7, 45), 0.2f);
}

} // namespace
