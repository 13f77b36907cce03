// Drawing the backgrounds from the layout tables, knob captions included: front and back sides, logo,
// vocoder screens, pages.
#include "backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "controls/uEditorKeyRegion.h"
#include "editor/uEditorLayout.h"
#include "keyboard.h"
#include "palette.h"

namespace artwork {

using namespace colour;
using namespace layout;

namespace {

// ---------------------------------------------------------------------------------------------
// Where the editor's factories put a control at a scale (the placement rule, the corrections and
// the factories' own extra pixels), and the sizes they take from the widget images.

int scaleIndexOf(double s) {
    // The index picks the pixel corrections and the truncating sizes, so it must belong to the
    // same scale as the double s used for strokes and gaps. The four table values are exact in a
    // float; the tolerance only forgives a caller's rounding.
    for (int i = 0; i < kScaleCount; ++i)
        if (std::fabs(kScales[i] - s) < 1e-6) return i;
    // A scale that matches no table entry falls back to index 0, the 100 % geometry, while the
    // Canvas still keeps the s it was given.
    return 0;
}

// Returns a rectangle at the origin that carries just the size of one frame or state; knobRect and
// bitmapRect fill in the position afterwards. An id that findImage does not know gives a size of 0
// × 0.
PixelRect frameOf(int base, int si) {
    const ImageSpec* spec = findImage(base);
    int w = 0, h = 0;
    if (spec) frameSize(*spec, si, w, h);
    return {0, 0, w, h};
}

// The ring number selects which of two knob images gives the size, 10020 up to RING_10022 and
// 10023 above it. KNOB_TOP_EXTRA is added after place(), so it counts in pixels of the target
// scale and is not scaled again. knobAt repeats the ring test for the recorded image id, and the
// two must agree.
PixelRect knobRect(const TKnobPlace& k, int si) {
    PixelRect r = frameOf(k.ring <= RING_10022 ? 10020 : 10023, si);
    r.x = place(k.x, si, correctionX(k.c, si));
    r.y = place(k.y, si, correctionY(k.c, si)) + KNOB_TOP_EXTRA[si];
    return r;
}

// The position comes from the 100 % coordinates and the correction table, the size from the image
// itself. A change to an image's frame size therefore moves the labels placed around the control
// as well.
PixelRect bitmapRect(int x, int y, int base, const TCorrections& c, int si) {
    PixelRect r = frameOf(base, si);
    r.x = place(x, si, correctionX(c, si));
    r.y = place(y, si, correctionY(c, si));
    return r;
}

// A menu has no image, so its width comes from the layout row and its height from the shared
// MENU_HEIGHT. The flag chooses between two tables of extra top pixels, which are added after
// scaling. The row's first field is not read here.
PixelRect menuRect(const TMenuPlace& m, const TCorrections& c, int si, bool sourceMenu = false) {
    const auto& extra = sourceMenu ? SOURCE_MENU_TOP_EXTRA : MENU_TOP_EXTRA;
    // Position and size follow different rules: x and y go through place() with a correction,
    // while width and height are truncated by scaled(). At 125 % a width of 90 gives int(112.5) =
    // 112.
    return {place(m.x, si, correctionX(c, si)), place(m.y, si, correctionY(c, si)) + extra[si],
            scaled(m.w, si), scaled(MENU_HEIGHT, si)};
}

// Views the editor builds itself, and hot spots and readouts sized in pixels.
PixelRect boxRect(const TBox& b, int si, const TCorrections& c = {}) {
    // Without a correction argument the empty TCorrections is used, and the size is truncated like
    // that of a menu.
    return {place(b.x, si, correctionX(c, si)), place(b.y, si, correctionY(c, si)), scaled(b.w, si),
            scaled(b.h, si)};
}

// Wraps loose coordinates in a TBox, so that hot spots follow the same placement as boxRect
// without corrections.
PixelRect sizedRect(int x, int y, int w, int h, int si) {
    return boxRect({x, y, w, h}, si);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

BackgroundLayout* gRecord = nullptr;

// What the drawing helpers need, passed along together. si is for whole-pixel geometry taken from
// the layout tables, s for gaps, radii and font sizes that may be fractional. The context is
// borrowed from the caller and is not destroyed here.
struct Canvas {
    cairo_t* cr;
    int si;
    double s;
    // Pixel size of the image being drawn, cut to whole numbers from the doubles a DrawFrame
    // receives.
    int width, height;

    // Notes a control's rectangle for backgroundLayout() and draws nothing. The image argument is
    // the 100 % resource id, without the scale step; 0 stands for a control that has no image.
    void control(const PixelRect& r, int image = 0) const {
        // In an ordinary render no record is set, and the call has no effect.
        if (!gRecord) return;
        // The two lists run in parallel: entry n of controlImages belongs to entry n of controls,
        // so both must grow together.
        gRecord->controls.push_back(r);
        gRecord->controlImages.push_back(image);
    }
};

// Says which part of the text lies at the given x: its left end, its middle or its right end.
enum class Align { kLeft, kCentre, kRight };

// Font sizes at 100 %; selectLabelFont multiplies them by the scale.
constexpr double kLabelSize = 7.6;
constexpr double kTitleSize = 8.2;
// Horizontal squeeze of the label font. A label of size 7.6 at 150 % is 11.4 units high and about
// 10.5 wide.
constexpr double kCondensed = 0.92;

const Rgb kLabelInk = rgb(150, 158, 174);
const Rgb kTitleInk = rgb(126, 160, 236);
const Rgb kBoxEdge = rgb(50, 55, 66);
const Rgb kDisplayFill = rgb(9, 11, 16);
const Rgb kSection = rgb(33, 36, 42);
const Rgb kSectionEdge = rgb(45, 49, 58);

// Selects the face first and then replaces the font matrix, because one font size cannot express
// different horizontal and vertical scales. The order matters: in cairo, setting a font size
// overwrites the matrix. The choice stays on the context until the next font call, so a helper
// that follows must select its own font or accept this one.
void selectLabelFont(const Canvas& c, double size, bool bold = true) {
    selectFont(c.cr, size * c.s, bold);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, size * c.s * kCondensed, size * c.s);
    cairo_set_font_matrix(c.cr, &m);
}

// Draws a text with its vertical centre at cy; returns the ink rectangle. A text's glyphs can come
// out a pixel different with the texts drawn before it in the same image, so a change in the order
// of the labels can change the art: compare the images after one.
PixelRect text(const Canvas& c, const char* t, double x, double cy, Align align, const Rgb& ink,
               double alpha = 1.0) {
    // Both measurements use the font currently selected on the context, so the caller has to
    // select it before calling text().
    cairo_text_extents_t te;
    cairo_font_extents_t fe;
    cairo_text_extents(c.cr, t, &te);
    cairo_font_extents(c.cr, &fe);
    // Alignment goes by the advance width, not by the ink, so the side bearings of the first and
    // last letters count as part of the text.
    double left = align == Align::kLeft     ? x
                  : align == Align::kCentre ? x - te.x_advance / 2
                                            : x - te.x_advance;
    // The start and the baseline are snapped to whole pixels, which keeps small lettering equally
    // sharp wherever it is placed.
    left = std::round(left);
    // Centres the font's line box on cy, not the ink of this particular string, so texts with and
    // without descenders share a baseline. With ascent 9, descent 3 and cy 50 the baseline is 53,
    // and the line box runs from 44 to 56.
    const double baseline = std::round(cy + (fe.ascent - fe.descent) / 2);
    setColour(c.cr, ink, alpha);
    cairo_move_to(c.cr, left, baseline);
    cairo_show_text(c.cr, t);
    // Rounds outwards so that fractional ink stays inside: the origin goes down, the size goes up
    // plus one pixel. With left 100, a bearing of 0.6 and a width of 20.3 the ink spans 100.6 to
    // 120.9, and the rectangle covers 100 to 122.
    const PixelRect drawn{static_cast<int>(std::floor(left + te.x_bearing)),
                          static_cast<int>(std::floor(baseline + te.y_bearing)),
                          static_cast<int>(std::ceil(te.width)) + 1,
                          static_cast<int>(std::ceil(te.height)) + 1};
    // As with the controls, rectangle and string are stored at the same position in two lists.
    if (gRecord) {
        gRecord->labels.push_back(drawn);
        gRecord->labelTexts.push_back(t);
    }
    // title() and the rows of the back side use this rectangle to start their rule or dots behind
    // the lettering.
    return drawn;
}

// Fades the caption of a bypassed control while keeping it readable.
double labelAlpha(bool dim) {
    return dim ? 0.32 : 1.0;
}

// Labels beside a control's rectangle, a small gap away.
void labelBelow(const Canvas& c, const PixelRect& r, const char* t, bool dim = false, double gap = 1.5) {
    // The font has to be selected before its extents are read, since the line height decides where
    // the text's centre goes.
    selectLabelFont(c, kLabelSize);
    cairo_font_extents_t fe;
    cairo_font_extents(c.cr, &fe);
    const double h = fe.ascent + fe.descent;
    text(c, t, r.x + r.w / 2.0, r.y + r.h + gap * c.s + h / 2, Align::kCentre, kLabelInk, labelAlpha(dim));
}

// Mirror image of labelBelow: half the line height is subtracted, so the bottom of the line box
// ends gap × s above the control. Callers also pass a made-up rectangle here to centre one heading
// over several controls.
void labelAbove(const Canvas& c, const PixelRect& r, const char* t, bool dim = false, double gap = 2.0) {
    selectLabelFont(c, kLabelSize);
    cairo_font_extents_t fe;
    cairo_font_extents(c.cr, &fe);
    const double h = fe.ascent + fe.descent;
    text(c, t, r.x + r.w / 2.0, r.y - gap * c.s - h / 2, Align::kCentre, kLabelInk, labelAlpha(dim));
}

// Right-aligned, so captions of different lengths in a column end at the same distance from their
// controls. Font metrics are not needed, because text() centres on the control's middle by itself.
void labelLeft(const Canvas& c, const PixelRect& r, const char* t, bool dim = false, double gap = 4.0) {
    selectLabelFont(c, kLabelSize);
    text(c, t, r.x - gap * c.s, r.y + r.h / 2.0, Align::kRight, kLabelInk, labelAlpha(dim));
}

// The left-aligned counterpart, starting the gap to the right of the control's far edge.
void labelRight(const Canvas& c, const PixelRect& r, const char* t, bool dim = false, double gap = 4.0) {
    selectLabelFont(c, kLabelSize);
    text(c, t, r.x + r.w + gap * c.s, r.y + r.h / 2.0, Align::kLeft, kLabelInk, labelAlpha(dim));
}

// A section title at 100 % coordinates (relative to the image), with a short rule after it.
void title(const Canvas& c, const char* t, int x, int y, int ruleTo = 0, bool dim = false) {
    selectLabelFont(c, kTitleSize);
    // The coordinates are truncated by scaled() like the panels, so a title keeps its place in its
    // section. The half pixel is added to the text's centre line only, before text() rounds the
    // baseline.
    const double cx = scaled(x, c.si), cy = scaled(y, c.si) + 0.5;
    PixelRect ink = text(c, t, cx, cy, Align::kLeft, kTitleInk, dim ? 0.35 : 1.0);
    // ruleTo is an x coordinate at 100 %, not a length. Its default of 0 leaves the rule out,
    // which is also how callers reach the dim argument without asking for a rule.
    if (ruleTo > 0) {
        const double x0 = ink.x + ink.w + 4 * c.s, x1 = scaled(ruleTo, c.si);
        // A title whose ink already reaches past ruleTo gets no rule instead of one with a
        // negative width.
        if (x1 > x0) {
            // The rule starts 4 × s behind the ink and stays one pixel high at all scales. For the
            // front's BANDS title at 150 % it ends at int(1110 × 1.5) = 1665.
            cairo_rectangle(c.cr, std::round(x0), std::round(cy), std::round(x1 - x0), 1);
            setColour(c.cr, kTitleInk, dim ? 0.10 : 0.22);
            cairo_fill(c.cr);
        }
    }
}

// The flat box under an option menu, readout or text button: exactly the control's rectangle,
// with a one-pixel rim outside it.
void box(const Canvas& c, const PixelRect& r) {
    // Paints from the outside in: a rectangle one pixel larger on each side, a shadow over its top
    // row, then the fill on top. What remains visible of the first two is the rim, so the order
    // cannot be changed.
    cairo_rectangle(c.cr, r.x - 1, r.y - 1, r.w + 2, r.h + 2);
    setColour(c.cr, kBoxEdge);
    cairo_fill(c.cr);
    cairo_rectangle(c.cr, r.x - 1, r.y - 1, r.w + 2, 1);
    setColour(c.cr, kShadow, 0.55);
    cairo_fill(c.cr);
    cairo_rectangle(c.cr, r.x, r.y, r.w, r.h);
    setColour(c.cr, kBoxFill);
    cairo_fill(c.cr);
    // A box is listed twice, among the boxes and among the controls, the latter with image 0.
    // Callers must not record the same control again.
    if (gRecord) gRecord->boxes.push_back(r);
    c.control(r);
}

// The dark panel under a data display.
void displayPanel(const Canvas& c, const PixelRect& r) {
    // The dark surround grows with the scale but is at least one pixel wide. It lies outside r, so
    // the display's own area stays exactly r.
    const double m = std::max(1.0, std::round(c.s));
    roundedRect(c.cr, r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m, 3 * c.s);
    setColour(c.cr, kShadow, 0.6);
    cairo_fill(c.cr);
    cairo_rectangle(c.cr, r.x, r.y, r.w, r.h);
    // The gradient's ends are in image coordinates, hence r.y and not 0; they are the top and
    // bottom of this display.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
    addStop(p, 0, mix(kDisplayFill, kAccentDark, 0.22));
    addStop(p, 1, kDisplayFill);
    cairo_set_source(c.cr, p);
    cairo_fill(c.cr);
    // cairo_set_source takes its own reference, so the local one can be dropped at once. The same
    // pairing is used for the other gradients here, and without it the pattern would leak.
    cairo_pattern_destroy(p);
    c.control(r);
}

// A raised section panel in 100 % coordinates.
void section(const Canvas& c, int x, int y, int w, int h, bool dim = false) {
    // Both edges are scaled and then subtracted, so the right edge lands where a neighbour
    // starting at x + w would begin. At 125 %, x 150 and w 195 give the edges 187 and 431, a width
    // of 244; scaling the width alone would give 243.
    const double x0 = scaled(x, c.si), y0 = scaled(y, c.si), x1 = scaled(x + w, c.si),
                 y1 = scaled(y + h, c.si);
    // The half-pixel shift and the reduced size put the one-pixel outline on whole pixels; on
    // integer coordinates cairo would spread it over two.
    roundedRect(c.cr, x0 + 0.5, y0 + 0.5, x1 - x0 - 1, y1 - y0 - 1, 4 * c.s);
    setColour(c.cr, dim ? mix(kSection, kPanel, 0.6) : kSection);
    // The path is kept so that the stroke below can follow the same rounded shape.
    cairo_fill_preserve(c.cr);
    cairo_set_line_width(c.cr, 1);
    setColour(c.cr, kSectionEdge, dim ? 0.5 : 1.0);
    cairo_stroke(c.cr);
    // The light line is drawn in from both sides by 4 × s, the corner radius, so it does not run
    // into the rounded corners.
    cairo_rectangle(c.cr, x0 + 4 * c.s, y0 + 1, x1 - x0 - 8 * c.s, 1);
    setColour(c.cr, kHighlight, dim ? 0.02 : 0.05);
    cairo_fill(c.cr);
}

// The panel colour with a faint vertical light.
void panel(const Canvas& c, const Rgb& top, const Rgb& bottom) {
    // Covers the whole image, so it has to come first; whatever was drawn before it would
    // disappear.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.height);
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    cairo_rectangle(c.cr, 0, 0, c.width, c.height);
    cairo_set_source(c.cr, p);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
}

// Unlit meter segments, the same segments the lit meter image shows.
void unlitMeter(const Canvas& c, const PixelRect& r) {
    // First a dark surround one pixel larger than the meter, then the meter's own ground, then the
    // segments on top.
    cairo_rectangle(c.cr, r.x - 1, r.y - 1, r.w + 2, r.h + 2);
    setColour(c.cr, kShadow, 0.7);
    cairo_fill(c.cr);
    cairo_rectangle(c.cr, r.x, r.y, r.w, r.h);
    setColour(c.cr, kPanelDeep);
    cairo_fill(c.cr);
    const int segments = 18;
    // Narrow meters use their full width; from 6 pixels on, one pixel is left free at either side.
    const double x0 = r.w >= 6 ? 1 : 0, x1 = r.w - x0;
    for (int i = 0; i < segments; ++i) {
        // Segment edges are rounded from the running position, not by adding up a rounded height,
        // so the last segment ends exactly at r.h. For a height of 50 the first edges are 0, 3, 6
        // and 8.
        const int ya = static_cast<int>(std::lround(i * double(r.h) / segments));
        const int yb = static_cast<int>(std::lround((i + 1) * double(r.h) / segments));
        // The gap is about a third of the segment's slot, but at least one pixel. It is taken from
        // the lower end: slots of 3, 3 and 2 pixels show bars of 2, 2 and 1.
        const int gap = std::max(1, static_cast<int>(std::lround((yb - ya) * 0.34)));
        cairo_rectangle(c.cr, r.x + x0, r.y + ya, x1 - x0, yb - ya - gap);
        setColour(c.cr, kAccentDark, 0.55);
        cairo_fill(c.cr);
    }
    c.control(r);
}

// A flat button face drawn where a hot spot without an image lies.
void hotSpot(const Canvas& c, const PixelRect& r, const char* glyph) {
    // The corner radius is limited to a third of the height, so flat buttons at small sizes keep
    // straight sides.
    roundedRect(c.cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1, std::min(3 * c.s, r.h / 3.0));
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
    addStop(p, 0, kFaceTop);
    addStop(p, 1, mix(kFaceBottom, kFaceTop, 0.25));
    cairo_set_source(c.cr, p);
    // Filled first and outlined second along the same path, so the dark line stays on top of the
    // face.
    cairo_fill_preserve(c.cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(c.cr, 1);
    setColour(c.cr, kShadow, 0.9);
    cairo_stroke(c.cr);
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    setColour(c.cr, kLabelInk);
    const double u = std::min(r.w, r.h);
    // The glyph string selects a drawing and is not written out as text. "-" and "+" are
    // recognised, and anything else, such as "menu", gives the three lines.
    if (!std::strcmp(glyph, "-") || !std::strcmp(glyph, "+")) {
        // Lengths come from the shorter side, so the sign fits narrow and flat buttons alike. The
        // line is at least one pixel thick.
        const double len = std::round(u * 0.5), th = std::max(1.0, std::round(c.s));
        cairo_rectangle(c.cr, std::round(cx - len / 2), std::round(cy - th / 2), len, th);
        // A plus is the minus bar with an upright one added to the same path. One fill covers
        // both.
        if (glyph[0] == '+')
            cairo_rectangle(c.cr, std::round(cx - th / 2), std::round(cy - len / 2), th, len);
        cairo_fill(c.cr);
    } else { // a menu: three lines
        const double len = std::round(u * 0.55), th = std::max(1.0, std::round(c.s));
        // The lines lie at -1, 0 and 1 times a fifth of the shorter side around the centre. For a
        // side of 20 they are centred 4 pixels above, on and 4 pixels below the middle.
        for (int k = -1; k <= 1; ++k)
            cairo_rectangle(c.cr, std::round(cx - len / 2), std::round(cy + k * u * 0.2 - th / 2), len, th);
        cairo_fill(c.cr);
    }
    c.control(r);
}

// An octave pair (down, up) drawn as two small buttons.
void octavePair(const Canvas& c, int pair, int w, int h, bool dim = false) {
    // pair is the row in both octave tables: 0 is used by the oscillator page, 1 and 2 by the
    // tuned noise screen, 3 and 4 by the tuned comb screen. The size is passed in because the
    // oscillator page has its own button size.
    const PixelRect down = sizedRect(OCTAVE_DOWN_BUTTONS[pair].x, OCTAVE_DOWN_BUTTONS[pair].y, w, h, c.si);
    const PixelRect up = sizedRect(OCTAVE_UP_BUTTONS[pair].x, OCTAVE_UP_BUTTONS[pair].y, w, h, c.si);
    hotSpot(c, down, "-");
    hotSpot(c, up, "+");
    selectLabelFont(c, 6.2);
    // Centred in the space between the right edge of the lower button and the left edge of the
    // upper one. With edges at 112 and 140 the middle is 126. Dimming affects this word, while the
    // two buttons keep their look.
    text(c, "OCT", (down.x + down.w + up.x) / 2.0, down.y + down.h / 2.0, Align::kCentre, kLabelInk,
         labelAlpha(dim));
}

// The plate of the two-state button, for the controller-assignment menu that draws nothing itself.
void buttonPlate(const Canvas& c, const PixelRect& r) {
    // The plate is drawn in by a margin on all sides, but the rectangle recorded at the end is the
    // full control.
    const double m = std::max(1.0, std::round(c.s));
    roundedRect(c.cr, r.x + m + 0.5, r.y + m + 0.5, r.w - 2 * m - 1, r.h - 2 * m - 1, 2.5 * c.s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
    addStop(p, 0, kFaceTop);
    addStop(p, 1, mix(kFaceBottom, kFaceTop, 0.25));
    cairo_set_source(c.cr, p);
    cairo_fill_preserve(c.cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(c.cr, 1);
    setColour(c.cr, kShadow, 0.9);
    cairo_stroke(c.cr);
    // The mark is a triangle pointing down, measured in d. For a plate 20 pixels wide d is 3.2, so
    // the triangle is 10.24 wide and runs from 1.92 above the centre to 3.2 below it.
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, d = r.w * 0.16;
    cairo_move_to(c.cr, cx - d * 1.6, cy - d * 0.6);
    cairo_line_to(c.cr, cx, cy + d);
    cairo_line_to(c.cr, cx + d * 1.6, cy - d * 0.6);
    cairo_close_path(c.cr);
    setColour(c.cr, kLabelInk);
    cairo_fill(c.cr);
    c.control(r);
}

// A knob's caption beside its rectangle, on the side its row names.
void caption(const Canvas& c, const PixelRect& r, const char* t, TCaptionSide side, bool dim) {
    // The gaps here are tighter than the defaults of the label functions for captions above and
    // below a knob. A new side needs its own case, since there is no default branch and the knob
    // would stay without a caption.
    switch (side) {
    case CAPTION_BELOW:
        labelBelow(c, r, t, dim, 0.5);
        return;
    case CAPTION_ABOVE:
        labelAbove(c, r, t, dim, 1.0);
        return;
    case CAPTION_LEFT:
        labelLeft(c, r, t, dim, 4.0);
        return;
    case CAPTION_NUMBER:
        selectLabelFont(c, kLabelSize);
        // A number is set a little further away and at 70 % strength. On a dimmed knob the two
        // factors multiply: 0.7 × 0.32 is about 0.22.
        text(c, t, r.x - 5 * c.s, r.y + r.h / 2.0, Align::kRight, kLabelInk, 0.7 * labelAlpha(dim));
        return;
    }
}

// Controls that draw themselves: recorded for the layout, nothing drawn but a knob's caption.
void knobAt(const Canvas& c, const TKnobPlace& k, bool dim = false) {
    const PixelRect r = knobRect(k, c.si);
    // The same ring rule as in knobRect, here for the image id that goes into the record.
    c.control(r, k.ring <= RING_10022 ? 10020 : 10023);
    // A row without a caption has a null pointer and is just recorded; such knobs get their
    // heading from the calling screen, if at all.
    if (k.caption) caption(c, r, k.caption, k.side, dim);
}

// Every knob of a table, each with the caption its row gives.
void knobs(const Canvas& c, std::span<const TKnobPlace> table) {
    // Table order is also the order in which captions are drawn and controls are recorded.
    for (const TKnobPlace& k : table)
        knobAt(c, k);
}

// Records the switch and hands back its rectangle, so the call can sit directly inside a label
// call. Use bitmapRect instead when just the position is wanted, or the control is entered twice.
PixelRect switchAt(const Canvas& c, const TTagPlace& p, int base = 10012, const TCorrections& corr = {}) {
    const PixelRect r = bitmapRect(p.x, p.y, base, corr, c.si);
    c.control(r, base);
    return r;
}

// Looks up a row by control tag, so that drawing does not depend on the order of the table. The
// first match wins.
const TKnobPlace& knobOf(const auto& table, int tag) {
    for (const auto& k : table)
        if (k.tag == tag) return k;
    // A tag that is not in the table yields the first row, so the table must have at least one.
    return table[0];
}

// The same lookup for switch rows, with the same fallback. The effect tags are looked up both in
// the front's table and in the effects page's, which hold separate places for them.
const TTagPlace& switchOf(const auto& table, int tag) {
    for (const auto& s : table)
        if (s.tag == tag) return s;
    return table[0];
}

// ---------------------------------------------------------------------------------------------
// The front side.

void drawFront(cairo_t* cr, int, int, double w, double h, double s) {
    // The size arrives as doubles and is stored as whole pixels. The index is derived once here,
    // and all table geometry below uses it.
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    const int si = c.si;
    // The ground comes first, the section panels over it, and the controls and labels last.
    panel(c, rgb(30, 32, 38), rgb(22, 24, 28));

    // Sections: the top strip, the vocoder row, the band displays, pages and filters, the keyboard.
    section(c, 4, 3, 1124, 76);
    section(c, 4, 84, 1124, 290);
    section(c, 4, 378, 1124, 266);
    section(c, 4, 646, 1124, 74);

    // --- Top strip.
    const PixelRect preset = {scaled(PRESET_MENU.x, si),
                              scaled(PRESET_MENU.y, si) + PRESET_MENU_Y_CORRECTION[si],
                              scaled(PRESET_MENU.w, si), scaled(PRESET_MENU.h, si)};
    // box() records the menu too, so the preset and folder menus need no separate control() call.
    box(c, preset);
    labelLeft(c, preset, "PRESET");
    const PixelRect folder = {place(FOLDER_MENU.x, si),
                              place(FOLDER_MENU.y, si) + FOLDER_MENU_Y_CORRECTION[si],
                              scaled(FOLDER_MENU.w, si), scaled(FOLDER_MENU.h, si)};
    box(c, folder);
    const PixelRect prevPreset =
        bitmapRect(PREV_PRESET_BUTTON.x, PREV_PRESET_BUTTON.y, 10010, PRESET_ARROW_CORRECTIONS, si);
    c.control(prevPreset, 10010);
    c.control(bitmapRect(NEXT_PRESET_BUTTON.x, NEXT_PRESET_BUTTON.y, 10011, PRESET_ARROW_CORRECTIONS, si),
              10011);
    const PixelRect prevFolder =
        bitmapRect(PREV_FOLDER_BUTTON.x, PREV_FOLDER_BUTTON.y, 10010, FOLDER_ARROW_CORRECTIONS, si);
    c.control(prevFolder, 10010);
    c.control(bitmapRect(NEXT_FOLDER_BUTTON.x, NEXT_FOLDER_BUTTON.y, 10011, FOLDER_ARROW_CORRECTIONS, si),
              10011);
    // A mixed rectangle: the arrow's horizontal position with the menu's vertical one. The caption
    // thus stands left of the arrow, yet on the line of the menu text.
    labelLeft(c, {prevFolder.x, folder.y, prevFolder.w, folder.h}, "FOLDER");

    const PixelRect edited = bitmapRect(GO_TO_EDITED_BUTTON.x, GO_TO_EDITED_BUTTON.y, 10012, {}, si);
    const PixelRect original = bitmapRect(GO_TO_ORIGINAL_BUTTON.x, GO_TO_ORIGINAL_BUTTON.y, 10012, {}, si);
    const PixelRect help = bitmapRect(HELP_BUTTON.x, HELP_BUTTON.y, 10012, {}, si);
    const PixelRect ecs = bitmapRect(ECS_MENU.x, ECS_MENU.y, 10012, {}, si);
    const PixelRect manager = bitmapRect(SHOW_MANAGER_BUTTON.x, SHOW_MANAGER_BUTTON.y, 10012, {}, si);
    // The ECS button is missing from this list on purpose of the record: buttonPlate below draws
    // it and enters it itself.
    for (const PixelRect& r : {edited, original, help, manager})
        c.control(r, 10012);
    buttonPlate(c, ecs);
    labelLeft(c, edited, "EDITED");
    labelLeft(c, original, "ORIGINAL");
    labelLeft(c, help, "HELP");
    labelLeft(c, ecs, "ECS");
    labelLeft(c, manager, "MANAGER");
    // switchAt runs first and records the switch; the label is then placed from the rectangle it
    // returns.
    labelLeft(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_BYPASS)), "BYPASS");
    labelLeft(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_MUTE_DRY)), "MUTE DRY");
    labelLeft(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_MUTE_WET)), "MUTE WET");

    // Kept in an array because the captions below need the outer edges of two meters at a time: 0
    // and 1 for the input, 2 and 3 for the output.
    PixelRect meters[4];
    for (int i = 0; i < 4; ++i) {
        meters[i] = {place(VU_METERS[i].x, si), place(VU_METERS[i].y, si), scaled(VU_METER_SIZE.x, si),
                     scaled(VU_METER_SIZE.y, si)};
        unlitMeter(c, meters[i]);
    }
    // The rectangle spans from the left edge of the first meter to the right edge of the second,
    // so one caption is centred under the pair. With meters at 100 and 112, each 8 wide, it is 20
    // wide and centred at 110.
    labelBelow(c, {meters[0].x, meters[0].y, meters[1].x + meters[1].w - meters[0].x, meters[0].h}, "IN",
               false, 2);
    labelBelow(c, {meters[2].x, meters[2].y, meters[3].x + meters[3].w - meters[2].x, meters[2].h}, "OUT",
               false, 2);

    // The two readouts share one correction table, so they move together at a given scale.
    const PixelRect name = boxRect(NAME_READOUT, si, READOUT_CORRECTIONS);
    const PixelRect value = boxRect(VALUE_READOUT, si, READOUT_CORRECTIONS);
    box(c, name);
    box(c, value);
    c.control(bitmapRect(SHOW_BACK_BUTTON.x, SHOW_BACK_BUTTON.y, 10002, {}, si), 10002);
    const PixelRect controlMenu = sizedRect(CONTROL_MENU_BUTTON.x, CONTROL_MENU_BUTTON.y,
                                            CONTROL_MENU_BUTTON.w, CONTROL_MENU_BUTTON.h, si);
    {
        // Only the part inside the window is a button; a glyph at its visible centre.
        const int visible = std::min(controlMenu.w, c.width - controlMenu.x - scaled(6, si));
        // The face is set in from the control by 4 on the left and 6 at the top and bottom, all
        // scaled. In an image 1000 wide at 100 %, a control at 960 of width 60 has 34 visible, and
        // the face runs from 964 to 994. The record thus holds the face, not the whole control.
        hotSpot(c,
                {controlMenu.x + scaled(4, si), controlMenu.y + scaled(6, si), visible - scaled(4, si),
                 controlMenu.h - scaled(12, si)},
                "menu");
    }

    // --- Vocoder row: the mode menus and the mono switch; the vocoder screen covers the rest.
    title(c, "VOCODER", 14, 97);
    const PixelRect mode = menuRect(VOCODER_MODE_MENU, {}, si);
    const PixelRect bands = menuRect(BAND_COUNT_MENU, {}, si);
    const PixelRect variable = menuRect(BAND_VAR_MENU, {}, si);
    for (const PixelRect& r : {mode, bands, variable})
        box(c, r);
    labelLeft(c, mode, "MODE");
    labelLeft(c, bands, "BANDS");
    labelLeft(c, variable, "BAR EDIT");
    labelRight(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_MONO)), "MONO");
    // The screen's area is recorded under 10060, the first of the screen images, and nothing is
    // drawn; the screens have images of their own.
    c.control(boxRect(VOC_SCREEN_AREA, si), 10060);

    // --- Band displays.
    const PixelRect bandDisplay = boxRect(BAND_DISPLAY, si);
    const PixelRect freqDisplay = boxRect(BAND_FREQ_DISPLAY, si);
    // The panels must be down before the ruler, because the display fill would otherwise cover it.
    displayPanel(c, bandDisplay);
    displayPanel(c, freqDisplay);
    // The band display writes its side scale in dark ink over a light ruler at its left edge.
    {
        const int ruler = scaled(44, si);
        // This gradient runs from left to right across the ruler, unlike the vertical ones of the
        // panels.
        cairo_pattern_t* p = cairo_pattern_create_linear(bandDisplay.x, 0, bandDisplay.x + ruler, 0);
        addStop(p, 0, rgb(118, 140, 204));
        addStop(p, 1, rgb(140, 162, 224));
        cairo_rectangle(cr, bandDisplay.x, bandDisplay.y, ruler, bandDisplay.h);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // A one-pixel dividing line on the ruler's last column, so it does not widen the ruler
        // into the display.
        cairo_rectangle(cr, bandDisplay.x + ruler - 1, bandDisplay.y, 1, bandDisplay.h);
        setColour(cr, kAccentDark);
        cairo_fill(cr);
    }
    title(c, "BANDS", 21, 183, 1110);
    labelLeft(c, freqDisplay, "FREQ", false, 5);

    // --- Page buttons, the middle page (its own image), filters and effect switches.
    title(c, "PAGE", 16, 385);
    // All page buttons take their size from image 10030, while the record names the image of the
    // button itself, 10030 plus its position in the table.
    for (size_t i = 0; i < PAGE_BUTTONS.size(); ++i)
        c.control(bitmapRect(PAGE_BUTTONS[i].x, PAGE_BUTTONS[i].y, 10030, {}, si),
                  10030 + static_cast<int>(i));
    c.control({place(MID_PAGE_AREA.x, si), place(MID_PAGE_AREA.y, si), scaled(MID_PAGE_LAYOUT_SIZE.w, si),
               scaled(MID_PAGE_LAYOUT_SIZE.h, si)},
              10052);

    title(c, "FILTERS", 898, 386, 1110);
    // title() has left its larger font on the context, so the label font must be selected again
    // before the direct text() calls.
    selectLabelFont(c, kLabelSize);
    text(c, "HIGH PASS", scaled(898, si), scaled(409, si), Align::kLeft, kLabelInk);
    text(c, "LOW PASS", scaled(1010, si), scaled(409, si), Align::kLeft, kLabelInk);
    labelBelow(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_HP_FILTER_ON)), "ON");
    labelBelow(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_LP_FILTER_ON)), "ON");

    title(c, "EFFECTS", 898, 484);
    // Tags and names are parallel lists; entry n of one labels entry n of the other.
    const int fxSwitchTags[5] = {TAG_CHORUS_ON, TAG_FLANGER_ON, TAG_PHASER_ON, TAG_DELAY_ON, TAG_REVERB_ON};
    const char* const fxNames[5] = {"CHORUS", "FLANGER", "PHASER", "DELAY", "REVERB"};
    for (int i = 0; i < 5; ++i) {
        const PixelRect sw = switchAt(c, switchOf(FRONT_SWITCHES, fxSwitchTags[i]));
        labelLeft(c, sw, fxNames[i], false, 6);
    }
    // One heading over the column of mix knobs and one over their switches.
    labelAbove(c, knobRect(knobOf(FRONT_KNOBS, TAG_CHORUS_MIX), si), "MIX", false, 1);
    // This rectangle merely places the heading, at fixed 100 % coordinates. It is not recorded, as
    // the switches were already entered in the loop.
    labelAbove(c, bitmapRect(977, 502, 10012, {}, si), "ON", false, 1);

    // Drawn after the headings, and this also records the knobs. Looking up the chorus mix knob
    // above for its position did not.
    knobs(c, FRONT_KNOBS);

    // --- Keyboard section.
    const PixelRect bend = bitmapRect(PITCH_BEND_SLIDER.x, PITCH_BEND_SLIDER.y, 10113, {}, si);
    const PixelRect wheel = bitmapRect(MOD_WHEEL_SLIDER.x, MOD_WHEEL_SLIDER.y, 10113, {}, si);
    for (const PixelRect& r : {bend, wheel}) {
        // A dark slot 1.5 pixels larger than the slider on each side, so a rim stays visible once
        // the slider's image lies over it.
        roundedRect(cr, r.x - 1.5, r.y - 1.5, r.w + 3, r.h + 3, 3.5 * s);
        setColour(cr, kShadow, 0.8);
        cairo_fill(cr);
        c.control(r, 10113);
    }
    labelBelow(c, bend, "PITCH", false, 1);
    labelBelow(c, wheel, "MOD", false, 1);
    labelLeft(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_MOUSE_VELOCITY)), "MOUSE VEL");
    labelLeft(c, switchAt(c, switchOf(FRONT_SWITCHES, TAG_KEYBOARD_LATCH)), "LATCH");
    const PixelRect up = menuRect(PITCH_BEND_UP_MENU, {}, si);
    const PixelRect down = menuRect(PITCH_BEND_DOWN_MENU, {}, si);
    const PixelRect octave = menuRect(KEYBOARD_OCTAVE_MENU, {}, si);
    for (const PixelRect& r : {up, down, octave})
        box(c, r);
    labelLeft(c, up, "BEND UP");
    labelLeft(c, down, "BEND DOWN");
    labelLeft(c, octave, "OCTAVE");

    const PixelRect keys = boxRect(KEYBOARD_DISPLAY, si);
    // The rim grows with the scale but is at least 2 pixels wide.
    const double rim = std::max(2.0, std::round(2 * s));
    cairo_rectangle(cr, keys.x - rim, keys.y - rim, keys.w + 2 * rim, keys.h + 2 * rim);
    setColour(cr, kPanelDeep);
    cairo_fill(cr);
    // The coloured strip fills the top part of the rim and ends where the keys begin.
    cairo_rectangle(cr, keys.x - rim, keys.y - rim, keys.w + 2 * rim, rim);
    setColour(cr, kAccentDeep, 0.6);
    cairo_fill(cr);
    cairo_surface_t* target = cairo_get_target(cr);
    // paintKeyboard gets the surface, not this context. The flush completes cairo's pending
    // drawing there, so that the keys go on top of the rim.
    cairo_surface_flush(target);
    paintKeyboard(target, keys.x, keys.y, static_cast<float>(s), false);
    c.control(keys);
}

// ---------------------------------------------------------------------------------------------
// The back side: the settings.

void drawBack(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    const int si = c.si;
    panel(c, rgb(26, 28, 33), rgb(17, 18, 22));
    section(c, 40, 40, 1052, 643);

    // The name, large, and the version box under it.
    selectFont(cr, 34 * s, true);
    setColour(cr, kAccentLight);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_move_to(cr, std::round(scaled(129, si)), std::round(scaled(100, si)));
    cairo_show_text(cr, "MERIVOX");
    selectLabelFont(c, 10);
    text(c, "VOCODER SYNTHESIZER", scaled(131, si), scaled(115, si), Align::kLeft, kLabelInk);
    const PixelRect version = boxRect(VERSION_READOUT, si);
    box(c, version);
    labelLeft(c, version, "VERSION", false, 6);

    // A faint row of band bars, the vocoder's own picture.
    const int bars = 32;
    const double x0 = scaled(640, si), x1 = scaled(1060, si), base = scaled(170, si);
    // The step stays fractional, and the bar positions are rounded one by one, so rounding errors
    // do not add up over the row. At 100 % it is 420 / 32 = 13.125, and the bars are 8 pixels
    // wide.
    const double step = (x1 - x0) / bars;
    for (int i = 0; i < bars; ++i) {
        const double t = i / double(bars - 1);
        // A floor of 0.25 with two bell-shaped peaks at 28 % and 62 % of the row, plus a small
        // ripple. The sine cannot pull the level below 0.2, so no bar vanishes. Bar 9 gets about
        // 0.80, which is 72 pixels at 100 %.
        const double level = 0.25 + 0.5 * std::exp(-std::pow((t - 0.28) / 0.12, 2)) +
                             0.35 * std::exp(-std::pow((t - 0.62) / 0.16, 2)) + 0.05 * std::sin(i * 2.3);
        const double bh = std::round(level * scaled(90, si));
        cairo_rectangle(cr, std::round(x0 + i * step), base - bh, std::max(1.0, std::round(step * 0.62)), bh);
        // Higher bars are also a little stronger, yet the opacity stays near a fifth at most, so
        // the row remains in the background.
        setColour(cr, kAccent, 0.10 + 0.12 * level);
        cairo_fill(cr);
    }

    title(c, "SETTINGS", 360, 226, 1060);
    // All row captions begin at this column, with the controls to their right.
    const double labelX = scaled(360, si);
    auto row = [&](const PixelRect& r, const char* t) {
        // Selected anew for each row, because labels and titles drawn in between leave other fonts
        // on the context.
        selectLabelFont(c, 9.2);
        const PixelRect ink = text(c, t, labelX, r.y + r.h / 2.0, Align::kLeft, kLabelInk);
        // A dotted leader to the control.
        const double y = std::round(r.y + r.h / 2.0) + 0.5 * std::round(s);
        // Dots stand 4 × s apart, from 6 × s behind the caption up to 8 × s before the control. At
        // 100 %, with the ink ending at 500 and the control at 600, they run from 506 to 590. If
        // the caption comes too close, the loop draws none.
        for (double x = ink.x + ink.w + 6 * s; x < r.x - 8 * s; x += 4 * s) {
            cairo_rectangle(cr, std::round(x), std::round(y), std::max(1.0, std::round(s)),
                            std::max(1.0, std::round(s)));
            setColour(cr, kLabelInk, 0.25);
            cairo_fill(cr);
        }
    };
    const PixelRect channel = menuRect(MIDI_CHANNEL_MENU, {}, si);
    box(c, channel);
    row(channel, "MIDI INPUT CHANNEL");
    const char* const switches[4] = {"COMPUTER KEYS STEP PRESETS AND CONTROLS", "MIDI PROGRAM CHANGES",
                                     "MIDI BANK CHANGES", "MIDI CAPTURE MODE"};
    // The captions follow the order of the first four rows of BACK_SWITCHES, so reordering that
    // table means reordering the texts.
    for (int i = 0; i < 4; ++i) {
        const PixelRect r = bitmapRect(BACK_SWITCHES[i].x, BACK_SWITCHES[i].y, 10012, {}, si);
        c.control(r, 10012);
        row(r, switches[i]);
    }
    const PixelRect respond = menuRect(BAR_RESPOND_MENU, {}, si);
    const PixelRect screen = menuRect(SCREEN_SIZE_MENU, {}, si);
    box(c, respond);
    box(c, screen);
    row(respond, "BAND DISPLAY RESPONSE");
    row(screen, "SCREEN SIZE AT THE NEXT OPENING");
    // Text buttons are placed without corrections.
    auto textButton = [&](const TBox& b) {
        // scaled() truncates the position as well, where the menus above go through place().
        return PixelRect{scaled(b.x, si), scaled(b.y, si), scaled(b.w, si), scaled(b.h, si)};
    };
    const PixelRect a4 = textButton(A4_BUTTON);
    const PixelRect tuning = textButton(TUNING_BUTTON);
    box(c, a4);
    box(c, tuning);
    row(a4, "A4 REFERENCE PITCH");
    row(tuning, "TUNING FILE");
    const PixelRect reset = bitmapRect(RESET_TUNING_BUTTON.x, RESET_TUNING_BUTTON.y, 10012, {}, si);
    c.control(reset, 10012);
    labelRight(c, reset, "RESET");

    selectLabelFont(c, 8.4, false);
    // Centred on the image's width, not on a layout coordinate, and set in the regular weight to
    // stay behind the settings.
    text(c, "CLICK ANYWHERE ELSE TO RETURN TO THE FRONT", w / 2, scaled(650, si), Align::kCentre, kLabelInk,
         0.6);
}

// ---------------------------------------------------------------------------------------------
// The logo button: the name over a row of band bars; pressed, it sinks and lights.

void drawLogo(cairo_t* cr, int state, int, double w, double h, double s) {
    // State 1 is the pressed picture. Both states draw into the same box at the origin, so no
    // offset for the lower half is needed here.
    const bool pressed = state == 1;
    const double m = std::max(1.0, std::round(s));
    roundedRect(cr, m + 0.5, m + 0.5, w - 2 * m - 1, h - 2 * m - 1, 5 * s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    // The pressed face starts darker at the top, which flattens the gradient and makes the button
    // look pushed in.
    addStop(p, 0, pressed ? mix(kFaceBottom, kFaceTop, 0.3) : kFaceTop);
    addStop(p, 1, kFaceBottom);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    setColour(cr, kShadow, 0.9);
    cairo_stroke(cr);
    // One scaled pixel of downward shift, applied to bars and texts but not to the plate, gives
    // the sinking effect.
    const double dy = pressed ? std::round(s) : 0;
    // Band bars on the left, tall in the middle like a formant.
    const int bars = 9;
    // Bar and gap widths are whole pixels, so the nine bars look alike. The total width therefore
    // does not grow evenly with the scale: 2 + 2 at 100 %, 3 + 2 at both 125 % and 150 %, 4 + 3 at
    // 200 %.
    const double bw = std::round(2.2 * s), gap = std::round(1.6 * s);
    const double x0 = std::round(10 * s), base = std::round(h * 0.78) + dy;
    for (int i = 0; i < bars; ++i) {
        // t runs from -1 at the first bar through 0 at the middle one to 1 at the last.
        const double t = (i - (bars - 1) / 2.0) / ((bars - 1) / 2.0);
        // The bell curve makes the middle tall, and the cosine breaks up the symmetry. In a state
        // 40 pixels high the middle bar is 27 pixels and the first one 11.
        const double bh = std::round(h * (0.18 + 0.42 * std::exp(-3.0 * t * t) + 0.08 * std::cos(i * 1.7)));
        cairo_rectangle(cr, x0 + i * (bw + gap), base - bh, bw, bh);
        setColour(cr, pressed ? kAccentLight : kAccent, 0.55 + 0.45 * (1 - std::fabs(t)));
        cairo_fill(cr);
    }
    // Drawn after the bars, so the light lies over them.
    if (pressed) glow(cr, x0 + bars * (bw + gap) / 2, h / 2, h * 0.6, kAccent, 0.35);
    // The texts start a clear step to the right of the last bar, whatever the bars' rounding.
    const double barsEnd = x0 + bars * (bw + gap) - gap;
    // At 100 % the bars end at 44, so the text starts at 49, not at the nominal 44. At 150 % both
    // terms give 66.
    const double textLeft = std::max(std::round(44 * s), barsEnd + std::round(5 * s));
    selectFont(cr, 17 * s, true);
    cairo_matrix_t mtx;
    // Widens the name by 6 %, the opposite of the label squeeze, and must come after selectFont
    // for the same reason.
    cairo_matrix_init_scale(&mtx, 17 * s * 1.06, 17 * s);
    cairo_set_font_matrix(cr, &mtx);
    setColour(cr, pressed ? kAccentLight : mix(kHighlight, kAccentLight, 0.35));
    cairo_move_to(cr, textLeft, std::round(h * 0.52) + dy);
    cairo_show_text(cr, "MERIVOX");
    selectFont(cr, 6.4 * s, true);
    setColour(cr, kLabel);
    cairo_move_to(cr, textLeft + std::round(s), std::round(h * 0.80) + dy);
    cairo_show_text(cr, "VOCODER  SYNTHESIZER");
}

// ---------------------------------------------------------------------------------------------
// Vocoder screens (relative to the vocoder-screen area).

enum class Carrier { kVocoder, kVocoderAdditive, kNoise };

// The outline runs along the outermost pixels of the image, and the light line sits on the row
// just inside it.
void screenPanel(Canvas& c) {
    panel(c, rgb(24, 27, 34), rgb(17, 19, 24));
    cairo_rectangle(c.cr, 0.5, 0.5, c.width - 1, c.height - 1);
    cairo_set_line_width(c.cr, 1);
    setColour(c.cr, kSectionEdge);
    cairo_stroke(c.cr);
    cairo_rectangle(c.cr, 1, 1, c.width - 2, 1);
    setColour(c.cr, kAccent, 0.12);
    cairo_fill(c.cr);
}

// The start of a screen with a band follower: the panel, the follower's title, every knob of the
// screen with its caption, and the envelope display.
void followerScreen(Canvas& c, std::span<const TKnobPlace> table) {
    // The panel clears the whole image, so this function has to be called before anything else on
    // a screen.
    screenPanel(c);
    title(c, "BAND FOLLOWER", 13, 9, 290);
    // The table covers the carrier knobs as well, so the caller just adds the remaining titles,
    // switches and menus.
    knobs(c, table);
    const PixelRect env = boxRect(ENV_DISPLAY, c.si);
    displayPanel(c, env);
    labelAbove(c, env, "ENVELOPE", false, 3);
}

void modulatorTitle(Canvas& c) {
    title(c, "MODULATOR BANDS", 314, 9, 488);
}

void lockGroup(Canvas& c) {
    // This switch uses image 10016 in place of the usual 10012, so its size and the positions of
    // both labels come from that image.
    const PixelRect lock = switchAt(c, LOCK_SWITCH, 10016);
    labelAbove(c, lock, "LOCK", false, 2);
    selectLabelFont(c, 6.6);
    text(c, "CAR = MOD", lock.x + lock.w / 2.0, lock.y + lock.h + 7 * c.s, Align::kCentre, kLabelInk, 0.7);
}

void drawVocoderScreen(cairo_t* cr, double w, double h, double s, Carrier carrier) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    // The three carriers share one arrangement and differ in knob table and last title. The plain
    // vocoder table is the default, replaced for the other two.
    std::span<const TKnobPlace> table = VOC_NOT_LOCKED_KNOBS;
    if (carrier == Carrier::kVocoderAdditive) table = VOC_ADD_NOT_LOCKED_KNOBS;
    if (carrier == Carrier::kNoise) table = NOISE_NOT_LOCKED_KNOBS;
    followerScreen(c, table);
    modulatorTitle(c);
    lockGroup(c);
    if (carrier == Carrier::kVocoder)
        title(c, "CARRIER BANDS", 630, 9, 804);
    else
        title(c, carrier == Carrier::kNoise ? "NOISE CARRIER" : "CARRIER + ADDITIVE", 627, 9, 809);
}

// A DrawFrame has no parameter for a variant, so each one gets a small function that fixes the
// choice. Index and count are ignored, as these are single pictures.
void vocoderScreen(cairo_t* cr, int, int, double w, double h, double s) {
    drawVocoderScreen(cr, w, h, s, Carrier::kVocoder);
}
void vocAddScreen(cairo_t* cr, int, int, double w, double h, double s) {
    drawVocoderScreen(cr, w, h, s, Carrier::kVocoderAdditive);
}
void noiseScreen(cairo_t* cr, int, int, double w, double h, double s) {
    drawVocoderScreen(cr, w, h, s, Carrier::kNoise);
}

// A small keyboard glyph: lit when the additive partials follow the keyboard.
void keyboardGlyph(const Canvas& c, double x, double y, double w, double h, bool lit) {
    const int whites = 7;
    const double kw = w / whites;
    for (int i = 0; i < whites; ++i) {
        // One pixel is left off each key as the gap to the next. For the 56-pixel glyph at 100 % a
        // key takes 8 pixels and shows 7.
        cairo_rectangle(c.cr, std::round(x + i * kw), std::round(y), std::round(kw) - 1, std::round(h));
        setColour(c.cr, lit ? kAccentLight : kLabel, lit ? 0.9 : 0.28);
        cairo_fill(c.cr);
    }
    // Dark keys follow white keys 0, 1, 3, 4 and 5, leaving out the places after 2 and 6. Starting
    // at 0.65 and 0.7 wide, each is centred on the border between two white keys. They are drawn
    // second to lie on top.
    for (int i : {0, 1, 3, 4, 5}) {
        cairo_rectangle(c.cr, std::round(x + (i + 0.65) * kw), std::round(y), std::round(kw * 0.7),
                        std::round(h * 0.6));
        setColour(c.cr, lit ? kAccentDeep : kPanelDeep);
        cairo_fill(c.cr);
    }
    if (lit) glow(c.cr, x + w / 2, y + h / 2, w * 0.7, kAccent, 0.25);
}

void drawAdditiveScreen(cairo_t* cr, double w, double h, double s, bool tracked) {
    // The tracked and untracked screens have the same geometry; the flag changes the glyph's
    // colours and the wording and strength of the line below it.
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    followerScreen(c, ADDITIVE_KNOBS);
    modulatorTitle(c);
    title(c, "ADDITIVE CARRIER", 600, 9, 820);
    const PixelRect sw = switchAt(c, ADDITIVE_KEYBOARD_SWITCH);
    labelLeft(c, sw, "KEYBOARD", false, 5);
    keyboardGlyph(c, scaled(640, c.si), scaled(30, c.si), scaled(56, c.si), scaled(16, c.si), tracked);
    selectLabelFont(c, 6.8);
    // 668 is the middle of the glyph, 640 + 56 / 2, so both must be moved together.
    text(c, tracked ? "TRACKING THE KEYBOARD" : "NOT TRACKING THE KEYBOARD", scaled(668, c.si),
         scaled(76, c.si), Align::kCentre, tracked ? kTitleInk : kLabelInk, tracked ? 1.0 : 0.55);
}

void additiveScreen(cairo_t* cr, int, int, double w, double h, double s) {
    drawAdditiveScreen(cr, w, h, s, false);
}
void additiveTrackedScreen(cairo_t* cr, int, int, double w, double h, double s) {
    drawAdditiveScreen(cr, w, h, s, true);
}

void chordMenu(Canvas& c) {
    // Shared by the two tuned screens, which therefore show the menu at the same place.
    const PixelRect chord = menuRect(TUNED_CHORD_MENU, {}, c.si);
    box(c, chord);
    labelAbove(c, chord, "CHORD", false, 3);
}

void tunedNoiseScreen(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    // Both octave pairs are drawn after the knobs; the numbers 1 and 2 are rows of the octave
    // tables.
    followerScreen(c, TUNED_NOISE_KNOBS);
    title(c, "TUNED BAND-PASS 1", 314, 9, 420);
    octavePair(c, 1, OCTAVE_BUTTON_SIZE.x, OCTAVE_BUTTON_SIZE.y);
    chordMenu(c);
    title(c, "TUNED BAND-PASS 2", 630, 9, 805);
    octavePair(c, 2, OCTAVE_BUTTON_SIZE.x, OCTAVE_BUTTON_SIZE.y);
}

void tunedCombScreen(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    // This screen has no band follower or envelope display, so it draws the panel and its knobs
    // itself and does not call followerScreen.
    screenPanel(c);
    title(c, "TUNED BAND-PASS", 13, 9, 118);
    knobs(c, TUNED_COMB_KNOBS);
    octavePair(c, 3, OCTAVE_BUTTON_SIZE.x, OCTAVE_BUTTON_SIZE.y);
    chordMenu(c);
    title(c, "TUNED COMB", 630, 9, 815);
    octavePair(c, 4, OCTAVE_BUTTON_SIZE.x, OCTAVE_BUTTON_SIZE.y);
    const PixelRect type = switchAt(c, COMB_TYPE_SWITCH, 10015);
    labelAbove(c, type, "FEED", false, 1);
    selectLabelFont(c, 7);
    // The signs stand at a quarter and three quarters of the switch's height, beside its upper and
    // lower position.
    text(c, "+", type.x - 4 * s, type.y + type.h * 0.25, Align::kRight, kLabelInk);
    text(c, "-", type.x - 4 * s, type.y + type.h * 0.75, Align::kRight, kLabelInk);
}

// ---------------------------------------------------------------------------------------------
// Middle pages (relative to the middle-page area).

void pagePanel(Canvas& c) {
    // The ground and outline of a page, to be drawn first. Unlike a vocoder screen it has no light
    // line under the top edge.
    panel(c, rgb(25, 27, 32), rgb(19, 21, 25));
    cairo_rectangle(c.cr, 0.5, 0.5, c.width - 1, c.height - 1);
    cairo_set_line_width(c.cr, 1);
    setColour(c.cr, kSectionEdge);
    cairo_stroke(c.cr);
}

// The XY pad and its record, edit and menu controls, shared by the two XY pages.
void xyPadGroup(Canvas& c) {
    const PixelRect pad = boxRect(XY_DISPLAY, c.si);
    displayPanel(c, pad);
    selectLabelFont(c, kLabelSize);
    text(c, "XY PAD", pad.x, pad.y + pad.h + 7 * c.s, Align::kLeft, kLabelInk);
    knobAt(c, XY_KNOBS[0]); // the speed, on both XY pages
    const char* const modes[3] = {"LIVE", "RECORD", "REPLAY"};
    PixelRect first{};
    for (int i = 0; i < 3; ++i) {
        const PixelRect r = bitmapRect(XY_RECORD_BUTTONS[i].x, XY_RECORD_BUTTONS[i].y, 10012, {}, c.si);
        // The first button's rectangle is kept as the anchor for the heading over the group.
        if (i == 0) first = r;
        c.control(r, 10012);
        labelRight(c, r, modes[i], false, 3);
    }
    // Three button widths from the first button on: with x 100 and a width of 20 the word is
    // centred at 130.
    labelAbove(c, {first.x, first.y, first.w * 3, first.h}, "PATH", false, 3);
    // Row 0 of XY_SWITCHES is the pad's edit switch; xyPage uses rows 1 to 8 for the two axes.
    labelRight(c, switchAt(c, XY_SWITCHES[0], 10012, PAGE_SWITCH_CORRECTIONS), "EDIT", false, 3);
    const PixelRect menu = bitmapRect(XY_MENU_BUTTON.x, XY_MENU_BUTTON.y, 10012, {}, c.si);
    // hotSpot draws the face and records the control, so there is no control() call here.
    hotSpot(c, menu, "menu");
    labelRight(c, menu, "MENU", false, 3);
}

void wavePage(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    pagePanel(c);
    xyPadGroup(c);
    const PixelRect history = boxRect(SPEC_DISPLAY, c.si);
    displayPanel(c, history);
    // Faint floor lines of the perspective the history is drawn in.
    for (int r = 0; r < 10; ++r) {
        // The lines move inwards and get shorter with r. At 100 % the first lies 18 pixels from
        // the edge with an inset of 10, the last 99 pixels away with an inset of 145.
        const double off = std::floor((r + 2) * 9 * s);
        const double inset = std::floor(s * 15 * r + s * 10);
        // Each line is drawn twice, measured from the bottom and from the top of the display.
        for (double y : {history.y + history.h - off, history.y + off}) {
            cairo_rectangle(cr, history.x + inset, std::round(y), history.w - 2 * inset, 1);
            setColour(cr, kAccent, 0.035);
            cairo_fill(cr);
        }
    }
    selectLabelFont(c, kLabelSize);
    // Half of history.y is the middle of the strip between the page's top edge and the display.
    text(c, "OUTPUT WAVE 3-D", history.x + history.w / 2.0, history.y / 2.0, Align::kCentre, kLabelInk);
}

void xyPage(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    const int si = c.si;
    pagePanel(c);
    xyPadGroup(c);
    const char* const axis[2] = {"X MODULATION", "Y MODULATION"};
    for (int a = 0; a < 2; ++a) {
        // Row of the axis's first amount knob, 2 for X and 6 for Y, as each axis takes four rows.
        const int k0 = 2 + 4 * a;
        const PixelRect knob0 = knobRect(XY_KNOBS[k0], si);
        // A menu row is put together here from the position table and the common width. The
        // leading number is the row's first field, which menuRect ignores, so it does not
        // influence the result.
        const PixelRect menu0 = menuRect({290 + 4 * a, XY_DESTINATION_MENUS[4 * a].x,
                                          XY_DESTINATION_MENUS[4 * a].y, XY_DESTINATION_MENU_WIDTH},
                                         {}, si, true);
        const PixelRect switch0 = bitmapRect(XY_SWITCHES[1 + 4 * a].x, XY_SWITCHES[1 + 4 * a].y, 10012,
                                             PAGE_SWITCH_CORRECTIONS, si);
        title(c, axis[a], a == 0 ? 300 : 550, 9, a == 0 ? 520 : 770);
        // The column headings are placed from the first row of the axis; the loop below then draws
        // all four rows without captions.
        labelAbove(c, knob0, "AMOUNT", false, 2);
        labelAbove(c, menu0, "DESTINATION", false, 4);
        labelAbove(c, switch0, "BYP", false, 2);
        for (int i = 0; i < 4; ++i) {
            const PixelRect m = menuRect({290 + 4 * a + i, XY_DESTINATION_MENUS[4 * a + i].x,
                                          XY_DESTINATION_MENUS[4 * a + i].y, XY_DESTINATION_MENU_WIDTH},
                                         {}, si, true);
            box(c, m);
            // The returned rectangle is not needed, the call just records the switch. The index
            // runs from 1 to 4 for X and from 5 to 8 for Y.
            switchAt(c, XY_SWITCHES[1 + 4 * a + i], 10012, PAGE_SWITCH_CORRECTIONS);
        }
    }
    knobs(c, std::span(XY_KNOBS).subspan(1)); // the first is the pad group's
    const PixelRect source = menuRect(XY_SPEED_SOURCE_MENU, {}, si, true);
    box(c, source);
    labelAbove(c, source, "SPEED SOURCE", false, 3);
    const char* const names[6] = {"PLAY MODE", "SYNC", "SPACE QUANT", "LOOP", "POINT QUANT", "TIME QUANT"};
    for (int i = 0; i < 6; ++i) {
        // Menus and names are matched by position, so the six names must follow the order of
        // XY_MENUS.
        const PixelRect m = menuRect(XY_MENUS[i], PAGE_MENU_CORRECTIONS, si);
        box(c, m);
        labelAbove(c, m, names[i], false, 2.5);
    }
}

// Which oscillator controls the page shows bypassed: none, all, or the oscillator's own parts.
enum class OscState { kActive, kBypassed, kNoOscillator };

void drawOscPage(cairo_t* cr, double w, double h, double s, OscState state) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    const int si = c.si;
    pagePanel(c);
    const bool all = state == OscState::kBypassed;
    // Decides for a single knob: with everything bypassed all are dim, on an active page none, and
    // without an oscillator those whose tag is in OSC_STATE2_BYPASSED_TAGS.
    auto dimKnob = [&](int tag) {
        if (all) return true;
        if (state != OscState::kNoOscillator) return false;
        return std::find(OSC_STATE2_BYPASSED_TAGS.begin(), OSC_STATE2_BYPASSED_TAGS.end(), tag) !=
               OSC_STATE2_BYPASSED_TAGS.end();
    };
    auto sw = [&](int tag) {
        return switchAt(c, switchOf(OSC_SWITCHES, tag), 10012, PAGE_SWITCH_CORRECTIONS);
    };
    // Dims the panel and the titles of the oscillator box in both states. The switch captions
    // inside it go by "all" and stay bright when just the oscillator is missing.
    const bool oscDim = all || state == OscState::kNoOscillator;

    section(c, 4, 4, 142, 95, all);
    section(c, 150, 4, 195, 95, all);
    section(c, 349, 4, 205, 95, all);
    section(c, 558, 4, 222, 95, all);
    section(c, 4, 103, 430, 157, oscDim);
    section(c, 438, 103, 342, 157, all);

    // The 0 stands for no rule and is written out to reach the dim argument.
    title(c, "VOICES", 10, 14, 0, all);
    const PixelRect play = menuRect(PLAY_MODE_MENU, {}, si);
    const PixelRect chord = menuRect(OSC_CHORD_MENU, {}, si);
    box(c, play);
    box(c, chord);
    labelLeft(c, play, "PLAY", all);
    labelLeft(c, chord, "CHORD", all);

    title(c, "MAIN", 158, 14, 0, all);
    const PixelRect glide = menuRect(PORTAMENTO_MENU, PAGE_MENU_CORRECTIONS, si);
    box(c, glide);
    labelLeft(c, glide, "GLIDE", all);

    title(c, "AMP ENVELOPE", 356, 14, 545, all);

    title(c, "PITCH ENVELOPE", 566, 14, 0, all);
    // The lambda records the switch with the page's corrections and returns its rectangle for the
    // label.
    labelLeft(c, sw(TAG_PITCH_ENV_SYNC), "SYNC", all);

    title(c, "OSCILLATOR", 10, 112, 0, oscDim);
    labelRight(c, sw(TAG_OSC_ON), "ON", all, 3);
    octavePair(c, 0, OSC_OCTAVE_BUTTON_SIZE.x, OSC_OCTAVE_BUTTON_SIZE.y, all);
    title(c, "NOISE", 167, 112, 0, oscDim);
    labelRight(c, sw(TAG_OSC_NOISE_ON), "ON", all, 3);
    title(c, "SUB", 323, 112, 0, oscDim);
    labelRight(c, sw(TAG_SUB_OSC_ON), "ON", all, 3);
    const PixelRect menu = bitmapRect(OSC_MENU_BUTTON.x, OSC_MENU_BUTTON.y, 10012, {}, si);
    hotSpot(c, menu, "menu");
    labelRight(c, menu, "MENU", all, 3);

    title(c, "AMP LFO", 446, 112, 770, all);
    labelRight(c, sw(TAG_AMP_LFO_SYNC), "SYNC", all, 3);
    labelRight(c, sw(TAG_AMP_LFO_FREE), "FREE", all, 3);
    const PixelRect ampSource = menuRect(AMP_LFO_SOURCE_MENU, {}, si, true);
    box(c, ampSource);
    labelAbove(c, ampSource, "SOURCE", all, 3);
    title(c, "PITCH LFO", 446, 200, 770, all);
    labelRight(c, sw(TAG_PITCH_LFO_SYNC), "SYNC", all, 3);
    labelRight(c, sw(TAG_PITCH_LFO_FREE), "FREE", all, 3);
    const PixelRect pitchSource = menuRect(PITCH_LFO_SOURCE_MENU, {}, si, true);
    box(c, pitchSource);
    labelAbove(c, pitchSource, "SOURCE", all, 3);

    // A loop of its own in place of knobs(), since the dimming is decided knob by knob.
    for (const TKnobPlace& k : OSC_KNOBS)
        knobAt(c, k, dimKnob(k.tag));
}

void oscPage(cairo_t* cr, int, int, double w, double h, double s) {
    drawOscPage(cr, w, h, s, OscState::kActive);
}
void oscPageBypassed(cairo_t* cr, int, int, double w, double h, double s) {
    drawOscPage(cr, w, h, s, OscState::kBypassed);
}
void oscPageNoOscillator(cairo_t* cr, int, int, double w, double h, double s) {
    drawOscPage(cr, w, h, s, OscState::kNoOscillator);
}

void modPage(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    const int si = c.si;
    pagePanel(c);
    section(c, 4, 4, 490, 256);
    section(c, 500, 4, 280, 256);
    title(c, "MODULATION MATRIX", 12, 16, 486);
    const PixelRect table = boxRect(MOD_DISPLAY, si);
    displayPanel(c, table);
    // Column heads over the table's columns, with faint rules between the columns.
    const char* const heads[4] = {"ON", "SOURCE", "DESTINATION", "AMOUNT"};
    // Left and right edge of each column at 100 %, counted from the table's left edge. Adjacent
    // columns share an edge, and the headings stay over their columns only while these match the
    // display's own.
    static constexpr int kColumns[4][2] = {{0, 27}, {27, 146}, {146, 377}, {377, 474}};
    for (int k = 0; k < 4; ++k) {
        // The offset is scaled by itself and added to the placed table. At 150 % the second column
        // runs from 40 to 219, so its heading is centred 129.5 pixels into the table.
        const int x0 = table.x + scaled(kColumns[k][0], si), x1 = table.x + scaled(kColumns[k][1], si);
        selectLabelFont(c, kLabelSize);
        text(c, heads[k], (x0 + x1) / 2.0, table.y - 8 * s, Align::kCentre, kLabelInk);
        // The first column is skipped because its left edge is that of the table.
        if (k > 0) {
            cairo_rectangle(cr, x0, table.y + 1, 1, table.h - 2);
            setColour(cr, kAccent, 0.08);
            cairo_fill(cr);
        }
    }
    title(c, "VOLUME FOLLOWER", 510, 16, 770);
    const PixelRect source = menuRect(FOLLOWER_SOURCE_MENU, PAGE_MENU_CORRECTIONS, si);
    box(c, source);
    labelLeft(c, source, "SOURCE");
    knobs(c, FOLLOWER_KNOBS);
    // Row 5 serves as the left meter and row 4 as the right. The caption below takes its width
    // from the left one's start to the right one's end, so the two must not be swapped.
    const PixelRect left = {place(VU_METERS[5].x, si), place(VU_METERS[5].y, si), scaled(VU_METER_SIZE.x, si),
                            scaled(VU_METER_SIZE.y, si)};
    const PixelRect right = {place(VU_METERS[4].x, si), place(VU_METERS[4].y, si),
                             scaled(VU_METER_SIZE.x, si), scaled(VU_METER_SIZE.y, si)};
    unlitMeter(c, left);
    unlitMeter(c, right);
    labelBelow(c, {left.x, left.y, right.x + right.w - left.x, left.h}, "LEVEL", false, 2);
}

void groupPage(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    const int si = c.si;
    pagePanel(c);
    const char* const names[4] = {"GROUP 1", "GROUP 2", "GROUP 3", "GROUP 4"};
    for (int g = 0; g < 4; ++g) {
        // The four displays have separate positions but one common size.
        const PixelRect r = sizedRect(GROUP_DISPLAYS[g].x, GROUP_DISPLAYS[g].y, GROUP_DISPLAY_SIZE.x,
                                      GROUP_DISPLAY_SIZE.y, si);
        displayPanel(c, r);
        selectLabelFont(c, kTitleSize);
        // The name starts at the display's left edge, 7 × s above it, in the title font but
        // without title()'s rule.
        text(c, names[g], r.x, r.y - 7 * s, Align::kLeft, kTitleInk);
    }
}

void fxPage(cairo_t* cr, int, int, double w, double h, double s) {
    Canvas c{cr, scaleIndexOf(s), s, static_cast<int>(w), static_cast<int>(h)};
    pagePanel(c);
    // One effect's panel: x and width at 100 %, and the tag that finds its switch in FX_SWITCHES.
    struct Column {
        const char* name;
        int x, width;
        int switchTag;
    };
    // Each panel starts 4 after the end of the previous one: 4 + 150 + 4 = 158, 158 + 154 + 4 =
    // 316. Changing a width means moving the columns to its right.
    static const Column columns[5] = {{"CHORUS", 4, 150, TAG_CHORUS_ON},
                                      {"FLANGER", 158, 154, TAG_FLANGER_ON},
                                      {"PHASER", 316, 154, TAG_PHASER_ON},
                                      {"DELAY", 474, 154, TAG_DELAY_ON},
                                      {"REVERB", 632, 148, TAG_REVERB_ON}};
    for (const Column& col : columns) {
        section(c, col.x, 4, col.width, 256);
        title(c, col.name, col.x + 8, 16);
        const PixelRect on =
            switchAt(c, switchOf(FX_SWITCHES, col.switchTag), 10012, PAGE_SWITCH_CORRECTIONS);
        labelLeft(c, on, "ON", false, 3);
    }
    // All effects' knobs are in one table, drawn after the five panels, whose fill would cover the
    // captions.
    knobs(c, FX_KNOBS);
    labelBelow(c, switchAt(c, switchOf(FX_SWITCHES, TAG_FX_BYPASS), 10012, PAGE_SWITCH_CORRECTIONS),
               "ALL OFF", false, 1);
    labelBelow(c, switchAt(c, switchOf(FX_SWITCHES, TAG_DELAY_SYNC), 10012, PAGE_SWITCH_CORRECTIONS), "SYNC",
               false, 1);
}

// Loaded by the editor and drawn by no view.
void unused(cairo_t*, int, int, double, double, double) {}

// One row per picture: 100 % id, size, frame count, layout, name and drawing function. For the
// logo the 80 is the height of both states together, so drawLogo receives half of it. Sizes taken
// from the layout constants keep an image and the area it fills in step.
const std::vector<ImageSpec> kBackgrounds = {
    {10000, EDITOR_SIZE.w, EDITOR_SIZE.h, 1, Layout::kSingle, "front background", drawFront},
    {10001, EDITOR_SIZE.w, EDITOR_SIZE.h, 1, Layout::kSingle, "back background", drawBack},
    {10002, 176, 80, 2, Layout::kTwoStates, "logo button", drawLogo},
    {10050, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle, "page XY Controls", xyPage},
    {10051, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle, "page Carrier Oscillator",
     oscPage},
    {10052, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle, "page FX Controls", fxPage},
    {10053, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle, "page Modulators/Follower",
     modPage},
    {10054, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle, "page Group Triggers",
     groupPage},
    {10055, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle,
     "page Carrier Oscillator, bypassed", oscPageBypassed},
    {10056, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle,
     "page Carrier Oscillator, tuned carrier", oscPageNoOscillator},
    {10058, MID_PAGE_LAYOUT_SIZE.w, MID_PAGE_LAYOUT_SIZE.h, 1, Layout::kSingle, "page Wave-3D", wavePage},
    {10060, VOC_SCREEN_AREA.w, VOC_SCREEN_AREA.h, 1, Layout::kSingle, "screen Vocoder", vocoderScreen},
    {10061, VOC_SCREEN_AREA.w, VOC_SCREEN_AREA.h, 1, Layout::kSingle, "screen Additive", additiveScreen},
    {10062, VOC_SCREEN_AREA.w, VOC_SCREEN_AREA.h, 1, Layout::kSingle, "screen Vocoder+Additive",
     vocAddScreen},
    {10063, VOC_SCREEN_AREA.w, VOC_SCREEN_AREA.h, 1, Layout::kSingle, "screen Noise", noiseScreen},
    {10064, VOC_SCREEN_AREA.w, VOC_SCREEN_AREA.h, 1, Layout::kSingle, "screen Tuned Noise", tunedNoiseScreen},
    {10065, VOC_SCREEN_AREA.w, VOC_SCREEN_AREA.h, 1, Layout::kSingle, "screen Tuned Comb", tunedCombScreen},
    {10066, VOC_SCREEN_AREA.w, VOC_SCREEN_AREA.h, 1, Layout::kSingle, "screen Additive, keyboard tracked",
     additiveTrackedScreen},
    {10100, 8, 8, 1, Layout::kSingle, "unused", unused},
    {10101, 8, 8, 1, Layout::kSingle, "unused", unused},
    {10202, 8, 8, 1, Layout::kSingle, "unused", unused},
    {10203, 8, 8, 1, Layout::kSingle, "unused", unused},
    {10204, 8, 8, 1, Layout::kSingle, "unused", unused},
    {10205, 8, 8, 1, Layout::kSingle, "unused", unused},
};

} // namespace

// Gives out the list itself, not a copy; it lives as long as the program.
const std::vector<ImageSpec>& backgroundImages() {
    return kBackgrounds;
}

// Gets the layout by rendering the picture once with recording switched on, so the rectangles come
// from the very code that draws. They are in pixels of the requested scale, in drawing order.
BackgroundLayout backgroundLayout(int base, int scaleIndex) {
    BackgroundLayout out;
    const ImageSpec* spec = findImage(base);
    // An unknown id or a scale index outside 0 to 3 returns an empty layout without drawing.
    if (!spec || scaleIndex < 0 || scaleIndex >= kScaleCount) return out;
    // The helpers reach the record through this one pointer. While it is set, any other background
    // drawn would add its controls to the same layout, so renders must not overlap.
    gRecord = &out;
    cairo_surface_t* s = renderImage(*spec, scaleIndex);
    // Reset before returning, because the pointer refers to a local object and later renders must
    // not record.
    gRecord = nullptr;
    // The picture is a by-product here; renderImage leaves the surface to its caller, so it is
    // released at once.
    cairo_surface_destroy(s);
    return out;
}

} // namespace artwork
