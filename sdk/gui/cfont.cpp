// Fonts: the standard font descriptions, the DejaVu faces, text made valid UTF-8, and text metrics.
#include "gui/cfont.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <mutex>

#include "gui/cfontface.h"

#ifndef VSTGUI_FONT_FOLDER
#error "VSTGUI_FONT_FOLDER names the folder of the kit's fonts"
#endif

namespace VSTGUI {

namespace {
// These objects are shared through the pointers below, so calling a setter on one changes it for
// every user of that font.
CFontDesc systemFontDesc("Arial", 12);
CFontDesc verySmallFontDesc("Arial", 9);
CFontDesc smallFontDesc("Arial", 11);
CFontDesc normalFontDesc("Arial", 12);
CFontDesc bigFontDesc("Arial", 14);
CFontDesc veryBigFontDesc("Arial", 18);

// The four DejaVu faces, loaded once and kept for the life of the process.
struct Faces {
    // Bit 0 of the face index means bold and bit 1 oblique, so 3 is bold oblique.
    FT_Library library = nullptr;
    cairo_font_face_t* face[4] = {};
};

Faces& faces() {
    static Faces f;
    static std::once_flag once;
    // Other threads arriving during the first load wait here, so none sees a partly filled table.
    std::call_once(once, [] {
        // The order must follow the index bits, because fontFaceFor and the fallback below both
        // rely on them.
        static const char* files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                       "DejaVuSans-BoldOblique.ttf"};
        bool haveLibrary = FT_Init_FreeType(&f.library) == 0;
        for (int i = 0; i < 4; ++i) {
            FT_Face ftFace = nullptr;
            std::string path = std::string(VSTGUI_FONT_FOLDER) + "/" + files[i];
            if (haveLibrary && FT_New_Face(f.library, path.c_str(), 0, &ftFace) == 0) {
                // The cairo face keeps using ftFace without owning it, so ftFace is deliberately
                // not released here.
                f.face[i] = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
            } else {
                // Without the files, let the system pick its DejaVu Sans (or nearest) by name.
                f.face[i] = cairo_toy_font_face_create(
                    "DejaVu Sans", (i & 2) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                    (i & 1) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            }
        }
    });
    return f;
}

// A 1x1 surface for measuring text outside any drawing; one that cairo has stopped (after a font
// size it cannot use) is replaced.
cairo_t* measuringContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    // A cairo context keeps its first error and ignores later calls. Without this check, one bad
    // size would make every later measureStringWidth return 0.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cr = cairo_create(surface);
    }
    return cr;
}
} // namespace

CFontRef const kSystemFont = &systemFontDesc;
CFontRef const kNormalFontVerySmall = &verySmallFontDesc;
CFontRef const kNormalFontSmall = &smallFontDesc;
CFontRef const kNormalFont = &normalFontDesc;
CFontRef const kNormalFontBig = &bigFontDesc;
CFontRef const kNormalFontVeryBig = &veryBigFontDesc;

cairo_font_face_t* fontFaceFor(int32_t style) {
    // Maps the style flags to the table index: kBoldFace | kItalicFace is 6 and gives 3. Underline
    // and strikethrough do not affect the choice of face.
    int index = ((style & kBoldFace) ? 1 : 0) | ((style & kItalicFace) ? 2 : 0);
    return faces().face[index];
}

void selectFont(cairo_t* cr, CCoord size, int32_t style) {
    cairo_set_font_face(cr, fontFaceFor(style));
    // A zero or negative size becomes 12, so a CFontDesc left at its default size of 0 still gives
    // usable text.
    cairo_set_font_size(cr, size > 0 ? size : 12);
}

// Cairo puts a context into an error state on invalid UTF-8, so text is repaired first. The text
// must not be null.
std::string validUtf8(const char* text) {
    static constexpr char kReplacement[] = "\xef\xbf\xbd";
    // Indexed by sequence length. The bytes C0 80 decode to 0, below the 0x80 needed for two
    // bytes, and are rejected.
    static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000}; // shorter forms are refused
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const size_t n = std::strlen(text);
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        const size_t length = c < 0x80             ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        // Keeps the payload bits of the lead byte; the loop appends six per continuation byte. C3
        // A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        uint32_t code = length == 1 ? c : length == 2 ? (c & 0x1Fu) : length == 3 ? (c & 0x0Fu) : (c & 0x07u);
        // Checking the length first keeps the loop from reading past the end when the text stops
        // inside a sequence.
        bool ok = length > 0 && i + length <= n;
        for (size_t k = 1; ok && k < length; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (s[i + k] & 0x3Fu);
        }
        // No surrogate and no noncharacter (cairo refuses those too).
        ok = ok && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
             (code < 0xFDD0 || code > 0xFDEF) && (code & 0xFFFE) != 0xFFFE;
        if (ok) {
            out.append(text + i, length);
            i += length;
        } else {
            out += kReplacement;
            // Skips only one byte, so a valid character after a broken sequence survives: E2 82 41
            // gives two replacements, then "A".
            ++i;
        }
    }
    return out;
}

CCoord measureStringWidth(const char* text, CCoord size, int32_t style) {
    if (!text || !*text) return 0;
    cairo_t* cr = measuringContext();
    selectFont(cr, size, style);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, validUtf8(text).c_str(), &extents);
    // The advance, unlike the ink width, counts trailing spaces. After a failure the width is 0,
    // and the next measurement gets a new context.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? extents.x_advance : 0;
}

CFontMetrics measureFont(CCoord size, int32_t style) {
    cairo_t* cr = measuringContext();
    selectFont(cr, size, style);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    return {extents.ascent, extents.descent, extents.height};
}

} // namespace VSTGUI
