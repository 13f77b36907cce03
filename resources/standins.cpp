/*
 * Supplies flat-coloured images for ids that findImage does not know. A fixed table gives each id
 * its size, frame count and fill function, and standInImages filters that table once and hands out
 * the result. An entry drops out by itself as soon as findImage returns an image for its id, so
 * the table need not be edited then.
 */
#include "standins.h"

#include "palette.h"

namespace artwork {

namespace {

// Covers the area from the origin with one colour, ignoring the unnamed arguments.
void frontFill(cairo_t* cr, int, int, double w, double h, double) {
    setColour(cr, colour::kPanel);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

void backFill(cairo_t* cr, int, int, double w, double h, double) {
    setColour(cr, colour::kPanelDeep);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// Frame 0 gets the edge grey and any other frame the dark accent, so the two states can be told
// apart.
void stateFill(cairo_t* cr, int index, int, double w, double h, double) {
    setColour(cr, index == 0 ? colour::kPanelEdge : colour::kAccentDark);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// Front and back at the editor's size, the page and screen backgrounds at their areas' sizes.
const std::vector<ImageSpec> kStandIns = {
    {10000, 1132, 723, 1, Layout::kSingle, "front background", frontFill},
    {10001, 1132, 723, 1, Layout::kSingle, "back background", backFill},
    {10002, 180, 56, 2, Layout::kTwoStates, "logo button", stateFill},
    {10050, 784, 264, 1, Layout::kSingle, "middle page 0", frontFill},
    {10051, 784, 264, 1, Layout::kSingle, "middle page 1", frontFill},
    {10052, 784, 264, 1, Layout::kSingle, "middle page 2", frontFill},
    {10053, 784, 264, 1, Layout::kSingle, "middle page 3", frontFill},
    {10054, 784, 264, 1, Layout::kSingle, "middle page 4", frontFill},
    {10055, 784, 264, 1, Layout::kSingle, "middle page 5", frontFill},
    {10056, 784, 264, 1, Layout::kSingle, "middle page 6", frontFill},
    {10058, 784, 264, 1, Layout::kSingle, "middle page 8", frontFill},
    {10060, 838, 87, 1, Layout::kSingle, "vocoder screen 0", frontFill},
    {10061, 838, 87, 1, Layout::kSingle, "vocoder screen 1", frontFill},
    {10062, 838, 87, 1, Layout::kSingle, "vocoder screen 2", frontFill},
    {10063, 838, 87, 1, Layout::kSingle, "vocoder screen 3", frontFill},
    {10064, 838, 87, 1, Layout::kSingle, "vocoder screen 4", frontFill},
    {10065, 838, 87, 1, Layout::kSingle, "vocoder screen 5", frontFill},
    {10066, 838, 87, 1, Layout::kSingle, "vocoder screen 6", frontFill},
    {10100, 16, 16, 1, Layout::kSingle, "unused 10100", frontFill},
    {10101, 16, 16, 1, Layout::kSingle, "unused 10101", frontFill},
    {10202, 16, 16, 1, Layout::kSingle, "unused 10202", frontFill},
    {10203, 16, 16, 1, Layout::kSingle, "unused 10203", frontFill},
    {10204, 16, 16, 1, Layout::kSingle, "unused 10204", frontFill},
    {10205, 16, 16, 1, Layout::kSingle, "unused 10205", frontFill},
};

} // namespace

const std::vector<ImageSpec>& standInImages() {
    // Filtered on the first call and kept, so the returned reference stays valid and later calls
    // see the same list. That call must not come from another file's static initialiser: kStandIns
    // might not be filled yet, and the empty result would stay.
    static const std::vector<ImageSpec> missing = [] {
        std::vector<ImageSpec> out;
        // Keeps table order. If findImage knows 10002, for instance, only that entry is left out.
        for (const ImageSpec& spec : kStandIns)
            if (findImage(spec.base) == nullptr) out.push_back(spec);
        return out;
    }();
    return missing;
}

} // namespace artwork
