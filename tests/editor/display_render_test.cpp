// The band display and the modulation table drawn into the frame's image at 100 % and 200 % while a
// chord vocodes a tone, judged by the pixels where bars, levels and texts must be.
#include <algorithm>
#include <cmath>

#include "display_fixture.h"

using namespace VSTGUI;

namespace {

constexpr CColor BACKGROUND(12, 16, 30, 255);

int brightness(const CColor& c) {
    return c.red + c.green + c.blue;
}

} // namespace

class DisplayRenderTest : public DisplayTest, public ::testing::WithParamInterface<int> {
  protected:
    // Sixteen bands in a V, four routed slots (one bypassed), and half a second of a chord over a
    // tone with a partial of its own level at the centre of every band.
    void playScene() {
        setMode(0);
        setBandCountIndex(3);
        band->setBands(16);
        fx->setParameter(6, 0.5f); // the bank from 80 Hz to 5.1 kHz
        fx->setParameter(7, 0.5f);
        for (int i = 0; i < 16; ++i)
            fx->setParameter(350 + i, 0.15f + 0.85f * std::fabs(float(i) - 7.5f) / 7.5f);
        const int sources[4] = {1, 38, 42, 8}, destinations[4] = {17, 4, 1, 10};
        for (int k = 0; k < 4; ++k) {
            fx->setParameter(MOD_SOURCE_TAG[size_t(k)], (float(sources[k]) + 0.1f) / 99.99f);
            fx->setParameter(MOD_DESTINATION_TAG[size_t(k)], (float(destinations[k]) + 0.1f) / 199.99f);
            fx->setParameter(MOD_AMOUNT_TAG[size_t(k)], 0.2f + 0.2f * float(k));
        }
        fx->setParameter(MOD_BYPASS_TAG[2], 1.0f);

        for (int note : {48, 55, 60, 64, 67})
            fx->noteDown(note, 110);
        renderPartialTone();
        fx->barDecay = 0.0f;
    }

    CColor pixel(double x, double y) { return testFrame->getBackBuffer()->getPixel(int(x), int(y)); }
    // The brightest pixel of a rectangle of the image.
    int brightest(const CRect& r) {
        int best = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x)
                best = std::max(best, brightness(pixel(x, y)));
        return best;
    }
};

TEST_P(DisplayRenderTest, BarsLevelsAndTableWhileAChordVocodesATone) {
    const int s = GetParam();
    makeFrame(s);
    playScene();
    const std::string name = std::string(EDITOR_TEST_OUTPUT) + "/displays_" +
                             std::to_string(int(SCALE_BIG[size_t(s)] * 100)) + ".png";
    ASSERT_TRUE(testFrame->writePNG(name));
    float levels[16];
    float peak = 1.0f;
    for (int i = 0; i < 16; ++i)
        peak = std::max(peak, fx->bandDisplayLevels[i]);
    for (int i = 0; i < 16; ++i)
        levels[i] = fx->bandDisplayLevels[i] / peak;

    const CRect& r = band->getViewSize();
    const double h = r.getHeight(), yc = (r.top + r.bottom) / 2;
    const int left = int(r.left) + scaleInt(44, s);
    const float width = float(r.getWidth()) - 44.0f * SCALE_BIG[size_t(s)];
    const int gap = scaleInt(6, s);
    int tinted = 0;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const double x = left + int(float(i) * width / 16.0f);
        const double b = int(width / 16.0f) - gap;
        const float v = fx->getParameter(350 + i);
        // Just above the centre line the bar is solid, under the live level's wash where it reaches.
        const int barTop = int(yc - int((2 * v - 1) * h * 0.5));
        const CColor inBar = pixel(x + b / 2, yc - 2);
        if (barTop < yc - 3 && levels[i] < 0.3f) {
            EXPECT_EQ(inBar, BAR_COLOR);
        }
        if (barTop < yc - 3) {
            EXPECT_GT(inBar.blue, 120);
        }
        // Between the bars, above the frequency labels: the level wash or the background.
        const double probe = r.bottom - scaleInt(12, s) - 4 * SCALE_BIG[size_t(s)];
        const CColor between = pixel(x + b + gap / 2, probe);
        if (levels[i] > 0.25f) {
            EXPECT_NE(between, BACKGROUND);
            ++tinted;
        } else if (levels[i] < 0.05f) {
            EXPECT_EQ(between, BACKGROUND);
        }
    }
    EXPECT_GE(tinted, 4);

    // The table: written slots show text; the bypassed slot is dimmer than the others.
    CRect normal = mod->cellRect(1, 2), bypassed = mod->cellRect(2, 2), empty = mod->cellRect(7, 3);
    for (CRect* c : {&normal, &bypassed, &empty})
        c->offset(page->getViewSize().left, page->getViewSize().top);
    const int normalText = brightest(normal), bypassedText = brightest(bypassed);
    EXPECT_GT(normalText, brightness(BACKGROUND) + 150);
    EXPECT_GT(bypassedText, brightness(BACKGROUND) + 10);
    EXPECT_LT(bypassedText, normalText - 100);
    EXPECT_GT(brightest(empty), brightness(BACKGROUND) + 150); // "---"
}

INSTANTIATE_TEST_SUITE_P(Scales, DisplayRenderTest, ::testing::Values(0, 3));
