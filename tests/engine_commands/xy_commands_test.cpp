// The XY pad's commands: shapes, transforms, snapping, three undo levels, copy and paste, edit, latches.
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "platform/uPrefs.h"

namespace {

// Runs XY pad commands by number through doXYCommand and checks what they leave in the engine's
// parameters, where X of point i sits at tag 640 + i and Y at 768 + i, both 0..1. Tables of
// shapes, transforms and resets feed parameterized tests, while plain tests walk through undo,
// copy and paste, and controller latching. Answers are queued in ScriptedDialogs before the
// command, because the question is asked during the call. Transform expectations are computed in
// bipolar coordinates -1..1, and readPath and writePath convert between the two scales.
constexpr float PI = 3.14159265358979f;

// One expected point of a shape. The index runs 0..127 and is added to both tag bases, so a case
// lists just the few points that pin its rule down.
struct Point {
    int index;
    float x, y; // values 0..1
};

// Texts of the window a command opens. A bare OK submits initialEntry, so a case with nothing
// typed tests that default, such as 45 degrees for the diagonal.
struct Question {
    const char* prompt;
    const char* title;
    const char* initialEntry;
};

constexpr Question DIAGONAL = {"Angle to rotate (0 to 360 deg)", "XY Diagonal Line", "45"};
constexpr Question SPIRAL = {"Turns of Spiral", "XY Spiral", "4.0"};
constexpr Question ROTATION = {"Angle to rotate (0 to 360 deg)", "XY Rotation", "0"};
constexpr Question GRID = {"Grid size (0 for no grid)", "XY Grid", "0"};
constexpr Question SCALING = {"Scale amount in %", "XY Scaling", "100"};

// Maps a bipolar coordinate to a parameter value: -1 gives 0, 0 gives 0.5 and 0.5 gives 0.75. It
// does not clamp, so the argument has to lie in -1..1 already.
float value(float u) {
    return (u + 1.0f) / 2.0f;
}

struct ShapeCase {
    const char* name;
    int command;
    const Question* question;         // null: nothing is asked
    std::optional<std::string> typed; // nothing: OK on the initial entry
    std::vector<Point> points;
    // GoogleTest finds this by argument-dependent lookup and prints the name in its messages
    // instead of the raw bytes of the case.
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

// Point 4 of the four-turn inward spiral: the radius has shrunk to 1 - 4/128 = 0.96875 and the
// angle is 4 * 4/128 = 1/8 turn, where sine and cosine are equal, so one constant serves X and Y.
const float R4 = 0.96875f * std::sin(PI / 4.0f);
// Slope of a line at 30 degrees through the centre. Point 96 has bipolar X 0.5, so its bipolar Y
// is half of this.
const float TAN30 = std::tan(PI / 6.0f);
// Radius of an inward spiral at point 1, one step of 1/128 in from the edge.
const float R127 = 127.0f / 128.0f;

// The circle reaches the top at point 1, not 0, so point i has the angle (i - 1)/128 of a turn.
// The square spends 32 points on each side in steps of 1/32, which puts point 127 at X 0.03125,
// one step before the start. Lines advance by 1/128 and end at 127/128 = 0.9921875. In the clamped
// spiral 2000 turns become 1000: point 1 is then 1000/128 = 7.8125 turns along, and whole turns
// drop out of the sine, leaving 0.8125.
const std::vector<ShapeCase> SHAPES = {
    {"Circle",
     9,
     nullptr,
     std::nullopt,
     {{1, 0.5f, 1.0f},
      {0, value(std::sin(-2.0f * PI / 128.0f)), value(std::cos(2.0f * PI / 128.0f))},
      {33, 1.0f, 0.5f},
      {65, 0.5f, 0.0f},
      {97, 0.0f, 0.5f}}},
    {"Square",
     10,
     nullptr,
     std::nullopt,
     {{0, 0, 0},
      {16, 0, 0.5f},
      {32, 0, 1},
      {48, 0.5f, 1},
      {64, 1, 1},
      {80, 1, 0.5f},
      {96, 1, 0},
      {127, 0.03125f, 0}}},
    {"HorizontalLine", 11, nullptr, std::nullopt, {{0, 0, 0.5f}, {64, 0.5f, 0.5f}, {127, 0.9921875f, 0.5f}}},
    {"VerticalLine", 12, nullptr, std::nullopt, {{0, 0.5f, 0}, {64, 0.5f, 0.5f}, {127, 0.5f, 0.9921875f}}},
    {"DiagonalDefault",
     13,
     &DIAGONAL,
     std::nullopt,
     {{0, 0, 0}, {96, 0.75f, 0.75f}, {127, 0.9921875f, 0.9921875f}}},
    {"DiagonalNinetyDegrees", 13, &DIAGONAL, "90", {{0, 0.5f, 0}, {127, 0.5f, 0.9921875f}}},
    {"DiagonalThirtyDegrees",
     13,
     &DIAGONAL,
     "30 deg",
     {{0, 0, value(-TAN30)}, {96, 0.75f, value(0.5f * TAN30)}}},
    {"SpiralInDefault",
     14,
     &SPIRAL,
     std::nullopt,
     {{0, 0.5f, 1.0f}, {4, value(R4), value(R4)}, {32, 0.5f, 0.875f}, {64, 0.5f, 0.75f}}},
    {"SpiralOutOneTurn", 15, &SPIRAL, "1", {{0, 0.5f, 0.5f}, {32, 0.625f, 0.5f}, {64, 0.5f, 0.25f}}},
    {"SpiralInTurnsClamped",
     14,
     &SPIRAL,
     "2000",
     {{1, value(R127* std::sin(2.0f * PI * 0.8125f)), value(R127* std::cos(2.0f * PI * 0.8125f))}}},
};

class XYShape : public CommandsTest, public ::testing::WithParamInterface<ShapeCase> {};

// A shape puts the points where its rule says, asks its question, and gives a path without a length
// four seconds.
TEST_P(XYShape, DrawsThePoints) {
    const ShapeCase& c = GetParam();
    fillPattern();
    // With both length tags at zero the path counts as having no length, the condition for the
    // command to supply one.
    fx->setParameter(307, 0.0f);
    fx->setParameter(308, 0.0f);
    ScriptedDialogs dialogs;
    // The answer is queued for shapes without a question too; for them the list of shown windows
    // must stay empty.
    dialogs.ok(c.typed);
    fx->doXYCommand(c.command);

    if (c.question) {
        // ASSERT ends the test here if no window came up, since the next lines index the first
        // entry.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].label, c.question->prompt);
        EXPECT_EQ(dialogs.shown[0].title, c.question->title);
        EXPECT_EQ(dialogs.shown[0].initialText, c.question->initialEntry);
    } else {
        EXPECT_TRUE(dialogs.shown.empty());
    }
    for (const Point& p : c.points) {
        EXPECT_NEAR(fx->getParameter(640 + p.index), p.x, 1e-4) << "X of point " << p.index;
        EXPECT_NEAR(fx->getParameter(768 + p.index), p.y, 1e-4) << "Y of point " << p.index;
    }
    // Tag 307 holds a thousandth per second, so 0.004 is four seconds.
    EXPECT_FLOAT_EQ(fx->getParameter(307), 0.004f);
    EXPECT_EQ(fx->getParameter(308), 0.0f);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, XYShape, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, ShapeKeepsAPathLength) {
    fx->setParameter(307, 0.002f); // 2 seconds
    fx->setParameter(308, 0.5f);
    fx->doXYCommand(11);
    EXPECT_FLOAT_EQ(fx->getParameter(307), 0.002f);
    EXPECT_FLOAT_EQ(fx->getParameter(308), 0.5f);
}

// The path in bipolar coordinates.
struct Path {
    float x[128], y[128];
};

// Undoes value(): a parameter of 0.75 reads as 0.5. Tags 640..767 hold X and 768..895 hold Y, so
// the two blocks adjoin without overlapping.
Path readPath(APlugin& fx) {
    Path p;
    for (int i = 0; i < 128; ++i) {
        p.x[i] = 2.0f * fx.getParameter(640 + i) - 1.0f;
        p.y[i] = 2.0f * fx.getParameter(768 + i) - 1.0f;
    }
    return p;
}

// Goes through setParameter and not through a command, so it takes no undo level; the undo tests
// rely on that.
void writePath(APlugin& fx, const Path& p) {
    for (int i = 0; i < 128; ++i) {
        fx.setParameter(640 + i, value(p.x[i]));
        fx.setParameter(768 + i, value(p.y[i]));
    }
}

// A wandering path that reaches near the edges.
Path samplePath() {
    // The amplitudes keep the path inside the pad, yet let some transforms push points over the
    // edge. Point 43 is near (-0.90, -0.79); turned by -45 degrees its X would be about -1.19 and
    // is clamped to -1.
    Path p;
    for (int i = 0; i < 128; ++i) {
        p.x[i] = 0.9f * std::sin(0.11f * float(i));
        p.y[i] = 0.8f * std::cos(0.07f * float(i) + 0.3f);
    }
    return p;
}

// Each coordinate is cut off on its own, so a point pushed outside moves onto the edge and its
// direction from the centre can change.
float clampBipolar(float u) {
    return u < -1.0f ? -1.0f : (u > 1.0f ? 1.0f : u);
}

// expect receives the path as it was before the command and returns the path the command should
// leave, both in bipolar coordinates.
struct TransformCase {
    const char* name;
    int command;
    std::optional<std::string> typed;
    std::function<Path(const Path&)> expect;
    friend void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }
};

// A positive angle turns counterclockwise: (1, 0) at 90 degrees goes to (0, 1). Both results need
// the old X and Y, which is why they go into a separate path.
Path rotated(const Path& p, float theta) {
    Path r;
    for (int i = 0; i < 128; ++i) {
        r.x[i] = clampBipolar(p.x[i] * std::cos(theta) - p.y[i] * std::sin(theta));
        r.y[i] = clampBipolar(p.x[i] * std::sin(theta) + p.y[i] * std::cos(theta));
    }
    return r;
}

Path scaled(const Path& p, float f) {
    Path r;
    for (int i = 0; i < 128; ++i) {
        r.x[i] = clampBipolar(p.x[i] * f);
        r.y[i] = clampBipolar(p.y[i] * f);
    }
    return r;
}

// Expectation for answers that leave the path alone: 0 degrees, a grid of 0 or above the limit,
// and 100 percent.
Path same(const Path& p) {
    return p;
}

// Command 17 mirrors Y and command 18 mirrors X. The angle 31.415928 is 1800 degrees in radians,
// the limit that a typed 3600 is cut to.
const std::vector<TransformCase> TRANSFORMS = {
    {"Reverse", 16, std::nullopt,
     [](const Path& p) {
         Path r;
         for (int i = 0; i < 128; ++i)
             r.x[i] = p.x[127 - i], r.y[i] = p.y[127 - i];
         return r;
     }},
    {"FlipHorizontally", 17, std::nullopt,
     [](const Path& p) {
         Path r = p;
         for (float& y : r.y)
             y = -y;
         return r;
     }},
    {"FlipVertically", 18, std::nullopt,
     [](const Path& p) {
         Path r = p;
         for (float& x : r.x)
             x = -x;
         return r;
     }},
    {"RotateNinety", 19, "90", [](const Path& p) { return rotated(p, PI / 2.0f); }},
    {"RotateMinusFortyFive", 19, "-45", [](const Path& p) { return rotated(p, -PI / 4.0f); }},
    {"RotateClampedAt1800Degrees", 19, "3600", [](const Path& p) { return rotated(p, 31.415928f); }},
    {"RotateZero", 19, std::nullopt, same},
    {"SnapOff", 20, std::nullopt, same},
    {"SnapTooLarge", 20, "129", same},
    {"Smooth", 21, std::nullopt,
     [](const Path& p) {
         Path r;
         for (int i = 0; i < 128; ++i) {
             // The mean leaves out the point itself and reads the old path, so smoothed values do
             // not feed into later points. The ends do not wrap: point 0 becomes the mean of
             // points 0 and 1, and point 127 that of 126 and 127.
             const int a = i > 0 ? i - 1 : 0, b = i < 127 ? i + 1 : 127;
             r.x[i] = (p.x[a] + p.x[b]) / 2.0f;
             r.y[i] = (p.y[a] + p.y[b]) / 2.0f;
         }
         return r;
     }},
    {"ScaleHalf", 22, "50%", [](const Path& p) { return scaled(p, 0.5f); }},
    {"ScaleClampsAtTheEdge", 22, "300", [](const Path& p) { return scaled(p, 3.0f); }},
    {"ScaleDefault", 22, std::nullopt, same},
};

class XYTransform : public CommandsTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(XYTransform, MovesEveryPoint) {
    const TransformCase& c = GetParam();
    const Path start = samplePath();
    writePath(*fx, start);
    // Reading the path back puts the rounding of the 0..1 conversion into the starting values, so
    // the comparison measures the command alone.
    const Path before = readPath(*fx);
    ScriptedDialogs dialogs;
    dialogs.ok(c.typed);
    fx->doXYCommand(c.command);
    const Path expected = c.expect(before);
    const Path after = readPath(*fx);
    for (int i = 0; i < 128; ++i) {
        // Bipolar values span twice the parameter range, so this tolerance equals 1e-5 in the
        // parameter.
        EXPECT_NEAR(after.x[i], expected.x[i], 2e-5) << "X of point " << i;
        EXPECT_NEAR(after.y[i], expected.y[i], 2e-5) << "Y of point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Transforms, XYTransform, ::testing::ValuesIn(TRANSFORMS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, RotatingAHorizontalLineGivesAVerticalOne) {
    // The vertical line is read before command 11 overwrites it. Point i of the horizontal line is
    // (i/64 - 1, 0), and a quarter turn makes it (0, i/64 - 1), which is the same point of the
    // vertical line.
    fx->doXYCommand(12);
    const Path vertical = readPath(*fx);
    fx->doXYCommand(11);
    ScriptedDialogs dialogs;
    dialogs.ok("90");
    fx->doXYCommand(19);
    const Path rotated = readPath(*fx);
    for (int i = 0; i < 128; ++i) {
        EXPECT_NEAR(rotated.x[i], vertical.x[i], 1e-5) << i;
        EXPECT_NEAR(rotated.y[i], vertical.y[i], 1e-5) << i;
    }
}

// Grid 1 rounds to halves, away from 0 at the midpoints; grid 3 to quarters.
TEST_F(CommandsTest, SnapRoundsToTheGrid) {
    // Grid n has a bipolar step of 1/(n + 1). With grid 1, -0.75 is -1.5 steps, rounds away from
    // zero to -2 steps and gives -1.0.
    const struct {
        const char* grid;
        float in, out;
    } cases[] = {{"1", 0.3f, 0.5f},    {"1", 0.2f, 0.0f},  {"1", -0.3f, -0.5f}, {"1", 0.25f, 0.5f},
                 {"1", -0.75f, -1.0f}, {"1", 0.74f, 0.5f}, {"1", 0.0f, 0.0f},   {"3", 0.3f, 0.25f},
                 {"3", -0.9f, -1.0f},  {"3", 0.6f, 0.5f}};
    for (const auto& c : cases) {
        Path p = samplePath();
        p.x[10] = c.in;
        // Y gets the negated input, so each row checks both axes and shows that rounding is
        // symmetric about 0.
        p.y[20] = -c.in;
        writePath(*fx, p);
        ScriptedDialogs dialogs;
        dialogs.ok(c.grid);
        fx->doXYCommand(20);
        EXPECT_NEAR(readPath(*fx).x[10], c.out, 1e-6) << c.grid << " " << c.in;
        EXPECT_NEAR(readPath(*fx).y[20], -c.out, 1e-6) << c.grid << " " << c.in;
    }
    // The last row used grid 3, so the whole path must now lie on quarters. std::remainder
    // measures the distance to the nearest whole number, so 0.99999 counts as nearly 0, where a
    // plain fraction would read almost 1.
    for (float x : readPath(*fx).x)
        EXPECT_NEAR(std::remainder(x * 4.0f, 1.0f), 0.0f, 1e-5);
}

// A cancelled, empty or number-less answer leaves the whole state as it was.
TEST_F(CommandsTest, UnansweredXYQuestionsChangeNothing) {
    fillPattern();
    const Values before = values();
    // These commands ask for a number. Each answer gets its own ScriptedDialogs, so the count of
    // windows starts again at zero.
    for (int command : {13, 14, 15, 19, 20, 22})
        for (int answer = 0; answer < 3; ++answer) {
            ScriptedDialogs dialogs;
            if (answer == 0) dialogs.cancel();
            if (answer == 1) dialogs.ok("");
            if (answer == 2) dialogs.ok("abc");
            fx->doXYCommand(command);
            EXPECT_EQ(dialogs.shown.size(), 1u);
            expectValues(values(), before, ("command " + std::to_string(command)).c_str());
        }
}

// Three undos go back three commands; a fourth sets the oldest level again.
TEST_F(CommandsTest, XYUndoHasThreeLevels) {
    writePath(*fx, samplePath());
    const Values s0 = values();
    fx->doXYCommand(16);
    const Values s1 = values();
    fx->doXYCommand(17);
    const Values s2 = values();
    fx->doXYCommand(18);

    // The levels now hold s2, s1 and s0 from newest to oldest, one taken before each command.
    fx->doXYCommand(23);
    expectValues(values(), s2, "first undo");
    fx->doXYCommand(23);
    expectValues(values(), s1, "second undo");
    fx->doXYCommand(23);
    expectValues(values(), s0, "third undo");
    fx->doXYCommand(23);
    expectValues(values(), s0, "fourth undo");
    // A direct parameter change is not recorded, so the next undo overwrites it with the oldest
    // level instead of stepping back to it.
    fx->setParameter(640, 0.0f); // an edit that takes no level
    fx->doXYCommand(23);
    expectValues(values(), s0, "fifth undo");
}

// Commands that change nothing still take an undo level; a program change fills all three.
TEST_F(CommandsTest, EveryXYCommandTakesALevel) {
    writePath(*fx, samplePath());
    const Values s0 = values();
    fx->doXYCommand(21);
    const Values s1 = values();
    fx->doXYCommand(7);  // copy
    // Command 21 saved s0, then the copy and this one each saved s1. The three undos below
    // therefore meet s1, s1 and s0.
    fx->doXYCommand(99); // no such command
    fx->doXYCommand(23);
    expectValues(values(), s1, "undo of the unknown command");
    fx->doXYCommand(23);
    expectValues(values(), s1, "undo of the copy");
    fx->doXYCommand(23);
    expectValues(values(), s0, "undo of the smoothing");

    fx->doXYCommand(21);
    const Values smoothed = values();
    // Without the refill the undo would return to the state saved before the smoothing, which is
    // s0, not the smoothed path.
    fx->setProgram(0);
    fx->doXYCommand(23);
    expectValues(values(), smoothed, "undo after a program change");
}

struct ResetCase {
    const char* name;
    int command;
    std::vector<int> tags; // set to their defaults
    friend void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }
};

// Command 5 covers eight pairs, 97..104 with 298..305. Command 6 covers the same sixteen tags and
// 290..297 as well.
const std::vector<ResetCase> RESETS = {
    {"ResetAll", 4, {XY_COMMANDS_TAGS.begin(), XY_COMMANDS_TAGS.end()}},
    {"ResetModulation", 5, {97, 298, 98, 299, 99, 300, 100, 301, 101, 302, 102, 303, 103, 304, 104, 305}},
    {"ClearModulation", 6, {97,  290, 298, 98,  291, 299, 99,  292, 300, 100, 293, 301,
                            101, 294, 302, 102, 295, 303, 103, 296, 304, 104, 297, 305}},
};

class XYReset : public CommandsTest, public ::testing::WithParamInterface<ResetCase> {};

// Resets set their tags to the defaults; undo brings back the XY section only.
TEST_P(XYReset, SetsDefaults) {
    const ResetCase& c = GetParam();
    fillPattern();
    const Values before = values();
    // Starting from a copy of the whole state means that tags outside the list are checked for
    // staying unchanged.
    Values expected = before;
    for (int tag : c.tags)
        expected[size_t(tag)] = fx->getDefaultValue(tag);
    fx->doXYCommand(c.command);
    expectValues(values(), expected, "after the reset");

    fx->doXYCommand(23);
    // Only the tags in this list return to their old values; a reset tag outside it would have to
    // keep its default after the undo.
    for (int tag : XY_COMMANDS_TAGS)
        expected[size_t(tag)] = before[size_t(tag)];
    expectValues(values(), expected, "after undo");
}

INSTANTIATE_TEST_SUITE_P(Resets, XYReset, ::testing::ValuesIn(RESETS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, XYCopyAndPaste) {
    fillPattern();
    const Values before = values();
    fx->doXYCommand(8); // nothing copied yet
    expectValues(values(), before, "paste before copy");

    fx->doXYCommand(7);
    // The reset wipes the section and the program change refills the undo levels, so the paste can
    // get the pattern back only from the copy.
    fx->doXYCommand(4);
    fx->setProgram(0);
    fx->doXYCommand(8);
    expectValues(values(), before, "paste after reset");
}

TEST_F(CommandsTest, XYEditSwitch) {
    fx->doXYCommand(1);
    EXPECT_EQ(fx->getParameter(287), 1.0f);
    fx->doXYCommand(2);
    EXPECT_EQ(fx->getParameter(287), 0.0f);
}

TEST_F(CommandsTest, XYControllerLatching) {
    fx->doXYCommand(24);
    EXPECT_EQ(int(fx->midiLearnTag), 107);
    EXPECT_TRUE(fx->midiLearnArmed);
    // Disarmed by hand so that the check after command 25 shows that this command arms learning
    // itself.
    fx->midiLearnArmed = 0;
    fx->doXYCommand(25);
    EXPECT_EQ(int(fx->midiLearnTag), 108);
    EXPECT_TRUE(fx->midiLearnArmed);

    // Command 28 drops the bindings to 107 and 108, the two tags latched above. Tag 106 next to
    // them shows that the match is exact.
    const struct {
        int controller, tag;
        bool kept;
    } bindings[] = {{5, 107, false}, {9, 108, false}, {10, 50, true}, {11, 106, true}};
    for (const auto& b : bindings) {
        // A binding lives in the engine's map and in the setting behind setMidiCC; both must be
        // cleared, with 0 meaning no tag.
        fx->midiControllerMap[b.controller] = b.tag;
        setMidiCC(b.controller, b.tag);
    }
    fx->doXYCommand(28);
    for (const auto& b : bindings) {
        EXPECT_EQ(int(fx->midiControllerMap[b.controller]), b.kept ? b.tag : 0) << b.controller;
        EXPECT_EQ(getMidiCC(b.controller), b.kept ? b.tag : 0) << b.controller;
    }
}

} // namespace
