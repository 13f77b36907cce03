// The widget images the build generated: every one present at every screen size with its exact
// size, filmstrips whole multiples of their frames, and frames that differ where they should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "artwork.h"
#include "gui/cbitmap.h"
#include "pixel_compare.h"

using namespace VSTGUI;

namespace {
struct Expected {
    int base, width, height; // at 100 %: whole image, or one frame of a filmstrip
    int frames;
    bool vertical;
};
// Sizes at 100 %, fixed by the layout the images must fit.
const Expected kExpected[] = {
    {10008, 7, 54, 1, true},    {10010, 8, 16, 1, true},    {10011, 8, 16, 1, true},
    {10012, 16, 32, 1, true},   {10013, 16, 32, 1, true},   {10014, 16, 32, 1, true},
    {10015, 32, 64, 1, true},   {10016, 40, 48, 1, true},   {10020, 36, 36, 149, true},
    {10021, 36, 36, 149, true}, {10022, 36, 36, 149, true}, {10023, 28, 28, 149, true},
    {10024, 28, 28, 149, true}, {10025, 28, 28, 149, true}, {10030, 76, 72, 1, true},
    {10031, 76, 72, 1, true},   {10032, 76, 72, 1, true},   {10033, 76, 72, 1, true},
    {10034, 76, 72, 1, true},   {10035, 76, 72, 1, true},   {10107, 12, 12, 1, true},
    {10113, 20, 60, 55, false}, {10114, 840, 61, 1, true},
};
// The index into this table is also the thousands step of an image id: 10020 at 100 % is 11020 at
// 125 %, 12020 at 150 % and 13020 at 200 %.
const float kScale[4] = {1.0f, 1.25f, 1.5f, 2.0f};

int scaled(int v, int s) {
    // The cast drops the fraction, and the images must match to the pixel: 7 * 1.25 = 8.75 gives
    // 8, and 54 * 1.25 = 67.5 gives 67.
    return static_cast<int>(v * kScale[s]);
}

// Holds the one reference that new gives and drops it at the end of the scope, also when an ASSERT
// leaves the test early. Don't copy one: both copies would forget() the same bitmap.
struct Loaded {
    CBitmap* b;
    explicit Loaded(int id) : b(new CBitmap(id)) {}
    ~Loaded() { b->forget(); }
};

// Compares two areas of w x h pixels in one image and stops at the first difference. The caller
// keeps both areas inside the image, as the result of getPixel() is not checked.
bool sameFrame(CBitmap* b, int x0, int y0, int x1, int y1, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            CColor p, q;
            b->getPixel(x0 + x, y0 + y, p);
            b->getPixel(x1 + x, y1 + y, q);
            if (p != q) return false;
        }
    return true;
}
} // namespace

class ResourceImages : public ::testing::Test {
  protected:
    // Images are looked up by id in this folder, so it must be set before a test makes its first
    // CBitmap.
    void SetUp() override { CBitmap::setResourceFolder(MERIVOX_RESOURCE_DIR); }
};

TEST_F(ResourceImages, EveryImageIsPresentAtEveryScaleWithItsExactSize) {
    for (const Expected& e : kExpected)
        for (int s = 0; s < 4; ++s) {
            int id = e.base + 1000 * s;
            Loaded img(id);
            ASSERT_TRUE(img.b->isLoaded()) << id << " missing from " << MERIVOX_RESOURCE_DIR;
            int fw = scaled(e.width, s), fh = scaled(e.height, s);
            // One frame is scaled first, then multiplied along the direction of the strip. 10113
            // is horizontal: at 200 % a frame is 40 x 120 and the whole image 2200 x 120.
            int w = e.vertical ? fw : fw * e.frames;
            int h = e.vertical ? fh * e.frames : fh;
            EXPECT_EQ(img.b->getWidth(), w) << id;
            EXPECT_EQ(img.b->getHeight(), h) << id;
        }
}

TEST_F(ResourceImages, TwoStateImagesSplitIntoTwoWholeStates) {
    for (int base :
         {10010, 10011, 10012, 10013, 10014, 10015, 10016, 10030, 10031, 10032, 10033, 10034, 10035})
        for (int s = 0; s < 4; ++s) {
            Loaded img(base + 1000 * s);
            int h = static_cast<int>(img.b->getHeight());
            // With an odd height the two states could not be equally tall. 10010 at 125 % is 20
            // high, so its states are rows 0..9 and 10..19.
            EXPECT_EQ(h % 2, 0) << base + 1000 * s;
            int w = static_cast<int>(img.b->getWidth());
            // Every image shows its second state differently (the edited button keeps its lit
            // lamp but presses its plate).
            EXPECT_FALSE(sameFrame(img.b, 0, 0, 0, h / 2, w, h / 2)) << "states differ: " << base + 1000 * s;
        }
}

TEST_F(ResourceImages, ScaledSizesMatchTheLayout) {
    // The keyboard at 200 % is 1680 x 122; a 125 % knob frame is 45 pixels; the 125 % meter 8 x 67.
    Loaded keyboard(13114);
    EXPECT_EQ(keyboard.b->getWidth(), 1680);
    EXPECT_EQ(keyboard.b->getHeight(), 122);
    Loaded knob(11020);
    EXPECT_EQ(knob.b->getWidth(), 45);
    EXPECT_EQ(knob.b->getHeight(), 45 * 149);
    Loaded meter(11008);
    EXPECT_EQ(meter.b->getWidth(), 8);
    EXPECT_EQ(meter.b->getHeight(), 67);
    Loaded wheel(12113);
    EXPECT_EQ(wheel.b->getWidth(), 30 * 55);
    EXPECT_EQ(wheel.b->getHeight(), 90);
}

TEST_F(ResourceImages, KnobFramesTurnAndRingsAreTransparentAroundTheArc) {
    for (int s = 0; s < 4; ++s) {
        Loaded knob(10020 + 1000 * s);
        // Frames are square and stacked, so the width is also the height of one frame, and frame n
        // starts at row n * f. The ring strip has frames of the same size, so f serves for it too.
        int f = static_cast<int>(knob.b->getWidth());
        EXPECT_FALSE(sameFrame(knob.b, 0, 0, 0, 148 * f, f, f));
        EXPECT_FALSE(sameFrame(knob.b, 0, 74 * f, 0, 75 * f, f, f)) << "neighbouring frames differ";
        Loaded ring(10021 + 1000 * s);
        CColor corner, centre;
        ring.b->getPixel(0, 0, corner);
        ring.b->getPixel(f / 2, f / 2, centre);
        EXPECT_EQ(corner.alpha, 0);
        EXPECT_EQ(centre.alpha, 0) << "the knob shows through the ring";
        CColor cornerKnob;
        knob.b->getPixel(0, 0, cornerKnob);
        EXPECT_EQ(cornerKnob.alpha, 0) << "knobs sit on the panel";
    }
}

TEST_F(ResourceImages, MeterIsOpaqueAndPressedKeysCoverTheirRegions) {
    for (int s = 0; s < 4; ++s) {
        Loaded meter(10008 + 1000 * s);
        for (int y = 0; y < meter.b->getHeight(); ++y) {
            CColor p;
            meter.b->getPixel(0, y, p);
            ASSERT_EQ(p.alpha, 255);
        }
        Loaded keys(10114 + 1000 * s);
        float f = kScale[s];
        // The first white key (x 1..15, y 0..60 at 100 %) and the first black key (15..30, 0..40).
        CColor white, black;
        // Each point lies well inside its key after truncation too: at 125 % the white key is read
        // at (10, 37) and the black one at (27, 25).
        keys.b->getPixel(static_cast<int>(8 * f), static_cast<int>(30 * f), white);
        keys.b->getPixel(static_cast<int>(22 * f), static_cast<int>(20 * f), black);
        EXPECT_EQ(white.alpha, 255);
        EXPECT_EQ(black.alpha, 255);
        EXPECT_GT(white.red + white.green + white.blue, black.red + black.green + black.blue);
    }
}

TEST_F(ResourceImages, GeneratorTableAgreesWithTheExpectedList) {
    // The ids in kExpected are all different, so equal counts together with a hit for each id mean
    // that both lists name the same images. Neither check is enough alone.
    ASSERT_EQ(artwork::widgetImages().size(), std::size(kExpected));
    for (const Expected& e : kExpected) {
        const artwork::ImageSpec* spec = artwork::findImage(e.base);
        ASSERT_NE(spec, nullptr) << e.base;
        for (int s = 0; s < 4; ++s) {
            int w, h;
            artwork::imageSize(*spec, s, w, h);
            Loaded img(e.base + 1000 * s);
            EXPECT_EQ(img.b->getWidth(), w);
            EXPECT_EQ(img.b->getHeight(), h);
        }
    }
}

#include "gui/vstgui.h"

namespace {
// A view that draws one bitmap at a source offset with an alpha, the way dimmed widgets do.
struct Stamp : CView {
    CBitmap* bitmap;
    CPoint from;
    uint8_t alpha;
    Stamp(const CRect& r, CBitmap* b, CPoint from, uint8_t alpha)
        : CView(r), bitmap(b), from(from), alpha(alpha) {
        bitmap->remember();
    }
    ~Stamp() override { bitmap->forget(); }
    void draw(CDrawContext* c) override { bitmap->drawAlphaBlend(c, size, from, alpha); }
};
} // namespace

TEST_F(ResourceImages, WidgetsRenderedThroughTheKitShowTheirImages) {
    const CColor panel(27, 29, 34);
    auto* frame = new CFrame(CRect(0, 0, 320, 150), nullptr);
    frame->open(nullptr);
    frame->setBackgroundColor(panel);
    auto* knobStrip = new CBitmap(10020);
    auto* ringStrip = new CBitmap(10021);
    auto* button = new CBitmap(10012);
    auto* arrow = new CBitmap(10011);
    auto* meter = new CBitmap(10008);
    auto* page = new CBitmap(10031);
    auto* keys = new CBitmap(10114);

    auto* knob = new CAnimKnob(CRect(20, 20, 56, 56), nullptr, 1, 149, 36, knobStrip);
    // On a strip with frames 0..148 a value of 0.5 shows frame 74 and 0.7 shows frame 104; the
    // pixel checks below depend on both.
    knob->setValue(0.5f);
    frame->addView(knob);
    auto* ring = new CAnimKnob(CRect(20, 20, 56, 56), nullptr, 2, 149, 36, ringStrip);
    ring->setValue(0.7f);
    ring->setMouseEnabled(false);
    frame->addView(ring);
    // Frame 74 begins at row 74 * 36 = 2664 of the strip, and an alpha of 64 out of 255 is about a
    // quarter.
    frame->addView(new Stamp(CRect(70, 20, 106, 56), knobStrip, CPoint(0, 74 * 36), 64)); // bypassed knob
    auto* on = new COnOffButton(CRect(120, 20, 136, 36), nullptr, 3, button);
    on->setValue(1);
    frame->addView(on);
    frame->addView(new COnOffButton(CRect(140, 20, 156, 36), nullptr, 4, button));
    frame->addView(new CKickButton(CRect(160, 24, 168, 32), nullptr, 9999, arrow));
    // A meter at a quarter: the top three quarters are not drawn.
    int covered = static_cast<int>((1 - 0.25) * 54);
    // (1 - 0.25) * 54 = 40.5 becomes 40, so the view covers y 60..73 and shows rows 40..53 of the
    // image. Moving the view's top and the source row by the same amount keeps the picture in
    // place whatever the level.
    frame->addView(new Stamp(CRect(300, 20 + covered, 307, 74), meter, CPoint(0, covered), 255));
    auto* pageButton = new CKickButton(CRect(200, 20, 276, 56), nullptr, 9999, page);
    pageButton->setValue(1);
    frame->addView(pageButton);
    auto* menu = new COptionMenu(CRect(20, 70, 130, 83), nullptr, 259);
    menu->addEntry("Vocoder");
    menu->addEntry("Tuned Comb");
    menu->setValue(1);
    menu->setTextTransparency(true);
    menu->setFont(kNormalFontVerySmall);
    menu->setFontColor(CColor(98, 143, 240));
    frame->addView(menu);
    auto* readout = new CParamDisplay(CRect(140, 70, 290, 85));
    readout->setValueToString([](float) { return std::string("Merivox"); });
    readout->setTextTransparency(true);
    readout->setFont(kNormalFontVeryBig);
    frame->addView(readout);
    // Two held keys of the keyboard, copied from the pressed image (C and C sharp of octave 0).
    frame->addView(new Stamp(CRect(20, 90, 34, 150), keys, CPoint(1, 0), 255));
    frame->addView(new Stamp(CRect(35, 90, 50, 130), keys, CPoint(15, 0), 255));

    // idle() draws into the back buffer that the PNG and the pixel checks read, so it has to come
    // after the last addView(). The arrow, page button, menu, readout and black key are there for
    // the picture; no pixel check reads them.
    frame->idle();
    ASSERT_TRUE(frame->writePNG(std::string(GUI_RESOURCE_TEST_OUTPUT) + "/showcase.png"));
    COffscreenContext* image = frame->getBackBuffer();

    // The knob shows frame 74 under the ring's frame 104 (transparent where the ring has nothing).
    auto expectComposite = [&](int x, int y) {
        CColor k, r;
        // The position in the frame less the widget's corner (20, 20), plus the first row of the
        // strip's frame. (25, 25) is column 5 and row 5 + 2664 = 2669 of the knob strip.
        knobStrip->getPixel(x - 20, y - 20 + 74 * 36, k);
        ringStrip->getPixel(x - 20, y - 20 + 104 * 36, r);
        CColor got = image->getPixel(x, y);
        // Elsewhere the ring, the knob and the panel may be blended, and the result need not equal
        // one source pixel.
        if (r.alpha == 0 && k.alpha == 255) {
            EXPECT_EQ(got, k) << x << "," << y;
        }
    };
    for (int y = 25; y < 50; y += 3)
        for (int x = 25; x < 50; x += 3)
            expectComposite(x, y);
    // The bypassed knob is a quarter of the same frame over the panel.
    CColor k;
    knobStrip->getPixel(18, 18 + 74 * 36, k);
    CColor dim = image->getPixel(70 + 18, 20 + 18);
    // The view's alpha times the pixel's own alpha, on a scale of 0 to 1. For an opaque pixel with
    // red 127, a is 0.251 and red comes to 27 * 0.749 + 127 * 0.251 = 52.1. The tolerance of 1.5
    // leaves room for integer rounding in the blend.
    double a = 64 / 255.0 * k.alpha / 255.0;
    EXPECT_NEAR(dim.red, panel.red * (1 - a) + k.red * a, 1.5);
    EXPECT_NEAR(dim.blue, panel.blue * (1 - a) + k.blue * a, 1.5);
    // Buttons: on shows the lower state, off the upper.
    CColor onPixel, offPixel;
    button->getPixel(8, 16 + 8, onPixel);
    button->getPixel(8, 8, offPixel);
    EXPECT_EQ(image->getPixel(128, 28), onPixel);
    EXPECT_EQ(image->getPixel(148, 28), offPixel);
    // The meter is lit only in its lower quarter.
    EXPECT_EQ(image->getPixel(303, 20 + covered - 1), panel);
    CColor lit;
    meter->getPixel(3, 53, lit);
    EXPECT_EQ(image->getPixel(303, 73), lit);
    // A pressed white key.
    CColor key;
    keys->getPixel(5, 50, key);
    // The stamp starts at image column 1, so column 5 appears at 20 + 5 - 1 = 24 and row 50 at 90
    // + 50 = 140.
    EXPECT_EQ(image->getPixel(24, 140), key);

    // Drops the references the test got from new. The widgets still hold theirs until
    // frame->close() lets go of them, so the order of these two steps does no harm.
    for (CBitmap* b : {knobStrip, ringStrip, button, arrow, meter, page, keys})
        b->forget();
    frame->close();
}

// --- Backgrounds --------------------------------------------------------------------------------

#include <span>

#include "backgrounds.h"
#include "editor/uEditorLayout.h"
#include "keyboard.h"

namespace {
struct Background {
    int base, width, height; // at 100 %
};
const Background kBackgrounds[] = {
    {10000, 1132, 723}, {10001, 1132, 723}, {10050, 784, 264}, {10051, 784, 264}, {10052, 784, 264},
    {10053, 784, 264},  {10054, 784, 264},  {10055, 784, 264}, {10056, 784, 264}, {10058, 784, 264},
    {10060, 838, 87},   {10061, 838, 87},   {10062, 838, 87},  {10063, 838, 87},  {10064, 838, 87},
    {10065, 838, 87},   {10066, 838, 87},
};
const int kUnused[] = {10100, 10101, 10202, 10203, 10204, 10205};

CColor boxColour() {
    // Adding 0.5 rounds to the nearest byte. The boxes are compared for exact equality, so a plain
    // cast could be one off. The parts must lie within 0..1 to fit a byte.
    return CColor(static_cast<uint8_t>(artwork::kBoxFill.r * 255 + 0.5),
                  static_cast<uint8_t>(artwork::kBoxFill.g * 255 + 0.5),
                  static_cast<uint8_t>(artwork::kBoxFill.b * 255 + 0.5), 255);
}

} // namespace

TEST_F(ResourceImages, BackgroundsAreOpaqueAtTheirScaledSizes) {
    for (int s = 0; s < 4; ++s) {
        for (const Background& bg : kBackgrounds) {
            Loaded img(bg.base + 1000 * s);
            ASSERT_TRUE(img.b->isLoaded()) << bg.base + 1000 * s;
            EXPECT_EQ(img.b->getWidth(), scaled(bg.width, s)) << bg.base + 1000 * s;
            EXPECT_EQ(img.b->getHeight(), scaled(bg.height, s)) << bg.base + 1000 * s;
            for (int y : {0, scaled(bg.height, s) / 2, scaled(bg.height, s) - 1})
                for (int x : {0, scaled(bg.width, s) / 3, scaled(bg.width, s) - 1}) {
                    CColor p;
                    img.b->getPixel(x, y, p);
                    EXPECT_EQ(p.alpha, 255) << bg.base + 1000 * s << " at " << x << "," << y;
                }
        }
        // The logo: two states of 176 x 40, the pressed one different.
        Loaded logo(10002 + 1000 * s);
        EXPECT_EQ(logo.b->getWidth(), scaled(176, s));
        EXPECT_EQ(logo.b->getHeight(), scaled(80, s));
        const int h = scaled(80, s) / 2;
        EXPECT_FALSE(sameFrame(logo.b, 0, 0, 0, h, scaled(176, s), h));
        // The images no view draws: small and fully transparent.
        for (int base : kUnused) {
            Loaded img(base + 1000 * s);
            ASSERT_TRUE(img.b->isLoaded()) << base + 1000 * s;
            EXPECT_EQ(img.b->getWidth(), scaled(8, s));
            EXPECT_EQ(img.b->getHeight(), scaled(8, s));
            for (int y = 0; y < scaled(8, s); ++y)
                for (int x = 0; x < scaled(8, s); ++x) {
                    CColor p;
                    img.b->getPixel(x, y, p);
                    EXPECT_EQ(p.alpha, 0);
                }
        }
    }
}

TEST_F(ResourceImages, BoxesAreFlatAndLabelsKeepClearOfEveryControl) {
    const CColor fill = boxColour();
    for (int s = 0; s < 4; ++s)
        for (const Background& bg : kBackgrounds) {
            const int id = bg.base + 1000 * s;
            const artwork::BackgroundLayout layout = artwork::backgroundLayout(bg.base, s);
            Loaded img(id);
            const int w = static_cast<int>(img.b->getWidth()), h = static_cast<int>(img.b->getHeight());
            for (const artwork::PixelRect& box : layout.boxes) {
                // Ends the test before pixels outside the image are read. Wrong pixels are then
                // counted, which gives one message for a box instead of one for each pixel.
                ASSERT_TRUE(box.inside(w, h)) << id;
                int off = 0;
                for (int y = box.y; y < box.y + box.h; ++y)
                    for (int x = box.x; x < box.x + box.w; ++x) {
                        CColor p;
                        img.b->getPixel(x, y, p);
                        off += p != fill;
                    }
                EXPECT_EQ(off, 0) << id << ": box at " << box.x << "," << box.y;
            }
            ASSERT_EQ(layout.labels.size(), layout.labelTexts.size());
            for (size_t i = 0; i < layout.labels.size(); ++i) {
                const artwork::PixelRect& a = layout.labels[i];
                const std::string& text = layout.labelTexts[i];
                EXPECT_TRUE(a.inside(w, h)) << id << ": \"" << text << "\" is clipped";
                for (size_t j = i + 1; j < layout.labels.size(); ++j)
                    EXPECT_FALSE(a.intersects(layout.labels[j]))
                        << id << ": \"" << text << "\" overlaps \"" << layout.labelTexts[j] << "\"";
                for (const artwork::PixelRect& c : layout.controls)
                    EXPECT_FALSE(a.intersects(c))
                        << id << ": \"" << text << "\" lies under a control at " << c.x << "," << c.y;
            }
        }
}

// Each background paints the caption of every knob of its layout table on the side the row names.
TEST_F(ResourceImages, EveryKnobShowsTheCaptionOfItsRowOnItsSide) {
    using namespace layout;
    // Some backgrounds share a table, and 10058 has just the first row of XY_KNOBS. A new
    // background with knobs needs a row here to be covered.
    const std::pair<int, std::span<const TKnobPlace>> cases[] = {
        {10000, FRONT_KNOBS},
        {10050, XY_KNOBS},
        {10058, std::span(XY_KNOBS).first(1)},
        {10051, OSC_KNOBS},
        {10055, OSC_KNOBS},
        {10056, OSC_KNOBS},
        {10052, FX_KNOBS},
        {10053, FOLLOWER_KNOBS},
        {10060, VOC_NOT_LOCKED_KNOBS},
        {10061, ADDITIVE_KNOBS},
        {10062, VOC_ADD_NOT_LOCKED_KNOBS},
        {10063, NOISE_NOT_LOCKED_KNOBS},
        {10064, TUNED_NOISE_KNOBS},
        {10065, TUNED_COMB_KNOBS},
        {10066, ADDITIVE_KNOBS},
    };
    for (int s = 0; s < 4; ++s)
        for (const auto& [base, knobs] : cases) {
            const artwork::BackgroundLayout drawn = artwork::backgroundLayout(base, s);
            for (const TKnobPlace& k : knobs) {
                if (!k.caption) continue;
                SCOPED_TRACE(std::to_string(base + 1000 * s) + " \"" + k.caption + "\"");
                // Rings up to RING_10022 go with 36 pixel knobs and later ones with 28 pixel
                // knobs, so this relies on the order of the ring constants. The qualified name
                // keeps layout::scaled() apart from the scaled() of this file.
                const int size = layout::scaled(k.ring <= RING_10022 ? 36 : 28, s);
                const artwork::PixelRect knob = {place(k.x, s, correctionX(k.c, s)),
                                                 place(k.y, s, correctionY(k.c, s)) + KNOB_TOP_EXTRA[s], size,
                                                 size};
                bool beside = false;
                for (size_t i = 0; i < drawn.labels.size(); ++i) {
                    const artwork::PixelRect& l = drawn.labels[i];
                    // A caption above or below is placed by its centre, so one wider than the knob
                    // still passes: with a knob at x 100, 36 wide, a label from 90 to 146 has its
                    // centre at 118. The remaining side is the left, where the centre must fall in
                    // the knob's rows and the label must end at or before the knob's edge.
                    const int cx = l.x + l.w / 2, cy = l.y + l.h / 2;
                    const bool overColumn = cx >= knob.x && cx < knob.x + knob.w;
                    const bool inRow = cy >= knob.y && cy < knob.y + knob.h;
                    const bool onSide = k.side == CAPTION_BELOW   ? overColumn && l.y >= knob.y + knob.h
                                        : k.side == CAPTION_ABOVE ? overColumn && l.y + l.h <= knob.y
                                                                  : inRow && l.x + l.w <= knob.x;
                    // One match is enough, so a label with the same text beside another knob does
                    // no harm.
                    beside = beside || (drawn.labelTexts[i] == k.caption && onSide);
                }
                EXPECT_TRUE(beside);
            }
        }
}

TEST_F(ResourceImages, TheFrontShowsTheUnpressedKeyboardWhereTheKeyboardLies) {
    for (int s = 0; s < 4; ++s) {
        const int w = scaled(840, s), h = scaled(61, s);
        cairo_surface_t* keys = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        artwork::paintKeyboard(keys, 0, 0, kScale[s], false);
        // cairo asks for a flush before the memory of a surface is read directly.
        cairo_surface_flush(keys);
        const unsigned char* data = cairo_image_surface_get_data(keys);
        const int stride = cairo_image_surface_get_stride(keys);
        Loaded front(10000 + 1000 * s);
        const int x0 = scaled(282, s), y0 = scaled(648, s);
        int keyPixels = 0, wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // ARGB32 keeps a pixel in one native 32-bit word with alpha in the top byte, then
                // red, green and blue. Rows are stepped by stride because cairo may pad them. The
                // colours are premultiplied, which changes nothing for opaque pixels, and the
                // comparison below uses alpha 255.
                const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                if ((px >> 24) == 0) continue; // between keys
                ++keyPixels;
                CColor got;
                front.b->getPixel(x0 + x, y0 + y, got);
                wrong += got != CColor((px >> 16) & 255, (px >> 8) & 255, px & 255, 255);
            }
        cairo_surface_destroy(keys);
        // Guards the next check, since an empty drawing would have no wrong pixels. At 100 % more
        // than 840 * 61 * 9 / 10 = 46116 pixels must belong to keys.
        EXPECT_GT(keyPixels, w * h * 9 / 10) << s;
        EXPECT_EQ(wrong, 0) << s;
    }
}

TEST_F(ResourceImages, VariantsDifferWhereTheirControlsAreBypassed) {
    for (int s = 0; s < 4; ++s) {
        // Additive with and without keyboard tracking: the same follower and modulator, another carrier.
        Loaded fixed(10061 + 1000 * s), tracked(10066 + 1000 * s);
        // The result is a count, so 0 means the areas are identical. The split at x 590 leaves 838
        // - 590 = 248 columns for the carrier's side.
        EXPECT_EQ(differingPixels(fixed.b, tracked.b, 0, 0, scaled(590, s), scaled(87, s)), 0);
        EXPECT_GT(differingPixels(fixed.b, tracked.b, scaled(590, s), 0, scaled(248, s), scaled(87, s)), 0);
        // The oscillator page: all active, all bypassed, the oscillator's own parts bypassed.
        Loaded active(10051 + 1000 * s), bypassed(10055 + 1000 * s), tuned(10056 + 1000 * s);
        // The page is split at row 100, with the envelopes above. The lower part is split again
        // into columns 0..429 and those from 438 on; the few between are left out of the
        // comparison.
        const int w = scaled(784, s), top = scaled(100, s), h = scaled(264, s);
        EXPECT_EQ(differingPixels(active.b, tuned.b, 0, 0, w, top), 0) << "envelopes stay active";
        EXPECT_EQ(differingPixels(active.b, tuned.b, scaled(438, s), top, w - scaled(438, s), h - top), 0)
            << "the LFOs stay active";
        EXPECT_GT(differingPixels(active.b, tuned.b, 0, top, scaled(430, s), h - top), 0);
        EXPECT_GT(differingPixels(active.b, bypassed.b, 0, 0, w, top), 0);
        EXPECT_GT(differingPixels(active.b, bypassed.b, scaled(438, s), top, w - scaled(438, s), h - top), 0);
    }
}

// The logo button at every size: nine bars, then a clear gap of empty face before the name starts.
TEST_F(ResourceImages, TheLogoNameStandsClearOfItsBars) {
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        Loaded logo(10002 + 1000 * s);
        const int w = static_cast<int>(logo.b->getWidth()), h = static_cast<int>(logo.b->getHeight()) / 2;
        // A column of bare face left of the bars: the face is a vertical gradient, so a column with
        // nothing on it matches this one row for row.
        const int reference = static_cast<int>(6 * kScale[s]);
        auto inked = [&](int x) {
            // Leaves out the top and bottom eighth: at 100 % rows 5..34 of 40 are read. One pixel
            // makes a column inked if its three channels together differ by more than 12 from the
            // reference column in the same row, so slight differences in the face are ignored.
            for (int y = h / 8; y < h - h / 8; ++y) {
                CColor p, q;
                logo.b->getPixel(x, y, p);
                logo.b->getPixel(reference, y, q);
                if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) > 12)
                    return true;
            }
            return false;
        };
        std::vector<std::pair<int, int>> runs; // inked columns, [first, last]
        for (int x = reference; x < w * 3 / 4; ++x) {
            if (!inked(x)) continue;
            // Neighbouring columns join one run: inked columns 10, 11, 12 and 15 give [10, 12] and
            // [15, 15].
            if (!runs.empty() && runs.back().second == x - 1)
                runs.back().second = x;
            else
                runs.emplace_back(x, x);
        }
        // Also protects the indexes 8 and 9 used below. The name may break into several runs, so
        // there is just a lower limit.
        ASSERT_GE(runs.size(), 10u) << "nine bars and the name";
        const int barWidth = runs[0].second - runs[0].first + 1;
        for (int i = 1; i < 9; ++i)
            EXPECT_EQ(runs[size_t(i)].second - runs[size_t(i)].first + 1, barWidth) << "bar " << i;
        // Both ends of a run are inked columns, hence the - 1: a bar ending at 50 and a name
        // starting at 54 leave the 3 empty columns 51..53. The limit is 3, 3, 4 and 6 columns at
        // the four sizes.
        EXPECT_GE(runs[9].first - runs[8].second - 1, static_cast<int>(3 * kScale[s]))
            << "empty columns between the last bar and the name";
    }
}
