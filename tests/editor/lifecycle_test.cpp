// The editor object: its size from the preferences, open, the idle tick and its throttle, the
// readouts, the full refresh (also when asked for from another thread), edit tracking and close.
#include <thread>

#include "controls/uEditorXYDisplay.h"
#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "engine/uPluginShared.h"
#include "front_fixture.h"
#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"

using namespace VSTGUI;

namespace {

// The engine's stored value of option k of a tag with this scale.
float option(int k, float scale) {
    // The added 0.1 keeps the value clear of the step below. Option 5 at scale 9.99 is stored as
    // 5.1 / 9.99, about 0.5105; multiplied back it gives 5.1, which an int cast turns into 5.
    // Without it, rounding could bring back 4.9999 and so 4.
    return (static_cast<float>(k) + 0.1f) / scale;
}

std::string display(APlugin* fx, int tag) {
    // The zeroed buffer yields an empty string if the call writes nothing.
    char text[256] = {};
    fx->getParameterDisplay(tag, text);
    return text;
}

std::string parameterName(APlugin* fx, int tag) {
    char text[256] = {};
    fx->getParameterName(tag, text);
    return text;
}

} // namespace

TEST_F(EditorTest, TheSizeComesFromTheSizeSwitchesAndTheLastOneOnWins) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> stored;
        int scaleIndex, width, height;
    };
    // Sizes are 1132 by 723 times the factor, cut to whole pixels: 723 × 1.25 = 903.75 gives 903,
    // and 723 × 1.5 = 1084.5 gives 1084. "Last" means the largest size, not the latest write:
    // Big150 stored before Big125 still gives index 2. "y" and "Yes" do not switch a size on.
    const Case cases[] = {
        {{}, 0, 1132, 723},
        {{{"Big125", "Y"}}, 1, 1415, 903},
        {{{"Big150", "Y"}}, 2, 1698, 1084},
        {{{"Big200", "Y"}}, 3, 2264, 1446},
        {{{"Big125", "Y"}, {"Big200", "Y"}}, 3, 2264, 1446},
        {{{"Big150", "Y"}, {"Big125", "Y"}}, 2, 1698, 1084},
        {{{"Big100", "Y"}}, 0, 1132, 723},
        {{{"Big125", "y"}}, 0, 1132, 723},
        {{{"Big200", "Yes"}}, 0, 1132, 723},
    };
    for (const Case& c : cases) {
        // Preferences outlive a case, so all four switches are turned off before the case's own
        // are stored.
        for (const char* key : {"Big100", "Big125", "Big150", "Big200"})
            saveStringToPrefs(key, "N");
        for (const auto& [key, value] : c.stored)
            saveStringToPrefs(key, value);
        // The new editor takes its size from the preferences, so they have to be stored before
        // this call.
        build();
        SCOPED_TRACE(c.scaleIndex);
        EXPECT_EQ(editor()->scaleIndex, c.scaleIndex);
        EXPECT_EQ(editor()->scale, SCALE_BIG[c.scaleIndex]);
        ERect* r = nullptr;
        ASSERT_TRUE(editor()->getRect(&r));
        EXPECT_EQ(r->right - r->left, c.width);
        EXPECT_EQ(r->bottom - r->top, c.height);
        // The frame takes the size of the front background drawn for that size; it opens on the
        // back side, over the back background of that size.
        ASSERT_TRUE(openEditor());
        EXPECT_EQ(frame()->getWidth(), c.width);
        EXPECT_EQ(frame()->getHeight(), c.height);
        ASSERT_NE(editor()->getEditorBitmap(10000), nullptr);
        // Bitmaps are looked up by their 100 % id at every size, while the resource behind them is
        // offset by 1000 per size step: at index 3, 10000 finds resource 13000.
        EXPECT_EQ(editor()->getEditorBitmap(10000)->getResourceId(), 10000 + 1000 * c.scaleIndex);
        EXPECT_EQ(editor()->getEditorBitmap(10000)->getWidth(), c.width);
        ASSERT_NE(frame()->getBackground(), nullptr);
        EXPECT_EQ(frame()->getBackground()->getResourceId(), 10001 + 1000 * c.scaleIndex);
        editor()->close();
    }
}

TEST_F(EditorTest, TheYesNoSwitchesReadExactlyYAndN) {
    struct Case {
        const char* stored; // null: missing
        bool defaultValue, expected;
    };
    // Each default is the opposite of what a looser reading would give: "n" with default true
    // stays true, and "Yes" with default false stays false. Only an exact "Y" or "N" overrides the
    // default.
    const Case cases[] = {{nullptr, true, true}, {nullptr, false, false}, {"N", true, false},
                          {"n", true, true},     {"Y", false, true},      {"Yes", false, false},
                          {"", true, true}};
    for (const Case& c : cases) {
        // The missing case needs a key that no row writes, since "Capture" keeps its text from one
        // row to the next.
        const char* key = c.stored ? "Capture" : "NeverStored";
        if (c.stored) saveStringToPrefs(key, c.stored);
        EXPECT_EQ(editor()->getBackRegValue(key, c.defaultValue), c.expected)
            << (c.stored ? c.stored : "missing") << " with default " << c.defaultValue;
    }
    // A text too long for the 127-byte read gives the default.
    saveStringToPrefs("Capture", "Y" + std::string(200, 'Y'));
    // The stored text starts with Y, so false shows that an overlong text is rejected as a whole
    // and not cut down to a valid answer.
    EXPECT_FALSE(editor()->getBackRegValue("Capture", false));
    editor()->setBackRegValue("Capture", false);
    // Reading with the opposite default proves that the false came from the stored value.
    EXPECT_FALSE(editor()->getBackRegValue("Capture", true));

    saveStringToPrefs("Key", "N");
    saveStringToPrefs("ToolTip", "N");
    // The switches are picked up by a newly built editor. The dial animation has nothing stored
    // here and shows its default, on.
    build();
    EXPECT_FALSE(editor()->computerKeyboardOn);
    EXPECT_FALSE(editor()->showToolTips);
    EXPECT_TRUE(editor()->showDialAnimation);
}

TEST_F(EditorTest, OpenBuildsTheFrameAndBothAreasAndTellsTheEngine) {
    buildAtScale(1);
    ASSERT_TRUE(openEditor());
    EXPECT_TRUE(editor()->isOpen());
    EXPECT_TRUE(editor()->opened);
    EXPECT_EQ(fx->editorOpening, 0);
    EXPECT_EQ(fx->editorOpened, 1);
    EXPECT_TRUE(fx->isEditorOpen());
    EXPECT_FALSE(editor()->firstResume) << "the first resume ran";
    EXPECT_EQ(AEffGUIEditor::getDefaultKnobMode(), kLinearMode);

    ASSERT_NE(editor()->vocScreenContainer, nullptr);
    EXPECT_EQ(editor()->vocScreenContainer->getViewSize(), CRect(356, 112, 356 + 1047, 112 + 108));
    ASSERT_NE(editor()->midPageContainer, nullptr);
    CBitmap* page = editor()->getEditorBitmap(10052);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getResourceId(), 11052);
    // The lower area takes its size from the page image, so a different image size moves its right
    // and bottom edges.
    EXPECT_EQ(editor()->midPageContainer->getViewSize(),
              CRect(122, 472, 122 + page->getWidth(), 472 + page->getHeight()));
    EXPECT_FALSE(editor()->vocScreenContainer->isOffscreenRequested());

    // Tags 6 to 14 refuse drops. Their neighbours 5 and 15 pin both ends of that range, and 0 and
    // 2047 the ends of the table.
    for (int tag : {0, 5, 15, 2047})
        EXPECT_EQ(editor()->droppable[tag], 1) << tag;
    for (int tag = 6; tag <= 14; ++tag)
        EXPECT_EQ(editor()->droppable[tag], 0) << tag;
    EXPECT_EQ(editor()->dropTag, -1);

    EXPECT_TRUE(frame()->areTooltipsEnabled());
    EXPECT_GE(frame()->getTooltipDelay(), 100u);
    EXPECT_LE(frame()->getTooltipDelay(), 299u);
    // The bitmap array follows the order of the base id list, index by index; at 125 % each
    // resource id is its base plus 1000.
    for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i) {
        ASSERT_NE(editor()->bitmaps[i], nullptr);
        EXPECT_EQ(editor()->bitmaps[i]->getResourceId(), EDITOR_BITMAP_BASES[i] + 1000);
        EXPECT_TRUE(editor()->bitmaps[i]->isLoaded()) << EDITOR_BITMAP_BASES[i];
    }
}

TEST_F(EditorTest, WithoutAnEngineOpenFailsAndCloseIsHarmless) {
    // With no engine and no frame, each of these calls has to return without touching either. The
    // host may still call them after a failed open.
    uEditor lone(nullptr);
    EXPECT_FALSE(lone.open(&parentWindow));
    EXPECT_EQ(lone.getFrame(), nullptr);
    lone.close();
    lone.idle();
    lone.resume();
    lone.setVU(1, 1, 1, 1, 1, 1);
    lone.updateXYDisplay();
}

TEST_F(EditorTest, OpeningAnOpenEditorReplacesItsWindow) {
    // The count of live kit objects serves as a leak check: a second open must end at the same
    // count as the first, and close must return to the count before it.
    const int64_t before = liveKitObjects();
    ASSERT_TRUE(openEditor());
    const int64_t open = liveKitObjects();
    EXPECT_GT(open, before);
    ASSERT_TRUE(editor()->open(&parentWindow));
    EXPECT_EQ(liveKitObjects(), open) << "the first window was taken down";
    EXPECT_TRUE(fx->isEditorOpen());
    editor()->close();
    EXPECT_EQ(liveKitObjects(), before);
}

TEST_F(EditorTest, TheIdleTickWorksAtMostEvery50MillisecondsOfTheKitsClock) {
    ASSERT_TRUE(openEditor());
    const uint32_t start = now;
    // tick moves the test clock on by the given milliseconds and then calls idle. 49 is ignored,
    // one more makes 50 and works, and the next 20 are ignored again.
    tick(49);
    EXPECT_EQ(editor()->lastIdleTicks, start) << "construction set the last tick; 49 ms is too soon";
    tick(1);
    EXPECT_EQ(editor()->lastIdleTicks, start + 50);
    tick(20);
    EXPECT_EQ(editor()->lastIdleTicks, start + 50);

    // The difference is unsigned, so a counter that wrapped past zero still works.
    editor()->lastIdleTicks = 0xFFFFFFE0u;
    // From 0xFFFFFFE0 to zero is 32 ms, and 0x11 adds 17, which makes 49. At 0x12 the unsigned
    // difference is 50 and the tick works. A signed or plain "greater than" comparison of the two
    // times would fail here.
    now = 0x11;
    editor()->idle();
    EXPECT_EQ(editor()->lastIdleTicks, 0xFFFFFFE0u) << "49 ms across the wrap";
    now = 0x12;
    editor()->idle();
    EXPECT_EQ(editor()->lastIdleTicks, 0x12u);

    editor()->close();
    tick(500);
    EXPECT_EQ(editor()->lastIdleTicks, 0x12u) << "no tick while closed";
}

TEST_F(EditorTest, AProgramChangeWhileClosedIsTakenByTheFirstWorkingTick) {
    // The flag is raised before there is a window. Opening must leave it set, so that the change
    // is still there for the tick to take.
    editor()->programChanged = 1;
    ASSERT_TRUE(openEditor());
    tick(10);
    EXPECT_EQ(editor()->programChanged, 1) << "not a working tick";
    tick(50);
    EXPECT_EQ(editor()->programChanged, 0);
}

TEST_F(EditorTest, AResumeFromAnotherThreadRunsAtTheNextTick) {
    ASSERT_TRUE(openBare());
    TKnob*& knob = editor()->frontKnobs[0];
    editor()->createKnob(knob, 1, 433, 25, 10021, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(knob, nullptr);
    show(knob);
    EXPECT_EQ(knob->getValue(), fx->getParameter(1)) << "registered with the engine's value";
    // This changes the control alone, not the engine, so a later refresh shows as a return to the
    // engine's value.
    knob->setValue(0.123f);

    std::thread other([this] { editor()->resume(); });
    // Joining before the checks means the reads below cannot race with the other thread. It also
    // shows that resume does not wait for the main thread, which would block here for ever.
    other.join();
    EXPECT_TRUE(editor()->resumePending);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.123f) << "nothing changed off the main thread";
    EXPECT_FALSE(editor()->vocScreenDirty);

    tick(50);
    EXPECT_FALSE(editor()->resumePending);
    EXPECT_EQ(knob->getValue(), fx->getParameter(1));

    // On the main thread it runs at once; after the first one the screens wait for the tick.
    knob->setValue(0.456f);
    // The controls are refreshed inside the call, but rebuilding the screens is left to the tick
    // and shows here only as three dirty flags.
    editor()->resume();
    EXPECT_EQ(knob->getValue(), fx->getParameter(1));
    EXPECT_TRUE(editor()->vocScreenDirty);
    EXPECT_TRUE(editor()->midPageDirty);
    EXPECT_TRUE(editor()->bandDisplayDirty);
    tick(50);
    EXPECT_FALSE(editor()->vocScreenDirty) << "the front side's tick rebuilt the screens";
}

TEST_F(EditorTest, ResumeSelectsMenuEntriesAndShowsTheA4Preference) {
    ASSERT_TRUE(openBare());
    static constexpr const char* MODES[7] = {"Vocoder",     "Additive",   "Vocoder+Additive",     "Noise",
                                             "Tuned Noise", "Tuned Comb", "Vocoder Input Carrier"};
    editor()->createMenu(editor()->vocoderModeMenu, 259, 143, 104, 110, 9.99f, 7, MODES, true, 0, 0, 0, 0, 0,
                         0);
    editor()->createTextButton(editor()->a4Button, EDITOR_ONLY_TAG, 754, 532, 190, 21, "A4");
    fx->setParameter(259, option(5, 9.99f));
    // The menu is moved away from the engine's choice, so the 5 checked at the end can come only
    // from resume. The engine holds about 0.51 for this option, while the menu holds the index
    // itself.
    editor()->vocoderModeMenu->setValue(0.f);
    // The accepted range is 10 to 10000 with both ends included. One below and one above it, 9 and
    // 10001, fall back to 440.
    for (const auto& [stored, shown] :
         {std::pair{9, "440hz"}, {10000, "10000hz"}, {10, "10hz"}, {10001, "440hz"}}) {
        saveIntToPrefs("A4", stored);
        editor()->resume();
        EXPECT_EQ(editor()->a4Button->getString(), shown) << stored;
    }
    EXPECT_EQ(editor()->vocoderModeMenu->getValue(), 5.f) << "the menu is resynchronised by index";
}

TEST_F(EditorTest, TheEditedControlIsTheFirstRegisteredOneOfItsTag) {
    ASSERT_TRUE(openBare());
    // References to the editor's own pointers are used because createKnob fills in the pointer it
    // is given.
    TKnob*& first = editor()->vocKnobs[0];
    TKnob*& other = editor()->vocKnobs[1];
    editor()->createKnob(first, 9, 13, 31, 10021, 0, 0, 0, 0, 0, 0);
    // A second knob with tag 9, registered after the first, makes the lookup ambiguous: the
    // earlier one has to win.
    editor()->createKnob(editor()->vocLockedKnobs[0], 9, 13, 31, 10021, 0, 0, 0, 0, 0, 0);
    editor()->createKnob(other, 10, 82, 31, 10021, 0, 0, 0, 0, 0, 0);
    editor()->setEditTag(9);
    EXPECT_EQ(editor()->editControl, first);
    editor()->setEditTag(500);
    EXPECT_EQ(editor()->editControl, first) << "no control of that tag: kept";
    // The engine's own beginEdit and endEdit reach the editor's edit tracking, so no direct call
    // to setEditTag is needed here.
    fx->beginEdit(10);
    EXPECT_EQ(editor()->editControl, other);
    fx->endEdit(10);
    EXPECT_EQ(editor()->editControl, nullptr);
    editor()->setEditTag(9);
    // The editor-only tag clears the edited control, unlike the unknown tag 500 above, which
    // leaves it as it was.
    editor()->setEditTag(EDITOR_ONLY_TAG);
    EXPECT_EQ(editor()->editControl, nullptr);
    editor()->setEditTag(9);
    editor()->close();
    EXPECT_EQ(editor()->editControl, nullptr) << "close forgets it";
}

// A few views of the front side, built by the factories and shown as the front side shows them.
class HoverTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(openBare());
        uEditor* e = editor();
        e->createReadout(e->nameReadout, EDITOR_ONLY_TAG, 656, 27, 184, 15, "Veltrum", true, 0, 1, 0, 2, 0,
                         2);
        e->createReadout(e->valueReadout, EDITOR_ONLY_TAG, 656, 48, 184, 15, "Merivox", true, 0, 1, 0, 2, 0,
                         2);
        e->createKickButton(e->helpButton, 321, 27, e->getEditorBitmap(10012), 0, 0, 0, 0, 0, 0);
        e->createKnob(e->frontKnobs[0], 1, 433, 25, 10021, 0, 0, 0, 0, 0, 0);
        e->createRadio(e->pageButtons[2], 16, 475, e->getEditorBitmap(10032), 0, 0, 0, 0, 0, 0);
        e->createKickButton(e->octaveUpButtons[1], 349, 70, 16, 11, 0, 0, 0, 0, 0, 0);
        // The factories create and register the controls, but hovering finds a view only once it
        // is in the frame.
        for (CView* v :
             std::initializer_list<CView*>{e->nameReadout, e->valueReadout, e->helpButton, e->frontKnobs[0],
                                           e->pageButtons[2], e->octaveUpButtons[1]})
            show(v);
    }
    // The move alone does not change the readouts; the idle tick does. The 50 ms make sure that it
    // is a working one.
    void hover(const CView* view) {
        const CPoint p = centreOf(view);
        move(p.x, p.y, 0);
        tick(50);
    }
    std::string name() const { return editor()->nameReadout->getString(); }
    std::string value() const { return editor()->valueReadout->getString(); }
};

TEST_F(HoverTest, FixedViewsShowTheirNamesAndParametersTheirNameAndValue) {
    uEditor* e = editor();
    hover(e->helpButton);
    EXPECT_EQ(name(), "Open Help");
    EXPECT_EQ(value(), "");
    // The remembered text tells the two kinds apart: a view with a fixed entry joins name and
    // value with ":", a plain parameter with " : ".
    EXPECT_EQ(e->lastHoverText, "Open Help:");

    hover(e->pageButtons[2]);
    EXPECT_EQ(name(), "Select Screen");
    EXPECT_EQ(value(), "Carrier Oscillator");
    EXPECT_EQ(e->lastHoverText, "Select Screen:Carrier Oscillator");

    // The octave button has a fixed entry, but its texts come from the engine parameter that
    // OCTAVE_TAGS names for it.
    hover(e->octaveUpButtons[1]);
    EXPECT_EQ(name(), parameterName(fx.get(), OCTAVE_TAGS[1]));
    EXPECT_EQ(value(), display(fx.get(), OCTAVE_TAGS[1]));
    EXPECT_EQ(e->lastHoverText, name() + ":" + value());

    hover(e->frontKnobs[0]);
    EXPECT_EQ(name(), "Dry Volume");
    EXPECT_EQ(value(), display(fx.get(), 1));
    EXPECT_EQ(e->lastHoverText, "Dry Volume : " + value());
}

TEST_F(HoverTest, ReadoutsAreRewrittenOnlyWhenTheirTextChanges) {
    uEditor* e = editor();
    hover(e->frontKnobs[0]);
    // A marker written behind the editor's back shows whether the tick writes: it survives while
    // the hover text stays the same and is replaced once the value changes.
    e->nameReadout->setString("untouched");
    tick(50);
    EXPECT_EQ(name(), "untouched") << "same control, same value: nothing rewritten";
    fx->setParameter(1, 0.05f);
    tick(50);
    EXPECT_EQ(name(), "Dry Volume");
    EXPECT_EQ(value(), display(fx.get(), 1));

    // Nothing under the mouse, or a view that is neither named nor a parameter: the texts stay,
    // even though the preset menu and the other unbuilt views are null.
    move(5, 700, 0);
    tick(50);
    EXPECT_EQ(name(), "Dry Volume");
    CView* plain = new CView(CRect(1000, 600, 1020, 620));
    show(plain);
    move(1010, 610, 0);
    tick(50);
    EXPECT_EQ(name(), "Dry Volume");
    frame()->removeView(plain);
}

TEST_F(HoverTest, WhileAControlIsEditedTheReadoutsFollowIt) {
    uEditor* e = editor();
    // The edited control takes precedence over the view under the mouse. When the edit ends, the
    // next working tick names the help button without any new mouse move.
    fx->beginEdit(1);
    hover(e->helpButton);
    EXPECT_EQ(name(), "Dry Volume");
    fx->endEdit(1);
    tick(50);
    EXPECT_EQ(name(), "Open Help");
}

TEST_F(HoverTest, TheHoveredKnobsTooltipFollowsItsValue) {
    uEditor* e = editor();
    hover(e->frontKnobs[0]);
    EXPECT_EQ(e->frontKnobs[0]->getTooltipText(), "Dry Volume: " + display(fx.get(), 1));
    fx->setParameter(1, 0.9f);
    tick(50);
    EXPECT_EQ(e->frontKnobs[0]->getTooltipText(), "Dry Volume: " + display(fx.get(), 1));
    // With the switch off the tooltip keeps the text for 0.9, so it no longer matches the display
    // of 0.2.
    e->showToolTips = 0;
    fx->setParameter(1, 0.2f);
    tick(50);
    EXPECT_NE(e->frontKnobs[0]->getTooltipText(), "Dry Volume: " + display(fx.get(), 1));
}

TEST_F(EditorTest, TunedModesBypassTheBandCountAndBandVariableMenus) {
    ASSERT_TRUE(openBare());
    static constexpr const char* ENTRIES[8] = {"4", "8", "12", "16", "20", "24", "28", "32"};
    editor()->createMenu(editor()->bandCountMenu, 260, 143, 127, 110, 9.99f, 8, ENTRIES, true, 0, 0, 0, 0, 0,
                         0);
    editor()->createMenu(editor()->bandVarMenu, 261, 143, 150, 110, 3.99f, 4, ENTRIES, true, 0, 0, 0, 0, 0,
                         0);
    // The modes alternate between tuned (4 and 5) and untuned (0 and 6), so every step must change
    // both menus and a stale state shows up at once.
    for (const auto& [mode, bypassed] : {std::pair{4, true}, {0, false}, {5, true}, {6, false}}) {
        fx->setParameter(259, option(mode, 9.99f));
        tick(50);
        EXPECT_EQ(editor()->bandCountMenu->isBypassed(), bypassed) << mode;
        EXPECT_EQ(editor()->bandVarMenu->isBypassed(), bypassed) << mode;
    }
}

TEST_F(EditorTest, TheGoToEditedButtonShowsTheEditStateFromTheFirstTick) {
    ASSERT_TRUE(openBare());
    // The button starts with bitmap 10012, which stands for neither state, so the first tick has
    // to set one even though nothing has been edited.
    editor()->createKickButton(editor()->goToEditedButton, 271, 27, editor()->getEditorBitmap(10012), 0, 0, 0,
                               0, 0, 0);
    tick(50);
    EXPECT_EQ(editor()->goToEditedButton->getBackground(), editor()->getEditorBitmap(10014));
    // The new value is taken from the other half of the range, so it differs from the current one
    // whatever the default is.
    fx->setParameter(1, fx->getParameter(1) > 0.5f ? 0.1f : 0.9f);
    ASSERT_TRUE(fx->getEditChanged());
    tick(50);
    EXPECT_EQ(editor()->goToEditedButton->getBackground(), editor()->getEditorBitmap(10013));
}

TEST_F(EditorTest, TheXYRefreshMarksThePadOnlyOnItsPagesOfTheFront) {
    ASSERT_TRUE(openBare());
    editor()->xyDisplay = new TXYDisplay(CRect(0, 0, 200, 200), editor(), 0);
    // The pad is marked on pages 0 and 1 of side 0. Page 2 fails on the page alone, and side 2
    // with page 1 fails on the side alone.
    for (const auto& [side, page, dirty] :
         {std::tuple{0, 1, true}, {0, 0, true}, {0, 2, false}, {2, 1, false}}) {
        editor()->xyDisplay->setDirty(false);
        editor()->side = side;
        editor()->midPage = page;
        editor()->updateXYDisplay();
        EXPECT_EQ(editor()->xyDisplay->isDirty(), dirty) << side << " " << page;
    }
    editor()->close();
    EXPECT_EQ(editor()->xyDisplay, nullptr);
    // Close has cleared the pointer, so the refresh must cope with a null pad.
    editor()->updateXYDisplay();
}

TEST_F(EditorTest, MetersTakeTheSixLevelsInOrder) {
    ASSERT_TRUE(openBare());
    for (int i = 0; i < 6; ++i)
        editor()->vuMeters[i] = new TVu(CRect(7 * i, 0, 7 * i + 7, 54), editor());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(editor()->vuMeters[i]->getCovered(), 54) << "dark before the first level " << i;
    editor()->setVU(0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.5f);
    // The covered part is the dark rest of the 54 pixels, cut to whole pixels: level 0.25 leaves
    // 54 × 0.75 = 40.5, so 40, and level 0.75 leaves 13.5, so 13. A full level covers nothing.
    const int covered[6] = {40, 27, 13, 0, 54, 27};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(editor()->vuMeters[i]->getCovered(), covered[i]) << i;
    editor()->close();
    editor()->setVU(1, 1, 1, 1, 1, 1); // closed: nothing to reach
}

TEST_F(EditorTest, ModulationRingsFollowTheModeTheLockAndThePage) {
    ASSERT_TRUE(openBare());
    uEditor* e = editor();
    e->createKnob(e->frontKnobs[0], 1, 433, 25, 10021, 0, 0, 0, 0, 0, 0);
    e->createKnob(e->vocKnobs[0], 9, 13, 31, 10021, 0, 0, 0, 0, 0, 0);
    // Both locked knobs carry tag 6, so the tag alone cannot tell them apart; row 6 shows the
    // spread reading and row 3 the normal one.
    e->createKnob(e->vocLockedKnobs[3], 6, 314, 31, 10021, 0, 0, 0, 0, 0, 0);
    e->createKnob(e->vocLockedKnobs[6], 6, 630, 31, 10021, 0, 0, 0, 0, 0, 0);
    e->createKnob(e->additiveKnobs[0], 9, 13, 31, 10021, 0, 0, 0, 0, 0, 0);
    e->createKnob(e->xyKnobs[0], 95, 91, 224, 10025, 0, 0, 0, 0, 0, 0);
    e->createKnob(e->oscKnobs[0], 30, 158, 41, 10021, 0, 0, 0, 0, 0, 0);
    for (int tag : {1, 9, 6, 95, 30})
        fx->setParameter(tag, 0.7f);
    fx->dialAnimationOn = 1;
    fx->modDestinationValues[14] = 0.2f; // shown only by the locked row 6, the spread view
    // The ring has frames 0 to 148. A value of 0.7 gives int(103.6 + 0.1) = 103, and 1.0 gives
    // 148; the minimum caps anything above.
    auto ring = [&](float v) { return std::min(148, static_cast<int>(148.f * v + 0.1f)); };
    // If both readings of tag 6 fell on the same frame, the cases below could not notice a mix-up
    // between the two rows.
    ASSERT_NE(ring(fx->getDialMod(6, true)), ring(fx->getDialMod(6, false)));

    struct Case {
        int mode;
        bool locked;
        int page, side;
        std::vector<TKnob*> moved;
    };
    // The lock chooses between the two vocoder knob rows, but in mode 1 the additive knob moves
    // although the lock is on. The XY knob moves on pages 0 and 1, the oscillator knob on page 2,
    // and away from side 0 no ring moves.
    const Case cases[] = {
        {0, false, 0, 0, {e->frontKnobs[0], e->vocKnobs[0], e->xyKnobs[0]}},
        {6, true, 2, 0, {e->frontKnobs[0], e->vocLockedKnobs[3], e->vocLockedKnobs[6], e->oscKnobs[0]}},
        {1, true, 1, 0, {e->frontKnobs[0], e->additiveKnobs[0], e->xyKnobs[0]}},
        {0, false, 0, 2, {}},
    };
    TKnob* all[] = {e->frontKnobs[0],    e->vocKnobs[0], e->vocLockedKnobs[3], e->vocLockedKnobs[6],
                    e->additiveKnobs[0], e->xyKnobs[0],  e->oscKnobs[0]};
    for (const Case& c : cases) {
        // Every ring goes back to frame 0 first, so a ring left over from the previous case cannot
        // pass as moved, nor fail as one that should have stayed.
        for (TKnob* k : all)
            k->setOuterValue(0.f);
        fx->setParameter(259, option(c.mode, 9.99f));
        fx->setParameter(263, c.locked ? 1.f : 0.f);
        e->midPage = c.page;
        e->side = c.side;
        tick(50);
        for (TKnob* k : all) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), k) != c.moved.end();
            const bool spread = k == e->vocLockedKnobs[6];
            EXPECT_EQ(k->getRingFrame(), moved ? ring(fx->getDialMod(k->getTag(), spread)) : 0)
                << "mode " << c.mode << " page " << c.page << " side " << c.side << " tag " << k->getTag();
        }
    }
}

// The real editor, reopened: the tick's memory of what it last showed belongs to the old window.
class ReopenTest : public FrontTest {
  protected:
    // An editor opens on its back side, so the front has to be shown again after each open.
    void reopen() {
        editor()->close();
        ASSERT_TRUE(openEditor());
        showFront();
    }
};

TEST_F(ReopenTest, ATunedModeBypassesTheNewBandMenusAtTheFirstTick) {
    setMode(4);
    ASSERT_TRUE(openEditor());
    showFront();
    tick();
    EXPECT_TRUE(editor()->bandCountMenu->isBypassed());
    EXPECT_TRUE(editor()->bandVarMenu->isBypassed());
    reopen();
    // The engine's mode did not change across the reopen. If the tick still compared it with the
    // mode seen in the old window, it would skip the new menus and leave them active.
    EXPECT_FALSE(editor()->bandCountMenu->isBypassed()) << "a new menu";
    tick();
    EXPECT_TRUE(editor()->bandCountMenu->isBypassed()) << "the mode is unchanged, the menus are new";
    EXPECT_TRUE(editor()->bandVarMenu->isBypassed());
}

TEST_F(ReopenTest, TheSameHoveredKnobIsNamedInTheNewReadouts) {
    ASSERT_TRUE(openEditor());
    showFront();
    CPoint knob = centreOf(editor()->frontKnobs[0]);
    move(knob.x, knob.y, 0);
    tick();
    ASSERT_EQ(editor()->nameReadout->getString(), "Dry Volume");
    reopen();
    // The knob is a new object after the reopen, so its position is looked up again instead of
    // using the old pointer.
    knob = centreOf(editor()->frontKnobs[0]);
    move(knob.x, knob.y, 0);
    tick();
    EXPECT_EQ(editor()->nameReadout->getString(), "Dry Volume") << "same knob and value, but new readouts";
    EXPECT_EQ(editor()->valueReadout->getString(), display(fx.get(), 1));
}

// It adds nothing to FrontTest and only gives the test below a suite name of its own.
class OpenTest : public FrontTest {};

TEST_F(OpenTest, EveryControlShowsTheEnginesValueAndTheFirstTickTheEditState) {
    // Each pass starts from a newly built engine, first untouched and then with edits made before
    // the window opens, so that open itself must pick up the values.
    for (const bool edited : {false, true}) {
        build();
        if (edited) {
            fx->setParameter(1, 0.3f);
            setOption(259, 2, 9.99f);
            setOption(260, 3, 9.99f);
            setOption(340, 5, 15.99f);
            setOption(343, 8, 8.99f);
        }
        ASSERT_EQ(fx->getEditChanged(), edited);
        ASSERT_TRUE(openEditor());
        uEditor* e = editor();
        int checked = 0;
        for (int i = 0; i < e->nControls; ++i) {
            CControl* c = e->controls[i];
            // Controls marked to skip the refresh do not hold the engine's raw value, and tags
            // above 2046 are left out of the comparison.
            if (e->skipResync[i] || c->getTag() > 2046) continue;
            EXPECT_EQ(c->getValue(), fx->getParameter(c->getTag())) << "tag " << c->getTag();
            ++checked;
        }
        // Guards against a loop that passes because it skipped nearly everything.
        EXPECT_GT(checked, 100) << "the front side's knobs, switches and sliders";
        // The option menus show the engine's entry by index.
        EXPECT_EQ(e->vocoderModeMenu->getValue(), edited ? 2.f : float(fx->getVocoderMode()));
        EXPECT_EQ(e->bandCountMenu->getValue(), float(fx->getVocoderBands()));
        EXPECT_EQ(e->bandVarMenu->getValue(), float(fx->getBandVar()));
        if (edited) {
            EXPECT_EQ(e->pitchBendUpMenu->getValue(), 5.f);
            EXPECT_EQ(e->keyboardOctaveMenu->getValue(), 8.f);
        }
        tick();
        EXPECT_EQ(e->goToEditedButton->getBackground(), e->getEditorBitmap(edited ? 10013 : 10014)) << edited;
        editor()->close();
    }
}

TEST_F(ReopenTest, OpenRebuildsTheScreensOfTheModeAndPageAtOnce) {
    const int64_t before = liveKitObjects();
    setMode(0);
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(backgroundId(editor()->vocScreenContainer), 10060);
    editor()->close();
    EXPECT_EQ(liveKitObjects(), before);
    setMode(5);
    // The page is chosen while no window exists, so open has to read it, together with the new
    // mode, when it builds the areas.
    editor()->midPage = 3;
    ASSERT_TRUE(openEditor());
    // No tick yet: open's own refresh built both areas for the new mode and page.
    EXPECT_EQ(backgroundId(editor()->vocScreenContainer), 10065);
    EXPECT_EQ(backgroundId(editor()->midPageContainer), 10053);
    EXPECT_TRUE(editor()->vocScreenContainer->isChild(editor()->combTypeSwitch));
    EXPECT_TRUE(editor()->midPageContainer->isChild(editor()->followerKnobs[0]));
    // Open's own rebuild has already used up both flags, so the first tick finds no screen left to
    // rebuild.
    EXPECT_FALSE(editor()->vocScreenDirty);
    EXPECT_FALSE(editor()->midPageDirty);
    EXPECT_GT(editor()->nControls, 200);
}
