// The option menu: the text it draws (entries, shown text, short names, the bypassed look), step
// zones, modifier clicks, the pop-up's gesture and the wheel.
#include "widget_fixture.h"

using namespace VSTGUI;

namespace {
// Puts option menus in the recording editor's frame and checks the text they draw and what clicks
// and the wheel set off. A click in an edge zone, or a wheel turn on a parameter's menu, steps the
// value in the engine without a gesture at the host. A click between the zones opens a pop-up,
// which the chooser answers as the test told it beforehand; the choice is reported inside one
// gesture. For some tags the drawn text also depends on the engine or on the bypass, so tests set
// these before reading it.
constexpr int kLeft = 100, kTop = 100, kWidth = 110;
// The engine value of option k of an option tag.
float option(int k, float scale) {
    // The extra 0.1 keeps value times scale clear of the whole number, so rounding cannot drop it
    // to the option below: option 3 comes back as 3.1 and is cut to 3.
    return (float(k) + 0.1f) / scale;
}
} // namespace

class WidgetMenu : public WidgetTest {
  protected:
    TOptionMenu* addMenu(int32_t tag, int scaleIndex, const char* const* entries, int count,
                         bool stepZones = true) {
        // The size follows the scale but the corner does not, so the menu starts at (100, 100) at
        // every index.
        const int w = int(kWidth * SCALE_BIG[scaleIndex]), h = int(13 * SCALE_BIG[scaleIndex]);
        auto* m = new TOptionMenu(CRect(kLeft, kTop, kLeft + w, kTop + h), rec.get(), tag, nullptr, nullptr,
                                  kPopupAtTopStyle, scaleIndex, true, stepZones);
        // With a count of 0 the entries are not read, so a null list is fine, as for the preset
        // menu below.
        for (int i = 0; i < count; ++i)
            m->addEntry(entries[i]);
        return add(m);
    }
    TOptionMenu* addModeMenu(int scaleIndex = 0) {
        return addMenu(TAG_VOCODER_MODE, scaleIndex, VOCODER_MODE_STRING.data(), 7);
    }
    // The one text the menu draws now ("" when it draws none).
    static CRecordedCall drawnText(TOptionMenu* menu) {
        auto strings = callsOf(menu, "drawString");
        EXPECT_LE(strings.size(), 1u);
        // Without a text this returns an empty call, so a comparison fails cleanly instead of
        // reading past the end.
        return strings.empty() ? CRecordedCall{} : strings[0];
    }
};

TEST_F(WidgetMenu, CarrierModeIsJoinedUpAtHundredPercentOnly) {
    struct Case {
        int scaleIndex;
        const char* text;
        double fontSize;
    } cases[] = {{0, "VocoderInputCarrier", 9}, {1, "Vocoder Input Carrier", 11}};
    for (const Case& c : cases) {
        // The new frame also disposes of the menu from the previous pass. Frame and menu must get
        // the same index.
        makeFrame(c.scaleIndex);
        TOptionMenu* menu = addModeMenu(c.scaleIndex);
        // The last of the seven modes.
        menu->setValue(6);
        const CRecordedCall text = drawnText(menu);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.fontSize, c.fontSize);
        EXPECT_TRUE(text.fontStyle & kBoldFace);
        EXPECT_EQ(text.color, READOUT_TEXT_COLOR);
        EXPECT_EQ(text.align, kCenterText);
        // The text is given the menu's whole rectangle.
        EXPECT_EQ(text.values, (std::vector<CCoord>{menu->getViewSize().left, menu->getViewSize().top,
                                                    menu->getViewSize().right, menu->getViewSize().bottom}));
        menu->setValue(2);
        // This name is the same at both sizes.
        EXPECT_EQ(drawnText(menu).text, "Vocoder+Additive");
        // Only the text is drawn: the box belongs to the background.
        EXPECT_TRUE(callsOf(menu, "drawBitmap").empty());
        EXPECT_TRUE(callsOf(menu, "drawRect").empty());
    }
}

TEST_F(WidgetMenu, ShownTextEntriesAndShortNames) {
    TOptionMenu* mode = addModeMenu();
    mode->setValue(3);
    // A shown text takes precedence over the entry of the current value.
    mode->setString("Custom");
    EXPECT_EQ(drawnText(mode).text, "Custom");
    // Null blanks the menu with a single space. An empty text instead removes the shown text, so
    // the entry for value 3 returns.
    mode->setString(nullptr);
    EXPECT_EQ(drawnText(mode).text, " ");
    mode->setDirty(false);
    mode->setString("");
    EXPECT_TRUE(mode->isDirty());
    EXPECT_EQ(drawnText(mode).text, "Noise");

    // The entry's title is taken from the position the prefix-number setting gives.
    const char* numbered[] = {"01 Poly", "02 Mono"};
    TOptionMenu* play = addMenu(270, 0, numbered, 2, false);
    play->setValue(1);
    // Skips three characters, the two digits and the space.
    play->setPrefixNumbers(3);
    EXPECT_EQ(drawnText(play).text, "Mono");
    // Longer than the title, which then comes out empty.
    play->setPrefixNumbers(40);
    EXPECT_EQ(drawnText(play).text, "");
    play->setString("Legato");
    // With 40 still set, cutting this text too would leave nothing.
    EXPECT_EQ(drawnText(play).text, "Legato") << "a shown text is drawn whole";
    view->removeView(play);

    // Short names follow the engine's choice, also over a long name shown by the editor.
    struct Case {
        // The editor's text is in shown and the expected result in drawn. Tag 288 gets a short
        // name even with no shown text, and tags 276 and 290 keep their names in full.
        int32_t tag;
        float value;
        const char* shown;
        const char* drawn;
    } cases[] = {
        {TAG_PORTAMENTO_MODE, option(2, 5.99f), "Constant Time", "C Time"},
        {276, option(5, 99.99f), "Pitchbend", "Pitchbend"},
        {279, option(23, 99.99f), "Controller 84", "CC84"},
        {288, option(51, 99.99f), "", "Offset"},
        {290, option(142, 199.99f), "Follower Hold", "Follower Hold"},
        {297, option(9, 199.99f), "Modulator Bandwidth", "Mod BW"},
    };
    for (const Case& c : cases) {
        // The short name is chosen by the engine's value, not by the menu's own value or its
        // single entry, so the parameter has to be set before drawing.
        fx->setParameter(c.tag, c.value);
        const char* none[] = {"None"};
        TOptionMenu* menu = addMenu(c.tag, 0, none, 1);
        menu->setString(c.shown);
        EXPECT_EQ(drawnText(menu).text, c.drawn) << "tag " << c.tag;
        view->removeView(menu);
    }

    // The controller-assignment menu draws no text; nor does a menu outside an editor's frame.
    const char* ecs[] = {"Load ECS", "Save ECS"};
    EXPECT_TRUE(drawCalls(addMenu(ECS_MENU_TAG, 0, ecs, 2)).empty());
    auto* loose =
        new TOptionMenu(CRect(0, 0, 110, 13), nullptr, TAG_VOCODER_MODE, nullptr, nullptr, 0, 0, true, true);
    loose->addEntry("Vocoder");
    EXPECT_TRUE(drawCalls(loose).empty());
    // Never added to a frame, so the test drops the reference itself.
    loose->forget();
}

TEST_F(WidgetMenu, BypassedMenusShowTheirSubstituteOrDimmedText) {
    const char* bands[] = {"4", "8", "12", "16"};
    const char* vars[] = {"Volume", "Pan"};
    struct Case {
        int32_t tag;
        const char* const* entries;
        int count;
        // Two of the menus swap their entry for a fixed text in the normal colour. The mode menu
        // keeps its entry and is dimmed instead.
        const char* text;
        CColor color;
    } cases[] = {
        {TAG_VOCODER_BANDS, bands, 4, "---", READOUT_TEXT_COLOR},
        {TAG_BAND_VAR, vars, 2, "Note Played", READOUT_TEXT_COLOR},
        {TAG_VOCODER_MODE, VOCODER_MODE_STRING.data(), 7, "Additive", READOUT_TEXT_TRANS_COLOR},
    };
    for (const Case& c : cases) {
        TOptionMenu* menu = addMenu(c.tag, 0, c.entries, c.count);
        // Without the bypass, value 1 would show 8, Pan and Additive.
        menu->setValue(1);
        menu->setDirty(false);
        menu->setBypassed(true);
        EXPECT_TRUE(menu->isDirty());
        const CRecordedCall text = drawnText(menu);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.color, c.color);

        // Clicks and the wheel are ignored.
        const CPoint p = centreOf(menu);
        // One click in the middle, where a pop-up would open, and one in the right step zone.
        for (double x : {p.x, double(menu->getViewSize().right - 3)})
            click(x, p.y);
        EXPECT_FALSE(wheel(p.x, p.y, 1.f));
        EXPECT_TRUE(chooser.shown().empty());
        EXPECT_TRUE(host.calls.empty());
        menu->setBypassed(false);
        EXPECT_EQ(drawnText(menu).color, READOUT_TEXT_COLOR);
        view->removeView(menu);
    }
}

TEST_F(WidgetMenu, StepZonesStepThroughTheEngineWithoutAPopup) {
    struct Case {
        // The right zone goes one option up and the left one down; Shift goes straight to the end,
        // 0 or 6. Tag 284 runs the other way round, so from 3 the right zone leads to 2 and Shift
        // on the left to 6.
        int32_t tag;
        float scale;
        int start;
        double fromLeft; // click position from the menu's left edge (zone width 20)
        int32_t buttons;
        int expected;
    } cases[] = {
        {TAG_VOCODER_MODE, 9.99f, 3, kWidth - 5, kLButton, 4},
        {TAG_VOCODER_MODE, 9.99f, 3, 5, kLButton, 2},
        {TAG_VOCODER_MODE, 9.99f, 3, kWidth - 19.5, kRButton, 4}, // any button steps
        {TAG_VOCODER_MODE, 9.99f, 3, 5, kLButton | kShift, 0},
        {TAG_VOCODER_MODE, 9.99f, 3, kWidth - 5, kLButton | kShift, 6},
        {TAG_VOCODER_MODE, 9.99f, 6, kWidth - 5, kLButton, 6}, // stays within range
        {284, 6.0f, 3, kWidth - 5, kLButton, 2},               // reversed
        {284, 6.0f, 3, 5, kLButton, 4},
        {284, 6.0f, 3, 5, kLButton | kShift, 6},
    };
    const char* entries[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (const Case& c : cases) {
        // The step starts from the engine's value, which is why the menu's own value is not set
        // here.
        fx->setParameter(c.tag, option(c.start, c.scale));
        TOptionMenu* menu = addMenu(c.tag, 0, entries, 7);
        host.calls.clear();
        click(kLeft + c.fromLeft, kTop + 6, c.buttons);
        EXPECT_EQ(fx->getSteppedValue(c.tag, c.scale, 7), c.expected)
            << "tag " << c.tag << " at " << c.fromLeft;
        EXPECT_TRUE(chooser.shown().empty());
        // Stepping changes the parameter without announcing an edit to the host.
        EXPECT_EQ(begins(), 0u);
        // All the menus lie on the same spot, so each must go before the next one is clicked.
        view->removeView(menu);
    }

    // Between the zones the pop-up opens; a menu without zones always opens it.
    TOptionMenu* menu = addModeMenu();
    // 55 pixels from the left edge; the zones cover the first and last 20 of 110.
    click(kLeft + kWidth / 2, kTop + 6);
    EXPECT_EQ(chooser.shown().size(), 1u);
    view->removeView(menu);
    addMenu(TAG_VOCODER_MODE, 0, VOCODER_MODE_STRING.data(), 7, false);
    click(kLeft + 5, kTop + 6);
    // The chooser's list is not cleared, so it counts both pop-ups of this test.
    EXPECT_EQ(chooser.shown().size(), 2u);
}

TEST_F(WidgetMenu, ChosenOrDismissedPopupGivesOneGestureAtTheHost) {
    TOptionMenu* menu = addModeMenu();
    const CPoint p = centreOf(menu);

    // Must come before the click, because the pop-up is answered while the click is being handled.
    chooser.pick("Noise");
    click(p.x, p.y);
    EXPECT_EQ(menu->getValue(), 3.f);
    ASSERT_EQ(rec->reports.size(), 1u);
    EXPECT_EQ(rec->reports[0].tag, TAG_VOCODER_MODE);
    // The report carries the entry's index, not a value between 0 and 1.
    EXPECT_EQ(rec->reports[0].value, 3.f);
    EXPECT_EQ(begins(), 1u);
    EXPECT_EQ(ends(), 1u);

    host.calls.clear();
    chooser.dismiss();
    click(p.x, p.y, kRButton);
    // A dismissed pop-up adds no report, but its gesture is still opened and closed.
    EXPECT_EQ(rec->reports.size(), 1u);
    EXPECT_EQ(menu->getValue(), 3.f);
    EXPECT_EQ(begins(), 1u);
    EXPECT_EQ(ends(), 1u);

    // A choice whose handling takes the menu out of the frame still ends the gesture once.
    host.calls.clear();
    // Keeps the menu alive once the frame gives up its reference, so that it can finish the click
    // and be checked afterwards.
    menu->remember();
    // Runs within the report, so the menu leaves the frame in the middle of handling its own
    // choice.
    rec->onReport = [this](CControl* c) { view->removeView(c); };
    chooser.pick("Additive");
    click(p.x, p.y, kLButton | kControl);
    EXPECT_FALSE(menu->isAttached());
    EXPECT_EQ(menu->getValue(), 1.f);
    EXPECT_EQ(begins(), 1u);
    EXPECT_EQ(ends(), 1u);
    EXPECT_FALSE(menu->isEditing());
    menu->forget();
}

TEST_F(WidgetMenu, ModifierClicksAreOfferedToTheListenerFirst) {
    TOptionMenu* menu = addModeMenu();
    const CPoint p = centreOf(menu);
    click(p.x, p.y, kLButton | kAlt);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"modifierClicked " + std::to_string(kLButton | kAlt)}));
    EXPECT_EQ(chooser.shown().size(), 1u) << "the editor answers 0: the click proceeds";

    rec->calls.clear();
    host.calls.clear();
    rec->consumeModifierClicks = true;
    click(p.x, p.y, kLButton | kApple);
    EXPECT_EQ(rec->calls.size(), 1u);
    // Still 1: the consumed click opened no pop-up.
    EXPECT_EQ(chooser.shown().size(), 1u);
    EXPECT_TRUE(host.calls.empty());
    // A plain click does not ask.
    click(p.x, p.y);
    EXPECT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(chooser.shown().size(), 2u);
}

TEST_F(WidgetMenu, WheelStepsOptionsPresetsOrFolders) {
    fx->setParameter(TAG_VOCODER_MODE, option(3, 9.99f));
    TOptionMenu* mode = addModeMenu();
    const CPoint p = centreOf(mode);
    EXPECT_TRUE(wheel(p.x, p.y, 1.f));
    EXPECT_EQ(fx->getVocoderMode(), 2) << "wheel up selects the previous mode";
    // Only the direction counts: a distance of -2 moves one mode on, from 2 to 3.
    EXPECT_TRUE(wheel(p.x, p.y, -2.f));
    EXPECT_EQ(fx->getVocoderMode(), 3);
    EXPECT_TRUE(host.calls.empty());
    // The preset menu takes the same rectangle, so the point p stays valid for it.
    view->removeView(mode);

    TOptionMenu* presets = addMenu(EDITOR_ONLY_TAG, 0, nullptr, 0, false);
    presets->setPresetMenu(0);
    EXPECT_TRUE(wheel(p.x, p.y, 1.f));
    EXPECT_TRUE(wheel(p.x, p.y, -1.f));
    presets->setFolderMenu(0); // a folder menu steps folders
    EXPECT_TRUE(wheel(p.x, p.y, 1.f));
    // As with options, turning up goes back by one and turning down goes forward.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"changePresetDelta -1", "changePresetDelta 1",
                                                    "changeFolderDelta -1"}));
}

TEST_F(WidgetMenu, PresetFolderAndSettingsMenusUseTheNormalFont) {
    for (int s = 0; s < 4; ++s) {
        TOptionMenu* menus[4];
        for (int i = 0; i < 4; ++i)
            menus[i] =
                new TOptionMenu(CRect(0, 0, 100, 20), nullptr, 9999, nullptr, nullptr, 0, s, false, false);
        // The argument is the scale index, which selects the font size. The first menu gets no
        // such call and keeps the small font for comparison.
        menus[1]->setPresetMenu(s);
        menus[2]->setFolderMenu(s);
        menus[3]->setBackMenu(s);
        EXPECT_EQ(menus[0]->getMenuFont(), SMALL_MERIVOX_FONT_SIZE[s]);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(menus[i]->getMenuFont(), MERIVOX_FONT_SIZE[s]);
        EXPECT_TRUE(menus[1]->isPresetMenu() && !menus[1]->isFolderMenu());
        EXPECT_TRUE(menus[2]->isFolderMenu() && !menus[2]->isPresetMenu());
        EXPECT_FALSE(menus[3]->isPresetMenu() || menus[3]->isFolderMenu());
        for (TOptionMenu* m : menus)
            m->forget();
    }
}
