// Shading the keyboard pixel by pixel, plain or pressed.
#include "keyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "controls/uEditorKeyRegion.h"
#include "palette.h"

namespace artwork {

namespace {
constexpr int kKeys = KEY_OCTAVES * 12;

bool isBlack(int note) {
    return note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
}

// Builds the native-endian word of a cairo ARGB32 pixel. Alpha is full, so the premultiplied
// format needs no scaling of the colours; 0.5 becomes 128.
uint32_t pack(const Rgb& c) {
    auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xff000000u | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

Rgb shade(const Rgb& c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}

// Colour of one pixel of a key: t runs 0..1 down the key, px is pixels from the key's bottom.
Rgb keyColour(bool black, bool pressed, double t, double fromBottom, float scale) {
    using namespace colour;
    if (!black) {
        if (!pressed) {
            Rgb c = mix(rgb(214, 217, 224), rgb(246, 247, 250), std::min(1.0, t * 1.25));
            double lip = 4.0 * scale;
            if (fromBottom < lip) c = mix(rgb(206, 209, 217), rgb(182, 186, 196), 1.0 - fromBottom / lip);
            if (t < 0.04) c = shade(c, 0.86);
            return c;
        }
        Rgb c = mix(rgb(122, 152, 224), rgb(186, 205, 248), std::min(1.0, t * 1.15));
        double lip = 2.0 * scale;
        if (fromBottom < lip) c = rgb(112, 140, 210);
        if (t < 0.10)
            c = mix(rgb(70, 96, 170), c, t / 0.10); // the pressed key sinks under the key bed's edge
        return c;
    }
    if (!pressed) {
        Rgb c = mix(rgb(40, 43, 51), rgb(14, 15, 18), t);
        double face = 5.0 * scale;
        if (fromBottom < face) c = mix(rgb(64, 68, 80), rgb(34, 36, 42), 1.0 - fromBottom / face);
        return c;
    }
    Rgb c = mix(rgb(64, 92, 170), rgb(34, 50, 100), t);
    double face = 3.0 * scale;
    if (fromBottom < face) c = mix(colour::kAccent, rgb(66, 96, 178), 1.0 - fromBottom / face);
    return c;
}
} // namespace

void paintKeyboard(cairo_surface_t* target, int x0, int y0, float scale, bool pressed) {
    int w = static_cast<int>(kKeyboardWidth * scale);
    int h = static_cast<int>(kKeyboardHeight * scale);
    // Which key every pixel belongs to (-1: none), by the same truncation the keyboard's hit test uses.
    std::vector<int> owner(static_cast<size_t>(w * h), -1);
    std::vector<int> top(kKeys, 1 << 30), bottom(kKeys, 0);
    for (const TKeyRegion& p : KEY_REGION) {
        int key = p.note;
        int xa = keyEdge(p.x, scale);
        int xb = keyEdge(p.x + p.width, scale);
        int ya = keyEdge(p.y, scale);
        int yb = keyEdge(p.y + p.height, scale);
        top[key] = std::min(top[key], ya);
        bottom[key] = std::max(bottom[key], yb);
        for (int y = std::max(0, ya); y < std::min(h, yb); ++y)
            for (int x = std::max(0, xa); x < std::min(w, xb); ++x)
                owner[static_cast<size_t>(y * w + x)] = key;
    }
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    int tw = cairo_image_surface_get_width(target);
    int th = cairo_image_surface_get_height(target);
    auto at = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? -1 : owner[static_cast<size_t>(y * w + x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int key = at(x, y);
            if (key < 0 || x + x0 < 0 || y + y0 < 0 || x + x0 >= tw || y + y0 >= th) continue;
            bool black = isBlack(key % 12);
            double height = std::max(1, bottom[key] - top[key]);
            double t = (y - top[key]) / height;
            double fromBottom = bottom[key] - 1 - y;
            Rgb c = keyColour(black, pressed, t, fromBottom, scale);
            // Edges: the left edge of a key darker, the right edge a little darker, so that
            // neighbouring white keys part with a clean seam.
            if (at(x - 1, y) != key)
                c = shade(c, black ? 0.55 : 0.70);
            else if (at(x + 1, y) != key)
                c = shade(c, black ? 0.70 : 0.86);
            else if (black && (at(x - 2, y) != key || at(x + 2, y) != key))
                c = mix(c, rgb(70, 74, 86), pressed ? 0.15 : 0.35);
            if (at(x, y + 1) != key && !black) c = shade(c, 0.75);
            *reinterpret_cast<uint32_t*>(data + (y + y0) * stride + (x + x0) * 4) = pack(c);
        }
    cairo_surface_mark_dirty(target);
}

} // namespace artwork
