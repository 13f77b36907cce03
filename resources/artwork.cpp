// Drawing each widget image: knobs and rings, buttons, page buttons, meter, wheel, XY point, keyboard.
#include "artwork.h"

#include <algorithm>
#include <cmath>

#include "backgrounds.h"
#include "keyboard.h"
#include "palette.h"

namespace artwork {

using namespace colour;

namespace {

// ---------------------------------------------------------------------------------------------
// Knobs and their rings. A knob turns through 270 degrees, from 7:30 to 4:30 o'clock.

constexpr double kSweep = 270.0;

// Screen angle (cairo: 0 = east, clockwise) of a knob position 0..1.
double knobAngle(double v) {
    // Position 0 gives -225 degrees, which is the lower left, 0.5 gives -90, straight up, and 1
    // gives 45, the lower right. The angle grows with the position, so cairo_arc from a lower to a
    // higher position runs clockwise over the top.
    return (-135.0 + kSweep * v - 90.0) * M_PI / 180.0;
}

// Spreads the frames evenly so that the first is 0 and the last is 1. With 149 frames, frame 74 is
// exactly 0.5; an even count would have no true centre frame. A single frame gives 0 instead of
// dividing by zero.
double position(int index, int count) {
    return count > 1 ? index / double(count - 1) : 0.0;
}

// Shared by the knob and its ring images, which are separate pictures, so that a ring frame fits
// the groove of a knob of the same size.
struct KnobGeometry {
    double cx, cy, d, ringRadius, ringWidth, bodyRadius;
};

// Everything follows from the shorter side. A 36-pixel frame gives a ring radius of 15.66, a ring
// width of 2.7 and a body radius of 11.7. The minimum ring width of 1.5 takes over below a
// diameter of 20.
KnobGeometry knobGeometry(double w, double h) {
    double d = std::min(w, h);
    return {w / 2, h / 2, d, d * 0.435, std::max(1.5, d * 0.075), d * 0.325};
}

// Paints from the back to the front: groove, shadow, body, cap, pointer. Only the pointer depends
// on the frame. The lit arc is not drawn here but by ring, in images of its own.
void knob(cairo_t* cr, int index, int count, double w, double h, double) {
    KnobGeometry g = knobGeometry(w, h);
    double v = position(index, count);

    // The ring's groove, with small marks at both ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, g.ringWidth + 1.0);
    setColour(cr, kPanelDeep);
    cairo_arc(cr, g.cx, g.cy, g.ringRadius, knobAngle(0), knobAngle(1));
    cairo_stroke(cr);
    // A second, narrower stroke along the same arc leaves the dark one visible as a border on both
    // sides. At 36 pixels the widths are 3.7 and 1.35.
    cairo_set_line_width(cr, g.ringWidth * 0.5);
    setColour(cr, mix(kPanelEdge, kLabel, 0.15));
    cairo_arc(cr, g.cx, g.cy, g.ringRadius, knobAngle(0), knobAngle(1));
    cairo_stroke(cr);

    // Shadow under the body.
    glow(cr, g.cx, g.cy + g.d * 0.035, g.bodyRadius * 1.28, kShadow, 0.7);

    // Body: a bezel lit from above, then the cap.
    cairo_pattern_t* bezel = cairo_pattern_create_linear(0, g.cy - g.bodyRadius, 0, g.cy + g.bodyRadius);
    addStop(bezel, 0, kFaceTop);
    addStop(bezel, 1, kFaceBottom);
    cairo_arc(cr, g.cx, g.cy, g.bodyRadius, 0, 2 * M_PI);
    cairo_set_source(cr, bezel);
    // The circle is kept for the dark outline below, which the stroke then clears. The pattern can
    // be destroyed at once, since the context holds its own reference.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(bezel);
    cairo_set_line_width(cr, std::max(1.0, g.d * 0.03));
    setColour(cr, kShadow, 0.85);
    cairo_stroke(cr);

    double capRadius = g.bodyRadius * 0.8;
    // The inner circle has radius 0 and sits up and to the left of the centre, which puts the
    // light there. The outer radius goes a little past the cap, so the gradient does not quite
    // reach its last colour at the edge.
    cairo_pattern_t* cap = cairo_pattern_create_radial(g.cx - capRadius * 0.35, g.cy - capRadius * 0.45, 0,
                                                       g.cx, g.cy, capRadius * 1.1);
    addStop(cap, 0, kCapTop);
    addStop(cap, 1, kCapBottom);
    cairo_arc(cr, g.cx, g.cy, capRadius, 0, 2 * M_PI);
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);
    cairo_set_line_width(cr, std::max(0.8, g.d * 0.025));
    setColour(cr, kHighlight, 0.10);
    // From 198 to 342 degrees, passing 270, so this faint light lies along the upper edge of the
    // cap only.
    cairo_arc(cr, g.cx, g.cy, capRadius - 0.5, M_PI * 1.1, M_PI * 1.9);
    cairo_stroke(cr);

    // Pointer.
    double a = knobAngle(v);
    // The pointer starts away from the centre and ends inside the body, at 36 pixels from about
    // 3.5 to 10.3 pixels out. It keeps the round line ends set for the groove.
    double r0 = g.bodyRadius * 0.30, r1 = g.bodyRadius * 0.88;
    double lw = std::max(1.6, g.d * 0.068);
    cairo_move_to(cr, g.cx + r0 * std::cos(a), g.cy + r0 * std::sin(a));
    cairo_line_to(cr, g.cx + r1 * std::cos(a), g.cy + r1 * std::sin(a));
    // The wide, faint stroke comes first and keeps the path, so the narrow bright line lands on
    // top of its own halo.
    cairo_set_line_width(cr, lw * 2.4);
    setColour(cr, kAccent, 0.28);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, lw);
    setColour(cr, kAccentLight);
    cairo_stroke(cr);
}

// Draws only the lit arc and the position dot, with nothing behind them. The arc starts at the
// lower left or, with fromCentre, at the top, and ends at the frame's position.
void ring(cairo_t* cr, int index, int count, double w, double h, bool fromCentre) {
    KnobGeometry g = knobGeometry(w, h);
    double v = position(index, count);
    double a0 = knobAngle(fromCentre ? 0.5 : 0.0), a1 = knobAngle(v);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto arc = [&] {
        // cairo_arc adds full turns to an end angle that lies before the start, which would draw
        // the long way round. From the centre, position 0.25 ends at -157.5 degrees, before the
        // start at -90, so it needs the negative direction.
        if (a1 >= a0)
            cairo_arc(cr, g.cx, g.cy, g.ringRadius, a0, a1);
        else
            cairo_arc_negative(cr, g.cx, g.cy, g.ringRadius, a0, a1);
    };
    // At the starting position the arc has no length. It is skipped there, and only the dot below
    // marks the position, for example in frame 74 of 149 of the centre ring.
    if (std::fabs(a1 - a0) > 1e-6) {
        arc();
        cairo_set_line_width(cr, g.ringWidth * 2.0);
        setColour(cr, kAccent, 0.22);
        cairo_stroke(cr);
        // The stroke above cleared the path, so the arc is built again for the narrow line over
        // the halo.
        arc();
        cairo_set_line_width(cr, g.ringWidth);
        setColour(cr, kAccent);
        cairo_stroke(cr);
    }
    // The position itself: a bright dot.
    double x = g.cx + g.ringRadius * std::cos(a1), y = g.cy + g.ringRadius * std::sin(a1);
    glow(cr, x, y, g.ringWidth * 1.9, kAccentLight, 0.55);
    cairo_arc(cr, x, y, g.ringWidth * 0.62, 0, 2 * M_PI);
    setColour(cr, kAccentLight);
    cairo_fill(cr);
}

void ringFromStart(cairo_t* cr, int i, int n, double w, double h, double) {
    ring(cr, i, n, w, h, false);
}
void ringFromCentre(cairo_t* cr, int i, int n, double w, double h, double) {
    ring(cr, i, n, w, h, true);
}

// ---------------------------------------------------------------------------------------------
// Buttons.

// The raised plate every button sits on; pressed plates are darker and lose their top light.
void plate(cairo_t* cr, double x, double y, double w, double h, double radius, bool pressed) {
    // The half-pixel inset puts the centre of the 1-pixel outline in the middle of a pixel row or
    // column, so that it comes out sharp instead of spread over two.
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(p, 0, pressed ? mix(kFaceBottom, kFaceTop, 0.35) : kFaceTop);
    addStop(p, 1, pressed ? kFaceBottom : mix(kFaceBottom, kFaceTop, 0.25));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    setColour(cr, kShadow, 0.9);
    cairo_stroke(cr);
    if (!pressed) {
        // The light line fills the pixel row just under the top outline and leaves out the rounded
        // corners.
        cairo_move_to(cr, x + radius, y + 1.5);
        cairo_line_to(cr, x + w - radius, y + 1.5);
        cairo_set_line_width(cr, 1);
        setColour(cr, kHighlight, 0.13);
        cairo_stroke(cr);
    }
}

// lit is both the colour and the switch: a null pointer draws the dark lamp. The lit lamp returns
// early, so its glow and gradient never mix with the dark version.
void led(cairo_t* cr, double cx, double cy, double r, const Rgb* lit) {
    if (lit) {
        glow(cr, cx, cy, r * 2.8, *lit, 0.55);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
        addStop(p, 0, kHighlight);
        addStop(p, 0.45, mix(*lit, kHighlight, 0.35));
        addStop(p, 1, *lit);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        return;
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, kAccentDark);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(0.8, r * 0.35));
    setColour(cr, kShadow, 0.7);
    cairo_stroke(cr);
    // A small, faint reflection at the upper left gives the dark lamp its glass look.
    cairo_arc(cr, cx - r * 0.25, cy - r * 0.3, r * 0.35, 0, 2 * M_PI);
    setColour(cr, kHighlight, 0.12);
    cairo_fill(cr);
}

// Decides when the lamp is lit: kSwitch in state 1 only, kEdited in both states, kNotEdited in
// neither.
enum class LedStyle { kSwitch, kEdited, kNotEdited };

// The state always presses the plate, while the style decides on the lamp. In the pressed state
// the lamp moves down by half a unit along with the plate. In a 16 by 16 frame its radius is 2.72.
void ledButton(cairo_t* cr, int state, double w, double h, double s, LedStyle style) {
    double m = std::max(1.0, std::round(s));
    bool on = state == 1;
    plate(cr, m, m, w - 2 * m, h - 2 * m, 2.5 * s, on);
    double r = std::min(w, h) * 0.17;
    const Rgb* colourLit = nullptr;
    if (style == LedStyle::kSwitch && on) colourLit = &kAccent;
    if (style == LedStyle::kEdited) colourLit = &kAmber;
    led(cr, w / 2, h / 2 + (on ? 0.5 * s : 0), r, colourLit);
}

void switchButton(cairo_t* cr, int i, int, double w, double h, double s) {
    ledButton(cr, i, w, h, s, LedStyle::kSwitch);
}
void editedButton(cairo_t* cr, int i, int, double w, double h, double s) {
    ledButton(cr, i, w, h, s, LedStyle::kEdited);
}
void notEditedButton(cairo_t* cr, int i, int, double w, double h, double s) {
    ledButton(cr, i, w, h, s, LedStyle::kNotEdited);
}

// A vertical slide switch: the cap up is off, down is on, and the freed slot lights up.
void slideSwitch(cairo_t* cr, int state, int, double w, double h, double s) {
    bool on = state == 1;
    // Whole-pixel sizes keep the slot's edges sharp. A 32 by 32 frame with s = 1 gives a slot 12
    // wide and 26 high at (10, 3).
    double sw = std::round(w * 0.36), sh = std::round(h * 0.80);
    double sx = std::round((w - sw) / 2), sy = std::round((h - sh) / 2);
    roundedRect(cr, sx, sy, sw, sh, sw / 2);
    setColour(cr, kPanelDeep);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setColour(cr, kPanelEdge, 0.8);
    cairo_stroke(cr);
    if (on) {
        // Lights the upper half, which the cap leaves free when it is down. In the 32 by 32
        // example the light runs from y = 5 to 16, where the cap begins. The cap is painted later
        // and covers the lower part of the glow.
        roundedRect(cr, sx + 2 * s, sy + 2 * s, sw - 4 * s, sh / 2 - 2 * s, (sw - 4 * s) / 2);
        setColour(cr, kAccent, 0.9);
        cairo_fill(cr);
        glow(cr, w / 2, sy + sh * 0.25, sw * 0.7, kAccent, 0.35);
    }
    double cw = sw + 4 * s, ch = sh / 2;
    // The cap is half the slot's height, so its two places meet without overlapping: y = 3 when
    // off and y = 16 when on, each 13 high.
    double cx = (w - cw) / 2, cy = on ? sy + sh - ch : sy;
    plate(cr, cx, cy, cw, ch, 2.5 * s, false);
    cairo_set_line_width(cr, 1);
    for (int k = -1; k <= 1; ++k) {
        // Rounding and then adding 0.5 keeps each of the three grip lines on a single pixel row at
        // every scale.
        double y = std::round(cy + ch / 2 + k * 2.5 * s) + 0.5;
        cairo_move_to(cr, cx + 3 * s, y);
        cairo_line_to(cr, cx + cw - 3 * s, y);
        setColour(cr, kShadow, 0.6);
        cairo_stroke(cr);
    }
}

// The lock switch: an open or a closed padlock on a plate.
void lockSwitch(cairo_t* cr, int state, int, double w, double h, double s) {
    bool on = state == 1;
    double m = std::max(1.0, std::round(s));
    plate(cr, m, m, w - 2 * m, h - 2 * m, 3 * s, on);
    double bw = 10 * s, bh = 7.5 * s;
    double bx = std::round(w / 2 - bw / 2), by = std::round(h / 2 - bh / 2 + 2.5 * s);
    double sr = 3.1 * s;
    // The open shackle moves to the right and up. In a 40 by 24 frame with s = 1 its centre goes
    // from (20, 8.4) when closed to (22.8, 6.8) when open, while the body's top stays at y = 11.
    double shackleX = bx + bw / 2 + (on ? 0 : 2.8 * s);
    double shackleTop = by - (on ? 2.6 * s : 4.2 * s);
    Rgb metal = on ? kAccentLight : kLabel;
    if (on) glow(cr, w / 2, by + bh / 2, bw, kAccent, 0.5);
    cairo_set_line_width(cr, 1.6 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // One path for the whole shackle: up the left leg, over the top and down the right leg, with
    // cairo_arc joining itself to the line before it. The legs end half a pixel inside the body,
    // which is painted afterwards and hides the joint.
    cairo_move_to(cr, shackleX - sr, by + 0.5);
    cairo_line_to(cr, shackleX - sr, shackleTop);
    cairo_arc(cr, shackleX, shackleTop, sr, M_PI, 2 * M_PI);
    // When open, the right leg stops short, at 8.3 in the example, and leaves a visible gap above
    // the body.
    cairo_line_to(cr, shackleX + sr, on ? by + 0.5 : shackleTop + 1.5 * s);
    setColour(cr, metal);
    cairo_stroke(cr);
    roundedRect(cr, bx, by, bw, bh, 1.5 * s);
    setColour(cr, on ? kAccent : mix(kLabel, kFaceBottom, 0.25));
    cairo_fill(cr);
    // The round hole and the slot below it form one path and are filled together as a single
    // keyhole.
    cairo_arc(cr, bx + bw / 2, by + bh * 0.42, 1.1 * s, 0, 2 * M_PI);
    cairo_rectangle(cr, bx + bw / 2 - 0.5 * s, by + bh * 0.42, 1.0 * s, bh * 0.35);
    setColour(cr, on ? kAccentDeep : kFaceBottom);
    cairo_fill(cr);
}

// Previous and next arrows.
void arrow(cairo_t* cr, int state, double w, double h, bool right) {
    bool pressed = state == 1;
    double tw = w * 0.5, th = h * 0.72;
    double cx = w / 2, cy = h / 2;
    double tip = right ? cx + tw / 2 : cx - tw / 2, back = right ? cx - tw / 2 : cx + tw / 2;
    cairo_move_to(cr, back, cy - th / 2);
    cairo_line_to(cr, tip, cy);
    cairo_line_to(cr, back, cy + th / 2);
    cairo_close_path(cr);
    setColour(cr, pressed ? kAccentLight : kLabel);
    cairo_fill(cr);
}

void arrowLeft(cairo_t* cr, int i, int, double w, double h, double) {
    arrow(cr, i, w, h, false);
}
void arrowRight(cairo_t* cr, int i, int, double w, double h, double) {
    arrow(cr, i, w, h, true);
}

// ---------------------------------------------------------------------------------------------
// Page buttons: an icon and a label; the selected page glows.

const char* const kPageLabels[6] = {"WAVE 3D", "XY PAD", "CARRIER", "MOD/FOL", "GROUPS", "EFFECTS"};

// The icons are drawn on a grid of 16 by 16 units scaled to size, so the line width scales too.
// Saving and restoring the context keeps the scale, line style and position away from the label
// drawn afterwards.
void pageIcon(cairo_t* cr, int page, double x, double y, double size, const Rgb& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 16.0, size / 16.0);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, c);
    switch (page) {
    case 0: // waves one behind the other
        for (int k = 0; k < 3; ++k) {
            // Each further wave moves right and up and gets fainter, with strengths of 1, 0.72 and
            // 0.44.
            double ox = 1 + k * 2.2, oy = 11 - k * 3.2, a = 1.0 - k * 0.28;
            setColour(cr, c, a);
            for (int i = 0; i <= 20; ++i) {
                double t = i / 20.0;
                // One full sine period in 20 straight pieces. The minus sign is there because y
                // grows downwards. The first point starts the path and the others extend it.
                double px = ox + t * 10, py = oy - 2.6 * std::sin(t * 2 * M_PI);
                i ? cairo_line_to(cr, px, py) : cairo_move_to(cr, px, py);
            }
            cairo_stroke(cr);
        }
        break;
    case 1: // a pad with a point
        cairo_rectangle(cr, 2.5, 2.5, 11, 11);
        cairo_stroke(cr);
        cairo_move_to(cr, 8, 3.5);
        cairo_line_to(cr, 8, 12.5);
        cairo_move_to(cr, 3.5, 8);
        cairo_line_to(cr, 12.5, 8);
        // The colour counts only when the path is stroked, so this paler shade applies to both
        // cross lines. The full colour is set again for the point.
        setColour(cr, c, 0.45);
        cairo_stroke(cr);
        cairo_arc(cr, 10.5, 5.5, 1.8, 0, 2 * M_PI);
        setColour(cr, c);
        cairo_fill(cr);
        break;
    case 2: // a saw wave
        cairo_move_to(cr, 1.5, 11.5);
        cairo_line_to(cr, 6, 4.5);
        cairo_line_to(cr, 6, 11.5);
        cairo_line_to(cr, 10.5, 4.5);
        cairo_line_to(cr, 10.5, 11.5);
        cairo_line_to(cr, 14.5, 5.5);
        cairo_stroke(cr);
        break;
    case 3: // an envelope over a slow wave
        cairo_move_to(cr, 1.5, 12.5);
        cairo_line_to(cr, 4, 3.5);
        cairo_line_to(cr, 7, 7.5);
        cairo_line_to(cr, 11, 7.5);
        cairo_line_to(cr, 14.5, 12.5);
        cairo_stroke(cr);
        // The envelope has already been stroked at full strength, so only the wave below it
        // becomes paler.
        setColour(cr, c, 0.45);
        for (int i = 0; i <= 20; ++i) {
            double t = i / 20.0;
            double px = 1.5 + t * 13, py = 10 - 1.6 * std::sin(t * 2 * M_PI);
            i ? cairo_line_to(cr, px, py) : cairo_move_to(cr, px, py);
        }
        cairo_stroke(cr);
        break;
    case 4: // a grid of bands, two of them in the group
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 3; ++k) {
                cairo_rectangle(cr, 2 + k * 4.3, 3.5 + r * 5, 3.2, 3.8);
                setColour(cr, c, (r + k) % 2 ? 1.0 : 0.35);
                cairo_fill(cr);
            }
        break;
    default: // echoes
        cairo_arc(cr, 4, 8, 1.6, 0, 2 * M_PI);
        // Filling the dot also clears the path. Otherwise cairo_arc would join the first echo to
        // the dot with a line.
        cairo_fill(cr);
        for (int k = 1; k <= 3; ++k) {
            setColour(cr, c, 1.0 - k * 0.22);
            // Three arcs open to the right, about 56 degrees up and down from the horizontal, with
            // radii of 4.6, 7.6 and 10.6 units and falling strength.
            cairo_arc(cr, 4, 8, 1.6 + k * 3.0, -M_PI / 3.2, M_PI / 3.2);
            cairo_stroke(cr);
        }
        break;
    }
    cairo_restore(cr);
}

// Both states use the raised plate; selection shows through the tint, the bar at the left, its
// glow and the brighter ink. page must be 0 to 5, as it also picks the label from a table of six.
void pageButton(cairo_t* cr, int page, int state, double w, double h, double s) {
    bool on = state == 1;
    double m = std::max(1.0, std::round(s));
    plate(cr, m, m, w - 2 * m, h - 2 * m, 3 * s, false);
    if (on) {
        roundedRect(cr, m + 1, m + 1, w - 2 * m - 2, h - 2 * m - 2, 2.5 * s);
        setColour(cr, kAccent, 0.10);
        cairo_fill(cr);
        double bw = std::round(2.5 * s);
        cairo_rectangle(cr, m + 2 * s, std::round(h * 0.22), bw, std::round(h * 0.56));
        setColour(cr, kAccent);
        cairo_fill(cr);
        glow(cr, m + 2 * s + bw / 2, h / 2, h * 0.45, kAccent, 0.35);
    }
    const Rgb& ink = on ? kAccentLight : kLabel;
    double icon = 14 * s;
    pageIcon(cr, page, 9 * s, (h - icon) / 2, icon, ink);
    selectFont(cr, 8.0 * s, true);
    setColour(cr, ink);
    // The label is centred in the space between the icon and the right edge, not on the whole
    // button. For a width of 76 and s = 1 that is the middle of 25 and 72, or 48.5.
    centredText(cr, kPageLabels[page], (25 * s + w - 4 * s) / 2, h / 2);
}

// Turns the page number into part of the function, because the image table calls each drawing
// function with the same arguments and has no place for a page.
template <int Page> void page(cairo_t* cr, int i, int, double w, double h, double s) {
    pageButton(cr, Page, i, w, h, s);
}

// ---------------------------------------------------------------------------------------------
// Meter, wheel, XY point, keyboard.

// The lit level meter: segments from blue at the bottom through amber to red at the top, over
// the dark gaps of the unlit meter.
void meter(cairo_t* cr, int, int, double w, double h, double) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, kPanelDeep);
    cairo_fill(cr);
    const int segments = 18;
    // Leaves a dark column at each side only when the meter is at least 6 pixels wide; a narrower
    // one uses its full width.
    double x0 = w >= 6 ? 1 : 0, x1 = w - x0;
    for (int i = 0; i < segments; ++i) {
        // Both edges are rounded from the same formula, so one segment ends exactly where the next
        // begins and rounding errors do not add up. At a height of 54 each segment is 3 pixels: 2
        // lit and 1 dark.
        int ya = static_cast<int>(std::lround(i * h / segments));
        int yb = static_cast<int>(std::lround((i + 1) * h / segments));
        int gap = std::max(1, static_cast<int>(std::lround((yb - ya) * 0.34)));
        // i counts from the top, so f is turned round. Of the 18 segments, the top 3 are red, the
        // next 4 amber and the lower 11 blue.
        double f = (segments - 1 - i) / double(segments - 1); // 0 at the bottom, 1 at the top
        Rgb c = f < 0.62   ? mix(kAccentDeep, kAccentLight, f / 0.62)
                : f < 0.86 ? mix(kAmber, kAmberLight, 0.15)
                           : kRed;
        cairo_rectangle(cr, x0, ya, x1 - x0, yb - ya - gap);
        setColour(cr, c);
        cairo_fill(cr);
        cairo_rectangle(cr, x0, ya, x1 - x0, 1);
        setColour(cr, kHighlight, 0.22);
        cairo_fill(cr);
    }
}

// The pitch and modulation wheel: a cylinder in a slot whose ridges roll with the value; the
// marker line travels from the bottom (frame 0) to the top (last frame).
void wheel(cairo_t* cr, int index, int count, double w, double h, double s) {
    double v = position(index, count);
    roundedRect(cr, 0, 0, w, h, 2.5 * s);
    setColour(cr, kPanelDeep);
    cairo_fill(cr);
    double m = std::round(3 * s);
    double x0 = m, x1 = w - m;
    double y0 = std::round(2 * s), y1 = h - std::round(2 * s);
    // A frame of 20 by 60 with s = 1 gives a slot from x = 3 to 17 and y = 2 to 58, so the
    // cylinder has its middle at 30 and a radius of 28.
    double cy = (y0 + y1) / 2, radius = (y1 - y0) / 2;
    // The cylinder, shaded row by row.
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
        // u is the row's height on the cylinder, from -1 at the top to 1 at the bottom, and the
        // clamp keeps it inside the range of asin. The light is strongest in the middle, where the
        // surface faces the viewer, and the lower half is dimmed to 85 percent.
        double u = std::clamp((y + 0.5 - cy) / radius, -1.0, 1.0);
        double light = std::pow(std::cos(std::asin(u)), 0.8) * (u < 0 ? 1.0 : 0.85);
        cairo_rectangle(cr, x0, y, x1 - x0, 1);
        setColour(cr, mix(kPanelDeep, mix(kFaceTop, kHighlight, 0.08), light));
        cairo_fill(cr);
    }
    // The range is -1.1 to 1.1 radians. In the 60-pixel frame the marker moves from about y = 55
    // in frame 0 over 30 in the middle frame to about 5 in the last.
    double roll = (v - 0.5) * 2.2; // radians; the marker rides from near the bottom to near the top
    const int ridges = 26;
    for (int k = 0; k < ridges; ++k) {
        // The ridges share the marker's roll, so both turn together, and ridge 0 lies under the
        // marker. They are about 13.8 degrees apart.
        double a = roll + k * 2 * M_PI / ridges;
        double c = std::cos(a);
        // Skips the ridges on the far side and those almost edge-on. The remaining ones fade with
        // c towards the top and bottom, as on a real cylinder.
        if (c < 0.12) continue;
        double y = std::round(cy - radius * std::sin(a));
        cairo_rectangle(cr, x0 + 1, y, x1 - x0 - 2, 1);
        setColour(cr, kShadow, 0.55 * c);
        cairo_fill(cr);
        cairo_rectangle(cr, x0 + 1, y + 1, x1 - x0 - 2, 1);
        setColour(cr, kHighlight, 0.07 * c);
        cairo_fill(cr);
    }
    double c = std::cos(roll);
    double my = cy - radius * std::sin(roll);
    // The marker gets thinner as it turns away, but not below half its full height or 2 pixels.
    // Its glow and strength fall with the same cosine.
    double mh = std::max(2.0, std::round(2 * s * std::max(0.5, c)));
    glow(cr, w / 2, my, (x1 - x0) * 0.75, kAccent, 0.35 * c);
    cairo_rectangle(cr, x0, std::round(my - mh / 2), x1 - x0, mh);
    setColour(cr, mix(kAccent, kAccentLight, 0.4), 0.6 + 0.4 * c);
    cairo_fill(cr);
    // Side walls of the slot over the cylinder's ends.
    cairo_rectangle(cr, x0, y0, 1, y1 - y0);
    cairo_rectangle(cr, x1 - 1, y0, 1, y1 - y0);
    setColour(cr, kShadow, 0.5);
    cairo_fill(cr);
}

void xyPoint(cairo_t* cr, int, int, double w, double h, double s) {
    // The glow's radius is half the frame, so it has the whole picture to fade in. A 12-pixel
    // frame gives a ring of radius 3.12 around a dot of 1.56.
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    glow(cr, cx, cy, r, kAccent, 0.75);
    cairo_arc(cr, cx, cy, r * 0.52, 0, 2 * M_PI);
    cairo_set_line_width(cr, std::max(1.0, 1.1 * s));
    setColour(cr, kAccentLight);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.26, 0, 2 * M_PI);
    setColour(cr, kHighlight);
    cairo_fill(cr);
}

void pressedKeyboard(cairo_t* cr, int, int, double, double, double s) {
    // Paints straight onto the target surface, past the translation and clip that renderImage set
    // on cr. That works because this image has a single frame at the origin; with more frames they
    // would all land on the first. The target is borrowed and must not be destroyed here.
    paintKeyboard(cairo_get_target(cr), 0, 0, static_cast<float>(s), true);
}

// Width and height are at scale 1 and mean one frame, except for kTwoStates, where the height
// covers both states: 16 by 32 is two frames of 16 by 16. The first number is what findImage looks
// for, so it must be unique, or the later entry cannot be found.
const std::vector<ImageSpec> kImages = {
    {10008, 7, 54, 1, Layout::kSingle, "lit level meter", meter},
    {10010, 8, 16, 2, Layout::kTwoStates, "previous arrow", arrowLeft},
    {10011, 8, 16, 2, Layout::kTwoStates, "next arrow", arrowRight},
    {10012, 16, 32, 2, Layout::kTwoStates, "two-state button", switchButton},
    {10013, 16, 32, 2, Layout::kTwoStates, "edited-preset button, edited", editedButton},
    {10014, 16, 32, 2, Layout::kTwoStates, "edited-preset button, not edited", notEditedButton},
    {10015, 32, 64, 2, Layout::kTwoStates, "comb type switch", slideSwitch},
    {10016, 40, 48, 2, Layout::kTwoStates, "lock switch", lockSwitch},
    {10020, 36, 36, 149, Layout::kVertical, "knob", knob},
    {10021, 36, 36, 149, Layout::kVertical, "knob ring from the start", ringFromStart},
    {10022, 36, 36, 149, Layout::kVertical, "knob ring from the centre", ringFromCentre},
    {10023, 28, 28, 149, Layout::kVertical, "small knob", knob},
    {10024, 28, 28, 149, Layout::kVertical, "small knob ring from the start", ringFromStart},
    {10025, 28, 28, 149, Layout::kVertical, "small knob ring from the centre", ringFromCentre},
    {10030, 76, 72, 2, Layout::kTwoStates, "page button Wave-3D", page<0>},
    {10031, 76, 72, 2, Layout::kTwoStates, "page button XY Controls", page<1>},
    {10032, 76, 72, 2, Layout::kTwoStates, "page button Carrier Oscillator", page<2>},
    {10033, 76, 72, 2, Layout::kTwoStates, "page button Modulators/Follower", page<3>},
    {10034, 76, 72, 2, Layout::kTwoStates, "page button Group Triggers", page<4>},
    {10035, 76, 72, 2, Layout::kTwoStates, "page button FX Controls", page<5>},
    {10107, 12, 12, 1, Layout::kSingle, "XY point", xyPoint},
    {10113, 20, 60, 55, Layout::kHorizontal, "wheel", wheel},
    {10114, kKeyboardWidth, kKeyboardHeight, 1, Layout::kSingle, "pressed keyboard", pressedKeyboard},
};

} // namespace

const std::vector<ImageSpec>& widgetImages() {
    return kImages;
}

// Searches the widgets before the backgrounds, so a widget wins if both have the number. The
// result points at the table's own entry, which the caller does not own, and is null for an
// unknown number.
const ImageSpec* findImage(int base) {
    for (const auto& spec : kImages)
        if (spec.base == base) return &spec;
    for (const auto& spec : backgroundImages())
        if (spec.base == base) return &spec;
    return nullptr;
}

void frameSize(const ImageSpec& spec, int scaleIndex, int& width, int& height) {
    width = scaled(spec.width, scaleIndex);
    height = scaled(spec.height, scaleIndex);
    // The halving comes after scaling and drops a remainder: a scaled height of 45 gives two
    // frames of 22.
    if (spec.layout == Layout::kTwoStates) height /= 2;
}

void imageSize(const ImageSpec& spec, int scaleIndex, int& width, int& height) {
    frameSize(spec, scaleIndex, width, height);
    switch (spec.layout) {
    case Layout::kSingle:
        break;
    case Layout::kTwoStates:
        // Takes the full scaled height again instead of doubling the frame, which would lose a row
        // when that height is odd: 45 stays 45 and does not become 44.
        height = scaled(spec.height, scaleIndex);
        break;
    case Layout::kVertical:
        // The strip is built from frames that are already scaled, so each frame starts on a whole
        // pixel. The large knob at scale 1 is 36 by 5364, from 149 frames.
        height *= spec.frames;
        break;
    case Layout::kHorizontal:
        width *= spec.frames;
        break;
    }
}

// The caller owns the returned surface and has to destroy it. scaleIndex is used directly as an
// index into kScales, so it must be in range.
cairo_surface_t* renderImage(const ImageSpec& spec, int scaleIndex) {
    int w, h, fw, fh;
    imageSize(spec, scaleIndex, w, h);
    frameSize(spec, scaleIndex, fw, fh);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    double s = kScales[scaleIndex];
    for (int i = 0; i < spec.frames; ++i) {
        // Frames are laid out along one direction only. A kSingle image stays at the origin.
        double x = spec.layout == Layout::kHorizontal ? i * fw : 0;
        double y = (spec.layout == Layout::kVertical || spec.layout == Layout::kTwoStates) ? i * fh : 0;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rectangle(cr, 0, 0, fw, fh);
        // The clip stops glows and wide strokes from spilling into the next frame. The restore
        // below removes it together with the translation and any line style or colour the drawing
        // function has set.
        cairo_clip(cr);
        spec.draw(cr, i, spec.frames, fw, fh, s);
        cairo_restore(cr);
    }
    // The surface outlives the context because it has its own reference. The flush finishes any
    // pending drawing before the caller reads the pixels directly.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

} // namespace artwork
