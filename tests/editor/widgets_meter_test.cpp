// The level meter: the hidden height from the level, redraws only on a change, and the lit image
// of the current screen size shown from the bottom up.
#include <limits>

#include "widget_fixture.h"

using namespace VSTGUI;

// Sets levels on a meter and checks the result three ways: the hidden height from getCovered, the
// recorded drawBitmap calls, and the pixels of a real rendering. The hidden height is (1 - level)
// times the view height, cut to an integer, so small level changes can leave it unchanged.
class WidgetMeter : public WidgetTest {};

TEST_F(WidgetMeter, LevelHidesTheTopAndMarksDirtyOnlyOnAChange) {
    auto* meter = add(new TVu(CRect(20, 20, 27, 60), rec.get())); // 40 pixels high
    EXPECT_EQ(meter->getTag(), EDITOR_ONLY_TAG);
    EXPECT_EQ(meter->getCovered(), 40) << "dark until the first level";
    EXPECT_TRUE(callsOf(meter, "drawBitmap").empty());
    meter->setDirty(false);
    meter->setVuValue(0.25f);
    EXPECT_EQ(meter->getCovered(), 30);
    EXPECT_TRUE(meter->isDirty());
    meter->setDirty(false);
    meter->setVuValue(0.25f);
    meter->setVuValue(0.24f); // int(0.76 × 40) is still 30
    EXPECT_FALSE(meter->isDirty());

    // Levels outside 0 to 1 are clamped: 2.0 and infinity hide nothing, -1.0 hides all 40 rows.
    // NaN compares false with everything, so it needs its own answer, which is dark.
    struct Case {
        float level;
        int32_t covered;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 40}, {2.0f, 0}, {-1.0f, 40},
                 {std::numeric_limits<float>::infinity(), 0},   {1.0f, 0}, {0.0f, 40}};
    for (const Case& c : cases) {
        meter->setVuValue(c.level);
        EXPECT_EQ(meter->getCovered(), c.covered) << "level " << c.level;
    }
}

TEST_F(WidgetMeter, DrawsTheLitImageOfTheCurrentSizeFromTheLevelDown) {
    for (int s : {0, 3}) {
        makeFrame(s);
        const int h = int(54 * SCALE_BIG[s]), w = int(7 * SCALE_BIG[s]);
        auto* meter = add(new TVu(CRect(20, 20, 20 + w, 20 + h), rec.get()));
        meter->setVuValue(0.25f);
        // At index 0 the height is 54, and 0.75 × 54 = 40.5 is cut to 40.
        const int covered = int(0.75f * float(h));
        auto bitmaps = callsOf(meter, "drawBitmap");
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].bitmapId, 10008 + 1000 * s);
        EXPECT_EQ(bitmaps[0].values, (std::vector<CCoord>{20, 20.0 + covered, 20.0 + w, 20.0 + h}));
        // The source offset equals the hidden height, so a rising level uncovers the image without
        // shifting it.
        EXPECT_EQ(bitmaps[0].source, CPoint(0, covered));

        meter->setVuValue(0.f);
        EXPECT_TRUE(callsOf(meter, "drawBitmap").empty()) << "nothing lit";
    }
}

TEST_F(WidgetMeter, RenderedMeterLightsOnlyItsLowerPart) {
    auto* meter = add(new TVu(CRect(20, 20, 27, 74), rec.get()));
    meter->setVuValue(0.25f); // 40 of 54 rows hidden
    COffscreenContext image(kFrameWidth, kFrameHeight);
    view->drawAll(&image);
    const CColor back(24, 28, 40, 255);
    int litRows = 0;
    for (int y = 20; y < 74; ++y) {
        bool lit = false;
        for (int x = 20; x < 27; ++x)
            lit = lit || image.getPixel(x, y) != back;
        if (y < 60)
            EXPECT_FALSE(lit) << "row " << y;
        else
            litRows += lit;
    }
    // Rows 60 to 73 give 14 candidates; up to four may match the background colour.
    EXPECT_GE(litRows, 10);
}
