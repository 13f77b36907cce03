// The four group grids on their page over the real engine.
#include "display_fixture.h"

using namespace VSTGUI;

namespace {
// At 100 % group 0 spans frame x 140..483, y 398..502: cells of 42.875 × 26 pixels.
constexpr double LEFT = 140, TOP = 398, CELL_W = 42.875, CELL_H = 26;
double cellX(int column) {
    return LEFT + (column + 0.5) * CELL_W;
}
double cellY(int row) {
    return TOP + (row + 0.5) * CELL_H;
}
} // namespace

class GroupDisplayTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        showGroupPage();
    }
    bool member(int group, int band) { return fx->getOnOff(GROUP_TAG_START[size_t(group)] + band); }
};

TEST_F(GroupDisplayTest, PressesToggleTheBandUnderThemUpToTheCorners) {
    const bool before0 = member(0, 0), before31 = member(0, 31), before11 = member(0, 11);
    click(LEFT, TOP);
    click(LEFT + 342.9, TOP + 103.9);
    click(cellX(3), cellY(1)); // band 11
    EXPECT_NE(member(0, 0), before0);
    EXPECT_NE(member(0, 31), before31);
    EXPECT_NE(member(0, 11), before11);
    // Exactly on the right and bottom edges the last column and row still count.
    const CRect& r = groups[0]->getViewSize();
    EXPECT_EQ(groups[0]->bandUnder(CPoint(r.right, r.top + 1)), 7);
    EXPECT_EQ(groups[0]->bandUnder(CPoint(r.right, r.bottom)), 31);
    EXPECT_EQ(groups[0]->bandUnder(CPoint(r.left - 3, r.top - 3)), 0);
    // The other groups keep their members; the toggles tell no host.
    for (int g = 1; g < 4; ++g)
        EXPECT_EQ(member(g, 31), fx->defaultValues[GROUP_TAG_START[size_t(g)] + 31] >= 0.5f);
    EXPECT_TRUE(automated().empty());
}

TEST_F(GroupDisplayTest, OtherButtonsAndDoubleClicks) {
    const int tag = GROUP_TAG_START[2] + 9;
    const double x = 425 + 98 + (1 + 0.5) * CELL_W, y = 20 + 378 + (1 + 0.5) * CELL_H; // group 2, band 9
    const bool before = member(2, 9);

    // A middle-button press only takes the group undo snapshot.
    fx->groupUndo[tag] = -1.0f;
    click(x, y, kMButton);
    EXPECT_EQ(member(2, 9), before);
    EXPECT_FLOAT_EQ(fx->groupUndo[tag], before ? 1.0f : 0.0f);

    // No default gesture: each press of a double click toggles.
    click(x, y);
    EXPECT_NE(member(2, 9), before);
    click(x, y, kLButton | kDoubleClick);
    EXPECT_EQ(member(2, 9), before);

    // Right alone opens the group's menu; with the left it toggles.
    fx->groupUndo[tag] = -1.0f;
    click(x, y, kRButton);
    ASSERT_EQ(recorder->menus.size(), 1u);
    EXPECT_EQ(recorder->menus[0].kind, "group");
    EXPECT_EQ(recorder->menus[0].argument, 2);
    EXPECT_EQ(member(2, 9), before);
    EXPECT_FLOAT_EQ(fx->groupUndo[tag], -1.0f);
    click(x, y, kRButton | kLButton);
    EXPECT_NE(member(2, 9), before);
    EXPECT_EQ(recorder->menus.size(), 1u);
    EXPECT_EQ(move(x + 30, y + 10, kLButton), kMouseEventHandled);
}

TEST_F(GroupDisplayTest, CheckerboardWithDimmedNonMembersAtAnyBandCount) {
    setBandCountIndex(0); // four bands: the grid still shows all 32
    for (int b = 0; b < 32; ++b)
        fx->setParameter(GROUP_TAG_START[1] + b, b % 3 == 0 ? 1.0f : 0.0f);
    const auto calls = recordDraw(groups[1]);
    const auto cells = callsOf(calls, "drawRect");
    const auto labels = callsOf(calls, "drawString");
    ASSERT_EQ(cells.size(), 32u);
    ASSERT_EQ(labels.size(), 32u);
    const CRect& r = groups[1]->getViewSize();
    for (int b = 0; b < 32; ++b) {
        const int row = b / 8, column = b % 8;
        SCOPED_TRACE(b);
        EXPECT_EQ(cells[size_t(b)].style, kDrawFilled);
        EXPECT_EQ(cells[size_t(b)].color, (row + column) % 2 == 0 ? GROUP_1_COLOR : GROUP_2_COLOR);
        const CRect cell(r.left + int(column * CELL_W), r.top + int(row * CELL_H),
                         r.left + int((column + 1) * CELL_W), r.top + int((row + 1) * CELL_H));
        EXPECT_EQ(rectOf(cells[size_t(b)]), cell);
        EXPECT_EQ(rectOf(labels[size_t(b)]), cell);
        EXPECT_EQ(labels[size_t(b)].text, SHORT_BAND_STRING[size_t(b)]);
        EXPECT_EQ(labels[size_t(b)].color, b % 3 == 0 ? READOUT_TEXT_COLOR : READOUT_TEXT_TRANS_COLOR);
        EXPECT_EQ(labels[size_t(b)].fontStyle & kBoldFace, kBoldFace);
        EXPECT_EQ(labels[size_t(b)].fontSize, 14);
    }
    EXPECT_EQ(labels[0].text, "01");
    EXPECT_EQ(labels[31].text, "32");
}

TEST_F(DisplayTest, GroupOutOfRangeIsKeptToTheFourGroups) {
    auto* stray = new TGroupDisplay(CRect(0, 0, 80, 40), nullptr, 7, 9);
    EXPECT_EQ(stray->getGroup(), 3);
    testFrame->addView(stray);
    EXPECT_EQ(callsOf(recordDraw(stray), "drawString").size(), 32u);
    click(5, 5);
    EXPECT_NE(fx->getOnOff(GROUP_TAG_START[3]), fx->defaultValues[GROUP_TAG_START[3]] >= 0.5f);
}
