// The shared GUI resources: fonts by scale are the kit's own, the short names line up with the
// engine's long names, and the modulation table's rows stay fractional until the last step.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/uGuiResources.h"

using namespace VSTGUI;

TEST(GuiResources, FontTablesAreTheKitsFontsBySize) {
    // Scale 3 takes the big font for small texts and the very big one for the other two tables.
    EXPECT_EQ(SMALL_MERIVOX_FONT_SIZE[3], kNormalFontBig);
    EXPECT_EQ(MERIVOX_FONT_SIZE[3], kNormalFontVeryBig);
    EXPECT_EQ(BIG_MERIVOX_FONT_SIZE[3], kNormalFontVeryBig);
    const double small[4] = {9, 11, 12, 14}, normal[4] = {11, 12, 14, 18}, big[4] = {14, 18, 18, 18};
    for (int s = 0; s < NUM_SCALES; ++s) {
        EXPECT_EQ(SMALL_MERIVOX_FONT_SIZE[s]->getSize(), small[s]);
        EXPECT_EQ(MERIVOX_FONT_SIZE[s]->getSize(), normal[s]);
        EXPECT_EQ(BIG_MERIVOX_FONT_SIZE[s]->getSize(), big[s]);
    }
}

TEST(GuiResources, NamedFontsHaveTheirFamilyAndSize) {
    const struct {
        const CFontDesc& font;
        const char* family;
        double size;
    } fonts[] = {{gVerdanaSmall, "Verdana", 11},
                 {gVerdanaLarge, "Verdana", 15},
                 {gNormalFontVerySmaller, "Verdana", 10},
                 {gNormalFontVerySmallerBig, "Verdanaial", 13},
                 {gNormalFontManagerSmall, "Verdana", 11},
                 {gNormalFontManagerBig, "Verdanaial", 14},
                 {gNormalFontVeryBiggger, "Verdanaial", 16},
                 {gNormalFontVeryBiggger22, "Verdanaial", 23},
                 {gNormalFontVeryBiggest, "Verdanaial", 23}};
    for (const auto& f : fonts) {
        EXPECT_EQ(f.font.getName(), f.family);
        EXPECT_EQ(f.font.getSize(), f.size) << f.family;
        EXPECT_EQ(f.font.getStyle(), kNormalFace);
    }
}

TEST(GuiResources, ShortNamesMatchTheirLongTwinsByIndex) {
    EXPECT_STREQ(SHORT_BAND_STRING[0], "01");
    EXPECT_STREQ(SHORT_BAND_STRING[9], "10");
    EXPECT_STREQ(SHORT_BAND_STRING[31], "32");
    EXPECT_STREQ(SHORT_MOD_DESTINATION_STRING[142], "Follower Hold");
    EXPECT_STREQ(SHORT_MOD_SOURCE_STRING[51], "Offset");
    // Where the long name is already short, both tables agree; "None" leads both lists.
    EXPECT_STREQ(SHORT_MOD_SOURCE_STRING[0], MOD_SOURCE_STRING[0]);
    EXPECT_STREQ(SHORT_MOD_DESTINATION_STRING[0], MOD_DESTINATION_STRING[0]);
    EXPECT_STREQ(SHORT_PORTAMENTO_MODE_STRING[0], PORTAMENTO_MODE_STRING[0]);
}

TEST(GuiResources, ModulationRowsStayFractionalUntilTheLastTruncation) {
    EXPECT_EQ(int(MOD_SLOT_HEIGHT[0] * 9), 181);
    for (float h : MOD_SLOT_HEIGHT)
        EXPECT_NE(h, std::floor(h));
    for (int s = 0; s < NUM_SCALES; ++s) {
        EXPECT_EQ(MOD_COLOUMN_START[4 * s], 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(MOD_COLOUMN_END[4 * s + c], MOD_COLOUMN_START[4 * s + c + 1]);
    }
    EXPECT_EQ(scaleInt(433, 2), 649);
    EXPECT_EQ(scaleInt(25, 1), 31);
}
