// The control factory: placement at the four sizes, sizes from bitmaps, the registration rule,
// missing filmstrips, the source and destination menus and the option-menu index conversion.
#include "controls/uGuiResources.h"
#include "controls/vantorControls.h"
#include "editor_fixture.h"
#include "engine/uPluginStrings.h"
#include "gui/cbitmap.h"
#include "gui/cbuttons.h"

using namespace VSTGUI;

namespace {

// Place and size of a view in whole pixels, kept as doubles because the kit's rectangles hold
// doubles, so they compare without a cast.
struct TBox {
    double left, top, width, height;
};

// Reads the view's own rectangle, so left and top are relative to the parent that holds the view.
TBox boxOf(const CView* v) {
    const CRect& r = v->getViewSize();
    return {r.left, r.top, r.getWidth(), r.getHeight()};
}

// The null check is fatal only inside this helper: it returns before the view is read, and the
// calling test runs on. The four numbers are compared exactly, since the factory truncates to
// whole pixels and an error of one pixel is what these tests look for.
void expectBox(const CView* v, TBox expected, const std::string& what) {
    ASSERT_NE(v, nullptr) << what;
    const TBox b = boxOf(v);
    EXPECT_EQ(b.left, expected.left) << what;
    EXPECT_EQ(b.top, expected.top) << what;
    EXPECT_EQ(b.width, expected.width) << what;
    EXPECT_EQ(b.height, expected.height) << what;
}

} // namespace

// Builds controls one at a time in an editor whose own views were set aside, so each test knows
// exactly what is in the registry and which bitmaps are loaded.
class FactoryTest : public EditorTest {
  protected:
    // The screen size is read when the engine is constructed, so every call replaces engine and
    // editor, and an editor pointer from an earlier call is no longer valid. The check is
    // non-fatal because a fatal one cannot be used in a function that returns a value.
    uEditor* open(int scaleIndex) {
        buildAtScale(scaleIndex);
        EXPECT_TRUE(openBare());
        return editor();
    }
    // Finds the place of a base id, the 100 % number, in the editor's bitmap array, which runs
    // parallel to EDITOR_BITMAP_BASES. An id that is not listed gives -1, so replaceBitmap must
    // only be called with listed ones.
    int bitmapIndex(int base) const {
        for (size_t i = 0; i < EDITOR_BITMAP_BASES.size(); ++i)
            if (EDITOR_BITMAP_BASES[i] == base) return static_cast<int>(i);
        return -1;
    }
    // Replaces one of the editor's bitmaps (null: none loaded).
    void replaceBitmap(int base, CBitmap* bitmap) {
        // A reference to the array element, so that releasing the old bitmap and storing the new
        // one act on the same slot. No reference is added for the new bitmap: the one it was
        // created with passes to the editor.
        CBitmap*& slot = editor()->bitmaps[bitmapIndex(base)];
        editor()->removeBitmap(slot);
        slot = bitmap;
    }
};

// Works on an editor that is never opened, as scaling needs only the size chosen at construction.
TEST_F(FactoryTest, ScaledPositionsTruncateTheSinglePrecisionProductAndAddTheCorrection) {
    struct Case {
        int scaleIndex, v, c125, c150, c200, expected;
    };
    // Each row carries corrections for all three larger sizes, and only the one of its own size
    // may count. 131 at 125 % is 163.75, cut to 163, plus 1 gives 164; at 150 % the same row gives
    // 196 with nothing added. Truncation goes towards zero, so -13 becomes -16 from -16.25. At 100
    // % no correction applies: 433 stays 433 despite the fives.
    const Case cases[] = {
        {0, 433, 5, 5, 5, 433}, {1, 25, 0, 0, 0, 31},    {2, 433, 0, 0, 0, 649},  {3, 723, 0, 0, 0, 1446},
        {1, 131, 1, 0, 0, 164}, {2, 131, 1, 0, 0, 196},  {1, 205, -1, 0, 0, 255}, {3, 131, 0, 0, 7, 269},
        {1, -13, 0, 0, 0, -16}, {1, 903, 0, 0, 0, 1128},
    };
    for (int s = 0; s < 4; ++s) {
        buildAtScale(s);
        for (const Case& c : cases) {
            if (c.scaleIndex != s) continue;
            EXPECT_EQ(editor()->getScaled(c.v, c.c125, c.c150, c.c200), c.expected) << s << " " << c.v;
        }
        // Whole-number corrections select the truncating form even for a fractional position: 12.9
        // at 150 % is 19.35, cut to 19, plus 2 gives 21.
        EXPECT_EQ(editor()->getScaled(12.9f, 1, 2, 3), std::vector<int>({12, 17, 21, 28})[s]);
        // With fractional corrections the result keeps its fraction: 12.9 at 200 % is 25.8, plus
        // 0.125 gives 25.925.
        EXPECT_FLOAT_EQ(editor()->getScaled(12.9f, 0.5f, 0.25f, 0.125f),
                        std::vector<float>({12.9f, 12.9f * 1.25f + 0.5f, 12.9f * 1.5f + 0.25f, 25.925f})[s]);
    }
}

// All corrections passed here are zero, so the extra pixels in the tables are ones the factory
// adds by itself for that kind of control.
TEST_F(FactoryTest, KnobsAndMenusLandWhereTheLayoutSaysAtEverySize) {
    // Knob (tag 1 at 433, 25, ring 10021): the extra pixel at 125 %; a ring of 10024 takes the small
    // knob's size at the same place. Menu (259 at 143, 104, width 110): 2 extra pixels at 125 %, 1 at
    // 150 %. Source menu (276 at 678, 154, width 92): 1 extra pixel at 125 % and at 150 %.
    const TBox knob[4] = {{433, 25, 36, 36}, {541, 32, 45, 45}, {649, 37, 54, 54}, {866, 50, 72, 72}};
    const int smallKnob[4] = {28, 35, 42, 56};
    // At 125 % the top is 104 * 1.25 = 130 plus 2, while the width 137.5 is cut to 137. The height
    // starts from 13 at 100 %, which the caller does not pass.
    const TBox menu[4] = {{143, 104, 110, 13}, {178, 132, 137, 16}, {214, 157, 165, 19}, {286, 208, 220, 26}};
    const TBox source[4] = {
        {678, 154, 92, 13}, {847, 193, 115, 16}, {1017, 232, 138, 19}, {1356, 308, 184, 26}};
    static constexpr const char* MODES[7] = {"a", "b", "c", "d", "e", "f", "g"};
    for (int s = 0; s < 4; ++s) {
        // Fetched anew in each pass, because opening at another size destroys the previous editor.
        uEditor* e = open(s);
        const std::string at = "scale " + std::to_string(s);
        e->createKnob(e->frontKnobs[0], 1, 433, 25, 10021, 0, 0, 0, 0, 0, 0);
        expectBox(e->frontKnobs[0], knob[s], "knob " + at);
        e->createKnob(e->frontKnobs[1], 26, 433, 25, 10024, 0, 0, 0, 0, 0, 0);
        expectBox(e->frontKnobs[1], {knob[s].left, knob[s].top, double(smallKnob[s]), double(smallKnob[s])},
                  "small knob " + at);
        e->createMenu(e->vocoderModeMenu, 259, 143, 104, 110, 9.99f, 7, MODES, true, 0, 0, 0, 0, 0, 0);
        expectBox(e->vocoderModeMenu, menu[s], "menu " + at);
        e->createSourceMenu(e->ampLfoSourceMenu[0], e->ampLfoSourceMenu[1], e->ampLfoSourceMenu[2], 276, 678,
                            154, 92, 0, 0, 0, 0, 0, 0);
        expectBox(e->ampLfoSourceMenu[0], source[s], "source menu " + at);
        // Text buttons take no corrections: each of the four numbers is scaled.
        e->createTextButton(e->a4Button, EDITOR_ONLY_TAG, 754, 532, 190, 21, "A4");
        const float k = SCALE_BIG[s];
        // At 125 % this expects 942, 665, 237 and 26, from 942.5, 665, 237.5 and 26.25.
        expectBox(e->a4Button,
                  {double(int(754 * k)), double(int(532 * k)), double(int(190 * k)), double(int(21 * k))},
                  "text button " + at);
        editor()->close();
    }
}

TEST_F(FactoryTest, BitmapSizedControlsTakeOneStateOfTheirBitmap) {
    // 125 % is used because many products have a fraction there, so rounding instead of truncating
    // would show: 495 gives 618.75 and must land on 618.
    uEditor* e = open(1);
    CBitmap* button = e->getEditorBitmap(10012); // 20 x 40 at 125 %: two states of 20 x 20
    e->createOnOff(e->frontSwitches[0], 4, 495, 8, button, 0, 0, 0, 0, 0, 0);
    expectBox(e->frontSwitches[0], {618, 10, button->getWidth(), button->getHeight() / 2}, "switch");
    // Given a base id instead of a bitmap, the factory loads a separate copy for this button. The
    // id checked below is that of the 125 % image, 1000 above the base.
    e->createOnOff(e->lockSwitch, 263, 538, 47, 10016, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(e->lockSwitch, nullptr);
    CBitmap* own = e->lockSwitch->getBackground();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getResourceId(), 11016);
    EXPECT_EQ(own->getNbReference(), 1) << "the button holds the only reference to its own bitmap";
    expectBox(e->lockSwitch, {672, 58, own->getWidth(), own->getHeight() / 2}, "lock switch");
    e->createRadio(e->pageButtons[0], 16, 395, e->getEditorBitmap(10030), 0, 0, 0, 0, 0, 0);
    expectBox(e->pageButtons[0], {20, 493, 95, 45}, "page button");
    e->createMenuOnOffButton(e->xyMenuButton, 244, 164, 1, 0, 0, 0, 0, 0, 0);
    expectBox(e->xyMenuButton, {305, 205, 20, 20}, "menu hot spot");
    e->createMenuButton(e->controlMenuButton, 1096, 6, 40, 40, 2, 0, 0, 0, 0, 0, 0);
    expectBox(e->controlMenuButton, {1370, 7, 50, 50}, "control menu hot spot");
    // Hot spots have no bitmap to take a size from, so width and height are scaled and cut too: 16
    // by 11 becomes 20 by 13, from 13.75.
    e->createKickButton(e->octaveUpButtons[1], 349, 70, 16, 11, 0, 0, 0, 0, 0, 0);
    expectBox(e->octaveUpButtons[1], {436, 87, 20, 13}, "octave button");
    e->createVerticalSlider(e->pitchBendSlider, 125, 14, 648, 0, 0, 0, 0, 0, 0);
    expectBox(e->pitchBendSlider, {17, 810, 25, 75}, "slider");
    // The second of the six corrections is the vertical one for 125 %: 27 gives 33.75, cut to 33,
    // plus 1 makes 34. The twos belong to larger sizes and must not show here.
    e->createReadout(e->nameReadout, EDITOR_ONLY_TAG, 656, 27, 184, 15, "Veltrum", true, 0, 1, 0, 2, 0, 2);
    expectBox(e->nameReadout, {820, 34, 230, 18}, "readout");
    EXPECT_EQ(e->nameReadout->getString(), "Veltrum");
}

TEST_F(FactoryTest, RegistrationRecordsTheKindAndLoadsTheEnginesValues) {
    uEditor* e = open(0);
    // Must come before the knob is built, since registration is what copies the engine's value
    // into the control.
    fx->setParameter(1, 0.3f);
    e->createKnob(e->frontKnobs[0], 1, 433, 25, 10021, 0, 0, 0, 0, 0, 0);
    e->createOnOff(e->frontSwitches[0], 4, 495, 8, e->getEditorBitmap(10012), 0, 0, 0, 0, 0, 0);
    e->createKickButton(e->helpButton, 321, 27, e->getEditorBitmap(10012), 0, 0, 0, 0, 0, 0);
    static constexpr const char* ENTRIES[3] = {"Poly", "Mono", "Legato"};
    e->createMenu(e->playModeMenu, 270, 56, 42, 74, 9.99f, 3, ENTRIES, true, 0, 0, 0, 0, 0, 0);
    // Built but not registered: readouts, radio buttons, hot spots, text buttons.
    e->createReadout(e->nameReadout, 1, 656, 27, 184, 15, "", true, 0, 0, 0, 0, 0, 0);
    e->createMenuButton(e->controlMenuButton, 1096, 6, 40, 40, 2, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(e->nControls, 4);
    // The registry keeps the order of creation, so this list must follow the order of the create
    // calls above.
    const CControl* expected[4] = {e->frontKnobs[0], e->frontSwitches[0], e->helpButton, e->playModeMenu};
    const int kinds[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}}; // knob, on/off, skipResync
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e->controls[i], expected[i]);
        EXPECT_EQ(e->isKnob[i], kinds[i][0]) << i;
        EXPECT_EQ(e->isOnOff[i], kinds[i][1]) << i;
        EXPECT_EQ(e->skipResync[i], kinds[i][2]) << i;
    }
    EXPECT_FLOAT_EQ(e->frontKnobs[0]->getValue(), 0.3f);
    EXPECT_EQ(e->frontKnobs[0]->getDefaultValue(), fx->defaultValues[1]);
    EXPECT_EQ(e->frontSwitches[0]->getValue(), fx->getParameter(4));
    EXPECT_EQ(e->helpButton->getDefaultValue(), 0.f) << "an editor-only control: default and value 0";
    EXPECT_EQ(e->helpButton->getValue(), 0.f);
    EXPECT_EQ(e->playModeMenu->getDefaultValue(), fx->defaultValues[270]);
    EXPECT_EQ(e->menuMax[270], 9.99f);
    EXPECT_EQ(e->menuCount[270], 3);

    // The registry is full at 10000 entries: a further control is built but not registered.
    e->nControls = EDITOR_REGISTRY_SIZE - 1;
    // With the count moved to one below the limit, this knob takes the last slot and the next one
    // finds none. The second must still exist as a view, with the count unchanged.
    e->createKnob(e->frontKnobs[1], 2, 499, 25, 10021, 0, 0, 0, 0, 0, 0);
    e->createKnob(e->frontKnobs[2], 25, 917, 428, 10021, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(e->nControls, EDITOR_REGISTRY_SIZE);
    EXPECT_EQ(e->controls[EDITOR_REGISTRY_SIZE - 1], e->frontKnobs[1]);
    EXPECT_NE(e->frontKnobs[2], nullptr);
}

// The scale is stored per tag rather than per registered control, which is why it is set even
// though nothing enters the registry.
TEST_F(FactoryTest, WithoutAFrameControlsAreBuiltButNotRegisteredAndMenusStillSetTheirScale) {
    uEditor* e = editor(); // closed
    static constexpr const char* ENTRIES[2] = {"x", "y"};
    TOptionMenu* menu = nullptr;
    e->createMenu(menu, 272, 56, 74, 74, 19.99f, 2, ENTRIES, true, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(e->nControls, 0);
    EXPECT_EQ(e->menuMax[272], 19.99f);
    EXPECT_EQ(menu->getNbEntries(), 2);
    // Two menus of one tag share one scale: the last one built.
    TOptionMenu* second = nullptr;
    e->createMenu(second, 272, 56, 74, 74, 9.99f, 1, ENTRIES, true, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(e->menuMax[272], 9.99f);
    EXPECT_EQ(e->menuCount[272], 1);
    // No frame or editor member holds these two menus, so the test gives back their references
    // itself.
    menu->forget();
    second->forget();
}

TEST_F(FactoryTest, AKnobNeedsBothItsFilmstripAndItsRing) {
    uEditor* e = open(0);
    replaceBitmap(10024, new CBitmap(0, 0)); // a ring with no pixels is not loaded
    e->createKnob(e->frontKnobs[1], 26, 962, 404, 10024, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(e->frontKnobs[1], nullptr);
    e->createKnob(e->frontKnobs[0], 1, 433, 25, 10023, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(e->frontKnobs[0], nullptr) << "10023 is no ring";
    // The same slot and tag now succeed, which shows that the ring id alone caused the refusal.
    // This has to run while the main filmstrip is still loaded, as its removal below lasts for the
    // rest of the test.
    e->createKnob(e->frontKnobs[0], 1, 433, 25, 10021, 0, 0, 0, 0, 0, 0);
    EXPECT_NE(e->frontKnobs[0], nullptr);
    replaceBitmap(10020, nullptr); // the main filmstrip is missing: no knob at all
    e->createKnob(e->frontKnobs[2], 25, 917, 428, 10021, 0, 0, 0, 0, 0, 0);
    e->createKnob(e->frontKnobs[3], 28, 1029, 428, 10025, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(e->frontKnobs[2], nullptr);
    EXPECT_EQ(e->frontKnobs[3], nullptr);
    // Only the one successful knob was registered; a refused control takes no slot.
    EXPECT_EQ(e->nControls, 1);
    replaceBitmap(10113, nullptr);
    e->createVerticalSlider(e->modWheelSlider, 126, 38, 648, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(e->modWheelSlider, nullptr);
}

TEST_F(FactoryTest, SourceAndDestinationMenusHoldTheirEntriesInSubMenus) {
    uEditor* e = open(0);
    e->createSourceMenu(e->xySpeedSourceMenu[0], e->xySpeedSourceMenu[1], e->xySpeedSourceMenu[2], 288, 357,
                        222, 109, 0, 0, 0, 0, 0, 0);
    TOptionMenu* main = e->xySpeedSourceMenu[0];
    ASSERT_EQ(main->getNbEntries(), 3);
    EXPECT_EQ(main->getEntry(0)->getTitle(), "None");
    EXPECT_EQ(main->getEntry(1)->getTitle(), "MIDI Source");
    EXPECT_EQ(main->getSubMenu(1), e->xySpeedSourceMenu[1]);
    EXPECT_EQ(main->getSubMenu(2), e->xySpeedSourceMenu[2]);
    EXPECT_EQ(e->xySpeedSourceMenu[1]->getNbEntries(), 31);
    EXPECT_EQ(e->xySpeedSourceMenu[2]->getNbEntries(), 20);
    // Entry 0 is "None" and the first sub-menu holds sources 1 to 31, so the second starts at 32.
    // Its 20 entries bring the total to the 52 recorded as the count.
    EXPECT_EQ(e->xySpeedSourceMenu[2]->getEntry(0)->getTitle(), MOD_SOURCE_STRING[32]);
    EXPECT_EQ(e->xySpeedSourceMenu[1]->getNbReference(), 1) << "owned by its entry alone";
    EXPECT_EQ(e->menuMax[288], 99.99f);
    EXPECT_EQ(e->menuCount[288], 52);

    // The sizes add up to 142, and "None" makes 143, the count expected for each menu.
    const int groupSizes[9] = {6, 13, 3, 4, 4, 36, 16, 32, 28};
    for (int i = 0; i < 8; ++i)
        e->createXYDestinationMenu(i, i < 4 ? 372 : 622, 45, 110, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        TOptionMenu* m = e->xyDestinationMenus[i];
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getTag(), 290 + i);
        ASSERT_EQ(m->getNbEntries(), 10);
        EXPECT_EQ(m->getEntry(0)->getTitle(), "None");
        // Index into the flat list of destination names, where 0 is "None". Adding each group's
        // size gives the next group's start: 1, 7, 20, 23 and so on, ending at 143, which proves
        // that the groups leave no gap and do not overlap.
        int first = 1;
        for (int g = 0; g < 9; ++g) {
            TOptionMenu* sub = e->xyDestinationSubMenus[g][i];
            ASSERT_EQ(m->getSubMenu(g + 1), sub);
            EXPECT_EQ(m->getEntry(g + 1)->getTitle(), MOD_DESTINATION_HEADER_STRING[g]);
            EXPECT_EQ(sub->getNbEntries(), groupSizes[g]) << g;
            EXPECT_EQ(sub->getEntry(0)->getTitle(), MOD_DESTINATION_STRING[first]);
            first += groupSizes[g];
        }
        EXPECT_EQ(first, 143);
        EXPECT_EQ(e->menuMax[290 + i], 199.99f);
        EXPECT_EQ(e->menuCount[290 + i], 143);
    }
    e->createXYDestinationMenu(8, 372, 45, 110, 0, 0, 0, 0, 0, 0); // no ninth menu
    // One source menu and eight destination menus; the sub-menus are not registered themselves,
    // and the refused ninth adds nothing.
    EXPECT_EQ(e->nControls, 9);
}

TEST_F(FactoryTest, MenuIndicesAndValuesConvertByTheMenusScale) {
    uEditor* e = open(0);
    host.calls.clear();
    // The factory sends the middle of the entry's step, (6 + 0.5) / 9.99, so that multiplying by
    // the scale and truncating gives 6 again even with a small rounding error.
    e->setMenuVar(259, 6, 9.99f);
    auto sent = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].opt, 6.5f / 9.99f);
    EXPECT_EQ(fx->getVocoderMode(), 6);
    // A scale of the entry count minus one would send more than 1 for the last entry.
    e->setMenuVar(282, 3, 3.0f);
    // 3.5 / 3.0 is about 1.17, and the value sent is limited to 1.
    sent = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].opt, 1.0f);
    // Three calls that must send nothing: a tag just past the parameters, a scale too close to
    // zero to divide by, and a negative tag.
    e->setMenuVar(2048, 0, 9.99f);
    e->setMenuVar(259, 0, 0.000001f);
    e->setMenuVar(-1, 0, 9.99f);
    EXPECT_EQ(host.callsOf(audioMasterAutomate).size(), 2u);

    static constexpr const char* MODES[7] = {"a", "b", "c", "d", "e", "f", "g"};
    e->createMenu(e->vocoderModeMenu, 259, 143, 104, 110, 9.99f, 7, MODES, true, 0, 0, 0, 0, 0, 0);
    fx->setParameter(259, 1.0f);
    e->menuResume(e->vocoderModeMenu);
    EXPECT_EQ(e->vocoderModeMenu->getValue(), 6.f) << "int(9.99 + 0.1) = 10, clamped to the last entry";
    // A tag without an option-menu scale is left alone.
    TOptionMenu*& loose = e->portamentoMenu;
    e->createMenu(loose, 262, 0, 0, 10, 1.f, 1, MODES, false, 0, 0, 0, 0, 0, 0);
    // createMenu has just recorded a scale for this tag, so the mark for "no scale" can only be
    // set after it.
    e->menuMax[262] = -1.f;
    fx->setParameter(262, 1.0f);
    loose->setValue(0.f);
    e->menuResume(loose);
    EXPECT_EQ(loose->getValue(), 0.f);

    e->createSourceMenu(e->ampLfoSourceMenu[0], e->ampLfoSourceMenu[1], e->ampLfoSourceMenu[2], 276, 678, 154,
                        92, 0, 0, 0, 0, 0, 0);
    // Each pair is a stored value and the entry it must show, out of 52. 17.1 / 99.99 scales back
    // to about 17.1 and gives 17; 1.0 scales to about 100 and is held at the last entry, 51; 0
    // gives "None".
    for (const auto& [value, shown] : {std::pair{(17 + 0.1f) / 99.99f, 17}, {1.0f, 51}, {0.0f, 0}}) {
        fx->setParameter(276, value);
        e->subMenuResume(e->ampLfoSourceMenu[0], 276, 99.99f, 52, MOD_SOURCE_STRING.data());
        // The main menu has just three entries of its own, so the chosen source is shown as its
        // text, looked up in the flat list of names, and not by selecting an entry.
        EXPECT_EQ(e->ampLfoSourceMenu[0]->getString(), MOD_SOURCE_STRING[shown]);
    }
}
