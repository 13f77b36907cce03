// The drawing state, and the image context that draws with cairo into an ARGB image written as PNG.
#include "gui/cdrawcontext.h"

#include <cairo.h>

#include <cmath>

#include "gui/cbitmap.h"
#include "gui/cfontface.h"

namespace VSTGUI {

// ---------------------------------------------------------------------------------------------
// CDrawContext

CDrawContext::CDrawContext(const CRect& surfaceRect) : surfaceRect(surfaceRect) {
    // Drawing starts with the whole surface as clip and the normal font at its own size and style.
    state.clip = surfaceRect;
    state.font = kNormalFont;
    state.fontSize = kNormalFont->getSize();
    state.fontStyle = kNormalFont->getStyle();
}

void CDrawContext::setLineWidth(CCoord width) {
    state.lineWidth = width;
}
void CDrawContext::setFrameColor(const CColor& color) {
    state.frameColor = color;
}
void CDrawContext::setFillColor(const CColor& color) {
    state.fillColor = color;
}
void CDrawContext::setFontColor(const CColor& color) {
    state.fontColor = color;
}

void CDrawContext::setFont(CFontRef font, const CCoord& size, const int32_t& style) {
    if (!font) return;
    state.font = font;
    // A size of 0 or less, or a negative style, means the font's own. A null font leaves the state
    // as it was.
    state.fontSize = size > 0 ? size : font->getSize();
    state.fontStyle = style >= 0 ? style : font->getStyle();
}

void CDrawContext::setDrawMode(CDrawMode mode) {
    state.drawMode = mode;
}

void CDrawContext::setGlobalAlpha(float alpha) {
    state.globalAlpha = std::clamp(alpha, 0.f, 1.f);
}

// The clip is kept in surface coordinates and never reaches outside the surface. With offset (10,
// 20), a clip whose corner is (0, 0) is stored with its corner at (10, 20). A later setOffset does
// not move it.
void CDrawContext::setClipRect(const CRect& clip) {
    CRect c = clip;
    c.offset(state.offset);
    c.bound(surfaceRect);
    state.clip = c;
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
    clip = state.clip;
    // Turns the stored clip back into the coordinates of the current offset, the reverse of
    // setClipRect.
    clip.offset(-state.offset.x, -state.offset.y);
    return clip;
}

void CDrawContext::resetClipRect() {
    state.clip = surfaceRect;
}

void CDrawContext::setOffset(const CPoint& offset) {
    state.offset = offset;
}

void CDrawContext::saveGlobalState() {
    // Saves the entire state, clip and offset included, but not the pen position, which is held
    // outside it.
    stack.push_back(state);
}

void CDrawContext::restoreGlobalState() {
    // A restore without a save is ignored.
    if (stack.empty()) return;
    state = stack.back();
    stack.pop_back();
}

void CDrawContext::moveTo(const CPoint& point) {
    pen = point;
}

CCoord CDrawContext::getStringWidth(const char* text) {
    return measureStringWidth(text, state.fontSize, state.fontStyle);
}

// ---------------------------------------------------------------------------------------------
// COffscreenContext

namespace {
double unit(uint8_t v) {
    return v / 255.0;
}

// True for whole odd widths such as 1 or 3, false for 2 or 1.5. Such lines are shifted by half a
// pixel: a 1 pixel line at y = 10 then fills the row from 10 to 11 instead of half of two rows.
bool oddWidth(CCoord w) {
    long r = std::lround(w);
    return std::fabs(w - r) < 1e-9 && (r % 2) == 1;
}
} // namespace

COffscreenContext::COffscreenContext(int32_t width, int32_t height)
    : CDrawContext(CRect(0, 0, std::max(width, 0), std::max(height, 0))) {
    // The image is at least 1 x 1, while surfaceRect keeps the size asked for, so a context of
    // size 0 still reports 0.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    cr = cairo_create(surface);
}

COffscreenContext::~COffscreenContext() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

int32_t COffscreenContext::getWidth() const {
    return static_cast<int32_t>(surfaceRect.getWidth());
}
int32_t COffscreenContext::getHeight() const {
    return static_cast<int32_t>(surfaceRect.getHeight());
}

void COffscreenContext::clear(const CColor& color) {
    // Lines still waiting in path belong before the clear; left there, they would be stroked on
    // top of it.
    flushPath();
    cairo_save(cr);
    cairo_reset_clip(cr);
    // SOURCE replaces the pixels, alpha included, instead of blending. The clip and the global
    // alpha have no effect here.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
    cairo_paint(cr);
    // Undoes the cairo_save above, as it does for begin.
    end();
}

CColor COffscreenContext::getPixel(int32_t x, int32_t y) {
    flushPath();
    cairo_surface_flush(surface);
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) return CColor(0, 0, 0, 0);
    // A surface cairo could not make (too large) has no pixels.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return CColor(0, 0, 0, 0);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    uint8_t a = p >> 24;
    if (a == 0) return CColor(0, 0, 0, 0);
    // Divides out the alpha that cairo multiplied in, rounded: a stored 50 at alpha 100 gives
    // (12750 + 50) / 100 = 128.
    auto un = [a](uint32_t c) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return CColor(un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a);
}

bool COffscreenContext::writePNG(const std::string& path) {
    // Without this, lines collected by lineTo would be absent from the file.
    flushPath();
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* COffscreenContext::getSurface() {
    flushPath();
    cairo_surface_flush(surface);
    // The context keeps ownership; the surface lives no longer than the context unless the caller
    // takes a cairo reference.
    return surface;
}

// Lines collected by lineTo are stroked later, with the state of that moment. Each setter that
// affects a stroke therefore draws the waiting lines first, so that they keep the width, colour,
// mode, alpha and clip they were made with. The fill and font colours play no part in a stroke.
void COffscreenContext::setLineWidth(CCoord width) {
    flushPath();
    CDrawContext::setLineWidth(width);
}
void COffscreenContext::setFrameColor(const CColor& color) {
    flushPath();
    CDrawContext::setFrameColor(color);
}
void COffscreenContext::setDrawMode(CDrawMode mode) {
    flushPath();
    CDrawContext::setDrawMode(mode);
}
void COffscreenContext::setGlobalAlpha(float alpha) {
    flushPath();
    CDrawContext::setGlobalAlpha(alpha);
}
void COffscreenContext::setClipRect(const CRect& clip) {
    flushPath();
    CDrawContext::setClipRect(clip);
}
void COffscreenContext::resetClipRect() {
    flushPath();
    CDrawContext::resetClipRect();
}
void COffscreenContext::setOffset(const CPoint& offset) {
    // Waiting points already include the old offset; the flush ends that line before the new
    // offset applies.
    flushPath();
    CDrawContext::setOffset(offset);
}
void COffscreenContext::restoreGlobalState() {
    // The restored state may differ in any of the stroke settings, so the waiting lines go first.
    flushPath();
    CDrawContext::restoreGlobalState();
}

// Opens one drawing call: the clip and antialiasing are set afresh from state, so nothing carries
// over from the call before. Each begin needs its end, which restores cairo's saved state. Callers
// flush path beforehand.
void COffscreenContext::begin(bool antialiasShapes) {
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_rectangle(cr, state.clip.left, state.clip.top, state.clip.getWidth(), state.clip.getHeight());
    cairo_clip(cr);
    cairo_set_antialias(cr, (state.drawMode == kAntiAliasing && antialiasShapes) ? CAIRO_ANTIALIAS_DEFAULT
                                                                                 : CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
}

// After a call cairo refuses (text that is not UTF-8, a shape or font size it cannot transform)
// it ignores everything further on that cairo_t, including the restore of the call's saved state,
// and hands out a new pattern for each cairo_get_source. Nothing is kept in the cairo_t between
// calls, so a fresh one on the same image takes over.
void COffscreenContext::end() {
    cairo_restore(cr);
    // A failed surface is left alone, since a new cairo_t on it would fail as well.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cr = cairo_create(surface);
    }
}

void COffscreenContext::setSource(const CColor& color) {
    // The two opacities multiply: alpha 128 at a global alpha of 0.5 draws at about a quarter.
    cairo_set_source_rgba(cr, unit(color.red), unit(color.green), unit(color.blue),
                          unit(color.alpha) * state.globalAlpha);
}

void COffscreenContext::strokeSetup() {
    cairo_set_line_width(cr, state.lineWidth);
    // Square caps add half the width at both ends. A 1 pixel line from 10 to 20 runs from 10.5 to
    // 20.5 after the shift, and the caps stretch it to 10..21, so both end pixels are filled.
    cairo_set_line_cap(cr, oddWidth(state.lineWidth) ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    setSource(state.frameColor);
}

// Strokes the lines collected by lineTo as one path, so that corners are joined and translucent
// segments do not overlap. Every drawing call runs it first to keep the drawing order. A single
// point draws nothing.
void COffscreenContext::flushPath() {
    if (path.size() < 2) {
        path.clear();
        return;
    }
    double h = oddWidth(state.lineWidth) ? 0.5 : 0.0;
    begin();
    cairo_move_to(cr, path[0].x + h, path[0].y + h);
    for (size_t i = 1; i < path.size(); ++i)
        cairo_line_to(cr, path[i].x + h, path[i].y + h);
    strokeSetup();
    cairo_stroke(cr);
    end();
    path.clear();
}

void COffscreenContext::moveTo(const CPoint& point) {
    flushPath();
    CDrawContext::moveTo(point);
}

void COffscreenContext::lineTo(const CPoint& point) {
    CPoint from = pen + state.offset;
    CPoint to = point + state.offset;
    // The segment joins the waiting path only if it starts where that path ended, in surface
    // coordinates; otherwise the old path is stroked and a new one begins at the pen.
    if (path.empty() || path.back() != from) {
        flushPath();
        path.push_back(from);
    }
    path.push_back(to);
    pen = point;
}

void COffscreenContext::drawLine(const CPoint& start, const CPoint& endPoint) {
    flushPath();
    double h = oddWidth(state.lineWidth) ? 0.5 : 0.0;
    begin();
    cairo_move_to(cr, start.x + state.offset.x + h, start.y + state.offset.y + h);
    cairo_line_to(cr, endPoint.x + state.offset.x + h, endPoint.y + state.offset.y + h);
    strokeSetup();
    cairo_stroke(cr);
    end();
    // Leaves the pen at the end, so a lineTo can carry on from here.
    pen = endPoint;
}

void COffscreenContext::drawPolygon(const std::vector<CPoint>& points, CDrawStyle style) {
    flushPath();
    if (points.size() < 2) return;
    // Traced separately for fill and outline, since cairo drops the path after each and only an
    // odd-width outline takes the half pixel shift.
    auto trace = [&](double h) {
        cairo_new_path(cr);
        cairo_move_to(cr, points[0].x + state.offset.x + h, points[0].y + state.offset.y + h);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x + state.offset.x + h, points[i].y + state.offset.y + h);
        cairo_close_path(cr);
    };
    begin();
    // The fill goes first so that the outline stays whole on top of it.
    if (style != kDrawStroked) {
        trace(0);
        setSource(state.fillColor);
        cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        trace(oddWidth(state.lineWidth) ? 0.5 : 0.0);
        strokeSetup();
        cairo_stroke(cr);
    }
    end();
}

void COffscreenContext::drawRect(const CRect& rect, CDrawStyle style) {
    flushPath();
    CRect r = rect;
    r.offset(state.offset);
    if (r.isEmpty()) return;
    begin();
    if (style != kDrawStroked) {
        cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
        setSource(state.fillColor);
        cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        double w = state.lineWidth;
        // Moved in by half the line width, so the outline stays inside the rectangle: for a 10 x
        // 10 rectangle and width 2 the path is 8 x 8 starting at 1, and the stroke covers 0..10. A
        // line wider than the rectangle leaves a path of size 0.
        cairo_rectangle(cr, r.left + w / 2, r.top + w / 2, std::max(0.0, r.getWidth() - w),
                        std::max(0.0, r.getHeight() - w));
        cairo_set_line_width(cr, w);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        setSource(state.frameColor);
        cairo_stroke(cr);
    }
    end();
}

void COffscreenContext::drawEllipse(const CRect& rect, CDrawStyle style) {
    flushPath();
    CRect r = rect;
    r.offset(state.offset);
    if (r.isEmpty()) return;
    auto trace = [&](double inset) {
        // The floor of 0.01 keeps the scale below from becoming zero, which cairo refuses.
        double rx = std::max(0.01, r.getWidth() / 2 - inset);
        double ry = std::max(0.01, r.getHeight() / 2 - inset);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Restored before the stroke, so that the scale shapes the circle but not the line width.
        cairo_restore(cr);
    };
    begin();
    if (style != kDrawStroked) {
        trace(0);
        setSource(state.fillColor);
        cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        trace(state.lineWidth / 2);
        cairo_set_line_width(cr, state.lineWidth);
        setSource(state.frameColor);
        cairo_stroke(cr);
    }
    end();
}

void COffscreenContext::drawPoint(const CPoint& point, const CColor& color) {
    flushPath();
    begin(false);
    // Fills exactly one pixel, without antialiasing: a point at (3.7, 2.2) lands on pixel (3, 2).
    cairo_rectangle(cr, std::floor(point.x + state.offset.x), std::floor(point.y + state.offset.y), 1, 1);
    setSource(color);
    cairo_fill(cr);
    end();
}

void COffscreenContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align, bool antialias) {
    if (!text || !*text) return;
    CCoord width = getStringWidth(text);
    CFontMetrics metrics = measureFont(state.fontSize, state.fontStyle);
    CCoord x = rect.left;
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - width) / 2;
    else if (align == kRightText)
        x = rect.right - width;
    // Centres the span from ascent to descent. With height 20, ascent 10 and descent 4 the
    // baseline is 13 below the top, which leaves 3 free above and below.
    CCoord baseline = rect.top + (rect.getHeight() + metrics.ascent - metrics.descent) / 2;
    // Whole-pixel positions keep the glyphs sharp; the other overload adds the offset.
    drawString(text, CPoint(std::round(x), std::round(baseline)), antialias);
}

void COffscreenContext::drawString(const char* text, const CPoint& point, bool antialias) {
    // Runs even for empty text, so waiting lines are drawn either way.
    flushPath();
    if (!text || !*text) return;
    begin();
    selectFont(cr, state.fontSize, state.fontStyle);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    // Cairo has copied the options by now, so they can be released.
    cairo_font_options_destroy(options);
    setSource(state.fontColor);
    cairo_move_to(cr, point.x + state.offset.x, point.y + state.offset.y);
    // The text goes through validUtf8 because text that is not UTF-8 would put the cairo_t into
    // its error state.
    cairo_show_text(cr, validUtf8(text).c_str());
    end();
}

void COffscreenContext::drawBitmap(CBitmap* bitmap, const CRect& rect, const CPoint& offset, float alpha) {
    flushPath();
    if (!bitmap || !bitmap->isLoaded()) return;
    CRect r = rect;
    r.offset(state.offset);
    if (r.isEmpty()) return;
    begin(false);
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    // Narrows the clip from begin further to the target rectangle, so the paint below cannot spill
    // over it.
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(bitmap->getSurface());
    cairo_matrix_t placed;
    // The matrix leads from the surface to the image: with r.left at 100 and offset.x at 40,
    // surface x = 100 reads image column 40.
    cairo_matrix_init_translate(&placed, offset.x - r.left, offset.y - r.top);
    cairo_pattern_set_matrix(pattern, &placed);
    // Takes pixels as they are, without smoothing between neighbours.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern from cairo_set_source on.
    cairo_pattern_destroy(pattern);
    cairo_paint_with_alpha(cr, std::clamp(alpha, 0.f, 1.f) * state.globalAlpha);
    end();
}

} // namespace VSTGUI
