// The parameter store: clamps, snaps and refusals, typed getters, text in parameters, names and defaults.
#include <cmath>
#include <limits>
#include <string>

#include "engine_fixture.h"

namespace {

// Drives the parameter store through its setters and reads the result back through getters, the
// program record and the edited values, which have to agree after a plain set. Tags are array
// indices from 0 to 2047, with switches that hold only 0 or 1 among continuous values. Options and
// text are packed into the same floats, so the later tests check that packing and unpacking match.
// A case here is a tag, the value sent and the value expected back.
struct SetCase {
    int tag;
    float in;
    float stored;
};

class ParameterStore : public EngineTest {};

TEST_F(ParameterStore, SetterClampsSnapsSwitchesAndRefusesNonFiniteValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A switch turns on at exactly 0.5, while a continuous tag is clamped to 0..1. Positive
    // infinity ends at 0 and not at the upper limit, so the test for finite values has to come
    // before the clamp. Tags 500 and 627 are the two ends of the group switches.
    const SetCase cases[] = {
        {3, 0.49f, 0.0f},  {3, 0.5f, 1.0f},    {1, 0.49f, 0.49f}, {1, 1.7f, 1.0f},   {1, -0.2f, 0.0f},
        {1, nan, 0.0f},    {1, inf, 0.0f},     {1, -inf, 0.0f},   {500, 0.7f, 1.0f}, {627, 0.2f, 0.0f},
        {900, 0.3f, 0.3f}, {1199, 0.3f, 0.3f}, {298, 0.6f, 1.0f}, {306, 0.6f, 0.6f}, {0, 0.25f, 0.25f},
    };
    for (const SetCase& c : cases) {
        fx->setParameter(c.tag, c.in);
        EXPECT_EQ(fx->getParameter(c.tag), c.stored) << "tag " << c.tag << " in " << c.in;
        EXPECT_EQ(fx->getProgramRecord().values[c.tag], c.stored) << "record, tag " << c.tag;
        EXPECT_EQ(float(fx->editedValues[c.tag]), c.stored) << "edited, tag " << c.tag;
    }
}

// An index outside the array must neither write nor raise the edit flag; 2048 is the first one
// past the end.
TEST_F(ParameterStore, OutOfRangeTagsChangeNothingAndReadAsZero) {
    const float before1 = fx->getParameter(1);
    fx->setParameter(2048, 0.3f);
    fx->setParameter(-1, 0.3f);
    EXPECT_EQ(fx->getParameter(2048), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);
    EXPECT_EQ(fx->getParameter(1), before1);
    EXPECT_FALSE(fx->getEditChanged());
}

TEST_F(ParameterStore, TagZeroIsStoredButCarriesNothing) {
    fx->setParameter(0, 0.9f);
    EXPECT_EQ(fx->getParameter(0), 0.9f);
    EXPECT_FALSE(fx->getOnOff(0));
    fx->setOn(0);
    EXPECT_EQ(fx->getParameter(0), 0.9f);
    // The integer argument picks the overload that takes a tag. Tag 0 holds 0.9, which would scale
    // to 8.99 and be limited to option 6, so the 0 shows that the tag itself is refused.
    EXPECT_EQ(fx->getSteppedValue(0, 9.99f, 7), 0);
}

TEST_F(ParameterStore, EditFlagFollowsTheAsLoadedValues) {
    ASSERT_FALSE(fx->getEditChanged());
    const float loaded = fx->getParameter(1);
    fx->setParameter(1, loaded + 0.000005f);
    EXPECT_FALSE(fx->getEditChanged()) << "a change within 0.00001 is no edit";
    fx->setParameter(1, loaded + 0.1f);
    EXPECT_TRUE(fx->getEditChanged());
    fx->setParameter(1, loaded);
    EXPECT_TRUE(fx->getEditChanged()) << "setting the value back does not clear the flag";

    // Selecting the program again takes new as-loaded values, and this clears the flag that the
    // previous step left set.
    fx->setProgram(0);
    EXPECT_FALSE(fx->getEditChanged());
    // Stored values lie in 0..1, so a negative original can mark a tag as exempt. Without that
    // mark both writes below would differ from the original by far more than the tolerance.
    fx->originalValues[2] = -1.0f;
    fx->setParameter(2, 0.0f);
    fx->setParameter(2, 1.0f);
    EXPECT_FALSE(fx->getEditChanged()) << "edit detection is off for a tag below -0.5";
}

// Writing tag 2046 copies the latch state into the replay flag, whatever value is written: 0 with
// the latch on requests a replay, 1 with it off cancels it. The latch therefore has to be set
// first.
TEST_F(ParameterStore, ReplayTriggerFollowsTheKeyboardLatch) {
    fx->setParameter(TAG_KEYBOARD_LATCH, 1.0f);
    fx->setParameter(2046, 0.0f);
    EXPECT_TRUE(fx->replayStoredNotes);
    fx->setParameter(TAG_KEYBOARD_LATCH, 0.3f);
    fx->setParameter(2046, 1.0f);
    EXPECT_FALSE(fx->replayStoredNotes);
    EXPECT_EQ(fx->getParameter(2046), 1.0f);
}

TEST(OptionRule, StepsClampAndRoundTrip) {
    EXPECT_EQ(APlugin::getSteppedValue(0.6f, 9.99f, 7), 6);
    // 1.0 scales to 9.99, past the seven options, and is held at the last index, 6.
    EXPECT_EQ(APlugin::getSteppedValue(1.0f, 9.99f, 7), 6);
    EXPECT_EQ(APlugin::getSteppedValue(0.0f, 9.99f, 7), 0);
    EXPECT_EQ(APlugin::getSteppedValue(std::numeric_limits<float>::quiet_NaN(), 9.99f, 7), 0);

    // Every option table, written by the engine ((k + 0.1) / scale) and by the editor ((k + 0.5) / scale).
    const struct {
        float scale;
        int count;
    } tables[] = {{9.99f, 7},   {9.99f, 8},     {3.99f, 4}, {9.99f, 2},   {9.99f, 3},  {5.99f, 5},
                  {19.99f, 11}, {99.99f, 52},   {2.0f, 3},  {3.0f, 4},    {30.0f, 31}, {6.0f, 7},
                  {4.0f, 5},    {199.99f, 143}, {9.99f, 6}, {15.99f, 16}, {8.99f, 9},  {30.99f, 31}};
    // The added fraction keeps the value clear of the lower option when dividing and multiplying
    // round: option 5 of scale 9.99 is written as 5.1 / 9.99 = 0.5105 and scales back to 5.1. With
    // scale 2 the last option becomes 2.1 / 2 = 1.05, above the unit range, and must still read as
    // 2.
    for (const auto& t : tables)
        for (int k = 0; k < t.count; ++k) {
            EXPECT_EQ(APlugin::getSteppedValue((k + 0.1f) / t.scale, t.scale, t.count), k)
                << "engine write, scale " << t.scale << " option " << k;
            EXPECT_EQ(APlugin::getSteppedValue((k + 0.5f) / t.scale, t.scale, t.count), k)
                << "editor write, scale " << t.scale << " option " << k;
        }
}

TEST_F(ParameterStore, TypedGettersReadTheirOptionTags) {
    EXPECT_EQ(fx->getSteppedValue(2048, 9.99f, 7), 0);
    // Option 2 stands for 12 bands: the getter translates the index into a band count and does not
    // return the index.
    fx->setParameter(TAG_VOCODER_BANDS, (2 + 0.1f) / 9.99f);
    EXPECT_EQ(fx->getNumberOfVocoderBands(), 12);
    fx->setParameter(TAG_VOCODER_BANDS, 1.0f);
    EXPECT_EQ(fx->getNumberOfVocoderBands(), 32);
    fx->setParameter(TAG_KEYBOARD_OCTAVE, 1.0f);
    EXPECT_EQ(fx->getKeyboardOctave(), 8);
    fx->setParameter(340, 1.0f);
    EXPECT_EQ(fx->getPitchBend(340), 15);
    EXPECT_EQ(fx->getPitchBend(4000), 0);
    fx->setParameter(53, 1.0f);
    EXPECT_EQ(fx->getLFOSyncedSpeed(53), 30);
    fx->setParameter(TAG_STORED_VELOCITY + 5, 1.0f);
    EXPECT_EQ(fx->getStoredNoteVelocity(5), 127);
    EXPECT_FALSE(fx->getStoredNoteOn(1200)) << "900 + 1200 is no tag";
}

TEST_F(ParameterStore, ModulatedValueIsLimitedToTheUnitRange) {
    fx->setParameter(1, 0.9f);
    fx->modDestinationValues[5] = 0.3f;
    EXPECT_EQ(fx->getParamMod(1, 5), 1.0f);
    fx->modDestinationValues[5] = -1.5f;
    EXPECT_EQ(fx->getParamMod(1, 5), 0.0f);
    fx->modDestinationValues[5] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(fx->getParamMod(1, 5), 0.0f);
    EXPECT_FLOAT_EQ(fx->getParamMod(1, 143), 0.9f);
    EXPECT_FLOAT_EQ(fx->getParamMod(1, -1), 0.9f);
    EXPECT_EQ(fx->getParamMod(0, 5), 0.0f);
}

// Both values pass through the setter's rules, so a swap can lose information: 0.7 enters the
// switch as 1, and a second swap would bring back 1 and not 0.7. The copy takes its source first
// and its target second.
TEST_F(ParameterStore, SwapSnapsTheValueEnteringASwitch) {
    fx->setParameter(1, 0.7f);
    fx->setParameter(3, 0.0f);
    fx->swapParameter(3, 1);
    EXPECT_EQ(fx->getParameter(3), 1.0f);
    EXPECT_EQ(fx->getParameter(1), 0.0f);
    fx->copyParameter(2, 1);
    EXPECT_EQ(fx->getParameter(1), fx->getParameter(2));
    fx->toggleOnOff(3);
    EXPECT_EQ(fx->getParameter(3), 0.0f);
}

TEST_F(ParameterStore, TextInParametersGoesToTheChosenRecordOnly) {
    fx->setParameter(1201, 0.9f);
    fx->setStringFromParam("Hi", TAG_TUNING_NAME, TUNING_NAME_LENGTH, false);
    const ProgramRecord& record = fx->getProgramRecord();
    for (int t = 1202; t < 1240; ++t)
        EXPECT_EQ(record.values[t], 0.0f);
    // The two last arguments pick the source: both false reads the chosen record, the first true
    // reads the live values, the second true reads the temporary text.
    EXPECT_EQ(fx->getStringFromParamStr(TAG_TUNING_NAME, TUNING_NAME_LENGTH, false, false), "Hi");
    EXPECT_EQ(fx->getParameter(1201), 0.9f) << "live values are not written";
    EXPECT_EQ(fx->getStringFromParamStr(TAG_TUNING_NAME, TUNING_NAME_LENGTH, true, false), "");

    fx->setStringFromParam("temp text", 10, 20, true);
    EXPECT_EQ(fx->getStringFromParamStr(10, 20, false, true), "temp text");
    // Reading may use the full count of four tags as characters, whereas writing keeps one tag
    // back for the end of the text.
    EXPECT_EQ(fx->getStringFromParamStr(10, 4, false, true), "temp");
}

TEST_F(ParameterStore, TextIsCutToItsTagsAndStopsAtUnprintableCodes) {
    const std::string longText(60, 'x');
    fx->setStringFromParam(longText, 2040, 40, false); // only 2040..2047 exist
    EXPECT_EQ(fx->getStringFromParamStr(2040, 40, false, false), std::string(7, 'x'))
        << "count - 1 characters fit in the 8 tags left";
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01cd"
    // would be one escape, not code 1 followed by "cd".
    fx->setStringFromParam(std::string("ab\x01"
                                       "cd\xE9"),
                           1200, 40, false);
    EXPECT_EQ(fx->getStringFromParamStr(1200, 40, false, false), "ab");
    // The "b" is still in tag 1201, so an empty result shows that reading ends at the first code
    // out of range and does not skip it.
    fx->getProgramRecord().values[1200] = 1.0f; // code 256
    EXPECT_EQ(fx->getStringFromParamStr(1200, 40, false, false), "");
}

struct NameCase {
    int tag;
    const char* name;
};

TEST_F(ParameterStore, NamesAndLabels) {
    // Many cases sit on the edges of a tag range, where an offset that is wrong by one shows.
    // Groups take 32 tags each from 500 on: 531 is 500 + 31, the last band of group 1, and 532
    // starts group 2. "~~~" is the name of a tag without one.
    const NameCase cases[] = {
        {0, "~~~"},
        {1, "Dry Volume"},
        {17, "Tuned Band-Pass Frequency Shift"},
        {34, "Oscillator Volume"},
        {100, "XY X Mod Amount 4"},
        {101, "XY Y Mod Amount 1"},
        {122, "Mod 10 Amount"},
        {123, "~~~"},
        {263, "Lock Carrier to Mod Bands Off/On"},
        {297, "XY Y Mod Destination 4"},
        {305, "XY Y Mod Bypass 4"},
        {306, "~~~"},
        {319, "Mod 10 Bypass Off/On"},
        {342, "Mouse > Keyboard Velocity Off/On"},
        {350, "Band 1 Volume"},
        {413, "Band 32 Pan"},
        {477, "Band 32 Carrier Frequency Shift"},
        {531, "Group 1 - Band 32"},
        {532, "Group 2 - Band 1"},
        {627, "Group 4 - Band 32"},
        {899, "~~~"},
        {900, "Stored Keyboard Note 1"},
        {1155, "Stored Keyboard Velocity 128"},
        {1156, "~~~"},
        {2000, "~~~"},
        {2046, "~~~"},
    };
    char text[64];
    for (const NameCase& c : cases) {
        fx->getParameterName(c.tag, text);
        EXPECT_STREQ(text, c.name) << "tag " << c.tag;
        fx->getParameterLabel(c.tag, text);
        EXPECT_STREQ(text, " ");
    }
}

TEST_F(ParameterStore, TrackedAdditiveRenamesTheCentreFrequencies) {
    char text[64];
    fx->getParameterName(6, text);
    EXPECT_STREQ(text, "Modulator Center Frequency");
    fx->setParameter(TAG_VOCODER_MODE, (1 + 0.1f) / 9.99f); // "Additive"
    // The mode is followed by a render before the name is read, while the keyboard switch below
    // changes the name without one. Both conditions are needed for the other names.
    renderSilence(1);
    fx->getParameterName(6, text);
    EXPECT_STREQ(text, "Modulator Center Frequency") << "tag 20 is off";
    fx->setOn(TAG_ADDITIVE_KEYBOARD);
    fx->getParameterName(6, text);
    EXPECT_STREQ(text, "Modulator Base Frequency");
    fx->getParameterName(12, text);
    EXPECT_STREQ(text, "Carrier BaseFrequency");
}

TEST_F(ParameterStore, DefaultsAfterConstruction) {
    const struct {
        int tag;
        float value;
    } cases[] = {{1, 0.0f},       {2, 0.67f},  {23, 0.5028f}, {87, 0.1527f}, {95, 0.5f},  {109, 0.5f},
                 {110, 0.3f},     {122, 0.5f}, {123, 0.0f},   {200, 0.0f},   {260, 1.0f}, {283, 0.58333f},
                 {288, 0.05506f}, {343, 0.5f}, {350, 0.5f},   {477, 0.5f},   {478, 0.0f}, {2047, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(fx->getDefaultValue(c.tag), c.value) << "tag " << c.tag;
        EXPECT_EQ(fx->getParameter(c.tag), c.value) << "live, tag " << c.tag;
    }
    EXPECT_EQ(fx->getVocoderMode(), 0);
    EXPECT_EQ(fx->getPlayMode(), 0);
    EXPECT_EQ(fx->getChordMode(), 0);
    EXPECT_TRUE(fx->getOnOff(59)) << "only the chorus is on";
    for (int t : {66, 73, 80, 88})
        EXPECT_FALSE(fx->getOnOff(t));
    // The assertion ends the test at the first group switch found on, instead of reporting up to
    // 128 of them.
    for (int t = 500; t < 628; ++t)
        ASSERT_FALSE(fx->getOnOff(t));
}

} // namespace
