// Dragging a knob onto the modulation display or an XY destination menu: the knob gets its value
// back and its parameter gets a route; before the release the drag goes on.
#include "controls/uEditorBarDisplay.h"
#include "routing_fixture.h"

using namespace VSTGUI;

namespace {

class DropTest : public RoutedEditorTest {
  protected:
    void SetUp() override {
        RoutedEditorTest::SetUp();
        for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
            fx->setModVariables(s, false, 0.5f, 0, 0);
        for (int k = 0; k < 8; ++k)
            fx->setModDestinationByTag(XY_MOD_DESTINATION_TAG[size_t(k)], 0);
    }
    // A knob of tag is pressed at a value, dragged up to another and released.
    void drag(int tag, float to, float from = START) {
        TKnob* k = place(knob(0, tag));
        fx->setParameter(tag, from);
        k->setValue(from);
        const CPoint p = centreOf(k);
        press(p.x, p.y);
        move(p.x, p.y - double(to - from) * 200.0);
        release(p.x + 300, p.y - double(to - from) * 200.0);
        ASSERT_NEAR(value(tag), to, 1e-4);
    }
    static constexpr float START = 0.25f;
    void useSlots(int count) {
        for (int s = 0; s < count; ++s)
            fx->setModVariables(s, true, 0.2f, 3, 40 + s);
    }
};

TEST_F(DropTest, DropOnTheMatrixRestoresTheKnobAndFillsTheFirstFreeSlot) {
    useSlots(2);
    fx->setParameter(MOD_SOURCE_TAG[2], (7 + 0.1f) / MOD_SOURCE_SCALE);
    drag(25, 0.9f);
    clearFlags();
    host.calls.clear();

    editor()->dropMod();

    EXPECT_FLOAT_EQ(value(25), START);
    EXPECT_EQ(fx->getModDestination(2), fx->getDestinationForTag(25));
    EXPECT_FLOAT_EQ(value(MOD_AMOUNT_TAG[2]), 0.5f);
    EXPECT_FLOAT_EQ(value(MOD_BYPASS_TAG[2]), 0.0f);
    EXPECT_EQ(fx->getModSource(2), 7); // the source stays
    EXPECT_EQ(fx->getModDestination(3), 0);
    EXPECT_EQ(editor()->midPageDirty, 1);
    EXPECT_EQ(editor()->dropTag, -1);
    EXPECT_EQ(host.count(audioMasterAutomate), 0u);
}

TEST_F(DropTest, BeforeTheReleaseTheDragGoesOn) {
    TKnob* k = place(knob(0, 25));
    fx->setParameter(25, START);
    k->setValue(START);
    const CPoint p = centreOf(k);
    press(p.x, p.y);
    move(p.x, p.y - 100);
    editor()->dropMod();
    editor()->dropXYMod(3);
    EXPECT_EQ(editor()->dropTag, 25);
    EXPECT_NEAR(value(25), START + 0.5f, 1e-4);
    EXPECT_EQ(fx->getModDestination(0), 0);
    EXPECT_EQ(fx->getModDestinationFromTag(293), 0);
    release(p.x, p.y - 100);
    editor()->dropMod();
    EXPECT_EQ(fx->getModDestination(0), fx->getDestinationForTag(25));
    EXPECT_FLOAT_EQ(value(25), START);
}

TEST_F(DropTest, AFullMatrixOnlyRestoresTheKnob) {
    useSlots(NUM_MATRIX_SLOTS);
    drag(25, 0.9f);
    editor()->dropMod();
    EXPECT_FLOAT_EQ(value(25), START);
    for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
        EXPECT_EQ(fx->getModDestination(s), 40 + s);
}

TEST_F(DropTest, UndroppableKnobsAndUnknownTagsEndTheDragWithoutARoute) {
    // Tag 7 is not droppable: the knob keeps its new value.
    drag(7, 0.9f);
    editor()->dropMod();
    EXPECT_FLOAT_EQ(value(7), 0.9f);
    EXPECT_EQ(editor()->dropTag, -1);
    EXPECT_EQ(fx->getModDestination(0), 0);

    // Tags outside the parameters count as not droppable.
    for (int tag : {-5, 2048, EDITOR_ONLY_TAG, 1 << 30}) {
        editor()->setDropTag(tag);
        editor()->releasedDropDial();
        editor()->dropMod();
        EXPECT_EQ(editor()->dropTag, -1);
        editor()->setDropTag(tag);
        editor()->releasedDropDial();
        editor()->dropXYMod(0);
        EXPECT_EQ(editor()->dropTag, -1);
    }
    EXPECT_EQ(fx->getModDestination(0), 0);
    EXPECT_EQ(fx->getModDestinationFromTag(290), 0);
}

TEST_F(DropTest, AKnobWithoutADestinationRoutesNothingAnywhere) {
    ASSERT_EQ(fx->getDestinationForTag(3), -1);
    drag(3, 1.0f);
    editor()->dropMod();
    EXPECT_EQ(fx->getModDestination(0), 0);
    drag(3, 1.0f);
    editor()->dropXYMod(1);
    EXPECT_EQ(fx->getModDestinationFromTag(291), 0);
    EXPECT_EQ(editor()->dropTag, -1);
}

TEST_F(DropTest, DropOnAnXYDestinationRoutesThatAxisAtFullAmount) {
    fx->setParameter(XY_MOD_AMOUNT_TAG[5], 0.3f);
    drag(26, 0.7f);
    clearFlags();
    editor()->dropXYMod(5);
    EXPECT_FLOAT_EQ(value(26), START);
    EXPECT_EQ(fx->getModDestinationFromTag(XY_MOD_DESTINATION_TAG[5]), fx->getDestinationForTag(26));
    EXPECT_FLOAT_EQ(value(XY_MOD_AMOUNT_TAG[5]), 1.0f);
    EXPECT_EQ(editor()->midPageDirty, 1);
    for (int k = 0; k < 8; ++k) {
        if (k == 5) continue;
        EXPECT_EQ(fx->getModDestinationFromTag(XY_MOD_DESTINATION_TAG[size_t(k)]), 0) << k;
    }

    // Only eight destination menus exist.
    drag(26, 0.6f);
    editor()->dropXYMod(8);
    editor()->dropXYMod(-1);
    EXPECT_NEAR(value(26), 0.6f, 1e-4);
}

// Through the idle tick: the view under the mouse decides at the first tick after the release.
TEST_F(DropTest, TheFirstTickAfterTheReleaseTakesTheDrop) {
    showPage(3);
    const CPoint onMatrix = centreOf(editor()->modDisplay);
    TKnob* k = place(knob(0, 25));
    auto pressKnob = [&] {
        fx->setParameter(25, START);
        k->setValue(START);
        const CPoint p = centreOf(k);
        press(p.x, p.y);
        move(p.x, p.y - 50);
    };

    // Held over the matrix for some ticks: nothing yet; released there: routed at the next tick.
    pressKnob();
    move(onMatrix.x, onMatrix.y);
    tick();
    tick();
    EXPECT_EQ(fx->getModDestination(0), 0);
    EXPECT_EQ(editor()->dropTag, 25);
    release(onMatrix.x, onMatrix.y);
    tick();
    EXPECT_EQ(fx->getModDestination(0), fx->getDestinationForTag(25));
    EXPECT_FLOAT_EQ(value(25), START);
    EXPECT_EQ(editor()->dropTag, -1);

    // Released over nothing that takes a drop: forgotten, the knob keeps its new value.
    pressKnob();
    release(700, 600);
    tick();
    EXPECT_EQ(editor()->dropTag, -1);
    EXPECT_NEAR(value(25), START + 0.25f, 1e-4);
    move(onMatrix.x, onMatrix.y, 0);
    tick();
    EXPECT_EQ(fx->getModDestination(1), 0);

    // Released over XY destination menu 2.
    showPage(1);
    const CPoint onMenu = centreOf(editor()->xyDestinationMenus[2]);
    pressKnob();
    move(onMenu.x, onMenu.y);
    release(onMenu.x, onMenu.y);
    tick();
    EXPECT_EQ(fx->getModDestinationFromTag(292), fx->getDestinationForTag(25));
    EXPECT_FLOAT_EQ(value(99), 1.0f);
    EXPECT_FLOAT_EQ(value(25), START);
}

} // namespace
