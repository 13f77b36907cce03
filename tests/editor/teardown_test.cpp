// Closing the editor releases everything open built: no kit object outlives the window, whichever
// side was shown, and the destructor closes an editor left open.
#include "controls/uEditorBarDisplay.h"
#include "controls/uEditorXYDisplay.h"
#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"

using namespace VSTGUI;

// The tests take liveKitObjects() before open, fill the editor with buildViews, tear it down, and
// compare the count with that baseline. Views that nobody shows matter as much as the shown ones:
// the frame cannot release them, so they test the editor's own handles.
class TeardownTest : public EditorTest {
  protected:
    // Views of every kind in the frame, in both areas and detached, as the two sides build them.
    void buildViews(bool frontShown) {
        startFromNothing();
        uEditor* e = editor();
        static constexpr const char* ENTRIES[3] = {"Fast", "Mid", "Slow"};
        CViewContainer* voc = e->vocScreenContainer;
        CViewContainer* mid = e->midPageContainer;

        // The create calls take the editor's own member as first argument and leave the new view
        // there, so nothing local to this test has to be released. The views made with new further
        // down are assigned to such members for the same reason.
        e->createKnob(e->frontKnobs[0], 1, 433, 25, 10021, 0, 0, 0, 0, 0, 0);
        e->createOnOff(e->frontSwitches[0], 4, 495, 8, e->getEditorBitmap(10012), 0, 0, 0, 0, 0, 0);
        e->createKnob(e->vocKnobs[0], 9, 13, 31, 10021, 0, 0, 0, 0, 0, 0);
        e->createOnOff(e->lockSwitch, 263, 538, 47, 10016, 0, 0, 0, 0, 0, 0);
        e->createMenu(e->tunedNoiseChordMenu, 272, 463, 49, 123, 19.99f, 3, ENTRIES, true, 0, 0, 0, 0, 0, 0);
        e->createSourceMenu(e->ampLfoSourceMenu[0], e->ampLfoSourceMenu[1], e->ampLfoSourceMenu[2], 276, 678,
                            154, 92, 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < 8; ++i)
            e->createXYDestinationMenu(i, 372, 45, 110, 0, 0, 0, 0, 0, 0);
        e->createRadio(e->pageButtons[0], 16, 395, e->getEditorBitmap(10030), 0, 0, 0, 0, 0, 0);
        e->createVerticalSlider(e->pitchBendSlider, 125, 14, 648, 0, 0, 0, 0, 0, 0);
        e->createKickButton(e->octaveUpButtons[0], 117, 189, 12, 11, 0, 0, 0, 0, 0, 0);
        e->vuMeters[0] = new TVu(CRect(586, 10, 593, 64), e);
        e->bandDisplay = new TBandDisplay(CRect(21, 190, 1110, 335), 0, 0);
        e->xyDisplay = new TXYDisplay(CRect(12, 11, 212, 211), e, 0);

        e->createKickButton(e->backLogoButton, 0, 0, 1132, 723, 0, 0, 0, 0, 0, 0);
        e->createMenu(e->barRespondMenu, EDITOR_ONLY_TAG, 754, 456, 190, 2.99f, 3, ENTRIES, true, 0, 0, 0, 0,
                      0, 0);
        e->createTextButton(e->a4Button, EDITOR_ONLY_TAG, 754, 532, 190, 21, "A4");
        e->createOnOff(e->captureSwitch, EDITOR_ONLY_TAG, 620, 415, e->getEditorBitmap(10012), 0, 0, 0, 0, 0,
                       0);

        // These views hang in the two containers rather than directly in the frame. When the back
        // is shown, the containers are not handed to show(), so their children have to go without
        // the frame's help.
        voc->addView(e->vocKnobs[0]);
        voc->addView(e->lockSwitch);
        voc->addView(e->tunedNoiseChordMenu);
        mid->addView(e->ampLfoSourceMenu[0]);
        mid->addView(e->xyDisplay);
        for (TOptionMenu* m : e->xyDestinationMenus)
            mid->addView(m);
        // Just one side goes into the frame, so each run leaves the other side's views built but
        // unshown. octaveUpButtons[0] is in neither list and in no container, so it stays detached
        // in both runs.
        if (frontShown) {
            for (CView* v : std::initializer_list<CView*>{voc, mid, e->frontKnobs[0], e->frontSwitches[0],
                                                          e->pageButtons[0], e->pitchBendSlider,
                                                          e->vuMeters[0], e->bandDisplay})
                show(v);
        } else {
            for (CView* v : std::initializer_list<CView*>{e->backLogoButton, e->barRespondMenu, e->a4Button,
                                                          e->captureSwitch})
                show(v);
        }
    }
    // The caller passes the count from before open. This helper reads the editor after close, so
    // it cannot be used once the engine and its editor are destroyed.
    void expectAllReleased(int64_t before) {
        uEditor* e = editor();
        // Equality catches both directions: a higher count is a view or bitmap left behind, a
        // lower one a release too many. The pointer checks that follow add what a count cannot
        // show, namely that no member still points at a released object.
        EXPECT_EQ(liveKitObjects(), before);
        EXPECT_EQ(e->getFrame(), nullptr);
        EXPECT_EQ(e->vocScreenContainer, nullptr);
        EXPECT_EQ(e->midPageContainer, nullptr);
        for (CBitmap* b : e->bitmaps)
            EXPECT_EQ(b, nullptr);
        EXPECT_EQ(e->nControls, 0);
        EXPECT_EQ(e->frontKnobs[0], nullptr);
        EXPECT_EQ(e->ampLfoSourceMenu[1], nullptr) << "sub-menu pointers cleared";
        for (auto& group : e->xyDestinationSubMenus)
            for (TOptionMenu* m : group)
                EXPECT_EQ(m, nullptr);
        EXPECT_EQ(e->backLogoButton, nullptr);
        EXPECT_FALSE(e->isOpen());
        EXPECT_FALSE(fx->isEditorOpen());
    }
};

TEST_F(TeardownTest, CloseWithTheFrontShownLeavesNoKitObject) {
    // Taken before openEditor because open itself creates kit objects, which close must release
    // too.
    const int64_t before = liveKitObjects();
    ASSERT_TRUE(openEditor());
    buildViews(true);
    editor()->close();
    expectAllReleased(before);
}

// Here voc, mid and the front views are built but never shown, while four back views are in the
// frame.
TEST_F(TeardownTest, CloseWithTheBackShownReleasesBothSides) {
    const int64_t before = liveKitObjects();
    ASSERT_TRUE(openEditor());
    buildViews(false);
    editor()->close();
    expectAllReleased(before);
}

TEST_F(TeardownTest, ASecondOpenStartsFromNothing) {
    const int64_t before = liveKitObjects();
    int registered = -1;
    // Rounds 0 and 2 show the front, round 1 the back, so each side is rebuilt after the other was
    // torn down.
    for (int round = 0; round < 3; ++round) {
        // Round 0 records the count and later rounds must match it. It is read before buildViews,
        // so it covers what open alone registered; controls surviving a close would raise it.
        ASSERT_TRUE(openEditor());
        // Each open registers the same controls afresh.
        if (round == 0) registered = editor()->nControls;
        EXPECT_EQ(editor()->nControls, registered);
        buildViews(round % 2 == 0);
        // 276 is the tag buildViews gives to createSourceMenu. Unlike the views, this table entry
        // must survive close, which is why it is read again afterwards.
        EXPECT_EQ(editor()->menuMax[276], 99.99f);
        editor()->close();
        expectAllReleased(before);
        EXPECT_EQ(editor()->menuMax[276], 99.99f) << "the menu scales stay across close and open";
    }
}

TEST_F(TeardownTest, TheDestructorClosesAnOpenEditor) {
    const int64_t before = liveKitObjects();
    ASSERT_TRUE(openEditor());
    buildViews(true);
    // Destroys the engine with the window still open. The editor goes with it, so only the object
    // count can be checked afterwards.
    fx.reset();
    EXPECT_EQ(liveKitObjects(), before);
}

// The engine destroyed during a front knob's drag closes its editor first: the gesture ends once,
// through the engine, to the host.
TEST_F(TeardownTest, DestroyingTheEngineDuringADragEndsTheGestureThroughIt) {
    const int64_t before = liveKitObjects();
    ASSERT_TRUE(openEditor());
    click(4, 4); // the back's return to the front
    ASSERT_EQ(editor()->side, 0);
    // Drops whatever the click above caused, so that the begin counted below can only come from
    // the drag.
    host.calls.clear();
    // The button goes down on the knob and moves up 10 pixels, but is never released. The gesture
    // is therefore still open when the engine is destroyed.
    press(441, 27);
    move(441, 17);
    const auto begun = host.callsOf(audioMasterBeginEdit);
    ASSERT_EQ(begun.size(), 1u);
    fx.reset();
    // The recording host belongs to the fixture and outlives the engine, so its calls can still be
    // read. Exactly one end is required, and its index must be that of the begin: a missing end
    // would leave the host in an edit, a second one would be unbalanced.
    const auto ended = host.callsOf(audioMasterEndEdit);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].index, begun[0].index);
    EXPECT_EQ(liveKitObjects(), before);
}

// A widget member that no tear-down list names: declared as a handle of the front set, it is
// released by close like every other, and one still held when the editor goes is released then.
class GrownEditor : public uEditor {
  public:
    using uEditor::uEditor;
    // Passing frontViews to the handle is all the registration there is. Members of a derived
    // class are destroyed before the base class, so these handles go while the base part of the
    // editor still exists.
    TViewRef<TKnob> addedKnob{frontViews};
    TViewArray<TViewRef<TOnOff>, 2> addedSwitches{backViews};
};

TEST_F(TeardownTest, AWidgetMemberNamedNowhereIsReleasedByClose) {
    const int64_t before = liveKitObjects();
    // Only the address is used, as the parent window for open.
    int parent = 0;
    auto grown = std::make_unique<GrownEditor>(fx.get());
    ASSERT_TRUE(grown->open(&parent));
    grown->createKnob(grown->addedKnob, 25, 917, 428, 10021, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(grown->addedKnob, nullptr);
    grown->getFrame()->addView(grown->addedKnob); // shown: the frame borrows the handle's reference
    // Never added to the frame, so only the handle can lead to its release. Element 0 stays empty,
    // which close must cope with as well.
    grown->addedSwitches[1] = new TOnOff(CRect(0, 0, 10, 10), grown.get(), EDITOR_ONLY_TAG, nullptr, true, 0);
    grown->close();
    EXPECT_EQ(liveKitObjects(), before);
    EXPECT_EQ(grown->addedKnob, nullptr);
    EXPECT_EQ(grown->addedSwitches[1], nullptr);

    // Held without a window: the editor's going releases it.
    grown->addedKnob =
        new TKnob(CRect(0, 0, 10, 10), grown.get(), 25, nullptr, nullptr, CPoint(0, 0), 149, true);
    // presetMenu is a member of uEditor itself, so this second half covers a base handle next to
    // the added one.
    grown->presetMenu = new TOptionMenu(CRect(0, 0, 10, 10), grown.get(), EDITOR_ONLY_TAG, nullptr, nullptr,
                                        0x100, 0, true, false);
    // Proves that the two new objects are counted; without it, the equality after the reset could
    // hold for no reason.
    EXPECT_GT(liveKitObjects(), before);
    grown.reset();
    EXPECT_EQ(liveKitObjects(), before);
}
