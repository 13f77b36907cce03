// The section commands of groups, bands, modulation and oscillator: what each writes, undo, copy, paste.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "commands_fixture.h"

namespace {

// Selects the plugin method that run() calls. The table needs one common form for the four
// sections, although their commands are separate methods.
enum class Section { group, band, mod, osc };

// One parameter write: the tag and its stored value in the 0 to 1 scale. Cases use it for setup,
// setTags() uses it for results.
struct TagValue {
    int tag;
    float value;
};

// The dialog a command is expected to open. The text pointers refer to string literals, so the
// struct can be constexpr and copied freely.
struct Question {
    const char* title;
    const char* label;
    const char* initialText;
};

// Turns the state before the command into the state expected after it.
using Expectation = std::function<void(APlugin&, Values&)>;

// One row of the table. The test applies setup over the pattern, derives the expected state with
// expect, queues typed as the dialog answer, then runs the command text with index. The fields are
// filled by position, so their order here must match the rows of COMMAND_CASES.
struct CommandCase {
    const char* name;
    Section section;
    const char* text;
    int index;                   // group, band row or slot
    std::vector<TagValue> setup; // on top of the pattern
    const char* typed;           // answer to the question; nullptr: Cancel
    Question question;           // what is asked; a null title: nothing
    Expectation expect;
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

// Looks up the group's first tag in a table instead of computing it, so g must be 0 to 3 here. The
// index -1 or 4 of the out-of-range cases goes to the command itself and must not come through
// this helper.
int groupTag(int g, int b) {
    return GROUP_TAG_START[size_t(g)] + b;
}
// Tags of the band table lie row after row, 32 to a row. Row 0 starts at 350, row 3 at 350 + 96 =
// 446, and band 31 of row 3 is 477, the last one.
int bandTag(int row, int b) {
    return 350 + 32 * row + b;
}

// Turns a table row into a call on the plugin. The test also sends "Undo" through here, so the
// undo reaches the same section as the command before it.
void run(APlugin& fx, Section section, const std::string& text, int index) {
    switch (section) {
    case Section::group:
        fx.doGroupCommand(text, index);
        break;
    case Section::band:
        fx.doBandCommand(text, index);
        break;
    case Section::mod:
        fx.doModCommand(text, index);
        break;
    // The oscillator command takes no index, so the index of an osc case has no effect.
    case Section::osc:
        fx.doOscCommand(text);
        break;
    }
}

// Leaves the expected state equal to the state before, so a command paired with it fails the test
// if it changes a value.
void nothing(APlugin&, Values&) {}

// Expects one value in the 32 tags of group g. The arguments are captured by value because the
// lambda lives on in the table after this function has returned.
Expectation setGroup(int g, float v) {
    return [g, v](APlugin&, Values& e) {
        for (int b = 0; b < 32; ++b)
            e[size_t(groupTag(g, b))] = v;
    };
}

// Works on the expected state, which starts as a copy of the state before the command, so the
// source values are the pattern's. With from equal to to it changes nothing.
Expectation copyGroup(int from, int to) {
    return [from, to](APlugin&, Values& e) {
        for (int b = 0; b < 32; ++b)
            e[size_t(groupTag(to, b))] = e[size_t(groupTag(from, b))];
    };
}

// The defaults are read when the lambda runs, not when the table is built: the table is a
// namespace constant and exists before a test has a plugin to ask.
Expectation toDefaults(std::vector<int> tags) {
    return [tags](APlugin& fx, Values& e) {
        for (int tag : tags)
            e[size_t(tag)] = fx.getDefaultValue(tag);
    };
}

// Builds count tags from first upwards, such as 382 to 413 for range(382, 32). A count of 0 gives
// an empty list.
std::vector<int> range(int first, int count, int step = 1) {
    std::vector<int> tags;
    for (int i = 0; i < count; ++i)
        tags.push_back(first + i * step);
    return tags;
}

// The four tags of modulation slot k: bypass switch, source, destination and amount. Slot 3 gives
// 313, 323, 333 and 116. Swapping and copying pair two such lists by position, so the order has to
// be the same for both slots.
std::vector<int> slotTags(int k) {
    return {310 + k, 320 + k, 330 + k, 113 + k};
}

// A swap has to move the four tags of both slots together. Exchanging the amounts alone, for
// example, would leave them attached to the wrong source and destination.
Expectation swapSlots(int a, int b) {
    return [a, b](APlugin&, Values& e) {
        const std::vector<int> ta = slotTags(a), tb = slotTags(b);
        for (size_t i = 0; i < 4; ++i)
            std::swap(e[size_t(ta[i])], e[size_t(tb[i])]);
    };
}

Expectation setTags(std::vector<TagValue> values) {
    return [values](APlugin&, Values& e) {
        for (const TagValue& tv : values)
            e[size_t(tv.tag)] = tv.value;
    };
}

// A straight line over the first bands of a row, with both ends included, hence the division by
// bands - 1, which needs at least two bands. For 8 bands from 0.2 to 0.9 the step is 0.1 and band
// 3 gets 0.5. Bands after the last one keep their values.
Expectation interpolated(int row, int bands, float first, float last) {
    return [=](APlugin&, Values& e) {
        for (int b = 0; b < bands; ++b)
            e[size_t(bandTag(row, b))] = first + float(b) * (last - first) / float(bands - 1);
    };
}

// The null title is the mark the test looks at: with it, the command must not open a dialog.
constexpr Question NO_QUESTION = {nullptr, nullptr, nullptr};
// The user types group numbers from 1, while index and groupTag() count from 0. Typing "3" for
// group 0 therefore expects copyGroup(0, 2). The answers "0", "5" and "x" name no group and must
// change nothing.
constexpr Question COPY_TO = {"Copy to Group 1 - 4", "Group 1 - 4", ""};
constexpr Question SWAP_WITH = {"Swap With Group 1 - 4", "Group 1 - 4", ""};
// Destination 10 (follower speed) is a factor destination; destination 7 is additive.
constexpr float FACTOR_DESTINATION = (10 + 0.1f) / 199.99f;
// A stepped value n is stored as (n + 0.1) / scale. Multiplying back by 199.99 gives 7.1, so float
// rounding cannot drop the result below 7. For an additive destination the amount maps -100..100%
// to 0..1: 25 gives (25 + 100) / 200 = 0.625, a stored 0.75 is offered as "50", and 500 is clamped
// to 1.0.
constexpr float ADDITIVE_DESTINATION = (7 + 0.1f) / 199.99f;
// Stored in tag 260 this selects eight bands, so interpolation ends at tag 357 and not at 381, the
// last tag of row 0.
const float EIGHT_BANDS = (1 + 0.1f) / 9.99f;

// Names become test names, so they must be unique and made of letters, digits or underscores.
// Commands on a whole section do not depend on the index: "Clear Volume" with row 2 still resets
// row 0, and "Bypass All" works with 12. Before any copy, "Paste" changes nothing, but "Paste
// Slot" writes zeros to the slot. Factor amounts are logarithmic: 1600% is 16 times, (log2(16) +
// 4) / 8 = 1.0, and 100% is 0.5.
const std::vector<CommandCase> COMMAND_CASES = {
    // Groups.
    {"GroupSelectAll", Section::group, "Select All In Group", 1, {}, "", NO_QUESTION, setGroup(1, 1.0f)},
    {"GroupUnselectAll", Section::group, "Unselect All In Group", 2, {}, "", NO_QUESTION, setGroup(2, 0.0f)},
    {"GroupUnselectAllGroups",
     Section::group,
     "Unselect All Groups",
     0,
     {},
     "",
     NO_QUESTION,
     toDefaults(range(500, 128))},
    {"GroupCopyTo", Section::group, "Copy To", 0, {}, "3", COPY_TO, copyGroup(0, 2)},
    {"GroupCopyToItself", Section::group, "Copy To", 3, {}, "4", COPY_TO, nothing},
    {"GroupCopyToFive", Section::group, "Copy To", 1, {}, "5", COPY_TO, nothing},
    {"GroupCopyToZero", Section::group, "Copy To", 1, {}, "0", COPY_TO, nothing},
    {"GroupCopyToLetter", Section::group, "Copy To", 1, {}, "x", COPY_TO, nothing},
    {"GroupCopyToCancelled", Section::group, "Copy To", 1, {}, nullptr, COPY_TO, nothing},
    {"GroupCopyToAll",
     Section::group,
     "Copy To All",
     2,
     {},
     "",
     NO_QUESTION,
     [](APlugin& fx, Values& e) {
         // The loop includes group 2 itself. That step copies the group onto itself, so the source
         // stays intact and the order of the groups does not matter.
         for (int g = 0; g < 4; ++g)
             copyGroup(2, g)(fx, e);
     }},
    {"GroupSwapWith",
     Section::group,
     "Swap With",
     0,
     {},
     "2",
     SWAP_WITH,
     [](APlugin&, Values& e) {
         // Swaps in the expected state band by band. Two plain copies would not do, as the first
         // would overwrite values the second still needs.
         for (int b = 0; b < 32; ++b)
             std::swap(e[size_t(groupTag(0, b))], e[size_t(groupTag(1, b))]);
     }},
    {"GroupSwapWithNine", Section::group, "Swap With", 0, {}, "9", SWAP_WITH, nothing},
    {"GroupOutsideRange", Section::group, "Select All In Group", 4, {}, "", NO_QUESTION, nothing},
    {"GroupNegative", Section::group, "Copy To All", -1, {}, "", NO_QUESTION, nothing},
    {"GroupTextCaseMatters", Section::group, "select all in group", 1, {}, "", NO_QUESTION, nothing},

    // Band table.
    {"BandCopyChangesNothing", Section::band, "Copy", 0, {}, "", NO_QUESTION, nothing},
    {"BandPasteWhenEmpty", Section::band, "Paste", 0, {}, "", NO_QUESTION, nothing},
    {"BandClearVolumeFromAnyRow",
     Section::band,
     "Clear Volume",
     2,
     {},
     "",
     NO_QUESTION,
     toDefaults(range(350, 32))},
    {"BandClearPan", Section::band, "Clear Pan", 0, {}, "", NO_QUESTION, toDefaults(range(382, 32))},
    {"BandClearModShift",
     Section::band,
     "Clear Modulation Frequency Shift",
     3,
     {},
     "",
     NO_QUESTION,
     toDefaults(range(414, 32))},
    {"BandClearCarrierShift",
     Section::band,
     "Clear Carrier Frequency Shift",
     1,
     {},
     "",
     NO_QUESTION,
     toDefaults(range(446, 32))},
    {"BandClearAll", Section::band, "Clear All", 1, {}, "", NO_QUESTION, toDefaults(range(350, 128))},
    {"BandSetAllToFirst",
     Section::band,
     "Set All to First",
     1,
     {},
     "",
     NO_QUESTION,
     [](APlugin&, Values& e) {
         // Starts at band 1 because band 0 is the source. Just row 1, the index of this case, may
         // change; the other three rows keep the pattern.
         for (int b = 1; b < 32; ++b)
             e[size_t(bandTag(1, b))] = e[size_t(bandTag(1, 0))];
     }},
    {"BandInterpolateEightBands",
     Section::band,
     "Interpolate First to Last",
     0,
     {{260, EIGHT_BANDS}, {350, 0.2f}, {357, 0.9f}},
     "",
     NO_QUESTION,
     interpolated(0, 8, 0.2f, 0.9f)},
    {"BandInterpolateAllBands",
     Section::band,
     "Interpolate First to Last",
     3,
     {{446, 0.1f}, {477, 0.7f}},
     "",
     NO_QUESTION,
     interpolated(3, 32, 0.1f, 0.7f)},
    {"BandRowOutsideRange", Section::band, "Set All to First", 4, {}, "", NO_QUESTION, nothing},
    {"BandRowNegative", Section::band, "Interpolate First to Last", -1, {}, "", NO_QUESTION, nothing},

    // Modulation matrix.
    {"ModPasteWhenEmpty", Section::mod, "Paste", 0, {}, "", NO_QUESTION, nothing},
    {"ModClear",
     Section::mod,
     "Clear",
     3,
     {},
     "",
     NO_QUESTION,
     toDefaults({MOD_COMMANDS_TAGS.begin(), MOD_COMMANDS_TAGS.end()})},
    {"ModResetAmounts", Section::mod, "Reset Mod Amount", 0, {}, "", NO_QUESTION, toDefaults(range(113, 10))},
    {"ModBypassAll",
     Section::mod,
     "Bypass All",
     12,
     {},
     "",
     NO_QUESTION,
     setTags({{310, 1},
              {311, 1},
              {312, 1},
              {313, 1},
              {314, 1},
              {315, 1},
              {316, 1},
              {317, 1},
              {318, 1},
              {319, 1}})},
    {"ModUnBypassAll",
     Section::mod,
     "UnBypass All",
     0,
     {},
     "",
     NO_QUESTION,
     setTags({{310, 0},
              {311, 0},
              {312, 0},
              {313, 0},
              {314, 0},
              {315, 0},
              {316, 0},
              {317, 0},
              {318, 0},
              {319, 0}})},
    {"ModPasteSlotBeforeCopy",
     Section::mod,
     "Paste Slot",
     5,
     {},
     "",
     NO_QUESTION,
     setTags({{315, 0}, {325, 0}, {335, 0}, {118, 0}})},
    {"ModClearSlot", Section::mod, "Clear Slot", 3, {}, "", NO_QUESTION, toDefaults(slotTags(3))},
    {"ModSwapNext", Section::mod, "Swap Slot With Next", 2, {}, "", NO_QUESTION, swapSlots(2, 3)},
    {"ModSwapNextOfLast", Section::mod, "Swap Slot With Next", 9, {}, "", NO_QUESTION, nothing},
    {"ModSwapPrevious", Section::mod, "Swap Slot With Previous", 5, {}, "", NO_QUESTION, swapSlots(5, 4)},
    {"ModSwapPreviousOfFirst", Section::mod, "Swap Slot With Previous", 0, {}, "", NO_QUESTION, nothing},
    {"ModResetSlotAmount", Section::mod, "Reset Slot Amount", 4, {}, "", NO_QUESTION, toDefaults({117})},
    {"ModBypassSlot", Section::mod, "Bypass Slot", 6, {{316, 0}}, "", NO_QUESTION, setTags({{316, 1}})},
    {"ModUnBypassSlot", Section::mod, "UnBypass Slot", 6, {{316, 1}}, "", NO_QUESTION, setTags({{316, 0}})},
    {"ModSlotOutsideRange", Section::mod, "Bypass Slot", 10, {}, "", NO_QUESTION, nothing},
    {"ModSlotNegative", Section::mod, "Clear Slot", -1, {}, "", NO_QUESTION, nothing},
    {"ModEnterFactorMax",
     Section::mod,
     "Enter Amount",
     0,
     {{330, FACTOR_DESTINATION}, {113, 0.5f}},
     "1600",
     {"Mod 1 Amount", "6% to 1600%", "100"},
     setTags({{113, 1.0f}})},
    {"ModEnterFactorBelowMin",
     Section::mod,
     "Enter Amount",
     0,
     {{330, FACTOR_DESTINATION}, {113, 0.5f}},
     "1",
     {"Mod 1 Amount", "6% to 1600%", "100"},
     setTags({{113, 0.0f}})},
    {"ModEnterFactorDouble",
     Section::mod,
     "Enter Amount",
     0,
     {{330, FACTOR_DESTINATION}, {113, 0.5f}},
     "200",
     {"Mod 1 Amount", "6% to 1600%", "100"},
     setTags({{113, (std::log2(2.005f) + 4.0f) / 8.0f}})},
    {"ModEnterAdditive",
     Section::mod,
     "Enter Amount",
     4,
     {{334, ADDITIVE_DESTINATION}, {117, 0.75f}},
     "-100",
     {"Mod 5 Amount", "-100 to 100%", "50"},
     setTags({{117, 0.0f}})},
    {"ModEnterAdditiveHalf",
     Section::mod,
     "Enter Amount",
     4,
     {{334, ADDITIVE_DESTINATION}, {117, 0.75f}},
     "25",
     {"Mod 5 Amount", "-100 to 100%", "50"},
     setTags({{117, 0.625f}})},
    {"ModEnterAdditiveClamped",
     Section::mod,
     "Enter Amount",
     4,
     {{334, ADDITIVE_DESTINATION}, {117, 0.75f}},
     "500",
     {"Mod 5 Amount", "-100 to 100%", "50"},
     setTags({{117, 1.0f}})},
    {"ModEnterEmpty",
     Section::mod,
     "Enter Amount",
     4,
     {{334, ADDITIVE_DESTINATION}, {117, 0.75f}},
     "",
     {"Mod 5 Amount", "-100 to 100%", "50"},
     nothing},
    {"ModEnterCancelled",
     Section::mod,
     "Enter Amount",
     0,
     {{330, FACTOR_DESTINATION}, {113, 0.5f}},
     nullptr,
     {"Mod 1 Amount", "6% to 1600%", "100"},
     nothing},
    {"ModEnterNotANumber",
     Section::mod,
     "Enter Amount",
     4,
     {{334, ADDITIVE_DESTINATION}, {117, 0.75f}},
     "nan",
     {"Mod 5 Amount", "-100 to 100%", "50"},
     nothing},

    // Oscillator section.
    {"OscPasteWhenEmpty", Section::osc, "Paste", 0, {}, "", NO_QUESTION, nothing},
    {"OscReset",
     Section::osc,
     "Reset",
     0,
     {},
     "",
     NO_QUESTION,
     toDefaults({OSC_COMMANDS_TAGS.begin(), OSC_COMMANDS_TAGS.end()})},
    {"OscUnknownText", Section::osc, "Resets", 0, {}, "", NO_QUESTION, nothing},
};

// Joins the fixture, which supplies the plugin and the helpers, with a table row as the parameter,
// so a failing row is reported as a test of its own.
class SectionCommand : public CommandsTest, public ::testing::WithParamInterface<CommandCase> {};

// The command gives the expected values in every tag; "Undo" brings back the state before it, and a
// second "Undo" keeps it.
TEST_P(SectionCommand, ChangesItsTagsAndUndoes) {
    const CommandCase& c = GetParam();
    // Gives the parameters known values first. Setup comes after it, since the pattern would
    // otherwise overwrite the values a case depends on.
    fillPattern();
    for (const TagValue& tv : c.setup)
        fx->setParameter(tv.tag, tv.value);
    // Taken after setup, because "Undo" has to return to the state right before the command, setup
    // included.
    const Values before = values();
    Values expected = before;
    // Worked out before the command runs, so the expected state cannot pick up anything the
    // command writes.
    c.expect(*fx, expected);

    {
        ScriptedDialogs dialogs;
        // An empty string is a real answer, OK with nothing typed, and differs from nullptr, which
        // presses Cancel. An answer is queued even for cases without a question; the check on
        // dialogs.shown then proves that no dialog asked for it.
        if (c.typed)
            dialogs.ok(std::string(c.typed));
        else
            dialogs.cancel();
        run(*fx, c.section, c.text, c.index);
        if (c.question.title) {
            // Has to be an ASSERT: the following checks read shown[0], which does not exist if no
            // dialog was opened.
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].title, c.question.title);
            EXPECT_EQ(dialogs.shown[0].label, c.question.label);
            EXPECT_EQ(dialogs.shown[0].initialText, c.question.initialText);
            EXPECT_TRUE(dialogs.shown[0].hasEntry);
        } else {
            EXPECT_TRUE(dialogs.shown.empty());
        }
    }
    // Compares the whole state, so a command that also writes a tag outside its section fails
    // here.
    expectValues(values(), expected, "after the command");

    run(*fx, c.section, "Undo", c.index);
    expectValues(values(), before, "after Undo");
    // "Undo" does not swap the state with the snapshot. If it did, this second call would bring
    // the command's result back.
    run(*fx, c.section, "Undo", c.index);
    expectValues(values(), before, "after a second Undo");
}

INSTANTIATE_TEST_SUITE_P(Commands, SectionCommand, ::testing::ValuesIn(COMMAND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares the 128 group tags 500 to 627 exactly. That is sound because undo puts back stored
// floats without calculating them anew.
bool groupsEqual(const Values& a, const Values& b) {
    for (int tag = 500; tag <= 627; ++tag)
        if (a[size_t(tag)] != b[size_t(tag)]) return false;
    return true;
}

// The same exact comparison for the tags of the band table, taken from the fixture's list.
bool bandsEqual(const Values& a, const Values& b) {
    for (int tag : BAND_VAR_TAG)
        if (a[size_t(tag)] != b[size_t(tag)]) return false;
    return true;
}

// Each section's "Undo" restores only its own tags.
TEST_F(CommandsTest, UndoRestoresOnlyItsOwnSection) {
    fillPattern();
    const Values before = values();
    // The band edit comes first and the group edit second, but the group is undone first. The
    // bands must then still match cleared; one snapshot shared by both sections would fail one of
    // the checks.
    fx->doBandCommand("Clear All", 0);
    const Values cleared = values();
    fx->doGroupCommand("Unselect All Groups", 0);

    fx->doGroupCommand("Undo", 0);
    EXPECT_TRUE(groupsEqual(values(), before));
    EXPECT_TRUE(bandsEqual(values(), cleared));

    fx->doBandCommand("Undo", 0);
    expectValues(values(), before, "after both undos");
}

// Every command but "Undo" retakes the snapshot, also one that changes nothing.
TEST_F(CommandsTest, AnyOtherCommandReplacesTheSnapshot) {
    // "Copy" is a known command that writes no parameter, the other text is not a command at all.
    // Both must still move the snapshot forward to the cleared state.
    for (const char* text : {"Copy", "Not a command"}) {
        fillPattern();
        fx->doBandCommand("Clear All", 0);
        // This is what "Undo" must give. Had the second command kept the old snapshot, the pattern
        // would come back instead.
        const Values cleared = values();
        fx->doBandCommand(text, 0);
        fx->doBandCommand("Undo", 0);
        EXPECT_TRUE(bandsEqual(values(), cleared)) << text;
    }
}

// The displays' snapshot before a mouse edit, and a program change, set what "Undo" restores.
TEST_F(CommandsTest, SnapshotsFromDisplaysAndProgramChange) {
    // Pairs the method that takes a section's snapshot with one tag of that section, which stands
    // in for the rest.
    struct Case {
        void (APlugin::*snapshot)();
        Section section;
        int tag;
    };
    const Case cases[] = {{&APlugin::setGroupUndo, Section::group, 510},
                          {&APlugin::setBandUndo, Section::band, 360},
                          {&APlugin::setModUndo, Section::mod, 113},
                          {&APlugin::setOscUndo, Section::osc, 30}};
    for (const Case& c : cases) {
        fillPattern();
        const float original = fx->getParameter(c.tag);
        (fx.get()->*c.snapshot)();
        // Moves the value to the far end of the range, so the edit is a real change whatever the
        // pattern holds: 0.3 becomes 1 and 0.8 becomes 0.
        fx->setParameter(c.tag, original < 0.5f ? 1.0f : 0.0f);
        run(*fx, c.section, "Undo", 0);
        EXPECT_EQ(fx->getParameter(c.tag), original) << "display snapshot, tag " << c.tag;

        // No snapshot method is called this time. The program change has to take the snapshot
        // itself, or "Undo" would go back to an older one.
        fx->setProgram(0);
        fx->setParameter(c.tag, original < 0.5f ? 1.0f : 0.0f);
        run(*fx, c.section, "Undo", 0);
        EXPECT_EQ(fx->getParameter(c.tag), original) << "program change, tag " << c.tag;
    }
}

// A copied section comes back with "Paste", also after a program change.
TEST_F(CommandsTest, CopyAndPasteAcrossAProgramChange) {
    // The three sections that have a "Copy" and "Paste" pair, with the command that resets what
    // was copied. Groups copy straight into another group instead.
    const struct {
        Section section;
        const char* clear;
    } cases[] = {{Section::band, "Clear All"}, {Section::mod, "Clear"}, {Section::osc, "Reset"}};
    for (const auto& c : cases) {
        fillPattern();
        fx->setProgram(0); // what a program change itself resets is reset in both states compared
        const Values before = values();
        run(*fx, c.section, "Copy", 0);
        // Clears the section so that "Paste" has something to restore. Without this step the test
        // would pass even if "Paste" did nothing.
        run(*fx, c.section, c.clear, 0);
        fx->setProgram(0);
        run(*fx, c.section, "Paste", 0);
        expectValues(values(), before, c.clear);
    }
}

// Slot 2 goes to slot 7, so 312, 322, 332 and 115 are copied to 317, 327, 337 and 120. The source
// slot and the other slots must stay as they were.
TEST_F(CommandsTest, CopySlotPastesIntoAnotherSlot) {
    fillPattern();
    Values expected = values();
    fx->doModCommand("Copy Slot", 2);
    fx->doModCommand("Paste Slot", 7);
    const std::vector<int> from = slotTags(2), to = slotTags(7);
    for (size_t i = 0; i < 4; ++i)
        expected[size_t(to[i])] = expected[size_t(from[i])];
    expectValues(values(), expected, "after Paste Slot");
}

TEST_F(CommandsTest, SetModVariablesWritesOneSlot) {
    fillPattern();
    Values expected = values();
    // The arguments are slot, bypass, amount, source and destination. Source 12 is stored as 12.1
    // / 99.99 and destination 40 as 40.1 / 199.99; reading them back as steps below must give 12
    // and 40 again.
    fx->setModVariables(3, true, 0.25f, 12, 40);
    expected[313] = 1.0f;
    expected[116] = 0.25f;
    expected[323] = 12.1f / 99.99f;
    expected[333] = 40.1f / 199.99f;
    expectValues(values(), expected, "slot 3");
    EXPECT_EQ(fx->getSteppedValue(323, 99.99f, 52), 12);
    EXPECT_EQ(fx->getSteppedValue(333, 199.99f, 143), 40);

    fx->setModVariables(3, false, 0.75f, -1, 142); // -1 keeps the source
    expected[313] = 0.0f;
    expected[116] = 0.75f;
    expected[333] = 142.1f / 199.99f;
    expectValues(values(), expected, "slot 3, source kept");

    // Slots outside 0 to 9 must be ignored. Adding 10 to the slot bases would hit other
    // parameters: 310 + 10 is 320, the source of slot 0.
    fx->setModVariables(10, true, 1.0f, 5, 5);
    fx->setModVariables(-1, true, 1.0f, 5, 5);
    expectValues(values(), expected, "slots outside 0..9");

    // This one takes the tag itself, not a slot, so it also serves a destination outside 330 to
    // 339. The encoding is the same, 55.1 / 199.99.
    fx->setModDestinationByTag(290, 55);
    EXPECT_EQ(fx->getSteppedValue(290, 199.99f, 143), 55);
    EXPECT_FLOAT_EQ(fx->getParameter(290), 55.1f / 199.99f);
}

} // namespace
