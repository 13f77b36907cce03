// Switches, radio buttons, menu hot spots, text buttons and readouts: what a click reports, which
// gestures the host sees, and what they draw.
#include "widget_fixture.h"

using namespace VSTGUI;

namespace {
// The right-click test spells this number out in "midiLearnMenu 62", so both have to change
// together.
constexpr int kTagSwitch = 62;

// Reads the switch's own fields.
class TOpenOnOff : public TOnOff {
  public:
    using TOnOff::TOnOff;
    CBitmap* image() const { return bitmap; }
    bool learns() const { return learnAllowed; }
};
} // namespace

// Widgets sit in a recorded view and are driven by simulated mouse events. Three records are
// compared: rec->reports holds the value changes, rec->calls the named requests to the listener,
// and host.calls what reached the host.
class WidgetButtons : public WidgetTest {
  protected:
    // The rectangle is 16 by 16 pixels, so the clicks at (28, 28) hit its centre, and the height
    // is also the step between the two images in the bitmap.
    TOnOff* addSwitch(bool learnAllowed) {
        return add(new TOnOff(CRect(20, 20, 36, 36), rec.get(), kTagSwitch, bitmap(10012), learnAllowed, 0));
    }
};

TEST_F(WidgetButtons, SwitchToggleIsOneReportInsideOneGesture) {
    TOnOff* sw = addSwitch(true);
    struct Case {
        int32_t buttons;
        float after;
    } cases[] = {{kLButton, 1.f}, {kLButton, 0.f}, {kLButton | kControl, 1.f}, {kLButton | kShift, 0.f}};
    // The cases depend on their order, since each press toggles what the last one left: 0 to 1, to
    // 0, to 1, to 0. rec->calls is deliberately not cleared here, so the check after the loop sees
    // all four presses and finds just the two with a modifier.
    for (const Case& c : cases) {
        rec->reports.clear();
        host.calls.clear();
        // The switch asks for no move or up event, so report, begin and end must all have happened
        // within the press; no release is ever sent.
        EXPECT_EQ(press(28, 28, c.buttons), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        EXPECT_EQ(sw->getValue(), c.after);
        ASSERT_EQ(rec->reports.size(), 1u);
        EXPECT_EQ(rec->reports[0].tag, kTagSwitch);
        EXPECT_EQ(rec->reports[0].value, c.after);
        EXPECT_EQ(begins(), 1u);
        EXPECT_EQ(ends(), 1u);
        auto bitmaps = callsOf(sw, "drawBitmap");
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].source.y, c.after * 16) << "on in the lower half";
        EXPECT_EQ(bitmaps[0].alpha, 1.f);
    }
    // The two modifier clicks were offered to the listener first.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"modifierClicked " + std::to_string(kLButton | kControl),
                                                    "modifierClicked " + std::to_string(kLButton | kShift)}));
}

TEST_F(WidgetButtons, SwitchKeepsItsTwoStateImageAndACopyDrawsIt) {
    auto* sw = add(new TOpenOnOff(CRect(20, 20, 36, 36), rec.get(), kTagSwitch, bitmap(10012), false, 0));
    EXPECT_EQ(sw->image(), bitmap(10012));
    EXPECT_FALSE(sw->learns());
    // Set before copying, so the copy's source offset of 16 shows that it took over the value as
    // well as the image.
    sw->setValue(1.f);
    auto* copy = add(static_cast<TOnOff*>(sw->newCopy()));
    // Runs after the copy is made and before either switch draws, so both must still reach the
    // image through what they hold themselves.
    releaseBitmaps();
    for (TOnOff* s : {static_cast<TOnOff*>(sw), copy}) {
        auto bitmaps = callsOf(s, "drawBitmap");
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].bitmapId, 10012);
        EXPECT_EQ(bitmaps[0].source.y, 16);
    }
}

TEST_F(WidgetButtons, SwitchRightClickOpensTheParameterMenuOnlyWhenLearningIsAllowed) {
    for (bool learn : {false, true}) {
        TOnOff* sw = addSwitch(learn);
        host.calls.clear();
        rec->calls.clear();
        click(28, 28, kRButton);
        EXPECT_EQ(sw->getValue(), 0.f);
        EXPECT_TRUE(rec->reports.empty());
        EXPECT_EQ(rec->calls,
                  learn ? std::vector<std::string>{"midiLearnMenu 62"} : std::vector<std::string>{});
        // Compares the two counts instead of expecting zero: a right click may open a gesture as
        // long as it also closes it.
        EXPECT_EQ(begins(), ends()) << "the host stays balanced";
        // The next toggle still reaches the host as one gesture.
        host.calls.clear();
        click(28, 28);
        EXPECT_EQ(begins(), 1u);
        EXPECT_EQ(ends(), 1u);
        // The left click above left a report, and the next round expects none after its right
        // click.
        rec->reports.clear();
        // The next round puts its switch in the same place, so this one must not be there to
        // receive the click.
        view->removeView(sw);
    }
}

TEST_F(WidgetButtons, ConsumedModifierClickAndBypassedSwitchDoNothing) {
    TOnOff* sw = addSwitch(true);
    // The listener now claims modifier clicks, so the Alt click must end there and leave the value
    // at 0.
    rec->consumeModifierClicks = true;
    click(28, 28, kLButton | kAlt);
    EXPECT_EQ(sw->getValue(), 0.f);
    rec->consumeModifierClicks = false;

    // Cleared first so that the dirty flag can only come from setBypassed, which has to request a
    // redraw for the dimmed look.
    sw->setDirty(false);
    sw->setBypassed(true);
    EXPECT_TRUE(sw->isDirty());
    for (int32_t buttons : {int32_t(kLButton), int32_t(kRButton)})
        click(28, 28, buttons);
    EXPECT_EQ(sw->getValue(), 0.f);
    EXPECT_TRUE(rec->reports.empty());
    // Nothing was cleared since the test began, so this and the check on reports cover the
    // consumed Alt click as well as both clicks on the bypassed switch.
    EXPECT_TRUE(host.calls.empty());
    auto bitmaps = callsOf(sw, "drawBitmap");
    ASSERT_EQ(bitmaps.size(), 1u);
    // Bypassed, the image is drawn at 64 of 255, about a quarter of full opacity, against 1 for an
    // active switch.
    EXPECT_NEAR(bitmaps[0].alpha, 64.f / 255.f, 1e-6f);
}

TEST_F(WidgetButtons, RadioButtonTurnsOnWithoutAGestureAndNeverOff) {
    // The rectangle is 72 pixels high, so the lit image starts at source y 72 and the unlit one at
    // 0.
    auto* radio = add(new TRadioButton(CRect(100, 20, 176, 92), rec.get(), bitmap(10030)));
    EXPECT_EQ(radio->getTag(), EDITOR_ONLY_TAG);
    click(130, 50);
    EXPECT_EQ(radio->getValue(), 1.f);
    ASSERT_EQ(rec->reports.size(), 1u);
    EXPECT_EQ(rec->reports[0].value, 1.f);
    click(130, 50); // already selected: nothing
    EXPECT_EQ(radio->getValue(), 1.f);
    // Still the one report from the first click: selecting a selected button is not a change.
    EXPECT_EQ(rec->reports.size(), 1u);
    EXPECT_TRUE(host.calls.empty());

    auto bitmaps = callsOf(radio, "drawBitmap");
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].source.y, 72);
    radio->setValue(0.f); // the editor clears the others of the group
    EXPECT_EQ(callsOf(radio, "drawBitmap")[0].source.y, 0);
}

// The spots span x 20 to 50, 60 to 90 and 100 to 130, so the three clicks hit kinds 0, 1 and 2 in
// turn, and the kind alone decides which menu is requested. They draw nothing themselves.
TEST_F(WidgetButtons, MenuHotSpotsOpenTheirMenuWithAnyButton) {
    TMenuButton* spots[3];
    for (int kind = 0; kind < 3; ++kind)
        spots[kind] = add(new TMenuButton(CRect(20 + 40 * kind, 150, 50 + 40 * kind, 170), rec.get(), kind));
    click(30, 160);
    click(70, 160, kRButton);
    click(110, 160, kLButton | kAlt);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"showOscMenu", "showXYMenu", "showControlMenu"}));
    for (TMenuButton* s : spots)
        EXPECT_TRUE(drawCalls(s).empty());

    rec->calls.clear();
    spots[0]->setBypassed(true);
    click(30, 160);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WidgetButtons, TextButtonReportsOneThenZeroWithoutAGesture) {
    auto* button =
        add(new TTextButton(CRect(20, 200, 120, 220), rec.get(), EDITOR_ONLY_TAG, "440hz", 0, true));
    // Press and release are sent separately to see the value between them: 1 while held, 0 after,
    // with a report for each.
    press(70, 210);
    EXPECT_EQ(button->getValue(), 1.f);
    release(70, 210);
    EXPECT_EQ(button->getValue(), 0.f);
    ASSERT_EQ(rec->reports.size(), 2u);
    EXPECT_EQ(rec->reports[0].value, 1.f);
    EXPECT_EQ(rec->reports[1].value, 0.f);
    EXPECT_TRUE(host.calls.empty());

    click(70, 210, kRButton);
    EXPECT_EQ(rec->reports.size(), 2u) << "only the left button";

    // A new text does not mark this button dirty, unlike a readout. It appears at the next draw,
    // so whoever changes the text must see to the redraw.
    button->setDirty(false);
    button->setString("432hz");
    EXPECT_FALSE(button->isDirty());
    auto strings = callsOf(button, "drawString");
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, "432hz");
    EXPECT_EQ(strings[0].color, READOUT_TEXT_COLOR);
    EXPECT_EQ(strings[0].fontSize, MERIVOX_FONT_SIZE[0]->getSize());
    EXPECT_TRUE(strings[0].fontStyle & kBoldFace);
    EXPECT_EQ(strings[0].align, kCenterText);
}

TEST_F(WidgetButtons, ReadoutsRedrawOnlyAsTheirTextsSay) {
    makeFrame(2);
    auto* readout =
        add(new TReadout(CRect(10, 10, 210, 30), rec.get(), EDITOR_ONLY_TAG, "Dry Volume", 2, false));
    // The same text leaves the readout clean and a different one marks it dirty, so repeated
    // updates with an unchanged value cost no redraw. A null text is taken as an empty one.
    readout->setDirty(false);
    readout->setString("Dry Volume");
    EXPECT_FALSE(readout->isDirty());
    readout->setString("Wet Volume");
    EXPECT_TRUE(readout->isDirty());
    readout->setString(nullptr);
    EXPECT_EQ(readout->getString(), "");
    readout->setString("-3.0 dB");
    auto strings = callsOf(readout, "drawString");
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, "-3.0 dB");
    EXPECT_EQ(strings[0].align, kLeftText);
    EXPECT_EQ(strings[0].values, (std::vector<CCoord>{14, 10, 210, 30})) << "a quarter of the font clear";
    EXPECT_EQ(strings[0].fontSize, 14) << "the normal font at 150 %";
    EXPECT_TRUE(strings[0].fontStyle & kBoldFace);
    EXPECT_EQ(strings[0].color, READOUT_TEXT_COLOR);

    // This kind differs from TReadout in two ways: setting the same text still marks it dirty, and
    // an empty text is stored as a single space.
    auto* big = add(new TReadoutString(CRect(10, 40, 210, 80), "Merivox"));
    big->setDirty(false);
    big->setString("Merivox");
    EXPECT_TRUE(big->isDirty()) << "always redrawn";
    big->setString("");
    EXPECT_EQ(big->getString(), " ");
    big->setString("Version 1");
    strings = callsOf(big, "drawString");
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, "Version 1");
    EXPECT_EQ(strings[0].color, kWhiteCColor);
    EXPECT_EQ(strings[0].fontSize, 18);
    EXPECT_TRUE(strings[0].fontStyle & kBoldFace);
    EXPECT_EQ(strings[0].align, kCenterText);
}
