#pragma once
// The five-octave keyboard, shaded pixel by pixel so that every key edge stays sharp at every
// size. The pressed image and the keyboard of the front background share these shapes.
#include <cairo.h>

namespace artwork {

inline constexpr int kKeyboardWidth = 840; // at 100 %
inline constexpr int kKeyboardHeight = 61;

// Paints the keyboard at a scale into an ARGB image with its top-left corner at (x0, y0).
// Pixels between keys are left untouched.
void paintKeyboard(cairo_surface_t* target, int x0, int y0, float scale, bool pressed);

} // namespace artwork
