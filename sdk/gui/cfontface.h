#pragma once
// Inside the kit: the cairo face that draws a font style.
#include <cairo.h>

#include <string>

#include "gui/cfont.h"

namespace VSTGUI {
cairo_font_face_t* fontFaceFor(int32_t style);
void selectFont(cairo_t* cr, CCoord size, int32_t style);
// The text as cairo takes it: each byte that is not part of a well-formed UTF-8 character (nor of
// a surrogate or a noncharacter, which cairo refuses too) becomes U+FFFD.
std::string validUtf8(const char* text);
} // namespace VSTGUI
