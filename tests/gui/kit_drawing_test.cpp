// Drawing: the cairo image context by pixels, the recording context by calls, and the frame's
// redraw pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include "test_views.h"

using namespace VSTGUI;
using guitest::EventLog;
using guitest::ProbeView;

namespace {
// GUI_TEST_OUTPUT comes from the build. Nothing here creates that directory, so it has to exist
// before the tests write to it.
std::string outputPath(const std::string& name) {
    return std::string(GUI_TEST_OUTPUT) + "/" + name;
}

// A bitmap filled with one colour.
CBitmap* solidBitmap(int w, int h, const CColor& c) {
    COffscreenContext ctx(w, h);
    ctx.clear(c);
    std::string path = outputPath("solid.png");
    ctx.writePNG(path);
    // Going through a file gives a bitmap with real pixels. The caller owns the returned reference
    // and must call forget().
    return CBitmap::loadFile(path);
}
} // namespace

// Rectangles are half-open: 10 to 20 across and 5 to 15 down fill columns 10 to 19 and rows 5 to
// 14. The context was never cleared, so the alpha of 0 outside also shows that it starts
// transparent.
TEST(KitDrawing, FilledRectangleHasExactlyItsColourAndEdges) {
    COffscreenContext ctx(40, 30);
    ctx.setFillColor(CColor(200, 40, 10));
    ctx.drawRect(CRect(10, 5, 20, 15), kDrawFilled);
    EXPECT_EQ(ctx.getPixel(10, 5), CColor(200, 40, 10));
    EXPECT_EQ(ctx.getPixel(19, 14), CColor(200, 40, 10));
    EXPECT_EQ(ctx.getPixel(20, 14).alpha, 0) << "right edge excluded";
    EXPECT_EQ(ctx.getPixel(19, 15).alpha, 0) << "bottom edge excluded";
    EXPECT_EQ(ctx.getPixel(9, 5).alpha, 0);
}

// A line one pixel wide drawn by cairo at whole coordinates straddles two pixel rows and comes out
// as two grey ones. Exact white on row 10 and exact black on rows 9 and 11 require the line to sit
// on pixel centres. Unlike a filled rectangle, a line includes both ends: columns 5 to 25 are 21
// pixels.
TEST(KitDrawing, OnePixelLinesAreCrisp) {
    COffscreenContext ctx(40, 30);
    ctx.clear(kBlackCColor);
    ctx.setFrameColor(kWhiteCColor);
    ctx.setLineWidth(1);
    ctx.drawLine(CPoint(5, 10), CPoint(25, 10));
    for (int x = 5; x <= 25; ++x)
        EXPECT_EQ(ctx.getPixel(x, 10), kWhiteCColor) << x;
    EXPECT_EQ(ctx.getPixel(15, 9), kBlackCColor);
    EXPECT_EQ(ctx.getPixel(15, 11), kBlackCColor);
    EXPECT_EQ(ctx.getPixel(4, 10), kBlackCColor);
    EXPECT_EQ(ctx.getPixel(26, 10), kBlackCColor);
    // A vertical polyline through moveTo/lineTo.
    ctx.moveTo(CPoint(30, 2));
    // lineTo() starts where moveTo() left the current point, and both end rows, 2 and 20, are lit.
    ctx.lineTo(CPoint(30, 20));
    EXPECT_EQ(ctx.getPixel(30, 2), kWhiteCColor);
    EXPECT_EQ(ctx.getPixel(30, 20), kWhiteCColor);
    EXPECT_EQ(ctx.getPixel(29, 10), kBlackCColor);
    EXPECT_EQ(ctx.getPixel(31, 10), kBlackCColor);
}

// Without a style argument drawRect() only strokes. The rectangle covers columns 2 to 11 and rows
// 3 to 9, and the outline uses the outermost of these, so column 12 and column 1 stay black and so
// does the inside.
TEST(KitDrawing, FramedRectangleOutlinesThePixelsJustInside) {
    COffscreenContext ctx(20, 20);
    ctx.clear(kBlackCColor);
    ctx.setFrameColor(kWhiteCColor);
    ctx.drawRect(CRect(2, 3, 12, 10));
    EXPECT_EQ(ctx.getPixel(2, 3), kWhiteCColor);
    EXPECT_EQ(ctx.getPixel(11, 9), kWhiteCColor);
    EXPECT_EQ(ctx.getPixel(6, 3), kWhiteCColor);
    EXPECT_EQ(ctx.getPixel(6, 9), kWhiteCColor);
    EXPECT_EQ(ctx.getPixel(6, 6), kBlackCColor);
    EXPECT_EQ(ctx.getPixel(12, 6), kBlackCColor);
    EXPECT_EQ(ctx.getPixel(1, 6), kBlackCColor);
}

// Alpha 64 of 255 is about 0.251, so white over black gives 255 * 0.251 = 64 in each colour. The
// target was opaque and must stay so. The tolerance of 1 allows for rounding.
TEST(KitDrawing, BitmapAtAlpha64BlendsAQuarter) {
    CBitmap* white = solidBitmap(10, 10, kWhiteCColor);
    COffscreenContext ctx(10, 10);
    ctx.clear(kBlackCColor);
    white->drawAlphaBlend(&ctx, CRect(0, 0, 10, 10), CPoint(0, 0), 64);
    CColor p = ctx.getPixel(5, 5);
    EXPECT_NEAR(p.red, 64, 1);
    EXPECT_NEAR(p.green, 64, 1);
    EXPECT_NEAR(p.blue, 64, 1);
    EXPECT_EQ(p.alpha, 255);
    white->forget();
}

TEST(KitDrawing, BitmapSourceOffsetPicksAFrame) {
    // Two frames of 4 x 4: red above, blue below.
    COffscreenContext strip(4, 8);
    strip.setFillColor(kRedCColor);
    strip.drawRect(CRect(0, 0, 4, 4), kDrawFilled);
    strip.setFillColor(kBlueCColor);
    strip.drawRect(CRect(0, 4, 4, 8), kDrawFilled);
    std::string path = outputPath("strip.png");
    ASSERT_TRUE(strip.writePNG(path));
    CBitmap* bitmap = CBitmap::loadFile(path);
    ASSERT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 4);
    EXPECT_EQ(bitmap->getHeight(), 8);
    COffscreenContext ctx(20, 20);
    // The offset is the bitmap point that lands on the destination's top left corner. Row 4 is the
    // first row of the blue frame, so the 4 x 4 destination must be blue throughout.
    bitmap->draw(&ctx, CRect(10, 10, 14, 14), CPoint(0, 4));
    EXPECT_EQ(ctx.getPixel(10, 10), kBlueCColor);
    EXPECT_EQ(ctx.getPixel(13, 13), kBlueCColor);
    EXPECT_EQ(ctx.getPixel(14, 13).alpha, 0) << "only the destination rectangle is drawn";
    bitmap->forget();
}

// The test finds the box around the lit pixels instead of comparing glyphs, so it does not depend
// on the exact shapes of the installed font.
TEST(KitDrawing, TextIsDrawnInsideItsRectangleWithTheAlignment) {
    COffscreenContext ctx(120, 20);
    ctx.clear(kBlackCColor);
    ctx.setFont(kNormalFontVeryBig, 0, kBoldFace);
    ctx.setFontColor(kWhiteCColor);
    ctx.drawString("XY", CRect(0, 0, 120, 20), kRightText);
    // These start values lie beyond the image, so if no pixel is lit maxX stays -1 and the check
    // below stops the test. The threshold of 128 leaves out the faint edge pixels of smoothed
    // text.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x)
            if (ctx.getPixel(x, y).red > 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "something was drawn";
    EXPECT_GT(minX, 80) << "right aligned";
    EXPECT_LE(maxX, 119);
    EXPECT_NEAR((minY + maxY) / 2.0, 10, 2.5) << "vertically centred";
    EXPECT_GT(ctx.getStringWidth("XY"), 20);
    // The regular face must measure narrower than the bold one at 18, which is the size of
    // kNormalFontVeryBig.
    ctx.setFont(kNormalFontVeryBig, 0, kNormalFace);
    EXPECT_LT(ctx.getStringWidth("XY"), measureStringWidth("XY", 18, kBoldFace));
}

// A call that cairo refuses (text that is not UTF-8, a shape or font it cannot place, a bitmap it
// could not make) draws nothing of what it cannot, and the context goes on drawing what follows.
TEST(KitDrawing, ACallCairoRefusesLeavesTheContextDrawing) {
    CBitmap* white = solidBitmap(4, 4, kWhiteCColor);
    // Cairo limits images to 32767 pixels a side. The failed bitmap reports a width of 0 rather
    // than the 40000 asked for.
    CBitmap* unmade = new CBitmap(CCoord(40000), CCoord(4)); // larger than an image can be
    EXPECT_FALSE(unmade->isLoaded());
    EXPECT_EQ(unmade->getWidth(), 0);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // In the first case \xf6 is a single Latin-1 letter but no valid UTF-8; in the second \xc3
    // opens a two-byte character that never gets its second byte. Several lambdas capture the
    // locals above by reference, so the table must not outlive this function.
    const struct {
        const char* what;
        std::function<void(COffscreenContext&)> call;
    } cases[] = {
        {"Latin-1 text", [](COffscreenContext& c) { c.drawString("Ch\xf6re", CRect(0, 0, 20, 20)); }},
        {"a cut character", [](COffscreenContext& c) { c.drawString("Caf\xc3", CPoint(1, 15)); }},
        {"an ellipse at NaN",
         [&](COffscreenContext& c) { c.drawEllipse(CRect(nan, 0, 10, 10), kDrawFilled); }},
        {"an ellipse at infinity", [&](COffscreenContext& c) { c.drawEllipse(CRect(2, 2, inf, 10)); }},
        {"an endless font",
         [&](COffscreenContext& c) {
             // The font is part of the context's state. The normal font is set again so that the
             // text check after the loop draws with a usable size.
             c.setFont(kNormalFont, inf);
             c.drawString("A", CPoint(1, 15));
             c.setFont(kNormalFont);
         }},
        {"an unmade bitmap", [&](COffscreenContext& c) { unmade->draw(&c, CRect(0, 0, 20, 20)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A cairo context that has met an error ignores all later drawing. Each case gets its own
        // context, so one failure cannot make the next case fail as well.
        COffscreenContext ctx(20, 20);
        ctx.clear(kBlackCColor);
        // Repeating the refused call shows up anything that piles up with each failure. The white
        // bitmap is drawn after it in every round, so the pixel checked below was last painted
        // after a refusal.
        for (int i = 0; i < 50; ++i) {
            c.call(ctx);
            white->draw(&ctx, CRect(0, 0, 4, 4));
        }
        EXPECT_EQ(ctx.getPixel(1, 1), kWhiteCColor) << "a bitmap drawn afterwards";
        ctx.setFillColor(kRedCColor);
        ctx.drawRect(CRect(10, 10, 20, 20), kDrawFilled);
        EXPECT_EQ(ctx.getPixel(15, 15), kRedCColor) << "a rectangle drawn afterwards";
        ctx.setFontColor(kWhiteCColor);
        ctx.drawString("I", CPoint(5, 18));
        bool text = false;
        for (int y = 8; y < 19; ++y)
            text = text || ctx.getPixel(5, y).green > 128 || ctx.getPixel(6, y).green > 128;
        EXPECT_TRUE(text) << "text drawn afterwards";
    }
    unmade->forget();
    white->forget();
}

// A context larger than cairo can make has no pixels: reading one gives transparent black.
TEST(KitDrawing, AContextCairoCouldNotMakeReadsAsTransparent) {
    COffscreenContext huge(40000, 4);
    const CColor c = huge.getPixel(0, 0);
    EXPECT_EQ(c.alpha, 0);
    // This point is inside the size that was asked for, so a check against that size alone would
    // let the read through to memory that does not exist.
    EXPECT_EQ(huge.getPixel(39999, 3).alpha, 0);
}

// Bytes that are not UTF-8 are drawn and measured as replacement characters, the rest as it is,
// and later measures are unchanged.
TEST(KitDrawing, TextThatIsNotUtf8IsDrawnAndMeasuredAroundItsBadBytes) {
    // These widths are taken before any bad text is measured. Measuring "Ch" again further down
    // must give the same number, which fails if a refused string spoils the state that later
    // measures use.
    const CCoord ch = measureStringWidth("Ch", 12, kNormalFace);
    const CCoord re = measureStringWidth("re", 12, kNormalFace);
    // These three bytes are the UTF-8 form of U+FFFD, the replacement character.
    const CCoord replaced = measureStringWidth("\xef\xbf\xbd", 12, kNormalFace);
    ASSERT_GT(replaced, 0);
    EXPECT_DOUBLE_EQ(measureStringWidth("Ch\xf6re", 12, kNormalFace),
                     measureStringWidth("Ch\xef\xbf\xbdre", 12, kNormalFace));
    // The bad byte must take up room: dropping it, or cutting the text off there, would give no
    // more than the width of the good parts.
    EXPECT_GT(measureStringWidth("Ch\xf6re", 12, kNormalFace), ch + re);
    EXPECT_DOUBLE_EQ(measureStringWidth("Ch", 12, kNormalFace), ch);
    // Valid text of several bytes a character is kept as it is.
    EXPECT_DOUBLE_EQ(measureStringWidth("\xc3\xa9\xe2\x82\xac", 12, kNormalFace),
                     measureStringWidth("\xc3\xa9", 12, kNormalFace) +
                         measureStringWidth("\xe2\x82\xac", 12, kNormalFace));

    COffscreenContext ctx(60, 20);
    ctx.clear(kBlackCColor);
    ctx.setFontColor(kWhiteCColor);
    ctx.drawString("\xf6\xf6", CPoint(2, 15));
    // Counts the lit pixels. Two bad bytes and nothing else are drawn, so any light comes from
    // their replacements.
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            lit += ctx.getPixel(x, y).red > 128;
    EXPECT_GT(lit, 10) << "the replacement characters are drawn";
}

// Random bytes as text: whatever cairo refuses, the context keeps drawing.
TEST(KitDrawing, RandomBytesAsTextKeepTheContextDrawing) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // One context serves all 2000 strings, so an error left behind by a single one of them would
    // show in the fill at the end.
    COffscreenContext ctx(30, 20);
    for (int i = 0; i < 2000; ++i) {
        std::string text(size_t(1 + rng() % 8), ' ');
        for (char& c : text)
            c = char(1 + rng() % 255);
        ctx.drawString(text.c_str(), CPoint(1, 15));
        EXPECT_GE(ctx.getStringWidth(text.c_str()), 0);
    }
    ctx.setFillColor(kRedCColor);
    ctx.drawRect(CRect(0, 0, 30, 20), kDrawFilled);
    EXPECT_EQ(ctx.getPixel(10, 10), kRedCColor);
    EXPECT_GT(measureStringWidth("abc", 12, kNormalFace), 10);
}

TEST(KitDrawing, StandardFontsHaveTheirSizes) {
    EXPECT_EQ(kNormalFontVerySmall->getSize(), 9);
    EXPECT_EQ(kNormalFontSmall->getSize(), 11);
    EXPECT_EQ(kNormalFont->getSize(), 12);
    EXPECT_EQ(kNormalFontBig->getSize(), 14);
    EXPECT_EQ(kNormalFontVeryBig->getSize(), 18);
    CFontDesc verdana("Verdanaial", 23);
    // Only the size and the style are passed on, not the family name, so the width does not depend
    // on that font being installed.
    EXPECT_GT(measureStringWidth("Merivox", verdana.getSize(), verdana.getStyle()), 0);
}

// The expected list pins the drawing order: a container's background, then its children in the
// order they were added, each with its whole subtree. The area's child therefore comes before the
// display, which was added to the frame later.
TEST(KitDrawing, RecordingContextLogsASmallViewTree) {
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
    frame->setBackgroundColor(CColor(20, 20, 24));
    auto* area = new CViewContainer(CRect(50, 20, 150, 80));
    area->setBackgroundColor(CColor(40, 40, 48));
    frame->addView(area);
    EventLog log;
    // Child rectangles are relative to the container. The recording keeps them that way and
    // appends the container's origin as @50,20, so this view covers 60,30 to 80,50 on the surface.
    auto* inside = new ProbeView(CRect(10, 10, 30, 30), "inside", nullptr);
    inside->fill = CColor(255, 0, 0);
    area->addView(inside);
    // The display draws three things in turn: its background, its frame, and its value as text,
    // where 0.25 becomes "0.25".
    auto* display = new CParamDisplay(CRect(0, 0, 40, 15));
    display->setValue(0.25f);
    display->setFrameColor(kWhiteCColor);
    frame->addView(display);

    CRecordingContext rec(CRect(0, 0, 200, 100));
    frame->drawAll(&rec);
    std::vector<std::string> expected = {
        "drawRect(0,0,200,100) filled fill=20,20,24,255",
        "drawRect(50,20,150,80) filled fill=40,40,48,255",
        "drawRect(10,10,30,30) filled fill=255,0,0,255 @50,20",
        "drawRect(0,0,40,15) filled fill=0,0,0,255",
        "drawRect(0,0,40,15) stroked frame=255,255,255,255 width=1",
        "drawString(0,0,40,15) \"0.25\" center font=12 color=255,255,255,255",
    };
    EXPECT_EQ(rec.drawingLines(), expected);
    // Every view is drawn clipped to its own rectangle (in surface coordinates).
    std::vector<std::string> clips;
    for (const auto& c : rec.getCalls())
        if (c.op == "setClipRect") clips.push_back(c.describe());
    EXPECT_EQ(clips.front(), "setClipRect(0,0,200,100)");
    EXPECT_NE(std::find(clips.begin(), clips.end(), "setClipRect(10,10,30,30) @50,20"), clips.end());
    frame->forget();
}

TEST(KitDrawing, RenderedWidgetsComparedByPixels) {
    guitest::RecordingEditor editor;
    CFrame* frame = new CFrame(CRect(0, 0, 120, 60), &editor);
    // The back buffer exists only once the frame is open, and the pixel checks below read from it.
    // No parent window is needed for that.
    frame->open(nullptr);
    frame->setBackgroundColor(CColor(27, 29, 34));
    // A two-state button (off: grey, on: green) drawn on, once opaque and once at alpha 64
    // through a view that dims itself.
    COffscreenContext strip(16, 32);
    strip.setFillColor(CColor(90, 90, 90));
    strip.drawRect(CRect(0, 0, 16, 16), kDrawFilled);
    strip.setFillColor(CColor(0, 200, 0));
    strip.drawRect(CRect(0, 16, 16, 32), kDrawFilled);
    strip.writePNG(outputPath("twostate.png"));
    CBitmap* bitmap = CBitmap::loadFile(outputPath("twostate.png"));
    auto* on = new COnOffButton(CRect(10, 10, 26, 26), nullptr, 1, bitmap);
    on->setValue(1);
    frame->addView(on);
    // Keeps the bitmap pointer without taking a reference, so the test's own reference has to last
    // until the frame is closed. The source offset (0, 16) picks the green half.
    struct Dimmed : CView {
        CBitmap* b;
        Dimmed(const CRect& r, CBitmap* b) : CView(r), b(b) {}
        void draw(CDrawContext* c) override { b->drawAlphaBlend(c, size, CPoint(0, 16), 64); }
    };
    frame->addView(new Dimmed(CRect(40, 10, 56, 26), bitmap));
    // A line that must not leave its view.
    struct Liner : CView {
        using CView::CView;
        // The line runs from column 60 to 119, while the view covers only 70 to 100. Nothing in
        // draw() limits it, so the checks at columns 69 and 100 depend on the clip set by the
        // frame.
        void draw(CDrawContext* c) override {
            c->setFrameColor(kWhiteCColor);
            c->drawLine(CPoint(60, 40), CPoint(119, 40));
        }
    };
    frame->addView(new Liner(CRect(70, 30, 100, 50)));
    // idle() runs the redraw pass into the back buffer; before it, the views added above have not
    // been painted there.
    frame->idle();
    ASSERT_TRUE(frame->writePNG(outputPath("widgets.png")));
    COffscreenContext* image = frame->getBackBuffer();
    EXPECT_EQ(image->getPixel(5, 5), CColor(27, 29, 34));
    EXPECT_EQ(image->getPixel(12, 12), CColor(0, 200, 0));
    CColor dim = image->getPixel(45, 15);
    // At alpha 64 the button contributes 0.251 and the background keeps 0.749. Green comes to 29 *
    // 0.749 + 200 * 0.251, about 72; red and blue are just the background scaled down, about 20
    // and 25.
    EXPECT_NEAR(dim.red, 27 * 0.749, 1.5);
    EXPECT_NEAR(dim.green, 29 * 0.749 + 200 * 0.251, 1.5);
    EXPECT_NEAR(dim.blue, 34 * 0.749, 1.5);
    EXPECT_EQ(image->getPixel(80, 40), kWhiteCColor);
    EXPECT_EQ(image->getPixel(69, 40), CColor(27, 29, 34)) << "clipped to the view";
    EXPECT_EQ(image->getPixel(100, 40), CColor(27, 29, 34)) << "clipped to the view";
    EXPECT_EQ(image->getPixel(80, 41), CColor(27, 29, 34));
    // The PNG on disk has the same pixels.
    CBitmap* reloaded = CBitmap::loadFile(outputPath("widgets.png"));
    CColor p;
    ASSERT_TRUE(reloaded->getPixel(12, 12, p));
    EXPECT_EQ(p, CColor(0, 200, 0));
    EXPECT_EQ(reloaded->getWidth(), 120);
    reloaded->forget();
    frame->close();
    // Dropped only after close(), because the dimmed view still points at it until then.
    bitmap->forget();
}

// Views a and b share the square from 25 to 50, with b on top, while c lies apart. Redrawing a
// alone would paint over b, so b has to follow it; c must not be drawn for either of them.
TEST(KitDrawing, RedrawPassDrawsOnlyDirtyRegionsInZOrderAndClearsTheFlags) {
    EventLog log;
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
    auto* a = new ProbeView(CRect(0, 0, 50, 50), "a", &log);
    auto* b = new ProbeView(CRect(25, 25, 75, 75), "b", &log); // over a
    auto* c = new ProbeView(CRect(150, 0, 200, 50), "c", &log);
    frame->addView(a);
    frame->addView(b);
    frame->addView(c);
    CRecordingContext rec;
    EXPECT_EQ(frame->drawDirtyViews(&rec), 1) << "the first pass draws the whole frame";
    EXPECT_EQ(log.joined(), "a.draw b.draw c.draw");
    EXPECT_FALSE(a->isDirty());
    EXPECT_FALSE(frame->isDirty());
    log.lines.clear();
    // With no flag set the pass returns 0 and calls no draw(), which also shows that the first
    // pass cleared what it drew.
    EXPECT_EQ(frame->drawDirtyViews(&rec), 0);
    EXPECT_TRUE(log.lines.empty());
    a->invalid();
    frame->drawDirtyViews(&rec);
    EXPECT_EQ(log.joined(), "a.draw b.draw") << "what overlaps the dirty view is drawn again, in order";
    EXPECT_FALSE(a->isDirty());
    log.lines.clear();
    c->setDirty();
    frame->drawDirtyViews(&rec);
    EXPECT_EQ(log.joined(), "c.draw");
    frame->forget();
}

// Another thread may change values and ask for redraws, but drawing waits for the pass that the
// test runs itself. The first pass clears the initial flags, so what is dirty afterwards was
// marked by the thread.
TEST(KitDrawing, OtherThreadsOnlyStoreAndFlag) {
    EventLog log;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr);
    auto* control = new CControl(CRect(0, 0, 10, 10));
    auto* probe = new ProbeView(CRect(50, 50, 60, 60), "p", &log);
    frame->addView(control);
    frame->addView(probe);
    CRecordingContext rec;
    frame->drawDirtyViews(&rec);
    log.lines.clear();
    std::thread render([&] {
        for (int i = 0; i < 1000; ++i) {
            control->setValue(i / 1000.f);
            probe->invalid();
            probe->setDirty(true);
        }
    });
    // The join comes before the log is read, so the two threads never touch it at the same time.
    render.join();
    EXPECT_TRUE(log.lines.empty()) << "nothing is drawn from the other thread";
    EXPECT_TRUE(control->isDirty());
    frame->drawDirtyViews(&rec);
    // Two thousand requests for the probe end in one draw: they set a flag and are not queued.
    EXPECT_EQ(log.joined(), "p.draw");
    EXPECT_FALSE(control->isDirty());
    frame->forget();
}

// Before open() there is no back buffer, so writePNG() has nothing to save and returns false.
// open() creates the buffer.
TEST(KitDrawing, ClosedFrameWritesNoImage) {
    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(frame->getBackBuffer(), nullptr);
    EXPECT_FALSE(frame->writePNG(outputPath("never.png")));
    frame->open(nullptr);
    EXPECT_NE(frame->getBackBuffer(), nullptr);
    EXPECT_TRUE(frame->isOpen());
    frame->close();
}
