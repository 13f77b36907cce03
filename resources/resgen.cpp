// Writes every widget image at every screen size as <folder>/<id>.png and checks each size.
//
//   merivox_resgen <folder>                      all images
//   merivox_resgen --preview <file.png> <scale>  a sheet of sample frames on the panel colour
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "artwork.h"
#include "backgrounds.h"
#include "palette.h"

using namespace artwork;

namespace {

int writeAll(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "merivox_resgen: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (int si = 0; si < kScaleCount; ++si)
        for (const auto* list : {&widgetImages(), &backgroundImages()})
            for (const ImageSpec& spec : *list) {
                int id = spec.base + kScaleIdStep * si;
                cairo_surface_t* s = renderImage(spec, si);
                int w, h;
                imageSize(spec, si, w, h);
                std::string path = folder + "/" + std::to_string(id) + ".png";
                bool ok = cairo_image_surface_get_width(s) == w && cairo_image_surface_get_height(s) == h &&
                          cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
                cairo_surface_destroy(s);
                if (!ok) {
                    std::fprintf(stderr, "merivox_resgen: could not write %s (%d x %d)\n", path.c_str(), w,
                                 h);
                    return 1;
                }
                ++written;
            }
    std::printf("merivox_resgen: %d images in %s\n", written, folder.c_str());
    return 0;
}

// Frames picked for the preview sheet.
std::vector<int> sampleFrames(const ImageSpec& spec) {
    // One or two frames are shown in full.
    if (spec.frames <= 2) {
        std::vector<int> all;
        for (int i = 0; i < spec.frames; ++i)
            all.push_back(i);
        return all;
    }
    std::vector<int> picks;
    // Seven evenly spaced frames, first and last included: 101 frames give 0, 16, 33, 50, 66, 83
    // and 100. With fewer than seven frames some repeat, as 3 frames give 0, 0, 0, 1, 1, 1, 2.
    for (int k = 0; k < 7; ++k)
        picks.push_back(k * (spec.frames - 1) / 6);
    return picks;
}

// Measures the whole sheet first, since the surface needs its size up front, then draws the rows
// in the same order. A row added to one pass must be added to the other.
int preview(const std::string& file, int si) {
    const int margin = 12;
    int width = 0, height = margin;
    for (const ImageSpec& spec : widgetImages()) {
        int fw, fh;
        frameSize(spec, si, fw, fh);
        int n = static_cast<int>(sampleFrames(spec).size());
        // Seven frames 40 wide need 12 + 7 * 52 = 376 pixels.
        width = std::max(width, margin + n * (fw + margin));
        height += fh + margin;
    }
    // One row for each entry of the pairs table below, named by its knob.
    for (int base : {10020, 10020, 10023, 10023}) {
        int fw, fh;
        frameSize(*findImage(base), si, fw, fh);
        height += fh + margin;
    }
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    setColour(cr, colour::kPanel);
    cairo_paint(cr);
    int y = margin;
    for (const ImageSpec& spec : widgetImages()) {
        cairo_surface_t* img = renderImage(spec, si);
        int fw, fh;
        frameSize(spec, si, fw, fh);
        int x = margin;
        for (int f : sampleFrames(spec)) {
            // Where frame f starts in the strip: along x for a horizontal strip, along y for
            // vertical and two-state ones.
            double sx = spec.layout == Layout::kHorizontal ? f * fw : 0;
            double sy = (spec.layout == Layout::kVertical || spec.layout == Layout::kTwoStates) ? f * fh : 0;
            cairo_save(cr);
            cairo_rectangle(cr, x, y, fw, fh);
            cairo_clip(cr);
            // Shifting the whole strip back by the frame's offset puts that frame at (x, y), and
            // the clip hides the others.
            cairo_set_source_surface(cr, img, x - sx, y - sy);
            cairo_paint(cr);
            cairo_restore(cr);
            x += fw + margin;
        }
        cairo_surface_destroy(img);
        y += fh + margin;
    }
    // Knobs with their rings drawn over them, as the editor shows them.
    const int pairs[4][2] = {{10020, 10021}, {10020, 10022}, {10023, 10024}, {10023, 10025}};
    for (const auto& pair : pairs) {
        const ImageSpec* knob = findImage(pair[0]);
        const ImageSpec* ring = findImage(pair[1]);
        cairo_surface_t* k = renderImage(*knob, si);
        cairo_surface_t* r = renderImage(*ring, si);
        int fw, fh;
        frameSize(*knob, si, fw, fh);
        int x = margin;
        for (int f : sampleFrames(*knob)) {
            // The ring runs ahead by an eighth of the knob's frames and stops at the last: with
            // 101 frames, 0 pairs with 12 and 100 stays 100. The ring therefore needs at least as
            // many frames as the knob.
            int rf = std::min(knob->frames - 1, f + knob->frames / 8); // a little modulation on top
            // Knob first, ring second, or the knob would cover the ring.
            for (auto [img, frame] : {std::pair{k, f}, std::pair{r, rf}}) {
                cairo_save(cr);
                cairo_rectangle(cr, x, y, fw, fh);
                cairo_clip(cr);
                cairo_set_source_surface(cr, img, x, y - frame * fh);
                // Both images are taken as vertical strips with the knob's frame size.
                cairo_paint(cr);
                cairo_restore(cr);
            }
            x += fw + margin;
        }
        cairo_surface_destroy(k);
        cairo_surface_destroy(r);
        y += fh + margin;
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(sheet, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--preview") {
        int si = std::atoi(argv[3]);
        // Checked here because preview uses the index as given. Wrong arguments exit with 2,
        // failed writing with 1.
        if (si < 0 || si >= kScaleCount) {
            std::fprintf(stderr, "merivox_resgen: scale index 0..3\n");
            return 2;
        }
        return preview(argv[2], si);
    }
    // A leading dash is refused, so a mistyped option does not become a folder name. The count is
    // tested first, so argv[1] exists when it is read.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: merivox_resgen <folder> | --preview <file.png> <scale index>\n");
        return 2;
    }
    return writeAll(argv[1]);
}
