#pragma once
// The panel's colours and the small drawing helpers every widget image shares.
#include <cairo.h>

namespace artwork {

struct Rgb {
    double r, g, b;
};

constexpr Rgb rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

// One dark panel with a single blue accent (the readout blue) and amber for warnings.
namespace colour {
inline constexpr Rgb kPanel = rgb(27, 29, 34);
inline constexpr Rgb kPanelDeep = rgb(14, 15, 18);
inline constexpr Rgb kPanelEdge = rgb(48, 52, 61);
inline constexpr Rgb kFaceTop = rgb(62, 66, 76);
inline constexpr Rgb kFaceBottom = rgb(24, 26, 31);
inline constexpr Rgb kCapTop = rgb(54, 58, 67);
inline constexpr Rgb kCapBottom = rgb(30, 32, 38);
inline constexpr Rgb kShadow = rgb(0, 0, 0);
inline constexpr Rgb kHighlight = rgb(255, 255, 255);
inline constexpr Rgb kLabel = rgb(138, 146, 160);
inline constexpr Rgb kAccent = rgb(98, 143, 240);
inline constexpr Rgb kAccentLight = rgb(170, 198, 255);
inline constexpr Rgb kAccentDeep = rgb(54, 77, 147);
inline constexpr Rgb kAccentDark = rgb(33, 44, 78);
inline constexpr Rgb kAmber = rgb(242, 170, 66);
inline constexpr Rgb kAmberLight = rgb(255, 214, 150);
inline constexpr Rgb kRed = rgb(236, 78, 64);
} // namespace colour

void setColour(cairo_t* cr, const Rgb& c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, const Rgb& c, double alpha = 1.0);
Rgb mix(const Rgb& a, const Rgb& b, double t);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A soft glow: concentric discs of falling opacity around a point.
void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c, double alpha);
// Selects DejaVu Sans (bold or regular) at a pixel size.
void selectFont(cairo_t* cr, double size, bool bold);
// Draws text centred on a point (baseline found from the font's extents).
void centredText(cairo_t* cr, const char* text, double cx, double cy);

} // namespace artwork
