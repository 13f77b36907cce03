// The 3-D history in a frame whose editor is the real engine's editor: the perspective geometry,
// which snapshots are drawn as curves, and the render thread's counter.
#include <cmath>
#include <limits>
#include <vector>

#include "controls/uEditorSpecDisplay.h"
#include "controls/uGuiResources.h"
#include "editor_fixture.h"
#include "gui/crecordingcontext.h"

using namespace VSTGUI;

namespace {

// Exposes the drawing flag, which only the display's own draw sets.
class TOpenSpecDisplay : public TSpecDisplay {
  public:
    using TSpecDisplay::TSpecDisplay;
    void setDrawing(bool state) { drawing = state; }
};

} // namespace

class SpecDisplayTest : public EditorTest {
  protected:
    void TearDown() override {
        if (specFrame) specFrame->close();
        specFrame = nullptr;
        EditorTest::TearDown();
    }
    // The display at the Wave-3D page's place (the page at (98, 378), the display at (298, 11)).
    void place(int si, CRect rect = CRect()) {
        if (specFrame) specFrame->close();
        const float s = SCALE_BIG[si];
        if (rect.getWidth() == 0) {
            const double left = int(396 * s), top = int(389 * s);
            rect = CRect(left, top, left + int(477 * s), top + int(248 * s));
        }
        specFrame = new CFrame(CRect(0, 0, int(1132 * s), int(723 * s)), editor());
        specFrame->open(nullptr);
        display = new TOpenSpecDisplay(rect, editor(), si);
        specFrame->addView(display);
    }
    // Every output history sample the display reads set to v.
    void setHistory(float v) {
        for (auto& w : fx->waveHistory)
            w = v;
    }
    struct Drawn {
        int moves = 0, lines = 0;
        std::vector<CRecordedCall> calls;
    };
    Drawn draw() {
        CRecordingContext context;
        display->draw(&context);
        Drawn d;
        d.calls = context.getCalls();
        for (const CRecordedCall& c : d.calls) {
            d.moves += c.op == "moveTo";
            d.lines += c.op == "lineTo";
        }
        return d;
    }

    CFrame* specFrame = nullptr;
    TOpenSpecDisplay* display = nullptr;
};

TEST_F(SpecDisplayTest, RowsRecedeIntoTheMiddle) {
    // At 200 % the back row starts 290 pixels in and sits 198 pixels from the edges; the front row
    // starts 10 × s in and spans almost the whole width.
    place(3, CRect(100, 50, 100 + 954, 50 + 496));
    EXPECT_EQ(display->getX(9, 0) - 100, 290);
    EXPECT_EQ(display->getRowOffset(9), 198);
    EXPECT_EQ(display->getX(0, 0) - 100, 20);
    EXPECT_EQ(display->getX(0, 31) - 100, 20 + int((954 - 40) * 31 / 32.0f));
    EXPECT_EQ(display->getRowOffset(0), 36);
    place(1, CRect(0, 0, 596, 310));
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(display->getRowOffset(r), int((r + 2) * 9 * 1.25f)) << r;
    EXPECT_EQ(display->getX(3, 16),
              int(int(1.25f * 15 * 3 + 1.25f * 10) + int((596 - 1.25f * 30 * 3 - 1.25f * 20) * 16 / 32)));
}

TEST_F(SpecDisplayTest, SilentSnapshotsPlaceOnlyThePens) {
    place(0);
    setHistory(0.0005f);
    const Drawn d = draw();
    EXPECT_EQ(d.moves, 20);
    EXPECT_EQ(d.lines, 0);
}

TEST_F(SpecDisplayTest, TenCountersFillTheHistoryAndTheNextOverwritesTheOldest) {
    place(0);
    setHistory(0.5f);
    for (int counter = 1; counter <= 10; ++counter) {
        display->updateDisplay(counter);
        EXPECT_EQ(display->getFrameCounter(), counter);
        const Drawn d = draw();
        EXPECT_EQ(d.lines, counter * 64) << "one more row of curves per new snapshot";
    }
    // The rows from back to front, each with its own colour; the front row opaque and drawn last.
    const Drawn full = draw();
    std::vector<CColor> colours;
    for (const CRecordedCall& c : full.calls)
        if (c.op == "setFrameColor") colours.push_back(c.color);
    ASSERT_EQ(colours.size(), 10u);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(colours[size_t(9 - r)], SPEC_3D_COLOR[r]);

    // Counter 11 refills slot 1, the oldest; with a silent output that row loses its curves.
    setHistory(0.0f);
    display->updateDisplay(11);
    EXPECT_EQ(draw().lines, 9 * 64);
}

TEST_F(SpecDisplayTest, CurvesRiseFromTheBottomAndHangFromTheTop) {
    place(0);
    const CRect r = display->getViewSize();
    setHistory(0.5f);
    const Drawn d = draw();
    const int height = int(248 * 0.5f * 0.1f);
    // The last row drawn is the front one (offset 18): its lower curve, then its upper curve.
    std::vector<const CRecordedCall*> frontLines;
    for (const CRecordedCall& c : d.calls)
        if (c.op == "lineTo") frontLines.push_back(&c);
    ASSERT_EQ(frontLines.size(), 64u);
    const CRecordedCall& lower = *frontLines[0];
    const CRecordedCall& upper = *frontLines[32];
    EXPECT_EQ(lower.values[0], display->getX(0, 0));
    EXPECT_EQ(lower.values[1], r.bottom - height - 18);
    EXPECT_EQ(upper.values[1], r.top + height + 18);
    EXPECT_EQ(frontLines[31]->values[0], display->getX(0, 31));
}

TEST_F(SpecDisplayTest, NonFiniteValuesAreSilenceAndHugeOnesStopAtTen) {
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        place(0);
        setHistory(v);
        const Drawn d = draw();
        EXPECT_EQ(d.lines, 0) << v;
    }
    // A value beyond ±10 is drawn at 10: a curve as high as the view.
    place(0);
    const CRect r = display->getViewSize();
    for (float v : {1e30f, -1e30f}) {
        setHistory(v);
        display->updateDisplay(display->getFrameCounter() + 1);
        const Drawn d = draw();
        std::vector<const CRecordedCall*> lines;
        for (const CRecordedCall& c : d.calls)
            if (c.op == "lineTo") lines.push_back(&c);
        ASSERT_GE(lines.size(), 64u);
        const CRecordedCall& frontLower = *lines[lines.size() - 64]; // the front row is drawn last
        const int height = int(248.0f * (v > 0 ? 10.0f : -10.0f) * 0.1f);
        EXPECT_EQ(frontLower.values[1], r.bottom - height - 18) << v;
    }
}

TEST_F(SpecDisplayTest, TheCounterMovesOnlyWhenNewAndNotWhileDrawing) {
    place(0);
    display->updateDisplay(5);
    EXPECT_TRUE(display->isDirty());
    CRecordingContext context;
    specFrame->drawDirtyViews(&context);
    EXPECT_FALSE(display->isDirty());

    display->updateDisplay(5);
    EXPECT_FALSE(display->isDirty()) << "the stored counter changes nothing";
    display->setDrawing(true);
    display->updateDisplay(6);
    EXPECT_EQ(display->getFrameCounter(), 5) << "a drawing pass keeps its counter";
    EXPECT_FALSE(display->isDirty());
    display->setDrawing(false);

    // Without an editor as its listener the display takes no counter.
    auto* orphan = new TSpecDisplay(CRect(0, 0, 100, 100), nullptr, 0);
    orphan->updateDisplay(7);
    EXPECT_EQ(orphan->getFrameCounter(), 0);
    orphan->forget();
}

TEST_F(SpecDisplayTest, ACopyKeepsItsGeometryAndHistory) {
    place(2);
    setHistory(0.3f);
    display->updateDisplay(3);
    draw();
    CView* copy = display->newCopy();
    auto* twin = dynamic_cast<TSpecDisplay*>(copy);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getFrameCounter(), 3);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(twin->getX(r, 7), display->getX(r, 7));
    copy->forget();
}
