// The front side through the real editor: where every kind of control lands at each size, the
// registry order, what the frame shows, the first rebuild on the main thread, and the tear-down.
#include <filesystem>
#include <thread>

#include "front_fixture.h"

using namespace VSTGUI;

namespace {

// Equality is the defaulted member-by-member comparison with no tolerance, so a view that lands a
// single pixel off fails its case.
struct Box {
    double left, top, width, height;
    bool operator==(const Box&) const = default;
};

// Reads the view's own rectangle, which for a view inside an area is counted from that area's
// corner and not from the frame's.
Box boxOf(const CView* v) {
    const CRect& r = v->getViewSize();
    return {r.left, r.top, r.getWidth(), r.getHeight()};
}

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the same
// namespace as Box. Without it a failed comparison would print raw bytes instead of a position and
// size.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.left << ", " << b.top << ") " << b.width << " x " << b.height;
}

} // namespace

// Opens the editor once per size and checks the table rows that belong to it, so one table covers
// all four sizes while each row states the numbers for just one of them.
TEST_F(FrontTest, EveryKindOfControlLandsWhereTheLayoutSays) {
    // Positions of views in an area are relative to it.
    struct Case {
        // An index into SCALE_BIG, from 0 to 3, not a factor.
        int scale;
        const char* what;
        // Each row sets either this or pick and leaves the other null. The loop tries this one
        // first and calls pick only when it is null, so a row must fill one of them.
        CView* uEditor::*member;  // a single view
        CView* (*pick)(uEditor*); // or a view picked from an array
        Box expected;
    };
    using E = uEditor;
    auto m = [](auto member) { return reinterpret_cast<CView * uEditor::*>(member); };
    // The numbers are final pixels, not base values still to be scaled. The keyboard shows the
    // relation: {282, 648, 840, 61} at index 0 becomes {564, 1296, 1680, 122} at index 3, exactly
    // twice as large.
    const Case cases[] = {
        {3, "keyboard", m(&E::keyboardDisplay), nullptr, {564, 1296, 1680, 122}},
        {0, "keyboard", m(&E::keyboardDisplay), nullptr, {282, 648, 840, 61}},
        {1,
         "FX switch 59 (correction +1)",
         nullptr,
         [](E* e) -> CView* { return e->fxSwitches[1]; },
         {164, 10, 20, 20}},
        {2, "FX switch 59", nullptr, [](E* e) -> CView* { return e->fxSwitches[1]; }, {196, 12, 24, 24}},
        {1, "XY play-mode menu", m(&E::xyPlayModeMenu), nullptr, {608, 257, 98, 16}},
        {2, "folder menu", m(&E::folderMenu), nullptr, {141, 74, 190, 22}},
        {2, "knob 1", nullptr, [](E* e) -> CView* { return e->frontKnobs[0]; }, {649, 37, 54, 54}},
        {1, "knob 1", nullptr, [](E* e) -> CView* { return e->frontKnobs[0]; }, {541, 32, 45, 45}},
        {1,
         "knob 62 (correction -1)",
         nullptr,
         [](E* e) -> CView* { return e->fxKnobs[3]; },
         {129, 157, 45, 45}},
        {3, "small knob 127", nullptr, [](E* e) -> CView* { return e->frontKnobs[11]; }, {132, 1336, 56, 56}},
        {1, "vocoder mode menu", m(&E::vocoderModeMenu), nullptr, {178, 132, 137, 16}},
        {3, "vocoder mode menu", m(&E::vocoderModeMenu), nullptr, {286, 208, 220, 26}},
        {0, "ECS menu", m(&E::ecsMenu), nullptr, {321, 48, 16, 16}},
        {3, "ECS menu", m(&E::ecsMenu), nullptr, {642, 96, 32, 32}},
        {0, "follower meter left", nullptr, [](E* e) -> CView* { return e->vuMeters[4]; }, {640, 131, 7, 54}},
        {0,
         "follower meter right",
         nullptr,
         [](E* e) -> CView* { return e->vuMeters[5]; },
         {633, 131, 7, 54}},
        {1, "input meter left", nullptr, [](E* e) -> CView* { return e->vuMeters[0]; }, {732, 12, 8, 67}},
        {1, "name readout", m(&E::nameReadout), nullptr, {820, 34, 230, 18}},
        {1,
         "octave button (hot spot)",
         nullptr,
         [](E* e) -> CView* { return e->octaveDownButtons[1]; },
         {391, 87, 20, 13}},
        {0,
         "oscillator octave button",
         nullptr,
         [](E* e) -> CView* { return e->octaveUpButtons[0]; },
         {117, 189, 12, 11}},
        {2, "envelope display", m(&E::envDisplay), nullptr, {321, 52, 114, 51}},
        {3,
         "group display 4",
         nullptr,
         [](E* e) -> CView* { return e->groupDisplays[3]; },
         {850, 294, 686, 208}},
        {0, "3-D display", m(&E::specDisplay), nullptr, {298, 11, 477, 248}},
        {2,
         "amp LFO source menu",
         nullptr,
         [](E* e) -> CView* { return e->ampLfoSourceMenu[0]; },
         {1017, 232, 138, 19}},
        {3,
         "XY destination menu 5",
         nullptr,
         [](E* e) -> CView* { return e->xyDestinationMenus[4]; },
         {1244, 90, 220, 26}},
        {1, "oscillator menu hot spot", m(&E::oscMenuButton), nullptr, {425, 286, 20, 20}},
        {2, "Control menu hot spot", m(&E::controlMenuButton), nullptr, {1644, 9, 60, 60}},
        {0, "page button 6", nullptr, [](E* e) -> CView* { return e->pageButtons[5]; }, {16, 595, 76, 36}},
        {3, "pitch-bend wheel", m(&E::pitchBendSlider), nullptr, {28, 1296, 40, 120}},
        {1, "lock switch", m(&E::lockSwitch), nullptr, {672, 58, 50, 30}},
        {2, "logo", m(&E::showBackButton), nullptr, {1363, 39, 264, 60}},
        {1, "preset arrow (correction +1)", m(&E::nextPresetButton), nullptr, {283, 36, 10, 10}},
        {1, "vocoder screen", m(&E::vocScreenContainer), nullptr, {356, 112, 1047, 108}},
        {3, "middle page", m(&E::midPageContainer), nullptr, {196, 756, 1568, 528}},
    };
    for (int s = 0; s < 4; ++s) {
        openFront(s);
        // If the editor came up at another size every box below would mismatch, so this stops the
        // test with one clear message.
        ASSERT_EQ(editor()->scaleIndex, s);
        // The size is cut to whole pixels, not rounded. At index 1 the frame is 1415 by 903: 723
        // times 1.25 is 903.75, and the fraction is dropped.
        EXPECT_EQ(boxOf(frame()),
                  (Box{0, 0, double(int(1132 * SCALE_BIG[s])), double(int(723 * SCALE_BIG[s]))}));
        for (const Case& c : cases) {
            if (c.scale != s) continue;
            CView* v = c.member ? editor()->*c.member : c.pick(editor());
            // boxOf dereferences the view, so a control that was not built has to end the test
            // here.
            ASSERT_NE(v, nullptr) << c.what;
            EXPECT_EQ(boxOf(v), c.expected) << c.what << " at scale " << s;
        }
        closeEditor();
    }
}

TEST_F(FrontTest, TheLargestSizeDrawsFromItsOwnImages) {
    openFront(3);
    // Image ids follow idOf: the base id plus 1000 times the size index. Background 10000 at index
    // 3 is therefore 13000, and an id still in the 10000s would mean the small image was used.
    EXPECT_EQ(backgroundId(frame()), 13000);
    EXPECT_EQ(backgroundId(editor()->pitchBendSlider), 13113);
    EXPECT_EQ(backgroundId(editor()->modWheelSlider), 13113);
    EXPECT_EQ(backgroundId(editor()->vocScreenContainer), 13060);
    EXPECT_EQ(backgroundId(editor()->midPageContainer), 13058);
}

// The lists are compared element by element, so a control added to the front, removed or created
// at a different point has to be changed at the same place in the expected list.
TEST_F(FrontTest, TheRegistryHoldsTheFrontControlsInCreationOrder) {
    openFront(0);
    uEditor* e = editor();
    std::vector<CView*> expected;
    append(expected, e->prevPresetButton, e->nextPresetButton, e->prevFolderButton, e->nextFolderButton,
           e->goToEditedButton, e->goToOriginalButton, e->helpButton, e->ecsMenu, e->showManagerButton,
           e->showBackButton);
    // A whole row takes the constrained overload of append and is added in index order; the calls
    // with several handles take the variadic one.
    append(expected, e->frontKnobs);
    append(expected, e->frontSwitches);
    // The unlocked and the locked knob of an index are registered side by side, so they are
    // appended in pairs and not as two whole rows.
    for (int i = 0; i < 9; ++i)
        append(expected, e->vocKnobs[i], e->vocLockedKnobs[i]);
    append(expected, e->additiveKnobs);
    for (int i = 0; i < 10; ++i)
        append(expected, e->vocAddKnobs[i], e->vocAddLockedKnobs[i]);
    for (int i = 0; i < 10; ++i)
        append(expected, e->noiseKnobs[i], e->noiseLockedKnobs[i]);
    append(expected, e->tunedNoiseKnobs);
    append(expected, e->tunedCombKnobs);
    append(expected, e->lockSwitch, e->additiveKeyboardSwitch, e->combTypeSwitch);
    // Starts at 1 because pair 0 is registered later, together with the oscillator menus.
    for (int pair = 1; pair < 5; ++pair)
        append(expected, e->octaveDownButtons[pair], e->octaveUpButtons[pair]);
    append(expected, e->vocoderModeMenu, e->bandCountMenu, e->bandVarMenu, e->tunedNoiseChordMenu,
           e->tunedCombChordMenu);
    append(expected, e->fxKnobs);
    append(expected, e->fxSwitches);
    append(expected, e->xyKnobs);
    append(expected, e->xySwitches);
    append(expected, e->xyPlayModeMenu, e->xySyncMenu, e->xySpaceQuantMenu, e->xyLoopMenu,
           e->xyPointQuantMenu, e->xyTimeQuantMenu, e->xySpeedSourceMenu[0]);
    append(expected, e->xyDestinationMenus);
    append(expected, e->oscKnobs);
    append(expected, e->oscSwitches);
    append(expected, e->octaveDownButtons[0], e->octaveUpButtons[0], e->playModeMenu, e->oscChordMenu,
           e->portamentoMenu, e->ampLfoSourceMenu[0], e->pitchLfoSourceMenu[0]);
    append(expected, e->followerKnobs);
    append(expected, e->followerSourceMenu, e->pitchBendUpMenu, e->pitchBendDownMenu, e->keyboardOctaveMenu,
           e->pitchBendSlider, e->modWheelSlider);
    // Names a missing control as such; otherwise it would appear only as a difference between two
    // long lists of pointers.
    for (CView* v : expected)
        ASSERT_NE(v, nullptr);

    // The registry from the first arrow on (the preset menu's own registration is the preset
    // menu's business) up to the back side's first control.
    std::vector<CView*> front;
    bool started = false;
    // The order of the three steps matters. The start is noted before the push, so the first arrow
    // is included, and the stop comes before it, so the back side's control is not. Whichever of
    // the two back controls comes first ends the walk.
    for (int i = 0; i < e->nControls; ++i) {
        CControl* c = e->controls[i];
        if (c == e->prevPresetButton) started = true;
        if (c == e->midiChannelMenu || c == e->keyboardSwitch) break;
        if (started) front.push_back(c);
    }
    EXPECT_EQ(front, expected);

    // Eight knobs edit tag 9; the first registered is the unlocked vocoder knob.
    std::vector<CControl*> nine;
    // Searches the whole registry, not just the front's stretch, so a control with tag 9 on the
    // back side would also break the expected list of eight.
    for (int i = 0; i < e->nControls; ++i)
        if (e->controls[i]->getTag() == 9) nine.push_back(e->controls[i]);
    EXPECT_EQ(nine, (std::vector<CControl*>{e->vocKnobs[0], e->vocLockedKnobs[0], e->additiveKnobs[0],
                                            e->vocAddKnobs[0], e->vocAddLockedKnobs[0], e->noiseKnobs[0],
                                            e->noiseLockedKnobs[0], e->tunedNoiseKnobs[0]}));
    // Push buttons, hot spots and displays carry 9999, the controller menu 9998.
    for (CControl* c :
         {static_cast<CControl*>(e->prevPresetButton), static_cast<CControl*>(e->folderMenu),
          static_cast<CControl*>(e->nameReadout), static_cast<CControl*>(e->specDisplay),
          static_cast<CControl*>(e->keyboardDisplay), static_cast<CControl*>(e->octaveUpButtons[2])})
        EXPECT_EQ(c->getTag(), 9999);
    EXPECT_EQ(e->ecsMenu->getTag(), 9998);
    EXPECT_EQ(e->tunedCombChordMenu->getTag(), 272);
    EXPECT_EQ(e->combTypeSwitch->getTag(), 264);
}

TEST_F(FrontTest, TheFrontSideShowsItsViewsInOrderOverBackground10000) {
    // openFront is not used here because the page and the option have to be set after the editor
    // opens but before the front is shown.
    buildAtScale(1);
    ASSERT_TRUE(openEditor());
    editor()->midPage = 3;
    // setOption stores (2 + 0.1) / 3.99, about 0.526. Multiplied by 3.99 again this gives 2.1,
    // which cuts to 2; the extra 0.1 keeps a rounding error from dropping it to 1. The band
    // display must report the same 2 below.
    setOption(261, 2, 3.99f);
    showFront();
    uEditor* e = editor();
    // childrenOf returns direct children only, so the controls inside the vocoder screen and the
    // middle page are absent and just their two containers appear. Meters 4 and 5 are likewise not
    // among the frame's own children.
    std::vector<CView*> expected;
    append(expected, e->vocScreenContainer, e->midPageContainer, e->presetMenu, e->prevPresetButton,
           e->nextPresetButton, e->folderMenu, e->prevFolderButton, e->nextFolderButton, e->goToEditedButton,
           e->goToOriginalButton, e->ecsMenu, e->helpButton, e->showBackButton, e->showManagerButton,
           e->controlMenuButton, e->nameReadout, e->valueReadout, e->vuMeters[0], e->vuMeters[1],
           e->vuMeters[2], e->vuMeters[3]);
    append(expected, e->frontKnobs);
    append(expected, e->frontSwitches);
    append(expected, e->vocoderModeMenu, e->bandCountMenu, e->bandVarMenu, e->bandDisplay,
           e->bandFreqDisplay);
    append(expected, e->pageButtons);
    append(expected, e->pitchBendSlider, e->modWheelSlider, e->pitchBendUpMenu, e->pitchBendDownMenu,
           e->keyboardOctaveMenu, e->keyboardDisplay);
    std::erase(expected, nullptr); // a view its factory did not build is not shown
    EXPECT_EQ(childrenOf(frame()), expected);
    EXPECT_EQ(backgroundId(frame()), 11000);
    EXPECT_EQ(e->bandDisplay->getBandVarMode(), 2);
    // Page numbers count from 0, so page 3 lights the fourth button and the other five must read
    // 0.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e->pageButtons[i]->getValue(), i == 3 ? 1.f : 0.f) << i;
    EXPECT_EQ(e->nameReadout->getString(), "Veltrum");
    EXPECT_EQ(e->valueReadout->getString(), "Merivox");
    // Has to hold before entry 2, the last of three, is read.
    ASSERT_EQ(e->ecsMenu->getNbEntries(), 3);
    EXPECT_EQ(e->ecsMenu->getEntry(2)->getTitle(), "Clear MIDI");
    EXPECT_EQ(e->folderMenu->getNbEntries(), 1);
}

TEST_F(FrontTest, TheFirstRebuildRunsInOpenAndLaterRefreshesFromOtherThreadsWaitForTheTick) {
    // Set before opening, so that the refresh inside open already finds mode 4 and builds the
    // screen for it.
    setMode(4);
    ASSERT_TRUE(openEditor());
    uEditor* e = editor();
    // open's own refresh has built both areas already.
    EXPECT_EQ(backgroundId(e->vocScreenContainer), 10064);
    EXPECT_EQ(backgroundId(e->midPageContainer), 10058);
    // The background alone would not show that the mode's controls were put in, so one control
    // belonging to the mode is checked too.
    EXPECT_TRUE(e->vocScreenContainer->isChild(e->tunedNoiseChordMenu));

    // A refresh from the render thread only raises flags; the next tick on the front side rebuilds
    // on the main thread.
    showFront();
    // This and the page below change stored values only. The screens keep showing the old mode and
    // page until a refresh is carried out.
    setMode(5);
    e->midPage = 5;
    // Each thread is joined at once, so the two refresh calls run one after the other and are
    // finished before the main thread reads the views. A rebuild made directly on either thread
    // would therefore already show in the checks that follow.
    std::thread([&] { fx->editorResume(); }).join();
    std::thread([&] { e->resume(); }).join();
    EXPECT_EQ(backgroundId(e->vocScreenContainer), 10064);
    EXPECT_EQ(backgroundId(e->midPageContainer), 10058);
    EXPECT_TRUE(e->vocScreenContainer->isChild(e->tunedNoiseChordMenu));
    // Two ticks are run, so the test requires the rebuild to be complete after the second and does
    // not pin down which one does it.
    tick();
    tick();
    EXPECT_EQ(backgroundId(e->vocScreenContainer), 10065);
    EXPECT_EQ(backgroundId(e->midPageContainer), 10052);
    EXPECT_TRUE(e->vocScreenContainer->isChild(e->combTypeSwitch));
}

TEST_F(FrontTest, ClosingOnEitherSideLeavesNoViewOrBitmap) {
    // Both closings are compared with this one count, so anything left over from the first would
    // also show in the second.
    const int64_t before = liveKitObjects();
    ASSERT_TRUE(openEditor());
    closeEditor();
    EXPECT_EQ(liveKitObjects(), before) << "closed on the back side";
    openFront(2);
    // Puts a page other than the initial one on screen, so the editor closes while some pages'
    // controls are in the frame's tree and others are outside it. Both kinds must be released for
    // the count to return.
    editor()->midPage = 2;
    editor()->showMidScreen();
    closeEditor();
    EXPECT_EQ(liveKitObjects(), before) << "closed on the front side";
}

TEST_F(FrontTest, MissingImagesLeaveTheLayoutSizes) {
    // A resource folder with every image but the front background and the FX page.
    const std::string folder = prefs.folder() + "/images";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(MERIVOX_RESOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        // These are base images 10000 and 10052 for size index 1, which is why the editor is built
        // at that size below. At another size nothing it needs would be missing.
        if (name == "11000.png" || name == "11052.png") continue;
        // Links avoid copying the images. A relative target would be resolved from the link's own
        // folder, so the resource directory has to be an absolute path.
        std::filesystem::create_symlink(entry.path(), folder + "/" + name);
    }
    CBitmap::setResourceFolder(folder);
    buildAtScale(1);
    // The result is kept and asserted only after the resource folder is restored. The folder is a
    // static setting shared by all tests, and a failed ASSERT returns at once, which would leave
    // the later tests with the incomplete one.
    const bool opened = openEditor();
    CBitmap::setResourceFolder(MERIVOX_RESOURCE_DIR);
    ASSERT_TRUE(opened);
    // With no background to measure, the size must come from the layout: 1132 by 723 times 1.25,
    // cut to whole pixels.
    EXPECT_EQ(boxOf(frame()), (Box{0, 0, 1415, 903}));
    EXPECT_EQ(boxOf(editor()->midPageContainer), (Box{122, 472, 980, 330}));
    showFront();
    // Page 5 is the one drawn over the missing image, so writing the picture below exercises a
    // page without a background.
    editor()->midPage = 5;
    editor()->showMidScreen();
    ASSERT_TRUE(frame()->writePNG(std::string(EDITOR_TEST_OUTPUT) + "/missing_images.png"));
}

// A freshly opened editor's meters show nothing lit: the background's dark slots, until the first
// level reaches them.
TEST_F(FrontTest, MetersStartDarkAndLightWithTheFirstLevel) {
    uEditor* e = openFront(0);
    CBitmap* background = e->getEditorBitmap(10000);
    // The image is the reference for every pixel below, so the test cannot go on without it.
    ASSERT_TRUE(background && background->isLoaded());
    // Counts the pixels in the meters' rectangles that differ from the plain background. The
    // checks inside use EXPECT because a failing ASSERT returns void, which does not compile in a
    // lambda that returns a number.
    auto litPixels = [&] {
        EXPECT_TRUE(frame()->writePNG(std::string(EDITOR_TEST_OUTPUT) + "/meters.png"));
        COffscreenContext* image = frame()->getBackBuffer();
        int lit = 0;
        // Only the first four meters lie directly in the frame, where view coordinates and
        // background pixels agree. The follower's meters have positions relative to their area and
        // would be compared with the wrong pixels.
        for (int i = 0; i < 4; ++i) {
            const CRect r = e->vuMeters[i]->getViewSize();
            for (int y = int(r.top); y < int(r.bottom); ++y)
                for (int x = int(r.left); x < int(r.right); ++x) {
                    CColor expected;
                    background->getPixel(x, y, expected);
                    // The comparison adds 1 for a differing pixel and 0 for an equal one.
                    lit += image->getPixel(x, y) != expected;
                }
        }
        return lit;
    };
    for (TVu* meter : e->vuMeters) {
        if (!meter) continue;
        // A dark meter is covered over its full height, so a follower meter 54 pixels high must
        // report 54.
        EXPECT_EQ(meter->getCovered(), int(meter->getViewSize().getHeight()));
    }
    EXPECT_EQ(litPixels(), 0) << "no level yet";
    // Passes one full level for each of the six meters; the tick after it brings them to the
    // screen, so the pixels are counted only then.
    e->setVU(1.f, 1.f, 1.f, 1.f, 1.f, 1.f);
    tick();
    EXPECT_GT(litPixels(), 400) << "full level lights the meters' segments";
}
