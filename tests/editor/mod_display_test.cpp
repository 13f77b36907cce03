// The modulation table on its page over the real engine: cells as drawn, the pop-ups through the
// scripted chooser, amount drags and the wheel as the engine and the host see them.
#include "display_fixture.h"

#include "gui/coptionmenu.h"

using namespace VSTGUI;

namespace {

// At 100 % the table sits at (12, 57) of the page at (98, 378): frame x 110..584, y 435..637.
constexpr double LEFT = 110, TOP = 435;
// Each column ends where the next one starts, and its end is not part of it: x offset 26 is in
// column 0, offset 27 in column 1.
constexpr int COLUMN_START[4] = {0, 27, 146, 377}, COLUMN_END[4] = {27, 146, 377, 474};

// The four destinations differ in how their amount reads: 4 and 1 as a signed percentage, 17 in
// semitones, 10 as a factor in percent.
constexpr int ADDITIVE_DESTINATION = 4; // "Global Pan"
constexpr int GAIN_DESTINATION = 1;     // "Global Volume"
constexpr int PITCH_DESTINATION = 17;   // "Vocoder Frequency Shift", in semitones
constexpr int RATE_DESTINATION = 10;    // "Modulator Volume Follower Speed"

// Dividing by 2.0 keeps half pixels: column 1 is centred on 110 + 173 / 2.0 = 196.5.
double cellX(int column) {
    return LEFT + (COLUMN_START[column] + COLUMN_END[column]) / 2.0;
}
// The row top is cut to a whole pixel as in the table itself. Slot 2 starts at int(40.4) = 40, so
// the point is 435 + 40 + 10 = 485.
double cellY(int slot) {
    return TOP + int(20.2 * slot) + 10;
}

} // namespace

class ModDisplayTest : public DisplayTest {
  protected:
    // The value is written straight to the engine, without the pop-up. The 0.1 keeps it clear of
    // the lower edge of step d on the 199.99 scale.
    void setDestination(int slot, int d) {
        fx->setParameter(MOD_DESTINATION_TAG[size_t(slot)], (d + 0.1f) / 199.99f);
    }
    void setSource(int slot, int s) { fx->setParameter(MOD_SOURCE_TAG[size_t(slot)], (s + 0.1f) / 99.99f); }
    float amount(int slot) { return fx->getParameter(MOD_AMOUNT_TAG[size_t(slot)]); }
    void setAmount(int slot, float a) { fx->setParameter(MOD_AMOUNT_TAG[size_t(slot)], a); }
    // The frame's direct views are searched. A pop-up still there after a click was not taken
    // down.
    bool menuInFrame() const {
        for (int i = 0; i < testFrame->getNbViews(); ++i)
            if (dynamic_cast<COptionMenu*>(testFrame->getView(i))) return true;
        return false;
    }
    // The texts drawn in one cell.
    std::vector<std::string> cellTexts(int slot, int column) {
        // Each call draws the whole table again and keeps the texts whose rectangle is exactly
        // that of the cell, so several texts in one cell would all be returned.
        std::vector<std::string> out;
        for (const CRecordedCall& call : callsOf(recordDraw(mod), "drawString"))
            if (rectOf(call) == mod->cellRect(slot, column)) out.push_back(call.text);
        return out;
    }
};

TEST_F(ModDisplayTest, SlotAndColumnUnderTheMouse) {
    // Rows are 20.2 pixels: the offset is truncated first, the division stays in floating point.
    const struct {
        // An offset of 20 gives 20 / 20.2 = 0.99 and so slot 0, while 21 gives 1.04 and slot 1. At
        // the far end 181 gives 8.96 and slot 8, and 182 gives 9.01 and slot 9.
        double offset;
        int slot;
    } rows[] = {{0, 0}, {20, 0}, {21, 1}, {181, 8}, {182, 9}, {201, 9}};
    for (const auto& r : rows) {
        recorder->menus.clear();
        // A right press makes the recorder note the slot it was for, which lets the test read the
        // row through the real mouse path without changing a parameter.
        click(cellX(2), TOP + r.offset, kRButton);
        ASSERT_EQ(recorder->menus.size(), 1u) << r.offset;
        EXPECT_EQ(recorder->menus[0].kind, "mod");
        EXPECT_EQ(recorder->menus[0].argument, r.slot) << r.offset;
    }
    // Above and below the table (a drag or the wheel can get there).
    EXPECT_EQ(mod->slotUnder(57 - 5), 0);
    EXPECT_EQ(mod->slotUnder(57 - 30), 0);
    // slotUnder() takes page coordinates, where the table begins at 57. 400 / 20.2 would be row
    // 19, which is held at the last slot, 9.
    EXPECT_EQ(mod->slotUnder(57 + 400), 9);
    // Columns end at their right edges.
    const struct {
        // Offset 600 lies beyond the table's right edge at 474 and still counts as the last
        // column.
        int offset, column;
    } columns[] = {{0, 0}, {26, 0}, {27, 1}, {145, 1}, {146, 2}, {376, 2}, {377, 3}, {473, 3}, {600, 3}};
    for (const auto& c : columns)
        EXPECT_EQ(mod->columnUnder(12 + c.offset), c.column) << c.offset;
    // Row 9 starts at int(20.2 × 9) = 181.
    EXPECT_EQ(mod->cellRect(9, 3), CRect(12 + 377, 57 + 181, 12 + 474, 57 + 181 + 20));
}

TEST_F(ModDisplayTest, CellsShowNumberSourceDestinationAndAmount) {
    setSource(0, 38);
    setDestination(0, ADDITIVE_DESTINATION);
    setDestination(1, PITCH_DESTINATION);
    setDestination(2, RATE_DESTINATION);
    setDestination(3, GAIN_DESTINATION);
    setDestination(4, 0);
    // The amount is centred on 0.5. At 0.75 the percentage is 2 x 0.75 - 1 = 50 %, the pitch 72 x
    // 0.25 = 18 semitones and the rate 16 to the power 0.5, or 400 %. At 0 the rate is 1/16, shown
    // as 6 %. Slot 4 has no destination and shows dashes at each amount.
    const struct {
        float amount;
        const char* texts[5];
    } cases[] = {
        {0.5f, {"0 %", "0.00sm", "100 %", "0 %", "---"}},
        {0.75f, {"50 %", "18.00sm", "400 %", "50 %", "---"}},
        {0.0f, {"-100 %", "-36.00sm", "6 %", "-100 %", "---"}},
        {1.0f, {"100 %", "36.00sm", "1600 %", "100 %", "---"}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 5; ++k)
            setAmount(k, c.amount);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(cellTexts(k, 3), std::vector<std::string>{c.texts[k]}) << k << " " << c.amount;
    }
    // Slots count from 0 in the code but are numbered from 1 in the table.
    EXPECT_EQ(cellTexts(0, 0), std::vector<std::string>{"1"});
    EXPECT_EQ(cellTexts(9, 0), std::vector<std::string>{"10"});
    EXPECT_EQ(cellTexts(0, 1), std::vector<std::string>{"Amp LFO"}); // the short source name
    EXPECT_EQ(cellTexts(1, 2),
              std::vector<std::string>{"Vocoder Frequency Shift"}); // the long destination name

    // Bold, and a bypassed slot dims all four cells.
    fx->setParameter(MOD_BYPASS_TAG[1], 1.0f);
    for (const CRecordedCall& call : callsOf(recordDraw(mod), "drawString")) {
        EXPECT_EQ(call.fontStyle & kBoldFace, kBoldFace);
        // A text belongs to slot 1 when its top is the top of that row. Comparing the top alone
        // covers the four columns at once.
        const bool slot1 = call.values[1] == mod->cellRect(1, 0).top;
        EXPECT_EQ(call.color, slot1 ? READOUT_TEXT_TRANS_COLOR : READOUT_TEXT_COLOR) << call.text;
    }
}

TEST_F(ModDisplayTest, NumberTogglesBypassAndDefaultGestureResetsTheCellOnly) {
    click(cellX(0), cellY(2));
    EXPECT_TRUE(fx->getOnOff(MOD_BYPASS_TAG[2]));
    // The undo entry holds the value from before the click, which is 0 because the slot was not
    // bypassed.
    EXPECT_FLOAT_EQ(fx->modUndo[MOD_BYPASS_TAG[2]], 0.0f);
    click(cellX(0), cellY(2));
    EXPECT_FALSE(fx->getOnOff(MOD_BYPASS_TAG[2]));

    setSource(2, 5);
    setDestination(2, PITCH_DESTINATION);
    setAmount(2, 0.8f);
    // A click with kApple and a double click are both the default gesture. Here it resets the
    // amount and must leave the source and destination of the slot alone.
    click(cellX(3), cellY(2), kLButton | kApple);
    EXPECT_FLOAT_EQ(amount(2), fx->defaultValues[MOD_AMOUNT_TAG[2]]);
    EXPECT_EQ(fx->getModSource(2), 5);
    EXPECT_EQ(fx->getModDestination(2), PITCH_DESTINATION);
    click(cellX(1), cellY(2), kLButton | kDoubleClick);
    EXPECT_FLOAT_EQ(fx->getParameter(MOD_SOURCE_TAG[2]), fx->defaultValues[MOD_SOURCE_TAG[2]]);
    EXPECT_EQ(fx->getModDestination(2), PITCH_DESTINATION);
    // A plain click on the source cell would open a pop-up. The default gesture comes first, and
    // it neither begins an edit nor reports the change to the host.
    EXPECT_EQ(chooser.shown().size(), 0u);
    EXPECT_EQ(begins(), 0u);
    EXPECT_TRUE(automated().empty());
}

TEST_F(ModDisplayTest, SourcePopupWritesTheChosenSourceAndTellsTheHost) {
    const struct {
        std::vector<std::string> path;
        int source;
    } cases[] = {{{"Modulation Source", MOD_SOURCE_STRING[40]}, 40},
                 {{"MIDI Source", MOD_SOURCE_STRING[1]}, 1},
                 {{"None"}, 0}};
    for (const auto& c : cases) {
        host.calls.clear();
        chooser.reset();
        // The answer has to be scripted before the click, because the pop-up opens and returns
        // within it.
        chooser.pickPath(c.path);
        // The view and object counts are taken just before the click, to show that the pop-up
        // leaves no view in the frame and no object alive.
        const int views = testFrame->getNbViews();
        const int64_t live = liveKitObjects();
        click(cellX(1), cellY(3));
        ASSERT_EQ(chooser.shown().size(), 1u);
        const CShownMenu& shown = chooser.shown()[0];
        EXPECT_EQ(shown.tag, EDITOR_ONLY_TAG);
        EXPECT_EQ(shown.style, 0x110);
        EXPECT_EQ(shown.where, CPoint(cellX(1) - 10, cellY(3) - 10)); // the top left of p ± 10
        // None, 31 MIDI sources and 20 modulation sources make 52 in all, so the last entry is
        // source 51.
        ASSERT_EQ(shown.entries.size(), 3u);
        EXPECT_EQ(shown.entries[0].title, "None");
        EXPECT_EQ(shown.entries[1].title, "MIDI Source");
        EXPECT_EQ(shown.entries[1].submenu.size(), 31u);
        EXPECT_EQ(shown.entries[2].title, "Modulation Source");
        EXPECT_EQ(shown.entries[2].submenu.size(), 20u);
        EXPECT_EQ(shown.entries[2].submenu.back().title, MOD_SOURCE_STRING[51]);

        // The pop-up stores the middle of the step, so source 40 is written as 40.5 / 99.99 and
        // reads back as 40.
        EXPECT_FLOAT_EQ(fx->getParameter(MOD_SOURCE_TAG[3]), (c.source + 0.5f) / 99.99f);
        const auto writes = automated();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].index, MOD_SOURCE_TAG[3]);
        EXPECT_EQ(fx->getModSource(3), c.source);
        EXPECT_EQ(testFrame->getNbViews(), views);
        EXPECT_FALSE(menuInFrame());
        EXPECT_EQ(liveKitObjects(), live);
    }
}

TEST_F(ModDisplayTest, DestinationPopupWritesWithoutTheHost) {
    chooser.pickPath({"Vocoder/Additive", MOD_DESTINATION_STRING[PITCH_DESTINATION]});
    click(cellX(2), cellY(6));
    ASSERT_EQ(chooser.shown().size(), 1u);
    const CShownMenu& shown = chooser.shown()[0];
    ASSERT_EQ(shown.entries.size(), 10u);
    EXPECT_EQ(shown.entries[0].title, "None");
    // The nine groups add up to 142 destinations. With None as number 0, the last entry is
    // therefore destination 142.
    const size_t sizes[9] = {6, 13, 3, 4, 4, 36, 16, 32, 28};
    // Entry 0 is None and has no group, so group k is found at entry k + 1.
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(shown.entries[k + 1].title, MOD_DESTINATION_HEADER_STRING[k]);
        EXPECT_EQ(shown.entries[k + 1].submenu.size(), sizes[k]) << k;
    }
    EXPECT_EQ(shown.entries[9].submenu.back().title, MOD_DESTINATION_STRING[142]);
    EXPECT_FLOAT_EQ(fx->getParameter(MOD_DESTINATION_TAG[6]), (PITCH_DESTINATION + 0.5f) / 199.99f);
    EXPECT_EQ(fx->getModDestination(6), PITCH_DESTINATION);
    // Unlike a source, a destination chosen in the pop-up is not reported to the host.
    EXPECT_TRUE(automated().empty());
    EXPECT_FALSE(menuInFrame());
}

TEST_F(ModDisplayTest, DismissedPopupsWriteNothing) {
    setSource(4, 7);
    setDestination(4, GAIN_DESTINATION);
    const int64_t live = liveKitObjects();
    // Each column is left in two ways, by closing the pop-up and by asking for an entry that does
    // not exist. That makes the four menus counted below.
    for (int column : {1, 2}) {
        chooser.dismiss();
        click(cellX(column), cellY(4));
        chooser.pick("No Such Entry");
        click(cellX(column), cellY(4));
    }
    EXPECT_EQ(chooser.shown().size(), 4u);
    EXPECT_EQ(fx->getModSource(4), 7);
    EXPECT_EQ(fx->getModDestination(4), GAIN_DESTINATION);
    EXPECT_TRUE(automated().empty());
    EXPECT_FALSE(menuInFrame());
    EXPECT_EQ(liveKitObjects(), live); // every menu, sub-menu and item released
    // The undo snapshot was still taken at the press.
    EXPECT_EQ(APlugin::getSteppedValue(fx->modUndo[MOD_SOURCE_TAG[4]], 99.99f, 52), 7);
}

TEST_F(ModDisplayTest, AmountDragsCoarseFineAndAcrossAShiftChange) {
    setDestination(5, ADDITIVE_DESTINATION);
    setAmount(5, 0.5f);
    const double x = cellX(3), y = cellY(5);
    const int tag = MOD_AMOUNT_TAG[5];

    // The press alone opens the gesture at the host and selects the tag. Both are undone by the
    // release, so begin and end calls must stay in pairs.
    EXPECT_EQ(press(x, y), kMouseEventHandled);
    ASSERT_EQ(begins(), 1u);
    EXPECT_EQ(host.callsOf(audioMasterBeginEdit)[0].index, tag);
    EXPECT_EQ(mod->getSelectedTag(), tag);
    move(x + 40, y); // right and up both raise it, 1/200 a pixel
    EXPECT_FLOAT_EQ(amount(5), 0.7f);
    move(x + 40, y - 10);
    // The pointer is now 40 pixels right of the press and 10 above it: 0.5 + 50 / 200 = 0.75.
    EXPECT_FLOAT_EQ(amount(5), 0.75f);
    release(x + 40, y - 10);
    EXPECT_EQ(ends(), 1u);
    EXPECT_EQ(host.callsOf(audioMasterEndEdit)[0].index, tag);
    EXPECT_TRUE(automated().empty()); // the drag writes without telling the host
    EXPECT_EQ(mod->getSelectedTag(), -1);

    // Shift from the press: 1/2000 a pixel; released mid-drag it goes on from where it is.
    setAmount(5, 0.5f);
    press(x, y, kLButton | kShift);
    move(x + 40, y, kLButton | kShift);
    EXPECT_NEAR(amount(5), 0.52f, 1e-6f);
    // The move that drops Shift is still counted at the fine speed: 20 / 2000 = 0.01. The next 40
    // pixels are coarse and add 0.2.
    move(x + 60, y, kLButton);
    EXPECT_NEAR(amount(5), 0.53f, 1e-6f);
    move(x + 100, y, kLButton);
    EXPECT_NEAR(amount(5), 0.73f, 1e-6f);
    // The move that changes the speed still goes at the old one: 0.73 + 20 / 200.
    move(x + 120, y, kLButton | kShift);
    EXPECT_NEAR(amount(5), 0.83f, 1e-6f);
    move(x + 140, y, kLButton | kShift);
    // Now the fine speed applies: 20 pixels add 0.01. If the drag were measured again from the
    // press at the new speed, the amount would jump.
    EXPECT_NEAR(amount(5), 0.84f, 1e-6f);
    release(x + 140, y, kLButton | kShift);
    EXPECT_EQ(begins(), 2u);
    EXPECT_EQ(ends(), 2u);

    // Beyond the range the engine keeps the amount within 0..1.
    press(x, y);
    // Left and down both lower the amount, here by 700 / 200 = 3.5, far below 0.
    move(x - 400, y + 300);
    EXPECT_FLOAT_EQ(amount(5), 0.0f);
    release(x - 400, y + 300);
}

TEST_F(ModDisplayTest, SemitoneDestinationsSnapOnlyDuringAPlainDrag) {
    setDestination(7, PITCH_DESTINATION);
    setAmount(7, 0.5f);
    const double x = cellX(3), y = cellY(7);
    press(x, y);
    // 3 / 200 adds 0.015, and 0.515 x 72 = 37.08, so the nearest step is 37.
    move(x + 3, y); // 0.515, snapped to 37 semitone steps
    EXPECT_FLOAT_EQ(amount(7), 37.0f / 72.0f);
    release(x + 3, y);

    // A fine amount set with Shift is kept: no snap with Shift, nor after the release.
    setAmount(7, 0.5f);
    press(x, y, kLButton | kShift);
    move(x + 3, y, kLButton | kShift);
    // 3 / 2000 adds 0.0015. Snapping would have pulled this back to 36 / 72 = 0.5.
    EXPECT_NEAR(amount(7), 0.5015f, 1e-6f);
    release(x + 3, y, kLButton | kShift);
    const float fine = amount(7);
    const size_t calls = host.calls.size();
    // The last round moves with the left button down but without a press on the table. No drag is
    // in progress, so the amount stays and the host gets no call.
    for (int32_t buttons : {0, int32_t(kShift), int32_t(kLButton)}) {
        move(x + 10, y + 2, buttons);
        move(x - 10, y + 4, buttons);
    }
    EXPECT_FLOAT_EQ(amount(7), fine);
    EXPECT_EQ(host.calls.size(), calls);
}

TEST_F(ModDisplayTest, TableTakenOffItsPageEndsTheAmountGesture) {
    setDestination(8, ADDITIVE_DESTINATION);
    press(cellX(3), cellY(8));
    move(cellX(3) + 5, cellY(8));
    ASSERT_EQ(begins(), 1u);
    // Passing false takes the table off the page without releasing it. The open gesture must be
    // ended at this point, as the table can no longer count on getting the release.
    page->removeView(mod, false);
    ASSERT_EQ(ends(), 1u);
    EXPECT_EQ(host.callsOf(audioMasterEndEdit)[0].index, MOD_AMOUNT_TAG[8]);
    release(cellX(3) + 5, cellY(8));
    // The late release must not send a second end for the same gesture.
    EXPECT_EQ(ends(), 1u);
}

TEST_F(ModDisplayTest, WheelStepsTheAmount) {
    setDestination(0, PITCH_DESTINATION);
    setDestination(1, RATE_DESTINATION);
    setAmount(0, 0.5f);
    setAmount(1, 0.5f);
    // The pointer is over the number column: the wheel changes the amount of the row wherever in
    // the row it is.
    EXPECT_TRUE(wheel(cellX(0), cellY(0), 0.3f)); // one semitone whatever the distance
    EXPECT_FLOAT_EQ(amount(0), 37.0f / 72.0f);
    wheel(cellX(0), cellY(0), -4.0f);
    wheel(cellX(0), cellY(0), -4.0f);
    // Two turns of -4.0 are one step down each, from 37 to 35.
    EXPECT_FLOAT_EQ(amount(0), 35.0f / 72.0f);
    wheel(cellX(2), cellY(1), 3.0f);
    // Without semitones the distance counts, at 0.01 per unit: 3.0 adds 0.03.
    EXPECT_FLOAT_EQ(amount(1), 0.53f);
    setAmount(1, 0.995f);
    wheel(cellX(2), cellY(1), 3.0f);
    // 0.995 + 0.03 would be 1.025, and the amount is held at 1. The host is sent the limited value
    // too, as the last write shows.
    EXPECT_FLOAT_EQ(amount(1), 1.0f);
    const auto writes = automated();
    // Each of the five wheel turns is reported to the host, three for slot 0 and two for slot 1,
    // whereas a drag writes without doing so.
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0].index, MOD_AMOUNT_TAG[0]);
    EXPECT_EQ(writes[4].index, MOD_AMOUNT_TAG[1]);
    EXPECT_FLOAT_EQ(writes[4].opt, 1.0f);
}

TEST_F(ModDisplayTest, RightPressOpensTheCommandMenuOnly) {
    setAmount(2, 0.3f);
    // -1 lies outside the range of a parameter, so a snapshot taken by the press would overwrite
    // it and be noticed.
    fx->modUndo[MOD_AMOUNT_TAG[2]] = -1.0f;
    // The middle button is treated like the right one: it opens the command menu for the slot and
    // starts no gesture, even over the amount cell.
    for (int32_t buttons : {int32_t(kRButton), int32_t(kMButton)}) {
        recorder->menus.clear();
        click(cellX(3), cellY(2), buttons);
        ASSERT_EQ(recorder->menus.size(), 1u);
        EXPECT_EQ(recorder->menus[0].argument, 2);
    }
    EXPECT_FLOAT_EQ(amount(2), 0.3f);
    EXPECT_FLOAT_EQ(fx->modUndo[MOD_AMOUNT_TAG[2]], -1.0f);
    EXPECT_EQ(begins(), 0u);
    EXPECT_EQ(ends(), 0u);
}
