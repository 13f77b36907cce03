// The colours and the shared drawing helpers: gradients, rounded boxes, glows and text.
#include "palette.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>

#ifndef ARTWORK_FONT_FOLDER
#error "ARTWORK_FONT_FOLDER names the font folder (MERIVOX_FONT_DIR of the build)"
#endif

namespace artwork {

void setColour(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void addStop(cairo_pattern_t* p, double offset, const Rgb& c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// t is not clamped: 0 gives a, 1 gives b, and values beyond that range extrapolate.
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Corners may not overlap: a 10 by 6 box asked for radius 5 gets 3.
    r = std::min(r, std::min(w, h) / 2);
    // Starts a fresh sub-path, so no line is drawn from an earlier current point to the first
    // corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    addStop(p, 0.0, c, alpha);
    // With alpha 0.8 the glow falls to 0.36 at 45 % of the radius and to nothing at the rim.
    addStop(p, 0.45, c, alpha * 0.45);
    addStop(p, 1.0, c, 0.0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

namespace {
cairo_font_face_t* face(bool bold) {
    static cairo_font_face_t* faces[2] = {nullptr, nullptr};
    static FT_Library library = nullptr;
    cairo_font_face_t*& f = faces[bold ? 1 : 0];
    if (!f) {
        if (!library) FT_Init_FreeType(&library);
        FT_Face ft = nullptr;
        std::string path =
            std::string(ARTWORK_FONT_FOLDER) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        if (library && FT_New_Face(library, path.c_str(), 0, &ft) == 0)
            f = cairo_ft_font_face_create_for_ft_face(ft, 0);
        else
            f = cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
    return f;
}
} // namespace

void selectFont(cairo_t* cr, double size, bool bold) {
    cairo_set_font_face(cr, face(bold));
    cairo_set_font_size(cr, size);
}

void centredText(cairo_t* cr, const char* text, double cx, double cy) {
    cairo_text_extents_t te;
    cairo_font_extents_t fe;
    cairo_text_extents(cr, text, &te);
    cairo_font_extents(cr, &fe);
    double x = cx - te.x_advance / 2;
    // The baseline comes from the font, not the text, so strings with and without descenders line
    // up. Ascent 12 and descent 4 put it 4 below cy.
    double y = cy + (fe.ascent - fe.descent) / 2;
    cairo_move_to(cr, std::round(x), std::round(y));
    cairo_show_text(cr, text);
}

} // namespace artwork
