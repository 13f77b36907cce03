// The data displays as the real editor builds and shows them on its front side: driven by its idle
// tick, edited through its frame, drawn into its image while a chord vocodes a tone.
#include <algorithm>
#include <cmath>

#include "front_fixture.h"
#include "gui/coptionmenu.h"
#include "vst2/aeffectx.h"

using namespace VSTGUI;

class FrontDisplaysTest : public FrontTest {
  protected:
    // Half a second of a chord over a tone with a partial at the centre of every band of 16.
    void playChordOverTone() {
        fx->setParameter(6, 0.5f);
        fx->setParameter(7, 0.5f);
        for (int note : {48, 55, 60, 64})
            fx->noteDown(note, 110);
        renderPartialTone();
    }
    void showPage(int page) {
        editor()->midPage = page;
        editor()->showMidScreen();
    }
};

TEST_F(FrontDisplaysTest, TheIdleTickGivesTheBandDisplayItsCountAndVariable) {
    openFront(0);
    TBandDisplay* band = editor()->bandDisplay;
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(band->isAttached());
    setOption(TAG_VOCODER_BANDS, 2, 9.99f); // 12 bands
    setOption(TAG_BAND_VAR, 1, 3.99f);      // pan
    editor()->bandDisplayDirty = 1;
    tick();
    EXPECT_EQ(band->getBands(), 12);
    EXPECT_EQ(band->getBandVarMode(), 1);
}

TEST_F(FrontDisplaysTest, EditsThroughTheRealEditorReachTheEngineAndTheHost) {
    openFront(0);
    setOption(TAG_VOCODER_BANDS, 3, 9.99f);
    tick();
    const CPoint c = centreOf(editor()->bandDisplay);
    host.calls.clear();
    press(c.x, c.y - 29);
    move(c.x + 80, c.y - 29);
    EXPECT_EQ(editor()->getEditTag(), EDITOR_ONLY_TAG) << "the editor follows the display's gesture";
    release(c.x + 80, c.y - 29);
    EXPECT_EQ(editor()->getEditTag(), -1);
    // The host hears the bands' values, and no gesture of the display's own tag.
    EXPECT_EQ(host.count(audioMasterBeginEdit), 0u);
    EXPECT_EQ(host.count(audioMasterEndEdit), 0u);
    EXPECT_GE(host.count(audioMasterAutomate), 2u);
    const int band = editor()->bandDisplay->getBand();
    EXPECT_NEAR(fx->getParameter(350 + band), 0.7f, 0.01f);

    // The table on its page: the source pop-up goes through the editor's pop-up road.
    showPage(3);
    TModDisplay* mod = editor()->modDisplay;
    ASSERT_TRUE(mod->isAttached());
    const int64_t live = liveKitObjects();
    chooser.pickPath({"Modulation Source", MOD_SOURCE_STRING[42]});
    const CRect cell = mod->cellRect(4, 1);
    CPoint p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    mod->getParentView()->localToFrame(p);
    host.calls.clear();
    click(p.x, p.y);
    EXPECT_EQ(fx->getModSource(4), 42);
    EXPECT_EQ(host.count(audioMasterAutomate), 1u);
    EXPECT_EQ(liveKitObjects(), live);

    // An amount drag taken off its page by a page change still ends its gesture.
    const CRect amountCell = mod->cellRect(4, 3);
    CPoint a((amountCell.left + amountCell.right) / 2, (amountCell.top + amountCell.bottom) / 2);
    mod->getParentView()->localToFrame(a);
    host.calls.clear();
    press(a.x, a.y);
    move(a.x + 10, a.y);
    showPage(4);
    EXPECT_EQ(host.count(audioMasterBeginEdit), 1u);
    EXPECT_EQ(host.count(audioMasterEndEdit), 1u);
    release(a.x + 10, a.y);
    EXPECT_EQ(host.count(audioMasterEndEdit), 1u);
}

TEST_F(FrontDisplaysTest, DrawnOnTheFrontSideAtBothSizes) {
    for (int s : {0, 3}) {
        SCOPED_TRACE(s);
        openFront(s);
        setOption(TAG_VOCODER_BANDS, 3, 9.99f);
        for (int i = 0; i < 16; ++i)
            fx->setParameter(350 + i, 0.15f + 0.85f * std::fabs(float(i) - 7.5f) / 7.5f);
        fx->setParameter(MOD_SOURCE_TAG[0], (38 + 0.1f) / 99.99f);
        fx->setParameter(MOD_DESTINATION_TAG[0], (17 + 0.1f) / 199.99f);
        fx->setParameter(MOD_BYPASS_TAG[1], 1.0f);
        fx->setParameter(MOD_DESTINATION_TAG[1], (4 + 0.1f) / 199.99f);
        showPage(3);
        playChordOverTone();
        tick();
        tick();
        const std::string png = std::string(EDITOR_TEST_OUTPUT) + "/front_displays_" +
                                std::to_string(int(SCALE_BIG[size_t(s)] * 100)) + ".png";
        ASSERT_TRUE(frame()->writePNG(png));
        COffscreenContext* image = frame()->getBackBuffer();

        // A tall bar of the band display is solid just above its centre line.
        const CRect& r = editor()->bandDisplay->getViewSize();
        const int left = int(r.left) + scaleInt(44, s);
        const CColor bar = image->getPixel(left + 3, int((r.top + r.bottom) / 2) - 3);
        EXPECT_GT(bar.blue, 120);
        EXPECT_GT(bar.blue, bar.red + 60);
        // The live level of the lowest band washes the slot below the centre line.
        const CColor below = image->getPixel(left + 3, int(r.bottom) - scaleInt(20, s));
        EXPECT_GT(below.blue, 40);

        // The group page: the grids' first cells in their two colours.
        showPage(4);
        ASSERT_TRUE(frame()->writePNG(std::string(EDITOR_TEST_OUTPUT) + "/front_groups_" +
                                      std::to_string(int(SCALE_BIG[size_t(s)] * 100)) + ".png"));
        for (TGroupDisplay* g : editor()->groupDisplays) {
            CPoint first(g->cellRect(0, 0).left + 2, g->cellRect(0, 0).top + 2);
            CPoint second(g->cellRect(0, 1).left + 2, g->cellRect(0, 1).top + 2);
            g->getParentView()->localToFrame(first);
            g->getParentView()->localToFrame(second);
            EXPECT_EQ(image->getPixel(int(first.x), int(first.y)), GROUP_1_COLOR);
            EXPECT_EQ(image->getPixel(int(second.x), int(second.y)), GROUP_2_COLOR);
        }
        closeEditor();
    }
}
