// Display texts: every law at its ends and middle, every text fits its buffer, and the formatters.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

// An option is chosen by a knob value of (index + 0.1) / scale. Here 1.1 / 9.99 is about 0.1101,
// which scaled back by 9.99 gives 1.1; the extra 0.1 keeps the product clear of the whole number,
// so float rounding cannot drop it to the option below.
constexpr float ADDITIVE = (1 + 0.1f) / 9.99f; // vocoder mode 1

// One reading: set the tags in state, then tag to value, and compare the text with expected. A
// non-empty state also asks the test for a rebuilt engine and a short render, so give one wherever
// the text depends on another tag.
struct DisplayCase {
    int tag;
    float value;
    // Applied in the order listed, on the rebuilt engine. Left empty, the case runs on whatever
    // the cases before it left behind.
    std::vector<std::pair<int, float>> state; // other tags, set first
    const char* expected;
};

// The order of rows matters, because a row without state inherits the state tags of the last row
// that had some. A plain row for tag 6, 7, 12 or 13 placed after the last keyboard-tracked rows
// would still find mode 1 and tag 20 on, and expect the wrong text.
const std::vector<DisplayCase>& displayCases() {
    // The numbers follow from simple laws. Tag 6 at 0.4 is 80 x 2^(6 x 0.4) = 422 Hz; tracked by
    // the keyboard it is note 33 + 60 x 0.4 = 57, which is 220 Hz. Decibels are cut towards zero,
    // not rounded: tag 1 at 0.0001 is 60 x 0.0001 - 40 = -39.994 and reads "-39dB". Envelope times
    // are 2^(14v) - 1 ms, so 0.5 gives 127, and 0.05 gives 0.6, which reads "Off".
    static const std::vector<DisplayCase> cases = {
        // Decibels, with and without "Off".
        {1, 0.00005f, {}, "Off"},
        {1, 0.0001f, {}, "-39dB"},
        {1, 1.0f, {}, "20dB"},
        {2, 0.5f, {}, "-10dB"},
        {30, 0.0f, {}, "Off"},
        {43, 0.5f, {}, "-15dB"},
        {39, 1.0f, {}, "10dB"},
        {109, 0.5f, {}, "0dB"},
        {109, 1.0f, {}, "20dB"},
        {111, 0.25f, {}, "-30dB"},
        {111, 1.0f, {}, "0dB"},
        {350, 0.0f, {}, "-30dB"},
        {350, 0.5f, {}, "0dB"},
        {381, 1.0f, {}, "30dB"},
        // Switches.
        {3, 1.0f, {}, "On"},
        {3, 0.0f, {}, "Off"},
        {263, 0.0f, {}, "Off"},
        {342, 1.0f, {}, "On"},
        {627, 1.0f, {}, "On"},
        // Percent.
        {8, 0.0f, {}, "0%"},
        {19, 0.5f, {}, "50%"},
        {126, 1.0f, {}, "100%"},
        {54, 0.0f, {}, "-100%"},
        {105, 0.75f, {}, "50%"},
        {125, 0.5f, {}, "0%"},
        {122, 1.0f, {}, "100%"},
        {91, 0.0f, {}, "1%"},
        {91, 0.75f, {}, "100%"},
        {91, 1.0f, {}, "400%"},
        {95, 0.0f, {}, "6%"},
        {95, 0.5f, {}, "100%"},
        {95, 1.0f, {}, "1600%"},
        // Semitones.
        {15, 0.0f, {}, "-36 Semi"},
        {15, 1.0f, {}, "36 Semi"},
        {36, 0.5f, {}, "0 Semi"},
        {477, 0.75f, {}, "18 Semi"},
        {48, 0.0f, {}, "-24 Semi"},
        {48, 0.5f, {}, "0 Semi"},
        {48, 1.0f, {}, "24 Semi"},
        {55, 0.0f, {}, "0.0Semi"},
        {55, 0.5f, {}, "1.8Semi"},
        {55, 1.0f, {}, "7.0Semi"},
        // Centre frequency and spread, plain and tracked by the keyboard.
        {6, 0.0f, {}, "80Hz"},
        {6, 0.5f, {}, "640Hz"},
        {6, 1.0f, {}, "5.1KHz"},
        {12, 0.25f, {}, "226Hz"},
        {6, 0.4f, {{259, ADDITIVE}, {20, 1.0f}}, "220Hz - A2 | 057"},
        {6, 0.0f, {{259, ADDITIVE}, {20, 1.0f}}, "55Hz - A0 | 033"},
        {12, 0.5f, {{259, ADDITIVE}, {20, 1.0f}}, "311Hz - D#3 | 063"},
        {12, 1.0f, {{259, ADDITIVE}, {20, 1.0f}}, "1.8KHz - A5 | 093"},
        {6, 0.4f, {{259, ADDITIVE}, {20, 0.0f}}, "422Hz"},
        {6, 0.4f, {{259, 0.0f}, {20, 1.0f}}, "422Hz"},
        {7, 0.0f, {}, "-/+ 1.0 Octaves"},
        {7, 0.5f, {}, "-/+ 3.0 Octaves"},
        {13, 1.0f, {}, "-/+ 5.0 Octaves"},
        {7, 0.5f, {{259, ADDITIVE}, {20, 1.0f}}, "-/+ 3.5 Octaves"},
        {13, 1.0f, {{259, ADDITIVE}, {20, 1.0f}}, "-/+ 6.0 Octaves"},
        // Filter frequencies.
        {25, 0.0f, {}, "20Hz"},
        {93, 0.5f, {}, "640Hz"},
        {28, 0.6f, {}, "1.3KHz"},
        {85, 1.0f, {}, "20.5KHz"},
        // Chorus speed.
        {62, 0.0f, {}, "0 Hz"},
        {62, 0.8f, {}, "3 Hz"},
        {62, 1.0f, {}, "14 Hz"},
        // LFO speeds, free and synced to the tempo.
        {53, 0.0f, {{274, 0.0f}}, "Off"},
        {53, 0.000005f, {{274, 0.0f}}, "Off"},
        {53, 0.5f, {{274, 0.0f}}, "0.86Hz"},
        {53, 1.0f, {{274, 0.0f}}, "27.50Hz"},
        {53, 0.0f, {{274, 1.0f}}, "Off"},
        {53, (17 + 0.1f) / 30.99f, {{274, 1.0f}}, "1/1"},
        {53, 1.0f, {{274, 1.0f}}, "1/16T"},
        {56, 1.0f, {{277, 1.0f}}, "1/16T"},
        {56, 1.0f, {{274, 1.0f}, {277, 0.0f}}, "27.50Hz"},
        {56, (1 + 0.1f) / 30.99f, {{277, 1.0f}}, "32/1*"},
        // Envelope times, free and synced.
        {9, 0.0f, {}, "Off"},
        {9, 0.05f, {}, "Off"},
        {10, 0.1f, {}, "1 MS"},
        {9, 0.5f, {}, "127 MS"},
        {44, 0.7f, {}, "890 MS"},
        {45, 0.75f, {}, "1.4 Sec"},
        {9, 1.0f, {}, "16.4 Sec"},
        {49, 0.5f, {{273, 0.0f}}, "127 MS"},
        {49, 0.0f, {{273, 1.0f}}, "1/32T"},
        {50, (16 + 0.1f) / 29.99f, {{273, 1.0f}}, "1/1"},
        {50, 1.0f, {{273, 1.0f}}, "16/1*"},
        // Effect times and sizes.
        {60, 0.0f, {}, "0.0 ms"},
        {67, 0.5f, {}, "25.0 ms"},
        {60, 1.0f, {}, "50.0 ms"},
        {81, 0.0f, {{83, 0.0f}}, "1.0 Ms"},
        {82, 0.5f, {{83, 0.0f}}, "64.0 Ms"},
        {81, 1.0f, {{83, 0.0f}}, "4096.0 Ms"},
        {81, 0.0f, {{83, 1.0f}}, "1/32T QB"},
        {82, (4 + 0.1f) / 14.99f, {{83, 1.0f}}, "1/16 QB"},
        {81, 1.0f, {{83, 1.0f}}, "1/2* QB"},
        {89, 0.0f, {}, "0 Ms"},
        {89, 0.3f, {}, "4 Ms"},
        {89, 1.0f, {}, "512 Ms"},
        {112, 0.0f, {}, "1ms"},
        {112, 0.5f, {}, "128ms"},
        {112, 1.0f, {}, "16384ms"},
        {90, 0.0f, {}, "0.25 M"},
        {90, 0.5f, {}, "4.00 M"},
        {90, 1.0f, {}, "7.75 M"},
        {69, 0.0f, {}, "Off"},
        {77, 0.033f, {}, "32/1* QB"},
        {77, 0.5f, {}, "2/1T QB"},
        {69, 0.97f, {}, "1/16T QB"},
        {69, 1.0f, {}, "1/16T QB"}, // the formula reaches 31; capped at the last entry
        {127, 0.0f, {}, "0"},
        {127, 0.5f, {}, "63"},
        {127, 1.0f, {}, "127"},
        // Mixes with an "Equal" zone.
        {21, 0.5f, {}, "Equal"},
        {21, 0.75f, {}, "50% Add/100% Noise"},
        {21, 1.0f, {}, "0% Add/100% Noise"},
        {21, 0.25f, {}, "100% Add/50% Noise"},
        {21, 0.0f, {}, "100% Add/0% Noise"},
        {65, 0.25f, {}, "50% Wet"},
        {65, 0.75f, {}, "50% Dry"},
        {87, 0.505f, {}, "Equal"},
        {94, 0.0f, {}, "0% Wet"},
        {72, 1.0f, {}, "0% Dry"},
        {382, 0.5f, {}, "Equal"},
        {382, 0.509f, {}, "Equal"},
        {382, 0.0f, {}, "0% L / 100% R"},
        {382, 0.25f, {}, "50% L / 100% R"},
        {400, 0.75f, {}, "100%L / 50% R"},
        {413, 1.0f, {}, "100%L / 0% R"},
        {35, 0.0f, {}, "100% Saw/0% Sqr"},
        {35, 0.25f, {}, "75% Saw/25% Sqr"},
        {35, 1.0f, {}, "0% Saw/100% Sqr"},
        {40, 0.5f, {}, "50% Pink/50% White"},
        {40, 1.0f, {}, "0% Pink/100% White"},
        // Options: the engine's and the menus' writing, and values past the last option.
        {259, 0.0f, {}, "Vocoder"},
        {259, (2 + 0.5f) / 9.99f, {}, "Vocoder+Additive"},
        {259, 1.0f, {}, "Vocoder Input Carrier"},
        {260, 0.0f, {}, "4 Bands"},
        {260, 1.0f, {}, "32 Bands"},
        {261, (2 + 0.1f) / 3.99f, {}, "Mod Shift"},
        {261, 1.0f, {}, "Car Shift"},
        {264, 0.0f, {}, "Positive Feed"},
        {264, 1.0f, {}, "Negative Feed"},
        {270, 1.0f, {}, "Legato"},
        {271, (1 + 0.5f) / 5.99f, {}, "Constant Rate"},
        {271, 1.0f, {}, "Held Time"},
        {272, (7 + 0.1f) / 19.99f, {}, "+7, +Oct"},
        {272, 1.0f, {}, "+7, -5, +/-Oct"},
        {276, 0.0f, {}, "None"},
        {288, 0.05506f, {}, "Pitchbend"},
        {320, (33 + 0.1f) / 99.99f, {}, "XY UniPolar X"},
        {329, 1.0f, {}, "Offset"},
        {290, 0.0f, {}, "None"},
        {339, (41 + 0.1f) / 199.99f, {}, "Oscillator Noise HP Filter Frequency"},
        {297, 1.0f, {}, "Follower Hold"},
        {280, 0.5f, {}, "Record"},
        {280, 1.0f, {}, "Replay"},
        {281, 0.5f, {}, "On"},
        {281, 1.0f, {}, "<>"},
        {282, 1.0f, {}, "Follower"},
        {283, 0.58333f, {}, "1/1"},
        {283, 0.0f, {}, "Off"},
        {285, 1.0f, {}, "16/1*"},
        {284, 0.0f, {}, "128"},
        {284, 1.0f, {}, "2"},
        {286, 0.25f, {}, "32"},
        {286, 1.0f, {}, "4"},
        {309, (1 + 0.1f) / 9.99f, {}, "Side Input"},
        {309, 1.0f, {}, "Output"},
        {341, 0.0f, {}, "Off"},
        {340, (12 + 0.1f) / 15.99f, {}, "12 Semi"},
        {340, (13 + 0.1f) / 15.99f, {}, "24 Semi"},
        {341, 1.0f, {}, "48 Semi"},
        {343, 0.0f, {}, "-4"},
        {343, 0.5f, {}, "0"},
        {343, 1.0f, {}, "4"},
        // Stored keyboard notes and velocities.
        {900, 1.0f, {}, "Stored"},
        {1027, 0.7f, {}, "Stored"},
        {900, 0.3f, {}, "Not Stored"},
        {1028, 1.0f, {}, "127"},
        {1100, 0.5f, {}, "63"},
        {1155, 0.0f, {}, "0"},
        // Tags without a law, and tags outside the store.
        {0, 0.7f, {}, ""},
        {123, 0.5f, {}, ""},
        {200, 1.0f, {}, ""},
        {267, 1.0f, {}, ""},
        {289, 1.0f, {}, ""},
        {307, 1.0f, {}, ""},
        {344, 1.0f, {}, ""},
        {478, 0.5f, {}, ""},
        {700, 0.5f, {}, ""},
        {1156, 1.0f, {}, ""},
        {1199, 1.0f, {}, ""},
        {2046, 1.0f, {}, ""},
        {2047, 1.0f, {}, ""},
        {2048, 1.0f, {}, ""},
        {-5, 1.0f, {}, ""},
    };
    return cases;
}

class DisplayTexts : public EngineTest {
  protected:
    // Returns the text as a std::string, so it outlives the local buffer and EXPECT_EQ compares
    // characters, not pointers.
    std::string display(int tag) {
        // Exactly the size the engine promises to keep within, with no spare room; the test with
        // guard bytes below checks that promise for the whole range of tags.
        char text[APlugin::DISPLAY_TEXT_SIZE];
        // Filled with a visible character so that an empty result has to be written by the call.
        // In a zeroed buffer, a tag whose text was never written would pass as "".
        std::memset(text, 'x', sizeof(text));
        fx->getParameterDisplay(tag, text);
        // The conversion reads up to the terminator, so getParameterDisplay must have written one,
        // also for tags without a law.
        return text;
    }
};

// Mismatches are expectations, not assertions, so one run reports each wrong row with its tag and
// value.
TEST_F(DisplayTexts, EveryLawAtItsEndsAndMiddle) {
    for (const DisplayCase& c : displayCases()) {
        // Rebuilding drops the tags that an earlier row's state set; the reset at the end of the
        // loop covers just the row's own tag.
        if (!c.state.empty()) build();
        for (const auto& [tag, value] : c.state)
            fx->setParameter(tag, value);
        // Set after the state, so if a row named the same tag in both places, this value would
        // win.
        fx->setParameter(c.tag, c.value);
        if (!c.state.empty()) renderSilence(128); // the audio path applies the vocoder mode
        EXPECT_EQ(display(c.tag), c.expected) << "tag " << c.tag << " at " << c.value;
        // Puts back the row's own tag for the rows that follow on the same engine. Its state tags
        // stay as they are until the next rebuild.
        fx->setToDefaultValue(c.tag);
    }
}

// Tags 0, 123, 128..258, 265..269, 289, 306..308, 344..349, 478..499, 628..899 and 1156..2047 have no law.
bool hasLaw(int tag) {
    // First and last tag of each range, both inclusive, so a single tag is written twice. When a
    // tag gains or loses a law, change this table too, or the test below fails for it.
    const std::pair<int, int> none[] = {{0, 0},     {123, 123}, {128, 258}, {265, 269}, {289, 289},
                                        {306, 308}, {344, 349}, {478, 499}, {628, 899}, {1156, 2047}};
    for (const auto& [first, last] : none)
        if (tag >= first && tag <= last) return false;
    // Tags below 0 or above 2047 also end up here, although their text is empty. The caller stays
    // within 0 to NUM_PARAMETERS - 1.
    return true;
}

// Checks length, overrun and presence of a text in one pass, with the whole store at 0, then at
// 0.5, then at 1.
TEST_F(DisplayTexts, EveryTagWithALawHasATextThatFitsTheBuffer) {
    constexpr int SIZE = APlugin::DISPLAY_TEXT_SIZE;
    for (float v : {0.0f, 0.5f, 1.0f}) {
        // A separate loop, finished before the first text is read, because some texts depend on
        // other tags: 53 reads as a free speed or a note length depending on 274. Setting and
        // reading in one loop would mix values from two rounds.
        for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
            fx->setParameter(tag, v);
        for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
            // Sixteen guard bytes follow the part the engine may use, so a small overrun lands in
            // this array and can be detected.
            char text[SIZE + 16];
            std::memset(text, '#', sizeof(text));
            fx->getParameterDisplay(tag, text);
            // Bounded by the whole array: if no terminator was written, the result is SIZE + 16
            // and the next check fails, where strlen would run on past the end.
            const size_t length = strnlen(text, sizeof(text));
            // Strictly less, since the terminator needs a byte as well. This has to stop the test,
            // because the message of the last check prints text as a C string.
            ASSERT_LT(length, size_t(SIZE)) << "tag " << tag;
            // Needed besides the length check: a call can write a short, terminated text and still
            // touch bytes beyond the buffer.
            for (int i = SIZE; i < SIZE + 16; ++i)
                ASSERT_EQ(text[i], '#') << "tag " << tag << " wrote past the buffer";
            // Works both ways: a tag with a law must give some text, and a tag without one must
            // give none.
            EXPECT_EQ(length > 0, hasLaw(tag)) << "tag " << tag << " at " << v << " reads \"" << text << "\"";
        }
    }
}

// There is nothing to compare; the test passes if both calls return. Tag 1 has a law and 2048 lies
// outside the store, so both kinds of tag are tried with a null buffer.
TEST_F(DisplayTexts, NullBufferIsIgnored) {
    fx->getParameterDisplay(1, nullptr);
    fx->getParameterDisplay(2048, nullptr);
}

TEST_F(DisplayTexts, Formatters) {
    // The formatters called through fx read the stored value of their tag, so these three must be
    // set before the table is built. The static ones get their value as an argument.
    fx->setParameter(53, 1.0f);
    fx->setParameter(25, 1.0f);
    fx->setParameter(62, 0.1f);
    // The calls run while this array is initialised, and the strings keep their results. Free
    // speeds are 55 x 2^(range x v) / divisor: tag 53 at 1 with 2048 and 10 gives 55 x 1024 / 2048
    // = 27.5 Hz. In the two-argument form the second number is the sync switch, which turns on at
    // 0.5.
    const std::pair<std::string, const char*> cases[] = {
        {APlugin::getFloatString(640.0f, 0), "640"},
        {APlugin::getFloatString(3.0f, 1), "3.0"},
        {APlugin::getFloatString(-0.75f, 2), "-0.75"},
        {APlugin::getDBString(0.00005f, 40.0f, 60.0f, true), "Off"},
        {APlugin::getDBString(0.00005f, 40.0f, 60.0f, false), "-39dB"},
        {APlugin::getDBString(0.75f, 0.0f, 100.0f, true), "75dB"},
        {fx->getFilterFrequencyString(25, false), "20.5KHz"},
        {fx->getFilterFrequencyString(25, true), "20480Hz"},
        {APlugin::getEnvLenString(0.5f, false, false), "127 MS"},
        {APlugin::getEnvLenString(1.0f, false, false), "16383 MS"},
        {APlugin::getEnvLenString(1.0f, false, true), "16.4 Sec"},
        {APlugin::getEnvLenString(0.0f, false, true), "Off"},
        {APlugin::getEnvLenString(0.0f, true, true), "1/32T"},
        {APlugin::getEnvLenString(1.0f, true, false), "16/1*"},
        {fx->getLfoSpeedString(53, 2048.0f, 10.0f, true), "27.50Hz"},
        {fx->getLfoSpeedString(53, 16.0f, 10.0f, true), "3.5KHz"},    // 3520 Hz
        {fx->getLfoSpeedString(53, 1024.0f, 14.0f, true), "880.0Hz"}, // above 99.99: one decimal
        {fx->getLfoSpeedString(53, 0.5f), "1/16T"},
        {fx->getLfoSpeedString(53, 0.49f), "27.50Hz"},
        {fx->toFreqString(62, 4096.0f, 10.0f), "0 Hz"},
        {fx->toFreqString(62, 1.0f, 10.0f), "110 Hz"},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);

    fx->setParameter(0, 0.5f);
    EXPECT_EQ(fx->getLfoSpeedString(0, 1.0f), "Off") << "tag 0 has no synced speed";
    // 55 x 2^(10 x 0.5) / 2048 = 0.859, shown with two decimals.
    EXPECT_EQ(fx->getLfoSpeedString(0, 0.0f), "0.86Hz") << "but its free speed reads the stored value";

    fx->setParameter(53, 0.0f);
    EXPECT_EQ(fx->getLfoSpeedString(53, 2048.0f, 10.0f, true), "Off");
    // With the last argument false, a knob at 0 shows its computed speed instead of "Off": 55 /
    // 2048 = 0.027 Hz.
    EXPECT_EQ(fx->getLfoSpeedString(53, 2048.0f, 10.0f, false), "0.03Hz");
}

} // namespace
