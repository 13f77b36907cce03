// The XY pad over the real engine: presses and drags by record mode, path editing with its
// selection and grouping, MIDI-driven recording from the drawing pass, and what it draws.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "controls/uEditorXYDisplay.h"
#include "controls/uGuiResources.h"
#include "editor_fixture.h"
#include "gui/cbitmap.h"
#include "gui/crecordingcontext.h"

using namespace VSTGUI;

namespace {

enum { OFF = 0, RECORD = 1, REPLAY = 2 };

// An editor over the real engine that records what the pad asks of it.
class RecordingEditor : public uEditor {
  public:
    using uEditor::uEditor;
    bool beginEdit(int32_t index) override {
        edits.push_back("begin " + std::to_string(index));
        return true;
    }
    bool endEdit(int32_t index) override {
        edits.push_back("end " + std::to_string(index));
        return true;
    }
    void showXYMenu(CPoint& where) override { xyMenus.push_back(where); }

    std::vector<std::string> edits;
    std::vector<CPoint> xyMenus;
};

// The dark box the front side draws under the pad.
class Backdrop : public CView {
  public:
    using CView::CView;
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor(14, 18, 34, 255));
        context->drawRect(getViewSize(), kDrawFilled);
    }
};

int bitmapSlot(int base) {
    for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i)
        if (EDITOR_BITMAP_BASES[i] == base) return int(i);
    return -1;
}

} // namespace

class XYPadTest : public EditorTest {
  protected:
    // The pad at its front-side size, in a frame of its own whose editor records.
    static constexpr double LEFT = 12, TOP = 11, SIZE = 200;

    void SetUp() override {
        EditorTest::SetUp();
        makePad(0);
    }
    void TearDown() override {
        dropPad();
        EditorTest::TearDown();
    }
    void makePad(int scaleIndex) {
        dropPad();
        ed = std::make_unique<RecordingEditor>(fx.get());
        const double s = SCALE_BIG[size_t(scaleIndex)];
        padFrame = new CFrame(CRect(0, 0, int(240 * s), int(240 * s)), ed.get());
        pad =
            new TXYDisplay(CRect(int(LEFT * s), int(TOP * s), int((LEFT + SIZE) * s), int((TOP + SIZE) * s)),
                           ed.get(), scaleIndex);
        padFrame->addView(pad);
        ed->bitmaps[bitmapSlot(10107)] = new CBitmap(10107 + 1000 * scaleIndex);
    }
    void dropPad() {
        if (padFrame) padFrame->forget();
        padFrame = nullptr;
        pad = nullptr;
        if (ed) {
            for (CBitmap*& b : ed->bitmaps)
                if (b) b->forget(), b = nullptr;
        }
        ed.reset();
    }

    // Options stored as the engine's stepped values read them back.
    void set(int tag, float v) { fx->setParameter(tag, v); }
    void recordMode(int m) { set(TAG_XY_RECORD_MODE, m * 0.5f); }
    void playMode(int m) { set(TAG_XY_PLAY_MODE, (m + 0.1f) / 3.0f); }
    void pointQuant(int q) { set(TAG_XY_POINT_QUANTIZATION, (q + 0.1f) / 6.0f); }
    void spaceQuant(int q) { set(TAG_XY_SPACE_QUANTIZATION, (q + 0.1f) / 4.0f); }
    void editing(bool on) { set(TAG_XY_EDIT, on ? 1.0f : 0.0f); }
    void pathLength(float seconds) {
        set(TAG_XY_LEN_SEC, seconds / 1000.0f);
        set(TAG_XY_LEN_MS, 0.0f);
    }
    // A path along a rising diagonal: point i at (i / 127, i / 127).
    void diagonalPath() {
        for (int i = 0; i < 128; ++i) {
            set(TAG_XY_PATH_X + i, i / 127.0f);
            set(TAG_XY_PATH_Y + i, i / 127.0f);
        }
        pathLength(4.0f);
    }

    // Frame coordinates of pad coordinates (y upwards).
    CRect inner() const { return pad->getInnerArea(); }
    double fx_(float x) const { return inner().left + x * inner().getWidth(); }
    double fy_(float y) const { return inner().top + (1.0 - y) * inner().getHeight(); }

    CMouseEventResult padPress(float x, float y, int32_t buttons = kLButton) {
        CPoint p(fx_(x), fy_(y));
        return padFrame->onMouseDown(p, CButtonState(buttons));
    }
    void padMove(float x, float y) {
        CPoint p(fx_(x), fy_(y));
        padFrame->onMouseMoved(p, CButtonState(kLButton));
    }
    void padRelease(float x, float y) {
        CPoint p(fx_(x), fy_(y));
        padFrame->onMouseUp(p, CButtonState(kLButton));
    }
    std::vector<std::string> drawCalls() {
        CRecordingContext context;
        pad->draw(&context);
        return context.drawingLines();
    }
    CRecordingContext& drawInto(CRecordingContext& context) {
        pad->draw(&context);
        return context;
    }
    float value(int tag) { return fx->getParameter(tag); }

    std::unique_ptr<RecordingEditor> ed;
    CFrame* padFrame = nullptr;
    TXYDisplay* pad = nullptr;
};

TEST_F(XYPadTest, InnerAreaLeavesMarginsOfThePointSize) {
    // b = 6 at 100 %: left + 12, right - 14, top + 13, bottom - 14.
    EXPECT_EQ(inner(), CRect(24, 24, 198, 197));
    makePad(3); // b = 12 at 200 %: the pad at (24, 22)-(424, 422)
    EXPECT_EQ(inner(), CRect(48, 47, 398, 396));
}

// Press, drag to the middle, release: what each record mode writes and which gestures it opens.
TEST_F(XYPadTest, PressAndDragByRecordMode) {
    struct Case {
        const char* name;
        int mode;
        bool edit;
        std::vector<std::string> edits;
        bool positionFollows; // 105/106 follow the mouse
        bool records;         // a recording ran and ended into the path length
        bool pointMoves;      // the pressed path point follows the mouse
    };
    const Case cases[] = {
        {"off",
         OFF,
         false,
         {"begin 105", "begin 106", "begin 9999", "end 105", "end 106", "end 9999"},
         true,
         false,
         false},
        {"record", RECORD, false, {"begin 9999", "end 9999"}, true, true, false},
        {"replay editing", REPLAY, true, {"begin 9999", "end 9999"}, false, false, true},
        {"replay without editing", REPLAY, false, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        makePad(0);
        diagonalPath();
        recordMode(c.mode);
        editing(c.edit);
        set(TAG_XY_LAST_X, 0.9f);
        set(TAG_XY_LAST_Y, 0.9f);
        fx->xyRecording = 7; // not 0 or 1: shows whether the press armed a recording

        // Press on path point 32, drag to (0.5, 0.8).
        const float p = 32 / 127.0f;
        padPress(p, p);
        if (c.mode == OFF) {
            EXPECT_NEAR(value(TAG_XY_LAST_X), p, 0.01f);
            EXPECT_NEAR(value(TAG_XY_LAST_Y), p, 0.01f);
        }
        padMove(0.5f, 0.8f);
        if (c.records) {
            EXPECT_EQ(fx->xyRecording.load(), 1);
        }
        padRelease(0.5f, 0.8f);

        EXPECT_EQ(ed->edits, c.edits);
        EXPECT_EQ(std::fabs(value(TAG_XY_LAST_X) - 0.5f) < 0.01f, c.positionFollows);
        EXPECT_EQ(std::fabs(value(TAG_XY_LAST_Y) - 0.8f) < 0.01f, c.positionFollows);
        if (c.records) {
            EXPECT_EQ(fx->xyRecording.load(), 0);
        } else {
            EXPECT_EQ(fx->xyRecording.load(), 7);
        }
        EXPECT_EQ(std::fabs(value(TAG_XY_PATH_X + 32) - 0.5f) < 0.01f, c.pointMoves);
        EXPECT_EQ(std::fabs(value(TAG_XY_PATH_Y + 32) - 0.8f) < 0.01f, c.pointMoves);
        EXPECT_EQ(pad->getSelectedPoint(), -1);
    }
}

TEST_F(XYPadTest, HostHearsThePositionAsAutomation) {
    recordMode(OFF);
    host.calls.clear();
    padPress(0.25f, 0.75f);
    padRelease(0.25f, 0.75f);
    bool x = false, y = false;
    for (const auto& call : host.callsOf(audioMasterAutomate)) {
        x = x || (call.index == TAG_XY_LAST_X && std::fabs(call.opt - 0.25f) < 0.01f);
        y = y || (call.index == TAG_XY_LAST_Y && std::fabs(call.opt - 0.75f) < 0.01f);
    }
    EXPECT_TRUE(x);
    EXPECT_TRUE(y);
}

TEST_F(XYPadTest, PressOutsideTheInnerAreaClampsToTheEdge) {
    recordMode(OFF);
    CPoint p(inner().left - 8, inner().bottom + 8); // beyond the lower-left corner, still on the pad
    padFrame->onMouseDown(p, CButtonState(kLButton));
    EXPECT_FLOAT_EQ(value(TAG_XY_LAST_X), 0.0f);
    EXPECT_FLOAT_EQ(value(TAG_XY_LAST_Y), 0.0f);
    padFrame->onMouseUp(p, CButtonState(kLButton));
}

TEST_F(XYPadTest, DefaultGestureCentresThePadWithoutAnEdit) {
    for (int32_t buttons : {kLButton | kDoubleClick, kLButton | kApple}) {
        set(TAG_XY_LAST_X, 0.1f);
        set(TAG_XY_LAST_Y, 0.9f);
        ed->edits.clear();
        EXPECT_EQ(padPress(0.8f, 0.2f, buttons), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        EXPECT_FLOAT_EQ(value(TAG_XY_LAST_X), 0.5f);
        EXPECT_FLOAT_EQ(value(TAG_XY_LAST_Y), 0.5f);
        EXPECT_TRUE(ed->edits.empty());
    }
    // Left + Command + Shift is no default gesture: an ordinary press.
    padPress(0.8f, 0.2f, kLButton | kApple | kShift);
    EXPECT_NEAR(value(TAG_XY_LAST_X), 0.8f, 0.01f);
    padRelease(0.8f, 0.2f);
}

TEST_F(XYPadTest, RightClickOpensTheXYMenuAndWritesNothing) {
    recordMode(OFF);
    set(TAG_XY_LAST_X, 0.1f);
    padPress(0.7f, 0.7f, kRButton);
    ASSERT_EQ(ed->xyMenus.size(), 1u);
    EXPECT_EQ(ed->xyMenus[0], CPoint(fx_(0.7f), fy_(0.7f)));
    EXPECT_FLOAT_EQ(value(TAG_XY_LAST_X), 0.1f);
    EXPECT_TRUE(ed->edits.empty());
    // The release that follows ends nothing.
    padRelease(0.7f, 0.7f);
    EXPECT_TRUE(ed->edits.empty());
}

TEST_F(XYPadTest, PressesWithoutTheLeftButtonOpenNothing) {
    recordMode(OFF);
    set(TAG_XY_LAST_X, 0.1f);
    padPress(0.7f, 0.7f, kMButton);
    padRelease(0.7f, 0.7f);
    EXPECT_FLOAT_EQ(value(TAG_XY_LAST_X), 0.1f);
    EXPECT_TRUE(ed->edits.empty());
}

TEST_F(XYPadTest, OnlyQuantisedPointsCanBeSelected) {
    diagonalPath();
    recordMode(REPLAY);
    editing(true);
    pointQuant(3); // 16 points: 0, 8, .., 120
    // Nearest to point 5 among the selectable ones is point 8.
    padPress(5 / 127.0f, 5 / 127.0f);
    EXPECT_EQ(pad->getSelectedPoint(), 8);
    padRelease(5 / 127.0f, 5 / 127.0f); // the press moved point 8 onto the mouse

    diagonalPath();
    pointQuant(0);
    padPress(5 / 127.0f, 5 / 127.0f);
    EXPECT_EQ(pad->getSelectedPoint(), 5);
    padRelease(5 / 127.0f, 5 / 127.0f);

    // Equal distances: the first point wins.
    for (int i = 0; i < 128; ++i) {
        set(TAG_XY_PATH_X + i, 0.5f);
        set(TAG_XY_PATH_Y + i, 0.5f);
    }
    padPress(0.2f, 0.2f);
    EXPECT_EQ(pad->getSelectedPoint(), 0);
    padRelease(0.2f, 0.2f);
}

TEST_F(XYPadTest, GroupingMovesNeighboursByWeight) {
    struct Case {
        int grouping;
        int selected;
        int first, last; // the points that move
    };
    const Case cases[] = {{0, 3, 3, 3}, {1, 126, 123, 127}, {2, 3, 0, 11}, {2, 64, 56, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping * 1000 + c.selected);
        diagonalPath();
        recordMode(REPLAY);
        editing(true);
        pad->setGrouping(c.grouping);
        const float p = c.selected / 127.0f;
        padPress(p, p);
        ASSERT_EQ(pad->getSelectedPoint(), c.selected);
        padMove(0.9f, 0.1f);
        const int n = GROUP_NO[size_t(c.grouping)];
        for (int k = 0; k < 128; ++k) {
            const float original = k / 127.0f;
            float expectX = original, expectY = original;
            if (k >= c.first && k <= c.last) {
                const float r = c.grouping == 0 ? 0.0f : float(std::abs(k - c.selected)) / float(n);
                const float w = r * r;
                expectX = original * w + 0.9f * (1 - w);
                expectY = original * w + 0.1f * (1 - w);
            }
            ASSERT_NEAR(value(TAG_XY_PATH_X + k), expectX, 0.006f) << k;
            ASSERT_NEAR(value(TAG_XY_PATH_Y + k), expectY, 0.006f) << k;
        }
        // The selected point follows the mouse exactly; the outermost neighbours keep their place.
        EXPECT_NEAR(value(TAG_XY_PATH_X + c.selected), 0.9f, 0.006f);
        padRelease(0.9f, 0.1f);
    }
}

TEST_F(XYPadTest, GroupingStaysInItsRange) {
    for (auto [given, kept] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {1000, 2}}) {
        pad->setGrouping(given);
        EXPECT_EQ(pad->getGrouping(), kept) << given;
    }
}

TEST_F(XYPadTest, APressThatSelectsNothingLeavesNoStalePoint) {
    diagonalPath();
    recordMode(REPLAY);
    editing(true);
    padPress(40 / 127.0f, 40 / 127.0f);
    ASSERT_EQ(pad->getSelectedPoint(), 40);
    editing(false); // switched off before the release: the release keeps the selection
    padRelease(40 / 127.0f, 40 / 127.0f);

    editing(true);
    pathLength(0.0f); // no path at the next press: nothing is selected
    padPress(0.9f, 0.9f);
    EXPECT_EQ(pad->getSelectedPoint(), -1);
    pathLength(4.0f); // a path appears during the drag: still nothing moves
    padMove(0.1f, 0.9f);
    EXPECT_NEAR(value(TAG_XY_PATH_X + 40), 40 / 127.0f, 0.001f);
    padRelease(0.1f, 0.9f);
}

TEST_F(XYPadTest, ModeChangeDuringADragLeavesNothingOpen) {
    // Pressed in "Off", the mode changes to "Record" and the pad redraws before the release.
    recordMode(OFF);
    fx->xyRecording = 7;
    padPress(0.3f, 0.3f);
    recordMode(RECORD);
    drawCalls();
    padMove(0.4f, 0.4f);
    padRelease(0.4f, 0.4f);
    EXPECT_EQ(ed->edits, (std::vector<std::string>{"begin 105", "begin 106", "begin 9999", "end 105",
                                                   "end 106", "end 9999"}));
    EXPECT_EQ(fx->xyRecording.load(), 7); // no recording was begun or ended
    EXPECT_NEAR(value(TAG_XY_LAST_X), 0.4f, 0.01f);

    // Pressed in "Record", the mode changes to "Replay": the release still ends the recording.
    ed->edits.clear();
    recordMode(RECORD);
    padPress(0.3f, 0.3f);
    padMove(0.6f, 0.6f);
    EXPECT_EQ(fx->xyRecording.load(), 1);
    recordMode(REPLAY);
    drawCalls();
    padRelease(0.6f, 0.6f);
    EXPECT_EQ(fx->xyRecording.load(), 0);
    EXPECT_EQ(ed->edits, (std::vector<std::string>{"begin 9999", "end 9999"}));
}

TEST_F(XYPadTest, TakenOutDuringADragTheGestureEnds) {
    recordMode(OFF);
    padPress(0.3f, 0.3f);
    pad->remember();
    padFrame->removeView(pad, false);
    EXPECT_EQ(ed->edits, (std::vector<std::string>{"begin 105", "begin 106", "begin 9999", "end 105",
                                                   "end 106", "end 9999"}));
    padFrame->addView(pad);
    pad->forget();
    // A later release reaches a pad without a gesture and ends nothing twice.
    CPoint p(fx_(0.3f), fy_(0.3f));
    pad->onMouseUp(p, CButtonState(kLButton));
    EXPECT_EQ(ed->edits.size(), 6u);
}

TEST_F(XYPadTest, MidiMovementRecordsFromTheDrawingPass) {
    recordMode(RECORD);
    drawCalls(); // arms
    fx->xyRecording = 7;
    drawCalls(); // no movement yet: nothing starts
    EXPECT_EQ(fx->xyRecording.load(), 7);

    set(TAG_XY_MIDI_X, 0.2f);
    set(TAG_XY_MIDI_Y, 0.7f);
    fx->xChanged = 1;
    fx->yChanged = 1;
    drawCalls();
    EXPECT_EQ(fx->xyRecording.load(), 1);
    EXPECT_FLOAT_EQ(fx->xyRecordInputX, 0.2f);
    EXPECT_FLOAT_EQ(fx->xyRecordInputY, 0.7f);
    EXPECT_FLOAT_EQ(pad->getCurrentX(), 0.2f);

    // Later passes feed the recording; "Replay" ends it.
    set(TAG_XY_MIDI_X, 0.6f);
    fx->xChanged = 1;
    drawCalls();
    EXPECT_FLOAT_EQ(fx->xyRecordInputX, 0.6f);
    recordMode(REPLAY);
    drawCalls();
    EXPECT_EQ(fx->xyRecording.load(), 0);
}

TEST_F(XYPadTest, GridHasALineAtEveryStep) {
    spaceQuant(4); // 4 levels: five lines each way
    recordMode(OFF);
    CRecordingContext context;
    drawInto(context);
    std::vector<std::string> lines;
    for (const CRecordedCall& c : context.getCalls())
        if (c.op == "drawLine" && c.color == CColor(31, 36, 77, 255))
            lines.push_back(std::to_string(int(c.values[0])) + "," + std::to_string(int(c.values[1])) + "-" +
                            std::to_string(int(c.values[2])) + "," + std::to_string(int(c.values[3])));
    // Inner area 24..198 × 24..197: width 174, height 173.
    const std::vector<std::string> expected = {
        "24,24-24,197",   "24,24-198,24",   "67,24-67,197",   "24,67-198,67",   "111,24-111,197",
        "24,110-198,110", "154,24-154,197", "24,153-198,153", "198,24-198,197", "24,197-198,197"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(context.count("drawLine"), 10u);
}

TEST_F(XYPadTest, PathIsDrawnAsDotsAndLinesInReplayEditing) {
    diagonalPath();
    recordMode(REPLAY);
    editing(true);
    playMode(1);
    fx->xyPlayMode = 1;      // as the render thread caches it
    pointQuant(6);           // 2 points: 0 and 64
    set(TAG_XY_LOOP, 0.55f); // loop on: a closing line
    CRecordingContext context;
    drawInto(context);
    std::vector<std::string> path;
    for (const CRecordedCall& c : context.getCalls()) {
        if (c.op != "drawLine" && c.op != "drawEllipse") continue;
        std::string s = c.op + " ";
        for (CCoord v : c.values)
            s += std::to_string(int(v)) + " ";
        path.push_back(s);
    }
    // Point 0 at (24, 197), point 64 at (24 + int(174 × 64/127), 24 + int(173 × 63/127)) = (111, 109).
    const std::vector<std::string> expected = {
        "drawLine 24 197 24 197 ",    "drawEllipse 21 194 27 200 ",   "drawLine 24 197 111 109 ",
        "drawEllipse 21 194 27 200 ", "drawEllipse 108 106 114 112 ", "drawLine 111 109 24 197 ",
    };
    EXPECT_EQ(path, expected);

    // Loop "Off" outside play mode "Free": no closing line.
    set(TAG_XY_LOOP, 0.0f);
    CRecordingContext open;
    drawInto(open);
    EXPECT_EQ(open.count("drawLine"), 2u);
    // Editing off: no path at all.
    editing(false);
    CRecordingContext none;
    drawInto(none);
    EXPECT_EQ(none.count("drawLine") + none.count("drawEllipse"), 0u);
}

TEST_F(XYPadTest, PointImageByPlayMode) {
    diagonalPath();
    editing(false);
    set(TAG_XY_LAST_X, 0.25f);
    set(TAG_XY_LAST_Y, 0.75f);
    auto images = [&] {
        CRecordingContext context;
        drawInto(context);
        std::vector<std::string> out;
        for (const CRecordedCall& c : context.getCalls())
            if (c.op == "drawBitmap")
                out.push_back(std::to_string(c.bitmapId) + " " + std::to_string(int(c.values[0])) + "," +
                              std::to_string(int(c.values[1])) + "," + std::to_string(int(c.values[2])) +
                              "," + std::to_string(int(c.values[3])));
        return out;
    };
    // Off: at 105/106; the 12 × 12 image centred on (24 + int(0.25 × 174), 24 + int(0.25 × 173)).
    recordMode(OFF);
    EXPECT_EQ(images(), (std::vector<std::string>{"10107 61,61,73,73"}));
    // Replay in "Free": the held global position (0.75, 0.25) from the engine.
    recordMode(REPLAY);
    playMode(0);
    fx->xyGlobal.heldX = 0.5f;
    fx->xyGlobal.heldY = -0.5f;
    EXPECT_EQ(images(), (std::vector<std::string>{"10107 148,147,160,159"}));
    // "MIDI Poly" without a voice: on path point 0 (24, 197).
    playMode(2);
    EXPECT_EQ(images(), (std::vector<std::string>{"10107 18,191,30,203"}));
    // "MIDI Poly" with two voices: one image each, at the voice's held position.
    fx->voiceOn[3] = 1;
    fx->voiceOn[9] = 1;
    fx->xyVoices[3].heldX = -1.0f;
    fx->xyVoices[3].heldY = 1.0f;
    fx->xyVoices[9].heldX = 1.0f;
    fx->xyVoices[9].heldY = -1.0f;
    EXPECT_EQ(images(), (std::vector<std::string>{"10107 18,18,30,30", "10107 192,191,204,203"}));
    fx->voiceOn[3] = 0;
    fx->voiceOn[9] = 0;
}

TEST_F(XYPadTest, PositionsSnapToTheSpaceQuantisation) {
    spaceQuant(4); // multiples of 1/4
    recordMode(OFF);
    set(TAG_XY_LAST_X, 0.3f); // drawn at 0.25
    set(TAG_XY_LAST_Y, 0.9f); // 1 - 0.9 = 0.1 drawn at 0
    CRecordingContext context;
    drawInto(context);
    const CRecordedCall* image = context.find("drawBitmap");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->values[0], 24 + int(0.25f * 174) - 6);
    EXPECT_EQ(image->values[1], 24 - 6);
}

TEST_F(XYPadTest, NothingWithoutAnEditor) {
    auto* loose = new TXYDisplay(CRect(0, 0, 200, 200), nullptr, 0);
    CRecordingContext context;
    loose->draw(&context);
    EXPECT_TRUE(context.getCalls().empty());
    CPoint p(100, 100);
    EXPECT_EQ(loose->onMouseDown(p, CButtonState(kLButton)),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(loose->onMouseMoved(p, CButtonState(kLButton)), kMouseEventNotHandled);
    loose->forget();
}

// Pictures of the pad, one per play mode, with a path and the grid.
TEST_F(XYPadTest, WritesPictures) {
    for (int scale : {0, 3}) {
        makePad(scale);
        auto* back = new Backdrop(pad->getViewSize());
        padFrame->addView(back, pad);
        padFrame->open(&parentWindow);
        for (int i = 0; i < 128; ++i) {
            const double a = 2 * std::numbers::pi * i / 128;
            set(TAG_XY_PATH_X + i, float(0.5 + 0.4 * std::cos(a)));
            set(TAG_XY_PATH_Y + i, float(0.5 + 0.3 * std::sin(2 * a)));
        }
        pathLength(4.0f);
        recordMode(REPLAY);
        editing(true);
        spaceQuant(2);
        pointQuant(2);
        set(TAG_XY_LOOP, 0.55f);
        fx->xyGlobal.heldX = 0.4f;
        fx->xyGlobal.heldY = 0.2f;
        for (int mode = 0; mode < 4; ++mode) {
            playMode(mode);
            padFrame->invalid();
            const std::string path = std::string(EDITOR_TEST_OUTPUT) + "/xy_pad_mode" + std::to_string(mode) +
                                     "_scale" + std::to_string(scale) + ".png";
            EXPECT_TRUE(padFrame->writePNG(path)) << path;
        }
    }
}

// --- Through the real editor ---------------------------------------------------------------------

class OpenXYPadTest : public EditorTest {
  protected:
    TXYDisplay* showXYPage() {
        EXPECT_TRUE(openEditor());
        editor()->hideBackside();
        editor()->midPage = 1;
        editor()->showMidScreen();
        tick(50);
        return editor()->xyDisplay;
    }
    // Gestures the host saw for a tag: +1 for each begin, -1 for each end.
    int openGestures(int tag) const {
        int n = 0;
        for (const auto& c : host.calls) {
            if (c.index != tag) continue;
            if (c.opcode == audioMasterBeginEdit) ++n;
            if (c.opcode == audioMasterEndEdit) --n;
        }
        return n;
    }
    size_t gestures(VstInt32 opcode, int tag) const {
        size_t n = 0;
        for (const auto& c : host.calls)
            n += c.opcode == opcode && c.index == tag;
        return n;
    }
};

TEST_F(OpenXYPadTest, TheHostSeesOneGesturePerDragInModeOff) {
    TXYDisplay* pad = showXYPage();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->isAttached());
    fx->setParameter(TAG_XY_RECORD_MODE, 0.0f);
    host.calls.clear();
    const CPoint c = centreOf(pad);
    press(c.x, c.y);
    EXPECT_EQ(gestures(audioMasterBeginEdit, TAG_XY_LAST_X), 1u);
    EXPECT_EQ(gestures(audioMasterBeginEdit, TAG_XY_LAST_Y), 1u);
    move(c.x + 20, c.y - 20);
    // The mode changes during the drag (automation) and the pad redraws before the release.
    fx->setParameter(TAG_XY_RECORD_MODE, 0.5f);
    tick(50);
    release(c.x + 20, c.y - 20);
    EXPECT_EQ(gestures(audioMasterEndEdit, TAG_XY_LAST_X), 1u);
    EXPECT_EQ(gestures(audioMasterEndEdit, TAG_XY_LAST_Y), 1u);
    EXPECT_EQ(openGestures(TAG_XY_LAST_X), 0);
    EXPECT_EQ(openGestures(TAG_XY_LAST_Y), 0);
    EXPECT_GT(fx->getParameter(TAG_XY_LAST_X), 0.5f);
    EXPECT_GT(fx->getParameter(TAG_XY_LAST_Y), 0.5f);
}

TEST_F(OpenXYPadTest, PicturesOfTheXYPage) {
    TXYDisplay* pad = showXYPage();
    ASSERT_NE(pad, nullptr);
    for (int i = 0; i < 128; ++i) {
        const double a = 2 * std::numbers::pi * i / 128;
        fx->setParameter(TAG_XY_PATH_X + i, float(0.5 + 0.35 * std::sin(a)));
        fx->setParameter(TAG_XY_PATH_Y + i, float(0.5 + 0.35 * std::sin(3 * a)));
    }
    fx->setParameter(TAG_XY_LEN_SEC, 0.004f);
    fx->setParameter(TAG_XY_RECORD_MODE, 1.0f);
    fx->setParameter(TAG_XY_EDIT, 1.0f);
    fx->setParameter(TAG_XY_SPACE_QUANTIZATION, 3.1f / 4.0f);
    fx->setParameter(TAG_XY_POINT_QUANTIZATION, 2.1f / 6.0f);
    pad->invalid();
    tick(50);
    EXPECT_TRUE(frame()->writePNG(std::string(EDITOR_TEST_OUTPUT) + "/xy_page_scale0.png"));
}
