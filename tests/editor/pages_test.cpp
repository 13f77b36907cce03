// The vocoder screen and the middle pages through the real editor: the background and the views
// each mode, lock and tracking state and each page shows, the oscillator page's bypassed looks and
// the menus' refresh from the engine.
#include <functional>

#include "engine/uPluginStrings.h"
#include "front_fixture.h"

using namespace VSTGUI;

// Adds to FrontTest two readers, which return the current children of the voice screen and middle
// page containers, and a page switcher. The tests compare those lists with == against vectors of
// pointers, so a missing view, an extra one or a changed order fails just like a wrong one.
class PagesTest : public FrontTest {
  protected:
    std::vector<CView*> vocScreen() const { return childrenOf(editor()->vocScreenContainer); }
    std::vector<CView*> midPage() const { return childrenOf(editor()->midPageContainer); }
    // Writes the page number straight into the editor and then rebuilds the area, without going
    // through the page buttons. That also lets a test ask for a number no button stands for, such
    // as 7.
    void showPage(int page) {
        editor()->midPage = page;
        editor()->showMidScreen();
    }
};

// Runs the cases one after another on the same editor, so each also shows that views left by the
// previous mode are gone.
TEST_F(PagesTest, TheVocoderScreenFollowsModeLockAndTracking) {
    openFront(1);
    uEditor* e = editor();
    struct Case {
        int mode;
        bool locked, tracking;
        int background;
        std::function<std::vector<CView*>()> views;
        std::vector<int> lastKnobTags; // the tags of the last three knobs shown
    };
    // Builds a function, not a list: the views are gathered when the case is checked. The knob
    // container is captured by reference, so it must outlive the returned function; here it is a
    // member of the editor.
    auto knobsThenLockThenEnvelope = [e](auto& knobs) {
        return [e, &knobs] {
            std::vector<CView*> v;
            append(v, knobs);
            append(v, e->lockSwitch, e->envDisplay);
            return v;
        };
    };
    // The lock swaps the knob set in modes 0, 2 and 3: mode 0 ends in tags 12, 14, 13 unlocked and
    // 6, 14, 7 locked. Mode 6 expects the same as locked mode 0. In mode 1 tracking changes the
    // background from 10061 to 10066 but not the views, while in mode 3 the background stays
    // 10063.
    const Case cases[] = {
        {0, true, false, 10060, knobsThenLockThenEnvelope(e->vocLockedKnobs), {6, 14, 7}},
        {0, false, false, 10060, knobsThenLockThenEnvelope(e->vocKnobs), {12, 14, 13}},
        {6, true, false, 10060, knobsThenLockThenEnvelope(e->vocLockedKnobs), {6, 14, 7}},
        {1,
         true,
         false,
         10061,
         [e] {
             std::vector<CView*> v;
             append(v, e->additiveKnobs);
             append(v, e->additiveKeyboardSwitch, e->envDisplay);
             return v;
         },
         {6, 8, 7}},
        {1,
         false,
         true,
         10066,
         [e] {
             std::vector<CView*> v;
             append(v, e->additiveKnobs);
             append(v, e->additiveKeyboardSwitch, e->envDisplay);
             return v;
         },
         {6, 8, 7}},
        {2, false, false, 10062, knobsThenLockThenEnvelope(e->vocAddKnobs), {14, 13, 21}},
        {2, true, false, 10062, knobsThenLockThenEnvelope(e->vocAddLockedKnobs), {14, 7, 21}},
        {3, false, false, 10063, knobsThenLockThenEnvelope(e->noiseKnobs), {14, 13, 19}},
        {3, true, true, 10063, knobsThenLockThenEnvelope(e->noiseLockedKnobs), {14, 7, 19}},
        {4,
         true,
         false,
         10064,
         [e] {
             std::vector<CView*> v;
             append(v, e->tunedNoiseKnobs);
             // Octave button pairs 1 and 2 belong to this screen, 3 and 4 to the mode 5 screen,
             // and pair 0 to the oscillator page.
             append(v, e->octaveDownButtons[1], e->octaveUpButtons[1], e->octaveDownButtons[2],
                    e->octaveUpButtons[2], e->tunedNoiseChordMenu, e->envDisplay);
             return v;
         },
         {17, 18, 19}},
        {5,
         false,
         false,
         10065,
         [e] {
             std::vector<CView*> v;
             append(v, e->tunedCombKnobs);
             // This screen ends in the comb type switch and, unlike the others in the table, has
             // no envelope display.
             append(v, e->octaveDownButtons[3], e->octaveUpButtons[3], e->octaveDownButtons[4],
                    e->octaveUpButtons[4], e->tunedCombChordMenu, e->combTypeSwitch);
             return v;
         },
         {16, 22, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.locked ? " locked" : "") +
                     (c.tracking ? " tracking" : ""));
        // Mode, lock and tracking are all set before applyMode and the redraw, so nothing carries
        // over from the previous case.
        setMode(c.mode);
        setSwitch(263, c.locked);
        setSwitch(20, c.tracking);
        applyMode();
        e->showVocScreen();
        EXPECT_EQ(backgroundId(e->vocScreenContainer), idOf(c.background));
        const std::vector<CView*> shown = vocScreen();
        EXPECT_EQ(shown, c.views());
        std::vector<int> tags;
        // The cast gives null for switches, menus and displays, so just the knobs' tags are kept,
        // in the order shown.
        for (CView* v : shown)
            if (auto* k = dynamic_cast<TKnob*>(v)) tags.push_back(k->getTag());
        // Must stop the test rather than merely record a failure: with fewer than three tags,
        // end() - 3 below would point before the start of the vector.
        ASSERT_GE(tags.size(), 3u);
        EXPECT_EQ(std::vector<int>(tags.end() - 3, tags.end()), c.lastKnobTags);
    }
}

// Both chord menus are fed from parameter 272. It changes from 7 to 3 between the two screens, so
// the second menu can't pass by showing the earlier value.
TEST_F(PagesTest, TheTunedScreensShowTheEnginesChord) {
    openFront(0);
    setOption(272, 7, 19.99f);
    setMode(4);
    editor()->showVocScreen();
    EXPECT_EQ(editor()->tunedNoiseChordMenu->getValue(), 7.f);
    setOption(272, 3, 19.99f);
    setMode(5);
    editor()->showVocScreen();
    EXPECT_EQ(editor()->tunedCombChordMenu->getValue(), 3.f);
}

TEST_F(PagesTest, EachPageShowsItsViewsOverItsBackground) {
    openFront(2);
    uEditor* e = editor();
    // Set before the pages are shown; pages 0 and 1 must then light record button 2 and leave 0
    // and 1 dark.
    fx->setParameter(280, 1.0f); // XY record mode 2, "Replay"
    struct Case {
        int page;
        int background;
        std::function<std::vector<CView*>()> views;
    };
    const Case cases[] = {
        {0, 10058,
         [e] {
             std::vector<CView*> v;
             // Page 0 takes a single XY knob and a single XY switch, where page 1 below takes both
             // whole sets.
             append(v, e->xyKnobs[0]);
             append(v, e->xyRecordButtons);
             append(v, e->xySwitches[0], e->xyMenuButton, e->xyDisplay, e->specDisplay);
             return v;
         }},
        {1, 10050,
         [e] {
             std::vector<CView*> v;
             append(v, e->xyKnobs);
             append(v, e->xySwitches);
             append(v, e->xyRecordButtons);
             append(v, e->xyPlayModeMenu, e->xySyncMenu, e->xyLoopMenu, e->xyPointQuantMenu,
                    e->xySpaceQuantMenu, e->xyTimeQuantMenu, e->xySpeedSourceMenu[0]);
             append(v, e->xyDestinationMenus);
             append(v, e->xyMenuButton, e->xyDisplay);
             return v;
         }},
        {2, 10051,
         [e] {
             std::vector<CView*> v;
             append(v, e->oscKnobs);
             append(v, e->oscSwitches);
             append(v, e->octaveDownButtons[0], e->octaveUpButtons[0], e->playModeMenu, e->oscChordMenu,
                    e->portamentoMenu, e->ampLfoSourceMenu[0], e->pitchLfoSourceMenu[0], e->oscMenuButton);
             return v;
         }},
        {3, 10053,
         [e] {
             std::vector<CView*> v;
             append(v, e->followerKnobs);
             append(v, e->followerSourceMenu, e->vuMeters[4], e->vuMeters[5], e->modDisplay);
             return v;
         }},
        {4, 10054,
         [e] {
             std::vector<CView*> v;
             append(v, e->groupDisplays);
             return v;
         }},
        {5, 10052,
         [e] {
             std::vector<CView*> v;
             append(v, e->fxKnobs);
             append(v, e->fxSwitches);
             return v;
         }},
    };
    // Page 2 looks different in other modes; mode 0 is the one that gives the 10051 expected
    // above.
    setMode(0);
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        showPage(c.page);
        EXPECT_EQ(backgroundId(e->midPageContainer), idOf(c.background));
        EXPECT_EQ(midPage(), c.views());
        // Exactly one page button may be lit. For page 3 the six values are 0, 0, 0, 1, 0, 0.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(e->pageButtons[i]->getValue(), i == c.page ? 1.f : 0.f);
        if (c.page <= 1) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(e->xyRecordButtons[i]->getValue(), i == 2 ? 1.f : 0.f);
        }
    }
    // A page out of range leaves the area empty over its last background.
    showPage(7);
    EXPECT_TRUE(midPage().empty());
    // The last case was page 5, whose background is 10052.
    EXPECT_EQ(backgroundId(e->midPageContainer), idOf(10052));
}

// Checks three looks: everything active (10051), everything bypassed (10055), and just the knobs
// listed in noOscillator bypassed (10056).
TEST_F(PagesTest, TheOscillatorPageDimsWhatTheModeDoesNotUse) {
    openFront(0);
    uEditor* e = editor();
    const std::vector<int> noOscillator = {35, 37, 34, 40, 41, 39, 43};
    struct Case {
        int mode;
        bool tracking;
        int background;
        int state; // 0 active, 1 all bypassed, 2 the oscillator's own parts bypassed
    };
    // Mode 1 appears twice: without tracking the whole page is bypassed, with tracking just the
    // listed knobs are. Mode 0 returns at the end to show that the bypass is lifted again.
    const Case cases[] = {{0, false, 10051, 0}, {2, false, 10051, 0}, {1, false, 10055, 1},
                          {3, false, 10055, 1}, {6, false, 10055, 1}, {4, false, 10056, 2},
                          {5, false, 10056, 2}, {1, true, 10056, 2},  {0, false, 10051, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.tracking ? " tracking" : ""));
        setMode(c.mode);
        setSwitch(20, c.tracking);
        applyMode();
        showPage(2);
        EXPECT_EQ(backgroundId(e->midPageContainer), c.background);
        for (TKnob* k : e->oscKnobs) {
            const bool own =
                std::find(noOscillator.begin(), noOscillator.end(), k->getTag()) != noOscillator.end();
            // In state 2 the knob with tag 35 is bypassed because it is listed, while the one with
            // tag 30 stays active. In state 1 both are bypassed.
            EXPECT_EQ(k->isBypassed(), c.state == 1 || (c.state == 2 && own)) << "knob " << k->getTag();
        }
        // Switches and menus have no partial look: in state 2 they stay active.
        for (TOnOff* s : e->oscSwitches)
            EXPECT_EQ(s->isBypassed(), c.state == 1) << "switch " << s->getTag();
        for (TOptionMenu* m :
             std::initializer_list<TOptionMenu*>{e->playModeMenu, e->oscChordMenu, e->portamentoMenu,
                                                 e->ampLfoSourceMenu[0], e->pitchLfoSourceMenu[0]})
            EXPECT_EQ(m->isBypassed(), c.state == 1) << "menu " << m->getTag();
        EXPECT_EQ(e->oscMenuButton->isBypassed(), c.state == 1);
    }
}

// Choices are set in the engine before the page is shown, so the menus can match only if showing
// the page brings them up to date.
TEST_F(PagesTest, PagesShowTheEnginesChoicesInTheirMenus) {
    openFront(0);
    uEditor* e = editor();
    setOption(288, 5, 99.99f);
    // Gives the eight destinations distinct choices, 3, 13, up to 73, so a mixed-up slot is
    // caught. For i = 2, parameter 292 gets 23 and menu 2 must read MOD_DESTINATION_STRING[23].
    for (int i = 0; i < 8; ++i)
        setOption(290 + i, 10 * i + 3, 199.99f);
    setOption(282, 2, 3.0f);
    setOption(285, 30, 30.0f);
    showPage(1);
    EXPECT_EQ(e->xySpeedSourceMenu[0]->getString(), MOD_SOURCE_STRING[5]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(e->xyDestinationMenus[i]->getString(), MOD_DESTINATION_STRING[10 * i + 3]) << i;
    EXPECT_EQ(e->xyPlayModeMenu->getValue(), 2.f);
    EXPECT_EQ(e->xyTimeQuantMenu->getValue(), 30.f);

    // The two LFO sources get different choices, 40 and 51, so swapped menus would fail.
    setOption(276, 40, 99.99f);
    setOption(279, 51, 99.99f);
    setOption(270, 2, 9.99f);
    showPage(2);
    EXPECT_EQ(e->ampLfoSourceMenu[0]->getString(), MOD_SOURCE_STRING[40]);
    EXPECT_EQ(e->pitchLfoSourceMenu[0]->getString(), MOD_SOURCE_STRING[51]);
    EXPECT_EQ(e->playModeMenu->getValue(), 2.f);

    setOption(309, 4, 9.99f);
    showPage(3);
    EXPECT_EQ(e->followerSourceMenu->getValue(), 4.f);
}

TEST_F(PagesTest, TheWave3DPageFeedsTheHistoryTheTickCounter) {
    openFront(0);
    showPage(0);
    tick(300);
    editor()->updateXYDisplay();
    // The expected count is worked out from the editor's own tick value, so it doesn't depend on
    // where the clock started. The fraction is dropped: 499 ticks would give 1 and 500 would give
    // 2.
    EXPECT_EQ(editor()->specDisplay->getFrameCounter(), static_cast<int32_t>(editor()->lastIdleTicks / 250));
}

TEST_F(PagesTest, BypassedOscillatorControlsIgnoreTheMouseUntilTheModeUsesThemAgain) {
    openFront(0);
    uEditor* e = editor();
    TKnob* knob = e->oscKnobs[0];   // tag 30
    TOnOff* sw = e->oscSwitches[0]; // tag 33
    TOptionMenu* menu = e->playModeMenu;
    // A drag up the knob, a click on the switch and one on the menu, through the frame.
    auto touchAll = [&] {
        // The centres are read anew on each call, so both rounds aim at where the controls are at
        // that moment.
        const CPoint k = centreOf(knob), s = centreOf(sw), m = centreOf(menu);
        press(k.x, k.y);
        // Y grows downwards, so subtracting 40 drags upwards.
        move(k.x, k.y - 40);
        release(k.x, k.y - 40);
        click(s.x, s.y);
        chooser.dismiss();
        click(m.x, m.y);
    };

    setMode(3); // "Noise": the page shows every oscillator control bypassed
    applyMode();
    showPage(2);
    // Read after the page is shown, so a change made by the refresh itself isn't mistaken for an
    // effect of the mouse.
    const float knobBefore = knob->getValue(), switchBefore = sw->getValue();
    touchAll();
    EXPECT_EQ(knob->getValue(), knobBefore);
    EXPECT_EQ(sw->getValue(), switchBefore);
    EXPECT_TRUE(chooser.shown().empty());

    setMode(0);
    applyMode();
    showPage(2);
    // Repeats the same gestures with the controls active. This proves that they do reach the
    // controls, without which the unchanged values above would mean little.
    touchAll();
    EXPECT_GT(knob->getValue(), knobBefore);
    EXPECT_NE(sw->getValue(), switchBefore);
    // One menu in total: the bypassed round added none.
    EXPECT_EQ(chooser.shown().size(), 1u);
}
