#pragma once
// The editor's backgrounds: the front and back sides, the logo, the middle pages and the vocoder
// screens, drawn at the four screen sizes from the same layout tables the editor places its
// controls by. A background draws what the views leave out: the boxes under option menus,
// readouts and text buttons, unlit meter slots, the unpressed keyboard, the invisible hot spots and
// a label for every control; a knob's caption is the one its layout row gives.
#include <string>
#include <vector>

#include "artwork.h"
#include "palette.h"

namespace artwork {

// Every background image, by id.
const std::vector<ImageSpec>& backgroundImages();

struct PixelRect {
    int x, y, w, h;
    bool intersects(const PixelRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool inside(int width, int height) const { return x >= 0 && y >= 0 && x + w <= width && y + h <= height; }
};

// What a background drew at a scale: the rectangles of the controls placed over it (in the image's
// own coordinates), the boxes drawn under menus, readouts and text buttons (flat inside), and the
// ink of every label.
struct BackgroundLayout {
    std::vector<PixelRect> controls;
    std::vector<int> controlImages; // the widget image a control shows, 0 for none
    std::vector<PixelRect> boxes;
    std::vector<PixelRect> labels;
    std::vector<std::string> labelTexts;
};
BackgroundLayout backgroundLayout(int base, int scaleIndex);

// The flat colour inside every box.
inline constexpr Rgb kBoxFill = rgb(11, 12, 15);

} // namespace artwork
