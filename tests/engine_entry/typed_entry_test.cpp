// Typed entry: the window each tag's group shows, the value it sets, and steps by a change delta.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "scripted_dialogs.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Checks three ways to change a parameter: setNumValue reads a typed number from a window,
// changeDelta steps the value, and getLimitedValue asks for an option number. Rows of tables give
// the tag, the start value and the expected value 0..1, and each row sets its own start, so their
// order does not matter. Answers are queued in ScriptedDialogs before the call, and the windows
// shown are counted after it. Option n is stored as (n + 0.1) / divisor, slightly above the whole
// number, so that truncation gives n in spite of rounding.
constexpr float TOLERANCE = 1e-5f;

// What the user does in the window: type a text and press OK, press OK on the prefilled text,
// or cancel.
struct Typed {
    // value matters only for text. An untouched window is answered by ok() without an argument,
    // which differs from typing an empty text.
    enum Kind { text, untouched, cancelled } kind;
    std::string value;
};
Typed type(std::string t) {
    return {Typed::text, std::move(t)};
}
const Typed UNTOUCHED{Typed::untouched, {}};
const Typed CANCELLED{Typed::cancelled, {}};

struct EntryCase {
    int tag;
    float start;
    Typed typed;
    std::optional<float> expected; // nothing: the value stays as it was
};

// Names the failing row in the trace; an untouched and a cancelled entry both show an empty text.
std::string describe(const EntryCase& c) {
    return "tag " + std::to_string(c.tag) + " from " + std::to_string(c.start) + " with \"" + c.typed.value +
           "\"";
}

// Decibels are (dB - low) / span: tag 30 runs from -40 over 50 dB, so -6 gives 34/50 = 0.68, while
// tag 1 spans 60 dB and 0 gives 40/60. Semitones are (n + 0.1) / 72 + 0.5, which puts -36 slightly
// above 0. Filter frequency is 20 * 2^(10v) hertz, so 640 = 20 * 2^5 gives 0.5 and 5120 = 20 * 2^8
// gives 0.8. Numbers beyond a scale are clamped to 0 or 1, and a text without a usable number
// leaves the value alone.
const std::vector<EntryCase> ENTRY_CASES = {
    // Decibels, each tag's own scale and offset.
    {30, 0.5f, type("-6"), 0.68f},
    {30, 0.5f, type("25"), 1.0f},
    {30, 0.5f, type("-60"), 0.0f},
    {1, 0.0f, type("0"), 40.0f / 60.0f},
    {2, 0.0f, type("-10 dB"), 0.5f},
    {43, 0.0f, type("10"), 1.0f},
    {109, 0.0f, type("0"), 0.5f},
    {111, 0.0f, type("-10"), 0.75f},
    {1, 0.5f, UNTOUCHED, 0.5f},
    // Switches.
    {3, 1.0f, UNTOUCHED, std::nullopt}, // "On": no digits left
    {3, 0.0f, type("1"), 1.0f},
    {3, 1.0f, type("0"), 0.0f},
    {342, 0.0f, type("0.7"), 1.0f},
    {263, 1.0f, type("yes"), std::nullopt},
    // Percent of travel, also where the readout shows other units.
    {8, 0.1f, type("55"), 0.55f},
    {9, 0.0f, type("150"), 1.0f},
    {126, 0.5f, type("-3%"), 0.0f},
    {53, 0.0f, type("25.5 Hz"), 0.255f},
    {112, 0.33f, UNTOUCHED, 0.33f},
    // Semitones, read as typed.
    {36, 0.5f, type("12"), 12.1f / 72.0f + 0.5f},
    {36, 0.5f, type("+12 Semi"), 12.1f / 72.0f + 0.5f},
    {15, 0.5f, type("-36"), -35.9f / 72.0f + 0.5f},
    {17, 0.5f, type("40"), 1.0f},
    {22, 0.5f, type("Semi"), std::nullopt},
    {22, 0.5f, type("nan"), std::nullopt},
    {36, 0.75f, UNTOUCHED, 18.1f / 72.0f + 0.5f},
    // Bipolar percent.
    {54, 0.5f, type("-100"), 0.0f},
    {54, 0.5f, type("50"), 0.75f},
    {288, 0.9f, type("0"), 0.5f},
    {113, 0.5f, type("-"), std::nullopt},
    {105, 0.25f, UNTOUCHED, 0.25f},
    // Filter frequency in hertz, read as typed; "K" means kilohertz.
    {25, 0.0f, type("640"), 0.5f},
    {25, 0.5f, type("0"), 0.0f},
    {25, 0.5f, type("-5"), 0.0f},
    {28, 0.0f, type("5.12 kHz"), 0.8f},
    {93, 0.0f, type("5.12KHz"), 0.8f},
    {41, 0.0f, type("99999"), 1.0f},
    {63, 0.8f, UNTOUCHED, 0.8f}, // a kilohertz value comes back as itself
    {64, 0.5f, type("Hz"), std::nullopt},
    // Velocity.
    {127, 0.0f, type("64"), 64.0f / 127.99f},
    {127, 0.0f, type("200"), 1.0f},
    // Cancel and an erased entry change nothing.
    {30, 0.5f, CANCELLED, std::nullopt},
    {8, 0.5f, type(""), std::nullopt},
};

class TypedEntry : public EngineTest {};

TEST_F(TypedEntry, MapsEveryGroupsEntryToItsValue) {
    for (const EntryCase& c : ENTRY_CASES) {
        SCOPED_TRACE(describe(c));
        fx->setParameter(c.tag, c.start);
        // Read back from the engine, so the exact comparison for unchanged values uses what was
        // really stored.
        const float before = fx->getParameter(c.tag);
        ScriptedDialogs dialogs;
        if (c.typed.kind == Typed::text) dialogs.ok(c.typed.value);
        if (c.typed.kind == Typed::untouched) dialogs.ok();
        if (c.typed.kind == Typed::cancelled) dialogs.cancel();
        fx->setNumValue(c.tag);
        // A cancelled or unreadable entry must have opened its window as well; an unchanged value
        // alone would not show that.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        if (c.expected)
            EXPECT_NEAR(fx->getParameter(c.tag), *c.expected, TOLERANCE);
        else
            EXPECT_EQ(fx->getParameter(c.tag), before);
    }
}

// The window as it opens for a tag at a given value: prefill is the current value as text, with a
// unit only for some tags.
struct WindowCase {
    int tag;
    float value;
    const char* title;
    const char* hint;
    const char* prefill;
};

TEST_F(TypedEntry, ShowsNameHintAndPrefilledValue) {
    // The prefill follows the same scales as typed entry, the other way round: tag 34 at 0.68 is
    // 0.68 * 50 - 40 = -6.0 dB, and tag 28 at 0.8 shows the full 5120Hz, not kilohertz.
    const WindowCase cases[] = {
        {1, 0.0f, "Dry Volume", "-40 to 0 dB", "-40.0"},
        {2, 1.0f, "Wet Volume", "-40 to 10 dB", "20.0"},
        {34, 0.68f, "Oscillator Volume", "-40 to 10 dB", "-6.0"},
        {109, 0.25f, "Follower Boost", "-20 to 20 dB", "-10.0"},
        {111, 0.75f, "Follower Threshold", "-40 to 0 dB", "-10.0"},
        {3, 1.0f, "Bypass Off/On", "0 for Off, 1 for On", "On"},
        {287, 0.0f, "XY Edit", "0 for Off, 1 for On", "Off"},
        {8, 0.255f, "Modulator Band-Width", "0 to 100%", "25.5"},
        {36, 12.1f / 72.0f + 0.5f, "Oscillator Semi-tone", "-36 to 36 Semi", "12"},
        {15, 0.0f, "Tuned Band-Pass Frequency Shift", "-36 to 36 Semi", "-36"},
        {54, 0.25f, "Amp LFO Control Amount", "-100 to 100%", "-50.0"},
        {25, 0.5f, "HP Filter Frequency", "20hz to 20000 hz", "640Hz"},
        {28, 0.8f, "LP Filter Frequency", "20hz to 20000 hz", "5120Hz"},
        {127, 1.0f, "Keyboard Velocity", "0 to 127", "127"},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.tag);
        fx->setParameter(c.tag, c.value);
        ScriptedDialogs dialogs;
        // Cancelling closes the window without a change, as only its texts are looked at here.
        dialogs.cancel();
        fx->setNumValue(c.tag);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, c.title);
        EXPECT_EQ(dialogs.shown[0].label, c.hint);
        EXPECT_EQ(dialogs.shown[0].initialText, c.prefill);
        EXPECT_TRUE(dialogs.shown[0].hasEntry);
    }
}

TEST_F(TypedEntry, TagsWithoutEntryShowNoWindow) {
    // Among these are option tags such as 260 and 276, which changeDelta can step, and numbers at
    // the ends of the range such as 0 and 2048.
    for (int tag : {-1, 0, 123, 125, 259, 260, 276, 343, 344, 350, 1199, 2047, 2048}) {
        SCOPED_TRACE(tag);
        ScriptedDialogs dialogs;
        // A valid answer is ready, so a window opened by mistake could also change the value and
        // fail the second check.
        dialogs.ok("1");
        const float before = fx->getParameter(tag);
        fx->setNumValue(tag);
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(fx->getParameter(tag), before);
    }
}

// delta gives the direction and toEnd asks for the first or last option on that side. Only options
// use toEnd; a switch flips whatever the delta is, even 0.
struct StepCase {
    int tag;
    float start;
    int delta;
    bool toEnd;
    float expected;
};

TEST_F(TypedEntry, ChangeDeltaStepsOptionsSwitchesAndValues) {
    // An option is found by truncating value * divisor, then moved and limited to its own count.
    // Tag 343 at 0.5 is 4.495, so option 4, and one step down gives 3.1 / 8.99. Tag 260 at 1.0
    // truncates to 9, beyond its last option 7, so a step up lands on 7.1 / 9.99. Tags 282 and 283
    // reach exactly 1.0, the top of the range.
    const StepCase cases[] = {
        // Options move by whole options and stop at both ends.
        {260, 1.0f, +1, false, 7.1f / 9.99f},
        {260, 1.0f, -1, true, 0.1f / 9.99f},
        {260, 0.0f, -1, false, 0.1f / 9.99f},
        {260, 0.35f, +1, true, 7.1f / 9.99f},
        {259, 0.0f, +1, false, 1.1f / 9.99f},
        {259, 1.0f, +1, false, 6.1f / 9.99f},
        {276, 5.1f / 99.99f, +1, false, 6.1f / 99.99f},
        {279, 1.0f, +1, false, 51.1f / 99.99f},
        {288, 0.0f, -1, false, 0.1f / 99.99f},
        {290, 0.5f, -1, true, 0.1f / 199.99f},
        {297, 0.0f, +1, true, 142.1f / 199.99f},
        {272, 0.0f, +1, true, 10.1f / 19.99f},
        {271, 0.0f, +1, false, 1.1f / 5.99f},
        {270, 0.0f, +1, true, 2.1f / 9.99f},
        {261, 0.0f, +1, false, 1.1f / 3.99f},
        {281, 0.0f, +1, false, 1.1f / 2.0f},
        {282, 0.0f, +1, true, 1.0f},
        {283, 0.0f, +1, true, 1.0f},
        {285, 1.0f, -1, false, 29.1f / 30.0f},
        {284, 0.0f, +1, false, 1.1f / 6.0f},
        {286, 1.0f, +1, false, 1.0f},
        {309, 0.0f, +1, true, 5.1f / 9.99f},
        {340, 0.0f, +1, false, 1.1f / 15.99f},
        {341, 1.0f, -1, false, 14.1f / 15.99f},
        {343, 0.5f, -1, false, 3.1f / 8.99f},
        // Switches go on or off; toEnd adds nothing.
        {3, 0.0f, 0, false, 1.0f},
        {3, 1.0f, -1, true, 0.0f},
        {510, 0.0f, +1, true, 1.0f},
        // Everything else moves by a hundredth, within 0..1.
        {54, 0.5f, +1, false, 0.51f},
        {1, 0.005f, -1, false, 0.0f},
        {1, 0.995f, +1, false, 1.0f},
        {1, 0.5f, +1, true, 0.51f},
        {264, 0.0f, +1, true, 0.01f},
        {320, 0.0f, +1, false, 0.01f},
        {1200, 0.5f, -1, false, 0.49f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag) + " delta " + std::to_string(c.delta) +
                     (c.toEnd ? " to end" : ""));
        fx->setParameter(c.tag, c.start);
        fx->changeDelta(c.tag, c.delta, c.toEnd);
        EXPECT_NEAR(fx->getParameter(c.tag), c.expected, TOLERANCE);
    }
}

TEST_F(TypedEntry, ChangeDeltaIgnoresInvalidTags) {
    // Parameter 0 serves as a witness: a step that went through would move it to 0.51.
    fx->setParameter(0, 0.5f);
    fx->changeDelta(0, +1, false);
    fx->changeDelta(2048, +1, false);
    fx->changeDelta(-3, -1, true);
    EXPECT_EQ(fx->getParameter(0), 0.5f);
}

TEST_F(TypedEntry, LimitedValueReadsAOneBasedOptionNumber) {
    const std::string names[] = {"Poly", "Mono", "Legato"};
    struct Case {
        Typed typed;
        std::optional<float> expected;
    };
    // The typed number counts from 1, so 3 is option 2 and gives 2.1 / 9.99. The result is clamped
    // to 0..1 and not to the three options: 20 would be 19.1 / 9.99 and becomes 1.0, and 0 would
    // be -0.9 / 9.99 and becomes 0.
    const Case cases[] = {
        {type("3"), 2.1f / 9.99f},    {type("20"), 1.0f},        {type("0"), 0.0f},
        {type("Mono"), std::nullopt}, {CANCELLED, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value);
        // Each case starts on option 1, Mono, which the window shows as 2.
        fx->setParameter(270, 1.1f / 9.99f);
        ScriptedDialogs dialogs;
        if (c.typed.kind == Typed::text) dialogs.ok(c.typed.value);
        if (c.typed.kind == Typed::cancelled) dialogs.cancel();
        fx->getLimitedValue(270, 9.99f, 3, names);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Play Mode");
        EXPECT_EQ(dialogs.shown[0].label, "1 [Poly] to 3 [Legato]");
        EXPECT_EQ(dialogs.shown[0].initialText, "2");
        // Where nothing is expected the start value is the reference, so a name typed instead of a
        // number must leave Mono selected.
        EXPECT_NEAR(fx->getParameter(270), c.expected.value_or(1.1f / 9.99f), TOLERANCE);
    }
}

} // namespace
