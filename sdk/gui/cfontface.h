#pragma once
// Inside the kit: the cairo face that draws a font style.
#include <cairo.h>

#include "gui/cfont.h"

namespace VSTGUI {
cairo_font_face_t* fontFaceFor(int32_t style);
void selectFont(cairo_t* cr, CCoord size, int32_t style);
} // namespace VSTGUI
